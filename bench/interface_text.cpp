// Drawing a full 1024 x 768 screen of text in a texture font: the font's own
// work (glyph look-up, quads into the vertex buffer, state blocks, batches of
// 50 characters) on a device whose draws go nowhere, so that the figure is
// ours and not a rasteriser's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/NowhereRenderer.h"
#include "core/ObjectRef.h"
#include "interface/Font2.h"
#include "interface/Texture.h"
#include "platform/d3d/Direct3DDevice.h"

namespace {

using bench_support::NowhereRenderer;

// Lines of text that fill the screen's width at the font's size.
std::vector<String> ScreenLines(TQ_Util::Font2& font, float scale, int32_t* lineStep) {
  const std::string sample = "The quick brown fox jumps over the lazy dog. 0123456789 ";
  int32_t w = 0;
  int32_t h = 0;
  font.MeasureText("M", w, h);
  *lineStep = static_cast<int32_t>(static_cast<float>(h) * scale);
  std::vector<String> lines;
  for (int32_t y = 0; y + *lineStep <= 768; y += *lineStep) {
    std::string line;
    size_t i = static_cast<size_t>(y);
    for (;;) {
      std::string next = line + sample[i++ % sample.size()];
      font.MeasureText(next.c_str(), w, h);
      if (static_cast<float>(w) * scale > 1024.0f) break;
      line = next;
    }
    lines.emplace_back(line.c_str());
  }
  return lines;
}

void DrawScreen(benchmark::State& state, int32_t size, float scale) {
  NowhereRenderer renderer;
  auto* device = new IDirect3DDevice7(&renderer);
  interface_device_testing::SetDevice(device);
  {
    ObjectRef hold(TQ_Util::Font2::Get("Tahoma", size, 0));
    auto* font = static_cast<TQ_Util::Font2*>(hold.Get());
    if (!font) {
      state.SkipWithError("no font");
    } else {
      int32_t step = 0;
      const std::vector<String> lines = ScreenLines(*font, scale, &step);
      int64_t characters = 0;
      for (const String& line : lines) characters += line.GetLength();
      for (auto _ : state) {
        int32_t y = 0;
        for (const String& line : lines) {
          font->DrawText(line, 0, y, scale, scale, 0);
          y += step;
        }
      }
      state.counters["lines"] = static_cast<double>(lines.size());
      state.counters["characters"] = static_cast<double>(characters);
      state.SetItemsProcessed(state.iterations() * characters);
    }
  }
  interface_device_testing::SetDevice(nullptr);
  device->Release();
}

void BM_FullScreenSize20(benchmark::State& state) { DrawScreen(state, 20, 1.0f); }
void BM_FullScreenSize20Half(benchmark::State& state) { DrawScreen(state, 20, 0.5f); }
void BM_FullScreenSize5(benchmark::State& state) { DrawScreen(state, 5, 1.0f); }

BENCHMARK(BM_FullScreenSize20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenSize20Half)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenSize5)->Unit(benchmark::kMillisecond);

}  // namespace
