/*
 * Gives a soldier the model and animation that an animation record asks for.
 * LoadUnitModelAndAnimation either keeps the current model and changes its animation, or loads a
 * new model into the other of two main slots; LoadExtraModel does the like for the third slot. For
 * active infantry and vehicles, UnitModelLoader first reads the model file into memory and writes
 * the soldier's own skin and face texture names over the ones in it, at positions PositionsFor
 * remembers between loads. A model or animation that cannot be used is replaced by a fixed
 * fallback file. The remembered positions and the skin counter are shared by all soldiers.
 */
#include "visuals/UnitModels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "battle/AnimationDatabase.h"
#include "battle/BattleSettings.h"
#include "battle/GroupTable.h"
#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "core/FileHelpers.h"
#include "platform/kit/HAnimAnimation.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "visuals/VehicleModelSetup.h"
#include "world/ClumpWrapperClass.h"
#include "world/SharedAnimations.h"

int32_t FaceTextureCount = 1;
// Stepped by UnitModelLoader at each request for the last detail variant, even when the file then
// fails to open.
int32_t UnitSkinCounter = 0;

namespace {

// The row is the record number divided by 500, as UnitAnimationFileName works it out.
constexpr const char* kFolderNames[kAnimSetFolders] = {
    "rifle\\",        "sub\\",          "assault\\",      "pistol\\",       "light\\",        "heavy34\\",
    "flame\\",        "heavy30\\",      "bazooka\\",      "mortar\\",       "rifle_semi\\",   "heavy50\\",
    "heavy42\\",      "heavybritish\\", "heavybritish\\", "heavybritish\\", "heavybritish\\", "heavybritish\\",
    "heavybritish\\", "heavybritish\\", "heavybritish\\", "heavybritish\\", "heavybritish\\", "heavybritish\\",
    "heavybritish\\", "heavybritish\\", "heavybritish\\", "heavybritish\\", "heavybritish\\", "heavybritish\\",
    "heavybritish\\", "heavybritish\\", "heavyfrench\\",  "heavyfrench\\",  "heavy42\\",      "heavybritish\\",
    "heavybritish\\", "heavybritish\\", "heavybritish\\", "heavybritish\\",
};
// Rows 0 to 3 belong to nationalities 0 to 3; the last row serves every other value. The names are
// all 14 characters long, as is the face name.
constexpr const char* kSkinNames[5] = {"us_skin_export", "br_skin_export", "cd_skin_export", "fr_skin_export",
                                       "ge_skin_export"};
constexpr const char* kFaceName = "TQ_face_export";
constexpr int32_t kNameLength = 14;
constexpr const char kVariantLetters[kLevelsOfDetail + 1] = "mnopqrstu";
constexpr int32_t kVehicleModelFirst = 7999;
constexpr int32_t kVehicleModelLast = 11999;
// Skins are numbered from the skin counter before a battle's settings are read.
constexpr int32_t kLargeModelNumber = 10000;
constexpr uint32_t kImageSlack = 20;
// Distinct model numbers whose name positions are remembered.
constexpr size_t kRememberedModels = 100;
constexpr const char* kFallbackAnimation = "models\\22001.anm";
constexpr const char* kFallbackModelFile = "models\\22001.dff";
constexpr const char* kFallbackExtraAnimation = "models\\22002.anm";
constexpr const char* kFallbackExtraModelFile = "models\\22002.dff";
constexpr int32_t kUnitKindTurreted = 2;

// Where the skin and face names lie in one file of one model: searched on
// the file's first load, checked against the bytes at every later one.
struct NamePositions {
  uint32_t fileSize = 0;
  std::vector<uint32_t> skin;
  std::vector<uint32_t> face;
  std::string skinName;
};
// Keyed by model number and variant. The nationality is not part of the key, so a model used with
// two skins has one entry, which is searched again and replaced when the other skin name is asked
// for.
std::map<std::pair<int32_t, int32_t>, NamePositions> g_positions;
std::vector<int32_t> g_modelNumbers;
int32_t g_searches = 0;

// Every full occurrence of `name` in bytes [0, size), left to right; after a
// match the scan goes on behind it.
std::vector<uint32_t> FindAll(const uint8_t* bytes, uint32_t size, const char* name) {
  std::vector<uint32_t> found;
  const uint32_t n = static_cast<uint32_t>(std::strlen(name));
  // The bound is written as a sum because size - n would wrap round for a file shorter than the
  // name.
  for (uint32_t i = 0; i + n <= size;) {
    if (std::memcmp(bytes + i, name, n) == 0) {
      found.push_back(i);
      i += n;
    } else {
      ++i;
    }
  }
  return found;
}

bool NameAt(const uint8_t* bytes, uint32_t size, uint32_t at, const char* name) {
  const uint32_t n = static_cast<uint32_t>(std::strlen(name));
  return at + n <= size && std::memcmp(bytes + at, name, n) == 0;
}

// The positions of this file, searched again when the file differs from the
// one remembered (another size, or names no longer where they were).
const NamePositions& PositionsFor(int32_t model, int32_t variant, const uint8_t* bytes, uint32_t fileSize,
                                  const char* skin, bool withFace) {
  // Holds the result for models that are not remembered. The next such call overwrites it, so the
  // returned reference must be used up before PositionsFor is called again.
  static NamePositions scratch;
  const auto key = std::make_pair(model, variant);
  auto it = g_positions.find(key);
  bool valid = it != g_positions.end() && it->second.fileSize == fileSize && it->second.skinName == skin;
  // Every remembered position is compared with the bytes, since a changed file can keep its size.
  // An entry with no positions passes on size and skin name alone.
  if (valid) {
    for (uint32_t at : it->second.skin) valid = valid && NameAt(bytes, fileSize, at, skin);
    for (uint32_t at : it->second.face) valid = valid && NameAt(bytes, fileSize, at, kFaceName);
  }
  if (valid) return it->second;
  ++g_searches;
  NamePositions found;
  found.fileSize = fileSize;
  found.skinName = skin;
  found.skin = FindAll(bytes, fileSize, skin);
  if (withFace) found.face = FindAll(bytes, fileSize, kFaceName);
  // The limit counts models, not files: further variants of a known model are still remembered.
  // Once 100 models are known, a new one is searched at every load.
  const bool known = std::find(g_modelNumbers.begin(), g_modelNumbers.end(), model) != g_modelNumbers.end();
  if (known || g_modelNumbers.size() < kRememberedModels) {
    if (!known) g_modelNumbers.push_back(model);
    return g_positions[key] = std::move(found);
  }
  scratch = std::move(found);
  return scratch;
}

int32_t GroupNationality(const soldier& s) {
  if (!IsUnitIndex(s.group) || !group_table[s.group]) return -1;
  return group_table[s.group]->nationality;
}

int32_t UniformNumber(const soldier& s, int32_t model) {
  if (BattleSettingsRead) {
    if (!IsUnitIndex(s.group) || !group_table[s.group] || !Group_data_base) return 0;
    const int32_t type = group_table[s.group]->name_record.id;
    if (type < 0 || type >= Group_data_base->count) return 0;
    // The last two decimal digits without the sign: 1234 gives 34. In C++ -7 % 100 is -7, which is
    // why the sign is turned afterwards.
    const int32_t n = Group_data_base->rows[type].words[kGroupTypeCode] % 100;
    return n < 0 ? -n : n;
  }
  // With the counter at 7, a model number of 10000 or more gets uniform 1 and a smaller one gets
  // 3.
  return model >= kLargeModelNumber ? UnitSkinCounter % 6 : UnitSkinCounter % 4;
}

bool IsActiveInfantry(const soldier& s) { return s.unit_kind == kUnitKindInfantry && !s.inactive; }

soldier* ModelSoldierAt(int32_t index) { return IsUnitIndex(index) ? soldier_table[index] : nullptr; }

void DestroyAnimation(RpHAnimAnimation*& animation) {
  if (animation) RpHAnimAnimationDestroy(animation);
  animation = nullptr;
}

// The wrapper is made on first use and outlives the clumps loaded into it; soldier::release_models
// deletes it.
ClumpWrapperClass* SlotWrapper(soldier& s, int32_t slot) {
  if (!s.models[slot]) {
    s.models[slot] = new ClumpWrapperClass;
    s.models_created = true;
  }
  return s.models[slot];
}

// Binds an animation file to a slot's model. On success the slot holds the
// new animation; one the hierarchy refuses leaves it playing what it played.
// The animations are the shared copies of their files: no slot owns one.
bool BindAnimationFile(soldier& s, int32_t slot, const std::string& file) {
  // The wrapper must exist already: callers either check the slot's model or go through
  // SlotWrapper first.
  ClumpWrapperClass* wrapper = s.models[slot];
  RpHAnimAnimation* after = SharedAnimation(file.c_str());
  if (!wrapper->SetAnimation(after)) return false;
  SoldierModelSlot& m = s.model_slots[slot];
  m.animation = after;
  m.hierarchy = wrapper->Hierarchy();
  return true;
}

// Empties a slot: its clump unloaded, its animation let go.
void ClearSlot(soldier& s, int32_t slot) {
  if (ClumpWrapperClass* wrapper = s.models[slot]) wrapper->UnloadClump();
  s.model_slots[slot] = SoldierModelSlot{};
}

}  // namespace

const char* AnimSetFolder(int32_t set) { return (set >= 0 && set < kAnimSetFolders) ? kFolderNames[set] : ""; }

std::string AnimationNumberText(int32_t record) {
  // Pads to three digits: 7 becomes 007, while 1234 stays as it is.
  char text[16];
  std::snprintf(text, sizeof text, "%03d", record);
  return text;
}

std::string UnitModelFileName(int32_t model, int32_t variant) {
  std::string name = (model >= kVehicleModelFirst && model <= kVehicleModelLast) ? "models\\vehicle\\"
                                                                                  : "models\\unit_dff\\";
  // Model 8000 with variant 2 gives 8000n.dff in the vehicle folder; variant 0 adds no letter.
  name += std::to_string(model);
  if (variant >= 1 && variant <= kLevelsOfDetail) name += kVariantLetters[variant - 1];
  return name + ".dff";
}

std::string UnitAnimationFileName(int32_t record, bool vehicle, bool extra) {
  const std::string tail = AnimationNumberText(record) + (extra ? "b.anm" : ".anm");
  if (vehicle) return "models\\vehicle\\" + tail;
  // Record 1234 falls in set 2 and gives models\assault\1234.anm, or 1234b.anm for the extra
  // model. Records -1 to -499 also divide to set 0, so the sign needs its own test below.
  const int32_t set = record / 500;
  // A record beyond the folder table has no file of its own.
  if (record < 0 || set >= kAnimSetFolders) return extra ? kFallbackExtraAnimation : kFallbackAnimation;
  return std::string("models\\") + kFolderNames[set] + tail;
}

const char* SkinName(int32_t nationality) {
  return (nationality >= 0 && nationality < 4) ? kSkinNames[nationality] : kSkinNames[4];
}

std::string PatchedSkinName(int32_t nationality, int32_t uniform) {
  std::string name = SkinName(nationality);
  // The digits replace the end of the name, so its length stays the same: uniform 7 gives
  // us_skin_expor7 and 12 gives us_skin_expo12 for nationality 0. A number above 99 keeps its last
  // two digits, and a negative one counts as 0.
  const std::string digits = std::to_string(uniform < 0 ? 0 : uniform % 100);
  name.replace(name.size() - digits.size(), digits.size(), digits);
  return name;
}

std::string PatchedFaceName(int32_t faceVariant) {
  std::string name = kFaceName;
  if (faceVariant == 0) return name;
  const std::string digits = std::to_string(faceVariant < 0 ? -faceVariant : faceVariant);
  // The first digit replaces the final t and a second one is appended: 3 gives TQ_face_expor3, 12
  // gives TQ_face_expor12. Digits after the second are dropped.
  name.back() = digits[0];
  if (digits.size() > 1) name += digits[1];
  return name;
}

bool UnitModelLoader(int32_t model, const soldier& s, ModelImage& out, int32_t variant) {
  // Taken before the counter is stepped below, so the last variant still gets its uniform from the
  // old count.
  const int32_t uniform = UniformNumber(s, model);
  const int32_t nationality = GroupNationality(s);
  const char* skin = SkinName(nationality);
  const std::string file = UnitModelFileName(model, variant);
  if (variant == kLevelsOfDetail) ++UnitSkinCounter;
  // A missing file falls back quietly: no error box inside the tick.
  FILE* f = platform::OpenGameFile(file.c_str(), "rb");
  if (!f) return false;
  const int32_t length = GetFileLength(f);
  if (length <= 0) {
    std::fclose(f);
    return false;
  }
  const uint32_t fileSize = static_cast<uint32_t>(length);
  // The extra bytes are zeroed and count towards the size handed out. A two-digit face name with
  // its terminator takes 16 bytes, so over a 14-character name at the very end of the file it runs
  // two bytes past it.
  uint8_t* data = static_cast<uint8_t*>(std::calloc(fileSize + kImageSlack, 1));
  if (!data) {
    std::fclose(f);
    return false;
  }
  const size_t read = std::fread(data, 1, fileSize, f);
  std::fclose(f);
  if (read != fileSize) {
    std::free(data);
    return false;
  }
  const bool withFace = variant != kLevelsOfDetail;
  const NamePositions& at = PositionsFor(model, variant, data, fileSize, skin, withFace);
  const std::string skinText = PatchedSkinName(nationality, uniform);
  // No range check is needed: the patched name is as long as the one found, so at most its
  // terminator falls behind the file, within the slack.
  for (uint32_t p : at.skin) std::memcpy(data + p, skinText.c_str(), skinText.size() + 1);
  if (withFace) {
    // A two-digit face is one character longer: its terminator lands on
    // the byte after the name's own, inside the slack.
    const std::string faceText = PatchedFaceName(s.anim.face_variant);
    for (uint32_t p : at.face) {
      if (p + faceText.size() + 1 <= fileSize + kImageSlack) std::memcpy(data + p, faceText.c_str(), faceText.size() + 1);
    }
  }
  out.data = data;
  out.size = fileSize + kImageSlack;
  return true;
}

int32_t CountFaceTextures() {
  // The result is the first number without a file: files 1 to 5 give 6, and none at all gives 1. A
  // gap in the numbering ends the count.
  int32_t n = 1;
  for (;;) {
    const std::string name = "textures\\models\\TQ_face_expor" + std::to_string(n) + ".bmp";
    FILE* f = platform::OpenGameFile(name.c_str(), "rb");
    if (!f) return n;
    std::fclose(f);
    ++n;
  }
}

int32_t AnimationModelNumber(int32_t soldierIndex, int32_t record, int32_t vehicleKind) {
  const anim_record* r = AnimRecordAt(record);
  const int32_t value = r ? r->words[kAnimModelValue] : 0;
  // A value above 1000 is itself the model number and wins over the soldier's own model. Otherwise
  // infantry use their own number, and vehicles use the record number behind their base animation
  // id.
  if (value > 1000) return value;
  const soldier* s = ModelSoldierAt(soldierIndex);
  if (!s) return kFallbackModel;
  if (vehicleKind == kUnitKindInfantry) return s->model_number;
  const vehicle* v = s->get_vehicle();
  if (!v) return kFallbackModel;
  const int32_t base = v->facts.words[kVehicleAnimBase];
  return (base >= 0 && base < kAnimRecordCount) ? AnimIdIndex[base] : kFallbackModel;
}

void LoadUnitModelAndAnimation(int32_t record, int32_t soldierIndex, int32_t model) {
  soldier* sp = ModelSoldierAt(soldierIndex);
  if (!sp) return;
  soldier& s = *sp;
  const bool vehicleUnit = s.is_vehicle_unit();
  const std::string animationFile = UnitAnimationFileName(record, vehicleUnit, false);
  // The slot number must be 0 or 1, because the switch to the other slot is 1 - current_model.
  if (s.current_model < 0 || s.current_model > 1) s.current_model = 0;
  if (model == s.current_model_number && s.models[s.current_model]) {
    // Asking for the animation already bound leaves its clock running.
    if (record == s.current_anim_record) return;
    const int32_t slot = s.current_model;
    if (!BindAnimationFile(s, slot, animationFile)) BindAnimationFile(s, slot, kFallbackAnimation);
  } else {
    ModelImage image;
    // When this fails, the file is tried again by name below, without patched names, before the
    // fallback model is used.
    const bool fromMemory = (IsActiveInfantry(s) || vehicleUnit) && UnitModelLoader(model, s, image, 0);
    // The model shown so far goes; the other main slot takes the new one.
    // Its skeleton goes with it: no weapon bone until the new one binds.
    ClearSlot(s, s.current_model);
    s.anim.weapon_bone = nullptr;
    s.anim.bone_count = 0;
    DestroyAnimation(s.previous_animation);
    s.current_model = 1 - s.current_model;
    const int32_t slot = s.current_model;
    ClumpWrapperClass* wrapper = SlotWrapper(s, slot);
    // The target slot is emptied too, so nothing of an earlier model remains if the load fails.
    ClearSlot(s, slot);
    const int32_t mode = s.unit_kind == kUnitKindTurreted ? ClumpWrapperClass::kTaggedParts
                                                              : ClumpWrapperClass::kAllAtomics;
    bool loaded = false;
    if (fromMemory) {
      RwMemory block{image.data, image.size};
      loaded = wrapper->LoadClumpFromMemory(&block, false, mode);
    } else {
      loaded = wrapper->LoadClump(UnitModelFileName(model, 0).c_str(), mode);
    }
    int32_t bound = model;
    if (!loaded) {
      wrapper->LoadClump(kFallbackModelFile, mode);
      bound = kFallbackModel;
    }
    s.bind_model_slot(slot);
    // The new model stands where the soldier stands.
    wrapper->SetPosition(s.position);
    wrapper->SetHeading(s.facing);
    // The fallback model skips the requested animation and goes straight to its own. Its number is
    // then stored as the current one, so the next request for the missing model tries the file
    // again.
    bool animated = bound != kFallbackModel && BindAnimationFile(s, slot, animationFile);
    if (!animated) animated = BindAnimationFile(s, slot, kFallbackAnimation);
    // Without even the fallback animation the model number stays as it was.
    if (animated) s.current_model_number = bound;
    // Also without a model: the parts and frames of the one that went are
    // let go.
    if (vehicleUnit) VehicleModelSetup(s.vehicle, s.model_slots[slot].clump);
  }
  // The clock starts again with the new animation.
  ClumpWrapperClass* wrapper = s.models[s.current_model];
  const SoldierModelSlot& bound = s.model_slots[s.current_model];
  // Leaving here keeps the old record number and clock values, since no animation is there to
  // time.
  if (!wrapper || !(wrapper->Flags() & ClumpWrapperClass::kAnimated) || !bound.animation) return;
  SoldierAnimState& a = s.anim;
  const anim_record* r = AnimRecordAt(record);
  const int32_t frames = r ? r->words[kAnimFrameCount] : 0;
  // The time per frame counts the gaps between frames: 21 frames over 2 seconds make 20 gaps of
  // 0.1 seconds.
  a.duration = bound.animation->duration;
  // A record of one frame (or none) holds its single pose for the whole length.
  a.seconds_per_frame = frames > 1 ? a.duration / static_cast<float>(frames - 1) : a.duration;
  a.anim_time = 0.0f;
  a.frame_index = 0;
  a.step_time = 0.0f;
  a.last_fire_frame = 0;
  a.frame_number = 0.0f;
  a.fired = false;
  a.last_applied_frame = -1;
  s.current_anim_record = record;
  if (RpHAnimHierarchy* h = bound.hierarchy) {
    // Playback begins at the start of the animation, or at its end when the two flags add up to
    // zero. soldier::bind_animation must therefore set forward before it calls this function.
    RpHAnimHierarchySetCurrentAnimTime(h, (a.forward + a.play_override) != 0 ? 0.0f : a.duration);
    s.bind_weapon_bone(h);
  }
}

void LoadExtraModel(int32_t record, int32_t soldierIndex, int32_t model) {
  soldier* sp = ModelSoldierAt(soldierIndex);
  if (!sp) return;
  soldier& s = *sp;
  constexpr int32_t kSlot = 2;
  const bool vehicleUnit = s.is_vehicle_unit();
  const anim_record* r = AnimRecordAt(record);
  // A model value of 2 marks a record whose extra model has its own animation file, the one ending
  // in b.
  const bool extraAnimation = r && r->words[kAnimModelValue] == 2;
  ClumpWrapperClass* wrapper = SlotWrapper(s, kSlot);
  if (model == s.current_model_number && wrapper->Clump()) {
    if (!BindAnimationFile(s, kSlot, UnitAnimationFileName(record, vehicleUnit, false))) {
      BindAnimationFile(s, kSlot, kFallbackExtraAnimation);
    }
    return;
  }
  ClearSlot(s, kSlot);
  // The folder follows the kind of unit, not the range of the model number as in
  // UnitModelFileName.
  const std::string file = vehicleUnit ? "models\\vehicle\\" + std::to_string(model) + ".dff"
                                       : "models\\unit_dff\\" + std::to_string(model) + ".dff";
  int32_t bound = model;
  if (!wrapper->LoadClump(file.c_str(), ClumpWrapperClass::kAllAtomics)) {
    wrapper->LoadClump(kFallbackExtraModelFile, ClumpWrapperClass::kAllAtomics);
    bound = kFallbackExtraModel;
  }
  // Runs after either load, so the slot's frame and matrix belong to the clump now in the wrapper
  // and not to the one just unloaded.
  s.bind_model_slot(kSlot);
  wrapper->SetPosition(s.position);
  wrapper->SetHeading(s.facing);
  const bool animated =
      bound != kFallbackExtraModel && BindAnimationFile(s, kSlot, UnitAnimationFileName(record, vehicleUnit, extraAnimation));
  if (!animated) BindAnimationFile(s, kSlot, kFallbackExtraAnimation);
}

namespace unit_models_testing {
void ResetNamePositions() {
  // The positions and the model list are cleared together, because the list decides whether a new
  // model may still be remembered.
  g_positions.clear();
  g_modelNumbers.clear();
  g_searches = 0;
}
// Counts full searches, so loading an unchanged, remembered file again leaves the number as it
// was.
int32_t SearchCount() { return g_searches; }
}  // namespace unit_models_testing
