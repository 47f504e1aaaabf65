#pragma once
// Building the demo models from code: simple shapes (boxes, cylinders,
// cones, spheres, flat quads) gathered into one geometry per part, frames
// with the names, tags and bones the game reads, and the clump that holds
// them. The kit's plug-ins for user data, bone hierarchies and skins must be
// attached before anything is built (ModelKit does that).
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit/Clump.h"
#include "platform/kit/HAnimAnimation.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Skin.h"

namespace demodata {

// Starts the kit with the plug-ins the models use, when it is not running
// yet, and stops it again when the object goes (objects built in between
// must be gone by then).
class ModelKit {
 public:
  ModelKit();
  ~ModelKit();
  ModelKit(const ModelKit&) = delete;
  ModelKit& operator=(const ModelKit&) = delete;

 private:
  bool started_ = false;
};

// A material of one colour, textured by the image `texture` (a name the kit
// looks up through its image search path when the model is read; empty:
// untextured).
RpMaterial* MakeMaterial(RwRGBA colour, const std::string& texture = "");

// The vertices and triangles of one geometry, shape by shape.
class MeshBuilder {
 public:
  // Material index for the following shapes (the builder takes a reference).
  int32_t AddMaterial(RpMaterial* material);
  void UseMaterial(int32_t index) { material_ = index; }

  // One vertex: position, normal, texture coordinates; returns its index.
  uint16_t Vertex(const RwV3d& p, const RwV3d& n, float u, float v);
  // Vertex bones for skinning: every vertex added after this call follows
  // `bone` with weight 1 (or blends two bones).
  void FollowBone(int32_t bone) { FollowBones(bone, bone, 1.0f); }
  void FollowBones(int32_t a, int32_t b, float weightOfA);
  void Triangle(uint16_t a, uint16_t b, uint16_t c);

  // An axis-aligned box around `centre`, each side its own four vertices.
  void Box(const RwV3d& centre, const RwV3d& half);
  // A cylinder (or a cone, with a top radius of 0) standing on `base`, along
  // +y, with `sides` sides and closed ends.
  void Cylinder(const RwV3d& base, float radius, float topRadius, float height, int32_t sides);
  // A sphere of `rings` rings and `sides` sides; `inward` turns its faces
  // in (seen from inside).
  void Sphere(const RwV3d& centre, float radius, int32_t rings, int32_t sides, bool inward = false);
  // A flat quad facing +y, `half` its half sizes along x and z, textured
  // `repeat` times.
  void Ground(const RwV3d& centre, float halfX, float halfZ, float repeat);
  // An upright quad through `centre` in the x-y plane turned by `yaw`
  // degrees about y, seen from both sides (a billboard leaf or a flag).
  void Card(const RwV3d& centre, float halfWidth, float halfHeight, float yawDegrees);

  int32_t VertexCount() const { return static_cast<int32_t>(positions_.size()); }
  // The geometry (positions, normals, one texture-coordinate set, lit,
  // modulated by material colour), its bounding sphere worked out; with a
  // skin when any vertex follows a bone, for `numBones` bones whose inverse
  // bind matrices are given (may be null: identity).
  RpGeometry* Build(int32_t numBones = 0, const RwMatrix* inverseBind = nullptr) const;
  ~MeshBuilder();

 private:
  std::vector<RwV3d> positions_, normals_;
  std::vector<RwTexCoords> uvs_;
  std::vector<RpTriangle> triangles_;
  std::vector<RpMaterial*> materials_;
  std::vector<RwUInt32> boneIndices_;
  std::vector<RwMatrixWeights> weights_;
  int32_t material_ = 0;
  RwUInt32 bones_ = 0;
  RwMatrixWeights weight_{1, 0, 0, 0};
  bool skinned_ = false;
};

// A clump under construction. The clump's own frame is the root; frames and
// atomics are added below it in the order the game numbers them.
class ModelBuilder {
 public:
  ModelBuilder();
  ~ModelBuilder();
  ModelBuilder(const ModelBuilder&) = delete;
  ModelBuilder& operator=(const ModelBuilder&) = delete;

  RwFrame* Root() const { return root_; }
  // A frame below `parent` (the root when null), placed at `position`.
  RwFrame* AddFrame(RwFrame* parent, const RwV3d& position);
  // An atomic drawing `geometry` on `frame` (the builder's reference to the
  // geometry passes to the atomic).
  RpAtomic* AddAtomic(RwFrame* frame, RpGeometry* geometry);
  // A frame of its own at `position` with one atomic: the usual part.
  RpAtomic* AddPart(const RwV3d& position, RpGeometry* geometry, RwFrame* parent = nullptr);

  // User data on a frame: one text array of one element, or one integer.
  static void TagText(RwFrame* frame, const std::string& text);
  static void TagInt(RwFrame* frame, int32_t value);

  // The clump, handed over (the builder keeps nothing).
  RpClump* Take();

 private:
  RpClump* clump_;
  RwFrame* root_;
};

// A skeleton: bone frames in depth-first order with their node ids and
// push/pop flags, and the hierarchy on the first bone's frame.
struct Skeleton {
  std::vector<RwFrame*> bones;
  std::vector<RwInt32> ids;
  // Bind pose of each bone in hierarchy space (relative to the frame above
  // the first bone), inverted: what a skin needs.
  std::vector<RwMatrix> inverseBind;
};

// One bone: its parent's index in the list (-1: the first bone, a child of
// the model's root), its position relative to the parent and its node id.
struct BoneSpec {
  int32_t parent;
  RwV3d offset;
  int32_t id;
};

// A keyframe animation of `bones` nodes lasting `frames` frames of 67 ms:
// `pose` gives every node's rotation and translation at a phase (0 at the
// start, 1 at the end), sampled every other frame. Keys are stored time
// after time, every node at each time, which is the order the kit's
// writers use.
RpHAnimAnimation* BuildClip(int32_t frames, int32_t bones,
                            const std::function<void(float phase, RtQuat* rotations, RwV3d* translations)>& pose);
// A bump in a motion over its phase: 1 at `at`, falling off within about
// `width` either side.
inline float Pulse(float phase, float at, float width) {
  const float d = (phase - at) / width;
  return std::exp(-d * d);
}
// a then b's rotation: b applied first.
RtQuat QuatMultiply(const RtQuat& a, const RtQuat& b);

// Builds the bone frames below `root` and puts a hierarchy on the first.
// Bones must be listed depth first (each after its parent, siblings in
// order).
Skeleton BuildSkeleton(RwFrame* root, const std::vector<BoneSpec>& bones);

}  // namespace demodata
