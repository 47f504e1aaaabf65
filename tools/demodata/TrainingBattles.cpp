#include "tools/demodata/TrainingBattles.h"

#include <cstdint>
#include <string>

#include "tools/demodata/DemoWorld.h"

namespace demodata {

namespace {

// Roles of a side's demo force: its squads, then the groups DemoBattleForce
// lists after its two squads, in this order.
enum Role : int32_t { kRifles = 0, kTank = 1, kAntitankGun = 2, kMachineGun = 3 };

struct RoleCount {
  Role role;
  int32_t count;
};

struct School {
  const char* name;
  // What the school teaches, for its briefing.
  const char* lesson;
  std::vector<RoleCount> force[2];
};

std::vector<School> Schools() {
  return {
      {"NCO School", "lead a squad forward by bounds", {{{kRifles, 2}}, {{kRifles, 1}}}},
      {"Communications School",
       "keep the squad and its machine gun working together",
       {{{kRifles, 1}, {kMachineGun, 1}}, {{kRifles, 1}, {kMachineGun, 1}}}},
      {"Viewing the Battlefield",
       "watch the ground and find the enemy before he finds you",
       {{{kRifles, 1}}, {{kRifles, 1}}}},
      {"Infantry School",
       "take the village with rifles and a machine gun",
       {{{kRifles, 2}, {kMachineGun, 1}}, {{kRifles, 2}, {kMachineGun, 1}}}},
      {"Armor School",
       "bring a tank forward with its infantry against a gun",
       {{{kTank, 1}, {kRifles, 1}}, {{kTank, 1}, {kAntitankGun, 1}}}},
  };
}

std::vector<DemoForceEntry> ForceOf(const std::vector<RoleCount>& roles, int32_t side) {
  const std::vector<DemoForceEntry> demo = DemoBattleForce(side);
  std::vector<DemoForceEntry> force;
  for (const RoleCount& r : roles) {
    if (r.role == kRifles) {
      // Squads of their own numbers, so that no two share a name.
      for (int32_t n = 1; n <= r.count; ++n) force.push_back({DemoRifleSquadId(side, n), 1});
    } else {
      force.push_back({demo[static_cast<size_t>(r.role) + 1].groupType, r.count});
    }
  }
  return force;
}

}  // namespace

std::vector<DemoBattleFileData> TrainingBattleFiles() {
  std::vector<DemoBattleFileData> battles;
  for (const School& school : Schools()) {
    const std::string path = std::string("game\\Basic\\") + school.name + ".btl";
    DemoBattleFileData battle = DemoBattleOn(path.c_str(), school.name, kDemoWorldGamePath, &DemoBattleForce);
    for (int32_t side = 0; side < 2; ++side) {
      battle.groups[side] = ForceOf(school.force[side], side);
      battle.reserves[side] = {{DemoReserveGroup(side, battle.groups[side]), 1}};
      battle.briefings[side] = std::string(school.name) + ": " + school.lesson + ".";
    }
    battles.push_back(battle);
  }
  return battles;
}

bool WriteTrainingBattles(const InstallDir& dir) {
  bool ok = true;
  for (const DemoBattleFileData& battle : TrainingBattleFiles()) {
    ok = dir.WriteText(InstallRelativePath(battle.path.c_str()), BattleFileText(battle)) && ok;
  }
  return ok;
}

}  // namespace demodata
