/*
 * Loads the demo install's battle files through Battle::Load and through a bare ParserClass, and
 * compares the result with the demodata functions that describe the same forces, zones and victory
 * locations. The fixture enters the demo install and fills the global group table first, because
 * the battle paths are relative and group ids and names are looked up by row in that table. Two
 * tests look beyond single battles: one counts the table's group types per editor side and
 * category, the other compares the bytes SaveOptions writes with the demo options, inside a
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/GameDatabase.h"
#include "battle/GroupTable.h"
#include "core/ObjectRef.h"
#include "core/ParserClass.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Battle.h"
#include "gamesystem/EditorBattle.h"
#include "gamesystem/GameSystemClasses.h"
#include "gamesystem/World.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoWorld.h"

namespace {

using BK_GameSystem::Battle;

// The demo install with its game database loaded.
class DemoBattleFilesTest : public ::testing::Test {
 protected:
  // The working directory changes in the constructor, which gtest runs before SetUp, so the
  // database load already happens inside the demo install.
  DemoBattleFilesTest() : cwd_(TAVO_DEMO_DIR) {}
  void SetUp() override {
    CreateEmptyGameTables();
    LoadGameDatabase();
    RegisterGameSystemClasses();
  }
  void TearDown() override { FreeGameTables(); }

  // Group counts by group id.
  static std::map<int32_t, int32_t> ById(const BKAI::GroupList& list) {
    // A list entry's type is a row of Group_data_base, not a group id, so it is translated here.
    // Adding up makes the result independent of entry order and of how groups are split: entries
    // of 2 and 1 with the same id become one count of 3.
    std::map<int32_t, int32_t> counts;
    for (int32_t i = 0; i < list.Count(); ++i) {
      counts[Group_data_base->rows[list.GetEntry(i)->type].words[kGroupId]] += list.GetEntry(i)->count;
    }
    return counts;
  }
  static std::map<int32_t, int32_t> ById(const std::vector<demodata::DemoForceEntry>& force) {
    // The demo entries already carry the group id, so no table lookup is needed before the two
    // maps can be compared.
    std::map<int32_t, int32_t> counts;
    for (const demodata::DemoForceEntry& e : force) counts[e.groupType] += e.count;
    return counts;
  }

  testing_support::ScopedCurrentDir cwd_;
};

// The battle files carry the forces, zones and victory locations the battle
// run plays; their worlds stand at places of the strategic map (the
// operation's and campaign's battles are these), which it marks.
TEST_F(DemoBattleFilesTest, TheDemoBattlesLoadWithTheBattleRunsForces) {
  // One row per battle file. The force function is called with the side, and alliedPoints applies
  // to side 0 only, as side 1 is expected to have no purchase points.
  struct Case {
    const char* file;
    std::vector<demodata::DemoForceEntry> (*force)(int32_t);
    const char* world;
    int32_t alliedPoints;
    int32_t place;
    const char* placeName;
  };
  const Case cases[] = {
      {demodata::kDemoSmallBattleFile, &demodata::DemoBattleForce, "models\\world\\Villers Fossard.wld",
       demodata::kDemoAlliedPurchasePoints, 22, "Villers Fossard"},
      {demodata::kDemoFullBattleFile, &demodata::DemoFullBattleForce, "models\\world\\Villers Fossard.wld", 0, 22,
       "Villers Fossard"},
      {demodata::kDemoSecondWorldBattleFile, &demodata::DemoBattleForce, "models\\world\\Vire River.wld", 0, 23,
       "Vire River"},
  };
  const std::vector<demodata::DemoVictoryLocation> locations = demodata::DemoVictoryLocations();
  for (const Case& c : cases) {
    // The reference holds the loaded object for this pass of the loop; battle is only a borrowed
    // pointer into it and must not outlive hold.
    ObjectRef hold(Battle::Load(String(c.file), 0));
    const auto* battle = static_cast<const Battle*>(hold.Get());
    ASSERT_NE(battle, nullptr) << c.file;
    EXPECT_EQ(battle->GetWorldFileNameUnstripped(), String(c.world)) << c.file;
    EXPECT_EQ(battle->GetPlaceIndex(), c.place) << c.file;
    EXPECT_EQ(BK_GameSystem::World(String(c.world)).GetDisplayName(), String(c.placeName));
    int32_t soldiers = 0;
    for (int32_t side = 0; side < 2; ++side) {
      EXPECT_EQ(ById(battle->GetGroupList(side)), ById(c.force(side))) << c.file << " side " << side;
      EXPECT_EQ(battle->GetPurchasePoints(side), side == 0 ? c.alliedPoints : 0) << c.file << " side " << side;
      soldiers += battle->GetGroupList(side).TotalGroups();
    }
    EXPECT_GT(soldiers, 0);
    // Every deployment square lies in its side's zone.
    int32_t squares[2] = {0, 0};
    // A square covers ten units each way from its index times ten, and the four checks ask for
    // overlap with the zone, not containment: x = 3 spans 30 to 40 and passes for a zone that
    // starts at 35. A side with several zones needs its squares to overlap each of them.
    for (int32_t i = 0; i < battle->GetControlSquareCount(); ++i) {
      const BK_GameSystem::ControlSquare s = battle->GetControlSquare(i);
      ++squares[s.side];
      for (const demodata::DemoDeploymentZone& zone : demodata::DemoDeploymentZones()) {
        if (zone.side != s.side) continue;
        EXPECT_LT(s.x * 10.0f, zone.x1);
        EXPECT_GT(s.x * 10.0f + 10.0f, zone.x0);
        EXPECT_LT(s.z * 10.0f, zone.z1);
        EXPECT_GT(s.z * 10.0f + 10.0f, zone.z0);
      }
    }
    EXPECT_EQ(squares[0], 70);
    EXPECT_EQ(squares[1], 70);
    // This must stop the test on a mismatch, because the loop below uses the battle's index on the
    // demo list too. Matching by index also means that the order of the locations counts.
    ASSERT_EQ(battle->GetVictoryLocationCount(), static_cast<int32_t>(locations.size()));
    for (int32_t i = 0; i < battle->GetVictoryLocationCount(); ++i) {
      EXPECT_EQ(battle->GetVictoryLocationPosition(i), (BK_GameSystem::MapSquare{locations[i].x, locations[i].z}));
      EXPECT_EQ(battle->GetVictoryLocationState(i).pointValue, locations[i].points);
      EXPECT_EQ(battle->GetVictoryLocationState(i).initialController, demodata::DemoVictoryLocationController(i));
    }
    for (int32_t level = 0; level < 5; ++level) EXPECT_GT(battle->GetVictoryText(1, level).GetLength(), 0u);
  }
}

// What the battle loader reads of the demo battles beside this class.
TEST_F(DemoBattleFilesTest, TheLoadersSectionsArePresent) {
  for (const char* file :
       {demodata::kDemoSmallBattleFile, demodata::kDemoFullBattleFile, demodata::kDemoSecondWorldBattleFile}) {
    // A fresh parser for each file keeps sections of the previous one out of the checks. SetKey
    // chooses the section that the following GetValue calls look in.
    ParserClass parser;
    ASSERT_TRUE(parser.ParseFile(String(file))) << file;
    ASSERT_TRUE(parser.SetKey(String("MISCELLANEOUS")));
    for (const char* key : {"SUPPLY_STATUS_0", "SUPPLY_STATUS_1", "WEATHER", "GROUND_CONDITION"}) {
      EXPECT_NE(parser.GetValue(String(key)), nullptr) << file << " " << key;
    }
    for (const char* section : {"SUPPORT_LIST_0", "SUPPORT_LIST_1"}) {
      ASSERT_TRUE(parser.SetKey(String(section))) << file;
      ASSERT_NE(parser.GetValue(String("SUPPORT_0")), nullptr);
      EXPECT_EQ(parser.GetValue(String("SUPPORT_0"))->int_value, 1);
      EXPECT_EQ(parser.GetValue(String("SUPPORT_8"))->int_value, 0);
    }
  }
  ParserClass third;
  ASSERT_TRUE(third.ParseFile(String(demodata::kDemoSecondWorldBattleFile)));
  ASSERT_TRUE(third.SetKey(String("LINKS")));
  EXPECT_EQ(third.GetValue(String("SCENARIO_0"))->text, String("Demo Scenario One"));
  EXPECT_EQ(third.GetValue(String("SCENARIO_2"))->text, String());
  ParserClass settings;
  ASSERT_TRUE(settings.ParseFile(String(demodata::kDemoSettingsFile)));
  ASSERT_TRUE(settings.SetKey(String("END_STUFF")));
  EXPECT_EQ(settings.GetValue(String("THE_ENEMY_0"))->int_value, 1);
  EXPECT_EQ(settings.GetValue(String("THE_ENEMY_1"))->int_value, 0);
  // GetValue answers null for a key the section does not have, so this checks that the key is
  // absent, not that it is zero.
  EXPECT_EQ(settings.GetValue(String("CONSOLE0")), nullptr);
}

// The editor opens on its first group category: each side has group types
// in every category to take from.
TEST_F(DemoBattleFilesTest, TheEditorOffersEachSideGroupsOfEveryCategory) {
  int32_t counts[2][BK_GameSystem::kEditorCategories] = {};
  // The loop stops at the table's count because EditorCategoryOfType gives -1 for a row beyond it,
  // which could not serve as an index here.
  for (int32_t row = 0; row < Group_data_base->count; ++row) {
    ++counts[BK_GameSystem::EditorSideOfType(row)][BK_GameSystem::EditorCategoryOfType(row)];
  }
  for (int32_t side = 0; side < 2; ++side) {
    for (int32_t category = 0; category < BK_GameSystem::kEditorCategories; ++category) {
      EXPECT_GT(counts[side][category], 0) << "side " << side << ", category " << category;
    }
  }
}

// A group goes by its type's name and second name: every group a demo
// battle fields or offers in reserve is of a type of its own, so no two
// groups of a side look alike on the panel.
TEST_F(DemoBattleFilesTest, NoTwoGroupsOfADemoBattleSideShareAName) {
  // Counts the files really loaded, so that an empty folder cannot let the test pass without
  // checking anything.
  int32_t battles = 0;
  for (const char* folder : {"game\\battles\\", "game\\Basic\\"}) {
    for (const auto& entry : std::filesystem::directory_iterator(demodata::InstallRelativePath(folder))) {
      if (entry.path().extension() != ".btl") continue;
      const std::string file = folder + entry.path().filename().string();
      ObjectRef hold(Battle::Load(String(file.c_str()), 0));
      const auto* battle = static_cast<const Battle*>(hold.Get());
      ASSERT_NE(battle, nullptr) << file;
      ++battles;
      for (int32_t side = 0; side < 2; ++side) {
        std::set<std::string> names;
        // The set merges equal names while groups adds up every count, so the two agree only if
        // each group has a name of its own. One entry with a count of 2 gives one name but two
        // groups, and fails.
        int32_t groups = 0;
        // Starting and reserve groups go into the same set, so a name used once in each list is a
        // clash as well.
        for (const BKAI::GroupList* list : {&battle->GetGroupList(side), &battle->GetReserveList(side)}) {
          for (int32_t i = 0; i < list->Count(); ++i) {
            const int32_t type = list->GetEntry(i)->type;
            groups += list->GetEntry(i)->count;
            names.insert(std::string(GetGroupTypeName(type).GetNarrow()) + " / " +
                         GetGroupSecondName(type).GetNarrow());
          }
        }
        EXPECT_EQ(static_cast<int32_t>(names.size()), groups) << file << " side " << side;
      }
    }
  }
  EXPECT_GE(battles, 9);
}

// The demo install's options file is the game's default file, byte for
// byte, and reads as the defaults.
TEST_F(DemoBattleFilesTest, TheDemoOptionsAreTheDefaults) {
  const std::vector<uint8_t> demo = demodata::DefaultOptionsFile();
  ASSERT_EQ(demo.size(), 125u);
  // The options are saved and loaded by a fixed file name in the current directory, so the test
  // moves to an empty one. The change of directory is declared after dir and is therefore undone
  // before dir is destroyed.
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir inside(dir.path());
  TQ_AI::AIOptionsC defaults;
  LoadOptions(&defaults);  // no file here: the next save writes
  SaveOptions(&defaults);
  std::ifstream in(dir.path() + "/options.sav", std::ios::binary);
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, demo);
  {
    // The inner block closes the stream, which flushes the bytes to disk before LoadOptions reads
    // them.
    std::ofstream out(dir.path() + "/options.sav", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(demo.data()), static_cast<std::streamsize>(demo.size()));
  }
  TQ_AI::AIOptionsC read;
  // Two fields are altered first; otherwise the object could equal the defaults at the end even if
  // LoadOptions had read nothing.
  read.ShowTrees = false;
  read.AccuracyLevel = 7;
  LoadOptions(&read);
  EXPECT_TRUE(read.StoredFieldsEqual(TQ_AI::AIOptionsC()));
}

}  // namespace
