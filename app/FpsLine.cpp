/*
 * Prints a line of debug figures at the top of the camera's raster. DrawFpsLine gathers the
 * values, FormatFpsLine writes and measures the text, and FpsLineX finds the left edge. The battle
 * seconds noted by one drawing call decide whether the next one shows anything.
 */
#include "app/FpsLine.h"

#include <cstdio>

#include "app/AppGlobals.h"
#include "battleui/OrderEntryController.h"
#include "core/AppStep.h"
#include "interface/Console.h"
#include "interface/ConsoleCommands.h"
#include "platform/kit/Raster.h"
#include "world/ElementTable.h"

namespace {

// Whole seconds of App_BattleTimeMs at the previous call.
uint32_t g_notedBattleSeconds = 0;

}  // namespace

void ResetFpsLine() { g_notedBattleSeconds = 0; }

int32_t FormatFpsLine(char (&out)[kFpsLineSize], float fps, float pickedHeight, int32_t elementWord10,
                      int32_t cellByte1, const char* elementName) {
  const int n =
      std::snprintf(out, sizeof(out), "FPS: %3f %2f  %d %d %s  ", static_cast<double>(fps),
                    static_cast<double>(pickedHeight), elementWord10, cellByte1, elementName ? elementName : "");
  if (n < 0) {
    out[0] = '\0';
    return 0;
  }
  // snprintf returns the length the whole text would have had, so 300 characters cut to the
  // 256-byte buffer are reported as 255.
  return n < static_cast<int>(sizeof(out)) ? n : static_cast<int32_t>(sizeof(out) - 1);
}

int32_t FpsLineX(int32_t rasterWidth, int32_t textLength, int32_t glyphWidth) {
  // Computed in 64 bits so that the product cannot overflow. Forty glyphs of width 8 on a raster
  // of 640 leave 320 free, and the line starts at 160.
  const int64_t free = static_cast<int64_t>(rasterWidth) - static_cast<int64_t>(textLength) * glyphWidth;
  return free <= 0 ? 0 : static_cast<int32_t>(free >> 1);
}

int DrawFpsLine(RwCamera* camera) {
  if (!App_FpsCharset || !camera) return 0;
  RtCharsetDesc desc{};
  RtCharsetGetDesc(App_FpsCharset, &desc);
  const int32_t glyphWidth = desc.width;
  const int32_t rasterWidth = RwRasterGetWidth(RwCameraGetRaster(camera));
  if (ConsoleFpsShown == 0) return 0;

  char line[kFpsLineSize];
  int32_t length = -1;
  // Tests the seconds noted by the previous call: the first call at 1000 ms still draws nothing
  // but notes 1, and the next one draws.
  if (g_notedBattleSeconds != 0 && TheOrderEntryController) {
    const uint32_t cellWord = TheOrderEntryController->debugCell;
    int32_t word10 = 0;
    char name[kElementNameLength + 1] = "";
    if (elements_data_base) {
      // The cell word's low byte indexes the element table (below its capacity).
      const element_record& record = elements_data_base[cellWord & 0xFF];
      word10 = record.words[10];
      GetElementName(record, name);
    }
    length = FormatFpsLine(line, SampledFps, TheOrderEntryController->debugHeight, word10,
                           static_cast<int32_t>((cellWord >> 8) & 0xFF), name);
  }
  g_notedBattleSeconds = App_BattleTimeMs / 1000;
  // A length still at -1 means that the line buffer was never filled, so it must not reach the
  // print.
  if (length < 0) return 0;
  return RtCharsetPrint(App_FpsCharset, line, FpsLineX(rasterWidth, length, glyphWidth), 0) ? 1 : 0;
}
