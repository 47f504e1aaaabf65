#pragma once
// Which model file and which animation file belong to an animation, and
// their loading into a soldier's model slots: file names with their
// level-of-detail letters and fallbacks, the skin and face names patched into
// the model bytes before the kit reads them (uniform by group type, face by
// the soldier's pick), the extra model some animations need, the face count
// and the three fixed rifle durations. Everything runs inside the simulation
// tick (or at start-up) on both machines; nothing here draws a random number
// but the vehicle set-up's crew headings.
#include <cstdint>
#include <string>

class soldier;
struct anim_record;

// A model file read into memory and patched: a std::malloc'ed block of file
// length + 20 bytes (the kit's memory reader frees it).
struct ModelImage {
  uint8_t* data = nullptr;
  uint32_t size = 0;
};

inline constexpr int32_t kFallbackModel = 22001;
inline constexpr int32_t kFallbackExtraModel = 22002;
inline constexpr int32_t kExtraModel = 26666;
inline constexpr int32_t kAnimSetFolders = 40;
inline constexpr int32_t kLevelsOfDetail = 9;

// Set at battle set-up to CountFaceTextures(); 1 before any battle.
extern int32_t FaceTextureCount;
// Advanced by every load of a model's last level of detail; numbers the
// skins before a battle's settings are read.
extern int32_t UnitSkinCounter;

// The folder of animation set `set` (record index / 500), "" outside 0-39.
const char* AnimSetFolder(int32_t set);
// r in decimal with at least three digits.
std::string AnimationNumberText(int32_t record);
// "models\vehicle\" for model numbers 7999-11999, else "models\unit_dff\",
// then the number, the level-of-detail letter (m-u for variants 1-9) and ".dff".
std::string UnitModelFileName(int32_t model, int32_t variant);
// The animation file of record r: "models\vehicle\" + number for a vehicle,
// else "models\" + the set's folder + number; `extra` adds the "b" of the
// extra model's animation. The main fallback for a record whose set has no
// folder.
std::string UnitAnimationFileName(int32_t record, bool vehicle, bool extra);

// Reads model m (level of detail `variant`) for the soldier into `out` with
// its skin and face names patched. False, with `out` untouched, when the
// file does not open.
bool UnitModelLoader(int32_t model, const soldier& s, ModelImage& out, int32_t variant);
// The skin name of a group nationality (0 us, 1 br, 2 cd, 3 fr, else ge)
// and the text it becomes for uniform number n (0-99).
const char* SkinName(int32_t nationality);
std::string PatchedSkinName(int32_t nationality, int32_t uniform);
// The face name for a face pick: unchanged for 0, else with its last
// character replaced by the pick's digits.
std::string PatchedFaceName(int32_t faceVariant);

// n = 1, 2, ... while "textures\models\TQ_face_expor<n>.bmp" exists; the
// first that does not is the count.
int32_t CountFaceTextures();

// The bone that holds the weapon is MuzzleBone - 1, the muzzle flash's bone
// MuzzleBone: 13 for animation sets 0, 4 and 10, 21 for the others.
int32_t MuzzleBone(int32_t animSet);

// The model number of record r for a soldier: the record's model value above
// 1000, else the soldier's own model number (infantry) or the record of its
// vehicle class's animation base (a vehicle's representative).
int32_t AnimationModelNumber(int32_t soldierIndex, int32_t record, int32_t vehicleKind);
// Loads model m and the animation of record r into the soldier's main slots.
void LoadUnitModelAndAnimation(int32_t record, int32_t soldierIndex, int32_t model);
// Loads model m and the record's "b" animation into slot 2.
void LoadExtraModel(int32_t record, int32_t soldierIndex, int32_t model);

namespace unit_models_testing {
// Forgets the remembered name positions of every model.
void ResetNamePositions();
// How many files have been searched for names since the last reset.
int32_t SearchCount();
}  // namespace unit_models_testing
