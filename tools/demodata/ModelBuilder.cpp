/*
 * Builds models in memory: MeshBuilder gathers shapes into parallel vertex arrays, Build copies
 * them into a geometry, and ModelBuilder hangs geometries on the frames of one clump, which Take
 * hands over. BuildSkeleton and BuildClip work by bone index, so a bone's place in the BoneSpec
 * list must be the number given to FollowBones and the slot that a clip's pose fills. A ModelKit
 * has to exist first, and materials and geometries pass by counted references.
 */
#include "tools/demodata/ModelBuilder.h"

#include <algorithm>
#include <cmath>

#include "core/Geometry.h"
#include "platform/kit/Collision.h"
#include "platform/kit/Engine.h"
#include "platform/kit/FrameAnim.h"
#include "platform/kit/LODAtomic.h"
#include "platform/kit/Texture.h"
#include "platform/kit/UserData.h"
#include "tools/demodata/DemoModels.h"
#include "world/AtomicTextPlugin.h"

namespace demodata {

namespace {

RwV3d SumOf(const RwV3d& a, const RwV3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

ModelKit::ModelKit() {
  // Any other state means the kit already runs under another owner, so started_ stays false and
  // the destructor leaves it alone. The same holds when the start fails.
  if (kit::GetEngineState() != kit::EngineState::kTerminated) return;
  if (!RwEngineInit(nullptr, 0)) return;
  started_ = true;
  // The game's start-up order, then the program's own extension.
  RpCollisionPluginAttach();
  RpAnimPluginAttach();
  RpHAnimPluginAttach();
  RpSkinPluginAttach();
  RpLODAtomicPluginAttach();
  RpUserDataPluginAttach();
  AtomicTextPlugin::Attach();
}

ModelKit::~ModelKit() {
  if (started_) RwEngineTerm();
}

RpMaterial* MakeMaterial(RwRGBA colour, const std::string& texture) {
  RpMaterial* m = RpMaterialCreate();
  RpMaterialSetColor(m, &colour);
  if (!texture.empty()) {
    RwTexture* t = RwTextureCreate(nullptr);
    RwTextureSetName(t, texture.c_str());
    RwTextureSetFilterMode(t, rwFILTERLINEAR);
    // Wrapping lets Ground tile a texture with coordinates above 1.
    RwTextureSetAddressing(t, rwTEXTUREADDRESSWRAP);
    RpMaterialSetTexture(m, t);
    RwTextureDestroy(t);
  }
  return m;
}

// ------------------------------------------------------------ MeshBuilder

MeshBuilder::~MeshBuilder() {
  for (RpMaterial* m : materials_) RpMaterialDestroy(m);
}

int32_t MeshBuilder::AddMaterial(RpMaterial* material) {
  // The index is the place in materials_, and Build adds them in the same order, so the indices
  // stamped on triangles fit the geometry's list.
  materials_.push_back(material);
  material_ = static_cast<int32_t>(materials_.size()) - 1;
  return material_;
}

void MeshBuilder::FollowBones(int32_t a, int32_t b, float weightOfA) {
  skinned_ = true;
  // Packs the bone numbers one to a byte, lowest first: bones 3 and 5 give 0x0503. A weightOfA of
  // 0.7 then gives the weights 0.7 and 0.3.
  bones_ = static_cast<RwUInt32>(a & 0xFF) | (static_cast<RwUInt32>(b & 0xFF) << 8);
  weight_ = a == b ? RwMatrixWeights{1, 0, 0, 0} : RwMatrixWeights{weightOfA, 1.0f - weightOfA, 0, 0};
}

// Adds one entry to each of the five vertex arrays, as Build relies on their equal length. The
// returned index has 16 bits, which limits a builder to 65536 vertices.
uint16_t MeshBuilder::Vertex(const RwV3d& p, const RwV3d& n, float u, float v) {
  positions_.push_back(p);
  normals_.push_back(n);
  uvs_.push_back({u, v});
  boneIndices_.push_back(bones_);
  weights_.push_back(weight_);
  return static_cast<uint16_t>(positions_.size() - 1);
}

// Corners run anticlockwise seen from the front; the shapes below keep to this, so a new one must
// too.
void MeshBuilder::Triangle(uint16_t a, uint16_t b, uint16_t c) {
  triangles_.push_back(RpTriangle{{a, b, c}, static_cast<RwInt16>(material_)});
}

void MeshBuilder::Box(const RwV3d& c, const RwV3d& h) {
  // Each face: its normal and two axes spanning it.
  struct Face {
    RwV3d n, s, t;
  };
  // For each face s cross t equals n, which makes the corner order below anticlockwise from
  // outside. Flipping the sign of one axis alone would turn that face inward.
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& f : faces) {
    auto corner = [&](float a, float b) {
      return RwV3d{c.x + h.x * (f.n.x + a * f.s.x + b * f.t.x), c.y + h.y * (f.n.y + a * f.s.y + b * f.t.y),
                   c.z + h.z * (f.n.z + a * f.s.z + b * f.t.z)};
    };
    uint16_t v0 = Vertex(corner(-1, -1), f.n, 0, 1), v1 = Vertex(corner(1, -1), f.n, 1, 1);
    uint16_t v2 = Vertex(corner(1, 1), f.n, 1, 0), v3 = Vertex(corner(-1, 1), f.n, 0, 0);
    Triangle(v0, v1, v2);
    Triangle(v0, v2, v3);
  }
}

void MeshBuilder::Cylinder(const RwV3d& base, float r0, float r1, float height, int32_t sides) {
  // The upward part of the side normals: 0 for a straight cylinder, 0.5 when the radius falls from
  // 2 to 1 over a height of 2. The height must not be 0.
  const float slope = (r0 - r1) / height;
  for (int32_t i = 0; i < sides; ++i) {
    // Sides share no vertices, which costs ten per side, or seven for a cone. The last a1 is a
    // full turn and not 0, so u ends at 1.
    const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    auto side = [&](float a, float r, float y, float v) {
      RwV3d n{std::sin(a), slope, std::cos(a)};
      const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      n = {n.x / len, n.y / len, n.z / len};
      return Vertex({base.x + r * std::sin(a), base.y + y, base.z + r * std::cos(a)}, n, a / (2 * kPi), v);
    };
    uint16_t b0 = side(a0, r0, 0, 1), b1 = side(a1, r0, 0, 1), t1 = side(a1, r1, height, 0),
             t0 = side(a0, r1, height, 0);
    Triangle(b0, b1, t1);
    Triangle(b0, t1, t0);
    // The two end caps, fanned from their centres.
    uint16_t cb = Vertex(base, {0, -1, 0}, 0.5f, 0.5f);
    uint16_t e0 = Vertex({base.x + r0 * std::sin(a0), base.y, base.z + r0 * std::cos(a0)}, {0, -1, 0}, 0, 0);
    uint16_t e1 = Vertex({base.x + r0 * std::sin(a1), base.y, base.z + r0 * std::cos(a1)}, {0, -1, 0}, 1, 0);
    Triangle(cb, e1, e0);
    if (r1 > 0) {
      const RwV3d top{base.x, base.y + height, base.z};
      uint16_t ct = Vertex(top, {0, 1, 0}, 0.5f, 0.5f);
      uint16_t f0 = Vertex({top.x + r1 * std::sin(a0), top.y, top.z + r1 * std::cos(a0)}, {0, 1, 0}, 0, 0);
      uint16_t f1 = Vertex({top.x + r1 * std::sin(a1), top.y, top.z + r1 * std::cos(a1)}, {0, 1, 0}, 1, 0);
      Triangle(ct, f0, f1);
    }
  }
}

void MeshBuilder::Sphere(const RwV3d& c, float radius, int32_t rings, int32_t sides, bool inward) {
  const uint16_t first = static_cast<uint16_t>(positions_.size());
  for (int32_t r = 0; r <= rings; ++r) {
    const float polar = kPi * r / rings;
    // The extra column repeats the first positions with u = 1, so the texture closes without
    // running backward. Four rings and eight sides give 45 vertices and 64 triangles.
    for (int32_t s = 0; s <= sides; ++s) {
      const float a = 2 * kPi * s / sides;
      RwV3d n{std::sin(polar) * std::sin(a), std::cos(polar), std::sin(polar) * std::cos(a)};
      RwV3d p{c.x + radius * n.x, c.y + radius * n.y, c.z + radius * n.z};
      if (inward) n = {-n.x, -n.y, -n.z};
      Vertex(p, n, static_cast<float>(s) / sides, static_cast<float>(r) / rings);
    }
  }
  for (int32_t r = 0; r < rings; ++r) {
    for (int32_t s = 0; s < sides; ++s) {
      // b lies directly below a, one row of sides + 1 further on: with 8 sides and first 0, r = 1
      // and s = 2 give a = 11 and b = 20.
      const uint16_t a = static_cast<uint16_t>(first + r * (sides + 1) + s), b = static_cast<uint16_t>(a + sides + 1);
      if (inward) {
        Triangle(a, a + 1, b);
        Triangle(a + 1, b + 1, b);
      } else {
        Triangle(a, b, a + 1);
        Triangle(a + 1, b, b + 1);
      }
    }
  }
}

void MeshBuilder::Ground(const RwV3d& c, float hx, float hz, float repeat) {
  const RwV3d up{0, 1, 0};
  uint16_t v0 = Vertex({c.x - hx, c.y, c.z - hz}, up, 0, 0), v1 = Vertex({c.x + hx, c.y, c.z - hz}, up, repeat, 0);
  uint16_t v2 = Vertex({c.x + hx, c.y, c.z + hz}, up, repeat, repeat),
           v3 = Vertex({c.x - hx, c.y, c.z + hz}, up, 0, repeat);
  // Going from x to z turns clockwise seen from above, so the corners are taken in reverse to face
  // up.
  Triangle(v0, v2, v1);
  Triangle(v0, v3, v2);
}

void MeshBuilder::Card(const RwV3d& c, float hw, float hh, float yaw) {
  const float a = yaw * kPi / 180.0f;
  const RwV3d side{std::cos(a) * hw, 0, -std::sin(a) * hw};
  const RwV3d normal{std::sin(a), 0, std::cos(a)};
  const RwV3d back{-normal.x, 0, -normal.z};
  // Each side has its own vertices, so the back is lit by its own normal. It reuses the same
  // texture coordinates, so from behind the picture appears mirrored.
  for (int face = 0; face < 2; ++face) {
    const RwV3d& n = face == 0 ? normal : back;
    uint16_t v0 = Vertex({c.x - side.x, c.y - hh, c.z - side.z}, n, 0, 1);
    uint16_t v1 = Vertex({c.x + side.x, c.y - hh, c.z + side.z}, n, 1, 1);
    uint16_t v2 = Vertex({c.x + side.x, c.y + hh, c.z + side.z}, n, 1, 0);
    uint16_t v3 = Vertex({c.x - side.x, c.y + hh, c.z - side.z}, n, 0, 0);
    if (face == 0) {
      Triangle(v0, v1, v2);
      Triangle(v0, v2, v3);
    } else {
      Triangle(v0, v2, v1);
      Triangle(v0, v3, v2);
    }
  }
}

RpGeometry* MeshBuilder::Build(int32_t numBones, const RwMatrix* inverseBind) const {
  const RwUInt32 flags =
      rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYTEXTURED | rpGEOMETRYLIGHT | rpGEOMETRYMODULATEMATERIALCOLOR;
  const int32_t v = VertexCount();
  RpGeometry* g = RpGeometryCreate(v, static_cast<RwInt32>(triangles_.size()), flags);
  for (RpMaterial* m : materials_) RpGeometryAddMaterial(g, m);
  RpMorphTarget* target = RpGeometryGetMorphTarget(g, 0);
  for (int32_t i = 0; i < v; ++i) {
    target->verts[static_cast<size_t>(i)] = positions_[static_cast<size_t>(i)];
    target->normals[static_cast<size_t>(i)] = normals_[static_cast<size_t>(i)];
    g->texCoords[0][static_cast<size_t>(i)] = uvs_[static_cast<size_t>(i)];
  }
  g->triangles = triangles_;
  RwSphere sphere;
  RpMorphTargetCalcBoundingSphere(target, &sphere);
  RpMorphTargetSetBoundingSphere(target, &sphere);
  if (skinned_ && numBones > 0) {
    RpSkin* skin = RpSkinCreate(v, numBones, weights_.data(), boneIndices_.data(), inverseBind);
    RpSkinGeometrySetSkin(g, skin);
  }
  // Creation leaves the geometry locked for editing; unlocking comes last, as the meshes are built
  // from the finished triangles and materials.
  RpGeometryUnlock(g);
  return g;
}

// ----------------------------------------------------------- ModelBuilder

ModelBuilder::ModelBuilder() : clump_(RpClumpCreate()), root_(RwFrameCreate()) { RpClumpSetFrame(clump_, root_); }

ModelBuilder::~ModelBuilder() {
  if (clump_) RpClumpDestroy(clump_);
}

RwFrame* ModelBuilder::AddFrame(RwFrame* parent, const RwV3d& position) {
  RwFrame* frame = RwFrameCreate();
  RwFrameTranslate(frame, &position, rwCOMBINEREPLACE);
  RwFrameAddChild(parent ? parent : root_, frame);
  return frame;
}

RpAtomic* ModelBuilder::AddAtomic(RwFrame* frame, RpGeometry* geometry) {
  RpAtomic* atomic = RpAtomicCreate();
  RpAtomicSetGeometry(atomic, geometry, 0);
  // The atomic now holds the geometry, so the caller's reference ends here; to put one geometry on
  // two atomics, add a reference first.
  RpGeometryDestroy(geometry);
  RpAtomicSetFrame(atomic, frame);
  RpClumpAddAtomic(clump_, atomic);
  return atomic;
}

RpAtomic* ModelBuilder::AddPart(const RwV3d& position, RpGeometry* geometry, RwFrame* parent) {
  return AddAtomic(AddFrame(parent, position), geometry);
}

void ModelBuilder::TagText(RwFrame* frame, const std::string& text) {
  const RwInt32 index = RwFrameAddUserDataArray(frame, nullptr, rpSTRINGUSERDATA, 1);
  RpUserDataArraySetString(RwFrameGetUserDataArray(frame, index), 0, text.c_str());
}

void ModelBuilder::TagInt(RwFrame* frame, int32_t value) {
  const RwInt32 index = RwFrameAddUserDataArray(frame, nullptr, rpINTUSERDATA, 1);
  RpUserDataArraySetInt(RwFrameGetUserDataArray(frame, index), 0, value);
}

// AddAtomic and AddPart must not follow, since clump_ is then null; the destructor has nothing
// left to destroy.
RpClump* ModelBuilder::Take() {
  RpClump* c = clump_;
  clump_ = nullptr;
  return c;
}

Skeleton BuildSkeleton(RwFrame* root, const std::vector<BoneSpec>& bones) {
  Skeleton s;
  const size_t n = bones.size();
  std::vector<RwV3d> placed(n);
  std::vector<RwInt32> flags(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const BoneSpec& b = bones[i];
    // Looks the parent up among the frames made so far, so a parent must precede its children in
    // the list.
    RwFrame* parent = b.parent < 0 ? root : s.bones[static_cast<size_t>(b.parent)];
    RwFrame* frame = RwFrameCreate();
    RwFrameTranslate(frame, &b.offset, rwCOMBINEREPLACE);
    RwFrameAddChild(parent, frame);
    RpHAnimFrameSetID(frame, b.id);
    s.bones.push_back(frame);
    s.ids.push_back(b.id);
    // Offsets simply add up because the bind pose has no rotations: a parent at height 1 and an
    // offset of 0.5 give 1.5. The inverse below is therefore just the negated position.
    placed[i] = b.parent < 0 ? b.offset : SumOf(placed[static_cast<size_t>(b.parent)], b.offset);
  }
  for (size_t i = 0; i < n; ++i) {
    bool hasChild = false, laterSibling = false;
    for (size_t j = i + 1; j < n; ++j) {
      if (bones[j].parent == static_cast<int32_t>(i)) hasChild = true;
      if (bones[j].parent == bones[i].parent) laterSibling = true;
    }
    // The flags let the kit walk the flat list as a tree. With parents -1, 0, 1, 0, bone 1 pushes,
    // as bone 3 is a later sibling, and bones 2 and 3 pop, having no children; the pop after bone
    // 2 brings back bone 0's matrix for bone 3.
    if (!hasChild) flags[i] |= rpHANIMPOPPARENTMATRIX;
    if (laterSibling) flags[i] |= rpHANIMPUSHPARENTMATRIX;
    RwMatrix inverse;
    RwMatrixSetIdentity(&inverse);
    const RwV3d back{-placed[i].x, -placed[i].y, -placed[i].z};
    RwMatrixTranslate(&inverse, &back, rwCOMBINEREPLACE);
    s.inverseBind.push_back(inverse);
  }
  RpHAnimHierarchy* h = RpHAnimHierarchyCreate(static_cast<RwInt32>(n), flags.data(), s.ids.data(),
                                               rpHANIMHIERARCHYNOMATRICES, kRpHAnimStdKeyFrameStreamSize);
  // The list must hold at least one bone.
  RpHAnimFrameSetHierarchy(s.bones[0], h);
  return s;
}

RpHAnimAnimation* BuildClip(int32_t frames, int32_t bones, const std::function<void(float, RtQuat*, RwV3d*)>& pose) {
  // Fewer than two frames count as two, so the duration stays above 0 for the phase division.
  // Twenty frames give a span of 19, ten steps and eleven key times.
  const int32_t span = std::max(frames, 2) - 1;
  const float duration = static_cast<float>(span) * kSecondsPerFrame;
  const int32_t steps = std::max(1, (span + 1) / 2);
  const int32_t times = steps + 1;
  RpHAnimAnimation* a = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, times * bones, 0, duration);
  std::vector<RtQuat> q(static_cast<size_t>(bones));
  std::vector<RwV3d> t(static_cast<size_t>(bones));
  for (int32_t k = 0; k < times; ++k) {
    const float time = k == steps ? duration : duration * static_cast<float>(k) / static_cast<float>(steps);
    // q and t are kept between keys, so a bone that pose leaves alone repeats its previous values.
    pose(time / duration, q.data(), t.data());
    for (int32_t b = 0; b < bones; ++b) {
      RpHAnimStdKeyFrame& f = a->frames[static_cast<size_t>(k * bones + b)];
      // Links to the same bone's key one time earlier: with 3 bones, k = 2 and b = 1 make key 7,
      // whose predecessor is 4.
      f.prevFrame = k == 0 ? -1 : (k - 1) * bones + b;
      f.time = time;
      f.q = q[static_cast<size_t>(b)];
      f.t = t[static_cast<size_t>(b)];
    }
  }
  RpHAnimAnimationMakeIndex(a);
  return a;
}

// Order matters: quarter turns about x as a and about y as b give 0.5 in all four parts, while
// swapping them makes z -0.5.
RtQuat QuatMultiply(const RtQuat& a, const RtQuat& b) {
  RtQuat r;
  r.real = a.real * b.real - a.imag.x * b.imag.x - a.imag.y * b.imag.y - a.imag.z * b.imag.z;
  r.imag.x = a.real * b.imag.x + a.imag.x * b.real + a.imag.y * b.imag.z - a.imag.z * b.imag.y;
  r.imag.y = a.real * b.imag.y - a.imag.x * b.imag.z + a.imag.y * b.real + a.imag.z * b.imag.x;
  r.imag.z = a.real * b.imag.z + a.imag.x * b.imag.y - a.imag.y * b.imag.x + a.imag.z * b.real;
  return r;
}

}  // namespace demodata
