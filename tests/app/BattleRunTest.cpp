// The demo battle played by itself through the program's frame: it ends in
// a result, and it is the same battle however often and wherever it is
// played. Every step's state hash (every soldier, team, group and vehicle
// record and both simulation generators) agrees between two runs in this
// process, between this process and processes of their own, between the
// machines of the two sides (each with its own camera, sound and fog-of-war
// settings), and between battles played in a row and each on a fresh
// process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/ClassRegistration.h"
#include "app/CurrentBattle.h"
#include "app/GameStartup.h"
#include "battle/AnimationDatabase.h"
#include "battle/BattleMessageHooks.h"
#include "battle/BattleStart.h"
#include "battle/EndOfBattle.h"
#include "battle/SessionTurnHooks.h"
#include "battle/UnitTables.h"
#include "battle/WeaponPerformance.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "behaviour/CoverMap.h"
#include "core/AppBattleState.h"
#include "core/ObjectStream.h"
#include "gamesystem/AIOptionsC.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "opponent/CTaskForce.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "support/TempDir.h"
#include "support/battlerun/BattleRun.h"
#include "visuals/ShellHole.h"
#include "visuals/UnitModels.h"
#include "world/ExplosionDebris.h"
#include "world/VictoryFlags.h"
#include "world/WeatherGlobeClass.h"

namespace {

using battle_run::BattleRun;
using battle_run::BattleSettings;

// Turns of the determinism runs: long enough for the forces to meet.
constexpr int32_t kCompareTurns = 1200;
// A battle after another: the first one's turns (its panzer drives off
// within them), the second one's deployment and battle turns.
constexpr int32_t kWarmUpTurns = 300;
constexpr int32_t kDeploymentTurns = 20;
constexpr int32_t kAfterWarmUpTurns = 150;

// The ground speed of every animation record, as the battles read it.
std::vector<float> GroundSpeeds() {
  std::vector<float> speeds;
  for (int32_t i = 0; i < kAnimRecordCount; ++i) {
    const anim_record* record = AnimRecordAt(i);
    speeds.push_back(record ? AnimGroundSpeed(*record) : 0.0f);
  }
  return speeds;
}

// The groups the demo plan moves during the deployment: each side's first
// with a vehicle.
std::vector<full_group*> DeploymentMovers(const BattleRun& run) {
  std::vector<full_group*> movers;
  for (int32_t side = 0; side < 2; ++side) {
    for (int32_t g : run.Groups(side)) {
      full_group* group = group_table[g];
      bool vehicle = false;
      for (const soldier* m = group->first_member; m; m = m->next_in_group) vehicle = vehicle || m->is_vehicle_unit();
      if (!vehicle) continue;
      movers.push_back(group);
      break;
    }
  }
  return movers;
}

// The groups' arrivals the battle posts before it begins, counted on the way
// to the message log.
int32_t g_arrivalsBeforeStart = 0;
BattleMessageHooks g_wiredMessages;

class BattleRunTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
    ASSERT_EQ(GameInit(), 1);
  }
  void TearDown() override {
    GameShutdown();
    AppTest::TearDown();
  }

  BattleSettings Settings(uint32_t seed, int32_t turns, int32_t side = 0) const {
    BattleSettings settings;
    settings.nullBackend = backend_;
    settings.seed = seed;
    settings.stepLimit = turns;
    settings.local = battle_run::LocalSettingsOfSide(side);
    return settings;
  }

  // The battle played to its end in this process; its hashes.
  std::vector<uint64_t> Play(const BattleSettings& settings, std::string* summary = nullptr) {
    BattleRun run(settings);
    std::string why;
    EXPECT_TRUE(run.Start(&why)) << why;
    run.RunToEnd();
    if (summary) *summary = run.Summary();
    return run.Hashes();
  }

  // The battle played by the battle-run program in a process of its own.
  static std::vector<uint64_t> PlayInOwnProcess(uint32_t seed, int32_t turns, int32_t side = 0,
                                                const std::string& more = std::string()) {
    testing_support::TempDir dir;
    const std::string file = dir.path() + "/hashes.txt";
    const std::string command = std::string(TAVO_BATTLE_RUN) + " --seed " + std::to_string(seed) + " --steps " +
                                std::to_string(turns) + " --side " + std::to_string(side) + more + " --hashes " + file +
                                " > " + dir.path() + "/summary.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint64_t> hashes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) hashes.push_back(std::strtoull(line.c_str(), nullptr, 16));
    return hashes;
  }

  // The first turn at which two runs part, -1 when they agree throughout.
  static int32_t FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return static_cast<int32_t>(i);
    }
    return a.size() == b.size() ? -1 : static_cast<int32_t>(n);
  }
};

TEST_F(BattleRunTest, TheDemoBattleEndsInAResult) {
  BattleRun run(Settings(7, 3000));
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  // Both sides' forces: infantry squads, a tank, an anti-tank gun and a
  // machine-gun team each, deployed in their own zones.
  const scenario& battle = *GetCurrentScenario();
  EXPECT_EQ(run.Groups(0).size(), 5u);
  EXPECT_EQ(run.Groups(1).size(), 5u);
  EXPECT_EQ(battle.num_vehicles, 4);
  for (const demodata::DemoDeploymentZone& zone : demodata::DemoDeploymentZones()) {
    for (int32_t i = 0; i < battle.num_soldiers; ++i) {
      const soldier& s = *soldier_table[i];
      if (s.side != zone.side) continue;
      SCOPED_TRACE(i);
      EXPECT_GE(s.position.x, zone.x0 - 5.0f);
      EXPECT_LE(s.position.x, zone.x1 + 5.0f);
      EXPECT_GE(s.position.z, zone.z0 - 5.0f);
      EXPECT_LE(s.position.z, zone.z1 + 5.0f);
    }
  }
  // What the battle start made beside the forces.
  EXPECT_TRUE(App_BattleActive);
  EXPECT_NE(TheCoverMap, nullptr);
  EXPECT_NE(TheWeatherGlobe, nullptr);
  EXPECT_NE(TheExplosionDebris, nullptr);
  EXPECT_NE(TheShellHole, nullptr);
  ASSERT_NE(TheVictoryFlags, nullptr);
  EXPECT_GT(TheVictoryFlags->count, 0);
  EXPECT_GE(FaceTextureCount, 1);
  EXPECT_EQ(run.Result(0), -1);
  const int32_t turns = run.RunToEnd();
  std::printf("%s\n", run.Summary().c_str());
  EXPECT_TRUE(run.Over());
  // The players manager's results mirror each other.
  ASSERT_GE(run.Result(0), 0);
  ASSERT_LE(run.Result(0), 4);
  EXPECT_EQ(run.Result(0) + run.Result(1), 4);
  EXPECT_TRUE(GetCurrentScenario()->ended);
  EXPECT_LE(turns, 3000);
  // Either a side broke or the time limit ended it; in both cases somebody
  // fell, and the field is held unless the result is a draw.
  EXPECT_TRUE(run.BrokenSide() >= 0 || turns == 3000);
  EXPECT_EQ(run.HoldingSide() == -1, run.Result(0) == BKAI::kDraw);
  if (run.BrokenSide() >= 0) {
    EXPECT_EQ(run.HoldingSide(), 1 - run.BrokenSide());
  }
  EXPECT_GT(run.Casualties(0) + run.Casualties(1), 0);
  // Every round a man spends goes in a shot whose hit roll is made, and the
  // summary says so; only a crew's last judged shot may still wait for its
  // vehicle's fire frame, which shows it and spends its round, when the
  // battle ends.
  for (int32_t side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const battle_run::FireTally& fire = run.Fire(side);
    EXPECT_GT(fire.shots, 0);
    EXPECT_GE(fire.rounds, fire.shots);
    EXPECT_GE(fire.hitRolls, fire.shots);
    EXPECT_LE(fire.hitRolls, fire.shots + 1);
    char figures[96];
    std::snprintf(figures, sizeof figures, "side %d %d in %d shots (%d hit rolls)", side, fire.rounds, fire.shots,
                  fire.hitRolls);
    EXPECT_NE(run.Summary().find(figures), std::string::npos) << run.Summary();
  }
  run.Finish();
  // The battle end leaves nothing of the battle.
  EXPECT_FALSE(App_BattleActive);
  EXPECT_FALSE(App_WorldLoaded);
  EXPECT_EQ(GetCurrentScenario(), nullptr);
  EXPECT_EQ(TheCoverMap, nullptr);
  EXPECT_EQ(TheWeatherGlobe, nullptr);
  EXPECT_EQ(TheVictoryFlags, nullptr);
  EXPECT_EQ(ThePlayerManager->PlayerCount(), 0);
}

// The one-line summary tells what the battle's evaluation says: the
// victory points it read from the map manager (the locations each side
// holds and may score) and the side its result lets hold the field.
TEST_F(BattleRunTest, TheSummaryTellsWhatTheEvaluationSays) {
  auto pointsNow = [] {
    char text[64];
    std::snprintf(text, sizeof text, "victory points %d to %d;", TheMapManager->VictoryPoints(0),
                  TheMapManager->VictoryPoints(1));
    return std::string(text);
  };
  for (const uint32_t seed : {1u, 5u}) {
    SCOPED_TRACE(seed);
    BattleSettings settings = Settings(seed, 3000);
    settings.renderEvery = 0;
    BattleRun run(settings);
    std::string why;
    ASSERT_TRUE(run.Start(&why)) << why;
    for (int32_t turn = 0; turn < 20; ++turn) ASSERT_TRUE(run.Step());
    // While it runs: a victory location now held by a side that scores it.
    BKAI::COwnershipMap& map = *TheMapManager->GetOwnershipMap();
    ASSERT_FALSE(map.VictoryList().empty());
    BKAI::CMapCell& held = *map.CellAtIndex(map.VictoryList().front());
    held.holder = held.control == 1 ? 1 : 0;
    ASSERT_GT(TheMapManager->VictoryPoints(held.holder), 0);
    EXPECT_NE(run.Summary().find(pointsNow()), std::string::npos) << run.Summary();
    run.RunToEnd();
    ASSERT_TRUE(run.Over());
    const std::string summary = run.Summary();
    EXPECT_NE(summary.find(pointsNow()), std::string::npos) << summary;
    std::string holder = "neither side holds the field";
    for (int32_t side = 0; side < 2; ++side) {
      if (run.Result(side) >= BKAI::kMinorVictory) holder = "side " + std::to_string(side) + " holds the field";
    }
    EXPECT_NE(summary.find(holder), std::string::npos) << summary;
    run.Finish();
  }
}

// A battle started again without the end of the last one has what a first
// start has: both players, every group of the battle file, and players that
// set up on the new battle's groups - even after the computer's task forces
// took the field in the last one.
TEST_F(BattleRunTest, ABattleStartedOverTheLastOneHasItsPlayersAndGroups) {
  BattleSettings settings = Settings(3, 3000);
  settings.computer[1] = true;
  settings.renderEvery = 0;
  BattleRun run(settings);
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  for (int32_t turn = 0; turn < 150; ++turn) ASSERT_TRUE(run.Step());
  ASSERT_EQ(ThePlayerManager->PlayerAt(1)->currentState, 2);  // the computer plays
  ASSERT_FALSE(ThePlayerManager->PlayerAt(1)->taskForces.empty());
  auto groupsOfSide = [](int32_t side) {
    int32_t n = 0;
    for (int32_t g = 0; g < GetCurrentScenario()->num_groups; ++g) n += group_table[g]->side == side;
    return n;
  };
  EXPECT_EQ(GetCurrentScenario()->num_groups, 10);
  EXPECT_EQ(ThePlayerManager->PlayerCount(), 2);

  ASSERT_TRUE(StartBattle());
  EXPECT_EQ(GetCurrentScenario()->num_groups, 10);
  EXPECT_EQ(groupsOfSide(0), 5);
  EXPECT_EQ(groupsOfSide(1), 5);
  ASSERT_EQ(ThePlayerManager->PlayerCount(), 2);
  // The battle screen's load: the players set up on the new groups.
  TheMapManager->Activate();
  ThePlayerManager->RequestInput(BKAI::kManagerLoad);
  ThePlayerManager->Update();
  ThePlayerManager->Update();
  for (int32_t player = 0; player < 2; ++player) {
    const BKAI::CPlayer& p = *ThePlayerManager->PlayerAt(player);
    EXPECT_EQ(p.currentState, 5) << player;
    EXPECT_EQ(p.groups.size(), 5u) << player;
    size_t held = 0;
    for (const auto& force : p.taskForces) {
      for (const auto& [index, group] : force->Groups()) {
        EXPECT_EQ(group, group_table[index]) << player;
        ++held;
      }
    }
    EXPECT_EQ(held, 5u) << player;
  }
  run.Finish();
  EXPECT_EQ(GetCurrentScenario(), nullptr);
  EXPECT_EQ(ThePlayerManager->PlayerCount(), 0);
}

// Every demo battle, the 280-soldier one and the one on the second world
// too, starts from its file through the battle start, plays, and ends
// through the battle end with a result for each side.
TEST_F(BattleRunTest, EveryDemoBattleStartsFromItsFileAndEnds) {
  struct Case {
    const char* file;
    int32_t soldiers[2];  // what the battle's groups of each side hold
  };
  for (const Case& c : {Case{battle_run::kSmallBattleFile, {25, 25}}, Case{battle_run::kFullBattleFile, {147, 129}},
                        Case{"game\\battles\\Demo Scenario Three.btl", {25, 25}}}) {
    SCOPED_TRACE(c.file);
    BattleSettings settings = Settings(3, 200);
    settings.battleFile = c.file;
    settings.orders = false;
    settings.renderEvery = 0;
    BattleRun run(settings);
    std::string why;
    ASSERT_TRUE(run.Start(&why)) << why;
    EXPECT_EQ(run.Soldiers(0), c.soldiers[0]);
    EXPECT_EQ(run.Soldiers(1), c.soldiers[1]);
    EXPECT_NE(TheCoverMap, nullptr);
    EXPECT_EQ(run.RunToEnd(), 200);
    EXPECT_TRUE(run.Over());
    EXPECT_EQ(run.Result(0) + run.Result(1), 4);
    run.Finish();
    EXPECT_EQ(GetCurrentScenario(), nullptr);
    EXPECT_FALSE(App_WorldLoaded);
  }
}

// The full battle's weapons and men, as the battle reads them from the demo
// database, show what the fire line and the command areas are for: only
// the mortar teams fire at what they cannot see (their fire line takes its
// area form), every other team and every vehicle fires along its line of
// sight (the line shows its bands), and only the squads' leaders have a
// command value, whose area (22 units a point) covers their own squad and
// not the field.
TEST_F(BattleRunTest, TheDemoWeaponsAndLeadersShowWhatTheFireLineAndTheCommandAreasAreFor) {
  BattleSettings settings = Settings(3, 10);
  settings.battleFile = battle_run::kFullBattleFile;
  settings.orders = false;
  settings.renderEvery = 0;
  BattleRun run(settings);
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  const scenario& battle = *GetCurrentScenario();
  int32_t areaTeams = 0;
  int32_t lineTeams = 0;
  int32_t vehicleTeams = 0;
  int32_t leaders = 0;
  for (int32_t g = 0; g < battle.num_groups; ++g) {
    const full_group* group = group_table[g];
    if (!group) continue;
    const std::string type = group->get_type_name().GetNarrow();
    SCOPED_TRACE(type);
    const bool mortars = type == "Weapons squad" || type == "Mortar section";
    for (const team* t = group->first_team; t; t = t->next_in_group) {
      int32_t minimum = 0;
      int32_t range = 0;
      if (t->is_vehicle_team()) {
        const weapon_facts* gun = WeaponRowAt(t->find_longest_range_weapon(minimum, range));
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->words[kWeaponFireMode], 2) << "direct fire only";
        ++vehicleTeams;
      } else if (t->get_indirect_fire_ranges(minimum, range)) {
        EXPECT_TRUE(mortars);
        EXPECT_GT(minimum, 0) << "a mortar has its least range";
        ++areaTeams;
      } else {
        ++lineTeams;
      }
    }
    // The group's leader, and nobody else, has a command value.
    for (const soldier* man = group->first_member; man; man = man->next_in_group) {
      if (man->is_vehicle_unit()) continue;
      const int32_t command = man->facts.words[7];
      if (command == 0) continue;
      ++leaders;
      const soldier* leader = group->first_member;
      if (leader && leader->is_vehicle_unit()) leader = leader->next_in_group;
      EXPECT_EQ(man, leader);
      EXPECT_LE(22 * command, 44) << "a squad leader's area";
    }
    if (type == "Rifle squad" || type == "Grenadier squad") {
      EXPECT_GT(group->first_member->facts.words[7], 0) << "the squad's leader shows his area";
    }
  }
  // The three weapons squads' and the mortar section's mortar teams.
  EXPECT_EQ(areaTeams, 4);
  EXPECT_GT(lineTeams, 30);
  EXPECT_EQ(vehicleTeams, 4);
  // Fifteen rifle squads, three weapons squads, seventeen grenadier squads
  // and the mortar section have leaders; the crews and guns have none.
  EXPECT_EQ(leaders, 36);
  run.Finish();
}

// The summary counts each side's shoulder-launcher and rocket-tube rounds at
// vehicles: an American rocket team holding its ground sees a German panzer
// drive up to 35 units in front of it, and its gunner fires at it by himself.
// Every rocket he spends at the panzer counts as fired, the aimed shots that
// were judged and the hits among them are counted, and the panzer counts as
// knocked out by a rocket when one put it out of action (nothing else the
// team carries can); the German side fired none.
TEST_F(BattleRunTest, TheSummaryCountsTheLauncherRoundsAtVehicles) {
  int32_t sawFired = 0;
  for (const uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    BattleSettings settings = Settings(seed, 600);
    settings.replaceForces = true;
    settings.force[0] = {{1005, 1}};   // the rocket team
    settings.force[1] = {{12003, 1}};  // the panzer section
    settings.orders = false;
    settings.renderEvery = 0;
    settings.stopAtResult = false;
    BattleRun run(settings);
    std::string why;
    ASSERT_TRUE(run.Start(&why)) << why;
    ASSERT_EQ(run.Groups(0).size(), 1u);
    ASSERT_EQ(run.Groups(1).size(), 1u);
    // The rounds of his rocket tube, loaded and spare; -1 for a man without one.
    const auto tubeRounds = [](const soldier& m) {
      int32_t rounds = -1;
      for (int32_t slot = 0; slot < 3; ++slot) {
        if (!IsWeaponGroup4(m.weapon_index(slot))) continue;
        rounds = std::max(rounds, 0);
        for (int32_t type = 0; type < 5; ++type) rounds += m.count_rounds(slot, type);
      }
      return rounds;
    };
    soldier* gunner = nullptr;
    for (soldier* m = group_table[run.Groups(0).front()]->first_member; m; m = m->next_in_group) {
      if (tubeRounds(*m) >= 0) gunner = m;
    }
    ASSERT_NE(gunner, nullptr);
    const int32_t rounds = tubeRounds(*gunner);
    ASSERT_GT(rounds, 0);
    soldier* panzer = nullptr;
    for (soldier* m = group_table[run.Groups(1).front()]->first_member; m; m = m->next_in_group) {
      if (m->is_vehicle_unit()) panzer = m;
    }
    ASSERT_NE(panzer, nullptr);
    // In front of the team, heading toward it.
    panzer->set_position_and_facing(RwV3d{gunner->position.x, 0.0f, gunner->position.z + 35.0f}, 3.14159f);
    const vehicle& record = *panzer->get_vehicle();
    while (run.Step()) {
    }
    const int32_t left = tubeRounds(*gunner);
    const battle_run::LauncherTally& ours = run.LauncherRounds(0);
    const battle_run::LauncherTally& theirs = run.LauncherRounds(1);
    std::printf("seed %u: %d fired, %d judged, %d hit, %d knocked out; panzer %s\n", seed, ours.fired, ours.judged,
                ours.hits, ours.knockedOut, record.knocked_out || record.destroyed ? "out" : "in action");
    EXPECT_EQ(ours.fired, rounds - left);
    EXPECT_LE(ours.judged, ours.fired);
    EXPECT_LE(ours.hits, ours.judged);
    EXPECT_EQ(ours.knockedOut, record.knocked_out || record.destroyed ? 1 : 0);
    EXPECT_LE(ours.knockedOut, ours.hits);
    EXPECT_EQ(theirs.fired + theirs.judged + theirs.hits + theirs.knockedOut, 0);
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  "launcher rounds at vehicles: side 0 %d (%d judged, %d hit, %d knocked out), side 1 0 (0 judged, 0 "
                  "hit, 0 knocked out)",
                  ours.fired, ours.judged, ours.hits, ours.knockedOut);
    EXPECT_NE(run.Summary().find(figures), std::string::npos) << run.Summary();
    sawFired += ours.fired > 0 && ours.judged > 0 ? 1 : 0;
    run.Finish();
  }
  // Most seeds see the gunner fire and his shots judged.
  EXPECT_GE(sawFired, 2);
}

// An operation's battle: its survivors are copied, refilled and saved, and
// come back from the saved game as they were; the result stays what it was.
TEST_F(BattleRunTest, AFinishedBattleIsSavedAndReadBack) {
  // As the program's start registers them, for the saved game's records.
  RegisterAllClasses();
  AI_Options->GameKind = 1;
  BattleRun run(Settings(7, 600));
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  run.RunToEnd();
  const int32_t result = run.Result(0);
  EXPECT_EQ(ThePlayerManager->BattleResult(ThePlayerManager->PlayerOfSide(0)), result);
  scenario& battle = *GetCurrentScenario();
  ASSERT_NE(battle.after_battle_groups, nullptr);
  ObjectStream stream;
  EXPECT_TRUE(battle.save_to_archive(stream));
  // A game path, as the game set-up's saved-game file is.
  const char* path = "Operation Test.sav";
  ASSERT_TRUE(stream.WriteFile(String(path)));
  platform::ClearPathCache();
  full_group* chain = scenario::load_from_archive(String(path));
  std::remove((InstallPath() + "/" + path).c_str());
  const full_group* saved = chain;
  int32_t groups = 0;
  for (const full_group* copy = battle.after_battle_groups; copy; copy = copy->next_group) {
    if (copy->state != kGroupInAction) continue;
    ++groups;
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->group_id, copy->group_id);
    const soldier* back = saved->first_member;
    for (const soldier* m = copy->first_member; m; m = m->next_in_group) {
      if (m->unit_kind != kUnitKindInfantry) continue;
      ASSERT_NE(back, nullptr);
      EXPECT_STREQ(back->get_name().GetNarrow(), m->get_name().GetNarrow());
      for (int32_t w : {7, 10, 11, 13, 14, 30, 31, 39}) EXPECT_EQ(back->facts.words[w], m->facts.words[w]) << w;
      back = back->next_in_group;
    }
    EXPECT_EQ(back, nullptr);
    saved = saved->next_group;
  }
  EXPECT_GT(groups, 0);
  EXPECT_EQ(saved, nullptr);
  free_group_chain(chain);
  EXPECT_EQ(ThePlayerManager->BattleResult(0), result);
}

// A battle that cannot be played is refused before anything of it is
// loaded: the program stays without a battle.
TEST_F(BattleRunTest, ADamagedBattleFileIsRefused) {
  const std::string folder = InstallPath() + "/game/battles/";
  std::ifstream in(folder + "Demo Scenario One.btl", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t world = text.find("WORLDFILE");
  ASSERT_NE(world, std::string::npos);
  text.replace(world, 9, "WORLDFIEL");
  const std::string damaged = folder + "Damaged Test.btl";
  std::ofstream(damaged, std::ios::binary) << text;
  platform::ClearPathCache();
  EXPECT_FALSE(SelectBattleFile("game\\battles\\Damaged Test.btl"));
  std::remove(damaged.c_str());
  ClearCurrentBattle();
  EXPECT_FALSE(StartBattle());
  EXPECT_FALSE(LoadBattleWorldForMap());
  EXPECT_FALSE(App_BattleActive);
  EXPECT_FALSE(App_WorldLoaded);
  EXPECT_EQ(GetCurrentScenario(), nullptr);
  EXPECT_EQ(TheCoverMap, nullptr);
  EXPECT_EQ(TheVictoryFlags, nullptr);
  // The map view of a good battle, and its end.
  ASSERT_TRUE(SelectBattleFile("game\\battles\\Demo Scenario Three.btl"));
  EXPECT_TRUE(LoadBattleWorldForMap());
  EXPECT_TRUE(App_WorldLoaded);
  EXPECT_FALSE(App_BattleActive);
  EXPECT_EQ(TheCoverMap, nullptr);
  EndBattle();
  EXPECT_FALSE(App_WorldLoaded);
  EXPECT_EQ(GetCurrentScenario(), nullptr);
  ClearCurrentBattle();
}

// A battle whose world cannot be had is refused at its start, and the log
// says so once, by the world's path: the steps of the start that cannot run
// without the world do not blame anything else.
TEST_F(BattleRunTest, ABattleWithoutItsWorldSaysWhy) {
  const std::string folder = InstallPath() + "/game/battles/";
  std::ifstream in(folder + "Demo Scenario One.btl", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string demoWorld = "models\\world\\Villers Fossard.wld";
  ASSERT_NE(text.find(demoWorld), std::string::npos);
  // In the game folder, which is the test's own: the models folder is the
  // demo install's.
  std::ofstream(InstallPath() + "/game/Damaged.wld", std::ios::binary) << std::string(64, '\x5a');
  struct Case {
    const char* what;
    const char* world;
    const char* line;
  };
  const Case cases[] = {
      {"a missing world", "models\\world\\Gone.wld",
       "LoadBattleWorld - the world \"models\\world\\Gone.wld\" is missing; no battle can be fought on it\n"},
      {"a damaged world", "game\\Damaged.wld",
       "LoadBattleWorld - the world \"game\\Damaged.wld\" was refused (the lines above say why); no battle can be "
       "fought on it\n"},
  };
  for (const Case& c : cases) {
    std::string damaged = text;
    damaged.replace(damaged.find(demoWorld), demoWorld.size(), c.world);
    std::ofstream(folder + "World Test.btl", std::ios::binary) << damaged;
    platform::ClearPathCache();
    ASSERT_TRUE(SelectBattleFile("game\\battles\\World Test.btl")) << c.what;
    capture_.Clear();
    EXPECT_FALSE(StartBattle()) << c.what;
    EXPECT_TRUE(capture_.Saw(c.line)) << c.what << ": " << capture_.text();
    EXPECT_FALSE(capture_.Saw("cover map")) << c.what << ": " << capture_.text();
    EXPECT_FALSE(App_BattleActive) << c.what;
    EXPECT_EQ(GetCurrentScenario(), nullptr) << c.what;
    ClearCurrentBattle();
  }
  std::remove((folder + "World Test.btl").c_str());
  std::remove((InstallPath() + "/game/Damaged.wld").c_str());
}

// Played without the lock-step session, the battle reads the turn the
// program's frame counts from the battle's start, as it reads the
// session's when one runs it: a stalled march restarts by it, and the
// orders the men make themselves are stamped with it. A session that ran a
// battle before in this process changes nothing.
TEST_F(BattleRunTest, WithoutTheSessionTheRulesReadTheTurnsTheFrameCounts) {
  {
    BattleSettings settings = Settings(3, 60);
    settings.mode = battle_run::RunMode::Session;
    BattleRun run(settings);
    std::string why;
    ASSERT_TRUE(run.Start(&why)) << why;
    run.RunToEnd();
  }
  BattleRun run(Settings(3, 3000));
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  EXPECT_EQ(GetSessionTurnHooks().currentTurn(), 0);
  for (int32_t turn = 1; turn <= 240; ++turn) {
    ASSERT_TRUE(run.Step());
    ASSERT_EQ(GetSessionTurnHooks().currentTurn(), turn);
  }
  // Side 1's march, halted under fire, goes on once the fight is over: a
  // man of it who had stopped sets off again.
  run.RunToEnd();
  std::printf("%s\n", run.Summary().c_str());
  EXPECT_GE(run.Marches(1).most, 1) << run.Summary();
}

// Played through the session, a march halted under fire holds while its
// group fights and goes on once: it does not set off under fire to be
// halted again by the next report, over and over.
TEST_F(BattleRunTest, ThroughTheSessionNoMarchHaltsAndGoesAgainAndAgain) {
  for (const uint32_t seed : {2u, 7u}) {
    SCOPED_TRACE(seed);
    BattleSettings settings = Settings(seed, 3000);
    settings.mode = battle_run::RunMode::Session;
    BattleRun run(settings);
    std::string why;
    ASSERT_TRUE(run.Start(&why)) << why;
    run.RunToEnd();
    std::printf("%s\n", run.Summary().c_str());
    for (int32_t side = 0; side < 2; ++side) {
      EXPECT_GT(run.Marches(side).orders, 0) << run.Summary();
      EXPECT_EQ(run.Marches(side).repeated, 0) << run.Summary();
    }
  }
}

TEST_F(BattleRunTest, TwoRunsInOneProcessAgreeStepForStep) {
  const std::vector<uint64_t> first = Play(Settings(11, kCompareTurns));
  const std::vector<uint64_t> second = Play(Settings(11, kCompareTurns));
  ASSERT_GT(first.size(), 100u);
  EXPECT_EQ(FirstDifference(first, second), -1);
  // The hash follows the battle: another seed is another battle.
  const std::vector<uint64_t> other = Play(Settings(12, kCompareTurns));
  EXPECT_NE(FirstDifference(first, other), -1);
}

TEST_F(BattleRunTest, ARunInAProcessOfItsOwnAgreesWithOneHere) {
  const std::vector<uint64_t> here = Play(Settings(21, kCompareTurns));
  EXPECT_EQ(FirstDifference(PlayInOwnProcess(21, kCompareTurns), here), -1);
  EXPECT_EQ(FirstDifference(PlayInOwnProcess(21, kCompareTurns), here), -1);
}

TEST_F(BattleRunTest, TheOtherSidesCameraSoundAndFogOfWarChangeNothing) {
  const std::vector<uint64_t> side0 = Play(Settings(31, kCompareTurns, 0));
  const std::vector<uint64_t> side1 = Play(Settings(31, kCompareTurns, 1));
  EXPECT_EQ(FirstDifference(side0, side1), -1);
}

TEST_F(BattleRunTest, BattlesInARowAgreeWithEachOnAFreshProcess) {
  const std::vector<uint64_t> first = Play(Settings(41, kCompareTurns));
  const std::vector<uint64_t> second = Play(Settings(42, kCompareTurns));
  EXPECT_EQ(FirstDifference(first, PlayInOwnProcess(41, kCompareTurns)), -1);
  EXPECT_EQ(FirstDifference(second, PlayInOwnProcess(42, kCompareTurns)), -1);
}

// A battle played after another in the same process, one in which a tank
// drove, is the battle a fresh process plays, deployment and all: what the
// first battle's tank wrote into the animation records it played (shared by
// every unit playing them) is gone when the next battle loads.
TEST_F(BattleRunTest, ABattleAfterOneWithATankDrivingPlaysAsInAFreshProcess) {
  const std::vector<float> loaded = GroundSpeeds();
  std::string why;
  ASSERT_TRUE(battle_run::PlayWarmUp(kWarmUpTurns, backend_, &why)) << why;
  ASSERT_NE(GroundSpeeds(), loaded) << "no tank drove in the first battle";
  BattleSettings settings = Settings(51, kAfterWarmUpTurns);
  settings.deploymentTurns = kDeploymentTurns;
  const std::vector<uint64_t> after = Play(settings);
  ASSERT_EQ(after.size(), static_cast<size_t>(kDeploymentTurns + kAfterWarmUpTurns + 1));
  EXPECT_EQ(FirstDifference(
                after, PlayInOwnProcess(51, kAfterWarmUpTurns, 0, " --deployment " + std::to_string(kDeploymentTurns))),
            -1);
}

// After a battle in which a tank drove, the tanks the next battle moves
// during its deployment post no arrival before the battle begins, and take
// their move into the battle: their groups still hold it, not at their
// objective, when the battle begins and after its first group passes.
TEST_F(BattleRunTest, ATankMovedDuringTheNextDeploymentTakesItsMoveIntoTheBattle) {
  std::string why;
  ASSERT_TRUE(battle_run::PlayWarmUp(kWarmUpTurns, backend_, &why)) << why;
  g_arrivalsBeforeStart = 0;
  g_wiredMessages = GetBattleMessageHooks();
  BattleMessageHooks counting = g_wiredMessages;
  counting.postGroupEvent = [](int32_t code, int32_t group) {
    const scenario* battle = GetCurrentScenario();
    if (code == kMessageAtObjective && battle && !battle->started) ++g_arrivalsBeforeStart;
    g_wiredMessages.postGroupEvent(code, group);
  };
  SetBattleMessageHooks(counting);
  // Three group passes, one a second.
  BattleSettings settings = Settings(52, 30);
  settings.deploymentTurns = kDeploymentTurns;
  settings.renderEvery = 0;
  BattleRun run(settings);
  const bool started = run.Start(&why);
  SetBattleMessageHooks(g_wiredMessages);
  ASSERT_TRUE(started) << why;
  EXPECT_EQ(g_arrivalsBeforeStart, 0);
  const std::vector<full_group*> movers = DeploymentMovers(run);
  ASSERT_EQ(movers.size(), 2u);
  auto holdsItsMove = [](const full_group& group) {
    const AIGroupOrder order = group.orders.GetCurrentOrder();
    return order.valid && order.kind == kOrderMove && group.orders.executing && !group.orders.at_objective;
  };
  for (const full_group* group : movers) EXPECT_TRUE(holdsItsMove(*group)) << "group " << group->own_index;
  EXPECT_EQ(run.RunToEnd(), 30);
  for (const full_group* group : movers) EXPECT_TRUE(holdsItsMove(*group)) << "group " << group->own_index;
  run.Finish();
}

}  // namespace
