#pragma once
// ElementMapClass: the world's element grid, one 4-byte cell per 2.5 x 2.5
// units of ground, row by row from the grid's origin (column c, row r is the
// ground from x = origin x + 2.5 c, z = origin z + 2.5 r onward): the cell's
// terrain element type (a row of elements_data_base, world/ElementTable.h),
// the building standing on it (the buildings stamp it) and two bytes more.
// The world file's element grid chunk fills it, with the origin kept bit for
// bit. One instance (EnvLib_ElementMap, the game side's copy GameElementMap);
// a world unload leaves the grid as it is, the next world's grid replaces it.
//
// The class also keeps a table of its own of up to 256 element types, read
// from "3D_Elements.txt" in the install directory each time a grid is made;
// nothing else reads that table.
#include <cstdint>
#include <memory>

#include "world/WorldChunkResult.h"

class WorldFileStream;

struct ElementCell {
  uint8_t type = 128;  // an index into elements_data_base; 128 until the chunk fills it
  uint8_t building = 0;
  uint8_t spare[2] = {0, 0};
};
static_assert(sizeof(ElementCell) == 4, "a cell is the chunk's four bytes");

struct ElementType {
  static constexpr int32_t kNameSize = 50;  // 49 characters and the terminator
  static constexpr int32_t kValues = 51;
  int32_t unused = -1;
  char name[kNameSize] = {};
  int32_t values[kValues];
  ElementType();
};

class ElementMapClass {
 public:
  static constexpr int32_t kTypeCount = 256;
  static constexpr const char* kTypeFile = "3D_Elements.txt";
  // Lines of the type file are read up to kLineSize - 1 characters at a time.
  static constexpr int32_t kLineSize = 1000;
  static constexpr float kCellSize = 2.5f;

  ElementMapClass();
  ~ElementMapClass();
  ElementMapClass(const ElementMapClass&) = delete;
  ElementMapClass& operator=(const ElementMapClass&) = delete;

  // Reads the element grid chunk's body: width, depth, the origin, then the
  // cells row by row. Refused (the grid left as it was): a body cut short, a
  // negative size, more cells than the file holds, and a grid that is not
  // square (the camera and the buildings turn a tile into a cell by the
  // width alone). A width or depth of 0 gives an empty grid.
  WorldChunkResult ReadGrid(WorldFileStream* stream);
  // A new grid of width x depth cells at the origin, every cell of type 128
  // (making each cell draws one number from the kit's random generator, so
  // the kit's sequence moves on by width x depth), and the type table loaded
  // again. True.
  bool Init(int32_t width, int32_t depth, float originX, float originY, float originZ);
  // No cells; width, depth and origin 0. A refused world file leaves this.
  void Clear();
  // The cell of `column`, `row`; null outside the grid.
  ElementCell* GetCell(int32_t column, int32_t row);
  // Reads the type table file: lines before one starting "&" are ignored, a
  // line starting "#" ends it, every other line that is not empty is a
  // record (a name and 51 integers, tab-separated; double quotes group and
  // are dropped). The records read overwrite the table from index 0, the
  // rest keep what they had; a missing file changes nothing. Always false.
  bool LoadTypes(const char* fileName);

  const ElementType& Type(int32_t i) const { return types_[i]; }

  // Read directly by the battle-world load, the camera and the trees.
  int32_t width = 0;  // cells per row (along x)
  int32_t depth = 0;  // rows (along z)
  // The grid's origin, kept bit for bit as the world file holds it.
  float origin[3] = {0.0f, 0.0f, 0.0f};

 private:
  std::unique_ptr<ElementCell[]> cells_;
  ElementType types_[kTypeCount];
};
