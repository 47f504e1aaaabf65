#pragma once
// The demo models and animations, made from code: the infantrymen of both
// sides with their bones, skins and animation set, the vehicles with their
// turret, gun and mount tags, the scenery (houses with walls, roofs and
// damaged variants, trees in their levels of detail, victory flags, debris,
// water, the weather globe), and the pictures they name. The builders are
// public so that tests and benchmarks can use the same models in memory.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/Clump.h"
#include "platform/kit/HAnimAnimation.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/ModelPictures.h"

namespace demodata {

// One model or animation file of the install directory: its path (with "/"
// separators) and bytes.
struct ModelFileImage {
  std::string path;
  std::vector<uint8_t> bytes;
};

// ---- Soldiers ----

// Bones of the infantry skeleton. The soldiers' animation code reads the
// weapon bone of a unit kind as bone MuzzleBone - 1 and its muzzle flash as
// bone MuzzleBone, MuzzleBone being 13 for some unit kinds and 21 for the
// rest: both pairs exist, each holding part of the weapon.
constexpr int32_t kSoldierBones = 28;
constexpr int32_t kWeaponBoneA = 12;
constexpr int32_t kFlashBoneA = 13;
constexpr int32_t kWeaponBoneB = 20;
constexpr int32_t kFlashBoneB = 21;
// Seconds per animation frame (the tables count frames of 67 ms).
constexpr float kSecondsPerFrame = 1.0f / 14.925373f;

// An infantryman: 0 the Allied uniform ("us_skin_export"), 1 the Axis one
// ("ge_skin_export"); both faces "TQ_face_export".
RpClump* BuildSoldier(int32_t side);
// The clip of animation number `number` (0-211) of an infantry set, lasting
// `frames` frames, for the soldier skeleton.
RpHAnimAnimation* BuildSoldierClip(int32_t number, int32_t frames);
// Every soldier model and animation file; the pictures they name.
std::vector<ModelFileImage> SoldierModelFiles();
bool WriteSoldierPictures(const InstallDir& dir);

// ---- Vehicles ----

// A tank of `side` (turret, gun, mount and marker frames, collision box,
// crew figure), an antitank gun, a carrier; each with a one-bone hierarchy.
RpClump* BuildTank(int32_t side);
RpClump* BuildAntitankGun(int32_t side);
RpClump* BuildCarrier();
RpHAnimAnimation* BuildVehicleClip(int32_t number, int32_t frames);
std::vector<ModelFileImage> VehicleModelFiles();
bool WriteVehiclePictures(const InstallDir& dir);

// ---- Scenery ----

// A house: walls on the four sides, roof pieces, a floor; damage state 0, 1
// or 2 (fewer walls and no roof as it gets worse).
RpClump* BuildHouse(int32_t damageState, int32_t style);
// A tree as a world object: one atomic per level of detail, tagged 22000 +
// level.
RpClump* BuildTreeObject(int32_t levels);
// One level of detail of a tree kind (the tree renderer's own models):
// crossed cards of the kind's picture, more of them nearer (level 4).
RpClump* BuildTreeLevel(int32_t kind, int32_t level);
// A tree kind's cards: their height and half width, in world units.
struct TreeKindSize {
  float height;
  float halfWidth;
};
TreeKindSize TreeKindSizeOf(int32_t kind);
// A tree kind's picture, 64 pixels a side, black where see-through.
PixelFunction TreeKindPicture(int32_t kind);
// The pictures of the 36 tree kinds, "<kind name>.bmp" in both Trees folders.
bool WriteTreePictures(const InstallDir& dir);
// A victory flag of an owner (0, 1, 2) and size (major or not) with its
// bones, and its waving clip.
RpClump* BuildVictoryFlag(int32_t owner, bool major);
RpHAnimAnimation* BuildFlagClip();
// Debris piece `index` (0-4) and its flight.
RpClump* BuildDebris(int32_t index);
RpHAnimAnimation* BuildDebrisClip(int32_t index);
RpClump* BuildWaterPatch(float size);
RpClump* BuildWeatherGlobe();
RpClump* BuildCrate();
std::vector<ModelFileImage> SceneryModelFiles();
bool WriteSceneryPictures(const InstallDir& dir);

// Every model and animation file as bytes, without writing anything (tests,
// benchmarks and the fuzz seeds); the kit's plug-ins must be attached
// (ModelKit). WriteModels (DemoData.h) writes them with their pictures.
std::vector<ModelFileImage> DemoModelFiles();

}  // namespace demodata
