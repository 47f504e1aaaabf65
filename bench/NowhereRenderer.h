#pragma once
// A device renderer for benchmarks whose draws go nowhere: the figures are
// the game's own work, not a rasteriser's. It counts the vertices sent.
#include <cstdint>

#include "platform/d3d/Direct3DDevice.h"

namespace bench_support {

class NowhereRenderer : public d3d::DeviceRenderer {
 public:
  int32_t Width() const override { return 1024; }
  int32_t Height() const override { return 768; }
  bool GammaSupported() const override { return false; }
  bool SetGammaRamp(const DDGAMMARAMP&) override { return false; }
  void Draw(const IDirect3DDevice7&, const d3d::DrawCall& call) override { vertices += call.numVertices; }
  uint64_t vertices = 0;
};

}  // namespace bench_support
