#include "world/ClumpWrapperClass.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Geometry.h"
#include "platform/kit/Skin.h"
#include "platform/kit/UserData.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"
#include "world/DeferredAtomics.h"
#include "world/EnvironmentSystem.h"
#include "world/ModelFile.h"
#include "world/ModelManager.h"
#include "world/SegmentTests.h"
#include "world/SessionFlagHooks.h"

ClumpWrapperClass* ClumpWrapperClass::ListHead = nullptr;

namespace {

// Radians to the kit's degrees, as the frame rebuild converts them.
constexpr float kDegreesPerRadian = 57.2957763671875f;
// Farther than any part: the first part met is nearer.
constexpr float kNoHitDistance = 1e8f;
constexpr uint8_t kDrawnAndTested = rpATOMICRENDER | rpATOMICCOLLISIONTEST;

// Game coordinates are the kit world's minus its origin.
RwV3d WorldOrigin() {
  const RwV3d* origin = EnvLib_World ? RpWorldGetOrigin(EnvLib_World) : nullptr;
  return origin ? *origin : RwV3d{0, 0, 0};
}

RwV3d Sub(const RwV3d& a, const RwV3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
RwV3d Add(const RwV3d& a, const RwV3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

void Debug(const char* format, const char* name) {
  char line[160];
  std::snprintf(line, sizeof line, format, name);
  OutputDebugStringA(line);
}

// Copies a tag text into the 256-byte buffer the tokens are read from.
void CopyTagText(const char* text, char* buffer) {
  std::snprintf(buffer, ClumpWrapperClass::kTagTextSize, "%s", text ? text : "");
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

ClumpWrapperClass::ClumpWrapperClass()
    : Collideable(kCollideClump), Updateable(0, "ClumpWrapper"), parts_(std::make_unique<CollisionPart[]>(kMaxParts)) {
  early = true;
  next_ = ListHead;
  ListHead = this;
}

ClumpWrapperClass::~ClumpWrapperClass() {
  if (clump_ && (flags_ & kInWorld)) {
    Debug("~ClumpWrapperClass() - Clump %s was still in world.\n", name_);
    RemoveFromWorld();
  }
  DestroyClump();
  // Deleted by someone else than the model manager (program shutdown).
  ModelManager::Forget(this);
  for (ClumpWrapperClass** link = &ListHead; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

void ClumpWrapperClass::DestroyClump() {
  if (clump_) {
    // A later atomic at the same address is no see-through one.
    ForgetSeeThroughAtomics(clump_);
    RpClumpDestroy(clump_);
  }
  clump_ = nullptr;
  // The hierarchy lived on the clump's frames.
  hierarchy_ = nullptr;
}

void ClumpWrapperClass::ClearParts() {
  for (int32_t i = 0; i < partCount_; ++i) parts_[static_cast<size_t>(i)].atomic = nullptr;
  partCount_ = 0;
  triangleTotal_ = 0;
  textureCount_ = 0;
  Spheres().Clear();
}

bool ClumpWrapperClass::LoadClump(const char* name, int32_t mode) {
  // The name may be this wrapper's own: copy it before clearing.
  const std::string path = name ? name : "";
  if (clump_) UnloadClump();
  std::snprintf(name_, sizeof name_, "%s", path.c_str());
  clump_ = ReadClumpFromFile(path.c_str(), nullptr);
  if (!clump_) return false;
  AddToWorld();
  UpdateBoundingSphere();
  if (mode == kNoParts || mode == kNoPartsSeeThrough) {
    ClearParts();
    if (mode == kNoPartsSeeThrough) flags_ |= kSeeThroughAll;
  } else if (mode == kTaggedParts) {
    if (!BuildPartsFromUserData()) BuildPartsFromAllAtomics();
  } else {
    BuildPartsFromAllAtomics();
  }
  return true;
}

bool ClumpWrapperClass::LoadClumpFromMemory(RwMemory* block, bool keep, int32_t mode) {
  if (clump_) UnloadClump();
  clump_ = ReadClumpFromMemory(block, keep);
  if (!clump_) return false;
  AddToWorld();
  UpdateBoundingSphere();
  // The tagged mode sets its atomics' flags; the parts are all atomics
  // whatever the mode.
  if (mode == kTaggedParts && !BuildPartsFromUserData()) BuildPartsFromAllAtomics();
  BuildPartsFromAllAtomics();
  return true;
}

void ClumpWrapperClass::UnloadClump() {
  RemoveFromWorld();
  DestroyClump();
  ClearParts();
  flags_ = 0;
  name_[0] = '\0';
}

void ClumpWrapperClass::ReleaseClump() {
  if (EnvLib_World && (flags_ & kInWorld) && clump_) {
    RpWorldRemoveClump(EnvLib_World, clump_);
    flags_ &= ~kInWorld;
  }
  DestroyClump();
  flags_ &= ~kInWorld;
}

void ClumpWrapperClass::AddToWorld() {
  if ((flags_ & kInWorld) || !clump_) return;
  RwFrame* frame = RpClumpGetFrame(clump_);
  RwFrameTranslate(frame, &position_, rwCOMBINEPOSTCONCAT);
  if (EnvLib_World) RpWorldAddClump(EnvLib_World, clump_);
  if (SeeThroughSortEnabled) {
    if (flags_ & kSeeThroughAll) {
      AddAllAtomicsSeeThrough(clump_);
    } else {
      FindSeeThroughAtomics(clump_);
      RedirectAtomicRender(clump_, SeeThroughSortEnabled);
    }
  }
  flags_ |= kInWorld;
}

void ClumpWrapperClass::RemoveFromWorld() {
  if (!(flags_ & kInWorld) || !clump_) return;
  if (RpClumpGetWorld(clump_)) RpWorldRemoveClump(RpClumpGetWorld(clump_), clump_);
  flags_ &= ~kInWorld;
}

void ClumpWrapperClass::GetForward(RwV3d* out) const { *out = {std::sin(heading_), 0, -std::cos(heading_)}; }

void ClumpWrapperClass::GetRight(RwV3d* out) const {
  const float h = heading_ + 1.5707963267948966f;
  *out = {std::sin(h), 0, -std::cos(h)};
}

// Tags come from the user data of each atomic's frame: from array i its text
// element i, when the array holds texts and has that element (an array of
// numbers, or one without element i, is taken as holding no text). No token
// at all makes the atomic a part; a token of 2000 makes it a part that the
// kit neither draws nor tests; any other token leaves it drawn but not a
// part. An atomic becomes a part at most once. Returns whether any atomic
// was tagged 2000.
bool ClumpWrapperClass::BuildPartsFromUserData() {
  ClearParts();
  bool tagFound = false;
  char buffer[kTagTextSize];
  for (RpAtomic* atomic : clump_->atomics) {
    RwFrame* frame = RpAtomicGetFrame(atomic);
    const RwInt32 arrays = frame ? RwFrameGetUserDataArrayCount(frame) : 0;
    bool isPart = false;
    for (RwInt32 i = 0; i < arrays; ++i) {
      CopyTagText(TagText(frame, i), buffer);
      bool anyToken = false;
      for (char* p = buffer; *p;) {
        while (*p && IsBlank(*p)) ++p;
        if (!*p) break;
        char* start = p;
        while (*p && !IsBlank(*p)) ++p;
        const char end = *p;
        *p = '\0';
        anyToken = true;
        if (std::strtol(start, nullptr, 10) == kCollisionTag) {
          isPart = true;
          RpAtomicSetFlags(atomic, 0);
          tagFound = true;
        } else {
          RpAtomicSetFlags(atomic, rpATOMICRENDER);
        }
        *p = end;
      }
      if (!anyToken) {
        isPart = true;
        break;
      }
    }
    if (isPart) AddPart(atomic);
  }
  SetUpTree();
  return tagFound;
}

const char* ClumpWrapperClass::TagText(RwFrame* frame, int32_t i) {
  const RpUserDataArray* array = frame ? RwFrameGetUserDataArray(frame, i) : nullptr;
  if (!array || RpUserDataArrayGetFormat(array) != rpSTRINGUSERDATA || i >= RpUserDataArrayGetNumElements(array)) {
    return nullptr;
  }
  return RpUserDataArrayGetString(array, i);
}

void ClumpWrapperClass::BuildPartsFromAllAtomics() {
  ClearParts();
  for (RpAtomic* atomic : clump_->atomics) AddPart(atomic);
  SetUpTree();
}

void ClumpWrapperClass::AddPart(RpAtomic* atomic) {
  // The table's size: further atomics are no parts.
  if (partCount_ >= kMaxParts) return;
  parts_[static_cast<size_t>(partCount_++)].atomic = atomic;
}

void ClumpWrapperClass::SetUpTree() {
  SphereTree& tree = Spheres();
  tree.Clear();
  tree.Resize(partCount_ + 1);
  SphereTreeNode& root = tree.Root();
  for (int32_t i = 0; i < partCount_; ++i) {
    CollisionPart& part = parts_[static_cast<size_t>(i)];
    SphereTreeNode* node = tree.GetNode(i + 1);
    node->parent = &root;
    node->nextSibling = root.firstChild;
    root.firstChild = node;
    part.node = node;
    RpGeometry* g = RpAtomicGetGeometry(part.atomic);
    if (!g) continue;
    for (RwInt32 m = 0; m < RpGeometryGetNumMaterials(g); ++m) {
      RwTexture* t = RpMaterialGetTexture(RpGeometryGetMaterial(g, m));
      if (!t) continue;
      bool known = false;
      for (int32_t k = 0; k < textureCount_ && !known; ++k) known = textures_[k] == t;
      // The table's size: further textures are not listed.
      if (!known && textureCount_ < kMaxTextures) textures_[textureCount_++] = t;
    }
    triangleTotal_ += RpGeometryGetNumTriangles(g);
  }
}

void ClumpWrapperClass::Update(float) {
  if (SessionStalledOrPaused() || UpdatePass == 1 || !clump_) return;
  RwFrame* frame = RpClumpGetFrame(clump_);
  const RwV3d zAxis{0, 0, 1}, xAxis{1, 0, 0}, downAxis{0, -1, 0};
  RwFrameRotate(frame, &zAxis, roll_ * kDegreesPerRadian, rwCOMBINEREPLACE);
  RwFrameRotate(frame, &xAxis, pitch_ * kDegreesPerRadian, rwCOMBINEPOSTCONCAT);
  // The file's model faces the other way from the game's heading 0.
  RwFrameRotate(frame, &downAxis, heading_ * kDegreesPerRadian + 180.0f, rwCOMBINEPOSTCONCAT);
  const RwV3d origin = WorldOrigin();
  const RwV3d placed = Add(origin, position_);
  RwFrameTranslate(frame, &placed, rwCOMBINEPOSTCONCAT);
  for (int32_t i = 0; i < partCount_; ++i) {
    CollisionPart& part = parts_[static_cast<size_t>(i)];
    if (RpAtomicBoundingSphereIsStale(part.atomic)) RpAtomicResyncBoundingSphere(part.atomic);
    const RwSphere* sphere = RpAtomicGetBoundingSphere(part.atomic);
    RwV3d centre = sphere->center;
    if (RwFrame* atomicFrame = RpAtomicGetFrame(part.atomic)) {
      RwV3dTransformPoints(&centre, &centre, 1, RwFrameGetLTM(atomicFrame));
    }
    const RwV3d game = Sub(centre, origin);
    part.node->Set(game.x, game.y, game.z, sphere->radius);
  }
  SphereTreeNode& root = Spheres().Root();
  root.x = position_.x;
  root.y = position_.y;
  root.z = position_.z;
}

void ClumpWrapperClass::UpdateBoundingSphere() {
  RwBBox box{{0, 0, 0}, {0, 0, 0}};
  GetBoundingBox(&box);
  const RwV3d d = Sub(box.sup, box.inf);
  const float radius = 0.5f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  Spheres().Root().Set(position_.x, position_.y, position_.z, radius);
}

void ClumpWrapperClass::GetBoundingBox(RwBBox* box) {
  if (!clump_) return;
  const RwV3d origin = WorldOrigin();
  bool first = true;
  for (RpAtomic* atomic : clump_->atomics) {
    RpGeometry* g = RpAtomicGetGeometry(atomic);
    if (!g || g->morphTargets.empty()) continue;
    const RwSphere& s = g->morphTargets.front().boundingSphere;
    RwV3d c = s.center;
    if (RwFrame* f = RpAtomicGetFrame(atomic)) RwV3dTransformPoints(&c, &c, 1, RwFrameGetLTM(f));
    c = Sub(c, origin);
    const RwV3d lo{c.x - s.radius, c.y - s.radius, c.z - s.radius};
    const RwV3d hi{c.x + s.radius, c.y + s.radius, c.z + s.radius};
    if (first) RwBBoxInitialize(box, &lo);
    RwBBoxAddPoint(box, &lo);
    RwBBoxAddPoint(box, &hi);
    first = false;
  }
  box->sup = Sub(box->sup, position_);
  box->inf = Sub(box->inf, position_);
}

// Binds the animation to the clump's hierarchy (on the clump's frame, else
// the first found below it): the skinned atomics follow it, it updates the
// bone frames and its world matrices, and the animation plays from 0.
// Without a hierarchy the model is not animated. False when the hierarchy
// refuses the animation (another node count): nothing is bound then.
bool ClumpWrapperClass::BindAnimation() {
  hierarchy_ = RpHAnimFrameFindHierarchy(RpClumpGetFrame(clump_));
  if (!hierarchy_) {
    flags_ &= ~kAnimated;
    return true;
  }
  if (!RpHAnimHierarchySetCurrentAnim(hierarchy_, animation_)) return false;
  for (RpAtomic* atomic : clump_->atomics) {
    if (RpSkinGeometryGetSkin(RpAtomicGetGeometry(atomic))) RpSkinAtomicSetHAnimHierarchy(atomic, hierarchy_);
  }
  RpHAnimHierarchySetFlags(hierarchy_, rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS);
  RpHAnimHierarchyAttach(hierarchy_);
  return true;
}

// A block without an animation chunk binds the animation set earlier
// again; with none set earlier it binds nothing and fails. An animation
// chunk that cannot be read fails and leaves the model as it was.
bool ClumpWrapperClass::SetAnimationFromMemory(const RwMemory* block) {
  flags_ |= kAnimated;
  bool found = false;
  if (RpHAnimAnimation* a = ReadAnimationFromMemory(block, &found)) {
    animation_ = a;
  } else if (found || !animation_) {
    return false;
  }
  return clump_ && BindAnimation();
}

bool ClumpWrapperClass::SetAnimationFromFile(const char* name) {
  flags_ |= kAnimated;
  RpHAnimAnimation* a = name ? RpHAnimAnimationRead(name) : nullptr;
  if (!a) return false;
  animation_ = a;
  return clump_ && BindAnimation();
}

bool ClumpWrapperClass::SetAnimation(RpHAnimAnimation* animation) {
  flags_ |= kAnimated;
  if (!animation || !clump_) return false;
  RpHAnimAnimation* before = animation_;
  animation_ = animation;
  if (BindAnimation()) return true;
  animation_ = before;
  return false;
}

bool ClumpWrapperClass::FindAgainstLine(const RwV3d& from, const RwV3d& to) {
  if (!LineHitsSphereNode(from, to, Spheres().Root())) return false;
  bool hit = false;
  float best = kNoHitDistance;
  RwV3d candidate{0, 0, 0};
  for (int32_t i = 0; i < partCount_; ++i) {
    const SphereTreeNode& node = *parts_[static_cast<size_t>(i)].node;
    if (!LineHitsSphereNode(from, to, node)) continue;
    hit = true;
    const RwV3d centre{node.x, node.y, node.z};
    const RwV3d d = Sub(centre, from);
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (distance < best) {
      best = distance;
      candidate = centre;
    }
  }
  if (!hit) return false;
  AppendCollisionHit(this, candidate);
  return true;
}

bool ClumpWrapperClass::HitsLine(const RwV3d& from, const RwV3d& to) {
  if (!LineHitsSphereNode(from, to, Spheres().Root())) return false;
  for (int32_t i = 0; i < partCount_; ++i) {
    if (LineHitsSphereNode(from, to, *parts_[static_cast<size_t>(i)].node)) return true;
  }
  return false;
}

float PitchBetweenPoints(const RwV3d& a, const RwV3d& b) { return VectorPitch(Sub(b, a)); }

void CleanupAllClumps() {
  ClumpWrapperClass* wrapper = ClumpWrapperClass::ListHead;
  while (wrapper) {
    ClumpWrapperClass* next = wrapper->NextWrapper();
    if (wrapper->Flags() & ClumpWrapperClass::kInWorld) {
      Debug("CleanupAllClumps() - Clump %s was still in world.\n", wrapper->Name());
      wrapper->RemoveFromWorld();
    }
    delete wrapper;
    wrapper = next;
  }
}
