/*
 * Loads the demo install's data files into the global game tables and checks the result from
 * several sides: row counts, the links from groups to units, weapons and vehicles, particular
 * rows, name lists and file checksums. The fixture makes the install directory current, creates
 * empty tables and then loads them, in that order, and frees them after each test. Links between
 * tables are row numbers, with -1 for none in unit and weapon slots, while the ids in the data are
 * turned into rows by the Find functions. Many expected values describe the demo data itself, so
 * editing those files means updating them here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/GameDatabase.h"
#include "core/DataFileChecksums.h"
#include "platform/kit/Random.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

// An environment variable that is set but empty counts as unset, so the path built in at compile
// time is used then too.
std::string DemoDir() {
  const char* env = std::getenv("TAVO_INSTALL_PATH");
  return env && *env ? env : TAVO_DEMO_DIR;
}

// The demo install made current, its database loaded, diagnostics and boxes kept.
class DemoDatabaseTest : public ::testing::Test {
 protected:
  // The directory changes during construction, before SetUp loads anything, and the log capture is
  // also a member, so messages from the load itself are recorded.
  DemoDatabaseTest() : current_(DemoDir()) {}
  void SetUp() override {
    platform::ClearPathCache();
    // Answers every box with OK and keeps its text, so a complaint while loading can't stop the
    // run waiting for a click. The hook captures this, which is why TearDown has to remove it
    // before the fixture goes away.
    platform::SetMessageBoxHook([this](const platform::MessageBoxRecord& box) {
      boxes.push_back(box.text);
      return IDOK;
    });
    // The loader fills tables that must already exist, so this call comes first.
    CreateEmptyGameTables();
    LoadGameDatabase();
  }
  void TearDown() override {
    FreeGameTables();
    platform::SetMessageBoxHook(nullptr);
  }

  static int32_t WeaponRowOf(int32_t id) { return FindWeaponIndex(id); }
  // The row is used unchecked, so a -1 from WeaponRowOf must not be passed on; a test should use
  // only ids or slots known to be filled. Group below has the same condition for its id.
  static const char* WeaponAt(int32_t row) { return WeaponName(Weapon_data_base->rows[row]); }
  static const group_facts& Group(int32_t id) { return Group_data_base->rows[FindGroupIndex(id)]; }

  testing_support::ScopedCurrentDir current_;
  testing_support::CapturedLog capture_;
  std::vector<std::string> boxes;
};

TEST_F(DemoDatabaseTest, LoadsWithoutAnyComplaint) {
  // Each message becomes a failure of its own, so one run shows the full list of complaints
  // instead of just a count.
  for (const std::string& m : capture_.writes()) ADD_FAILURE() << m;
  for (const std::string& b : boxes) ADD_FAILURE() << b;
  EXPECT_EQ(Unit_data_base->count, 16);
  EXPECT_EQ(Weapon_data_base->count, 41);  // the GE copy of weapon 1004 is dropped
  EXPECT_EQ(Vehicle_data_base->count, 5);
  EXPECT_EQ(Group_data_base->count, 51);  // 15 more rifle squads, 2 weapons squads, 17 grenadier squads
  EXPECT_EQ(ElementRowCount, 128);
}

TEST_F(DemoDatabaseTest, GroupsReachUnitsWeaponsAndVehicles) {
  std::set<int32_t> vehiclesUsed;
  for (int32_t g = 0; g < Group_data_base->count; ++g) {
    const group_facts& row = Group_data_base->rows[g];
    SCOPED_TRACE(GroupName(row));
    int filled = 0;
    for (int s = 0; s < kGroupUnitSlotCount; ++s) {
      // A slot is stored twice: as a unit's row number and as the coded value from which that unit
      // can be checked. An empty slot has -1 in both.
      int32_t unit = row.words[kGroupUnitSlots + s];
      int32_t value = row.words[kGroupSlotValues + s];
      if (unit == -1) {
        EXPECT_EQ(value, -1);
        continue;
      }
      ++filled;
      // These two are assertions because the unit is used as an index straight afterwards.
      ASSERT_GE(unit, 0);
      ASSERT_LT(unit, Unit_data_base->count);
      // The value packs a team digit above the unit id. The rifle squad's 101003, for example, is
      // 100000 + 1003: team 1 and unit 1003.
      EXPECT_EQ(Unit_data_base->data[unit].words[kUnitDataUnitId], value % kGroupTeamDigitUnit);
      EXPECT_LE(value / kGroupTeamDigitUnit, kGroupMaxTeamDigit);
      // Every unit carries at least one weapon row in slots 0-2.
      bool armed = false;
      // All four slots must hold a valid row or -1, but only the first three count as being armed;
      // a unit with nothing but a weapon in slot 3 would fail.
      for (int w = 0; w < 4; ++w) {
        int32_t weapon = Unit_data_base->data[unit].words[kUnitDataWeapon0 + w];
        EXPECT_GE(weapon, -1);
        EXPECT_LT(weapon, Weapon_data_base->count);
        armed = armed || (w < 3 && weapon >= 0);
      }
      EXPECT_TRUE(armed);
    }
    EXPECT_GT(filled, 0);
    // The id has to be tested and not the row: a group without a vehicle has 0 in kGroupVehicle,
    // which is also the number of a real vehicle row.
    if (row.words[kGroupVehicleId] != 0) {
      int32_t v = row.words[kGroupVehicle];
      ASSERT_GE(v, 0);
      ASSERT_LT(v, Vehicle_data_base->count);
      EXPECT_EQ(Vehicle_data_base->rows[v].words[kVehicleId], row.words[kGroupVehicleId]);
      EXPECT_TRUE(row.words[kGroupTypeClass] >= 8 && row.words[kGroupTypeClass] != 17);
      vehiclesUsed.insert(v);
      int mounted = 0;
      for (int32_t first : {kVehicleMount1Weapons, kVehicleMount2Weapons})
        for (int k = 0; k < kVehicleMountWeapons; ++k) {
          int32_t weapon = Vehicle_data_base->rows[v].words[first + k];
          EXPECT_GE(weapon, -1);
          EXPECT_LT(weapon, Weapon_data_base->count);
          // The comparison adds 1 for each filled weapon place over both mounts, so a vehicle
          // passes with a weapon on either one.
          mounted += weapon >= 0;
        }
      EXPECT_GT(mounted, 0);
    } else {
      EXPECT_EQ(row.words[kGroupVehicle], 0);
    }
  }
  EXPECT_EQ(vehiclesUsed.size(), 5u);  // every vehicle is fielded by some group
}

TEST_F(DemoDatabaseTest, TheTankSectionChain) {
  const group_facts& tanks = Group(1003);
  EXPECT_STREQ(GroupName(tanks), "Tank section");
  const vehicle_facts& tank = Vehicle_data_base->rows[tanks.words[kGroupVehicle]];
  EXPECT_STREQ(VehicleName(tank), "Medium tank");
  EXPECT_LE(tank.words[kVehicleKind], kVehicleKindTurretLimit);
  EXPECT_STREQ(WeaponAt(tank.words[kVehicleMount1Weapons]), "Tank gun 75");
  EXPECT_STREQ(WeaponAt(tank.words[kVehicleMount2Weapons]), "Coaxial machine gun");
  EXPECT_GT(tank.words[52 + 3], 0);  // smoke rounds for the gun
  EXPECT_STREQ(UnitClassName(Unit_data_base->data[tanks.words[kGroupUnitSlots]]), "Tank crewman");

  const group_facts& gun = Group(12004);
  const vehicle_facts& pak = Vehicle_data_base->rows[gun.words[kGroupVehicle]];
  EXPECT_GT(pak.words[kVehicleKind], kVehicleKindTurretLimit);  // a gun: representative kind 1
  EXPECT_STREQ(WeaponAt(pak.words[kVehicleMount1Weapons]), "Antitank gun 75");

  const group_facts& squad = Group(1001);
  // Slot 5 has a team digit of 1, so it belongs to the second team when counting from 0.
  EXPECT_EQ(squad.words[kGroupSlotValues + 5], 100000 + 1003);  // team 1's machine gunner
  const unit_data& leader = Unit_data_base->data[squad.words[kGroupUnitSlots]];
  EXPECT_STREQ(UnitClassName(leader), "Squad leader");
  EXPECT_STREQ(WeaponAt(leader.words[kUnitDataWeapon0]), "Submachine gun");
  EXPECT_STREQ(WeaponAt(leader.words[kUnitDataWeapon0 + 3]), "Hand grenade");
  // Slot 2 is empty although slot 3 holds the grenade, so code walking a unit's weapons can't stop
  // at the first -1.
  EXPECT_EQ(leader.words[kUnitDataWeapon0 + 2], -1);
}

TEST_F(DemoDatabaseTest, WeaponRowsTheGameNamesExist) {
  // These two constants are row numbers, not ids. Moving the rows in the weapon data would break
  // them even if every id stayed the same.
  EXPECT_EQ(Weapon_data_base->rows[kSharedCloseCombatRow].words[kWeaponId], 1000);
  EXPECT_EQ(Weapon_data_base->rows[kSharedGrenadeRow].words[kWeaponId], 1001);
  for (int32_t id : {12000, 12001, 1004,  1038,  1039,  1040,  1041,  1042,  1043,  1044, 12065,
                     12066, 12075, 12076, 12077, 12078, 12079, 12027, 12028, 12029, 1014, 1017})
    EXPECT_GE(WeaponRowOf(id), 0) << id;
  // The class-code rule, and the first row of a duplicated id.
  const weapon_facts& fighter = Weapon_data_base->rows[WeaponRowOf(1004)];
  EXPECT_STREQ(WeaponName(fighter), "Fighter cannon");
  EXPECT_EQ(fighter.words[kWeaponClassCode], 1001);
  EXPECT_EQ(fighter.words[kWeaponKindCode], 0);
  const weapon_facts& hull = Weapon_data_base->rows[WeaponRowOf(12042)];
  EXPECT_EQ(hull.words[kWeaponClassCode], 12001);
  EXPECT_EQ(hull.words[kWeaponKindCode], 0);
  // Word 20, the fire mode: every mode is there, 1 indirect only (mortars,
  // guns, aircraft), 2 direct only (rifles, machine guns, the tanks' and
  // anti-tank guns), 3 either (grenades).
  std::set<int32_t> categories;
  for (int32_t i = 0; i < Weapon_data_base->count; ++i)
    categories.insert(Weapon_data_base->rows[i].words[kWeaponCategory]);
  // The sets must be equal, so an unexpected fourth mode fails just as a missing one does.
  EXPECT_EQ(categories, (std::set<int32_t>{1, 2, 3}));
  EXPECT_EQ(Weapon_data_base->rows[WeaponRowOf(1002)].words[kWeaponCategory], 2);  // the service rifle
  EXPECT_EQ(Weapon_data_base->rows[WeaponRowOf(1020)].words[kWeaponCategory], 1);  // the light mortar
  EXPECT_EQ(Weapon_data_base->rows[WeaponRowOf(1001)].words[kWeaponCategory], 3);  // the hand grenade
}

TEST_F(DemoDatabaseTest, GroupClassification) {
  struct Case {
    int32_t id, nationality;
  };
  for (const Case& c : {Case{1001, 0}, Case{1101, 1}, Case{1201, 2}, Case{1301, 3}, Case{12001, 4}})
    EXPECT_EQ(Group(c.id).words[kGroupNationality], c.nationality) << c.id;
  EXPECT_EQ(Group(12003).words[kGroupVariant], 6);
  EXPECT_EQ(Group(12003).words[kGroupCategory], 2);
}

TEST_F(DemoDatabaseTest, ElementsAnimationsAndSettings) {
  // One byte more than the name field, for the terminating zero.
  char name[kElementNameLength + 1];
  GetElementName(elements_data_base[9], name);
  EXPECT_STREQ(name, "House ground");
  EXPECT_TRUE(elements_data_base[9].words[kElementFlags] & kElementBuildingGround);
  EXPECT_EQ(elements_data_base[9].words[kElementRuinType], 10);
  EXPECT_TRUE(elements_data_base[6].words[kElementFlags] & kElementBlocksSight);
  EXPECT_TRUE(elements_data_base[7].words[kElementFlags] & kElementObstacle);
  EXPECT_TRUE(elements_data_base[13].words[kElementFlags] & kElementMined);
  // Fields and woods catch fire, bare ground does not.
  for (int32_t burns : {1, 4, 5, 6}) EXPECT_TRUE(elements_data_base[burns].words[kElementFlags] & kElementBlastCloud);
  for (int32_t bare : {0, 2, 10, 14}) EXPECT_FALSE(elements_data_base[bare].words[kElementFlags] & kElementBlastCloud);
  EXPECT_TRUE(elements_data_base[17].words[kElementFlags] & kElementGroundPickHeight);

  // The rifle, sub-machine gun, pistol, light machine gun, bazooka and
  // mortar sets, with the requests up to 211 a soldier without a stance plays.
  for (int32_t base : {0, 500, 1500, 2000, 4000, 4500})
    for (int32_t n = 0; n <= 211; ++n) ASSERT_EQ(AnimIdIndex[base + n], base + n) << base + n;
  // Record 10 leads on to record 11 through its follow-up word, so a wrong value here would send
  // the soldier into a different animation after firing.
  EXPECT_EQ(anim_data_base[10].words[kAnimModelValue], 1);  // FIRE_RIFLE
  EXPECT_EQ(anim_data_base[10].words[kAnimFollowUp], 11);
  EXPECT_GT(AnimGroundSpeed(anim_data_base[19]), 0.0f);  // WALK
  // Every vehicle's set has its records.
  for (int32_t v = 0; v < Vehicle_data_base->count; ++v) {
    // The base is stored counting from 1 and AnimIdIndex counts from 0, hence the subtraction: a
    // stored 9001 would start the set at 9000.
    int32_t setBase = Vehicle_data_base->rows[v].words[kVehicleAnimBase] - 1;
    for (int32_t n = 0; n < 30; ++n) EXPECT_EQ(AnimIdIndex[setBase + n], setBase + n);
  }
  EXPECT_EQ(anim_data_base[9010].words[kAnimFollowUp], 1);

  const int32_t weather[kWeatherCount] = {2, 5, 8, 20, 15, 6};
  for (int w = 0; w < kWeatherCount; ++w) EXPECT_EQ(WeatherVisibility[w], weather[w]);
  EXPECT_EQ(BuildingDamageThresholds[0], 50);
  EXPECT_EQ(BuildingDamageThresholds[14], 300);
}

// Lines 2.. of a name list, as the game would cut them.
std::set<std::string> ListNames(const std::string& file) {
  // The file is opened in binary, so Windows line ends keep their carriage return and it has to be
  // removed below.
  std::ifstream in(DemoDir() + "/Data/Base/" + file, std::ios::binary);
  std::set<std::string> names;
  std::string line;
  // The first line is read and thrown away, since names begin on the second.
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Names are cut to 25 characters so that a long one still matches what PickSoldierName
    // returns. The set folds duplicates together, so its size counts distinct names.
    names.insert(line.substr(0, 25));
  }
  return names;
}

TEST_F(DemoDatabaseTest, NamesAreDrawnFromEveryNationalitysList) {
  // The order matters: the position in this array is the list number passed to PickSoldierName, so
  // GENames.txt has to stay at 4.
  const char* files[kNameListCount] = {"USNames.txt", "brnames.txt", "cdnames.txt", "frnames.txt", "GENames.txt"};
  // A fixed seed makes the ten draws from each list the same on every run, so a failure can be
  // repeated.
  RpRandomSeed(2024);
  for (int32_t list = 0; list < kNameListCount; ++list) {
    std::set<std::string> names = ListNames(files[list]);
    // This also catches a file that could not be opened, which would give an empty set and make
    // the later failures misleading.
    ASSERT_GE(names.size(), 20u);
    for (int i = 0; i < 10; ++i) {
      char out[kSoldierNameSize];
      PickSoldierName(list, out);
      EXPECT_TRUE(names.count(out)) << list << " " << out;
    }
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DemoDatabaseTest, ChecksumsMatchARecomputation) {
  ASSERT_TRUE(DataFileChecksums::Compute());
  for (int i = 0; i < kDataFileCount; ++i) {
    std::string path = DemoDir() + "/Data/Base/" + DataFileNames[i].GetNarrow();
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    uint8_t x = 0;
    // The checksum is one byte, the XOR of the whole file: bytes 0x12 and 0x34 give 0x26. The
    // stream buffer iterator is needed because it does not skip white space as formatted reading
    // would.
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) x ^= static_cast<uint8_t>(*it);
    EXPECT_EQ(DataFileChecksums::Bytes[i], x) << path;
  }
}

TEST_F(DemoDatabaseTest, LoadingAgainGivesTheSameTables) {
  // The tables are copied before the second load because the globals will then refer to newly
  // filled ones; comparing pointers alone would show nothing.
  auto units = std::make_unique<UnitTable>(*Unit_data_base);
  auto weapons = std::make_unique<WeaponTable>(*Weapon_data_base);
  auto vehicles = std::make_unique<VehicleTable>(*Vehicle_data_base);
  auto groups = std::make_unique<GroupTable>(*Group_data_base);
  std::vector<anim_record> anims(anim_data_base, anim_data_base + kAnimRecordCount);
  std::vector<int32_t> index(AnimIdIndex, AnimIdIndex + kAnimRecordCount);
  // The second load starts from empty tables, as SetUp did, so rows from the first can neither be
  // added to nor hide a missing one.
  CreateEmptyGameTables();
  LoadGameDatabase();
  // Comparing raw bytes covers the count and the unused rows too, so anything left unset by the
  // loader would show up as a difference.
  EXPECT_EQ(std::memcmp(units.get(), Unit_data_base, sizeof(UnitTable)), 0);
  EXPECT_EQ(std::memcmp(weapons.get(), Weapon_data_base, sizeof(WeaponTable)), 0);
  EXPECT_EQ(std::memcmp(vehicles.get(), Vehicle_data_base, sizeof(VehicleTable)), 0);
  EXPECT_EQ(std::memcmp(groups.get(), Group_data_base, sizeof(GroupTable)), 0);
  EXPECT_EQ(std::memcmp(anims.data(), anim_data_base, sizeof(anim_record) * kAnimRecordCount), 0);
  EXPECT_EQ(std::memcmp(index.data(), AnimIdIndex, sizeof(AnimIdIndex)), 0);
}

TEST_F(DemoDatabaseTest, ShutdownLeavesNoTable) {
  // TearDown frees the tables once more after this test, so FreeGameTables has to accept tables
  // that are already gone.
  FreeGameTables();
  EXPECT_EQ(anim_data_base, nullptr);
  EXPECT_EQ(elements_data_base, nullptr);
  EXPECT_EQ(Unit_data_base, nullptr);
  EXPECT_EQ(Weapon_data_base, nullptr);
  EXPECT_EQ(Vehicle_data_base, nullptr);
  EXPECT_EQ(Group_data_base, nullptr);
  // With no tables, the lookups must answer -1 instead of reading through a null pointer. The ids
  // are ones that demo data would normally be asked for.
  EXPECT_EQ(FindUnitIndex(1001), -1);
  EXPECT_EQ(FindWeaponIndex(1002), -1);
  EXPECT_EQ(FindVehicleIndex(1101), -1);
  EXPECT_EQ(FindGroupIndex(1001), -1);
}

}  // namespace
