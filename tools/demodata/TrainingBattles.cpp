/*
 * Turns a table of five schools into complete battles and writes each one to its own file. Every
 * battle starts from the common demo battle on the demo world; its groups and reserves are then
 * replaced with the school's own, and the school's story is applied last. Side 0 is the American
 * side and side 1 the German one throughout, in the forces as in the texts.
 */
#include "tools/demodata/TrainingBattles.h"

#include <cstdint>
#include <string>

#include "tools/demodata/DemoWorld.h"

namespace demodata {

namespace {

// Roles of a side's demo force: its squads, then the groups DemoBattleForce
// lists after its two squads, in this order.
enum Role : int32_t { kRifles = 0, kTank = 1, kAntitankGun = 2, kMachineGunTeam = 3 };

// How much of one role a side gets. For rifles the count becomes that many separate entries; for
// the other roles it is the count of a single entry.
struct RoleCount {
  Role role;
  int32_t count;
};

// One row of the table. The rows in Schools() are filled by position, so the order of the fields
// here must match them.
struct School {
  const char* name;
  // Indexed by side, like the groups of the battle it ends up in.
  std::vector<RoleCount> force[2];
  // What the school teaches each side, and how the battle goes.
  DemoBattleStory story;
};

// The briefings name the forces they describe ("two squads", "a tank and a gun"), so a change to a
// row's counts needs its texts changed as well. The leading number of each story agrees with the
// side its texts show holding the ground: 1 for the NCO School, where the Germans hold, 0 for the
// Armor School, where the Americans do. The battles come out in the order of these rows.
std::vector<School> Schools() {
  return {
      {"NCO School",
       {{{kRifles, 2}}, {{kRifles, 1}}},
       {1,
        "the farm",
        {{"NCO School: lead two squads forward by bounds, one covering while the other moves. A German squad "
          "holds the ground between the farm and the hill with the fir wood, beyond the village: go forward "
          "past the village and drive it off.",
          "the German squad is driven off", "the German squad holds its ground by the farm"},
         {"NCO School: hold a position with one squad. Your squad holds the ground between the farm and the "
          "hill with the fir wood; two American squads will come past the village by bounds: hold them off.",
          "the American squads are held off by the farm", "the American squads have driven us off"}}}},
      {"Communications School",
       {{{kRifles, 1}, {kMachineGunTeam, 1}}, {{kRifles, 1}, {kMachineGunTeam, 1}}},
       {0,
        "the village",
        {{"Communications School: keep the squad and its machine gun working together. Hold the ground behind the "
          "wheat field: a German squad with its machine gun will come past the farm and the village. Break it, "
          "then take the village.",
          "the German squad and its machine gun are beaten off", "the Germans hold the field by the village"},
         {"Communications School: keep the squad and its machine gun working together. An American squad and "
          "machine-gun team hold the ground beyond the wheat field on the far side of the village: go past the farm "
          "and through the village and drive them off.",
          "the Americans are beaten and the field is ours",
          "the American squad and its machine gun hold their ground"}}}},
      {"Viewing the Battlefield",
       {{{kRifles, 1}}, {{kRifles, 1}}},
       {1,
        "the farm",
        {{"Viewing the Battlefield: watch the ground and find the enemy before he finds you. A German squad lies "
          "in wait about the farm beyond the village: find it and drive it off.",
          "the German squad was found and beaten", "the German squad holds its ground by the farm"},
         {"Viewing the Battlefield: watch the ground and see the enemy before he sees you. Your squad lies in "
          "wait about the farm; an American squad will come past the village looking for you.",
          "we saw the Americans first and held our ground", "the Americans found us and drove us off"}}}},
      {"Infantry School",
       {{{kRifles, 2}, {kMachineGunTeam, 1}}, {{kRifles, 2}, {kMachineGunTeam, 1}}},
       {0,
        "the village",
        {{"Infantry School: hold with rifles and a machine gun. Two German squads and a machine gun will attack "
          "through the village and across the wheat field: hold your ground by the small wood and break "
          "them.",
          "the German attack is beaten off before the small wood", "the Germans hold the field by the village"},
         {"Infantry School: take the village with rifles and a machine gun, then go on across the wheat "
          "field, where two American squads and a machine-gun team hold the ground by the small wood.",
          "the village is ours and the Americans are beaten", "the Americans hold the field by the small wood"}}}},
      {"Armor School",
       {{{kTank, 1}, {kRifles, 1}}, {{kTank, 1}, {kAntitankGun, 1}}},
       {0,
        "the farm",
        {{"Armor School: fight a tank with its infantry against a tank and a gun. A German tank and antitank gun "
          "will come forward as far as the farm beyond the village: hold by the small wood until they are there, then "
          "bring your tank "
          "forward with the squad and knock them out.",
          "the German tank and gun are beaten", "the German tank and gun hold the field by the farm"},
         {"Armor School: bring a tank forward with an antitank gun. An American tank and rifle squad hold the "
          "ground by the small wood beyond the wheat field: move up to the farm, set the gun there and destroy "
          "them.",
          "the American tank and its squad are beaten", "the American tank and its squad hold the field"}}}},
  };
}

// Expands a side's roles into force entries, in the order listed. Squad numbers start again at 1
// for each rifle entry in the list, so a side should have just one such entry if its squads are to
// stay distinct.
std::vector<DemoForceEntry> ForceOf(const std::vector<RoleCount>& roles, int32_t side) {
  const std::vector<DemoForceEntry> demo = DemoBattleForce(side);
  std::vector<DemoForceEntry> force;
  for (const RoleCount& r : roles) {
    if (r.role == kRifles) {
      // Squads of their own numbers, so that no two share a name.
      for (int32_t n = 1; n <= r.count; ++n) force.push_back({DemoRifleSquadId(side, n), 1});
    } else {
      // The demo force begins with two squads, at 0 and 1, so the role's value plus one is its
      // place in the list: kTank (1) is found at 2, kMachineGunTeam (3) at 4. Reordering either
      // the enum or that list would pick the wrong group.
      force.push_back({demo[static_cast<size_t>(r.role) + 1].groupType, r.count});
    }
  }
  return force;
}

}  // namespace

std::vector<DemoBattleFileData> TrainingBattleFiles() {
  std::vector<DemoBattleFileData> battles;
  for (const School& school : Schools()) {
    // The school's name serves as both file name and battle name, so it must hold only characters
    // a file name allows.
    const std::string path = std::string("game\\Basic\\") + school.name + ".btl";
    DemoBattleFileData battle = DemoBattleOn(path.c_str(), school.name, kDemoWorldGamePath, &DemoBattleForce);
    for (int32_t side = 0; side < 2; ++side) {
      // Replaces the side's groups before the reserve is chosen, because DemoReserveGroup is given
      // the new groups. Each side gets a single reserve entry, with a count of 1.
      battle.groups[side] = ForceOf(school.force[side], side);
      battle.reserves[side] = {{DemoReserveGroup(side, battle.groups[side]), 1}};
    }
    TellDemoStory(battle, school.story);
    battles.push_back(battle);
  }
  return battles;
}

bool WriteTrainingBattles(const InstallDir& dir) {
  bool ok = true;
  for (const DemoBattleFileData& battle : TrainingBattleFiles()) {
    // The write stands before "&& ok", so one failed file doesn't keep the rest from being
    // written; the result is true only if all of them succeeded.
    ok = dir.WriteText(InstallRelativePath(battle.path.c_str()), BattleFileText(battle)) && ok;
  }
  return ok;
}

}  // namespace demodata
