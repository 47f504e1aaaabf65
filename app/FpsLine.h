#pragma once
// The frame-rate line: a developer read-out centred at the top of the screen
// while the console's "fps" switch is on and a battle world has been running
// for at least a second - frames per second, the height of the ground point
// under the mouse, and what the terrain under it is made of.
#include <cstddef>
#include <cstdint>

#include "platform/kit/Camera.h"

// Size of the formatted line, terminating 0 included.
inline constexpr size_t kFpsLineSize = 256;

// Draws the line with App_FpsCharset into the camera's frame buffer. Returns
// the print's result, 0 when nothing is drawn.
int DrawFpsLine(RwCamera* camera);

// "FPS: %3f %2f  %d %d %s  " with the values in that order, cut to the
// buffer. Returns the length of the text written.
int32_t FormatFpsLine(char (&out)[kFpsLineSize], float fps, float pickedHeight, int32_t elementWord10,
                      int32_t cellByte1, const char* elementName);

// Left edge of a line of `textLength` glyphs centred on a raster; a line wider
// than the raster starts at 0.
int32_t FpsLineX(int32_t rasterWidth, int32_t textLength, int32_t glyphWidth);

// Forgets the battle seconds the previous call noted (tests).
void ResetFpsLine();
