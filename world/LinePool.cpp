/*
 * Keeps coloured line records and draws them in one call. Adding, removing or colouring a line
 * changes only its record and sets rebuildNeeded_; Update then packs the lines in use into the
 * vertex array, and Render draws that array without looking at the records. Changes therefore show
 * only after an Update that is not held up.
 */
#include "world/LinePool.h"

#include "platform/d3d/Direct3DDevice.h"
#include "world/EnvironmentSystem.h"
#include "world/RenderPasses.h"
#include "world/SessionFlagHooks.h"

namespace {

// The format must match LineVertex: three position floats followed by one packed colour.
constexpr DWORD kLineVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;

int32_t LineColourByte(float value) { return static_cast<int32_t>(value * 255.0f); }

void StoreColour(int32_t* colour, float r, float g, float b, float a) {
  colour[0] = LineColourByte(r);
  colour[1] = LineColourByte(g);
  colour[2] = LineColourByte(b);
  colour[3] = LineColourByte(a);
}

// Alpha goes into the top byte, then red, green and blue, and each mask keeps a channel out of its
// neighbours: red 255, green 128, blue 0 and alpha 255 give 0xFFFF8000.
uint32_t PackArgb(const int32_t* colour) {
  return (static_cast<uint32_t>(colour[3] & 0xFF) << 24) | (static_cast<uint32_t>(colour[0] & 0xFF) << 16) |
         (static_cast<uint32_t>(colour[1] & 0xFF) << 8) | static_cast<uint32_t>(colour[2] & 0xFF);
}

}  // namespace

LinePool::LinePool(int32_t capacity, const char* name)
    : Updateable(kUpdatePriority, name),
      Renderable(kRenderPriority, name),
      capacity_(capacity),
      records_(new LineRecord[capacity]),
      vertices_(new LineVertex[2 * static_cast<size_t>(capacity)]) {}

LinePool::~LinePool() = default;

int32_t LinePool::AddLine(const RwV3d& from, const RwV3d& to) {
  // nextFree_ already names the slot to take, and is -1 once the pool is full.
  if (linesInUse_ > capacity_ - 1 || nextFree_ < 0) return -1;
  const int32_t index = nextFree_;
  LineRecord& record = records_[index];
  record.from[0] = from.x;
  record.from[1] = from.y;
  record.from[2] = from.z;
  record.to[0] = to.x;
  record.to[1] = to.y;
  record.to[2] = to.z;
  record.inUse = true;
  nextFree_ = -1;
  // The next slot is searched for now, from the start of the pool, so an add costs up to a full
  // pass over the records.
  for (int32_t i = 0; i < capacity_; ++i) {
    if (!records_[i].inUse) {
      nextFree_ = i;
      break;
    }
  }
  rebuildNeeded_ = true;
  ++linesInUse_;
  return index;
}

bool LinePool::RemoveLine(int32_t index) {
  if (!ValidIndex(index) || !records_[index].inUse) return false;
  records_[index].inUse = false;
  // The slot just freed is the next one handed out, even if a lower one is free. With 0, 1 and 2
  // in use, removing 0 and then 2 makes the next two adds return 2 and then 0.
  nextFree_ = index;
  --linesInUse_;
  rebuildNeeded_ = true;
  return true;
}

void LinePool::SetColour(int32_t index, float r, float g, float b, float a) {
  // The record need not be in use: a colour given to a free slot stays there for the next line
  // that takes it.
  if (!ValidIndex(index)) return;
  StoreColour(records_[index].fromColour, r, g, b, a);
  StoreColour(records_[index].toColour, r, g, b, a);
  rebuildNeeded_ = true;
}

void LinePool::SetFromColour(int32_t index, float r, float g, float b, float a) {
  if (!ValidIndex(index)) return;
  StoreColour(records_[index].fromColour, r, g, b, a);
  rebuildNeeded_ = true;
}

void LinePool::SetToColour(int32_t index, float r, float g, float b, float a) {
  if (!ValidIndex(index)) return;
  StoreColour(records_[index].toColour, r, g, b, a);
  rebuildNeeded_ = true;
}

void LinePool::Update(float /*seconds*/) {
  // While the session is held the flag stays set, so the changes are picked up by the first step
  // afterwards.
  if (SessionStalledOrPaused() || !rebuildNeeded_) return;
  int32_t n = 0;
  for (int32_t i = 0; i < capacity_; ++i) {
    const LineRecord& record = records_[i];
    if (!record.inUse) continue;
    // Lines in use are packed without gaps, two vertices each, so lines in slots 0 and 7 fill
    // vertices 0 to 3. The array holds two per record and cannot overflow.
    vertices_[n++] = LineVertex{record.from[0], record.from[1], record.from[2], PackArgb(record.fromColour)};
    vertices_[n++] = LineVertex{record.to[0], record.to[1], record.to[2], PackArgb(record.toColour)};
  }
  builtVertices_ = n;
  rebuildNeeded_ = false;
}

void LinePool::Render() {
  IDirect3DDevice7* device = EnvLib_Device;
  // While the session is held the vertices are not rebuilt: what was built
  // last is drawn, never slots that no rebuild has written.
  if (!device || linesInUse_ == 0 || builtVertices_ == 0) return;
  SetWorldTransformIdentity();
  device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
  device->DrawPrimitive(D3DPT_LINELIST, kLineVertexFormat, vertices_.get(), static_cast<DWORD>(builtVertices_), 0);
  // These states are set to TRUE rather than to what they were before, so later drawing finds
  // lighting and depth on.
  device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
}
