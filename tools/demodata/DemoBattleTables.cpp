// The demo database's battle tables: the weapons, soldiers, vehicles and
// group types of both sides, and the terrain element table. Every name and
// number is our own invention, chosen for what it does in battle; the rows
// also cover every kind of row the loaders handle (the shared close-combat
// and grenade rows, the class-code rule, a duplicate id the merge drops).
//
// Armour, cover and what a round carries through them share one scale of
// penetration: a rifle bullet close by carries about 32, an antitank gun's
// armour-piercing shot 200-320, a shaped charge 220-500. A round whose
// penetration is at most half the armour or cover against it is always
// stopped, twice the armour always goes through, and in between the odds
// run evenly. Distances are world units (a metre, near enough), times are
// in tenths of a second where a column says so.
#include "tools/demodata/DemoBattleTables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demodata/DemoBattle.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/TableText.h"

namespace demodata {

namespace {

// Ammunition types: 0 ball, 1 armour-piercing, 2 high explosive (or a
// shaped charge), 3 smoke, 4 special.
using Five = std::array<int32_t, 5>;
constexpr int32_t kAmmoTypes = 5;
constexpr int32_t kRangeBands = 20;  // 100-unit bands
constexpr int32_t kBlastRings = 4;

// The figure a weapon's man is drawn as: the side's model number.
constexpr int32_t kUsModel = 1001;
constexpr int32_t kGeModel = 12001;
constexpr int32_t kModelByWeaponId = -1;  // the merge takes it from the id

// ---------------------------------------------------------------- weapons

// Animation sets of the demo animation table (word 8): how the man handles
// and fires the weapon. The bazooka set waits 9 s between rounds (its
// reload), the mortar set 1.5 s before each; the grenade is thrown crouching
// in one movement. A gun's crew keeps its own set: the gun fires on its
// reload.
constexpr int32_t kRifleSet = 0;
constexpr int32_t kSubmachineGunSet = 1;
constexpr int32_t kPistolSet = 3;
constexpr int32_t kMachineGunSet = 4;
constexpr int32_t kThrowSet = 7;
constexpr int32_t kBazookaSet = 8;
constexpr int32_t kMortarSet = 9;
constexpr int32_t kCrewSet = 8;

// Weapon classes (word 11): the tracer a shot draws and the length of a
// burst. A weapon of class 4, 5, 6, 10 or 12 fires one round an engagement;
// the others fire bursts of one to seven shots. Class 4 rounds fly at 30
// units a second, 5 at 20, every other at 75; class 0 carries the same at
// every reach.
constexpr int32_t kReachless = 0;
constexpr int32_t kBoltRifle = 1;
constexpr int32_t kSelfLoader = 2;
constexpr int32_t kSubmachineGun = 3;
constexpr int32_t kRocket = 4;
constexpr int32_t kMortar = 6;
constexpr int32_t kMachineGun = 7;
constexpr int32_t kTankGun = 9;
constexpr int32_t kSingleRound = 10;
constexpr int32_t kPistol = 11;
constexpr int32_t kThrown = 12;
constexpr int32_t kLightMachineGun = 13;

// Scoring flags (word 13): how weapon choice weighs a weapon against men.
constexpr int32_t kSmallArms = 0x1;
constexpr int32_t kExplosive = 0x4;

// Fire mode (word 20): 1 only at a point (indirect), 2 only along the line
// of sight, 3 either (a grenade is thrown at what the man sees or lobbed
// over what he does not).
constexpr int32_t kIndirect = 1;
constexpr int32_t kDirect = 2;
constexpr int32_t kEither = 3;

// Close-quarters kind (word 34): 2 or 3 in slot 1 or 2 is fired instead of
// fighting hand to hand within 10 units; 1 or 3 there helps a man's blows.
constexpr int32_t kNoCloseKind = 0;
constexpr int32_t kBayonet = 1;
constexpr int32_t kCloseGun = 2;
constexpr int32_t kSidearm = 3;

// What a round carries through armour or cover, by 100-unit range band:
// `close` up to 50 units, falling evenly to `far` at band `farBand` and
// beyond (past the type's range the game takes nothing).
struct Falloff {
  int32_t close = 0;
  int32_t far = 0;
  int32_t farBand = 1;
  int32_t At(int32_t band) const {
    if (band >= farBand) return far;
    return close + (far - close) * band / farBand;
  }
};
// A charge that burns through the same at any reach.
constexpr Falloff Flat(int32_t value) { return {value, value, 1}; }

// The penetration of a blast in its four distance rings, ring 0 at the burst.
using Rings = std::array<int32_t, kBlastRings>;

struct WeaponSpec {
  const char* name = "";
  int32_t model = kUsModel;  // word 7
  int32_t id = 0;            // word 9, also its picture (word 10)
  int32_t animSet = kRifleSet;
  int32_t weaponClass = kSingleRound;
  int32_t scoring = 0;
  int32_t fireMode = kDirect;
  int32_t minRange = 0;       // word 19, units
  int32_t magazine = 1;       // word 21, rounds
  int32_t roundsPerShot = 1;  // word 22: each round after the first counts a twentieth of the range closer
  int32_t reload = 0;         // word 26: a mounted weapon's time between shots, tenths of a second
  int32_t traverse = 0;       // word 18: a mount's half-arc, degrees
  int32_t closeKind = kNoCloseKind;
  int32_t smokeBurns = 0;  // word 36: its smoke rounds set the ground alight (white phosphorus)
  // Words 55-59: range by ammunition type, units; the hit chance falls from
  // two in five at a fifth of it to one in a hundred at it.
  Five ranges{};
  Falloff ball{};             // words 65-84
  Falloff armourPiercing{};   // words 85-104
  int32_t highExplosive = 0;  // word 125: a shell's or charge's penetration where it strikes
  // Words 127-131: how far a landing round's blast reaches, units; 0 for a
  // bullet, which hits or misses without landing. A gun's armour-piercing
  // shot lands too (its hit is settled as it strikes), with a reach of 1.
  Five reach{};
  // Words 132-151: the blast's penetration by type and ring. A bullet has no
  // blast: ring 0 of a ball round holds 1, its strike alone, so that weapon
  // choice fires ball at men and keeps armour-piercing for vehicles.
  std::array<Rings, kAmmoTypes> rings{};
  Five burstSize{};  // words 40-44: the explosion drawn
  // Words 45-49 and 50-54: the danger a round raises where it strikes. Below
  // 5 units of radius one danger cell takes strength/1,000 of what is left
  // of its calm; wider, the cells within (radius + 5)/10 take it in rings,
  // the centre (rings + 1) x strength/(radius + 1).
  Five dangerRadius{};
  Five danger{};
  int32_t flash = 0;  // word 60: the muzzle flash's size
  int32_t sound = 0;  // words 14 (also the impact) and 15
};

int32_t LongestRange(const WeaponSpec& w) { return *std::max_element(w.ranges.begin(), w.ranges.end()); }

Row WeaponRow(const WeaponSpec& w) {
  Row r;
  r.Text(w.name).Int(w.model).Int(w.id).Int(w.animSet).Int(w.id);
  r.Int(w.weaponClass).Int(0).Int(w.scoring);  // word 12 is read by nothing
  r.Ints({w.sound, w.sound + 1});
  r.Ints({0, 0, w.traverse});  // words 16-17 are read by nothing
  r.Int(w.minRange).Int(w.fireMode).Int(w.magazine).Int(w.roundsPerShot);
  r.Ints({0, 0, 0}).Int(w.reload);  // words 23-25 are read by nothing
  // Words 27-39: 32 the longest range (the target score's), 34 the
  // close-quarters kind, 36 burning smoke; the others are read by nothing.
  for (int32_t word = 27; word <= 39; ++word) {
    r.Int(word == 32 ? LongestRange(w) : word == 34 ? w.closeKind : word == 36 ? w.smokeBurns : 0);
  }
  r.Ints(w.burstSize).Ints(w.dangerRadius).Ints(w.danger).Ints(w.ranges);
  r.Int(w.flash).Ints({0, 0, 0, 0});  // words 61-64 are read by nothing
  for (int32_t band = 0; band < kRangeBands; ++band) r.Int(w.ball.At(band));
  for (int32_t band = 0; band < kRangeBands; ++band) r.Int(w.armourPiercing.At(band));
  for (int32_t band = 0; band < kRangeBands; ++band) r.Int(0);  // no special rounds in the demo
  r.Int(w.highExplosive).Int(0);                                // word 126: smoke harms nobody
  r.Ints(w.reach);
  for (int32_t ring = 0; ring < kBlastRings; ++ring) {
    for (int32_t t = 0; t < kAmmoTypes; ++t) r.Int(w.rings[static_cast<size_t>(t)][static_cast<size_t>(ring)]);
  }
  return r;
}

// Rifles, carbines, pistols, submachine and machine guns: ball (and
// armour-piercing where `ranges` has it), fired along the line of sight,
// weighed against men as small arms. A single shot's danger strikes the
// cell it lands in; a machine gun's burst (`sweep` 5) sweeps the cells round
// it as well, half as hard.
WeaponSpec SmallArm(const char* name, int32_t model, int32_t id, int32_t animSet, int32_t weaponClass,
                    int32_t closeKind, int32_t magazine, int32_t roundsPerShot, Five ranges, Falloff ball,
                    Falloff armourPiercing, int32_t danger, int32_t flash, int32_t sound, int32_t sweep = 2) {
  WeaponSpec w{.name = name,
               .model = model,
               .id = id,
               .animSet = animSet,
               .weaponClass = weaponClass,
               .scoring = kSmallArms,
               .magazine = magazine,
               .roundsPerShot = roundsPerShot,
               .closeKind = closeKind,
               .ranges = ranges,
               .ball = ball,
               .armourPiercing = armourPiercing,
               .flash = flash,
               .sound = sound};
  w.rings[0] = {1, 0, 0, 0};
  for (size_t t = 0; t < 2; ++t) {
    if (ranges[t] == 0) continue;
    w.dangerRadius[t] = sweep;
    w.danger[t] = danger;
  }
  return w;
}

// A vehicle's or a crew's gun: armour-piercing shot and high-explosive
// shell (smoke where `ranges` has it), weighed as explosive weapons. Its
// high explosive, 70 where it strikes, barely scratches armour, so the
// choice against a tank falls on the shot.
WeaponSpec Gun(const char* name, int32_t model, int32_t id, int32_t weaponClass, int32_t reload, int32_t traverse,
               Five ranges, Falloff shot, int32_t shellReach, Rings shell, int32_t shellBurst, int32_t flash,
               int32_t sound) {
  WeaponSpec w{.name = name,
               .model = model,
               .id = id,
               .animSet = kCrewSet,
               .weaponClass = weaponClass,
               .scoring = kExplosive,
               .reload = reload,
               .traverse = traverse,
               .ranges = ranges,
               .armourPiercing = shot,
               .highExplosive = 70,
               .reach = {0, 1, shellReach, ranges[3] > 0 ? 1 : 0, 0},
               .burstSize = {0, 2, shellBurst, ranges[3] > 0 ? 6 : 0, 0},
               .dangerRadius = {0, 1, 2 * shellReach - 4, 0, 0},
               .danger = {0, 200, 0, 0, 0},
               .flash = flash,
               .sound = sound};
  w.rings[1] = {40, 0, 0, 0};  // a shot's splinters where it strikes
  w.rings[2] = shell;
  // About 330 thousandths of calm lost at the burst's centre cell.
  w.danger[2] = 330 * (w.dangerRadius[2] + 1) / 2;
  return w;
}

// Mortars, field guns, rockets, naval guns and bombs: high explosive (smoke
// where `ranges` has it) fired only at a point. `danger` is the strength
// over `dangerRadius` units (see WeaponSpec).
WeaponSpec Indirect(const char* name, int32_t model, int32_t id, int32_t animSet, int32_t weaponClass, int32_t minRange,
                    int32_t magazine, int32_t roundsPerShot, Five ranges, int32_t strike, int32_t reach, Rings blast,
                    int32_t burstSize, int32_t dangerRadius, int32_t danger, int32_t flash, int32_t sound) {
  WeaponSpec w{.name = name,
               .model = model,
               .id = id,
               .animSet = animSet,
               .weaponClass = weaponClass,
               .scoring = kExplosive,
               .fireMode = kIndirect,
               .minRange = minRange,
               .magazine = magazine,
               .roundsPerShot = roundsPerShot,
               .ranges = ranges,
               .highExplosive = strike,
               .reach = {0, 0, reach, ranges[3] > 0 ? 1 : 0, 0},
               .burstSize = {0, 0, burstSize, ranges[3] > 0 ? burstSize + 2 : 0, 0},
               .dangerRadius = {0, 0, dangerRadius, 0, 0},
               .danger = {0, 0, danger, 0, 0},
               .flash = flash,
               .sound = sound};
  w.rings[2] = blast;
  return w;
}

// Hand to hand: a blade or a rifle butt within 10 units, the same at any
// reach in it; its blows are struck, not chosen.
WeaponSpec CloseCombat(const char* name, int32_t model, int32_t id, int32_t sound) {
  WeaponSpec w{.name = name,
               .model = model,
               .id = id,
               .weaponClass = kReachless,
               .ranges = {10, 0, 0, 0, 0},
               .ball = Flat(60),
               .dangerRadius = {1, 0, 0, 0, 0},
               .danger = {100, 0, 0, 0, 0},
               .sound = sound};
  w.rings[0] = {1, 0, 0, 0};
  return w;
}

// A hand grenade: thrown up to `range` units (its smoke 25), its fragments
// reaching 4.
WeaponSpec Grenade(const char* name, int32_t model, int32_t id, int32_t range, Rings fragments, int32_t sound) {
  WeaponSpec w{.name = name,
               .model = model,
               .id = id,
               .animSet = kThrowSet,
               .weaponClass = kThrown,
               .scoring = kExplosive,
               .fireMode = kEither,
               .minRange = 5,
               .ranges = {0, 0, range, 25, 0},
               .highExplosive = fragments[0],
               .reach = {0, 0, 4, 1, 0},
               .burstSize = {0, 0, 3, 4, 0},
               .dangerRadius = {0, 0, 4, 0, 0},
               .danger = {0, 0, 400, 0, 0},
               .sound = sound};
  w.rings[2] = fragments;
  return w;
}

// An antitank rocket or recoilless charge fired from the shoulder: its
// shaped charge (type `type`) burns through `charge` at any reach; the
// warhead's blast is small. Weapon choice never fires it at men.
WeaponSpec Launcher(const char* name, int32_t model, int32_t id, int32_t minRange, Five ranges, int32_t type,
                    int32_t charge, int32_t sound) {
  WeaponSpec w{.name = name,
               .model = model,
               .id = id,
               .animSet = kBazookaSet,
               .weaponClass = kRocket,
               .scoring = kExplosive,
               .minRange = minRange,
               .ranges = ranges,
               .flash = 4,
               .sound = sound};
  w.reach[static_cast<size_t>(type)] = 1;
  w.rings[static_cast<size_t>(type)] = {60, 0, 0, 0};
  w.burstSize[static_cast<size_t>(type)] = 3;
  w.dangerRadius[static_cast<size_t>(type)] = 3;
  w.danger[static_cast<size_t>(type)] = 350;
  if (type == 1) {
    w.armourPiercing = Flat(charge);
  } else {
    w.highExplosive = charge;
  }
  return w;
}

// A blast with no weapon behind it, its type 1 being the charge: the
// vehicle explosion (the table's row 4) and the buried mine (id 1018) that
// a man or vehicle on mined ground sets off.
WeaponSpec Charge(const char* name, int32_t id, int32_t reach, Rings blast, int32_t dangerRadius, int32_t danger,
                  int32_t sound) {
  WeaponSpec w{.name = name,
               .id = id,
               .fireMode = kIndirect,
               .reach = {0, reach, 0, 0, 0},
               .burstSize = {0, reach, 0, 0, 0},
               .dangerRadius = {0, dangerRadius, 0, 0, 0},
               .danger = {0, danger, 0, 0, 0},
               .sound = sound};
  w.rings[1] = blast;
  return w;
}

// Ranges of a small arm by type: ball, then armour-piercing.
constexpr Five BallOnly(int32_t range) { return {range, 0, 0, 0, 0}; }
constexpr Five BallAndShot(int32_t ball, int32_t shot) { return {ball, shot, 0, 0, 0}; }

// The support weapons' shells: the strike on the man it lands on, the
// blast's reach and rings, the explosion's size, the danger's radius and
// strength (about 450-650 thousandths at the centre cell).
WeaponSpec FieldGun(const char* name, int32_t model, int32_t id, int32_t minRange, int32_t range, bool smoke,
                    int32_t strike, int32_t reach, Rings blast, int32_t size, int32_t dangerRadius, int32_t flash,
                    int32_t sound) {
  const int32_t rings = (dangerRadius + 5) / 10;
  const int32_t danger = (450 + 50 * rings) * (dangerRadius + 1) / (rings + 1);
  return Indirect(name, model, id, kRifleSet, kSingleRound, minRange, 1, 1, {0, 0, range, smoke ? range : 0, 0}, strike,
                  reach, blast, size, dangerRadius, danger, flash, sound);
}

// Air support: the fighter's cannon on its single pass (armour-piercing
// rounds for the tanks' decks, high explosive), the bombs of a bombing line
// and the strafing of a long pass.
WeaponSpec FighterCannon(const char* name, int32_t model, int32_t id) {
  WeaponSpec w{.name = name,
               .model = model,
               .id = id,
               .scoring = kExplosive,
               .fireMode = kIndirect,
               .magazine = 60,
               .roundsPerShot = 4,
               .reload = 2,
               .ranges = {0, 600, 600, 0, 0},
               .armourPiercing = Flat(60),
               .highExplosive = 50,
               .reach = {0, 1, 2, 0, 0},
               .burstSize = {0, 2, 3, 0, 0},
               .dangerRadius = {0, 2, 5, 0, 0},
               .danger = {0, 300, 1200, 0, 0},
               .flash = 3,
               .sound = 170};
  w.rings[1] = {40, 0, 0, 0};
  w.rings[2] = {60, 40, 20, 10};
  return w;
}

const Rings kGrenadeFragments = {60, 40, 25, 15};
const Rings kLightMortarBlast = {80, 55, 35, 20};
const Rings kMediumMortarBlast = {100, 70, 45, 25};
const Rings kSmallShellBlast = {90, 60, 35, 20};
const Rings kMediumShellBlast = {110, 75, 45, 25};
const Rings kLightFieldBlast = {120, 80, 50, 30};
const Rings kMediumFieldBlast = {140, 100, 60, 35};
const Rings kHeavyFieldBlast = {180, 130, 80, 45};
const Rings kRocketBatteryBlast = {150, 110, 65, 35};
const Rings kNavalBlast = {220, 160, 100, 55};
const Rings kBombBlast = {250, 180, 110, 60};
const Rings kStrafeBlast = {60, 40, 20, 10};
const Rings kWreckBlast = {150, 100, 60, 30};

// A machine gun's burst sweeps the danger cells round its aim: a strength of
// 1,200-1,500 over 5 units raises the aim's cell 400-500 thousandths and its
// eight neighbours half that.
constexpr int32_t kSweep = 5;

// Small arms: ball close / far, armour-piercing close / far.
const Falloff kRifleBall = {32, 20, 4};
const Falloff kRifleShot = {36, 24, 4};
const Falloff kMachineGunBall = {33, 21, 5};
const Falloff kMachineGunShot = {36, 25, 5};
const Falloff kPistolBall = {18, 12, 2};

// The rows by family, their arguments in order:
//   SmallArm: name, model, id, animation set, class, close-quarters kind,
//     magazine, rounds a shot, ranges, ball and armour-piercing
//     penetration, danger, flash, sound[, danger sweep];
//   Gun: name, model, id, class, reload (0.1 s), traverse (degrees), ranges,
//     shot penetration, shell reach and rings, explosion size, flash, sound;
//   Indirect: name, model, id, animation set, class, minimum range,
//     magazine, rounds a shot, ranges, strike, reach, rings, explosion size,
//     danger radius and strength, flash, sound;
//   FieldGun: name, model, id, minimum range, range, smoke, strike, reach,
//     rings, explosion size, danger radius, flash, sound;
//   Launcher: name, model, id, minimum range, ranges, the charge's type and
//     penetration, sound; Charge: name, id, reach, rings, danger radius and
//     strength, sound.
std::vector<WeaponSpec> UsWeapons() {
  return {
      // The first two rows are every soldier's: close combat (slot 4) and grenade (slot 3).
      CloseCombat("Trench knife", kUsModel, 1000, 100),
      Grenade("Hand grenade", kUsModel, 1001, 25, kGrenadeFragments, 102),
      SmallArm("Service rifle", kUsModel, 1002, kRifleSet, kSelfLoader, kBayonet, 8, 1, BallAndShot(220, 250),
               kRifleBall, kRifleShot, 150, 1, 110),
      SmallArm("Light carbine", kUsModel, 1003, kRifleSet, kSelfLoader, kBayonet, 15, 1, BallOnly(180), {24, 16, 3}, {},
               120, 1, 112),
      // Row 4: a vehicle going up, fuel and ammunition.
      Charge("Vehicle explosion", 1007, 6, kWreckBlast, 10, 3300, 172),
      // Air support, single pass and long strafing line; its class code comes from the id.
      FighterCannon("Fighter cannon", kModelByWeaponId, 1004),
      SmallArm("Submachine gun", kUsModel, 1005, kSubmachineGunSet, kSubmachineGun, kCloseGun, 30, 2, BallOnly(120),
               kPistolBall, {}, 150, 2, 114),
      SmallArm("Service pistol", kUsModel, 1006, kPistolSet, kPistol, kSidearm, 7, 1, BallOnly(40), {14, 10, 1}, {}, 80,
               1, 116),
      SmallArm("Squad machine gun", kUsModel, 1014, kMachineGunSet, kLightMachineGun, kNoCloseKind, 20, 2,
               BallAndShot(350, 300), kRifleBall, kRifleShot, 1200, 2, 118, kSweep),
      Launcher("Rocket tube", kUsModel, 1017, 10, {0, 200, 0, 0, 0}, 1, 220, 120),
      Charge("Buried mine", 1018, 3, kWreckBlast, 5, 1200, 122),
      Indirect("Light mortar", kUsModel, 1020, kMortarSet, kMortar, 40, 1, 1, {0, 0, 700, 600, 0}, 70, 6,
               kLightMortarBlast, 4, 15, 2400, 2, 122),
      Gun("Antitank gun 57", kUsModel, 1030, kSingleRound, 30, 30, {0, 900, 700, 0, 0}, {260, 170, 9}, 5,
          kSmallShellBlast, 4, 5, 130),
      Gun("Tank gun 75", kUsModel, 1032, kTankGun, 40, 180, {0, 800, 900, 600, 0}, {200, 140, 8}, 7, kMediumShellBlast,
          5, 6, 132),
      [] {
        WeaponSpec w = SmallArm("Coaxial machine gun", kUsModel, 1033, kMachineGunSet, kMachineGun, kNoCloseKind, 50, 2,
                                BallAndShot(400, 350), kMachineGunBall, kMachineGunShot, 1350, 2, 134, kSweep);
        w.reload = 5;
        w.traverse = 180;  // in the turret, beside the gun
        return w;
      }(),
      // Air support lines and zigzag, artillery kinds 0-3 and the naval gun.
      Indirect("Bomb line", kUsModel, 1038, kRifleSet, kSingleRound, 0, 8, 1, {0, 0, 900, 0, 0}, 260, 12, kBombBlast, 8,
               40, 4900, 6, 172),
      Indirect("Strafing pass", kUsModel, 1039, kRifleSet, kSingleRound, 0, 80, 4, {0, 0, 700, 0, 0}, 60, 2,
               kStrafeBlast, 3, 5, 1200, 4, 174),
      FieldGun("Field gun light", kUsModel, 1040, 100, 3000, true, 120, 8, kLightFieldBlast, 5, 20, 6, 150),
      FieldGun("Field gun medium", kUsModel, 1041, 100, 4000, true, 150, 10, kMediumFieldBlast, 6, 25, 7, 152),
      FieldGun("Field gun heavy", kUsModel, 1042, 150, 6000, true, 200, 14, kHeavyFieldBlast, 8, 30, 8, 154),
      FieldGun("Rocket battery", kUsModel, 1043, 200, 5000, false, 150, 12, kRocketBatteryBlast, 7, 25, 8, 156),
      FieldGun("Naval gun", kUsModel, 1044, 300, 9000, false, 250, 18, kNavalBlast, 10, 35, 9, 158),
  };
}

std::vector<WeaponSpec> GeWeapons() {
  return {
      // Side 1's pictures of the two shared rows.
      CloseCombat("Close combat", kGeModel, 12000, 200),
      Grenade("Stick grenade", kGeModel, 12001, 30, {55, 35, 22, 12}, 202),
      SmallArm("Bolt rifle", kGeModel, 12002, kRifleSet, kBoltRifle, kBayonet, 5, 1, BallAndShot(230, 260), {33, 21, 4},
               {36, 25, 4}, 150, 1, 210),
      SmallArm("Machine pistol", kGeModel, 12005, kSubmachineGunSet, kSubmachineGun, kCloseGun, 32, 2, BallOnly(110),
               kPistolBall, {}, 150, 2, 214),
      // The machine gun of the squads, which fires it lying down, as the
      // American squad machine gun.
      SmallArm("General machine gun", kGeModel, 12015, kMachineGunSet, kMachineGun, kNoCloseKind, 50, 2,
               BallAndShot(400, 320), kMachineGunBall, kMachineGunShot, 1500, 3, 218, kSweep),
      // Three shoulder launchers: a shaped charge thrown 40, 60 and 80 units.
      Launcher("Shoulder launcher A", kGeModel, 12027, 5, {0, 0, 40, 0, 0}, 2, 450, 220),
      Launcher("Shoulder launcher B", kGeModel, 12028, 5, {0, 0, 60, 0, 0}, 2, 480, 220),
      Launcher("Shoulder launcher C", kGeModel, 12029, 5, {0, 0, 80, 0, 0}, 2, 500, 220),
      Gun("Antitank gun 75", kGeModel, 12040, kSingleRound, 35, 30, {0, 1000, 800, 0, 0}, {320, 230, 10}, 7,
          kMediumShellBlast, 5, 6, 230),
      Gun("Tank gun 75L", kGeModel, 12041, kTankGun, 40, 180, {0, 950, 900, 600, 0}, {300, 220, 9}, 7,
          kMediumShellBlast, 5, 6, 232),
      // Its class code comes from the id (12001) and its kind code becomes 0.
      [] {
        WeaponSpec w = SmallArm("Hull machine gun", kModelByWeaponId, 12042, kMachineGunSet, kMachineGun, kNoCloseKind,
                                50, 2, BallAndShot(400, 350), kMachineGunBall, kMachineGunShot, 1350, 2, 234, kSweep);
        w.reload = 5;
        w.traverse = 15;  // a ball mount in the hull's front plate
        return w;
      }(),
      Indirect("Medium mortar", kGeModel, 12050, kMortarSet, kMortar, 60, 1, 1, {0, 0, 900, 800, 0}, 90, 8,
               kMediumMortarBlast, 5, 20, 3500, 3, 222),
      Indirect("Dive bomb line", kGeModel, 12065, kRifleSet, kSingleRound, 0, 8, 1, {0, 0, 900, 0, 0}, 260, 12,
               kBombBlast, 8, 40, 4900, 6, 272),
      // The cannon's rounds are its only type (0), explosive.
      [] {
        WeaponSpec w{.name = "Cannon pass",
                     .model = kGeModel,
                     .id = 12066,
                     .scoring = kExplosive,
                     .fireMode = kIndirect,
                     .magazine = 80,
                     .roundsPerShot = 4,
                     .ranges = {700, 0, 0, 0, 0},
                     .ball = Flat(60),
                     .reach = {2, 0, 0, 0, 0},
                     .burstSize = {3, 0, 0, 0, 0},
                     .dangerRadius = {5, 0, 0, 0, 0},
                     .danger = {1200, 0, 0, 0, 0},
                     .flash = 4,
                     .sound = 274};
        w.rings[0] = kStrafeBlast;
        return w;
      }(),
      FieldGun("Howitzer light", kGeModel, 12075, 100, 3000, true, 120, 8, kLightFieldBlast, 5, 20, 6, 250),
      FieldGun("Howitzer medium", kGeModel, 12076, 100, 4000, true, 150, 10, kMediumFieldBlast, 6, 25, 7, 252),
      FieldGun("Howitzer heavy", kGeModel, 12077, 150, 6000, true, 200, 14, kHeavyFieldBlast, 8, 30, 8, 254),
      FieldGun("Rocket launcher rack", kGeModel, 12078, 200, 5000, false, 150, 12, kRocketBatteryBlast, 7, 25, 8, 256),
      FieldGun("Coastal gun", kGeModel, 12079, 300, 9000, false, 250, 18, kNavalBlast, 10, 35, 9, 258),
      // The same id as a US row: the merge keeps the US row and drops this one.
      FighterCannon("Fighter cannon copy", kGeModel, 1004),
  };
}

std::string WeaponFile(const std::string& title, const std::vector<WeaponSpec>& weapons) {
  std::string text = TableHeader(title, {"name", "class", "id", "kind", "picture", "values..."});
  for (const WeaponSpec& w : weapons) text += WeaponRow(w).Line();
  return text;
}

// ------------------------------------------------------------------ units

struct Slot {
  int32_t weapon;
  Five loads;  // magazines (slots 0-2) or rounds (slot 3) per ammunition type
};
const Slot kEmpty = {0, {}};

// Ranks, which are also the soldiers' command values (leadership): 0
// private, 1 corporal, 2 sergeant ... 5 second lieutenant. A leader's
// command reaches 10 units a rank, so only the men who lead have one: the
// squad leaders (a sergeant's 20 units cover his squad) and the platoon
// officer. Each rank adds 20 to every personal value below.
constexpr int32_t kPrivate = 0;
constexpr int32_t kLeaderRank = 2;
constexpr int32_t kOfficerRank = 5;

// A soldier class's facts, each 0-999, a new man's starting from them
// give or take 150 (his group's quality adds up to 75 to morale,
// marksmanship, leadership and skill).
struct UnitSpec {
  const char* name;
  int32_t model;
  int32_t id;
  std::array<Slot, 4> slots;
  int32_t rank;  // word 7
  // Word 9: steadiness under danger; his stress rises when the danger about
  // him tops it (scaled by his stress and his group's quality).
  int32_t morale;
  // Word 10: his shots' accuracy, -0.1 below 400, 0 to 599, +0.1 to 799.
  int32_t marksmanship;
  int32_t leadership;  // word 11: his leadership experience
  int32_t endurance;   // word 12: shown on the roster, read by nothing in battle
  int32_t combat;      // word 13: his combat experience, also his chance in thousandths to land a blow
  int32_t skill;       // word 14: weapon handling, which shortens the pause between his shots
  int32_t target;      // word 16: what he is worth to an enemy choosing whom to shoot; 100 a rifleman
};

Row UnitRow(const UnitSpec& u) {
  Row r;
  r.Text(u.name).Int(u.model).Int(u.id);
  r.Ints({0, 0, 0, 0, 0, 0, 0});  // words 9-15 of the class data: copied into the soldier, read by nothing
  for (const Slot& s : u.slots) r.Int(s.weapon).Ints(s.loads);
  r.Int(u.rank).Int(0).Int(u.morale).Int(u.marksmanship).Int(u.leadership).Int(u.endurance);
  r.Int(u.combat).Int(u.skill);  // facts 8 (read by nothing) to 14
  r.Int(0);                      // fact 21: read by nothing
  // Facts 15 (the nation: 1 for the German tables), 16 the target value,
  // 17-20 read by nothing.
  r.Int(u.id >= 12000 ? 1 : 0).Int(u.target).Ints({0, 0, 0, 0});
  return r;
}

// clang-format off
std::vector<UnitSpec> UsUnits() {
  const Slot grenades = {1001, {0, 0, 2, 1, 0}};
  return {
      //                                                                          rank          mor  mks  ldr  end  cmb  skl  tgt
      {"Rifleman", kUsModel, 1001, {Slot{1002, {10, 2, 0, 0, 0}}, kEmpty, kEmpty, grenades},
       kPrivate, 500, 500, 100, 500, 300, 500, 100},
      {"Squad leader", kUsModel, 1002, {Slot{1005, {6, 0, 0, 0, 0}}, Slot{1006, {2, 0, 0, 0, 0}}, kEmpty, grenades},
       kLeaderRank, 550, 520, 400, 500, 450, 520, 150},
      {"Machine gunner", kUsModel, 1003, {Slot{1014, {8, 2, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, 510, 560, 100, 500, 350, 600, 150},
      {"Assistant gunner", kUsModel, 1004, {Slot{1003, {6, 0, 0, 0, 0}}, kEmpty, kEmpty, grenades},
       kPrivate, 490, 480, 100, 500, 300, 480, 110},
      {"Rocket gunner", kUsModel, 1005, {Slot{1003, {4, 0, 0, 0, 0}}, Slot{1017, {0, 3, 0, 0, 0}}, kEmpty, kEmpty},
       kPrivate, 510, 520, 100, 500, 350, 520, 150},
      {"Mortar man", kUsModel, 1006, {Slot{1020, {0, 0, 12, 4, 0}}, Slot{1006, {2, 0, 0, 0, 0}}, kEmpty, kEmpty},
       kPrivate, 490, 560, 100, 500, 300, 560, 130},
      {"Tank crewman", kUsModel, 1007, {Slot{1006, {2, 0, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, 550, 550, 150, 500, 400, 600, 100},
      {"Gun crewman", kUsModel, 1008, {Slot{1003, {3, 0, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, 510, 540, 100, 500, 350, 560, 120},
      {"Platoon officer", kUsModel, 1009, {Slot{1006, {3, 0, 0, 0, 0}}, Slot{1003, {3, 0, 0, 0, 0}}, kEmpty, grenades},
       kOfficerRank, 600, 500, 600, 500, 500, 500, 200},
  };
}

std::vector<UnitSpec> GeUnits() {
  const Slot grenades = {12001, {0, 0, 2, 1, 0}};
  return {
      {"Grenadier", kGeModel, 12001, {Slot{12002, {12, 2, 0, 0, 0}}, kEmpty, kEmpty, grenades},
       kPrivate, 510, 510, 100, 500, 350, 510, 100},
      {"Group leader", kGeModel, 12002, {Slot{12005, {6, 0, 0, 0, 0}}, kEmpty, kEmpty, grenades},
       kLeaderRank, 570, 530, 420, 500, 480, 530, 150},
      {"Machine gunner", kGeModel, 12003, {Slot{12015, {8, 2, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, 530, 580, 100, 500, 380, 620, 150},
      {"Launcher man", kGeModel, 12004, {Slot{12002, {6, 0, 0, 0, 0}}, Slot{12027, {0, 0, 2, 0, 0}}, kEmpty, grenades},
       kPrivate, 510, 500, 100, 500, 350, 500, 150},
      {"Panzer crewman", kGeModel, 12005, {Slot{12005, {2, 0, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, 570, 560, 150, 500, 420, 620, 100},
      {"Gun crewman", kGeModel, 12006, {Slot{12002, {3, 0, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, 510, 540, 100, 500, 350, 560, 120},
      {"Mortar man", kGeModel, 12007, {Slot{12050, {0, 0, 10, 4, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, 510, 570, 100, 500, 350, 570, 130},
  };
}
// clang-format on

std::string UnitFile(const std::string& title, const std::vector<UnitSpec>& units) {
  std::string text = TableHeader(title, {"name", "class", "id", "weapon values", "slot 0", "loads", "slot 1", "loads",
                                         "slot 2", "loads", "slot 3", "loads", "rank", "facts"});
  for (const UnitSpec& u : units) text += UnitRow(u).Line();
  return text;
}

// --------------------------------------------------------------- vehicles

// Sides of a hit: front, side, rear, top.
using BySide = std::array<int32_t, 4>;
// Where a round strikes: 0 the turret (its weapons, the crew), 1 the
// running gear (it immobilises), 2 the hull, 3 the hull's front plate and
// second mount, 4 the gun's mantlet (high explosive never gets through it),
// 5 the ammunition and fuel (it always destroys). Armour (words 104-119)
// is on the penetration scale, by side where a location has sides: a tank's
// plates (80 and up) are more than twice any small arm's round.
struct Armour {
  BySide turret, hull, plate;
  int32_t runningGear, mantlet, magazine;
};
struct HitWeights {
  std::array<int32_t, 5> ends;  // locations 0-4 for front and rear hits
  std::array<int32_t, 5> sides;
  int32_t magazine;            // location 5, of every hit
  std::array<int32_t, 3> top;  // locations 0, 3 and 2 of a round from above
};

struct VehicleSpec {
  const char* name;
  int32_t model;
  int32_t id;
  int32_t animBase;  // the representative's animation-set base is this minus 1
  const char* text1;
  const char* text2;
  // Word 24: up to 3 a turreted tank (knocked out by its first crew
  // casualty), 4-5 a towed gun (its crew falls all together), above a
  // carrier whose crew falls man by man.
  int32_t kind;
  // Words 25-29, 31, 32: track span, length, (27 read by nothing), top
  // speed in units a second, hull turn and turret turn in degrees a second,
  // (32 read by nothing).
  float span, length, topSpeed, hullTurn, turretTurn;
  int32_t terrainClass;           // word 33: the element table's vehicle speed column
  std::array<int32_t, 4> mountA;  // weapon ids, -1 none
  std::array<int32_t, 4> mountB;
  std::array<Five, 4> ammoA;  // rounds (guns) or belts by type, varied by the supply
  std::array<Five, 4> ammoB;
  Armour armour;
  HitWeights weights;
  // Words 134-137: the percent chance, by side, that a round the armour
  // stopped does nothing (else each crewman falls with 30 % odds).
  BySide shrugged;
  // Words 140, 143, 146, 149: mount positions 0-3 traverse, degrees a second.
  std::array<int32_t, 4> traverseRates;
};

Row VehicleRow(const VehicleSpec& v) {
  Row r;
  r.Text(v.name).Int(v.model).Int(v.id).Int(v.animBase).Text(v.text1).Text(v.text2).Int(v.kind);
  r.Float(v.span).Float(v.length).Float(0.0f).Float(v.topSpeed).Float(v.hullTurn).Float(v.turretTurn).Float(0.0f);
  r.Int(v.terrainClass).Ints({0, 0, 0, 0, 0, 0});  // words 34-39: read by nothing
  for (const auto& [mount, ammo] : {std::pair{&v.mountA, &v.ammoA}, std::pair{&v.mountB, &v.ammoB}}) {
    r.Ints(*mount);
    r.Ints({0, 0, 0, 0, 0, 0, 0, 0});  // two values per weapon: read by nothing
    for (const Five& loads : *ammo) r.Ints(loads);
  }
  const Armour& a = v.armour;
  r.Ints(a.turret).Int(a.runningGear).Ints(a.hull).Ints(a.plate);
  r.Int(0).Int(a.mantlet).Int(a.magazine);  // word 117: read by nothing
  r.Ints(v.weights.ends).Ints(v.weights.sides).Int(v.weights.magazine).Ints(v.weights.top);
  r.Ints(v.shrugged);
  // Eight triples: the third of the first four is a mount position's
  // traverse, the rest are read by nothing.
  for (int32_t t = 0; t < 8; ++t) r.Ints({0, 0, t < 4 ? v.traverseRates[static_cast<size_t>(t)] : 0});
  return r;
}

const std::array<Five, 4> kNoAmmo = {};
const std::array<int32_t, 4> kNoMount = {-1, -1, -1, -1};

// A tank's hits: the turret and hull take most from the ends, the running
// gear and hull from the side; one in fifty finds the ammunition.
const HitWeights kTankHits = {{30, 15, 35, 10, 8}, {25, 30, 35, 5, 3}, 2, {40, 20, 38}};
// No small arm's round gets through a tank's plates, and one the armour
// stops does nothing; a shell bursting on the deck may still stun the crew.
const BySide kTankShrugs = {100, 100, 98, 90};
// A carrier's open top and thin sides: a stopped round still often hurts.
const HitWeights kCarrierHits = {{20, 20, 35, 15, 8}, {20, 25, 40, 10, 3}, 2, {40, 20, 38}};
const BySide kCarrierShrugs = {60, 50, 50, 20};
// A towed gun: the shield in front, the crew open on every other side.
const HitWeights kGunHits = {{40, 10, 20, 20, 8}, {30, 15, 30, 20, 3}, 2, {40, 20, 38}};
const BySide kGunShrugs = {80, 40, 40, 20};
// The gun's shield and breech, the crew open beside and behind it.
const Armour kGunShield = {{40, 0, 0, 0}, {20, 10, 10, 0}, {20, 0, 0, 0}, 20, 60, 20};

// clang-format off
std::vector<VehicleSpec> UsVehicles() {
  return {
      // Tank: gun and coaxial machine gun, smoke rounds for the gun.
      {"Medium tank", kUsModel, 1101, 9001, "Medium tank", "Tank", 1, 2.0f, 3.5f, 5.0f, 20.0f, 12.0f, 1,
       {1032, -1, -1, -1}, {1033, -1, -1, -1},
       {Five{0, 30, 50, 8, 0}, Five{}, Five{}, Five{}}, {Five{40, 0, 0, 0, 0}, Five{}, Five{}, Five{}},
       {{190, 130, 130, 80}, {220, 95, 95, 80}, {180, 95, 95, 80}, 100, 230, 240},
       kTankHits, kTankShrugs, {30, 60, 60, 60}},
      // Towed antitank gun: its representative is unit kind 1.
      {"Antitank gun 57mm", kUsModel, 1102, 9031, "AT gun 57", "Gun", 4, 1.2f, 1.2f, 0.5f, 0.2f, 2.0f, 4,
       {1030, -1, -1, -1}, kNoMount,
       {Five{0, 30, 20, 0, 0}, Five{}, Five{}, Five{}}, kNoAmmo,
       kGunShield, kGunHits, kGunShrugs, {30, 60, 60, 60}},
      // Carrier with one machine gun on its second mount.
      {"Half-track carrier", kUsModel, 1103, 9061, "Half-track", "Carrier", 6, 1.8f, 3.0f, 6.0f, 25.0f, 10.0f, 2,
       kNoMount, {1033, -1, -1, -1},
       kNoAmmo, {Five{30, 0, 0, 0, 0}, Five{}, Five{}, Five{}},
       {{30, 20, 20, 0}, {30, 20, 20, 0}, {25, 20, 20, 0}, 40, 30, 40},
       kCarrierHits, kCarrierShrugs, {30, 60, 60, 60}},
  };
}

std::vector<VehicleSpec> GeVehicles() {
  return {
      {"Medium panzer", kGeModel, 12101, 9091, "Panzer medium", "Panzer", 2, 2.1f, 3.6f, 4.5f, 18.0f, 12.0f, 1,
       {12041, -1, -1, -1}, {12042, -1, -1, -1},
       {Five{0, 40, 40, 5, 0}, Five{}, Five{}, Five{}}, {Five{45, 0, 0, 0, 0}, Five{}, Five{}, Five{}},
       {{125, 80, 80, 80}, {200, 80, 80, 80}, {200, 80, 80, 80}, 100, 125, 200},
       kTankHits, kTankShrugs, {30, 60, 60, 60}},
      {"Antitank gun 75mm", kGeModel, 12102, 9121, "Pak 75", "Gun", 5, 1.3f, 1.3f, 0.5f, 0.2f, 2.0f, 4,
       {12040, -1, -1, -1}, kNoMount,
       {Five{0, 30, 20, 0, 0}, Five{}, Five{}, Five{}}, kNoAmmo,
       kGunShield, kGunHits, kGunShrugs, {30, 60, 60, 60}},
  };
}
// clang-format on

std::string VehicleFile(const std::string& title, const std::vector<VehicleSpec>& vehicles) {
  std::string text = TableHeader(title, {"name", "class", "id", "animation", "text 1", "text 2", "kind", "values..."});
  for (const VehicleSpec& v : vehicles) text += VehicleRow(v).Line();
  return text;
}

// ----------------------------------------------------------------- groups

constexpr int32_t TeamSlot(int32_t teamDigit, int32_t unitId) { return teamDigit * 100000 + unitId; }

struct GroupSpec {
  const char* name;
  std::string second_name;
  int32_t model;
  int32_t id;
  // Word 15: the group's full strength and its price in purchase points. A
  // group's strength (in thousandths) is (base + men standing - men it
  // began with) / base, so at one point a man or a little over, every
  // man lost shows; a vehicle's group counts nothing once it is knocked
  // out, half while immobilised, and is priced by its vehicle.
  int32_t strength;
  // Word 16: quality 0-5, the bonus its new men's facts get (-100 to +75);
  // word 20, the same up to 3, its steadiness, its eyes at close range and
  // its match against other groups.
  int32_t quality;
  int32_t type_code;
  // Below 8 or 17 on foot, else a vehicle group. The editor sorts the types
  // by it: 0 infantry squads, 2 and 3 support weapons, the rest (vehicles,
  // guns and command) together.
  int32_t type_class;
  int32_t vehicle;  // vehicle id, 0 none
  std::vector<int32_t> slots;
  const char* description;
};

Row GroupRow(const GroupSpec& g) {
  Row r;
  r.Text(g.name).Text(g.second_name).Int(g.model).Int(g.id).Int(g.strength).Int(g.quality).Int(g.type_code);
  // The icon number (column 11): the demo's group icons are drawn per type
  // class, squads (class 0) sharing the infantry sign of icon 1.
  const int32_t icon = g.type_class == 0 ? 1 : g.type_class;
  r.Ints({0, 0});  // words 18-19: read by nothing
  r.Int(g.quality > 3 ? 3 : g.quality).Int(g.type_class).Int(icon).Int(g.vehicle);
  for (size_t s = 0; s < 12; ++s) r.Int(s < g.slots.size() ? g.slots[s] : 0);  // 0 ends the list
  r.Ints({0, 0, 0, 0}).Text(g.description);                                    // words 36-39: read by nothing
  return r;
}

// The rifle squads, weapons squads and grenadier squads are one type for
// each squad number, so that every squad of a battle goes by a name of its
// own ("2nd Squad", "2nd Weapons", "2. Gruppe"); the first keeps the id it
// always had.
std::string Ordinal(int32_t n) {
  const int32_t tens = n % 100;
  const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                       : n % 10 == 1              ? "st"
                       : n % 10 == 2              ? "nd"
                       : n % 10 == 3              ? "rd"
                                                  : "th";
  return std::to_string(n) + suffix;
}

// clang-format off
GroupSpec UsRifleSquad(int32_t n) {
  return {"Rifle squad", Ordinal(n) + " Squad", kUsModel, DemoRifleSquadId(0, n), 12, 2, 1000, 0, 0,
          {TeamSlot(0, 1002), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1001),
           TeamSlot(1, 1003), TeamSlot(1, 1004), TeamSlot(1, 1001)},
          "A rifle squad of eight men: a leader with five riflemen, and a machine-gun team."};
}

GroupSpec UsWeaponsSquad(int32_t n) {
  return {"Weapons squad", Ordinal(n) + " Weapons", kUsModel, DemoWeaponsSquadId(n), 12, 2, 1001, 2, 0,
          {TeamSlot(0, 1002), TeamSlot(0, 1006), TeamSlot(0, 1006), TeamSlot(1, 1003), TeamSlot(1, 1004),
           TeamSlot(2, 1005), TeamSlot(2, 1004)},
          "Support squad with a light mortar, a machine gun and a rocket team."};
}

GroupSpec GeGrenadierSquad(int32_t n) {
  return {"Grenadier squad", std::to_string(n) + ". Gruppe", kGeModel, DemoRifleSquadId(1, n), 11, 2, 12000, 0, 0,
          {TeamSlot(0, 12002), TeamSlot(0, 12001), TeamSlot(0, 12001), TeamSlot(0, 12001), TeamSlot(0, 12001),
           TeamSlot(1, 12003), TeamSlot(1, 12001)},
          "A grenadier squad built around its machine gun."};
}

// Each row: name, second name, model, group id, strength, quality, type
// code, type class, vehicle id, unit slots, description.
std::vector<GroupSpec> UsGroups() {
  std::vector<GroupSpec> groups = {
      UsRifleSquad(1),
      UsWeaponsSquad(1),
      {"Tank section", "Able", kUsModel, 1003, 24, 3, 1002, 10, 1101,
       {TeamSlot(0, 1007), TeamSlot(0, 1007), TeamSlot(0, 1007)},
       "One medium tank with its crew of three."},
      {"Antitank gun section", "Baker", kUsModel, 1004, 14, 2, 1003, 9, 1102,
       {TeamSlot(0, 1008), TeamSlot(0, 1008), TeamSlot(0, 1008)},
       "A towed antitank gun and its crew."},
      {"Rocket team", "Charlie", kUsModel, 1005, 4, 1, 1004, 3, 0,
       {TeamSlot(0, 1005), TeamSlot(0, 1004)},
       "Two men hunting armour with a rocket tube."},
      {"Carrier squad", "Dog", kUsModel, 1006, 14, 2, 1005, 18, 1103,
       {TeamSlot(0, 1007), TeamSlot(0, 1007), TeamSlot(1, 1002), TeamSlot(1, 1001), TeamSlot(1, 1001),
        TeamSlot(1, 1001)},
       "A half-track carrier with its crew and a rifle team."},
      {"Platoon command", "HQ", kUsModel, 1007, 6, 4, 1006, 17, 0,
       {TeamSlot(0, 1009), TeamSlot(0, 1001)},
       "The platoon officer and his runner."},
      {"British section", "Fusiliers", kUsModel, 1101, 9, 3, 1100, 0, 0,
       {TeamSlot(0, 1002), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1003),
        TeamSlot(0, 1004)},
       "A section of British infantry."},
      {"Canadian section", "Highlanders", kUsModel, 1201, 9, 3, 1202, 0, 0,
       {TeamSlot(0, 1002), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1003),
        TeamSlot(0, 1004)},
       "A section of Canadian infantry."},
      {"French section", "Chasseurs", kUsModel, 1301, 8, 2, 1303, 0, 0,
       {TeamSlot(0, 1002), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1004)},
       "A section of French infantry."},
      {"Machine-gun team", "Easy", kUsModel, 1008, 5, 2, 1001, 2, 0,
       {TeamSlot(0, 1003), TeamSlot(0, 1004), TeamSlot(0, 1001)},
       "A machine gun with its gunner, assistant and an ammunition bearer."},
  };
  for (int32_t n = 2; n <= kDemoRifleSquads; ++n) groups.push_back(UsRifleSquad(n));
  for (int32_t n = 2; n <= kDemoWeaponsSquads; ++n) groups.push_back(UsWeaponsSquad(n));
  return groups;
}

std::vector<GroupSpec> GeGroups() {
  std::vector<GroupSpec> groups = {
      GeGrenadierSquad(1),
      {"Machine-gun squad", "MG-Gruppe", kGeModel, 12002, 8, 3, 12004, 2, 0,
       {TeamSlot(0, 12002), TeamSlot(0, 12003), TeamSlot(0, 12001), TeamSlot(1, 12003), TeamSlot(1, 12001)},
       "Two machine-gun teams under one leader."},
      {"Panzer section", "Zug 1", kGeModel, 12003, 26, 3, 12007, 11, 12101,
       {TeamSlot(0, 12005), TeamSlot(0, 12005), TeamSlot(0, 12005)},
       "One medium panzer with its crew of three."},
      {"Antitank gun section", "Pak 1", kGeModel, 12004, 16, 2, 12008, 9, 12102,
       {TeamSlot(0, 12006), TeamSlot(0, 12006), TeamSlot(0, 12006)},
       "A towed antitank gun and its crew."},
      {"Launcher team", "Trupp", kGeModel, 12005, 5, 1, 12005, 3, 0,
       {TeamSlot(0, 12004), TeamSlot(0, 12004), TeamSlot(0, 12001)},
       "Three men with shoulder launchers."},
      {"Mortar section", "Werfer", kGeModel, 12006, 7, 2, 12009, 2, 0,
       {TeamSlot(0, 12002), TeamSlot(0, 12007), TeamSlot(0, 12007), TeamSlot(0, 12001)},
       "A medium mortar and its crew."},
  };
  for (int32_t n = 2; n <= kDemoGrenadierSquads; ++n) groups.push_back(GeGrenadierSquad(n));
  return groups;
}
// clang-format on

std::string GroupFile(const std::string& title, const std::vector<GroupSpec>& groups) {
  std::string text = TableHeader(title, {"name", "second name", "class", "id", "strength", "quality", "type", "values",
                                         "vehicle", "slots", "description"});
  for (const GroupSpec& g : groups) text += GroupRow(g).Line();
  return text;
}

// ---------------------------------------------------------- element table

// By stance: 0 lying, 1 crouching, 2 standing, 3 a gun's crew at its gun
// (also what indirect fire and support fire find there).
using ByStance = std::array<int32_t, 4>;

struct ElementSpec {
  const char* name = "";
  int32_t height = 0;  // word 8: how high it stands, eighths of a unit
  // Words 9-12: how well it hides a man. Beyond 200 units a man is not seen
  // from 250 up, beyond 100 from 500, beyond 25 from 750; every unit also
  // costs a shooter 0.0002 of his accuracy.
  ByStance concealment{};
  // Words 13-16: what it puts between a man and a round, on the
  // penetration scale (a rifle bullet close by carries 32).
  ByStance protection{};
  // Words 17-20: what a line of sight loses passing through it at up to 6,
  // 7-12, 13-16 and above 16 eighths above the ground (a line is blocked at
  // 1,000, the total doubling at each feature before it is added).
  std::array<int32_t, 4> obscuration{};
  bool blocksSight = false;   // flag 0: no line passes within its height
  bool groundPick = false;    // flag 1: the order entry's ground pick keeps its height
  bool vehicleCover = false;  // word 23: a vehicle on it takes the lying man's cover and is harder to hit
  // Words 24-26: infantry speed lying (crawling), crouching, standing, in
  // percent of the stance's own (40 a crawl, 90 a run on open ground);
  // 0 cannot be entered that way.
  std::array<int32_t, 3> infantrySpeed{};
  // Words 27-31: vehicle speed by terrain class, in percent of the top
  // speed: 0 wheeled, 1 tracked, 2 half-tracked, 3 heavy tracked, 4 a gun
  // manhandled by its crew; 0 cannot be entered. Words 32-33 (classes 5
  // and 6, which no demo vehicle has) go as the gun.
  std::array<int32_t, 5> vehicleSpeed{};
  bool obstacle = false;  // flag 2: nobody stands on it; below 13 eighths infantry climbs it
  bool building = false;  // flag 3: a building's ground
  bool mined = false;     // flag 11: a man or vehicle entering may set off a mine; blasts open shell holes
  bool burnable = false;  // flag 17: a blast may set it alight
  int32_t ruin = 0;       // word 36: the ground of a building of it once destroyed
};

std::string ElementRow(const ElementSpec& e) {
  Row r;
  r.Text(e.name).Int(0).Int(e.height).Ints(e.concealment).Ints(e.protection).Ints(e.obscuration);
  r.Int(e.blocksSight ? 1 : 0).Int(e.groundPick ? 1 : 0);
  r.Ints({0, 0, e.vehicleCover ? 1 : 0});  // words 21-22: read by nothing
  r.Ints(e.infantrySpeed).Ints(e.vehicleSpeed);
  r.Ints({e.vehicleSpeed[4], e.vehicleSpeed[4]});
  // Flag columns 30-46 are bits 2-18.
  for (int32_t bit = 2; bit <= 18; ++bit) {
    bool v = false;
    if (bit == 2) v = e.obstacle;
    if (bit == 3) v = e.building;
    if (bit == 11) v = e.mined;
    if (bit == 17) v = e.burnable;
    r.Int(v ? 1 : 0);
  }
  r.Int(0).Int(e.ruin).Ints({0, 0, 0});  // words 35 and 37-39: read by nothing
  return r.Line();
}

constexpr std::array<int32_t, 3> kOpenPace = {40, 67, 90};
constexpr std::array<int32_t, 5> kOpenDrive = {70, 90, 80, 85, 80};
constexpr std::array<int32_t, 5> kGrassDrive = {60, 85, 75, 80, 70};
constexpr std::array<int32_t, 5> kRoadDrive = {100, 100, 100, 100, 100};
constexpr std::array<int32_t, 5> kNoDrive = {0, 0, 0, 0, 0};

const ElementSpec kOpenGroundRow = {
    .name = "Open ground", .concealment = {300, 150, 0, 0}, .infantrySpeed = kOpenPace, .vehicleSpeed = kOpenDrive};
const ElementSpec kGrassRow = {.name = "Grass",
                               .height = 1,
                               .concealment = {450, 300, 100, 100},
                               .protection = {5, 0, 0, 0},
                               .obscuration = {1, 0, 0, 0},
                               .infantrySpeed = {38, 64, 85},
                               .vehicleSpeed = kGrassDrive,
                               .burnable = true};
const ElementSpec kHouseRow = {.name = "House ground",
                               .height = 24,
                               .concealment = {800, 700, 500, 600},
                               .protection = {80, 70, 50, 100},
                               // Two cells of a house's walls stop a line.
                               .obscuration = {500, 500, 500, 500},
                               .groundPick = true,
                               .vehicleCover = true,
                               .infantrySpeed = {36, 60, 80},
                               .vehicleSpeed = kNoDrive,
                               .building = true,
                               .ruin = 10};

// The rows of the demo element table, by terrain type.
// clang-format off
std::vector<ElementSpec> Elements() {
  ElementSpec minefield = kGrassRow;
  minefield.name = "Minefield";
  minefield.mined = true;
  ElementSpec dust = kOpenGroundRow;
  dust.name = "Dry dust";
  return {
      kOpenGroundRow,
      kGrassRow,
      {.name = "Dirt road", .concealment = {100, 50, 0, 0}, .infantrySpeed = {40, 70, 100}, .vehicleSpeed = kRoadDrive},
      {.name = "Paved road", .concealment = {50, 0, 0, 0}, .infantrySpeed = {40, 70, 100}, .vehicleSpeed = kRoadDrive},
      {.name = "Wheat field", .height = 6, .concealment = {650, 500, 250, 250}, .protection = {10, 5, 0, 0},
       .obscuration = {15, 0, 0, 0}, .infantrySpeed = {32, 55, 70}, .vehicleSpeed = {50, 80, 65, 75, 60},
       .burnable = true},
      {.name = "Light woods", .height = 40, .concealment = {650, 550, 300, 400}, .protection = {20, 15, 10, 10},
       .obscuration = {10, 10, 8, 5}, .vehicleCover = true, .infantrySpeed = {32, 52, 65},
       .vehicleSpeed = {0, 40, 25, 35, 30}, .burnable = true},
      {.name = "Dense woods", .height = 64, .concealment = {800, 700, 500, 600}, .protection = {30, 25, 15, 15},
       .obscuration = {30, 30, 30, 30}, .blocksSight = true, .vehicleCover = true, .infantrySpeed = {24, 40, 50},
       .vehicleSpeed = kNoDrive, .burnable = true},
      {.name = "Hedge", .height = 10, .concealment = {750, 650, 400, 450}, .protection = {25, 20, 10, 10},
       .obscuration = {400, 200, 0, 0}, .vehicleCover = true, .infantrySpeed = {15, 25, 30},
       .vehicleSpeed = {0, 30, 0, 25, 0}, .obstacle = true, .burnable = true},
      {.name = "Stone wall", .height = 6, .concealment = {700, 600, 350, 400}, .protection = {65, 55, 25, 40},
       .obscuration = {300, 0, 0, 0}, .groundPick = true, .vehicleCover = true, .infantrySpeed = {15, 25, 30},
       .vehicleSpeed = {0, 20, 0, 20, 0}, .obstacle = true},
      kHouseRow,
      {.name = "Rubble", .height = 8, .concealment = {700, 550, 300, 400}, .protection = {50, 40, 25, 60},
       .obscuration = {100, 50, 0, 0}, .groundPick = true, .vehicleCover = true, .infantrySpeed = {24, 40, 50},
       .vehicleSpeed = {0, 40, 20, 35, 20}},
      {.name = "Shallow water", .infantrySpeed = {20, 35, 45}, .vehicleSpeed = {30, 50, 40, 40, 20}},
      {.name = "Deep water", .vehicleSpeed = kNoDrive},
      minefield,
      dust,
      {.name = "Marsh", .height = 4, .concealment = {500, 350, 150, 150}, .protection = {10, 5, 0, 0},
       .obscuration = {5, 0, 0, 0}, .infantrySpeed = {20, 35, 45}, .vehicleSpeed = {0, 25, 15, 20, 10},
       .burnable = true},
      {.name = "Orchard", .height = 30, .concealment = {600, 450, 250, 300}, .protection = {15, 10, 5, 10},
       .obscuration = {8, 8, 5, 2}, .vehicleCover = true, .infantrySpeed = {36, 60, 80},
       .vehicleSpeed = {40, 70, 55, 65, 50}, .burnable = true},
      // Type 17: men crouch among the rocks.
      {.name = "Rock outcrop", .height = 16, .concealment = {750, 600, 350, 450}, .protection = {60, 50, 30, 70},
       .obscuration = {200, 100, 50, 0}, .groundPick = true, .vehicleCover = true, .infantrySpeed = {20, 35, 45},
       .vehicleSpeed = kNoDrive, .obstacle = true},
  };
}
// clang-format on

// Type 59, the hole a blast leaves: a man lying in it is out of the way of
// all but a burst on its rim.
const ElementSpec kShellHoleRow = {.name = "Shell hole",
                                   .concealment = {700, 400, 100, 100},
                                   .protection = {90, 50, 10, 50},
                                   .infantrySpeed = {30, 45, 55},
                                   .vehicleSpeed = {30, 60, 45, 55, 30}};
constexpr size_t kShellHoleRowType = 59;

}  // namespace

std::string DemoWeaponFile(int32_t side) {
  return side == 0 ? WeaponFile("Allied weapons", UsWeapons()) : WeaponFile("Axis weapons", GeWeapons());
}

std::string DemoUnitFile(int32_t side) {
  return side == 0 ? UnitFile("Allied unit classes", UsUnits()) : UnitFile("Axis unit classes", GeUnits());
}

std::string DemoVehicleFile(int32_t side) {
  return side == 0 ? VehicleFile("Allied vehicles", UsVehicles()) : VehicleFile("Axis vehicles", GeVehicles());
}

std::string DemoGroupFile(int32_t side) {
  return side == 0 ? GroupFile("Allied group types", UsGroups()) : GroupFile("Axis group types", GeGroups());
}

std::string DemoElementRows() {
  std::string text;
  std::vector<ElementSpec> elements = Elements();
  for (const ElementSpec& e : elements) text += ElementRow(e);
  // The terrain cells hold types 0-127: the rest are further kinds of open
  // ground, but for the party wall between two houses built together (house
  // ground that a building's stamp does not cross) and the shell hole.
  for (size_t i = elements.size(); i < 128; ++i) {
    ElementSpec e = i == kPartyWall ? kHouseRow : i == kShellHoleRowType ? kShellHoleRow : kOpenGroundRow;
    const std::string name = i == kPartyWall          ? std::string("Party wall")
                             : i == kShellHoleRowType ? std::string(kShellHoleRow.name)
                                                      : "Ground " + std::to_string(i);
    e.name = name.c_str();
    text += ElementRow(e);
  }
  return text;
}

}  // namespace demodata
