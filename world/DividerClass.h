#pragma once
// A divider - hedge, wall or fence - given in the world file as a smooth
// curve through control points with a height, a thickness and a texture.
// The curve becomes a textured box-shaped strip that follows the ground,
// cut into segments of about equal length, each a collideable that segment
// queries can hit. Every divider read from the world file lives on one list
// (ListHead) until the world is unloaded (DeleteAllDividers). Main thread only.
#include <cstdint>
#include <memory>

#include "core/ObjectRef.h"
#include "core/Renderable.h"
#include "core/Updateable.h"
#include "platform/kit/Spline.h"
#include "world/DividerSegment.h"
#include "world/MeshCopy.h"
#include "world/WorldChunkResult.h"

class WorldFileStream;

// One control point as the world file holds it: four vectors kept and not
// used, and the point the curve passes through.
struct DividerControlPoint {
  RwV3d kept[4];
  RwV3d point;
};

struct DividerControlPoints {
  static constexpr int32_t kCapacity = 256;
  int32_t count = 0;
  DividerControlPoint points[kCapacity] = {};
};

class DividerClass : public Renderable, public Updateable {
 public:
  static constexpr int32_t kRenderPriority = -800;
  static constexpr int32_t kUpdatePriority = -95;
  static constexpr int32_t kNameSize = 256;
  // Bytes of one control point in the chunk.
  static constexpr int32_t kControlPointSize = 60;
  // Eight vertices per segment, addressed by 16-bit indices.
  static constexpr int32_t kMaxSegments = 65536 / 8;

  DividerClass();
  ~DividerClass() override;

  // Reads one divider chunk's body and builds the strip. kRefused (with a
  // diagnostic) when the body is cut short, the texture name has no end in
  // its 256 bytes, the control point count is negative or a number is not
  // finite.
  WorldChunkResult ReadChunk(WorldFileStream* stream);
  // Builds segments, vertices and indices along the curve through the
  // control points' own points (the first `count`, at most 256).
  void Build(const DividerControlPoints& points, float height, float thickness, const char* textureName);

  void Render() override;
  int32_t Query() override { return 0; }
  void Update(float) override {}

  // The head of the list of every divider (the newest first).
  static DividerClass* ListHead;
  DividerClass* Next() const { return next_; }

  int32_t SegmentCount() const { return segmentCount_; }
  DividerSegment* Segment(int32_t i) { return &segments_[i]; }
  int32_t VertexCount() const { return vertexCount_; }
  int32_t IndexCount() const { return indexCount_; }
  const MeshVertex* Vertices() const { return vertices_.get(); }
  const RwV3d* Positions() const { return positions_.get(); }
  const uint16_t* Indices() const { return indices_.get(); }
  float Height() const { return height_; }
  float Thickness() const { return thickness_; }
  const char* TextureName() const { return textureName_; }
  int32_t FirstValue() const { return firstValue_; }
  const DividerControlPoints& ControlPoints() const { return *controlPoints_; }
  TQ_Util::Object* Texture() const { return texture_.Get(); }

 private:
  void BuildIndices();

  std::unique_ptr<DividerControlPoints> controlPoints_;
  float height_ = 0.0f;
  float thickness_ = 0.0f;
  char textureName_[kNameSize] = {};
  int32_t firstValue_ = 0;
  ObjectRef texture_;
  DividerClass* next_ = nullptr;
  std::unique_ptr<DividerSegment[]> segments_;
  int32_t segmentCount_ = 0;
  std::unique_ptr<RwV3d[]> positions_;
  std::unique_ptr<MeshVertex[]> vertices_;
  std::unique_ptr<uint16_t[]> indices_;
  int32_t vertexCount_ = 0;
  int32_t indexCount_ = 0;
};

// Deletes every divider on the list (world unload, environment shutdown).
void DeleteAllDividers();

// The curve's length: the sum of the distances between its points at
// t = 0, 0.001, ..., 1 (0 for a null spline).
float SplineLength(RpSpline* spline);
// Walks the curve from t0 in steps of 1 / ((n + 1) x 1000) to the first t
// whose point lies at least `step` from the point at t0; `fraction` gets 1.
// At the curve's end: 1.0, and `fraction` gets the share of a step left.
float NextSplineParam(RpSpline* spline, int32_t n, float t0, float step, float* fraction);
