// The demo game database in "Data\Base": the unit, weapon, vehicle and group
// tables of both sides, the animation records, the terrain element table,
// the soldier-name lists of every nationality and MINI_DATA.TXT. Every name
// and number is our own invention; the rows cover every kind of row the
// loaders handle (infantry squads, tanks, guns, a carrier, support weapons,
// the shared close-combat and grenade rows, the class-code rule, a duplicate
// id that the merge drops).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/demodata/DemoBattle.h"
#include "tools/demodata/DemoData.h"

namespace demodata {

namespace {

constexpr const char* kBase = "Data/Base/";
constexpr const char* kEol = "\r\n";  // the tables are Windows text files

// One tab-separated row. A table field can never be empty (the loaders
// collapse runs of tabs), so every value is written, 0 included.
class Row {
 public:
  Row& Text(const std::string& text) {
    fields_.push_back(text.empty() ? std::string("-") : text);
    return *this;
  }
  Row& Int(int64_t value) {
    fields_.push_back(std::to_string(value));
    return *this;
  }
  Row& Ints(std::initializer_list<int64_t> values) {
    for (int64_t v : values) Int(v);
    return *this;
  }
  template <size_t N>
  Row& Ints(const std::array<int32_t, N>& values) {
    for (int32_t v : values) Int(v);
    return *this;
  }
  Row& Float(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
    fields_.push_back(text);
    return *this;
  }
  std::string Line() const {
    std::string line;
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (i) line += '\t';
      line += fields_[i];
    }
    return line + kEol;
  }

 private:
  std::vector<std::string> fields_;
};

// Title line, version line (0) and heading line of the four table files.
std::string TableHeader(const std::string& title, std::initializer_list<const char*> headings) {
  std::string text = title + kEol + "0\tversion" + kEol;
  bool first = true;
  for (const char* h : headings) {
    if (!first) text += '\t';
    text += h;
    first = false;
  }
  return text + kEol;
}

// ---------------------------------------------------------------- weapons

// Ammunition types: 0 ball, 1 armour piercing, 2 high explosive, 3 smoke, 4 special.
using Five = std::array<int32_t, 5>;

struct WeaponSpec {
  const char* name;
  int32_t class_code;  // -1: the merge picks it by id
  int32_t id;
  int32_t kind;
  int32_t category;  // 1 direct, 2 support, 3 indirect
  int32_t magazine;
  int32_t rounds_per_shot;
  int32_t min_range;
  int32_t mount_interval;  // x 100 ms
  Five ranges;
  Five explosion;
  Five blast_radius;
  Five blast_strength;
  int32_t muzzle_flash;
  int32_t sound;
};

// Word 20, the fire mode: 1 indirect only, 2 direct only, 3 either.
// Mortars, guns and the air's weapons fire only at a point; a grenade is
// thrown at what the man sees or lobbed over what he does not; every other
// weapon fires only along its line of sight.
constexpr int32_t kGrenadeKind = 7;
int32_t FireMode(const WeaponSpec& w) {
  if (w.category == 3) return 1;
  return w.kind == kGrenadeKind ? 3 : 2;
}

Row WeaponRow(const WeaponSpec& w) {
  Row r;
  r.Text(w.name).Int(w.class_code).Int(w.id).Int(w.kind).Int(w.id);  // the picture id is the weapon id
  r.Ints({10 + w.kind, w.category == 3 ? 1 : 0, 0});                 // weapon values
  r.Ints({w.sound, w.sound + 1});                                    // two firing sounds
  r.Ints({5, 5, w.category == 1 ? 30 : 180});                        // w18: mount traverse half-arc
  r.Int(w.min_range).Int(FireMode(w)).Int(w.magazine).Int(w.rounds_per_shot);
  r.Ints({2, 3, 1}).Int(w.mount_interval);
  for (int k = 0; k < 13; ++k) r.Int(k == 5 ? *std::max_element(w.ranges.begin(), w.ranges.end()) : k % 4);
  r.Ints(w.explosion).Ints(w.blast_radius).Ints(w.blast_strength).Ints(w.ranges);
  r.Int(w.muzzle_flash).Ints({1, 0, 2, 1});
  // Three tables of 20 values by range band: accuracy, penetration, lethality.
  for (int t = 0; t < 3; ++t)
    for (int band = 0; band < 20; ++band) r.Int((100 - band * 5) * (t + 1) / 3 + w.kind);
  r.Int(w.category * 10).Int(w.magazine);
  // The explosive value by ammunition type, the reach of a landing round's
  // blast in units: a round lands only for a type that has one (bullets
  // hit or miss without).
  r.Ints(w.blast_radius);
  for (int ring = 0; ring < 4; ++ring)
    for (int t = 0; t < 5; ++t) r.Int(w.blast_strength[t] / (ring + 1));
  return r;
}

const Five kNone = {0, 0, 0, 0, 0};

// Each row: name, class code, id, kind, category, magazine, rounds per shot,
// minimum range, mount interval, then per ammunition type: ranges, explosion
// size, blast radius, blast strength; muzzle flash, firing sound.
//
// A shot's chance to hit falls off with the distance over the type's range
// (a fifth of the range away it is two in five, at the range one in a
// hundred), and every round after the first of a shot counts as a twentieth
// of the range closer: the rifles' ranges keep a hit at a hundred units near
// one in eight, and the machine guns fire two rounds a shot, so that at range
// they mostly keep heads down. A bullet's blast strength is the danger it
// raises where it strikes: the machine guns' is five times a rifle's, so their
// fire stresses and pins the men about its aim point before it kills.
// clang-format off
std::vector<WeaponSpec> UsWeapons() {
  return {
      // The first two rows are shared by every soldier: close combat (slot 4) and grenade (slot 3).
      {"Trench knife", 1001, 1000, 0, 1, 1, 1, 0, 0,
       {2, 0, 0, 0, 0}, kNone, kNone, {40, 0, 0, 0, 0}, 0, 100},
      {"Hand grenade", 1001, 1001, 7, 1, 1, 1, 5, 0,
       {0, 0, 25, 25, 0}, {0, 0, 3, 4, 0}, {0, 0, 4, 6, 0}, {0, 0, 60, 0, 0}, 0, 102},
      {"Service rifle", 1001, 1002, 1, 1, 8, 1, 0, 0,
       {220, 250, 0, 0, 0}, kNone, kNone, {30, 35, 0, 0, 0}, 1, 110},
      {"Light carbine", 1001, 1003, 1, 1, 15, 1, 0, 0,
       {180, 0, 0, 0, 0}, kNone, kNone, {25, 0, 0, 0, 0}, 1, 112},
      // Air support, single pass and long strafing line; its class code comes from the id.
      {"Fighter cannon", -1, 1004, 9, 3, 60, 4, 0, 2,
       {0, 600, 600, 0, 0}, {0, 2, 3, 0, 0}, {0, 3, 5, 0, 0}, {0, 80, 120, 0, 0}, 3, 170},
      {"Submachine gun", 1001, 1005, 2, 1, 30, 2, 0, 0,
       {120, 0, 0, 0, 0}, kNone, kNone, {22, 0, 0, 0, 0}, 2, 114},
      {"Service pistol", 1001, 1006, 3, 1, 7, 1, 0, 0,
       {40, 0, 0, 0, 0}, kNone, kNone, {20, 0, 0, 0, 0}, 1, 116},
      {"Squad machine gun", 1001, 1014, 4, 1, 20, 2, 0, 0,
       {450, 300, 0, 0, 0}, kNone, kNone, {150, 35, 0, 0, 0}, 2, 118},
      {"Rocket tube", 1001, 1017, 5, 1, 1, 1, 10, 0,
       {0, 200, 150, 0, 0}, {0, 2, 3, 0, 0}, {0, 1, 4, 0, 0}, {0, 300, 90, 0, 0}, 4, 120},
      {"Light mortar", 1001, 1020, 6, 3, 1, 1, 40, 0,
       {0, 0, 700, 600, 0}, {0, 0, 4, 6, 0}, {0, 0, 6, 10, 0}, {0, 0, 110, 0, 0}, 2, 122},
      {"Antitank gun 57", 1001, 1030, 8, 1, 1, 1, 0, 30,
       {500, 900, 700, 0, 0}, {1, 2, 4, 0, 0}, {0, 1, 6, 0, 0}, {40, 400, 150, 0, 0}, 5, 130},
      {"Tank gun 75", 1001, 1032, 8, 1, 1, 1, 0, 40,
       {500, 800, 900, 600, 0}, {1, 2, 5, 6, 0}, {0, 1, 7, 10, 0}, {40, 350, 180, 0, 0}, 6, 132},
      {"Coaxial machine gun", 1001, 1033, 4, 1, 50, 2, 0, 5,
       {500, 350, 0, 0, 0}, kNone, kNone, {150, 35, 0, 0, 0}, 2, 134},
      // Air support lines and zigzag, artillery kinds 0-3 and the naval gun.
      {"Bomb line", 1001, 1038, 9, 3, 8, 1, 0, 0,
       {0, 0, 900, 0, 0}, {0, 0, 8, 0, 0}, {0, 0, 12, 0, 0}, {0, 0, 300, 0, 0}, 6, 172},
      {"Strafing pass", 1001, 1039, 9, 3, 80, 4, 0, 0,
       {0, 0, 700, 0, 0}, {0, 0, 3, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 100, 0, 0}, 4, 174},
      {"Field gun light", 1001, 1040, 10, 3, 1, 1, 100, 0,
       {0, 0, 3000, 3000, 0}, {0, 0, 5, 7, 0}, {0, 0, 8, 12, 0}, {0, 0, 160, 0, 0}, 6, 150},
      {"Field gun medium", 1001, 1041, 10, 3, 1, 1, 100, 0,
       {0, 0, 4000, 4000, 0}, {0, 0, 6, 8, 0}, {0, 0, 10, 14, 0}, {0, 0, 200, 0, 0}, 7, 152},
      {"Field gun heavy", 1001, 1042, 10, 3, 1, 1, 150, 0,
       {0, 0, 6000, 6000, 0}, {0, 0, 8, 9, 0}, {0, 0, 14, 16, 0}, {0, 0, 280, 0, 0}, 8, 154},
      {"Rocket battery", 1001, 1043, 10, 3, 1, 1, 200, 0,
       {0, 0, 5000, 0, 0}, {0, 0, 7, 0, 0}, {0, 0, 12, 0, 0}, {0, 0, 240, 0, 0}, 8, 156},
      {"Naval gun", 1001, 1044, 11, 3, 1, 1, 300, 0,
       {0, 0, 9000, 0, 0}, {0, 0, 10, 0, 0}, {0, 0, 18, 0, 0}, {0, 0, 360, 0, 0}, 9, 158},
  };
}

std::vector<WeaponSpec> GeWeapons() {
  return {
      // Side 1's pictures of the two shared rows.
      {"Close combat", 12001, 12000, 0, 1, 1, 1, 0, 0,
       {2, 0, 0, 0, 0}, kNone, kNone, {40, 0, 0, 0, 0}, 0, 200},
      {"Stick grenade", 12001, 12001, 7, 1, 1, 1, 5, 0,
       {0, 0, 30, 25, 0}, {0, 0, 3, 4, 0}, {0, 0, 4, 6, 0}, {0, 0, 55, 0, 0}, 0, 202},
      {"Bolt rifle", 12001, 12002, 1, 1, 5, 1, 0, 0,
       {230, 260, 0, 0, 0}, kNone, kNone, {32, 36, 0, 0, 0}, 1, 210},
      {"Machine pistol", 12001, 12005, 2, 1, 32, 2, 0, 0,
       {110, 0, 0, 0, 0}, kNone, kNone, {22, 0, 0, 0, 0}, 2, 214},
      {"General machine gun", 12001, 12014, 4, 1, 50, 2, 0, 0,
       {500, 320, 0, 0, 0}, kNone, kNone, {150, 36, 0, 0, 0}, 3, 218},
      // Three shoulder launchers.
      {"Shoulder launcher A", 12001, 12027, 5, 1, 1, 1, 5, 0,
       {0, 0, 40, 0, 0}, {0, 0, 3, 0, 0}, {0, 0, 3, 0, 0}, {0, 0, 350, 0, 0}, 4, 220},
      {"Shoulder launcher B", 12001, 12028, 5, 1, 1, 1, 5, 0,
       {0, 0, 60, 0, 0}, {0, 0, 3, 0, 0}, {0, 0, 3, 0, 0}, {0, 0, 380, 0, 0}, 4, 220},
      {"Shoulder launcher C", 12001, 12029, 5, 1, 1, 1, 5, 0,
       {0, 0, 80, 0, 0}, {0, 0, 3, 0, 0}, {0, 0, 3, 0, 0}, {0, 0, 400, 0, 0}, 4, 220},
      {"Antitank gun 75", 12001, 12040, 8, 1, 1, 1, 0, 35,
       {600, 1000, 800, 0, 0}, {1, 2, 5, 0, 0}, {0, 1, 7, 0, 0}, {40, 450, 170, 0, 0}, 6, 230},
      {"Tank gun 75L", 12001, 12041, 8, 1, 1, 1, 0, 40,
       {600, 950, 900, 600, 0}, {1, 2, 5, 6, 0}, {0, 1, 7, 10, 0}, {40, 420, 180, 0, 0}, 6, 232},
      // Its class code comes from the id (12001) and its kind code becomes 0.
      {"Hull machine gun", -1, 12042, 4, 1, 50, 2, 0, 5,
       {500, 350, 0, 0, 0}, kNone, kNone, {150, 35, 0, 0, 0}, 2, 234},
      {"Medium mortar", 12001, 12050, 6, 3, 1, 1, 60, 0,
       {0, 0, 900, 800, 0}, {0, 0, 5, 7, 0}, {0, 0, 7, 11, 0}, {0, 0, 130, 0, 0}, 3, 222},
      {"Dive bomb line", 12001, 12065, 9, 3, 8, 1, 0, 0,
       {0, 0, 900, 0, 0}, {0, 0, 8, 0, 0}, {0, 0, 12, 0, 0}, {0, 0, 300, 0, 0}, 6, 272},
      {"Cannon pass", 12001, 12066, 9, 3, 80, 4, 0, 0,
       {700, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {100, 0, 0, 0, 0}, 4, 274},
      {"Howitzer light", 12001, 12075, 10, 3, 1, 1, 100, 0,
       {0, 0, 3000, 3000, 0}, {0, 0, 5, 7, 0}, {0, 0, 8, 12, 0}, {0, 0, 160, 0, 0}, 6, 250},
      {"Howitzer medium", 12001, 12076, 10, 3, 1, 1, 100, 0,
       {0, 0, 4000, 4000, 0}, {0, 0, 6, 8, 0}, {0, 0, 10, 14, 0}, {0, 0, 200, 0, 0}, 7, 252},
      {"Howitzer heavy", 12001, 12077, 10, 3, 1, 1, 150, 0,
       {0, 0, 6000, 6000, 0}, {0, 0, 8, 9, 0}, {0, 0, 14, 16, 0}, {0, 0, 280, 0, 0}, 8, 254},
      {"Rocket launcher rack", 12001, 12078, 10, 3, 1, 1, 200, 0,
       {0, 0, 5000, 0, 0}, {0, 0, 7, 0, 0}, {0, 0, 12, 0, 0}, {0, 0, 240, 0, 0}, 8, 256},
      {"Coastal gun", 12001, 12079, 11, 3, 1, 1, 300, 0,
       {0, 0, 9000, 0, 0}, {0, 0, 10, 0, 0}, {0, 0, 18, 0, 0}, {0, 0, 360, 0, 0}, 9, 258},
      // The same id as a US row: the merge keeps the US row and drops this one.
      {"Fighter cannon copy", 12001, 1004, 9, 3, 60, 4, 0, 2,
       {0, 600, 600, 0, 0}, {0, 2, 3, 0, 0}, {0, 3, 5, 0, 0}, {0, 80, 120, 0, 0}, 3, 170},
  };
}
// clang-format on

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

// Ranks, which are also the soldiers' command values (leadership): 0
// private, 1 corporal, 2 sergeant ... 5 second lieutenant. A leader's
// command reaches 10 units a rank, so only the men who lead have one: the
// squad leaders (a sergeant's 20 units cover his squad) and the platoon
// officer.
constexpr int32_t kPrivate = 0;
constexpr int32_t kLeaderRank = 2;
constexpr int32_t kOfficerRank = 5;

struct UnitSpec {
  const char* name;
  int32_t class_code;
  int32_t id;
  std::array<Slot, 4> slots;
  int32_t rank;
  std::array<int32_t, 7> facts;  // facts words 8-14: morale, marksmanship, leadership, ..., experience, skill
};

Row UnitRow(const UnitSpec& u) {
  Row r;
  r.Text(u.name).Int(u.class_code).Int(u.id);
  r.Ints({1, 0, 2, 0, 1, 0, 0});  // the soldier's weapon-block values
  for (const Slot& s : u.slots) r.Int(s.weapon).Ints(s.loads);
  r.Int(u.rank).Ints(u.facts);
  r.Int(u.rank >= kLeaderRank ? 1 : 0);                           // facts word 21
  r.Int(u.id >= 12000 ? 1 : 0).Ints({100, 0, 50}).Int(1).Int(0);  // facts words 15-20
  return r;
}

const Slot kEmpty = {0, kNone};

// Each row: name, class code, unit id, the four weapon slots (weapon id and
// loads per ammunition type), rank, facts words 8-14.
// clang-format off
std::vector<UnitSpec> UsUnits() {
  const Slot grenades = {1001, {0, 0, 2, 1, 0}};
  return {
      {"Rifleman", 1001, 1001, {Slot{1002, {10, 2, 0, 0, 0}}, kEmpty, kEmpty, grenades},
       kPrivate, {620, 520, 320, 420, 220, 320, 420}},
      {"Squad leader", 1001, 1002, {Slot{1005, {6, 0, 0, 0, 0}}, Slot{1006, {2, 0, 0, 0, 0}}, kEmpty, grenades},
       kLeaderRank, {790, 590, 640, 540, 490, 540, 590}},
      {"Machine gunner", 1001, 1003, {Slot{1014, {6, 2, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, {690, 640, 340, 440, 340, 390, 540}},
      {"Assistant gunner", 1001, 1004, {Slot{1003, {6, 0, 0, 0, 0}}, kEmpty, kEmpty, grenades},
       kPrivate, {620, 470, 270, 420, 220, 270, 370}},
      {"Rocket gunner", 1001, 1005, {Slot{1003, {4, 0, 0, 0, 0}}, Slot{1017, {0, 3, 2, 0, 0}}, kEmpty, kEmpty},
       kPrivate, {690, 540, 340, 440, 290, 340, 490}},
      {"Mortar man", 1001, 1006, {Slot{1020, {0, 0, 12, 4, 0}}, Slot{1006, {2, 0, 0, 0, 0}}, kEmpty, kEmpty},
       kPrivate, {640, 590, 340, 440, 290, 340, 490}},
      {"Tank crewman", 1001, 1007, {Slot{1006, {2, 0, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, {760, 610, 410, 510, 360, 460, 560}},
      {"Gun crewman", 1001, 1008, {Slot{1003, {3, 0, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, {690, 540, 340, 440, 290, 390, 490}},
      {"Platoon officer", 1001, 1009, {Slot{1006, {3, 0, 0, 0, 0}}, Slot{1003, {3, 0, 0, 0, 0}}, kEmpty, grenades},
       kOfficerRank, {820, 520, 770, 520, 520, 670, 620}},
  };
}

std::vector<UnitSpec> GeUnits() {
  const Slot grenades = {12001, {0, 0, 2, 1, 0}};
  return {
      {"Grenadier", 12001, 12001, {Slot{12002, {12, 2, 0, 0, 0}}, kEmpty, kEmpty, grenades},
       kPrivate, {640, 540, 320, 420, 240, 320, 440}},
      {"Group leader", 12001, 12002, {Slot{12005, {6, 0, 0, 0, 0}}, kEmpty, kEmpty, grenades},
       kLeaderRank, {800, 600, 660, 540, 500, 560, 600}},
      {"Machine gunner", 12001, 12003, {Slot{12014, {8, 2, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, {700, 660, 340, 440, 360, 400, 560}},
      {"Launcher man", 12001, 12004, {Slot{12002, {6, 0, 0, 0, 0}}, Slot{12027, {0, 0, 2, 0, 0}}, kEmpty, grenades},
       kPrivate, {660, 500, 300, 420, 240, 300, 440}},
      {"Panzer crewman", 12001, 12005, {Slot{12005, {2, 0, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, {780, 620, 420, 510, 380, 480, 580}},
      {"Gun crewman", 12001, 12006, {Slot{12002, {3, 0, 0, 0, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, {700, 540, 340, 440, 300, 400, 500}},
      {"Mortar man", 12001, 12007, {Slot{12050, {0, 0, 10, 4, 0}}, kEmpty, kEmpty, kEmpty},
       kPrivate, {660, 600, 340, 440, 300, 340, 500}},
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

struct VehicleSpec {
  const char* name;
  int32_t class_code;
  int32_t id;
  int32_t anim_base;  // the representative's animation-set base is this minus 1
  const char* text1;
  const char* text2;
  int32_t kind;  // up to 3 turreted (representative kind 2), above 3 kind 1
  std::array<float, 7> floats;
  int32_t terrain_class;
  std::array<int32_t, 4> mount_a;  // weapon ids, -1 none
  std::array<int32_t, 4> mount_b;
  std::array<Five, 4> ammo_a;
  std::array<Five, 4> ammo_b;
  int32_t armour;
};

Row VehicleRow(const VehicleSpec& v) {
  Row r;
  r.Text(v.name).Int(v.class_code).Int(v.id).Int(v.anim_base).Text(v.text1).Text(v.text2).Int(v.kind);
  for (float f : v.floats) r.Float(f);
  r.Int(v.terrain_class).Ints({2, 1, 30, 45, 8, 0});  // six values
  for (const auto& [mount, ammo] : {std::pair{&v.mount_a, &v.ammo_a}, std::pair{&v.mount_b, &v.ammo_b}}) {
    r.Ints(*mount);
    for (int32_t w : *mount) r.Int(w == -1 ? 0 : 1);   // one value per weapon
    for (int32_t w : *mount) r.Int(w == -1 ? 0 : 10);  // another
    for (const Five& loads : *ammo) r.Ints(loads);
  }
  // Armour front, side, rear, top; hull values; hit-location weights; no-effect percents.
  r.Ints({v.armour, v.armour * 2 / 3, v.armour / 2, v.armour / 4}).Int(v.armour / 5);
  r.Ints({v.armour, v.armour * 2 / 3, v.armour / 2, v.armour / 4});
  r.Ints({v.armour / 2, v.armour / 3, v.armour / 4, v.armour / 5});
  r.Ints({3, 2, 1});
  r.Ints({20, 20, 20, 20, 20});
  r.Ints({10, 30, 30, 20, 10});
  r.Ints({25, 25, 25, 25});
  r.Ints({5, 10, 15, 20});
  for (int t = 0; t < 8; ++t) r.Ints({t, t * 10, 100 - t * 5});
  return r;
}

const std::array<Five, 4> kNoAmmo = {kNone, kNone, kNone, kNone};
const std::array<int32_t, 4> kNoMount = {-1, -1, -1, -1};

// Each row: name, class code, id, animation base, two texts, kind, seven
// float values, terrain class, mount 1 and mount 2 weapon ids, their
// ammunition, armour.
// clang-format off
std::vector<VehicleSpec> UsVehicles() {
  return {
      // Tank: gun and coaxial machine gun, smoke rounds for the gun.
      {"Medium tank", 1001, 1101, 9001, "Medium tank", "Tank", 1,
       {2.0f, 3.5f, 6.5f, 5.0f, 20.0f, 12.0f, 15.0f}, 1, {1032, -1, -1, -1}, {1033, -1, -1, -1},
       {Five{0, 40, 30, 6, 0}, kNone, kNone, kNone}, {Five{40, 0, 0, 0, 0}, kNone, kNone, kNone}, 75},
      // Towed antitank gun: its representative is unit kind 1.
      {"Antitank gun 57mm", 1001, 1102, 9031, "AT gun 57", "Gun", 4,
       {1.2f, 1.2f, 2.0f, 0.5f, 0.2f, 2.0f, 1.0f}, 4, {1030, -1, -1, -1}, kNoMount,
       {Five{0, 30, 20, 0, 0}, kNone, kNone, kNone}, kNoAmmo, 10},
      // Carrier with one machine gun on its second mount.
      {"Half-track carrier", 1001, 1103, 9061, "Half-track", "Carrier", 6,
       {1.8f, 3.0f, 8.0f, 6.0f, 25.0f, 10.0f, 15.0f}, 2, kNoMount, {1033, -1, -1, -1},
       kNoAmmo, {Five{30, 0, 0, 0, 0}, kNone, kNone, kNone}, 12},
  };
}

std::vector<VehicleSpec> GeVehicles() {
  return {
      {"Medium panzer", 12001, 12101, 9091, "Panzer medium", "Panzer", 2,
       {2.1f, 3.6f, 6.0f, 4.5f, 18.0f, 12.0f, 14.0f}, 1, {12041, -1, -1, -1}, {12042, -1, -1, -1},
       {Five{0, 40, 30, 5, 0}, kNone, kNone, kNone}, {Five{45, 0, 0, 0, 0}, kNone, kNone, kNone}, 80},
      {"Antitank gun 75mm", 12001, 12102, 9121, "Pak 75", "Gun", 5,
       {1.3f, 1.3f, 1.8f, 0.5f, 0.2f, 2.0f, 1.0f}, 4, {12040, -1, -1, -1}, kNoMount,
       {Five{0, 30, 20, 0, 0}, kNone, kNone, kNone}, kNoAmmo, 12},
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
  int32_t class_code;
  int32_t id;
  int32_t strength;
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
  r.Text(g.name).Text(g.second_name).Int(g.class_code).Int(g.id).Int(g.strength).Int(g.quality).Int(g.type_code);
  // The icon number (column 11): the demo's group icons are drawn per type
  // class, squads (class 0) sharing the infantry sign of icon 1.
  const int32_t icon = g.type_class == 0 ? 1 : g.type_class;
  r.Ints({1, 0}).Int(g.quality > 3 ? 3 : g.quality).Int(g.type_class).Int(icon).Int(g.vehicle);
  for (size_t s = 0; s < 12; ++s) r.Int(s < g.slots.size() ? g.slots[s] : 0);  // 0 ends the list
  r.Ints({0, 1, 0, 0}).Text(g.description);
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
  return {"Rifle squad", Ordinal(n) + " Squad", 1001, DemoRifleSquadId(0, n), 120, 2, 1000, 0, 0,
          {TeamSlot(0, 1002), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1001),
           TeamSlot(1, 1003), TeamSlot(1, 1004), TeamSlot(1, 1001)},
          "A rifle squad of eight men: a leader with five riflemen, and a machine-gun team."};
}

GroupSpec UsWeaponsSquad(int32_t n) {
  return {"Weapons squad", Ordinal(n) + " Weapons", 1001, DemoWeaponsSquadId(n), 100, 2, 1001, 2, 0,
          {TeamSlot(0, 1002), TeamSlot(0, 1006), TeamSlot(0, 1006), TeamSlot(1, 1003), TeamSlot(1, 1004),
           TeamSlot(2, 1005), TeamSlot(2, 1004)},
          "Support squad with a light mortar, a machine gun and a rocket team."};
}

GroupSpec GeGrenadierSquad(int32_t n) {
  return {"Grenadier squad", std::to_string(n) + ". Gruppe", 12001, DemoRifleSquadId(1, n), 120, 2, 12000, 0, 0,
          {TeamSlot(0, 12002), TeamSlot(0, 12001), TeamSlot(0, 12001), TeamSlot(0, 12001), TeamSlot(0, 12001),
           TeamSlot(1, 12003), TeamSlot(1, 12001)},
          "A grenadier squad built around its machine gun."};
}
// clang-format on

// Each row: name, second name, class code, group id, strength, quality, type
// code, type class, vehicle id, unit slots, description.
// clang-format off
std::vector<GroupSpec> UsGroups() {
  std::vector<GroupSpec> groups = {
      UsRifleSquad(1),
      UsWeaponsSquad(1),
      {"Tank section", "Able", 1001, 1003, 200, 3, 1002, 10, 1101,
       {TeamSlot(0, 1007), TeamSlot(0, 1007), TeamSlot(0, 1007)},
       "One medium tank with its crew of three."},
      {"Antitank gun section", "Baker", 1001, 1004, 150, 2, 1003, 9, 1102,
       {TeamSlot(0, 1008), TeamSlot(0, 1008), TeamSlot(0, 1008)},
       "A towed antitank gun and its crew."},
      {"Rocket team", "Charlie", 1001, 1005, 60, 1, 1004, 3, 0,
       {TeamSlot(0, 1005), TeamSlot(0, 1004)},
       "Two men hunting armour with a rocket tube."},
      {"Carrier squad", "Dog", 1001, 1006, 140, 2, 1005, 18, 1103,
       {TeamSlot(0, 1007), TeamSlot(0, 1007), TeamSlot(1, 1002), TeamSlot(1, 1001), TeamSlot(1, 1001),
        TeamSlot(1, 1001)},
       "A half-track carrier with its crew and a rifle team."},
      {"Platoon command", "HQ", 1001, 1007, 80, 4, 1006, 17, 0,
       {TeamSlot(0, 1009), TeamSlot(0, 1001)},
       "The platoon officer and his runner."},
      {"British section", "Fusiliers", 1001, 1101, 110, 3, 1100, 0, 0,
       {TeamSlot(0, 1002), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1003),
        TeamSlot(0, 1004)},
       "A section of British infantry."},
      {"Canadian section", "Highlanders", 1001, 1201, 110, 3, 1202, 0, 0,
       {TeamSlot(0, 1002), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1003),
        TeamSlot(0, 1004)},
       "A section of Canadian infantry."},
      {"French section", "Chasseurs", 1001, 1301, 100, 2, 1303, 0, 0,
       {TeamSlot(0, 1002), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1001), TeamSlot(0, 1004)},
       "A section of French infantry."},
      {"Machine-gun team", "Easy", 1001, 1008, 70, 2, 1001, 2, 0,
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
      {"Machine-gun squad", "MG-Gruppe", 12001, 12002, 110, 3, 12004, 2, 0,
       {TeamSlot(0, 12002), TeamSlot(0, 12003), TeamSlot(0, 12001), TeamSlot(1, 12003), TeamSlot(1, 12001)},
       "Two machine-gun teams under one leader."},
      {"Panzer section", "Zug 1", 12001, 12003, 220, 3, 12007, 11, 12101,
       {TeamSlot(0, 12005), TeamSlot(0, 12005), TeamSlot(0, 12005)},
       "One medium panzer with its crew of three."},
      {"Antitank gun section", "Pak 1", 12001, 12004, 160, 2, 12008, 9, 12102,
       {TeamSlot(0, 12006), TeamSlot(0, 12006), TeamSlot(0, 12006)},
       "A towed antitank gun and its crew."},
      {"Launcher team", "Trupp", 12001, 12005, 70, 1, 12005, 3, 0,
       {TeamSlot(0, 12004), TeamSlot(0, 12004), TeamSlot(0, 12001)},
       "Three men with shoulder launchers."},
      {"Mortar section", "Werfer", 12001, 12006, 90, 2, 12009, 2, 0,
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

// The MINI_DATA.TXT key prefixes of the 36 tree kinds; a kind's name is its
// prefix in lower case.
const char* const kTreePrefixes[36] = {"OAK_TREE",
                                       "OAK_B_TREE",
                                       "OAK_C_TREE",
                                       "MAPLE_TREE",
                                       "MAPLE_B_TREE",
                                       "APPLE_TREE",
                                       "APPLE_B_TREE",
                                       "FIR_TREE",
                                       "FIR_B_TREE",
                                       "SPRUCE_TREE",
                                       "SPRUCE_B_TREE",
                                       "LOMPOP_TREE",
                                       "LOMPOP_B_TREE",
                                       "BUSH_A_TREE",
                                       "BUSH_AB_TREE",
                                       "BUSH_B_TREE",
                                       "BUSH_C_TREE",
                                       "BUSH_D_TREE",
                                       "SHRUBBY_TREE",
                                       "APPLE_DAMAGE_TREE",
                                       "FIR_DAMAGE_TREE",
                                       "MAPLE_B_DAMAGE_TREE",
                                       "OAK_DAMAGE_TREE",
                                       "OAK_B_DAMAGE_TREE",
                                       "BARBEDWIRE_C",
                                       "TX25",
                                       "TX26",
                                       "TX27",
                                       "TX28",
                                       "TX29",
                                       "TX30",
                                       "TX31",
                                       "TX32",
                                       "TX33",
                                       "TX34",
                                       "TX35"};

// ------------------------------------------------------------- animations

// One animation record line: id, fire frame, fire span, ground speed, loop,
// follow-up, frame count, model value, forward flag, chained record.
std::string AnimLine(int32_t id, int32_t fireFrame, int32_t fireSpan, float speed, int32_t loop, int32_t followUp,
                     int32_t frames, int32_t modelValue, int32_t forward) {
  return Row()
      .Int(id)
      .Int(fireFrame)
      .Int(fireSpan)
      .Float(speed)
      .Int(loop)
      .Int(followUp)
      .Int(frames)
      .Int(modelValue)
      .Int(forward)
      .Int(-1)
      .Line();
}

}  // namespace

std::string TreeKindName(int32_t kind) {
  std::string name = kind >= 0 && kind < 36 ? kTreePrefixes[kind] : "";
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return name;
}

AnimationFacts InfantryAnimationFacts(int32_t n) {
  int32_t fireFrame = 0, span = 0, loop = 0, followUp = -1, frames = 30, model = 0, forward = 0;
  float speed = 0.0f;
  switch (n) {
    case 2:
    case 19:
    case 138:
    case 139:
    case 195:
      speed = 1.4f;
      loop = 1;
      forward = 1;
      break;  // walks
    case 15:
    case 140:
    case 141:
    case 196:
      speed = 3.5f;
      loop = 1;
      forward = 1;
      frames = 20;
      break;  // runs
    case 25:
    case 142:
    case 143:
    case 194:
      speed = 0.5f;
      loop = 1;
      forward = 1;
      frames = 40;
      break;  // crawls
    case 10:
    case 28:
    case 44:
      fireFrame = 8;
      span = 2;
      model = 1;
      followUp = n + 1;
      frames = 20;
      break;
    case 121:
    case 122:
    case 123:
      fireFrame = 12;
      span = 2;
      model = 2;
      followUp = 1;
      frames = 36;
      break;
    case 1:
    case 17:
    case 22:
    case 41:
    case 100:
    case 103:
    case 106:
      loop = 1;
      frames = 60;
      break;
    case 4:
    case 5:
      frames = 24;
      break;  // 180-degree turns
    case 3:
    case 11:
    case 29:
    case 45:
      followUp = 1;
      break;
    case 12:
    case 13:
    case 35:
    case 39:
    case 46:
      frames = 45;
      break;  // deaths
    default:
      if ((n >= 124 && n <= 137) || n > 196) {  // rests
        loop = 1;
        frames = 60;
      }
      break;
  }
  return AnimationFacts{fireFrame, span, speed, loop, followUp, frames, model, forward};
}

namespace {

// The animation numbers of one infantry set at `base`.
std::string InfantrySet(int32_t base) {
  std::string text;
  for (int32_t n = 0; n <= kLastInfantryAnimation; ++n) {
    const AnimationFacts a = InfantryAnimationFacts(n);
    text += AnimLine(base + n, a.fireFrame, a.fireSpan, a.speed, a.loop, a.followUp, a.frames, a.modelValue, a.forward);
  }
  return text;
}

}  // namespace

AnimationFacts VehicleAnimationFacts(int32_t n) {
  int32_t fireFrame = 0, span = 0, loop = 0, followUp = -1, frames = 30, model = 0, forward = 0;
  float speed = 0.0f;
  if (n == 1) {
    loop = 1;
    frames = 60;
  }
  if (n == 2 || n == 19) {
    speed = 4.0f;
    loop = 1;
    forward = 1;
  }
  if (n == 3) {
    speed = -2.0f;
    loop = 1;
  }
  if (n == 10 || n == 11) {
    fireFrame = 4;
    span = 2;
    model = 1;
    followUp = 8000 + 1;
    frames = 16;
  }
  if (n == 12) frames = 40;
  return AnimationFacts{fireFrame, span, speed, loop, followUp, frames, model, forward};
}

namespace {

// Thirty animations of one vehicle at `base` (ids 8,001-16,000 count their
// follow-up as value - 8,000 modulo 30).
std::string VehicleSet(int32_t base) {
  std::string text;
  for (int32_t n = 0; n < 30; ++n) {
    const AnimationFacts a = VehicleAnimationFacts(n);
    text += AnimLine(base + n, a.fireFrame, a.fireSpan, a.speed, a.loop, a.followUp, a.frames, a.modelValue, a.forward);
  }
  return text;
}

std::string AnimationFile() {
  std::string text = "id\tfire frame\tfire span\tspeed\tloop\tfollow-up\tframes\tmodel\tforward\tchained";
  text += kEol;
  for (int32_t base : kInfantryAnimationSets) text += InfantrySet(base);
  for (int32_t base : {9000, 9030, 9060, 9090, 9120}) text += VehicleSet(base);
  return text;
}

// ---------------------------------------------------------- element table

struct ElementSpec {
  const char* name;
  int32_t height;                  // eighths
  std::array<int32_t, 4> conceal;  // by stance
  std::array<int32_t, 4> protect;
  std::array<int32_t, 4> obscure;  // by height band
  int32_t blocks_sight;
  int32_t ground_pick;
  std::array<int32_t, 3> infantry_speed;
  std::array<int32_t, 5> vehicle_speed;
  int32_t obstacle;
  int32_t building;
  int32_t mined;
  int32_t blast_cloud;
  int32_t ruin;
};

std::string ElementRow(const ElementSpec& e) {
  Row r;
  r.Text(e.name).Int(0).Int(e.height).Ints(e.conceal).Ints(e.protect).Ints(e.obscure);
  r.Int(e.blocks_sight).Int(e.ground_pick);
  r.Ints({0, 0, 1});  // words 21-23
  r.Ints(e.infantry_speed).Ints(e.vehicle_speed);
  r.Ints({e.vehicle_speed[4], e.vehicle_speed[4]});  // words 32-33 (classes 5 and 6)
  // Flag columns 30-46 are bits 2-18.
  for (int32_t bit = 2; bit <= 18; ++bit) {
    int32_t v = 0;
    if (bit == 2) v = e.obstacle;
    if (bit == 3) v = e.building;
    if (bit == 11) v = e.mined;
    if (bit == 17) v = e.blast_cloud;
    r.Int(v);
  }
  r.Int(0).Int(e.ruin).Ints({0, 0, 0});
  return r.Line();
}

// Each row: name, height, concealment and protection by stance, obscuration
// by height band, blocks sight, ground-pick height, infantry speeds, vehicle
// speeds, obstacle, building ground, mined, blast cloud, ruin type.
// clang-format off
std::vector<ElementSpec> Elements() {
  const std::array<int32_t, 3> walk = {100, 100, 100};
  const std::array<int32_t, 5> drive = {100, 100, 100, 100, 100};
  const std::array<int32_t, 5> noDrive = {0, 0, 0, 0, 0};
  const std::array<int32_t, 4> none = {0, 0, 0, 0};
  return {
      {"Open ground", 0, {0, 5, 10, 0}, {0, 5, 10, 0}, none, 0, 0, walk, drive, 0, 0, 0, 0, 0},
      {"Grass", 1, {5, 10, 20, 0}, {0, 5, 10, 0}, {1, 0, 0, 0}, 0, 0, walk, drive, 0, 0, 0, 0, 0},
      {"Dirt road", 0, {0, 0, 5, 0}, {0, 0, 5, 0}, none, 0, 0, {110, 105, 100}, {120, 120, 110, 100, 100},
       0, 0, 0, 0, 0},
      {"Paved road", 0, none, none, none, 0, 0, {115, 110, 100}, {130, 130, 120, 110, 100}, 0, 0, 0, 0, 0},
      {"Wheat field", 6, {20, 40, 60, 0}, {0, 5, 10, 0}, {5, 0, 0, 0}, 0, 0, {80, 80, 70}, {90, 90, 80, 80, 70},
       0, 0, 0, 0, 0},
      {"Light woods", 40, {30, 50, 60, 0}, {10, 20, 30, 0}, {10, 10, 8, 5}, 0, 0, {80, 75, 70}, {60, 50, 40, 30, 0},
       0, 0, 0, 0, 0},
      {"Dense woods", 64, {50, 70, 80, 0}, {20, 30, 40, 0}, {30, 30, 30, 30}, 1, 0, {60, 55, 50}, noDrive,
       0, 0, 0, 0, 0},
      {"Hedge", 10, {40, 60, 70, 0}, {10, 20, 30, 0}, {20, 10, 0, 0}, 0, 0, {50, 50, 40}, {40, 30, 0, 0, 0},
       1, 0, 0, 0, 0},
      {"Stone wall", 6, {30, 50, 70, 0}, {40, 60, 80, 0}, {20, 0, 0, 0}, 0, 1, {50, 50, 40}, {30, 20, 0, 0, 0},
       1, 0, 0, 0, 0},
      {"House ground", 24, {40, 60, 80, 0}, {50, 60, 70, 0}, {30, 30, 30, 30}, 0, 1, walk, noDrive, 0, 1, 0, 0, 10},
      {"Rubble", 8, {20, 40, 60, 0}, {30, 40, 50, 0}, {5, 0, 0, 0}, 0, 1, {70, 70, 60}, {50, 40, 30, 20, 0},
       0, 0, 0, 1, 0},
      {"Shallow water", 0, none, none, none, 0, 0, {50, 40, 0}, {60, 50, 40, 30, 0}, 0, 0, 0, 0, 0},
      {"Deep water", 0, none, none, none, 0, 0, {0, 0, 0}, noDrive, 0, 0, 0, 0, 0},
      {"Minefield", 1, {5, 10, 20, 0}, {0, 5, 10, 0}, {1, 0, 0, 0}, 0, 0, walk, drive, 0, 0, 1, 0, 0},
      {"Dry dust", 0, {0, 5, 10, 0}, {0, 5, 10, 0}, none, 0, 0, walk, drive, 0, 0, 0, 1, 0},
      {"Marsh", 2, {10, 20, 30, 0}, {0, 5, 10, 0}, {2, 0, 0, 0}, 0, 0, {50, 50, 40}, {20, 10, 0, 0, 0},
       0, 0, 0, 0, 0},
      {"Orchard", 30, {20, 40, 50, 0}, {5, 10, 20, 0}, {8, 8, 5, 2}, 0, 0, {90, 90, 80}, {80, 70, 60, 50, 40},
       0, 0, 0, 0, 0},
      {"Rock outcrop", 16, {30, 50, 70, 0}, {40, 50, 60, 0}, {10, 5, 0, 0}, 0, 1, {60, 60, 50}, noDrive,
       1, 0, 0, 0, 0},
  };
}
// clang-format on

std::string ElementRows() {
  std::string text;
  std::vector<ElementSpec> elements = Elements();
  for (const ElementSpec& e : elements) text += ElementRow(e);
  // The terrain cells hold types 0-127: the rest are further kinds of open
  // ground, but for the party wall between two houses built together: house
  // ground that a building's stamp does not cross.
  for (size_t i = elements.size(); i < 128; ++i) {
    ElementSpec e = elements[i == kPartyWall ? kHouseGround : 0];
    std::string name = i == kPartyWall ? std::string("Party wall") : "Ground " + std::to_string(i);
    e.name = name.c_str();
    text += ElementRow(e);
  }
  return text;
}

std::string ElementFile() {
  std::string text = std::string("0\tterrain element table") + kEol;
  text += std::string("element types of the battlefield") + kEol;
  text += std::string("name\theight\tconcealment\tprotection\tobscuration\tflags\tspeeds") + kEol;
  text += std::string("-") + kEol;
  return text + ElementRows();
}

// -------------------------------------------------------------- name lists

// A name list: every surname with every initial, as "J. Adams", up to the
// 999 names the game remembers as drawn. A name is drawn at random with one
// second try when it was drawn before, so only a long list keeps two men of
// one squad from sharing a name.
constexpr size_t kMostNames = 999;
constexpr const char* kInitials = "ABCDEFGHIJKLMNOPQRSTUVWYZ";

std::string NameList(const std::vector<const char*>& surnames) {
  std::vector<std::string> names;
  for (const char* initial = kInitials; *initial && names.size() < kMostNames; ++initial) {
    for (const char* surname : surnames) {
      if (names.size() == kMostNames) break;
      names.push_back(std::string(1, *initial) + ". " + surname);
    }
  }
  std::string text = std::to_string(names.size()) + kEol;
  for (const std::string& n : names) text += n + kEol;
  return text;
}

// ---------------------------------------------------------- MINI_DATA.TXT

std::string MiniData() {
  std::string t;
  auto line = [&t](const std::string& s) { t += s + kEol; };
  line("# Battle and scenery settings of the demo install.");
  line("[DAMAGE_TRIGGER]");
  const int32_t triggers[15] = {50, 110, 180, 280, 320, 45, 105, 175, 275, 310, 40, 100, 170, 270, 300};
  for (int k = 0; k < 15; ++k) line("TRIGGER_" + std::to_string(k) + " = " + std::to_string(triggers[k]));
  line("");
  // What the weather adds to a line of sight over every cell it crosses: a
  // line is blocked at 1,000, so clear weather lets a soldier see across
  // the demo battle world and heavy fog about 125 units.
  line("[WEATHER]");
  line("CLEAR = 2");
  line("RAIN = 5");
  line("LIGHTFOG = 8");
  line("HEAVYFOG = 20");
  line("NIGHT = 15");
  line("SNOW = 6");
  line("");
  line("[USE_TREE_FLAG]");
  for (int k = 0; k < 36; ++k) line("TREE_" + std::to_string(k) + " = " + std::to_string(k));
  line("");
  line("[TREE_LOD_DISTANCE]");
  const int32_t lods[10] = {30, 60, 90, 120, 160, 200, 250, 300, 400, 500};
  for (int k = 0; k < 10; ++k) line("TREE_LOD_" + std::to_string(k) + " = " + std::to_string(lods[k]));
  line("");
  line("[TREE_NUMBER_LODS]");
  line("TREE_LOD_NUMBER = 4");
  line("TREE_RANDOM_HEADING = 1");
  line("TREE_ANIMATE = 1");
  // The integer part is the wind's direction in degrees, the whole value
  // the general sway speed about x: a gentle wind from the north.
  line("TREE_X_DELTA = 0.06");
  line("WIND_SPEED = 10");
  line("TREE_X_MAX = 1.2");
  line("TREE_X_MIN = -1.2");
  line("TREE_Y_DELTA = 0.05");
  line("TREE_Y_MAX = 0.8");
  line("TREE_Y_MIN = -0.8");
  line("NUMBER_OF_TREES_USED = 36");

  for (int k = 0; k < 36; ++k) {
    std::string p = kTreePrefixes[k];
    line(p + "_NAME = \"" + TreeKindName(k) + "\"");
    // Kind 18 names its other keys with a doubled suffix; kind 5 has no on-key.
    std::string q = k == 18 ? p + "_TREE" : p;
    if (k == 5) continue;
    // Every third kind takes the general ranges.
    bool on = k % 3 != 2;
    line(q + "_ON = " + (on ? "1" : "0"));
    if (!on) continue;
    // Tall trees sway further and slower than bushes.
    const bool tall = k < 13 || (k >= 19 && k <= 23);
    line(q + "_Y_DELTA = " + std::string(tall ? "0.04" : "0.08"));
    line(q + "_Y_MAX = 0.6");
    line(q + "_Y_MIN = -0.6");
    line(q + "_X_DELTA = " + std::string(tall ? "0.05" : "0.1"));
    line(q + "_X_MAX = " + std::string(tall ? "1.5" : "2.5"));
    line(q + "_X_MIN = " + std::string(tall ? "-1.5" : "-2.5"));
  }
  // Off: the tree renderer loads the kinds' models and draws the world's
  // trees itself, and the placed models are drawn in the kit's order.
  line("TREE_ALPHASORT = 0");
  return t;
}

// clang-format off
const std::vector<const char*> kAmericanNames = {
    "Adams", "Baker", "Carter", "Dawson", "Ellis", "Foster", "Graham", "Harper", "Irving", "Jensen",
    "Keller", "Lawson", "Mason", "Nolan", "Owens", "Parker", "Quinn", "Reed", "Sawyer", "Tucker",
    "Vance", "Walsh", "Young", "Abbott", "Brooks", "Cole", "Doyle", "Fisher", "Grant", "Hayes",
    "Hughes", "Jordan", "Kent", "Lowe", "Morgan", "Nash", "Porter", "Riley", "Stone", "Turner"};
const std::vector<const char*> kBritishNames = {
    "Ashby", "Blake", "Clifton", "Dunmore", "Everett", "Fairfax", "Gilmore", "Hartley", "Ingram", "Jarvis",
    "Kingsley", "Lambert", "Marsh", "Norwood", "Oakley", "Pemberton", "Radcliffe", "Sheldon", "Thornton",
    "Atkins", "Bramley", "Cotton", "Digby", "Fenwick", "Goddard", "Hollis", "Kemp", "Lister", "Moss",
    "Nutley", "Pratt", "Rowe", "Selby", "Tanner", "Upton", "Varley", "Whitlock", "Yardley", "Ainsworth",
    "Wetherington-Fotheringhame"};  // longer than a name field: drawn cut to 25 characters
const std::vector<const char*> kCanadianNames = {
    "Arsenault", "Boucher", "Campbell", "Desjardins", "Fraser", "Gagnon", "Hebert", "Leblanc", "MacLeod",
    "Morrison", "Ouellet", "Pelletier", "Robertson", "Roy", "Sinclair", "Stewart", "Tremblay", "Vautour",
    "Wallace", "Whitney", "Beaulieu", "Cameron", "Doucet", "Ferguson", "Girouard", "Henderson", "Lapointe",
    "MacDonald", "Martel", "McKay", "Nadeau", "Paquette", "Rankin", "Savard", "Thibault", "Gauthier",
    "Munro", "Ross", "Cormier", "Lavoie"};
const std::vector<const char*> kFrenchNames = {
    "Arnaud", "Bertrand", "Chevalier", "Dubois", "Fontaine", "Garnier", "Lefevre", "Marchand", "Mercier",
    "Moreau", "Perrin", "Renard", "Rousseau", "Simon", "Fabre", "Girard", "Lemoine", "Noel", "Picard", "Vidal",
    "Aubert", "Barbier", "Carpentier", "Denis", "Fournier", "Gautier", "Henry", "Jacob", "Laurent", "Leroy",
    "Meunier", "Navarre", "Olivier", "Petit", "Roche", "Roussel", "Texier", "Vasseur", "Blanc", "Colin"};
// Code page 1252 text: 0xF6 is o with diaeresis.
const std::vector<const char*> kGermanNames = {
    "Bauer", "Becker", "Brandt", "Dietrich", "Engel", "Fischer", "Frank", "Graf", "Hahn", "Hartmann",
    "Huber", "Jung", "Kaiser", "Kessler", "Koch", "Kraus", "Lang", "Lorenz", "Maier", "M\xF6ller",
    "Neumann", "Otto", "Peters", "Richter", "Roth", "Sauer", "Schmitt", "Schulz", "Seidel", "Sommer",
    "Stein", "Vogel", "Voigt", "Wagner", "Weber", "Winkler", "Wolf", "Ziegler", "Zimmer", "B\xF6hm"};
// clang-format on

}  // namespace

bool WriteElementTypes(const InstallDir& dir) {
  std::string text = std::string("Element types of the battlefield: a name and 51 values each") + kEol;
  text += std::string("&") + kEol;
  text += ElementRows();
  text += std::string("#") + kEol;
  return dir.WriteText("3D_Elements.txt", text);
}

bool WriteGameDatabase(const InstallDir& dir) {
  const std::string base = kBase;
  const std::pair<const char*, std::string> files[] = {
      {"US_Units.txt", UnitFile("Allied unit classes", UsUnits())},
      {"GE_Units.txt", UnitFile("Axis unit classes", GeUnits())},
      {"US_Weapons.txt", WeaponFile("Allied weapons", UsWeapons())},
      {"GE_Weapons.txt", WeaponFile("Axis weapons", GeWeapons())},
      {"US_Vehicle.txt", VehicleFile("Allied vehicles", UsVehicles())},
      {"GE_Vehicle.txt", VehicleFile("Axis vehicles", GeVehicles())},
      {"US_Groups.txt", GroupFile("Allied group types", UsGroups())},
      {"GE_Groups.txt", GroupFile("Axis group types", GeGroups())},
      {"animdatabase.azz", AnimationFile()},
      {"3D_Elements.txt", ElementFile()},
      {"Mini_data.txt", MiniData()},
      {"USNames.txt", NameList(kAmericanNames)},
      {"brnames.txt", NameList(kBritishNames)},
      {"cdnames.txt", NameList(kCanadianNames)},
      {"frnames.txt", NameList(kFrenchNames)},
      {"GENames.txt", NameList(kGermanNames)},
  };
  bool ok = true;
  for (const auto& [name, text] : files) ok = dir.WriteText(base + name, text) && ok;
  return ok;
}

}  // namespace demodata
