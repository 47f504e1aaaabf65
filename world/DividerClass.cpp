/*
 * Builds a solid strip that follows a smooth curve over the ground, cut into segments, and draws
 * it. ReadChunk checks the file data and passes it to Build, which runs a spline through the
 * control points, divides it into n segments, lays 8 vertices for each and fills its index list;
 * BuildIndices then adds the end caps and joins the lists into the one Render draws. Segments
 * point back to their divider through owner, and neighbours share no vertices. A divider is on the
 * ListHead list from construction to destruction.
 */
#include "world/DividerClass.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Geometry.h"
#include "interface/Texture.h"
#include "platform/d3d/Direct3DDevice.h"
#include "platform/win32/Debug.h"
#include "world/EnvironmentSystem.h"
#include "world/HeightFieldClass.h"
#include "world/LandSystemClass.h"
#include "world/RenderPasses.h"
#include "world/WorldFileStream.h"

DividerClass* DividerClass::ListHead = nullptr;

namespace {

constexpr const char* kDividerName = "Divider";
constexpr DWORD kDividerVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
// The texture is loaded with its mip levels.
constexpr int32_t kTextureFlags = TQ_Util::TextureFlagMipmaps;
// The strip's ends lie just inside the curve's ends.
constexpr float kFirstParam = 0.0001f;
constexpr float kLastParam = 0.9999f;
constexpr int32_t kLengthSamples = 1000;
constexpr int32_t kWalkStepsPerSegment = 1000;
// Across the strip: the curve side (v 0), over the top, down the far side.
constexpr float kTopNearV = 0.45f;
constexpr float kTopFarV = 0.55f;

float Distance(const RwV3d& a, const RwV3d& b) {
  const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

RwV3d PositionAt(RpSpline* spline, float t) {
  RwV3d p{0, 0, 0};
  RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, t, &p, nullptr);
  return p;
}

bool FinitePoint(const RwV3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The number of segments for a curve of `length`: the length over one
// segment's nominal size (2 x height + thickness), rounded. None for sizes
// that are not a positive number; never more than 16-bit indices reach.
int32_t SegmentCountFor(float length, float height, float thickness) {
  // Height 2 and thickness 1 make a nominal size of 5: a curve of 23 gives 4.6 + 0.5 and so 5
  // segments, a curve of 2 gives 0.9 and none.
  const float size = 2.0f * height + thickness;
  if (!std::isfinite(height) || !std::isfinite(thickness) || !(size > 0.0f) || !std::isfinite(length)) return 0;
  const float q = length / size + 0.5f;
  if (!(q >= 1.0f)) return 0;
  if (q >= static_cast<float>(DividerClass::kMaxSegments)) return DividerClass::kMaxSegments;
  return static_cast<int32_t>(q);
}

}  // namespace

float SplineLength(RpSpline* spline) {
  if (!spline) return 0.0f;
  float length = 0.0f;
  RwV3d previous = PositionAt(spline, 0.0f);
  for (int32_t i = 1; i <= kLengthSamples; ++i) {
    const RwV3d p = PositionAt(spline, static_cast<float>(i) * 0.001f);
    length += Distance(previous, p);
    previous = p;
  }
  return length;
}

// Walks the curve from t0 in small parameter steps until a point lies at least `step` away in a
// straight line, and returns its parameter. If the curve ends first, it returns 1 and sets
// fraction to the part of a step covered: 3 units left with a step of 5 gives 0.6. n only sets how
// fine the walk is: 4 segments give parameter steps of 1/5000. step must be above zero.
float NextSplineParam(RpSpline* spline, int32_t n, float t0, float step, float* fraction) {
  *fraction = 1.0f;
  const RwV3d start = PositionAt(spline, t0);
  const float dt = 1.0f / (static_cast<float>(n + 1) * static_cast<float>(kWalkStepsPerSegment));
  for (float t = t0; t < 1.0f; t += dt) {
    if (Distance(start, PositionAt(spline, t)) >= step) return t;
  }
  *fraction = Distance(start, PositionAt(spline, 1.0f)) / step;
  return 1.0f;
}

DividerClass::DividerClass()
    : Renderable(kRenderPriority, kDividerName),
      Updateable(kUpdatePriority, kDividerName),
      controlPoints_(std::make_unique<DividerControlPoints>()) {
  next_ = ListHead;
  ListHead = this;
}

DividerClass::~DividerClass() {
  for (DividerClass** link = &ListHead; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

WorldChunkResult DividerClass::ReadChunk(WorldFileStream* stream) {
  uint8_t head[12];
  char name[kNameSize];
  int32_t count = 0;
  if (!stream || !stream->Read(head, sizeof head) || !stream->Read(name, sizeof name) || !stream->ReadInt32(&count)) {
    OutputDebugStringA("DividerClass::ReadChunk() - The divider chunk is cut short.\n");
    return WorldChunkResult::kRefused;
  }
  // Build prints the name with %s, so without a terminator it would read past the buffer.
  if (!std::memchr(name, 0, sizeof name)) {
    OutputDebugStringA("DividerClass::ReadChunk() - Refused a texture name without its end in 256 bytes.\n");
    return WorldChunkResult::kRefused;
  }
  // Bounding the count by the bytes left keeps a bad count from driving the loop below; how many
  // points are kept is limited separately.
  if (count < 0 || count > stream->Remaining() / kControlPointSize) {
    char text[128];
    std::snprintf(text, sizeof text, "DividerClass::ReadChunk() - Refused a control point count of %d.\n", count);
    OutputDebugStringA(text);
    return WorldChunkResult::kRefused;
  }
  firstValue_ = Int32At(head, 0);
  // Thickness comes before height in the file, while Build takes height first.
  const float thickness = FloatAt(head, 4);
  const float height = FloatAt(head, 8);
  // Filled apart from controlPoints_, so a chunk refused midway leaves the table and mesh of the
  // last Build in place.
  auto points = std::make_unique<DividerControlPoints>();
  for (int32_t i = 0; i < count; ++i) {
    float values[15];
    if (!stream->ReadFloats(values, 15)) {
      OutputDebugStringA("DividerClass::ReadChunk() - The divider chunk is cut short.\n");
      return WorldChunkResult::kRefused;
    }
    // The table holds 256 points; those past it are read over.
    if (i >= DividerControlPoints::kCapacity) continue;
    DividerControlPoint& p = points->points[i];
    std::memcpy(&p, values, sizeof values);
    if (!FinitePoint(p.point)) {
      OutputDebugStringA("DividerClass::ReadChunk() - Refused a control point that is not a finite number.\n");
      return WorldChunkResult::kRefused;
    }
  }
  if (count > DividerControlPoints::kCapacity) {
    OutputDebugStringA("DividerClass::ReadChunk() - Control points past the first 256 are left out.\n");
  }
  points->count = count < DividerControlPoints::kCapacity ? count : DividerControlPoints::kCapacity;
  Build(*points, height, thickness, name);
  return WorldChunkResult::kRead;
}

void DividerClass::Build(const DividerControlPoints& points, float height, float thickness, const char* textureName) {
  *controlPoints_ = points;
  if (controlPoints_->count < 0) controlPoints_->count = 0;
  if (controlPoints_->count > DividerControlPoints::kCapacity) controlPoints_->count = DividerControlPoints::kCapacity;
  height_ = height;
  thickness_ = thickness;
  std::snprintf(textureName_, sizeof textureName_, "%s", textureName ? textureName : "");

  const int32_t c = controlPoints_->count;
  std::vector<RwV3d> through(static_cast<size_t>(c));
  for (int32_t i = 0; i < c; ++i) through[static_cast<size_t>(i)] = controlPoints_->points[i].point;
  // With no points there is no spline; its length is then 0, n becomes 0 and the divider ends up
  // with no mesh.
  RpSpline* spline = c > 0 ? RpSplineCreate(c, rpSPLINETYPEOPENLOOP, through.data()) : nullptr;
  const float length = SplineLength(spline);
  const int32_t n = SegmentCountFor(length, height, thickness);
  // Spreads the rounding over all segments: 23 units in 5 segments give steps of 4.6 instead of
  // the nominal 5.
  const float step = n > 0 ? length / static_cast<float>(n) : 0.0f;

  segments_.reset();
  positions_.reset();
  vertices_.reset();
  indices_.reset();
  segmentCount_ = vertexCount_ = indexCount_ = 0;
  if (n > 0) segments_.reset(new DividerSegment[static_cast<size_t>(n)]);
  segmentCount_ = n;

  texture_.AssignPointer(TQ_Util::Texture::Load(String(textureName_), kTextureFlags, String()));

  if (n > 0) {
    std::vector<float> t(static_cast<size_t>(n) + 1), f(static_cast<size_t>(n) + 1);
    t[0] = kFirstParam;
    f[0] = 0.0f;
    for (int32_t i = 1; i < n; ++i) t[i] = NextSplineParam(spline, n, t[i - 1], step, &f[i]);
    // Called for f[n] alone; the last parameter is fixed below. Steps are measured as chords, so
    // on a bent curve the last segment tends to be left shorter than a step and shows only that
    // part of the texture.
    NextSplineParam(spline, n, t[n - 1], step, &f[n]);
    t[n] = kLastParam;

    // Two cross-sections of four vertices for each segment. They are not shared with the neighbour
    // because u starts at 0 again in every segment.
    vertexCount_ = 8 * n;
    vertices_.reset(new MeshVertex[static_cast<size_t>(vertexCount_)]);
    positions_.reset(new RwV3d[static_cast<size_t>(vertexCount_)]);
    HeightFieldClass* ground = EnvLib_LandSystem ? EnvLib_LandSystem->GetHeightField() : nullptr;
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t end = 0; end < 2; ++end) {
        const float param = t[i + end];
        const float u = end == 0 ? 0.0f : f[i + 1];
        RwV3d p{0, 0, 0}, tangent{0, 0, 0};
        RpSplineFindPosition(spline, rpSPLINEPATHSMOOTH, param, &p, &tangent);
        // The strip follows the ground rather than the curve's height; without a height field the
        // curve's y stays.
        if (ground) {
          float y = p.y;
          ground->GetHeight(p.x, p.z, &y);
          p.y = y;
        }
        // The tangent turned a quarter in the ground plane: (1, 0, 0) gives (0, 0, 1). The curve
        // is one face of the strip, and the thickness extends to this side only.
        RwV3d side{-tangent.z, 0.0f, tangent.x};
        Vec3Normalize(&side, side);
        side = RwV3d{side.x * thickness, 0.0f, side.z * thickness};
        // Segment 2, end 1 starts at vertex 20. The body and cap indices count on this layout.
        MeshVertex* v = &vertices_[8 * i + 4 * end];
        v[0] = MeshVertex{p.x, p.y, p.z, -side.x, -side.y, -side.z, u, 0.0f};
        v[1] = MeshVertex{p.x, p.y + height, p.z, 0.0f, height, 0.0f, u, kTopNearV};
        v[2] = MeshVertex{p.x + side.x, p.y + height, p.z + side.z, 0.0f, height, 0.0f, u, kTopFarV};
        v[3] = MeshVertex{p.x + side.x, p.y, p.z + side.z, side.x, side.y, side.z, u, 1.0f};
      }
    }
    for (int32_t k = 0; k < vertexCount_; ++k) positions_[k] = RwV3d{vertices_[k].x, vertices_[k].y, vertices_[k].z};
  }
  if (spline) RpSplineDestroy(spline);

  for (int32_t i = 0; i < n; ++i) {
    DividerSegment& s = segments_[i];
    s.owner = this;
    s.segmentIndex = i;
    const auto b = static_cast<uint16_t>(8 * i);
    // Six triangles, two for each of the curve side (0, 1, 4, 5), the top (1, 2, 5, 6) and the far
    // side (2, 3, 6, 7), relative to b. The underside has none.
    const uint16_t body[DividerSegment::kBodyIndices] = {
        static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 4), b,
        static_cast<uint16_t>(b + 4), static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 5),
        static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 5), static_cast<uint16_t>(b + 1),
        static_cast<uint16_t>(b + 5), static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 6),
        static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 6), static_cast<uint16_t>(b + 2),
        static_cast<uint16_t>(b + 6), static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 7),
    };
    std::memcpy(s.indices, body, sizeof body);
    s.indexCount = DividerSegment::kBodyIndices;
  }
  BuildIndices();
  // Done last, when vertices, positions and indices are all in place for the segments to read.
  for (int32_t i = 0; i < n; ++i) segments_[i].UpdateBoundingSphere();
}

void DividerClass::BuildIndices() {
  int32_t total = 0;
  for (int32_t i = 0; i < segmentCount_; ++i) {
    DividerSegment& s = segments_[i];
    s.startCap = i == 0;
    s.endCap = i == segmentCount_ - 1 && i != 0;
    // Back to the body alone, so a repeated call overwrites the old caps instead of adding to
    // them.
    s.indexCount = DividerSegment::kBodyIndices;
    const auto b = static_cast<uint16_t>(8 * i);
    if (s.startCap) {
      const uint16_t cap[DividerSegment::kCapIndices] = {
          static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 1), b,
          static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 2)};
      std::memcpy(s.indices + s.indexCount, cap, sizeof cap);
      s.indexCount += DividerSegment::kCapIndices;
    }
    if (s.endCap) {
      const uint16_t cap[DividerSegment::kCapIndices] = {static_cast<uint16_t>(b + 6), static_cast<uint16_t>(b + 4),
                                                         static_cast<uint16_t>(b + 5), static_cast<uint16_t>(b + 4),
                                                         static_cast<uint16_t>(b + 6), static_cast<uint16_t>(b + 7)};
      std::memcpy(s.indices + s.indexCount, cap, sizeof cap);
      s.indexCount += DividerSegment::kCapIndices;
    }
    total += s.indexCount;
  }
  // Three segments give 24 + 18 + 24 = 66 indices.
  indices_.reset(total > 0 ? new uint16_t[static_cast<size_t>(total)] : nullptr);
  indexCount_ = 0;
  for (int32_t i = 0; i < segmentCount_; ++i) {
    // The indices already count from the divider's first vertex, so the lists join without an
    // offset.
    std::memcpy(indices_.get() + indexCount_, segments_[i].indices, sizeof(uint16_t) * segments_[i].indexCount);
    indexCount_ += segments_[i].indexCount;
  }
}

void DividerClass::Render() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  auto* texture = static_cast<TQ_Util::Texture*>(texture_.Get());
  device->SetTexture(0, texture ? texture->surface() : nullptr);
  SetDefaultMaterial();
  // The vertices are already in world coordinates.
  SetWorldTransformIdentity();
  DWORD savedMipFilter = 0;
  device->GetTextureStageState(0, D3DTSS_MIPFILTER, &savedMipFilter);
  device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_LINEAR);
  if (indexCount_ > 0) {
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kDividerVertexFormat, vertices_.get(),
                                 static_cast<DWORD>(vertexCount_), indices_.get(), static_cast<DWORD>(indexCount_), 0);
  }
  device->SetTextureStageState(0, D3DTSS_MIPFILTER, savedMipFilter);
}

// Ends because each destructor takes its divider off the head of the list; needs every listed
// divider to have been made with new.
void DeleteAllDividers() {
  while (DividerClass::ListHead) delete DividerClass::ListHead;
}
