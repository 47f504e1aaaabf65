// The renderer's held frames (see GlRenderer.h): screen-space frames kept
// back and compared with the frame shown, so that a picture that does not
// change is neither drawn nor presented again.
#include <cstring>
#include <utility>

#include "platform/kit/gl/GlRenderer.h"

namespace kitgl {

namespace {

// A picture that stays the same is still drawn and presented at this
// frame, so that a window uncovered or shown again gets it back.
constexpr int32_t kMostUnchangedInRow = 30;
// A frame of more draws than this (or drawing that is never presented) is
// drawn as it comes.
constexpr size_t kMostHeldDraws = 4096;

// Bytes of one element of each array.
constexpr size_t kPretransformedPositionBytes = 4 * sizeof(float);
constexpr size_t kPositionBytes = 3 * sizeof(float);
constexpr size_t kNormalBytes = 3 * sizeof(float);
constexpr size_t kColourBytes = 4;

// Appends `count` elements of `elementBytes` each, `stride` apart (0:
// packed), to `bytes`, packed: only what is drawn is kept and compared, not
// the other fields of a vertex, which a caller may leave unset. The array's
// offset there.
size_t CopyArray(const void* data, int32_t stride, size_t elementBytes, int32_t count, std::vector<uint8_t>* bytes) {
  const size_t step = stride > 0 ? static_cast<size_t>(stride) : elementBytes;
  const size_t offset = bytes->size();
  bytes->resize(offset + static_cast<size_t>(count) * elementBytes);
  const auto* from = static_cast<const uint8_t*>(data);
  uint8_t* to = bytes->data() + offset;
  for (int32_t i = 0; i < count; ++i) {
    std::memcpy(to + static_cast<size_t>(i) * elementBytes, from + static_cast<size_t>(i) * step, elementBytes);
  }
  return offset;
}

const void* AsOffset(size_t offset) { return reinterpret_cast<const void*>(offset); }
size_t OffsetOf(const void* pointer) { return reinterpret_cast<size_t>(pointer); }

bool SameInput(const GlVertexInput& a, const GlVertexInput& b) {
  if (a.count != b.count || a.position != b.position || a.positionStride != b.positionStride || a.normal != b.normal ||
      a.normalStride != b.normalStride || a.color != b.color || a.colorStride != b.colorStride ||
      a.colorBgra != b.colorBgra || a.constantColor != b.constantColor) {
    return false;
  }
  for (int32_t i = 0; i < GlVertexInput::kMaxSets; ++i) {
    if (a.texCoord[i] != b.texCoord[i] || a.texCoordStride[i] != b.texCoordStride[i] ||
        a.texCoordSize[i] != b.texCoordSize[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool GlRenderer::InMemory(const GlVertexInput& in) {
  if (in.count <= 0 || !in.position || in.positionBuffer || in.normalBuffer || in.colorBuffer) return false;
  for (uint32_t buffer : in.texCoordBuffer) {
    if (buffer) return false;
  }
  return true;
}

bool GlRenderer::Holdable(const GlDrawState& s, const GlVertexInput& in) { return s.pretransformed && InMemory(in); }

GlRenderer::HeldDraw GlRenderer::HeldCopy(const GlDrawState& s, const GlVertexInput& in, GlPrimitive primitive,
                                          const uint16_t* indices, int32_t numIndices) {
  HeldDraw held;
  held.state = s;
  held.primitive = primitive;
  GlVertexInput& copy = held.input;
  copy.count = in.count;
  copy.colorBgra = in.colorBgra;
  copy.constantColor = in.constantColor;
  const size_t positionBytes = s.pretransformed ? kPretransformedPositionBytes : kPositionBytes;
  copy.position = AsOffset(CopyArray(in.position, in.positionStride, positionBytes, in.count, &held.bytes));
  copy.positionStride = static_cast<int32_t>(positionBytes);
  if (in.normal) {
    copy.normal = AsOffset(CopyArray(in.normal, in.normalStride, kNormalBytes, in.count, &held.bytes));
    copy.normalStride = static_cast<int32_t>(kNormalBytes);
  }
  // A missing array stays null, an array at offset 0 is the position's.
  if (in.color) {
    copy.color = AsOffset(CopyArray(in.color, in.colorStride, kColourBytes, in.count, &held.bytes));
    copy.colorStride = static_cast<int32_t>(kColourBytes);
  }
  for (int32_t i = 0; i < GlVertexInput::kMaxSets; ++i) {
    copy.texCoordSize[i] = in.texCoordSize[i];
    if (!in.texCoord[i]) continue;
    const size_t size = static_cast<size_t>(in.texCoordSize[i] > 0 ? in.texCoordSize[i] : 2) * sizeof(float);
    copy.texCoord[i] = AsOffset(CopyArray(in.texCoord[i], in.texCoordStride[i], size, in.count, &held.bytes));
    copy.texCoordStride[i] = static_cast<int32_t>(size);
  }
  held.indexed = indices != nullptr;
  if (indices && numIndices > 0) held.indices.assign(indices, indices + numIndices);
  for (int32_t unit = 0; unit < kGlMaxStages; ++unit) {
    const GlTextureSource* texture = s.stages[unit].texture;
    held.textureGeneration[unit] = texture ? texture->PixelGeneration() : 0;
  }
  return held;
}

bool GlRenderer::SameDraw(const HeldDraw& a, const HeldDraw& b) {
  if (a.clear != b.clear) return false;
  if (a.clear) {
    return std::memcmp(a.rect, b.rect, sizeof a.rect) == 0 && a.clearColour == b.clearColour &&
           a.clearArgb == b.clearArgb && a.clearDepth == b.clearDepth;
  }
  return a.primitive == b.primitive && a.indexed == b.indexed && a.limit == b.limit && a.indices == b.indices &&
         a.bytes == b.bytes && std::memcmp(a.textureGeneration, b.textureGeneration, sizeof a.textureGeneration) == 0 &&
         SameInput(a.input, b.input) && a.state == b.state;
}

void GlRenderer::DrawHeldDraw(const HeldDraw& draw) {
  if (draw.clear) {
    ClearNow(draw.rect[0], draw.rect[1], draw.rect[2], draw.rect[3], draw.clearColour, draw.clearArgb, draw.clearDepth);
    return;
  }
  GlVertexInput in = draw.input;
  const uint8_t* base = draw.bytes.data();
  in.position = base + OffsetOf(draw.input.position);
  if (draw.input.normal) in.normal = base + OffsetOf(draw.input.normal);
  if (draw.input.color) in.color = base + OffsetOf(draw.input.color);
  for (int32_t i = 0; i < GlVertexInput::kMaxSets; ++i) {
    if (draw.input.texCoord[i]) in.texCoord[i] = base + OffsetOf(draw.input.texCoord[i]);
  }
  const uint16_t* indices = draw.indexed ? draw.indices.data() : nullptr;
  // An index list of none draws nothing, as it would have.
  if (draw.indexed && draw.indices.empty()) return;
  const DrawLimit limit = limit_;
  limit_ = draw.limit;
  DrawNow(draw.state, in, draw.primitive, indices, static_cast<int32_t>(draw.indices.size()));
  limit_ = limit;
}

void GlRenderer::Hold(HeldDraw&& draw) {
  if (frame_.size() >= kMostHeldDraws) {
    StopHolding();
    DrawHeldDraw(draw);
    return;
  }
  if (!drawing_) {
    const size_t next = frame_.size();
    if (shownKnown_ && next < shown_.size() && SameDraw(draw, shown_[next])) {
      frame_.push_back(std::move(draw));
      return;
    }
    DrawHeld();
  }
  DrawHeldDraw(draw);
  frame_.push_back(std::move(draw));
}

void GlRenderer::DrawHeld() {
  // A kept backdrop is drawn too: the frame buffer is to be read, or a
  // texture it may show changes.
  if (backdrop_ != Backdrop::kNone) DrawBackdrop(backdrop_ == Backdrop::kCovering);
  if (drawing_) return;
  drawing_ = true;
  for (const HeldDraw& draw : frame_) DrawHeldDraw(draw);
}

void GlRenderer::StopHolding() {
  if (!holding_) return;
  DrawHeld();
  holding_ = false;
  frame_.clear();
}

void GlRenderer::ForgetFrames() {
  // What is held may name the source that goes: it is drawn now, and this
  // frame and the one shown are compared with nothing.
  StopHolding();
  shown_.clear();
  shownKnown_ = false;
}

bool GlRenderer::FrameUnchanged() {
  if (backdrop_ != Backdrop::kNone) DrawBackdrop(backdrop_ == Backdrop::kCovering);
  const bool unchanged =
      holding_ && !drawing_ && shownKnown_ && frame_.size() == shown_.size() && unchangedInRow_ < kMostUnchangedInRow;
  if (unchanged) {
    ++unchangedInRow_;
    ++framesUnchanged_;
  } else {
    // The picture is new (or shown again): all of it is drawn.
    DrawHeld();
    unchangedInRow_ = 0;
    shown_ = std::move(frame_);
    shownKnown_ = holding_;
  }
  frame_.clear();
  holding_ = true;
  drawing_ = false;
  return unchanged;
}

}  // namespace kitgl
