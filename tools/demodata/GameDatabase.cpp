// The demo game database in "Data\Base": the unit, weapon, vehicle and group
// tables of both sides and the terrain element table (DemoBattleTables.cpp),
// the animation records, the soldier-name lists of every nationality and
// MINI_DATA.TXT. Every name and number is our own invention.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/demodata/DemoBattleTables.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/TableText.h"

namespace demodata {

namespace {

constexpr const char* kBase = "Data/Base/";
constexpr const char* kEol = kTableEol;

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

std::string ElementFile() {
  std::string text = std::string("0\tterrain element table") + kEol;
  text += std::string("element types of the battlefield") + kEol;
  text += std::string("name\theight\tconcealment\tprotection\tobscuration\tflags\tspeeds") + kEol;
  text += std::string("-") + kEol;
  return text + DemoElementRows();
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
  text += DemoElementRows();
  text += std::string("#") + kEol;
  return dir.WriteText("3D_Elements.txt", text);
}

bool WriteGameDatabase(const InstallDir& dir) {
  const std::string base = kBase;
  const std::pair<const char*, std::string> files[] = {
      {"US_Units.txt", DemoUnitFile(0)},
      {"GE_Units.txt", DemoUnitFile(1)},
      {"US_Weapons.txt", DemoWeaponFile(0)},
      {"GE_Weapons.txt", DemoWeaponFile(1)},
      {"US_Vehicle.txt", DemoVehicleFile(0)},
      {"GE_Vehicle.txt", DemoVehicleFile(1)},
      {"US_Groups.txt", DemoGroupFile(0)},
      {"GE_Groups.txt", DemoGroupFile(1)},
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
