// World-matrix update of a 1,000-frame hierarchy: the root turns, then every
// frame's world matrix is asked for (what a frame of drawing does).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/kit/Frame.h"

namespace {

// A tree of `count` frames, each with up to four children, breadth first.
std::vector<RwFrame*> BuildTree(int count) {
  std::vector<RwFrame*> frames;
  frames.push_back(RwFrameCreate());
  RwV3d offset{1.0f, 0.5f, 0.25f};
  RwV3d axis{0, 1, 0};
  for (int i = 1; i < count; ++i) {
    RwFrame* f = RwFrameCreate();
    RwFrameTranslate(f, &offset, rwCOMBINEREPLACE);
    RwFrameRotate(f, &axis, static_cast<float>(i % 90), rwCOMBINEPRECONCAT);
    RwFrameAddChild(frames[static_cast<size_t>((i - 1) / 4)], f);
    frames.push_back(f);
  }
  return frames;
}

void BM_WorldMatricesAfterRootTurn(benchmark::State& state) {
  std::vector<RwFrame*> frames = BuildTree(static_cast<int>(state.range(0)));
  RwV3d axis{0, 1, 0};
  float sum = 0;
  for (auto _ : state) {
    RwFrameRotate(frames[0], &axis, 1.0f, rwCOMBINEPOSTCONCAT);
    for (RwFrame* f : frames) sum += RwFrameGetLTM(f)->pos.x;
  }
  benchmark::DoNotOptimize(sum);
  RwFrameDestroyHierarchy(frames[0]);
}
BENCHMARK(BM_WorldMatricesAfterRootTurn)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WorldMatricesAfterLeafMoves(benchmark::State& state) {
  std::vector<RwFrame*> frames = BuildTree(static_cast<int>(state.range(0)));
  RwV3d step{0, 0.01f, 0};
  float sum = 0;
  for (auto _ : state) {
    // A tenth of the frames move (animated parts), then everything is read.
    for (size_t i = 0; i < frames.size(); i += 10) RwFrameTranslate(frames[i], &step, rwCOMBINEPOSTCONCAT);
    for (RwFrame* f : frames) sum += RwFrameGetLTM(f)->pos.y;
  }
  benchmark::DoNotOptimize(sum);
  RwFrameDestroyHierarchy(frames[0]);
}
BENCHMARK(BM_WorldMatricesAfterLeafMoves)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
