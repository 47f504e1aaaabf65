#pragma once
// Platform-internal: the one OpenGL 2.1 compatibility context of the program,
// made on the game's SDL window when the kit engine opens and dropped when it
// closes. The kit's GL back end and the Direct3D 7 device draw through it.
// Every context gets a new epoch number: GL texture names remembered by
// surfaces and rasters are valid only while their epoch is the live one.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/gl/GlFunctions.h"
#include "platform/kit/gl/TextureSource.h"

namespace kitgl {

// What may hold a frame's drawing back (the renderer, see GlRenderer.h): it
// draws what it holds before anything reads the frame buffer or changes a
// texture's pixels, and decides at the frame's end whether there is a new
// picture to show.
class FrameHold {
 public:
  // Draws what is held back, now.
  virtual void DrawHeld() = 0;
  // A texture source is going away: what is held is drawn, and no frame
  // kept for comparison may name it any more.
  virtual void ForgetFrames() = 0;
  // At the end of a frame: true when it is the picture already shown, so
  // that nothing was drawn and nothing is to be presented.
  virtual bool FrameUnchanged() = 0;

 protected:
  ~FrameHold() = default;
};

class GlContext {
 public:
  // Makes a context on the window (null + *whyNot when the display gives
  // none). Only one context may be live at a time.
  static std::unique_ptr<GlContext> Create(SDL_Window* window, std::string* whyNot);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  const GlFunctions& gl() const { return gl_; }
  SDL_Window* window() const { return window_; }
  uint32_t epoch() const { return epoch_; }
  // Size of the frame buffer drawn into (the window's drawable).
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // Vertex colours may be given as BGRA bytes (Direct3D's ARGB words).
  bool bgraColours() const { return bgraColours_; }
  const std::string& renderer() const { return renderer_; }
  // Bits of the stencil buffer beside the depth buffer (0: none).
  int32_t stencilBits() const { return stencilBits_; }

  // Reads the back buffer (what has been drawn since the last present) over
  // the rectangle (x, y from the top-left) as RGBA rows from the top.
  bool ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint8_t>* rgba) const;
  // Shows the back buffer, once the frame presented before it is drawn.
  void Present();
  // While kept (a test hook), every present first copies the back buffer:
  // the picture the window shows from then on, whatever is drawn next.
  void KeepPresentedFrames(bool keep);
  // The last frame presented while kept (RGBA rows from the top); false when
  // none was.
  bool PresentedFrame(int32_t* w, int32_t* h, std::vector<uint8_t>* rgba) const;
  // Takes the size again (after a video mode change).
  void RefreshSize();
  // The renderer that may hold frames back (null: none).
  void SetFrameHold(FrameHold* hold) { hold_ = hold; }
  FrameHold* frameHold() const { return hold_; }

 private:
  GlContext() = default;
  // Waits until the drawing has let go of frameFence_, so that deleting it
  // cannot free the fence under the driver's drawing thread.
  void HandOverFence();
  // ReadPixels of what is in the back buffer as it stands (nothing held is
  // drawn first).
  bool ReadBackBuffer(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint8_t>* rgba) const;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GlFunctions gl_;
  uint32_t epoch_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool bgraColours_ = false;
  int32_t stencilBits_ = 0;
  std::string renderer_;
  GLsync frameFence_ = nullptr;  // the last presented frame, until it is waited for
  bool keepPresented_ = false;
  int32_t presentedWidth_ = 0;
  int32_t presentedHeight_ = 0;
  std::vector<uint8_t> presented_;  // RGBA rows from the top
  FrameHold* hold_ = nullptr;
};

// The live context, or null.
GlContext* CurrentContext();

}  // namespace kitgl
