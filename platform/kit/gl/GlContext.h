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

  // Reads the back buffer (what has been drawn since the last present) over
  // the rectangle (x, y from the top-left) as RGBA rows from the top.
  bool ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint8_t>* rgba) const;
  // Shows the back buffer, once the frame presented before it is drawn.
  void Present();
  // Takes the size again (after a video mode change).
  void RefreshSize();

 private:
  GlContext() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GlFunctions gl_;
  uint32_t epoch_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool bgraColours_ = false;
  std::string renderer_;
  GLsync frameFence_ = nullptr;  // the last presented frame, until it is waited for
};

// The live context, or null.
GlContext* CurrentContext();

}  // namespace kitgl
