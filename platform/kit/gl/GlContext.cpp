#include "platform/kit/gl/GlContext.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/Debug.h"

namespace kitgl {

namespace {

GlContext* g_current = nullptr;
uint32_t g_nextEpoch = 1;

}  // namespace

GlContext* CurrentContext() { return g_current; }

void BeforeTexturePixelsChange() {
  if (g_current && g_current->frameHold()) g_current->frameHold()->DrawHeld();
}

std::unique_ptr<GlContext> GlContext::Create(SDL_Window* window, std::string* whyNot) {
  auto fail = [whyNot](const std::string& why) {
    if (whyNot) *whyNot = why;
    return std::unique_ptr<GlContext>();
  };
  if (!window) return fail("no window to draw into");
  if (g_current) return fail("a GL context is already open");
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return fail("the window was made without OpenGL");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return fail(std::string("no OpenGL context: ") + SDL_GetError());
  std::unique_ptr<GlContext> c(new GlContext());
  c->window_ = window;
  c->context_ = context;
  const char* missing = nullptr;
  if (!c->gl_.Load(&missing)) {
    std::string why = std::string("OpenGL entry point missing: ") + (missing ? missing : "?");
    return fail(why);  // the destructor drops the context
  }
  const char* version = reinterpret_cast<const char*>(c->gl_.GetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(c->gl_.GetString(GL_RENDERER));
  const char* extensions = reinterpret_cast<const char*>(c->gl_.GetString(GL_EXTENSIONS));
  c->renderer_ = std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
  int major = version ? version[0] - '0' : 0;
  int minor = version && version[1] == '.' ? version[2] - '0' : 0;
  if (major < 2 || (major == 2 && minor < 1)) return fail("OpenGL 2.1 needed, the display gives " + c->renderer_);
  c->bgraColours_ = major > 3 || (major == 3 && minor >= 2) ||
                    (extensions && std::strstr(extensions, "GL_ARB_vertex_array_bgra") != nullptr);
  c->gl_.fences = c->gl_.fences && (major > 3 || (major == 3 && minor >= 2) ||
                                    (extensions && std::strstr(extensions, "GL_ARB_sync") != nullptr));
  GLint stencilBits = 0;
  c->gl_.GetIntegerv(GL_STENCIL_BITS, &stencilBits);
  c->stencilBits_ = stencilBits;
  // No vertical sync: the game paces itself, and offscreen drawing must not wait.
  SDL_GL_SetSwapInterval(0);
  c->epoch_ = g_nextEpoch++;
  c->RefreshSize();
  g_current = c.get();
  return c;
}

GlContext::~GlContext() {
  if (g_current == this) g_current = nullptr;
  if (frameFence_) {
    HandOverFence();
    gl_.DeleteSync(frameFence_);
  }
  if (context_) SDL_GL_DeleteContext(context_);
}

void GlContext::RefreshSize() {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  width_ = w;
  height_ = h;
}

bool GlContext::ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint8_t>* rgba) const {
  if (!rgba || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width_ || y + h > height_) return false;
  if (hold_) hold_->DrawHeld();
  return ReadBackBuffer(x, y, w, h, rgba);
}

bool GlContext::ReadBackBuffer(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint8_t>* rgba) const {
  // Read in place: a kept frame's buffer is reused from frame to frame.
  rgba->resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  gl_.ReadBuffer(GL_BACK);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(x, height_ - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  // GL rows run from the bottom.
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  for (int32_t top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
    uint8_t* upper = rgba->data() + static_cast<size_t>(top) * rowBytes;
    std::swap_ranges(upper, upper + rowBytes, rgba->data() + static_cast<size_t>(bottom) * rowBytes);
  }
  return gl_.GetError() == GL_NO_ERROR;
}

void GlContext::Present() {
  // The picture shown already: nothing was drawn, nothing to wait for.
  if (hold_ && hold_->FrameUnchanged()) return;
  // The frame is whole now (FrameUnchanged drew what was held back). Read
  // without drawing anything held again, which would keep the next frame
  // from being compared with this one.
  if (keepPresented_) {
    if (ReadBackBuffer(0, 0, width_, height_, &presented_)) {
      presentedWidth_ = width_;
      presentedHeight_ = height_;
    } else {
      presented_.clear();
      presentedWidth_ = presentedHeight_ = 0;
    }
  }
  SDL_GL_SwapWindow(window_);
  // Nothing else holds the program back from handing the rasteriser frames
  // faster than it draws them (no vertical sync; the offscreen driver's swap
  // does not wait): each frame waits until the one before it is drawn, so at
  // most the frame just presented is in hand while the next is being built,
  // and the drawing's memory stays that of two frames.
  if (!gl_.fences) {
    gl_.Finish();
    return;
  }
  if (frameFence_) {
    constexpr GLuint64 kWaitNs = 5'000'000'000;  // a driver that never signals does not stop the program
    HandOverFence();
    gl_.ClientWaitSync(frameFence_, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNs);
    gl_.DeleteSync(frameFence_);
  }
  frameFence_ = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void GlContext::KeepPresentedFrames(bool keep) {
  keepPresented_ = keep;
  if (keep) return;
  presented_.clear();
  presented_.shrink_to_fit();
  presentedWidth_ = presentedHeight_ = 0;
}

bool GlContext::PresentedFrame(int32_t* w, int32_t* h, std::vector<uint8_t>* rgba) const {
  if (presented_.empty() || !w || !h || !rgba) return false;
  *w = presentedWidth_;
  *h = presentedHeight_;
  *rgba = presented_;
  return true;
}

void GlContext::HandOverFence() {
  // Mesa's software rasteriser (llvmpipe, up to at least 22.3) counts a fence
  // as signalled while its drawing thread still holds the fence's lock, and a
  // wait that reads the count lets the fence go at once. Were ours the last
  // reference, the fence would be freed under that thread, whose unlocking
  // then writes into freed memory: a rare heap corruption that shows under
  // load. A server wait takes the fence's lock (on that driver it blocks until
  // the frame is drawn; elsewhere it queues on the device and returns), so
  // the drawing thread has let go of the fence before our reference goes.
  gl_.WaitSync(frameFence_, 0, GL_TIMEOUT_IGNORED);
}

void ReleaseTextureName(GlTextureName* name) {
  if (!name) return;
  GlContext* c = g_current;
  if (c && c->frameHold()) c->frameHold()->ForgetFrames();
  if (name->name && c && name->epoch == c->epoch()) c->gl().DeleteTextures(1, &name->name);
  *name = GlTextureName{};
}

}  // namespace kitgl
