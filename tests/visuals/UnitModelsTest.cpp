// Unit and vehicle models: file names, the skin and face patch on a model's
// bytes, the face count, binding the demo models and their animations, the
// fallbacks, and the vehicle tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "battle/AnimationDatabase.h"
#include "battle/BattleSettings.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Texture.h"
#include "platform/win32/Files.h"
#include "support/TempDir.h"
#include "tools/demodata/ModelBuilder.h"
#include "tools/demodata/ModelWriter.h"
#include "visuals/RifleAnimations.h"
#include "visuals/UnitModels.h"
#include "visuals/UnitTestSupport.h"
#include "visuals/VehicleModelSetup.h"
#include "world/ClumpWrapperClass.h"
#include "world/SharedAnimations.h"

namespace {

using unittest::UnitTest;

// Checks the way from a model or animation number to what a soldier or vehicle shows. The first
// tests cover the file names and the patched texture names alone; the SkinPatch tests then run the
// loader over small fake files in a temporary folder. The rest bind animations through
// soldier::bind_animation on the demo data and look at the slots, bones, shared clips and vehicle
// links it fills. Several results depend on state outside the soldier, namely UnitSkinCounter,
// BattleSettingsRead, the current directory and the path cache, so tests set or restore what they
// rely on.
TEST(UnitModelNames, ModelFilesByNumberAndLevelOfDetail) {
  struct Case {
    int32_t model, variant;
    const char* file;
  };
  // Numbers 7999 to 11999 are vehicles, with both borders tested from each side. Variants 1 to 9
  // add a letter counted from m, so 5 gives q and 9 gives u; 0 and 10 add none.
  const Case cases[] = {
      {8000, 0, "models\\vehicle\\8000.dff"},   {7999, 0, "models\\vehicle\\7999.dff"},
      {11999, 0, "models\\vehicle\\11999.dff"}, {12000, 0, "models\\unit_dff\\12000.dff"},
      {7998, 0, "models\\unit_dff\\7998.dff"},  {1001, 1, "models\\unit_dff\\1001m.dff"},
      {1001, 9, "models\\unit_dff\\1001u.dff"}, {12001, 5, "models\\unit_dff\\12001q.dff"},
      {1001, 10, "models\\unit_dff\\1001.dff"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnitModelFileName(c.model, c.variant), c.file);
}

TEST(UnitModelNames, AnimationFilesByRecord) {
  // Record numbers are padded to three digits, so 7 becomes 007. The second argument sends the
  // record to the vehicle folder, and the third adds a b to the name.
  EXPECT_EQ(UnitAnimationFileName(7, false, false), "models\\rifle\\007.anm");
  EXPECT_EQ(UnitAnimationFileName(560, false, false), "models\\sub\\560.anm");
  EXPECT_EQ(UnitAnimationFileName(42, false, false), "models\\rifle\\042.anm");
  EXPECT_EQ(UnitAnimationFileName(4521, false, true), "models\\mortar\\4521b.anm");
  EXPECT_EQ(UnitAnimationFileName(16100, false, false), "models\\heavyfrench\\16100.anm");
  EXPECT_EQ(UnitAnimationFileName(9002, true, false), "models\\vehicle\\9002.anm");
  // A record past the folder table has no file of its own: the fallback.
  EXPECT_EQ(UnitAnimationFileName(20000, false, false), "models\\22001.anm");
  // The third argument also picks the fallback: 22002 with it, 22001 without.
  EXPECT_EQ(UnitAnimationFileName(24999, false, true), "models\\22002.anm");
  EXPECT_STREQ(AnimSetFolder(34), "heavy42\\");
  EXPECT_STREQ(AnimSetFolder(40), "");
}

TEST(UnitModelNames, SkinAndFaceTexts) {
  // The skin number overwrites the end of the name, so the length stays 14: 7 replaces the t, 42
  // replaces the r and the t.
  EXPECT_EQ(PatchedSkinName(2, 7), "cd_skin_expor7");
  EXPECT_EQ(PatchedSkinName(2, 42), "cd_skin_expo42");
  EXPECT_EQ(PatchedSkinName(0, 0), "us_skin_expor0");
  EXPECT_EQ(PatchedSkinName(9, 3), "ge_skin_expor3");
  EXPECT_EQ(PatchedFaceName(0), "TQ_face_export");
  EXPECT_EQ(PatchedFaceName(3), "TQ_face_expor3");
  // A face number only replaces the t, so a two-digit one makes the name 15 characters, one longer
  // than the plain name. Face 0 keeps the plain name.
  EXPECT_EQ(PatchedFaceName(12), "TQ_face_expor12");
}

// A fake model file: names at known places among other bytes.
std::string FakeModel(const std::string& skin, int32_t copies) {
  std::string bytes = "header..";
  for (int32_t i = 0; i < copies; ++i) {
    // The zero bytes need an explicit length, as a plain literal would end at the first one. Two
    // of them after each name leave room for a face name one character longer and still a
    // terminator.
    bytes += skin + std::string("\0\0", 2) + "TQ_face_export" + std::string("\0\0", 2) + "gap";
  }
  return bytes + "us_skin_expor";  // a partial name at the end is left alone
}

// Runs UnitModelLoader on files written into a temporary folder. Name positions remembered from
// earlier loads are dropped and the skin counter set to 0 before each test, because both would
// change which bytes get patched. The destructor clears BattleSettingsRead, which switches how the
// skin number is chosen.
class SkinPatch : public UnitTest {
 protected:
  SkinPatch() {
    unit_models_testing::ResetNamePositions();
    UnitSkinCounter = 0;
  }
  ~SkinPatch() override { BattleSettingsRead = false; }

  // Writes the fake model under the demo tree's name for `model`.
  void WriteModel(int32_t model, int32_t variant, const std::string& bytes) {
    const std::string path = temp_.path() + "/" + UnitModelFileNameSlashed(model, variant);
    std::string dir = path.substr(0, path.rfind('/'));
    std::string command = "mkdir -p '" + dir + "'";
    // Opening a file for writing does not create its folders, so they are made first. The
    // assertion leaves only WriteModel, not the test that called it.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Model names carry backslashes; they become slashes here so that the file lands in real
  // subfolders.
  static std::string UnitModelFileNameSlashed(int32_t model, int32_t variant) {
    std::string name = UnitModelFileName(model, variant);
    for (char& c : name) c = c == '\\' ? '/' : c;
    return name;
  }
  // Loads from inside the temporary folder and returns the patched bytes as a string, or an empty
  // one when the loader fails. The image buffer belongs to the caller and is released with free
  // after the copy.
  std::string Load(int32_t model, const soldier& s, int32_t variant) {
    testing_support::ScopedCurrentDir in(temp_.path());
    ModelImage image;
    if (!UnitModelLoader(model, s, image, variant)) return "";
    std::string out(reinterpret_cast<char*>(image.data), image.size);
    std::free(image.data);
    return out;
  }

  testing_support::TempDir temp_;
};

TEST_F(SkinPatch, EveryOccurrenceTakesTheUniformAndTheFace) {
  soldier& s = AddInfantry(0, 1001, 2);
  s.anim.face_variant = 12;
  WriteModel(1001, 0, FakeModel("cd_skin_export", 3));
  BattleSettingsRead = true;
  // With the settings read, the skin number comes from the group and not from the counter: type
  // code 142 shows up as skin 42. Nationality 2 gives the cd prefix.
  Group_data_base->rows[0].words[kGroupTypeCode] = 142;
  group_table[s.group]->name_record.id = 0;
  const std::string bytes = Load(1001, s, 0);
  ASSERT_FALSE(bytes.empty());
  // The image is 20 bytes longer than the file, whatever the names need. Three inserted face
  // names, each one character longer, would add only 3, so the names are written over the old
  // ones.
  EXPECT_EQ(bytes.size(), FakeModel("cd_skin_export", 3).size() + 20);
  size_t skins = 0, faces = 0;
  for (size_t at = bytes.find("cd_skin_expo42"); at != std::string::npos; at = bytes.find("cd_skin_expo42", at + 1))
    ++skins;
  for (size_t at = bytes.find("TQ_face_expor12"); at != std::string::npos; at = bytes.find("TQ_face_expor12", at + 1))
    ++faces;
  EXPECT_EQ(skins, 3u);
  EXPECT_EQ(faces, 3u);
  EXPECT_EQ(bytes.find("cd_skin_export"), std::string::npos);
  // The partial name is 13 bytes and is followed by the 20 extra ones, so it starts 33 from the
  // end and lies inside the 40 searched.
  EXPECT_NE(bytes.find("us_skin_expor", bytes.size() - 40), std::string::npos);
}

TEST_F(SkinPatch, BeforeABattleTheSkinCounterNumbersTheSkinsAndTheLastLevelKeepsTheFace) {
  soldier& s = AddInfantry(0, 1001, 0);
  s.anim.face_variant = 3;
  // The counter is taken modulo 4, so 5 gives skin 1. The settings are not read in this test,
  // which is what brings the counter into use.
  UnitSkinCounter = 5;
  WriteModel(1001, 9, FakeModel("us_skin_export", 1));
  const std::string bytes = Load(1001, s, 9);
  EXPECT_NE(bytes.find("us_skin_expor1"), std::string::npos) << "5 % 4";
  EXPECT_NE(bytes.find("TQ_face_export"), std::string::npos) << "the last level keeps its face";
  EXPECT_EQ(UnitSkinCounter, 6) << "a last-level load moves the counter on";
}

TEST_F(SkinPatch, AFileIsSearchedOnceAndAgainWhenItChanges) {
  soldier& s = AddInfantry(0, 1001, 0);
  WriteModel(1001, 0, FakeModel("us_skin_export", 2));
  Load(1001, s, 0);
  Load(1001, s, 0);
  // The second load reuses the places found by the first, so two loads cost one search.
  EXPECT_EQ(unit_models_testing::SearchCount(), 1);
  // A level of detail is another file with its own places.
  WriteModel(1001, 1, "xx" + FakeModel("us_skin_export", 1));
  const std::string lod = Load(1001, s, 1);
  EXPECT_EQ(unit_models_testing::SearchCount(), 2);
  // Still skin 0: the loads so far were not of the last level, so the counter has not moved.
  EXPECT_NE(lod.find("us_skin_expor0"), std::string::npos);
  // The same file rewritten with the names elsewhere is searched again, and
  // nothing is written where the names were.
  WriteModel(1001, 0, "abc" + FakeModel("us_skin_export", 2));
  const std::string moved = Load(1001, s, 0);
  EXPECT_EQ(unit_models_testing::SearchCount(), 3);
  // The first name moved from offset 8 to 11, so the first 11 bytes, the added abc and the 8 of
  // the header, must come through unchanged. The next check makes sure that no plain skin name was
  // missed at the new places.
  EXPECT_EQ(moved.substr(0, 11), "abcheader..");
  EXPECT_EQ(moved.find("us_skin_export"), std::string::npos);
}

TEST_F(SkinPatch, AMissingFileLeavesTheImageUntouched) {
  soldier& s = AddInfantry(0, 1001, 0);
  testing_support::ScopedCurrentDir in(temp_.path());
  ModelImage image;
  EXPECT_FALSE(UnitModelLoader(1001, s, image, 0));
  // With data still null there is nothing for the caller to free.
  EXPECT_EQ(image.data, nullptr);
}

TEST(FaceTextures, CountTheNumberedFacesFromOne) {
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir in(dir.path());
  EXPECT_EQ(CountFaceTextures(), 1) << "none: every soldier keeps the model's own face";
  dir.Write("textures/models/TQ_face_expor1.bmp", "x");
  dir.Write("textures/models/TQ_face_expor2.bmp", "x");
  dir.Write("textures/models/TQ_face_expor4.bmp", "x");
  // The model's own face counts as one, then faces 1 and 2 are added. Counting stops at the first
  // gap, so face 4 is not reached because 3 is absent.
  EXPECT_EQ(CountFaceTextures(), 3);
}

TEST_F(UnitTest, RifleDurationsComeFromTheDemoAnimations) {
  LoadRifleAnimationDurations();
  for (float d : RifleAnimationDurations) EXPECT_GT(d, 0.0f);

  // By stance, each from its own file: prone 031, crouching 004, standing
  // 050. Three files of different lengths tell them apart.
  testing_support::TempDir dir;
  const char* files[3] = {"models/rifle/031.anm", "models/rifle/004.anm", "models/rifle/050.anm"};
  // The frame counts rise with the stance index, so the three durations differ and a file read for
  // the wrong stance shows up. The poses are all the same, since only the length matters.
  const int32_t frames[3] = {3, 7, 13};
  float expected[3] = {};
  for (int32_t stance = 0; stance < 3; ++stance) {
    RpHAnimAnimation* clip = demodata::BuildClip(frames[stance], 1, [](float, RtQuat* q, RwV3d* t) {
      *q = RtQuat{{0.0f, 0.0f, 0.0f}, 1.0f};
      *t = RwV3d{0.0f, 0.0f, 0.0f};
    });
    ASSERT_NE(clip, nullptr);
    // The duration is read before the clip is written, because WriteAndDestroy frees it.
    expected[stance] = clip->duration;
    const std::vector<uint8_t> bytes = demodata::WriteAndDestroy(clip);
    ASSERT_FALSE(bytes.empty());
    dir.Write(files[stance], std::string(bytes.begin(), bytes.end()));
  }
  ASSERT_LT(expected[0], expected[1]);
  ASSERT_LT(expected[1], expected[2]);
  {
    testing_support::ScopedCurrentDir inDir(dir.path());
    // Relative paths looked up from the previous directory may be remembered, so the cache is
    // cleared after each change of directory and before the next load.
    platform::ClearPathCache();
    LoadRifleAnimationDurations();
  }
  platform::ClearPathCache();
  for (int32_t stance = 0; stance < 3; ++stance) EXPECT_FLOAT_EQ(RifleAnimationDurations[stance], expected[stance]);
  // A missing file leaves its stance at 0.
  {
    // Seen from inside the models folder, a name starting with models/ leads nowhere, so all three
    // files are missing.
    testing_support::ScopedCurrentDir inEmpty(dir.path() + "/models");
    platform::ClearPathCache();
    LoadRifleAnimationDurations();
  }
  platform::ClearPathCache();
  // A failed read sets the duration to 0 instead of keeping the value of the load before.
  for (float d : RifleAnimationDurations) EXPECT_EQ(d, 0.0f);
  // The durations are global, so the demo values are loaded again for whatever runs next.
  LoadRifleAnimationDurations();
}

TEST_F(UnitTest, AnInfantrymanBindsHisModelAndTheAnimationOfTheId) {
  soldier& s = AddInfantry(0, 1001);
  s.anim.stance = 1;
  s.bind_animation(1);  // REST of the rifle set
  EXPECT_EQ(s.current_model_number, 1001);
  EXPECT_EQ(s.current_anim_record, 1);
  // The first bind lands in slot 1, not 0, because a new model goes into the other main slot than
  // the current one.
  EXPECT_EQ(s.current_model, 1) << "the main slots take turns";
  const SoldierModelSlot& slot = s.model_slots[1];
  ASSERT_NE(slot.clump, nullptr);
  ASSERT_NE(slot.animation, nullptr);
  ASSERT_NE(slot.hierarchy, nullptr);
  EXPECT_EQ(slot.frame, RpClumpGetFrame(slot.clump));
  EXPECT_FLOAT_EQ(s.anim.duration, slot.animation->duration);
  const int32_t frames = anim_data_base[1].words[kAnimFrameCount];
  // A clip of n frames has n - 1 steps between them: 11 frames over 1 second would give 0.1 s
  // each.
  EXPECT_FLOAT_EQ(s.anim.seconds_per_frame, s.anim.duration / static_cast<float>(frames - 1));
  // No frame has this number, so the first frame to be applied always differs from the last one.
  EXPECT_EQ(s.anim.last_applied_frame, -1);
  EXPECT_NE(s.anim.weapon_bone, nullptr) << "the demo rig has the weapon bone";
  EXPECT_EQ(s.anim.bone_count, 28);
  // Another animation of the same model keeps the model and its slot.
  RpClump* clump = slot.clump;
  // Only the animation changes here. The same clump pointer afterwards shows that the model was
  // not loaded a second time.
  s.bind_animation(41);
  EXPECT_EQ(s.current_model, 1);
  EXPECT_EQ(s.model_slots[1].clump, clump);
  EXPECT_EQ(s.current_anim_record, 41);
}

// Soldiers binding the same animation play one copy of its file; a soldier
// who goes leaves it to the others.
TEST_F(UnitTest, SoldiersPlayingOneAnimationShareItsFile) {
  soldier& a = AddInfantry(0, 1001);
  soldier& b = AddInfantry(0, 1001);
  a.anim.stance = b.anim.stance = 1;
  a.bind_animation(1);
  b.bind_animation(1);
  RpHAnimAnimation* played = a.model_slots[a.current_model].animation;
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(b.model_slots[b.current_model].animation, played);
  // The shared copy is found by file name, so asking for the same name directly gives the very
  // clip both soldiers play.
  EXPECT_EQ(played, SharedAnimation(UnitAnimationFileName(1, false, false).c_str()));
  a.release_models();
  ASSERT_NE(b.model_slots[b.current_model].hierarchy, nullptr);
  // Advancing the second soldier's hierarchy reads the clip's key frames, so the clip must have
  // survived the first soldier's release.
  EXPECT_TRUE(RpHAnimHierarchyAddAnimTime(b.model_slots[b.current_model].hierarchy, 0.1f));
  EXPECT_TRUE(RpHAnimHierarchyUpdateMatrices(b.model_slots[b.current_model].hierarchy));
  EXPECT_EQ(played->duration, b.anim.duration);
  // Binding it again after another animation plays the same copy.
  b.bind_animation(41);
  b.bind_animation(1);
  EXPECT_EQ(b.model_slots[b.current_model].animation, played);
}

// The texture names of a clump's materials, in order.
std::vector<std::string> TextureNames(RpClump* clump) {
  std::vector<std::string> names;
  // The toolkit takes plain callbacks with a data pointer, so the lambdas capture nothing and the
  // vector travels through both levels as that pointer. Returning the object keeps the walk going;
  // a null would end it. Materials without a texture add no name.
  RpClumpForAllAtomics(
      clump,
      [](RpAtomic* atomic, void* data) {
        RpGeometryForAllMaterials(
            RpAtomicGetGeometry(atomic),
            [](RpMaterial* material, void* out) {
              if (const RwTexture* t = RpMaterialGetTexture(material))
                static_cast<std::vector<std::string>*>(out)->push_back(RwTextureGetName(t));
              return material;
            },
            data);
        return atomic;
      },
      &names);
  return names;
}

// The model shown is the one patched for the soldier: his uniform number and
// his face, not the plain names the model file carries.
TEST_F(UnitTest, AnInfantrymanWearsHisUniformAndHisFace) {
  soldier& s = AddInfantry(0, 1001, 0);
  s.anim.stance = 1;
  s.anim.face_variant = 3;
  // 1 % 4 picks skin 1, which can be told apart from the 0 a fresh counter would give.
  UnitSkinCounter = 1;
  s.bind_animation(1);
  ASSERT_NE(s.model_slots[s.current_model].clump, nullptr);
  const std::vector<std::string> names = TextureNames(s.model_slots[s.current_model].clump);
  EXPECT_NE(std::find(names.begin(), names.end(), "us_skin_expor1"), names.end()) << testing::PrintToString(names);
  EXPECT_NE(std::find(names.begin(), names.end(), "TQ_face_expor3"), names.end()) << testing::PrintToString(names);
  // The plain names must be gone as well, so that a clump with both patched and unpatched
  // materials fails.
  for (const char* plain : {"us_skin_export", "TQ_face_export"}) {
    EXPECT_EQ(std::find(names.begin(), names.end(), plain), names.end()) << plain;
  }
}

TEST_F(UnitTest, ModelsStandWhereTheirSoldierStands) {
  soldier& s = AddInfantry(0, 1001);
  s.anim.stance = 1;
  s.position = {4.0f, 1.0f, 9.0f};
  s.facing = 1.5f;
  // The soldier is placed before he has a model, so binding has to hand his position and facing to
  // the new one.
  s.bind_animation(1);
  const ClumpWrapperClass* model = s.models[s.current_model];
  ASSERT_NE(model, nullptr);
  EXPECT_FLOAT_EQ(model->GetPosition().z, 9.0f);
  EXPECT_FLOAT_EQ(model->GetHeading(), 1.5f);
  // With a model bound, the move must reach it at once, with no further bind or update.
  s.set_position_and_facing({6.0f, 0.0f, -3.0f}, 0.5f);
  EXPECT_FLOAT_EQ(model->GetPosition().x, 6.0f);
  EXPECT_FLOAT_EQ(model->GetPosition().z, -3.0f);
  EXPECT_FLOAT_EQ(model->GetHeading(), 0.5f);
}

TEST_F(UnitTest, AMissingModelFallsBackToTheSpareModel) {
  soldier& s = AddInfantry(0, 3333);
  s.bind_animation(1);
  // The number kept is that of the model actually shown, not the 3333 asked for, and the animation
  // is bound on the spare model too.
  EXPECT_EQ(s.current_model_number, kFallbackModel);
  EXPECT_NE(s.model_slots[s.current_model].clump, nullptr);
  EXPECT_NE(s.model_slots[s.current_model].animation, nullptr);
}

// A model that cannot be read, nor the spare model, takes its skeleton away:
// the weapon bone is not left pointing into the model that went.
TEST_F(UnitTest, ASoldierWhoseNewModelCannotLoadHasNoWeaponBone) {
  soldier& s = AddInfantry(0, 1001);
  s.anim.stance = 1;
  s.bind_animation(1);
  ASSERT_NE(s.anim.weapon_bone, nullptr);
  testing_support::TempDir empty;
  testing_support::ScopedCurrentDir nowhere(empty.path());
  // A new model number forces a load, and from the empty folder neither that model nor the spare
  // can be found. Without the change the bound model would simply be kept.
  s.model_number = 1002;
  s.bind_animation(41);
  EXPECT_EQ(s.anim.weapon_bone, nullptr);
  EXPECT_EQ(s.anim.bone_count, 0);
  EXPECT_EQ(s.current_model_number, 1001) << "no animation bound: the number stays";
}

TEST_F(UnitTest, AVehicleBindsItsModelAndReadsItsTags) {
  soldier& s = AddVehicleUnit(0, 2);
  const int32_t base = s.base_anim_index();
  EXPECT_EQ(base, 9000);
  s.bind_animation(base + 1);
  // The vehicle's model number follows the animation id, 9000 + 1, although model_number was set
  // to 0.
  EXPECT_EQ(s.current_model_number, 9001);
  const vehicle& v = *vehicle_table[s.vehicle];
  const VehicleModelLinks& links = v.model_links;
  EXPECT_NE(links.turret_part, nullptr);
  EXPECT_TRUE(links.turret);
  EXPECT_NE(links.gun_part, nullptr);
  EXPECT_EQ(links.mounts[0].part, links.turret_part);
  EXPECT_EQ(links.mounts[0].tags[1], 360);
  EXPECT_NE(links.mounts[4].frame, nullptr) << "the gun's frame, matched by the first list's weapon";
  EXPECT_NE(links.mounts[0].frame, nullptr) << "the machine gun's frame, by the second list's";
  // The two arrays use different orders: position 0 takes the gun's frame from mount 4, and
  // position 4 the machine gun's from mount 0. An index of one must not be used in the other.
  EXPECT_EQ(v.mount_positions[0].frame, links.mounts[4].frame);
  EXPECT_EQ(v.mount_positions[4].frame, links.mounts[0].frame);
  // The arc is the 360 that mount 0 carries in tags[1], so it follows the frame across to position
  // 4.
  EXPECT_EQ(v.mount_positions[4].arc_right, 360);
  EXPECT_NE(links.marker_frames[0], nullptr);
  EXPECT_NE(links.marker_frames[1], nullptr);
  EXPECT_NE(links.special_parts[0], nullptr);
  EXPECT_EQ(links.crew_figure_count, 1);
  EXPECT_TRUE(links.crew_figures[0].has_value);
  EXPECT_FLOAT_EQ(links.crew_figures[0].value, 0.5f);
  EXPECT_GT(links.gun_length, 0.0f);
  EXPECT_EQ(s.anim.weapon_bone, nullptr) << "vehicles hold no weapon bone";
}

// A vehicle left without a model (its next one and the spare could not be
// read) keeps no parts or frames of the model that went.
TEST_F(UnitTest, AVehicleWithoutAModelLetsGoOfItsTags) {
  soldier& s = AddVehicleUnit(0, 2);
  s.bind_animation(s.base_anim_index() + 1);
  const vehicle& v = *vehicle_table[s.vehicle];
  // The links must be filled first, or the null checks below would pass without anything having
  // been let go.
  ASSERT_NE(v.model_links.gun_part, nullptr);
  // A null model clears the links, the turret frame and the frame of each mount position, since
  // pointers into the old model would otherwise remain.
  VehicleModelSetup(s.vehicle, nullptr);
  EXPECT_EQ(v.model_links.gun_part, nullptr);
  EXPECT_EQ(v.model_links.turret_part, nullptr);
  EXPECT_EQ(v.turret_frame, nullptr);
  for (const MountPosition& p : v.mount_positions) EXPECT_EQ(p.frame, nullptr);
}

}  // namespace
