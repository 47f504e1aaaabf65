#pragma once
// Choosing how the kit draws; called by the program's start-up before the
// engine opens. The kit starts with the null back end, which draws nothing
// and records every call (what tests use).
#include <cstdint>
#include <string>
#include <vector>

class IDirect3DDevice7;

namespace kit {

// Draws through OpenGL on the game's window. False when the kit is open
// already (the back end cannot change then).
bool UseGlBackend();

// Draws nothing and keeps no record of what it was asked to draw, neither
// in the kit nor on the Direct3D device the game draws with beside it: a
// program run with no display at all, where nobody reads the record. False
// when the kit is open already.
bool UseUnrecordedDrawing();

// Writes what has been drawn since the last present (the top-left width x
// height pixels of the OpenGL back buffer) to a PNG file. False, with a
// diagnostic, without the OpenGL back end or when the file cannot be written.
bool WriteFramePng(const char* path, int32_t width, int32_t height);

// A test hook: while kept, the OpenGL back end copies every frame it
// presents, and WritePresentedFramePng writes the last one to a PNG file:
// what the window shows, not what is being drawn. The copy costs a read of
// the whole frame buffer at every present. Writing is false, with a
// diagnostic, when no frame was presented while kept or the file cannot be
// written.
void KeepPresentedFrames(bool keep);
bool WritePresentedFramePng(const char* path);

// For the pixel tests and benchmarks that draw through OpenGL, without the
// back end's own headers: why the OpenGL back end could not open (empty when
// it opened or is not chosen), its Direct3D 7 device (null without it), and
// the back buffer's pixels in a rectangle as RGBA rows from the top (false
// without a context).
std::string GlBackendOpenError();
// The OpenGL renderer and version the context draws with ("llvmpipe ... /
// 2.1 Mesa ..."), empty without a context.
std::string GlBackendRenderer();
IDirect3DDevice7* GlBackendDevice();
bool ReadGlBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<uint8_t>* rgba);
// Waits until OpenGL has finished what it was given (for timings).
void FinishGlDrawing();
// While set, the OpenGL back end draws nothing (what is drawn then would be
// painted over entirely); the calls themselves go on as before.
void SetDrawingDiscarded(bool discarded);
// Until EndDrawingLimit, the OpenGL back end draws only inside this rectangle
// of the frame buffer (pixels from the top-left): what would fall outside it
// is painted over opaquely before the frame is shown. Clears are not limited.
void LimitDrawing(int32_t x, int32_t y, int32_t width, int32_t height);
void EndDrawingLimit();
// A backdrop that opaque drawing mostly covers (the sky behind the land):
// with a stencil buffer the OpenGL back end keeps what is drawn between
// BeginBackdrop and EndBackdrop, and draws it at EndBackdropCover only
// where nothing drawn since BeginBackdropCover has drawn, so that the
// rasteriser shades nothing of it that is covered. The picture is the
// same as drawn in order; a covering draw that blends, or anything else
// drawn, brings the backdrop out there and then.
void BeginBackdrop();
void EndBackdrop();
void BeginBackdropCover();
void EndBackdropCover();
// Frames the back end did not draw again because they showed the picture
// already (see platform/kit/gl/GlRenderer.h); -1 without the back end.
int64_t GlFramesUnchanged();

}  // namespace kit
