// Vehicle damage: where a round strikes a vehicle, whether its armour stops
// it, what the crew and the vehicle suffer, and the damage states that
// follow - a weapon knocked out, immobilised, knocked out (crew out of
// action), destroyed - with their messages and the shooters' kill counts.
// Every draw comes from the run-time generator in the order written.
#include <cmath>

#include "battle/BattleMessageHooks.h"
#include "battle/GroupTable.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/DangerMap.h"
#include "behaviour/RoundsInFlight.h"
#include "behaviour/ShotResolution.h"
#include "core/Geometry.h"
#include "interface/SoundPlayer.h"
#include "platform/crt/Random.h"

namespace {

constexpr float kHalfPi = 1.5707964f;

// Sides of a hit.
constexpr int32_t kSideFront = 0;
constexpr int32_t kSideFlank = 1;
constexpr int32_t kSideRear = 2;
constexpr int32_t kSideTop = 3;
constexpr int32_t kLocations = 6;
constexpr int32_t kLocationAlwaysKills = 5;

// Words of the vehicle's class row.
constexpr int32_t kArmourLocation0 = 104;  // + side
constexpr int32_t kArmourLocation1 = 108;
constexpr int32_t kArmourLocation2 = 109;  // + side
constexpr int32_t kArmourLocation3 = 113;  // + side
constexpr int32_t kArmourLocation4 = 118;
constexpr int32_t kArmourLocation5 = 119;
constexpr int32_t kWeightsEnds = 120;  // locations 0-4, front and rear hits
constexpr int32_t kWeightsSide = 125;  // locations 0-4, side hits
// Counted in the total of both weight sets above and of the top set; it is the share left over
// when no other location matches.
constexpr int32_t kWeightLocation5 = 130;
constexpr int32_t kTopWeight0 = 131;       // then locations 3 and 2
constexpr int32_t kNoEffectPercent = 134;  // + side

// Sounds of a round the armour stopped.
constexpr int32_t kSoundRicochet = 705;
constexpr int32_t kSoundClang = 703;

// Casualties of a round through the armour, by location: the first
// threshold above the draw gives the count.
constexpr int32_t kCasualtyThresholds[kLocations][5] = {
    {100, 500, 800, 900, 1000}, {750, 900, 1000, 0, 0},   {100, 500, 650, 750, 1000},
    {100, 650, 800, 900, 1000}, {400, 700, 900, 1000, 0}, {0, 0, 0, 0, 1000},
};
// Damage codes by location (a threshold of 0 never matches).
constexpr int32_t kDamageThresholds[kLocations][11] = {
    {200, 300, 450, 500, 550, 0, 0, 0, 0, 700, 1000},   {100, 0, 0, 0, 0, 0, 0, 0, 0, 750, 1000},
    {100, 200, 350, 400, 450, 500, 0, 0, 0, 700, 1000}, {150, 0, 0, 0, 0, 400, 700, 800, 900, 0, 1000},
    {300, 0, 400, 0, 0, 0, 0, 0, 0, 700, 1000},         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000},
};

constexpr int32_t kCasualtiesWholeCrew = 4;
constexpr int32_t kCodeImmobilised = 9;
constexpr int32_t kCodeDestroyed = 10;

// Kill counters in the facts copy.
constexpr int32_t kFactsVehicleKills = 27;  // three counters by group category
constexpr int32_t kDamageFactsInfantryKills = 30;
constexpr int32_t kDamageFactsOtherKills = 31;
constexpr int32_t kDamageLeaderRank = 5;

constexpr int32_t kDamageStressBroken = 6;
constexpr int32_t kConditionOutOfAction = 3;

// Returns the index of the first threshold above the draw, so a row's steps are cumulative: with
// {100, 500, 800, 900, 1000} a draw of 450 gives 1. Each table row holds a 1000, so a draw of
// 0-999 finds a match.
template <int32_t N>
int32_t FirstAbove(const int32_t (&thresholds)[N], int32_t draw) {
  for (int32_t i = 0; i < N; ++i) {
    if (draw < thresholds[i]) return i;
  }
  return 0;
}

int32_t ClampLocation(int32_t location) { return location < 0 || location >= kLocations ? 0 : location; }

full_group* GroupOf(const vehicle& record) { return IsUnitIndex(record.group) ? group_table[record.group] : nullptr; }

// The first member of the crew team, in crew order.
soldier* CrewOf(const vehicle& record) {
  if (record.crew_head) return record.crew_head;
  if (IsUnitIndex(record.team) && team_table[record.team]) return team_table[record.team]->first_member;
  return nullptr;
}

// team_words[1] is the side copied from the crew team at set-up. A null shooter or one of the same
// side earns no kill.
bool IsEnemyShooter(const soldier* shooter, const vehicle& record) {
  return shooter && shooter->side != record.team_words[1];
}

// The vehicle-kill counter of a group category, -1 for one that counts none.
int32_t VehicleKillCounter(int32_t category) {
  if ((category >= 11 && category <= 13) || category == 19) return kFactsVehicleKills;
  if ((category >= 8 && category <= 10) || category == 18) return kFactsVehicleKills + 1;
  if ((category >= 14 && category <= 16) || category == 20) return kFactsVehicleKills + 2;
  return -1;
}

int32_t GroupCategory(const full_group* group) {
  if (!group || !Group_data_base) return -1;
  const int32_t type = group->name_record.id;
  if (type < 0 || type >= Group_data_base->count) return -1;
  return Group_data_base->rows[type].words[kGroupTypeClass];
}

}  // namespace

// Draws the side first, then a location weighted by the class row for that side. A top hit takes
// two draws and any other hit three, bad weights included, so the generator moves on by the same
// amount whatever the class data holds.
void vehicle::roll_hit(const RwV3d& incoming, float bearing, int32_t* side, int32_t* location) const {
  int32_t s = kSideTop;
  const int32_t topDraw = platform::Rand() % 1000;
  // The steeper the fall, the likelier a top hit: a downward y of 30 gives 0.5, so draws 0-499
  // strike the top. At 10 or less it cannot happen, and at 50 or more it is certain.
  if (!((-incoming.y - 10.0f) * 0.025f > static_cast<float>(topDraw) * 0.001f)) {
    const float facing = unit_soldier ? unit_soldier->facing : 0.0f;
    float a = std::fabs(bearing - facing);
    // Folds the difference into 0 to pi, so that 350 degrees apart counts as 10.
    if (a > kPi) a = kTwoPi - a;
    const int32_t sideDraw = platform::Rand() % 1000;
    // The chance of a flank hit grows as the round crosses the hull: at 60 degrees the cosine is
    // 0.5 and half the draws give the flank, while at 90 nearly all do.
    if (static_cast<float>(sideDraw) * 0.001f >= std::fabs(std::cos(a))) {
      s = kSideFlank;
    } else {
      // A bearing opposed to the facing meets the front; one that runs along with it comes in from
      // the rear.
      s = a >= kHalfPi ? kSideFront : kSideRear;
    }
  }
  const int32_t* w = facts.words;
  // Stays in force when the draw lies beyond the other weights, which is how location 5 gets its
  // share.
  int32_t loc = kLocationAlwaysKills;
  if (s == kSideTop) {
    const int32_t total = w[kWeightLocation5] + w[kTopWeight0] + w[kTopWeight0 + 1] + w[kTopWeight0 + 2];
    // A class whose weights sum to nothing is bad data: the draw is still
    // made and the hit goes to location 0.
    if (total <= 0) {
      platform::Rand();
      loc = 0;
    } else {
      const int32_t u = platform::Rand() % total;
      if (u < w[kTopWeight0]) {
        loc = 0;
      } else if (u < w[kTopWeight0] + w[kTopWeight0 + 1]) {
        loc = 3;
      } else if (u < w[kTopWeight0] + w[kTopWeight0 + 1] + w[kTopWeight0 + 2]) {
        loc = 2;
      }
    }
  } else {
    const int32_t first = s == kSideFlank ? kWeightsSide : kWeightsEnds;
    int32_t total = w[kWeightLocation5];
    for (int32_t i = 0; i < 5; ++i) total += w[first + i];
    if (total <= 0) {
      platform::Rand();
      loc = 0;
    } else {
      int32_t u = platform::Rand() % total;
      for (int32_t i = 0; i < 5; ++i) {
        if (w[first + i] > u) {
          loc = i;
          break;
        }
        // Taking each weight off makes the next test relative: with weights 300 and 200, a draw of
        // 350 fails the first, becomes 50 and lands in location 1.
        u -= w[first + i];
      }
    }
  }
  if (side) *side = s;
  if (location) *location = loc;
}

// Compares the armour of the struck place, plus any extra protection, with the penetration, and
// plays a sound only when the round is stopped. Locations 0, 2 and 3 have a value for each side;
// the others have one for all sides.
bool vehicle::armour_stops(int32_t location, int32_t side, int32_t type, int32_t penetration, int32_t extraProtection) {
  bool stopped = true;
  // Type 2 against location 4 skips the comparison and counts as stopped whatever the penetration.
  if (!(type == 2 && location == 4)) {
    const int32_t s = side < 0 || side > kSideTop ? kSideFront : side;
    int32_t armour = 0;
    switch (ClampLocation(location)) {
      case 0:
        armour = facts.words[kArmourLocation0 + s];
        break;
      case 1:
        armour = facts.words[kArmourLocation1];
        break;
      case 2:
        armour = facts.words[kArmourLocation2 + s];
        break;
      case 3:
        armour = facts.words[kArmourLocation3 + s];
        break;
      case 4:
        armour = facts.words[kArmourLocation4];
        break;
      default:
        armour = facts.words[kArmourLocation5];
        break;
    }
    stopped = ArmourStopsRound(armour + extraProtection, penetration);
  }
  if (stopped && TheSoundPlayer) {
    const full_group* owner = GroupOf(*this);
    const RwV3d at = owner ? owner->centre : position;
    TheSoundPlayer->PlaySound(penetration < 21 ? kSoundRicochet : kSoundClang, at, false, penetration > 20, -1);
  }
  return stopped;
}

// Even a stopped round may hurt the crew. Unless the side's no-effect percentage comes up, three
// draws at 30 percent each add one casualty.
int32_t vehicle::stopped_hit_casualties(int32_t, int32_t side) const {
  const int32_t s = side < 0 || side > kSideTop ? kSideFront : side;
  if (platform::Rand() % 100 < facts.words[kNoEffectPercent + s]) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < 3; ++i) {
    if (platform::Rand() % 100 < 30) ++count;
  }
  // Size class 1 loses everyone or no one: two or three successes, about 22 percent of the time,
  // become the whole crew.
  if (size_class == 1) return count < 2 ? 0 : kCasualtiesWholeCrew;
  return count;
}

// Makes two independent draws, casualties first, from the rows of the struck location. Code 0
// means no damage, 1-8 a weapon, 9 immobilised and 10 destroyed. Location 5 has only its last
// threshold set, so it always yields the whole crew and code 10.
void vehicle::penetration_result(int32_t location, int32_t, int32_t* casualties, int32_t* damageCode) const {
  const int32_t loc = ClampLocation(location);
  int32_t c = FirstAbove(kCasualtyThresholds[loc], platform::Rand() % 1000);
  if (size_class == 1) c = c < 2 ? 0 : kCasualtiesWholeCrew;
  const int32_t code = FirstAbove(kDamageThresholds[loc], platform::Rand() % 1000);
  if (casualties) *casualties = c;
  if (damageCode) *damageCode = code;
}

// Crew losses come first because they can turn the damage code into destruction; the weapon, hull
// or destruction step follows, and the crew is reassigned once the new state is in place. A
// casualty count outside 1 to 4 kills nobody here.
void vehicle::apply_damage(int32_t, int32_t, int32_t casualties, int32_t damageCode, soldier* shooter) {
  bool explode = true;
  bool knockedOut = false;
  if (crew_alive > 0 && casualties > 0 && casualties <= kCasualtiesWholeCrew) {
    // Losing the last man destroys the vehicle too. If the code was not already destruction, the
    // wreck does not explode: 2 casualties among 2 men with code 3 become code 10 without a blast.
    if (casualties == kCasualtiesWholeCrew || casualties >= crew_alive) {
      kill_crew(shooter);
      if (damageCode != kCodeDestroyed) {
        damageCode = kCodeDestroyed;
        explode = false;
      }
    } else {
      for (int32_t i = 0; i < casualties && crew_alive > 0; ++i) kill_crewman(platform::Rand() % crew_alive, shooter);
      // A vehicle of size class 2 is out of action after any crew loss, even with men left.
      if (size_class == 2) knockedOut = true;
    }
  }
  // Codes 1-4 are positions 0-3 of mount 0 and 5-8 the same positions of mount 1, so code 6 is
  // mount 1, position 1.
  if (damageCode >= 1 && damageCode <= 4) {
    knock_out_weapon(0, damageCode - 1);
  } else if (damageCode >= 5 && damageCode <= 8) {
    knock_out_weapon(1, damageCode - 5);
  } else if (damageCode == kCodeImmobilised) {
    immobilize();
  } else if (damageCode == kCodeDestroyed) {
    if (unit_soldier) unit_soldier->fall();
    destroy(shooter, explode);
  }
  if (knockedOut) {
    knock_out();
    // Has to follow knock_out: assign_crew releases the men from their weapons, then gives out no
    // posts once knocked_out is set.
    assign_crew();
  } else if (casualties > 0 || (damageCode >= 1 && damageCode <= 8) || damageCode == kCodeDestroyed) {
    assign_crew();
  }
  if (casualties != 0 || damageCode != 0) {
    if (full_group* owner = GroupOf(*this)) owner->update_strength();
  }
}

// Takes the first able member in crew order who is not the vehicle's own representative. The kill
// is credited by his rank, to one counter below rank 5 and to the other from there up.
void vehicle::kill_crewman(int32_t, soldier* shooter) {
  if (crew_alive <= 0) return;
  for (soldier* crewman = CrewOf(*this); crewman; crewman = crewman->next_in_team) {
    if (crewman->is_vehicle_unit() || !crewman->is_able()) continue;
    if (IsEnemyShooter(shooter, *this)) {
      const int32_t counter =
          crewman->facts.words[kUnitFactsRank] < kDamageLeaderRank ? kDamageFactsInfantryKills : kDamageFactsOtherKills;
      ++shooter->facts.words[counter];
    }
    crewman->fall();
    --crew_alive;
    crewman->set_stress_level(kDamageStressBroken);
    return;
  }
}

// Repeats kill_crewman until the count reaches 0. If a pass leaves the count unchanged, it is set
// to 0 so that the loop ends and the vehicle reads as empty.
void vehicle::kill_crew(soldier* shooter) {
  for (int32_t guard = 0; crew_alive > 0 && guard < kUnitTableSize; ++guard) {
    const int32_t before = crew_alive;
    kill_crewman(0, shooter);
    // A count that no able crewman stands behind ends here.
    if (crew_alive == before) {
      crew_alive = 0;
      break;
    }
  }
}

// The vehicle counts as damaged even when the position is out of range or holds no weapon.
// Otherwise weapon_out is set, which makes assign_crew pass the position over, so this must run
// before the crew is reassigned.
void vehicle::knock_out_weapon(int32_t mountIndex, int32_t position) {
  damaged = true;
  if (mountIndex < 0 || mountIndex >= kVehicleMounts || position < 0 || position >= kMountPositions) return;
  const int32_t instance = mount_weapon[mountIndex][position];
  if (instance < 0) return;
  weapon_out[mountIndex * kMountPositions + position] = true;
  if (IsWeaponInstanceIndex(instance) && weapon_instance_table[instance])
    weapon_instance_table[instance]->flags |= kWeaponUnusable;
  if (GroupOf(*this)) GetBattleMessageHooks().postVehicleEvent(kMessageVehicleDamaged, vehicle_index);
}

void vehicle::immobilize() {
  // Tested before the flag is set, so the representative is told only the first time; the message
  // goes out on each call.
  if (!immobilised && unit_soldier) unit_soldier->vehicle_immobilised();
  damaged = immobilised = true;
  if (GroupOf(*this)) GetBattleMessageHooks().postVehicleEvent(kMessageVehicleImmobilised, vehicle_index);
}

// Sets the state flags before the group is killed off and the message is posted. Shooters of the
// other side are credited by the category of the vehicle's group.
void vehicle::destroy(soldier* shooter, bool explode) {
  damaged = immobilised = destroyed = true;
  full_group* owner = GroupOf(*this);
  if (owner) {
    if (TheDangerMap) TheDangerMap->AddCasualty(*this);
    owner->kill_all();
    GetBattleMessageHooks().postVehicleEvent(kMessageVehicleDestroyed, vehicle_index);
  }
  if (IsEnemyShooter(shooter, *this)) {
    const int32_t counter = VehicleKillCounter(GroupCategory(owner));
    if (counter < 0) return;
    ++shooter->facts.words[counter];
  }
  // Start and target are the same point, so the blast round goes off where the vehicle stands.
  if (explode) LaunchRound(kVehicleExplosionRow, position, position, 1, false, -1);
}

// Puts the vehicle out of action without destroying it: the group is marked as having lost its
// vehicle, and surviving crewmen live on with broken stress. The representative is notified only
// on the first call, which is why the flag is tested before it is set.
void vehicle::knock_out() {
  if (!knocked_out && unit_soldier) unit_soldier->vehicle_destroyed();
  damaged = knocked_out = true;
  if (unit_soldier) unit_soldier->condition = kConditionOutOfAction;
  full_group* owner = GroupOf(*this);
  if (!owner) return;
  if (TheDangerMap) TheDangerMap->AddCasualty(*this);
  owner->state = kGroupVehicleLost;
  for (soldier* crewman = CrewOf(*this); crewman; crewman = crewman->next_in_team) {
    if (!crewman->is_vehicle_unit() && crewman->is_able()) crewman->set_stress_level(kDamageStressBroken);
  }
}
