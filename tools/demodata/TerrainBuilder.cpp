/*
 * Samples the height function once into a grid shared by the whole land, then cuts each tile's
 * three meshes out of that grid. Neighbouring tiles therefore repeat the same positions and
 * normals along their common edge. A separate helper packs a colour function into a square 16-bit
 * texture.
 */
#include "tools/demodata/TerrainBuilder.h"

#include <cmath>

namespace demodata {

namespace {

// Vertex steps (in samples) of the three levels.
constexpr int32_t kLevelSteps[3] = {1, 2, 6};

struct Field {
  int32_t width = 0;
  int32_t depth = 0;
  const std::vector<float>* heights = nullptr;
  // Clamps to the border samples, so the normals at the land's rim can ask for a neighbour one
  // step outside the grid.
  float At(int32_t col, int32_t row) const {
    col = col < 0 ? 0 : (col >= width ? width - 1 : col);
    row = row < 0 ? 0 : (row >= depth ? depth - 1 : row);
    return (*heights)[static_cast<size_t>(col) + static_cast<size_t>(width) * static_cast<size_t>(row)];
  }
};

// The normal is (-dx, 1, -dz) scaled to unit length. Slopes come from the adjacent samples
// whatever the mesh step, so a coarse vertex has the same normal as the level-0 vertex at that
// spot.
LandVertexData Vertex(const Field& f, int32_t col, int32_t row) {
  const float dx = (f.At(col + 1, row) - f.At(col - 1, row)) / (2.0f * kSampleSpacing);
  const float dz = (f.At(col, row + 1) - f.At(col, row - 1)) / (2.0f * kSampleSpacing);
  const float length = std::sqrt(dx * dx + 1.0f + dz * dz);
  return LandVertexData{kSampleSpacing * static_cast<float>(col),
                        f.At(col, row),
                        kSampleSpacing * static_cast<float>(row),
                        -dx / length,
                        1.0f / length,
                        -dz / length};
}

LandLevelData Level(const Field& f, int32_t column, int32_t row, int32_t step) {
  LandLevelData level;
  // Steps 1, 2 and 6 give 19, 10 and 4 vertices a side. A step must divide kTileCells, or the last
  // vertex would stop short of the tile's edge.
  const int32_t side = kTileCells / step + 1;
  for (int32_t j = 0; j < side; ++j) {
    for (int32_t i = 0; i < side; ++i)
      level.vertices.push_back(Vertex(f, column * kTileCells + i * step, row * kTileCells + j * step));
  }
  for (int32_t j = 0; j + 1 < side; ++j) {
    for (int32_t i = 0; i + 1 < side; ++i) {
      // At most 19 x 19 = 361 vertices, well within 16-bit indices.
      const auto v00 = static_cast<uint16_t>(j * side + i);
      const auto v10 = static_cast<uint16_t>(v00 + 1);
      const auto v01 = static_cast<uint16_t>(v00 + side);
      const auto v11 = static_cast<uint16_t>(v01 + 1);
      // Split from (col, row) to (col + 1, row + 1), as the height field is.
      for (uint16_t index : {v00, v01, v11, v00, v11, v10}) level.indices.push_back(index);
    }
  }
  return level;
}

}  // namespace

LandData BuildLand(int32_t tilesX, int32_t tilesZ, const std::function<float(float x, float z)>& height,
                   const std::function<int32_t(int32_t column, int32_t row)>& textureEntry) {
  LandData land;
  land.tilesX = tilesX;
  land.tilesZ = tilesZ;
  land.heightWidth = kTileCells * tilesX + 1;
  land.heightDepth = kTileCells * tilesZ + 1;
  // Row by row, the order Field::At relies on when it indexes the samples.
  for (int32_t row = 0; row < land.heightDepth; ++row) {
    for (int32_t col = 0; col < land.heightWidth; ++col) {
      land.heights.push_back(
          height(kSampleSpacing * static_cast<float>(col), kSampleSpacing * static_cast<float>(row)));
    }
  }
  // Only points at the samples, so they must all be in place before the first tile is built.
  const Field field{land.heightWidth, land.heightDepth, &land.heights};
  for (int32_t r = 0; r < tilesZ; ++r) {
    for (int32_t c = 0; c < tilesX; ++c) {
      LandTileData tile;
      tile.column = c;
      tile.row = r;
      for (int32_t j = 0; j < 3; ++j) tile.levels[j] = Level(field, c, r, kLevelSteps[j]);
      tile.textureEntry = textureEntry(c, r);
      land.tiles.push_back(std::move(tile));
    }
  }
  return land;
}

LandTextureData MakeLandTexture(int32_t size, const std::function<uint32_t(int32_t x, int32_t y)>& rgb) {
  LandTextureData t;
  t.width = t.height = size;
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      const uint32_t c = rgb(x, y);
      const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      // For example, 200, 120, 40 becomes 25, 30, 5 and packs to 0xCBC5.
      t.pixels.push_back(static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
    }
  }
  return t;
}

}  // namespace demodata
