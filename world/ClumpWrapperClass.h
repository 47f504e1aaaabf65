#pragma once
// ClumpWrapperClass: one model of the battlefield (a building, a world
// object, a vehicle or soldier body, a flag, a debris piece) read from a
// model file into a kit clump and placed in the kit world. It owns the
// clump, keeps the model's position, heading, pitch and roll and rebuilds
// the clump's frame from them once per step (in the early update pass), can
// bind a keyframe animation to the clump's bones, and answers segment
// queries as a Collideable through up to 528 collision parts, one per chosen
// atomic, each a sphere in the collideable's sphere tree (node 0, the root,
// stands for the whole model). Every wrapper alive is on one list, which
// program shutdown empties with CleanupAllClumps.
#include <cstdint>
#include <memory>

#include "core/Updateable.h"
#include "platform/kit/Clump.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Stream.h"
#include "platform/kit/Texture.h"
#include "world/Collideable.h"

// One collision part: an atomic of the model and its sphere.
struct CollisionPart {
  RpAtomic* atomic = nullptr;      // not owned
  SphereTreeNode* node = nullptr;  // node i + 1 of the wrapper's tree for part i
  int32_t index = -1;
  std::unique_ptr<uint8_t[]> buffer;  // owned; nothing fills it
};

class ClumpWrapperClass : public Collideable, public Updateable {
 public:
  static constexpr int32_t kMaxParts = 528;
  static constexpr int32_t kMaxTextures = 164;
  static constexpr int32_t kNameSize = 80;  // 79 characters and the terminator
  // The user-data text a collision part's tags are read from, at most.
  static constexpr int32_t kTagTextSize = 256;
  // The tag of a hidden collision part in the tagged load mode.
  static constexpr int32_t kCollisionTag = 2000;

  enum Flag : uint32_t {
    kInWorld = 0x4,
    kAnimated = 0x8,
    kSeeThroughAll = 0x20,
  };
  // Load modes: which atomics become collision parts.
  enum Mode : int32_t {
    kAllAtomics = -1,          // every atomic (any mode not listed)
    kTaggedParts = 2,          // the atomics tagged 2000 and those with untagged user data
    kNoParts = 101,            // none
    kNoPartsSeeThrough = 102,  // none, and every atomic drawn see-through
  };

  // The newest wrapper; the list runs through Next() to the oldest.
  static ClumpWrapperClass* ListHead;

  ClumpWrapperClass();
  ~ClumpWrapperClass() override;

  // Reads the model file at the game path `name` (its first 79 characters
  // become the wrapper's name) and places it in the world. False when the
  // file cannot be read: the wrapper is then empty and out of the world,
  // its name kept.
  bool LoadClump(const char* name, int32_t mode);
  // The same from a model file in memory (a std::malloc'ed block, freed
  // unless `keep`). The name is left as it was. The collision parts are
  // always all atomics; the tagged mode still sets its atomics' flags.
  bool LoadClumpFromMemory(RwMemory* block, bool keep, int32_t mode);
  // Out of the world and destroyed; parts, counts, flags and name cleared.
  void UnloadClump();
  // Out of the world (when the kit world exists and the model is in it) and
  // destroyed; parts and name are left.
  void ReleaseClump();

  void AddToWorld();
  void RemoveFromWorld();

  // The setters only store; the clump follows at the next update.
  void SetPosition(const RwV3d& position) { position_ = position; }
  void GetPosition(RwV3d* out) const { *out = position_; }
  const RwV3d& GetPosition() const { return position_; }
  void SetHeading(float heading) { heading_ = heading; }
  float GetHeading() const { return heading_; }
  void SetPitch(float pitch) { pitch_ = pitch; }
  float GetPitch() const { return pitch_; }
  void SetRoll(float roll) { roll_ = roll; }
  float GetRoll() const { return roll_; }
  // (sin h, 0, -cos h) and the same a quarter turn on.
  void GetForward(RwV3d* out) const;
  void GetRight(RwV3d* out) const;

  // The whole-model sphere's radius.
  float GetBoundingRadius() const { return Spheres().Root().radius; }
  // The model's axis-aligned box relative to its position (sup is the
  // maximum corner). Untouched without a clump.
  void GetBoundingBox(RwBBox* box);

  // Binds an animation (an .anm file in memory, or by path) to the clump's
  // bone hierarchy. The wrapper never destroys an animation: whoever set it
  // does (Animation() hands it out). See the .cpp for the failures.
  bool SetAnimationFromMemory(const RwMemory* block);
  bool SetAnimationFromFile(const char* name);
  // Binds an animation the caller read and keeps owning. False for none or
  // one the bone hierarchy refuses; the animation bound before stays then.
  bool SetAnimation(RpHAnimAnimation* animation);

  bool FindAgainstLine(const RwV3d& from, const RwV3d& to) override;
  bool HitsLine(const RwV3d& from, const RwV3d& to) override;
  void UpdateBoundingSphere() override;
  void Update(float seconds) override;

  RpClump* Clump() const { return clump_; }
  const char* Name() const { return name_; }
  uint32_t Flags() const { return flags_; }
  int32_t PartCount() const { return partCount_; }
  const CollisionPart& Part(int32_t i) const { return parts_[static_cast<size_t>(i)]; }
  int32_t TriangleTotal() const { return triangleTotal_; }
  int32_t TextureCount() const { return textureCount_; }
  RwTexture* Texture(int32_t i) const { return textures_[i]; }
  RpHAnimAnimation* Animation() const { return animation_; }
  RpHAnimHierarchy* Hierarchy() const { return hierarchy_; }
  ClumpWrapperClass* NextWrapper() const { return next_; }

  // The tag text a frame's user-data array `i` gives: its element i, when
  // the array holds texts and has that element; null otherwise (an array of
  // numbers, one too short, or a null text). Models and buildings read
  // their tags through it.
  static const char* TagText(RwFrame* frame, int32_t i);

  // Set and read by the model manager only.
  bool managerHideable = false;
  ClumpWrapperClass* managerNext = nullptr;

 private:
  void DestroyClump();
  void ClearParts();
  bool BuildPartsFromUserData();
  void BuildPartsFromAllAtomics();
  void AddPart(RpAtomic* atomic);
  void SetUpTree();
  bool BindAnimation();

  ClumpWrapperClass* next_ = nullptr;
  char name_[kNameSize] = {};
  RpClump* clump_ = nullptr;
  RwV3d position_{0, 0, 0};
  float heading_ = 0.0f;
  float pitch_ = 0.0f;
  float roll_ = 0.0f;
  std::unique_ptr<CollisionPart[]> parts_;
  int32_t partCount_ = 0;
  RpHAnimAnimation* animation_ = nullptr;
  RpHAnimHierarchy* hierarchy_ = nullptr;
  uint32_t flags_ = 0;
  int32_t triangleTotal_ = 0;
  RwTexture* textures_[kMaxTextures] = {};
  int32_t textureCount_ = 0;
};

// The pitch a vehicle tilts by between two points (VectorPitch of b - a).
float PitchBetweenPoints(const RwV3d& a, const RwV3d& b);

// Program shutdown: deletes every wrapper still listed (each one was
// allocated on its own; wrappers inside other objects go with their owners
// first).
void CleanupAllClumps();
