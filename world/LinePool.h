#pragma once
// The design both line pools share: a fixed array of coloured 3-D line
// records in which a new line takes the first free slot, a vertex array
// rebuilt once per step when the set of lines changed (not while the
// session is stalled or paused), and one line-list draw per frame over
// everything, ignoring depth. LineClass and PLineClass are its two pools.
#include <cstdint>
#include <memory>

#include "core/Renderable.h"
#include "core/Updateable.h"
#include "platform/kit/Math.h"

// One record of a pool. Colours are 0..255 per channel.
struct LineRecord {
  bool inUse = false;
  float from[3] = {0.0f, 0.0f, 0.0f};
  float to[3] = {0.0f, 0.0f, 0.0f};
  int32_t fromColour[4] = {255, 255, 255, 255};  // red, green, blue, alpha
  int32_t toColour[4] = {255, 255, 255, 255};
};

// A drawn vertex: position and diffuse colour (ARGB).
struct LineVertex {
  float x, y, z;
  uint32_t colour;
};

class LinePool : public Updateable, public Renderable {
 public:
  static constexpr int32_t kUpdatePriority = 2;
  static constexpr int32_t kRenderPriority = 100;

  LinePool(int32_t capacity, const char* name);
  ~LinePool() override;

  // The index of the new line, or -1 when every record is in use. Colours
  // stay as the record last had them (white at first).
  int32_t AddLine(const RwV3d& from, const RwV3d& to);
  // False when the index is outside the pool or its record is free.
  bool RemoveLine(int32_t index);
  // Channels 0..1 for both ends, or for one end. An index outside the pool
  // is ignored.
  void SetColour(int32_t index, float r, float g, float b, float a);
  void SetFromColour(int32_t index, float r, float g, float b, float a);
  void SetToColour(int32_t index, float r, float g, float b, float a);

  void Update(float seconds) override;
  void Render() override;
  int32_t Query() override { return 0; }

  int32_t Capacity() const { return capacity_; }
  int32_t LinesInUse() const { return linesInUse_; }
  int32_t NextFree() const { return nextFree_; }
  const LineRecord& Record(int32_t index) const { return records_[index]; }
  bool RebuildNeeded() const { return rebuildNeeded_; }
  // The vertices built by the last rebuild, two per line in use then.
  int32_t BuiltVertexCount() const { return builtVertices_; }
  const LineVertex* Vertices() const { return vertices_.get(); }

 private:
  bool ValidIndex(int32_t index) const { return index >= 0 && index < capacity_; }

  int32_t capacity_;
  std::unique_ptr<LineRecord[]> records_;
  int32_t linesInUse_ = 0;
  int32_t nextFree_ = 0;
  std::unique_ptr<LineVertex[]> vertices_;
  bool rebuildNeeded_ = true;
  int32_t builtVertices_ = 0;
};
