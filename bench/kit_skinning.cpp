// One frame of animated soldiers: 100 skinned models of 30 bones and 2,000
// vertices each. Every model advances its keyframe animation, works out its
// bone matrices (modelling and world, as the placed models ask) and has its
// vertices skinned on the CPU for the drawing back end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/kit/Atomic.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Frame.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Skin.h"

namespace {

// Measures animation and CPU skinning separately and together, on models built afresh for each
// benchmark run outside the timed loop. Scene::Animate moves each hierarchy's time on and
// recomputes its bone matrices; Scene::Skin then reads those matrices through the atomic's
// hierarchy and writes into the model's own position and normal buffers. Skinning therefore needs
// at least one Animate before it. The models share a single animation, while skeleton, geometry
// and buffers belong to each model.
constexpr int kModels = 100;
constexpr int kBones = 30;
constexpr int kVertices = 2000;
constexpr int kKeysPerBone = 12;
constexpr float kDuration = 2.0f;
// With 12 keys over 2 seconds the keys lie 2 / 11 = 0.18 s apart, so a bone moves on to a new pair
// of keys about every fifth or sixth step.
constexpr float kStep = 1.0f / 30.0f;

// Bones form a spine with short limbs: bone i hangs on bone (i - 1) / 2 + ...
// kept simple as a chain of 5-bone limbs off a 10-bone spine.
int ParentOf(int bone) {
  if (bone == 0) return -1;
  if (bone < 10) return bone - 1;
  // Bones 10, 15, 20 and 25 start limbs on spine bones 0, 2, 4 and 6; the others follow the bone
  // before them, so 17 hangs on 16. A parent's number is below its child's.
  int limb = (bone - 10) / 5;
  return (bone - 10) % 5 == 0 ? limb * 2 : bone - 1;
}

struct Model {
  RwFrame* root = nullptr;
  std::vector<RwFrame*> bones;
  RpHAnimHierarchy* hierarchy = nullptr;
  RpGeometry* geometry = nullptr;
  RpAtomic* atomic = nullptr;
  std::vector<RwV3d> positions, normals;
};

// Depth-first node order with push/pop flags, and the frames to match.
void BuildSkeleton(Model& m, std::vector<int>& order) {
  std::vector<std::vector<int>> children(kBones);
  for (int b = 1; b < kBones; ++b) children[ParentOf(b)].push_back(b);
  std::vector<RwInt32> flags;
  std::vector<int> stack = {0};
  while (!stack.empty()) {
    int b = stack.back();
    stack.pop_back();
    order.push_back(b);
    // Pushed in reverse, so that the first child is popped first and the last in the list is
    // visited last, which the push flags below count on.
    for (auto it = children[b].rbegin(); it != children[b].rend(); ++it) stack.push_back(*it);
  }
  m.root = RwFrameCreate();
  m.bones.assign(kBones, nullptr);
  // Depth-first order guarantees that the parent's frame exists when a child is added to it.
  for (int b : order) {
    m.bones[b] = RwFrameCreate();
    RpHAnimFrameSetID(m.bones[b], b);
    const RwV3d offset = {0, 0.1f, 0};
    RwFrameTranslate(m.bones[b], &offset, rwCOMBINEREPLACE);
    RwFrameAddChild(ParentOf(b) < 0 ? m.root : m.bones[ParentOf(b)], m.bones[b]);
  }
  std::vector<RwInt32> ids(order.begin(), order.end());
  for (size_t i = 0; i < order.size(); ++i) {
    int b = order[i];
    RwInt32 f = 0;
    // A leaf pops the matrix to resume at, and a bone with siblings still to come pushes its
    // parent's. Bones 7 and 25 both hang on 6: 7 pushes, leaf 9 pops, and 25 continues from 6.
    if (children[b].empty()) f |= rpHANIMPOPPARENTMATRIX;
    int parent = ParentOf(b);
    if (parent >= 0 && children[parent].back() != b) f |= rpHANIMPUSHPARENTMATRIX;
    flags.push_back(f);
  }
  m.hierarchy = RpHAnimHierarchyCreate(kBones, flags.data(), ids.data(), 0, 36);
  // Attaching comes last, as it matches the hierarchy's node IDs to the IDs given to the frames
  // above.
  RpHAnimFrameSetHierarchy(m.bones[0], m.hierarchy);
  RpHAnimHierarchySetFlags(m.hierarchy, rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS);
  RpHAnimHierarchyAttach(m.hierarchy);
}

// Keys in the kit's order: every node's first key, then the rest by time.
RpHAnimAnimation* BuildAnimation() {
  RpHAnimAnimation* a = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, kBones * kKeysPerBone, 0, kDuration);
  const RwV3d axis = {0.3f, 1, 0.2f};
  for (int k = 0; k < kKeysPerBone; ++k) {
    for (int n = 0; n < kBones; ++n) {
      // n is the node's place in depth-first order, not its bone number. Key k = 2 of node 5 sits
      // at index 65, points back to 35 and has time 4 / 11 = 0.36 s; the last key falls exactly on
      // kDuration.
      RpHAnimStdKeyFrame& key = a->frames[k * kBones + n];
      key.prevFrame = k == 0 ? -1 : (k - 1) * kBones + n;
      key.time = kDuration * k / (kKeysPerBone - 1);
      RtQuatSetFromAxisAngle(&key.q, &axis, 20.0f * std::sin(0.7f * k + n));
      key.t = {0, n == 0 ? 0.0f : 0.1f, 0};
    }
  }
  RpHAnimAnimationMakeIndex(a);
  return a;
}

// Needs the root frame and hierarchy, so BuildSkeleton must have run on the same model. The
// geometry has no triangles, because the vertices are only computed and not drawn.
void BuildSkin(Model& m) {
  m.geometry = RpGeometryCreate(kVertices, 0, rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS);
  RpMorphTarget* target = RpGeometryGetMorphTarget(m.geometry, 0);
  std::vector<RwMatrixWeights> weights(kVertices);
  std::vector<RwUInt32> indices(kVertices);
  for (int v = 0; v < kVertices; ++v) {
    float t = static_cast<float>(v) / kVertices;
    RpMorphTargetGetVertices(target)[v] = {std::cos(40 * t), 3 * t, std::sin(40 * t)};
    RpMorphTargetGetVertexNormals(target)[v] = {std::cos(40 * t), 0, std::sin(40 * t)};
    int bone = v % kBones;
    int other = (bone + 1) % kBones;
    weights[v] = {0.7f, 0.3f, 0, 0};
    // One byte per influence, the first in the lowest: vertex 5 gets 5 + 6 * 256 = 1541. The
    // weights 0.7 and 0.3 add up to 1, and the unused ones are zero.
    indices[v] = static_cast<RwUInt32>(bone) | (static_cast<RwUInt32>(other) << 8);
  }
  RpSkinGeometrySetSkin(m.geometry, RpSkinCreate(kVertices, kBones, weights.data(), indices.data(), nullptr));
  m.atomic = RpAtomicCreate();
  RpAtomicSetGeometry(m.atomic, m.geometry, 0);
  RpAtomicSetFrame(m.atomic, m.root);
  RpSkinAtomicSetHAnimHierarchy(m.atomic, m.hierarchy);
  // Sized once here, so the timed loop writes into existing memory.
  m.positions.resize(kVertices);
  m.normals.resize(kVertices);
}

class Scene {
 public:
  Scene() {
    // The destructor leaves the engine running, so a later benchmark in the same process finds it
    // already started.
    if (kit::GetEngineState() == kit::EngineState::kTerminated) RwEngineInit(nullptr, 0);
    RpHAnimPluginAttach();
    RpSkinPluginAttach();
    animation_ = BuildAnimation();
    models_.resize(kModels);
    for (int i = 0; i < kModels; ++i) {
      std::vector<int> order;
      BuildSkeleton(models_[i], order);
      BuildSkin(models_[i]);
      RpHAnimHierarchySetCurrentAnim(models_[i].hierarchy, animation_);
      // Staggered starts, from 0 to 1.287 s, keep the models from all sitting at the same point of
      // the shared animation.
      RpHAnimHierarchySetCurrentAnimTime(models_[i].hierarchy, 0.013f * i);
    }
  }
  ~Scene() {
    for (Model& m : models_) {
      // The atomic goes before the geometry and frames it refers to, and the shared animation only
      // after all the models.
      RpAtomicDestroy(m.atomic);
      RpGeometryDestroy(m.geometry);
      RwFrameDestroyHierarchy(m.root);
    }
    RpHAnimAnimationDestroy(animation_);
  }
  void Animate() {
    for (Model& m : models_) {
      // The time has to move first, since the matrices are worked out for the current time.
      RpHAnimHierarchyAddAnimTime(m.hierarchy, kStep);
      RpHAnimHierarchyUpdateMatrices(m.hierarchy);
    }
  }
  void Skin() {
    for (Model& m : models_) RpSkinAtomicComputeVertices(m.atomic, m.positions.data(), m.normals.data());
  }
  // One arbitrary value, read so that the optimiser keeps the work. Where Skin never ran it is the
  // zero that resize left.
  float Checksum() const { return models_[7].positions[11].x; }

 private:
  RpHAnimAnimation* animation_ = nullptr;
  std::vector<Model> models_;
};

void BM_KeyframeUpdate(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.Animate();
  benchmark::DoNotOptimize(scene.Checksum());
}
BENCHMARK(BM_KeyframeUpdate)->Unit(benchmark::kMillisecond);

void BM_Skinning(benchmark::State& state) {
  Scene scene;
  // Gives the skinning a pose to work from; each iteration then repeats that same pose.
  scene.Animate();
  for (auto _ : state) scene.Skin();
  benchmark::DoNotOptimize(scene.Checksum());
}
BENCHMARK(BM_Skinning)->Unit(benchmark::kMillisecond);

// The whole frame: what the 2 ms budget is about.
void BM_AnimateAndSkinFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.Animate();
    scene.Skin();
  }
  benchmark::DoNotOptimize(scene.Checksum());
}
BENCHMARK(BM_AnimateAndSkinFrame)->Unit(benchmark::kMillisecond);

}  // namespace
