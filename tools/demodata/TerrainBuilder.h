#pragma once
// Builds a world's land from a height function: the height field (a sample
// every 10 units) and the tiles of 180 x 180 units whose level-0 mesh stands
// exactly on those samples (19 x 19 vertices, each cell split along the same
// diagonal as the height field's), with coarser levels 1 (every second
// sample) and 2 (every sixth). Front faces wind counter-clockwise seen from
// above.
#include <cstdint>
#include <functional>

#include "tools/demodata/WorldFileWriter.h"

namespace demodata {

// Samples per tile side, less the shared edge.
inline constexpr int32_t kTileCells = 18;
inline constexpr float kSampleSpacing = 10.0f;

// The land of tilesX x tilesZ tiles; tile (c, r) takes the land texture
// entry textureEntry(c, r). No textures are added.
LandData BuildLand(int32_t tilesX, int32_t tilesZ, const std::function<float(float x, float z)>& height,
                   const std::function<int32_t(int32_t column, int32_t row)>& textureEntry);

// A square texture of `size` pixels: pixel(x, y) gives red, green, blue
// (0..255 each), packed into 565.
LandTextureData MakeLandTexture(int32_t size, const std::function<uint32_t(int32_t x, int32_t y)>& rgb);

}  // namespace demodata
