// The infantry models and their animation set. One skeleton of 28 bones
// serves every soldier; a soldier's look is a skinned mesh of boxes on the
// bones, its uniform and face textures named so that the unit loader can
// personalise them. The animation clips are worked out from a handful of
// stance poses (standing, crouching, prone) and motions over them.
#include <cmath>
#include <map>
#include <tuple>

#include "core/Geometry.h"
#include "tools/demodata/DemoModels.h"
#include "tools/demodata/ModelBuilder.h"
#include "tools/demodata/ModelPictures.h"
#include "tools/demodata/ModelWriter.h"

namespace demodata {

namespace {

// Bone i: parent index, offset from the parent in the bind pose.
struct Bone {
  int32_t parent;
  RwV3d offset;
};

// Depth first: pelvis, spine to head, the arms, the two weapon chains on the
// right hand, the legs.
const Bone kBones[kSoldierBones] = {
    {-1, {0, 1.0f, 0}},      // 0 pelvis
    {0, {0, 0.2f, 0}},       // 1 spine
    {1, {0, 0.3f, 0}},       // 2 chest
    {2, {0, 0.2f, 0}},       // 3 neck
    {3, {0, 0.12f, 0}},      // 4 head
    {2, {0.22f, 0.1f, 0}},   // 5 left upper arm
    {5, {0, -0.28f, 0}},     // 6 left forearm
    {6, {0, -0.25f, 0}},     // 7 left hand
    {2, {-0.22f, 0.1f, 0}},  // 8 right upper arm
    {8, {0, -0.28f, 0}},     // 9 right forearm
    {9, {0, -0.25f, 0}},     // 10 right hand
    {10, {0, 0, 0}},         // 11 grip of the first weapon bone
    {11, {0, 0, 0}},         // 12 first weapon bone (the stock)
    {12, {0, 0, 0.9f}},      // 13 its muzzle flash
    {10, {0, 0, 0}},         // 14-19 sling of the second weapon bone
    {14, {0, 0, 0}},        {15, {0, 0, 0}}, {16, {0, 0, 0}},
    {17, {0, 0, 0}},        {18, {0, 0, 0}}, {19, {0, 0, 0}},  // 20 second weapon bone (the barrel)
    {20, {0, 0, 0.9f}},                                        // 21 its muzzle flash
    {0, {0.1f, 0, 0}},                                         // 22 left thigh
    {22, {0, -0.45f, 0}},                                      // 23 left calf
    {23, {0, -0.45f, 0}},                                      // 24 left foot
    {0, {-0.1f, 0, 0}},                                        // 25 right thigh
    {25, {0, -0.45f, 0}},                                      // 26 right calf
    {26, {0, -0.45f, 0}},                                      // 27 right foot
};

enum BoneIndex : int32_t {
  kPelvis = 0,
  kSpine = 1,
  kChest = 2,
  kNeck = 3,
  kHead = 4,
  kLUpper = 5,
  kLFore = 6,
  kLHand = 7,
  kRUpper = 8,
  kRFore = 9,
  kRHand = 10,
  kGripA = 11,
  kSling = 14,
  kLThigh = 22,
  kLCalf = 23,
  kLFoot = 24,
  kRThigh = 25,
  kRCalf = 26,
  kRFoot = 27,
};

// ---- Poses ----

// A pose: each bone's pitch (degrees about x: positive tips +y towards +z,
// which leans the body forward and swings a hanging limb back), the pelvis's
// yaw and roll, and where the pelvis is.
struct Pose {
  float pitch[kSoldierBones] = {};
  float yaw = 0;
  float roll = 0;
  RwV3d pelvis{0, 1.0f, 0};
};

Pose Blend(const Pose& a, const Pose& b, float f) {
  Pose p;
  for (int32_t i = 0; i < kSoldierBones; ++i) p.pitch[i] = a.pitch[i] + (b.pitch[i] - a.pitch[i]) * f;
  p.yaw = a.yaw + (b.yaw - a.yaw) * f;
  p.roll = a.roll + (b.roll - a.roll) * f;
  p.pelvis = {a.pelvis.x + (b.pelvis.x - a.pelvis.x) * f, a.pelvis.y + (b.pelvis.y - a.pelvis.y) * f,
              a.pelvis.z + (b.pelvis.z - a.pelvis.z) * f};
  return p;
}

// A hanging limb swung forward by `degrees`.
float Forward(float degrees) { return -degrees; }

// Keeps both weapon chains level: the grips turn back whatever the arm
// chain turned.
void LevelWeapons(Pose& p) {
  const float chain =
      p.pitch[kPelvis] + p.pitch[kSpine] + p.pitch[kChest] + p.pitch[kRUpper] + p.pitch[kRFore] + p.pitch[kRHand];
  p.pitch[kGripA] = -chain;
  p.pitch[kSling] = -chain;
}

enum Stance { kProne = 0, kCrouch = 1, kStand = 2 };

Pose StancePose(Stance s) {
  Pose p;
  if (s == kCrouch) {
    p.pelvis = {0, 0.62f, 0};
    p.pitch[kSpine] = 15;
    p.pitch[kLThigh] = p.pitch[kRThigh] = Forward(75);
    p.pitch[kLCalf] = p.pitch[kRCalf] = Forward(-115);
    p.pitch[kLFoot] = p.pitch[kRFoot] = Forward(40);
    p.pitch[kLUpper] = p.pitch[kRUpper] = Forward(20);
  } else if (s == kProne) {
    p.pelvis = {0, 0.18f, 0};
    p.pitch[kPelvis] = 90;  // lying face down, head forward
    p.pitch[kNeck] = -40;   // looking ahead
    p.pitch[kLUpper] = p.pitch[kRUpper] = Forward(150);
    p.pitch[kLFore] = p.pitch[kRFore] = Forward(30);
  }
  LevelWeapons(p);
  return p;
}

Pose AimPose(Stance s) {
  Pose p = StancePose(s);
  const float raise = s == kProne ? 165 : 80;
  p.pitch[kRUpper] = Forward(raise);
  p.pitch[kRFore] = Forward(10);
  p.pitch[kLUpper] = Forward(raise - 5);
  p.pitch[kLFore] = Forward(25);
  LevelWeapons(p);
  return p;
}

// Shapes of a motion over its phase 0..1.
float Wave(float phase) { return std::sin(2 * kPi * phase); }
float Ease(float f) { return f * f * (3 - 2 * f); }

enum Motion {
  kRest,
  kWalk,
  kCrouchWalk,
  kRun,
  kCrawl,
  kAim,
  kFire,
  kReload,
  kGrenade,
  kDeath,
  kWound,
  kCower,
  kSurrender,
  kMelee,
  kTurn,
  kTransition,
};

// What animation number `n` shows: a motion in a stance (a transition goes
// from its stance to `to`), and where a firing clip fires.
struct ClipSpec {
  Motion motion;
  Stance stance;
  Stance to;
  float fireAt = 0.42f;  // phase of the fire frame
};

ClipSpec SpecOf(int32_t n) {
  auto in = [n](int32_t lo, int32_t hi) { return n >= lo && n <= hi; };
  if (n == 2 || n == 18 || n == 19 || in(138, 139) || n == 195 || in(52, 55)) return {kWalk, kStand, kStand};
  if (n == 14) return {kCrouchWalk, kCrouch, kCrouch};
  if (n == 15 || in(140, 141) || n == 196) return {kRun, kStand, kStand};
  if (n == 24 || n == 25 || in(142, 143) || n == 194) return {kCrawl, kProne, kProne};
  if (n == 3 || n == 20) return {kTransition, kStand, kCrouch};
  if (n == 21) return {kTransition, kCrouch, kProne};
  if (n == 23 || n == 59) return {kTransition, kProne, kCrouch};
  if (n == 40 || n == 57) return {kTransition, kCrouch, kStand};
  if (n == 42 || n == 56) return {kTransition, kStand, kCrouch};
  if (n == 58) return {kTransition, kCrouch, kProne};
  if (n == 9 || n == 11 || n == 16 || n == 103) return {kAim, kCrouch, kCrouch};
  if (n == 27 || n == 29 || n == 97 || n == 100) return {kAim, kProne, kProne};
  if (n == 43 || n == 45 || n == 106) return {kAim, kStand, kStand};
  if (n == 10 || n == 121) return {kFire, kCrouch, kCrouch};
  if (n == 28 || n == 122) return {kFire, kProne, kProne};
  if (n == 44 || n == 123) return {kFire, kStand, kStand};
  if (n == 6 || n == 7) return {kReload, kCrouch, kCrouch};
  if (n == 33 || n == 34) return {kReload, kProne, kProne};
  if (n == 47 || n == 49) return {kReload, kStand, kStand};
  if (n == 8) return {kGrenade, kCrouch, kCrouch};
  if (n == 32) return {kGrenade, kProne, kProne};
  if (n == 48) return {kGrenade, kStand, kStand};
  if (n == 12 || n == 13) return {kDeath, kCrouch, kCrouch};
  if (n == 35 || n == 39) return {kDeath, kProne, kProne};
  if (n == 46) return {kDeath, kStand, kStand};
  if (in(67, 76)) return {kWound, kCrouch, kCrouch};
  if (in(77, 86)) return {kWound, kStand, kStand};
  if (in(87, 96)) return {kWound, kProne, kProne};
  if (in(60, 62)) return {kCower, kCrouch, kCrouch};
  if (in(63, 65)) return {kCower, kProne, kProne};
  if (n == 109 || n == 110) return {kSurrender, kCrouch, kCrouch};
  if (n == 111 || n == 112) return {kSurrender, kProne, kProne};
  if (n == 113 || n == 114) return {kSurrender, kStand, kStand};
  if (in(36, 38) || n == 66) return {kMelee, kStand, kStand};
  if (n == 4 || n == 5) return {kTurn, kCrouch, kCrouch};
  if (n == 30 || n == 31) return {kTurn, kProne, kProne};
  if (n == 50 || n == 51) return {kTurn, kStand, kStand};
  if (n == 22 || n == 26 || in(133, 137)) return {kRest, kProne, kProne};
  if (n == 0 || n == 41 || in(128, 132)) return {kRest, kStand, kStand};
  return {kRest, kCrouch, kCrouch};
}

// The pose of a clip at `phase` (0 at its start, 1 at its end).
Pose PoseAt(const ClipSpec& c, float phase) {
  Pose p = StancePose(c.stance);
  const float w = Wave(phase);
  switch (c.motion) {
    case kRest:
      p.pitch[kChest] += 2 * w;  // breathing
      break;
    case kWalk:
    case kCrouchWalk: {
      const float swing = c.motion == kWalk ? 25 : 18;
      p.pitch[kLThigh] += Forward(swing * w);
      p.pitch[kRThigh] += Forward(-swing * w);
      p.pitch[kLCalf] += Forward(-15 * std::max(0.0f, -w));
      p.pitch[kRCalf] += Forward(-15 * std::max(0.0f, w));
      p.pitch[kLUpper] += Forward(-0.6f * swing * w);
      p.pitch[kRUpper] += Forward(0.6f * swing * w);
      p.pelvis.y += 0.03f * std::fabs(w);
      break;
    }
    case kRun:
      p.pitch[kSpine] += 12;
      p.pitch[kLThigh] += Forward(40 * w);
      p.pitch[kRThigh] += Forward(-40 * w);
      p.pitch[kLCalf] += Forward(-50 * std::max(0.0f, -w) - 10);
      p.pitch[kRCalf] += Forward(-50 * std::max(0.0f, w) - 10);
      p.pitch[kLUpper] += Forward(-30 * w);
      p.pitch[kRUpper] += Forward(30 * w);
      p.pitch[kLFore] += Forward(70);
      p.pitch[kRFore] += Forward(70);
      p.pelvis.y += 0.06f * std::fabs(w);
      break;
    case kCrawl:
      p.pitch[kLUpper] += Forward(20 * w);
      p.pitch[kRUpper] += Forward(-20 * w);
      p.pitch[kLThigh] += Forward(15 * w);
      p.pitch[kRThigh] += Forward(-15 * w);
      p.pitch[kLCalf] += Forward(-30 * std::max(0.0f, w));
      p.pitch[kRCalf] += Forward(-30 * std::max(0.0f, -w));
      break;
    case kAim:
      p = AimPose(c.stance);
      break;
    case kFire:
      p = AimPose(c.stance);
      // The recoil at the fire frame.
      p.pitch[kChest] -= 8 * Pulse(phase, c.fireAt, 0.08f);
      p.pitch[kRFore] -= 10 * Pulse(phase, c.fireAt, 0.08f);
      break;
    case kReload:
      p.pitch[kRUpper] = Forward(40);
      p.pitch[kRFore] = Forward(80 + 20 * w);
      p.pitch[kLUpper] = Forward(35);
      p.pitch[kLFore] = Forward(90 - 30 * w);
      p.pitch[kHead] = 20;
      break;
    case kGrenade: {
      const float arm = phase < 0.5f ? -40 + 80 * phase : -40 + 400 * (phase - 0.5f);
      p.pitch[kRUpper] = Forward(arm);
      p.pitch[kRFore] = Forward(30);
      p.pitch[kChest] += 10 * Wave(phase / 2);
      break;
    }
    case kDeath: {
      const Pose down = [&] {
        Pose d = StancePose(kStand);
        d.pelvis = {0, 0.15f, -0.6f};
        d.pitch[kPelvis] = -90;  // on his back
        d.pitch[kLUpper] = Forward(-60);
        d.pitch[kRUpper] = Forward(-100);
        d.pitch[kLThigh] = Forward(10);
        d.roll = c.stance == kProne ? 20 : 0;
        if (c.stance == kProne) {
          d = StancePose(kProne);
          d.roll = 25;
          d.pitch[kNeck] = 0;
        }
        return d;
      }();
      p = Blend(p, down, Ease(std::min(1.0f, phase * 1.6f)));
      break;
    }
    case kWound:
      p.pitch[kSpine] -= 15 * Pulse(phase, 0.3f, 0.2f);
      p.pitch[kLUpper] += Forward(40 * Pulse(phase, 0.35f, 0.2f));
      break;
    case kCower:
      p.pitch[kSpine] += 30;
      p.pitch[kHead] = 30;
      p.pitch[kLUpper] = p.pitch[kRUpper] = Forward(150);
      p.pitch[kLFore] = p.pitch[kRFore] = Forward(110 + 5 * w);
      break;
    case kSurrender:
      p.pitch[kLUpper] = p.pitch[kRUpper] = Forward(170);
      p.pitch[kLFore] = p.pitch[kRFore] = Forward(10 * w);
      break;
    case kMelee:
      p = AimPose(kStand);
      p.pelvis.z += 0.25f * Pulse(phase, 0.5f, 0.2f);
      p.pitch[kSpine] += 20 * Pulse(phase, 0.5f, 0.2f);
      break;
    case kTurn:
      p.yaw = 180 * Ease(phase);
      p.pitch[kLThigh] += Forward(10 * Wave(phase * 2));
      p.pitch[kRThigh] += Forward(-10 * Wave(phase * 2));
      break;
    case kTransition:
      p = Blend(StancePose(c.stance), StancePose(c.to), Ease(phase));
      break;
  }
  if (c.motion != kAim && c.motion != kFire && c.motion != kMelee && c.motion != kTransition) LevelWeapons(p);
  return p;
}

RtQuat Rotation(const Pose& p, int32_t bone) {
  const RwV3d xAxis{1, 0, 0}, yAxis{0, 1, 0}, zAxis{0, 0, 1};
  RtQuat pitch;
  RtQuatSetFromAxisAngle(&pitch, &xAxis, p.pitch[bone]);
  if (bone != kPelvis) return pitch;
  RtQuat yaw, roll;
  RtQuatSetFromAxisAngle(&yaw, &yAxis, p.yaw);
  RtQuatSetFromAxisAngle(&roll, &zAxis, p.roll);
  // Pitch first, then roll, then yaw.
  return QuatMultiply(yaw, QuatMultiply(roll, pitch));
}

// ---- The mesh ----

struct BoxOnBone {
  int32_t bone;
  RwV3d centre;  // in the bind pose, model space
  RwV3d half;
  int32_t material;  // 0 uniform, 1 face, 2 weapon, 3 flash, 4 boots
};

const BoxOnBone kBody[] = {
    {kPelvis, {0, 1.0f, 0}, {0.16f, 0.1f, 0.1f}, 0},
    {kSpine, {0, 1.25f, 0}, {0.17f, 0.12f, 0.1f}, 0},
    {kChest, {0, 1.45f, 0}, {0.2f, 0.14f, 0.11f}, 0},
    {kHead, {0, 1.72f, 0}, {0.09f, 0.11f, 0.1f}, 1},
    {5, {0.24f, 1.45f, 0}, {0.05f, 0.14f, 0.05f}, 0},
    {6, {0.24f, 1.2f, 0}, {0.045f, 0.12f, 0.045f}, 0},
    {7, {0.24f, 1.05f, 0}, {0.04f, 0.05f, 0.03f}, 1},
    {8, {-0.24f, 1.45f, 0}, {0.05f, 0.14f, 0.05f}, 0},
    {9, {-0.24f, 1.2f, 0}, {0.045f, 0.12f, 0.045f}, 0},
    {10, {-0.24f, 1.05f, 0}, {0.04f, 0.05f, 0.03f}, 1},
    {kWeaponBoneA, {-0.24f, 1.07f, 0.15f}, {0.025f, 0.04f, 0.18f}, 2},  // stock
    {kWeaponBoneB, {-0.24f, 1.09f, 0.6f}, {0.015f, 0.015f, 0.28f}, 2},  // barrel
    {kFlashBoneA, {-0.24f, 1.07f, 0.92f}, {0.05f, 0.05f, 0.06f}, 3},
    {kFlashBoneB, {-0.24f, 1.09f, 0.92f}, {0.05f, 0.05f, 0.06f}, 3},
    {22, {0.1f, 0.78f, 0}, {0.07f, 0.2f, 0.07f}, 0},
    {23, {0.1f, 0.32f, 0}, {0.06f, 0.2f, 0.06f}, 0},
    {24, {0.1f, 0.05f, 0.05f}, {0.05f, 0.05f, 0.11f}, 4},
    {25, {-0.1f, 0.78f, 0}, {0.07f, 0.2f, 0.07f}, 0},
    {26, {-0.1f, 0.32f, 0}, {0.06f, 0.2f, 0.06f}, 0},
    {27, {-0.1f, 0.05f, 0.05f}, {0.05f, 0.05f, 0.11f}, 4},
};

const char* const kSkinNames[5] = {"us_skin_export", "br_skin_export", "cd_skin_export", "fr_skin_export",
                                   "ge_skin_export"};
const char* const kFaceName = "TQ_face_export";
const Rgba kUniforms[5] = {
    {110, 110, 70, 255}, {130, 110, 70, 255}, {120, 105, 75, 255}, {90, 100, 120, 255}, {100, 105, 95, 255}};

std::vector<BoneSpec> SkeletonSpec() {
  std::vector<BoneSpec> spec;
  for (int32_t i = 0; i < kSoldierBones; ++i) spec.push_back({kBones[i].parent, kBones[i].offset, i + 1});
  return spec;
}

// A one-bone model: the launcher tube of the firing clips that need the
// extra model, or the fallback of that model.
RpClump* BuildTube(bool fallback) {
  ModelBuilder b;
  Skeleton s = BuildSkeleton(b.Root(), {{-1, {-0.24f, 1.1f, 0}, 1}});
  MeshBuilder mesh;
  mesh.AddMaterial(MakeMaterial(fallback ? RwRGBA{200, 60, 60, 255} : RwRGBA{70, 80, 50, 255}));
  mesh.FollowBone(0);
  mesh.Cylinder({-0.24f, 1.1f, -0.3f}, 0.05f, 0.05f, 0.9f, 8);
  b.AddAtomic(b.Root(), mesh.Build(1, s.inverseBind.data()));
  return b.Take();
}

// The tube raised to the shoulder and fired.
RpHAnimAnimation* TubeClip(int32_t frames) {
  return BuildClip(frames, 1, [](float phase, RtQuat* q, RwV3d* t) {
    const RwV3d xAxis{1, 0, 0};
    RtQuatSetFromAxisAngle(q, &xAxis, -90 * Ease(std::min(1.0f, phase * 2)));
    *t = {-0.24f, 1.1f + 0.4f * Ease(std::min(1.0f, phase * 2)), -0.05f * Pulse(phase, 0.6f, 0.05f)};
  });
}

// The folders of the infantry animation sets, by id / 500.
std::string SetFolder(int32_t id) {
  static const char* const kFolders[20] = {
      "rifle",        "sub",          "assault",      "pistol",       "light",        "heavy34",     "flame",
      "heavy30",      "bazooka",      "mortar",       "rifle_semi",   "heavy50",      "heavy42",     "heavybritish",
      "heavybritish", "heavybritish", "heavybritish", "heavybritish", "heavybritish", "heavybritish"};
  const int32_t block = id / 500;
  if (block >= 32 && block <= 33) return "heavyfrench";
  if (block == 34) return "heavy42";
  if (block >= 13) return "heavybritish";
  return kFolders[block];
}

std::string NumberText(int32_t r) {
  std::string s = std::to_string(r);
  while (s.size() < 3) s = "0" + s;
  return s;
}

}  // namespace

RpClump* BuildSoldier(int32_t side) {
  ModelBuilder b;
  Skeleton skeleton = BuildSkeleton(b.Root(), SkeletonSpec());
  MeshBuilder mesh;
  mesh.AddMaterial(MakeMaterial(RwRGBA{255, 255, 255, 255}, kSkinNames[side == 0 ? 0 : 4]));
  mesh.AddMaterial(MakeMaterial(RwRGBA{255, 255, 255, 255}, kFaceName));
  mesh.AddMaterial(MakeMaterial(RwRGBA{50, 40, 30, 255}));
  mesh.AddMaterial(MakeMaterial(RwRGBA{255, 220, 120, 255}));
  mesh.AddMaterial(MakeMaterial(RwRGBA{40, 30, 25, 255}));
  for (const BoxOnBone& box : kBody) {
    mesh.UseMaterial(box.material);
    mesh.FollowBone(box.bone);
    mesh.Box(box.centre, box.half);
  }
  b.AddAtomic(b.Root(), mesh.Build(kSoldierBones, skeleton.inverseBind.data()));
  return b.Take();
}

RpHAnimAnimation* BuildSoldierClip(int32_t number, int32_t frames) {
  ClipSpec spec = SpecOf(number);
  const int32_t fireFrame =
      number >= 0 && number <= kLastInfantryAnimation ? InfantryAnimationFacts(number).fireFrame : 0;
  if (fireFrame > 0 && frames > 1) spec.fireAt = static_cast<float>(fireFrame) / static_cast<float>(frames - 1);
  return BuildClip(frames, kSoldierBones, [&spec](float phase, RtQuat* q, RwV3d* t) {
    const Pose p = PoseAt(spec, phase);
    for (int32_t i = 0; i < kSoldierBones; ++i) {
      q[i] = Rotation(p, i);
      t[i] = i == kPelvis ? p.pelvis : kBones[i].offset;
    }
  });
}

// The files: models\unit_dff\<model>.dff (and its nine level-of-detail
// letters), the fallbacks models\22001 and 22002, the extra model 26666, the
// grenades, and an .anm for every infantry record of the demo animation
// table (kInfantryAnimationSets), with
// "b" clips for the extra model where a record needs it.
std::vector<ModelFileImage> SoldierModelFiles() {
  std::vector<ModelFileImage> files;
  for (int32_t side = 0; side < 2; ++side) {
    const std::string model = side == 0 ? "1001" : "12001";
    std::vector<uint8_t> bytes = WriteAndDestroy(BuildSoldier(side));
    files.push_back({"models/unit_dff/" + model + ".dff", bytes});
    for (char letter = 'm'; letter <= 'u'; ++letter) {
      files.push_back({"models/unit_dff/" + model + letter + ".dff", bytes});
    }
  }
  files.push_back({"models/22001.dff", WriteAndDestroy(BuildSoldier(0))});
  files.push_back({"models/22001.anm", WriteAndDestroy(BuildSoldierClip(1, 60))});
  files.push_back({"models/22002.dff", WriteAndDestroy(BuildTube(true))});
  files.push_back({"models/22002.anm", WriteAndDestroy(TubeClip(36))});
  files.push_back({"models/unit_dff/26666.dff", WriteAndDestroy(BuildTube(false))});
  files.push_back({"models/vehicle/26666.dff", WriteAndDestroy(BuildTube(false))});

  // One clip per animation number and frame count, shared by every set.
  std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> clips;
  auto clip = [&clips](int32_t number, int32_t frames) -> const std::vector<uint8_t>& {
    auto key = std::make_pair(number, frames);
    auto it = clips.find(key);
    if (it == clips.end()) it = clips.emplace(key, WriteAndDestroy(BuildSoldierClip(number, frames))).first;
    return it->second;
  };
  const std::vector<uint8_t> tube = WriteAndDestroy(TubeClip(36));
  for (int32_t base : kInfantryAnimationSets) {
    for (int32_t n = 0; n <= kLastInfantryAnimation; ++n) {
      const int32_t id = base + n;
      const std::string stem = "models/" + SetFolder(id) + "/" + NumberText(id);
      files.push_back({stem + ".anm", clip(n, InfantryAnimationFacts(n).frames)});
      if (n >= 121 && n <= 123) files.push_back({stem + "b.anm", tube});
    }
  }

  // The grenades (a round body and a stick), each drawn from its first atomic.
  for (int32_t side = 0; side < 2; ++side) {
    ModelBuilder g;
    MeshBuilder mesh;
    mesh.AddMaterial(MakeMaterial(RwRGBA{255, 255, 255, 255}, side == 0 ? "tq_us_grenade_vqz" : "tq_ge_grenade_vqz"));
    if (side == 0) {
      mesh.Sphere({0, 0, 0}, 0.05f, 6, 8);
      mesh.Cylinder({0, 0.04f, 0}, 0.015f, 0.015f, 0.03f, 6);
    } else {
      mesh.Cylinder({0, -0.15f, 0}, 0.015f, 0.015f, 0.2f, 6);
      mesh.Cylinder({0, 0.05f, 0}, 0.04f, 0.04f, 0.08f, 8);
    }
    g.AddPart({0, 0, 0}, mesh.Build());
    files.push_back(
        {side == 0 ? "models/tq_us_grenade_vqz.dff" : "models/tq_ge_grenade_vqz.dff", WriteAndDestroy(g.Take())});
  }
  return files;
}

bool WriteSoldierPictures(const InstallDir& dir) {
  bool ok = true;
  // Uniforms by nationality, unpatched and with the uniform numbers 0-9 the
  // loader writes into the name; faces, unpatched and numbered from 1.
  for (int32_t n = 0; n < 5; ++n) {
    const std::string skin = kSkinNames[n];
    ok = WriteTexturePair(dir, "Models", skin + ".bmp", 32, Checker(kUniforms[n])) && ok;
    for (int32_t digit = 0; digit < 10; ++digit) {
      Rgba c = kUniforms[n];
      c.g = static_cast<uint8_t>(c.g + digit * 3);
      ok = WriteTexturePair(dir, "Models", skin.substr(0, skin.size() - 1) + std::to_string(digit) + ".bmp", 32,
                            Checker(c, 4)) &&
           ok;
    }
  }
  const Rgba skinTone{225, 180, 150, 255};
  ok = WriteTexturePair(dir, "Models", std::string(kFaceName) + ".bmp", 32, Checker(skinTone, 16)) && ok;
  for (int32_t face = 1; face <= 4; ++face) {
    const Rgba c{static_cast<uint8_t>(200 + face * 8), static_cast<uint8_t>(165 + face * 5), 140, 255};
    ok = WriteTexturePair(dir, "Models", "TQ_face_expor" + std::to_string(face) + ".bmp", 32, Checker(c, 16)) && ok;
  }
  ok = WriteTexturePair(dir, "Models", "tq_us_grenade_vqz.bmp", 16, Checker({70, 80, 50, 255}, 4)) && ok;
  ok = WriteTexturePair(dir, "Models", "tq_ge_grenade_vqz.bmp", 16, Checker({90, 90, 85, 255}, 4)) && ok;
  return ok;
}

}  // namespace demodata
