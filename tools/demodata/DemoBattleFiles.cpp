/*
 * Describes the three demo battles as data, turns each into battle file text, and writes them out
 * with the default settings and options. WriteDemoBattleFiles drives it: it takes the list from
 * DemoBattleFiles, passes each battle through BattleFileText and hands the result to the install
 * directory. A battle is made in two steps, DemoBattleOn for forces, ground and support, then
 * TellDemoStory for the words and the holder. Until the second step its briefings and outcome
 * texts are empty. The builders share no mutable state, so the same tables give the same files.
 */
#include "tools/demodata/DemoBattleFiles.h"

#include <cmath>
#include <cstring>
#include <string>

#include "tools/demodata/DemoWorld.h"

namespace demodata {

namespace {

// World units along one side of a map square. It is a float so that dividing by it keeps the
// fraction DemoDeploymentSquares has to round.
constexpr float kMapSquare = 10.0f;

// The keys of VICTORY_i, the side's own outcomes from major victory down.
constexpr const char* kVictoryKeys[5] = {"MAJOR_VICTORY", "MINOR_VICTORY", "DRAW", "MINOR_DEFEAT", "MAJOR_DEFEAT"};

// The number is appended without padding: Key("VLOC_", 3) is "VLOC_3".
std::string Key(const char* prefix, int32_t number) { return std::string(prefix) + std::to_string(number); }

// The demo world: the Americans start behind the small wood by the wheat
// field, the Germans at the foot of the hill with the fir wood; between
// them the village on the road, the ford beside it, and the walled farm
// with its orchard beyond the village from the Americans. The maps turn
// with the camera, so the briefings name what the maps show rather than
// the points of the compass.
const DemoBattleStory kScenarioOne{
    0,
    "the village and the ford",
    {{"Your platoon, two squads with a tank, an antitank gun and a machine gun, stands behind the small wood, with "
      "the wheat field and the village ahead. A German force is coming from beyond the farm: it will attack past "
      "the farm and the orchard, by the village and across the wheat field toward you. Hold the wood and break the "
      "attack, then go forward and take the village and the ford before time runs out.",
      "the German attack is beaten off and the field by the village is ours",
      "the Germans hold the field by the village"},
     {"The Americans, two squads with a machine gun, a tank and an antitank gun, hold the small wood beyond the "
      "wheat field on the far side of the village, and will wait for you there. Attack from the foot of the hill "
      "with the fir wood, past the farm and through the village; keep the ford, take the village and drive them "
      "from the wood.",
      "the Americans are beaten and the field by the village is ours", "the Americans hold the field by the village"}}};

// The squad counts in the briefings are plain words that nothing ties to DemoFullBattleForce, so a
// change of forces has to be repeated here. The won and lost clauses start in lower case, unless
// with a name, and have no full stop, because TellDemoStory sets them in the middle of a sentence.
const DemoBattleStory kScenarioTwo{
    1,
    "the farm and the village",
    {{"Your battalion, fifteen squads with three weapons squads, a tank and an antitank gun, stands behind the "
      "small wood. A German battalion with mortars, panzers and an antitank gun holds the slope beyond the farm, "
      "below the hill with the fir wood, and waits for you there. Advance across the wheat field and through the "
      "village, take the farm and break their line.",
      "the German line beyond the farm is broken and the field is ours",
      "the Germans still hold the field beyond the farm"},
     {"Your battalion, with mortars, panzers and an antitank gun, holds the slope behind the farm, below the hill "
      "with the fir wood. A strong American force will come from the small wood, across the wheat field and "
      "through the village toward the farm. Hold your line and break the attack as it comes out of the village "
      "and past the orchard.",
      "the American attack is beaten off and we hold the field by the farm",
      "the Americans have taken the field by the farm"}}};

// Uses the same forces as kScenarioOne and the same holder, side 0, so both stories have to follow
// a change to DemoBattleForce. The fog they speak of is set apart from the words, by the weather
// value in DemoBattleFiles.
const DemoBattleStory kScenarioThree{
    0,
    "the village and the ford",
    {{"Fog lies over the river. Your platoon, two squads with a tank, an antitank gun and a machine gun, holds the "
      "small wood with the wheat field and the village ahead. The Germans will come out of the fog from beyond the "
      "farm, past the orchard and by the village, and you will see them late. Hold the wood, break the attack, "
      "then take the village and the ford.",
      "the German attack out of the fog is beaten off and the field by the village is ours",
      "the Germans came out of the fog and hold the field by the village"},
     {"Fog lies over the river. The Americans hold the small wood beyond the wheat field on the far side of the "
      "village with two squads, a machine gun, a tank and an antitank gun. Use the fog: go from the foot of the "
      "hill with the fir wood, past the farm and through the village; keep the ford, take the village and drive "
      "them from the wood.",
      "under cover of the fog we beat the Americans and hold the field by the village",
      "the Americans hold the field by the village"}}};

// Lowest byte first, whatever the byte order of the machine running this: 100 becomes 64 00 00 00
// in hex.
void PutInt32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A four-byte length, then the characters without a closing zero: "Player" takes 4 + 6 = 10 bytes.
// An empty text is the length alone. The text must not be null, since strlen reads it.
void PutText(std::vector<uint8_t>& bytes, const char* text) {
  const size_t length = std::strlen(text);
  PutInt32(bytes, static_cast<uint32_t>(length));
  bytes.insert(bytes.end(), text, text + length);
}

}  // namespace

// Only the separators change: "game\battles\default.ext" becomes "game/battles/default.ext".
std::string InstallRelativePath(const char* gamePath) {
  std::string path(gamePath);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::vector<std::pair<int32_t, int32_t>> DemoDeploymentSquares(int32_t side) {
  return DemoDeploymentSquares(side, DemoDeploymentZones());
}

// Squares come out column by column, z running fastest, and BattleFileText numbers its LOCATION_
// keys in that order. Zones of one side that overlap would list their shared squares twice; a side
// without a zone gets an empty list.
std::vector<std::pair<int32_t, int32_t>> DemoDeploymentSquares(int32_t side,
                                                               const std::vector<DemoDeploymentZone>& zones) {
  std::vector<std::pair<int32_t, int32_t>> squares;
  for (const DemoDeploymentZone& zone : zones) {
    if (zone.side != side) continue;
    // Rounds down, also below zero: -5 falls in square -1, where a bare cast would give 0.
    const auto first = [](float v) { return static_cast<int32_t>(std::floor(v / kMapSquare)); };
    // The far edge is exclusive. A zone from 20 to 40 covers squares 2 and 3, as ceil(4.0) - 1 is
    // 3, while one ending at 41 also takes square 4.
    const auto last = [](float v) { return static_cast<int32_t>(std::ceil(v / kMapSquare)) - 1; };
    for (int32_t x = first(zone.x0); x <= last(zone.x1); ++x)
      for (int32_t z = first(zone.z0); z <= last(zone.z1); ++z) squares.emplace_back(x, z);
  }
  return squares;
}

// Goes by position in DemoVictoryLocations, so reordering that list hands the starting control to
// other places.
int32_t DemoVictoryLocationController(int32_t location) { return location == 0 ? 0 : location == 1 ? 1 : 2; }

// The world file is only recorded here. Squares and victory locations come from the one demo world
// whatever is passed, so another world has to share its layout. Weather, supply, purchase points
// and links keep their defaults for the caller to change.
DemoBattleFileData DemoBattleOn(const char* path, const char* name, const char* worldFile,
                                std::vector<DemoForceEntry> (*force)(int32_t side)) {
  DemoBattleFileData battle;
  battle.path = path;
  battle.name = name;
  battle.worldFile = worldFile;
  for (int32_t side = 0; side < 2; ++side) {
    // Comes before the reserve, which is numbered from the groups just stored.
    battle.groups[side] = force(side);
    // One squad more in reserve; without purchase points the computer buys
    // none of it, so the battle keeps its forces.
    battle.reserves[side] = {{DemoReserveGroup(side, battle.groups[side]), 1}};
    battle.control[side] = DemoDeploymentSquares(side);
    // The artillery mission the battle run gives each side.
    battle.support[side][0] = 1;
  }
  const std::vector<DemoVictoryLocation> locations = DemoVictoryLocations();
  for (size_t i = 0; i < locations.size(); ++i) {
    // The list order is kept, so index i here becomes section VLOC_i in the file.
    battle.locations.push_back(DemoBattleFileData::Location{DemoVictoryLocationController(static_cast<int32_t>(i)),
                                                            locations[i].x, locations[i].z, locations[i].points});
  }
  return battle;
}

void TellDemoStory(DemoBattleFileData& battle, const DemoBattleStory& story) {
  battle.holder = story.holder;
  for (int32_t side = 0; side < 2; ++side) {
    const DemoSideStory& told = story.sides[side];
    battle.briefings[side] = told.briefing;
    // Strings rather than pointers, because a literal and a char pointer cannot be joined with +.
    const std::string won = told.won;
    const std::string lost = told.lost;
    // From the side's major victory down to its major defeat.
    battle.victoryTexts[side][0] = "A major victory: " + won + ".";
    battle.victoryTexts[side][1] = "A minor victory: " + won + ", though not decisively.";
    // Both sides read the same draw text, for example "A draw: the fight for the village and the
    // ford is undecided."
    battle.victoryTexts[side][2] = std::string("A draw: the fight for ") + story.contested + " is undecided.";
    battle.victoryTexts[side][3] = "A minor defeat: " + lost + ", though not decisively.";
    battle.victoryTexts[side][4] = "A major defeat: " + lost + ".";
  }
}

std::vector<DemoBattleFileData> DemoBattleFiles() {
  std::vector<DemoBattleFileData> battles;
  // Each battle is finished through back() before the next push_back, because a growing vector may
  // move its elements and leave an older reference dangling.
  battles.push_back(DemoBattleOn(kDemoSmallBattleFile, "Demo Scenario One", kDemoWorldGamePath, &DemoBattleForce));
  TellDemoStory(battles.back(), kScenarioOne);
  // The Allied player may buy the reserve squad on the task-force screen
  // (the computer plays Axis and has no points to buy with).
  battles.back().purchasePoints[0] = kDemoAlliedPurchasePoints;
  battles.push_back(DemoBattleOn(kDemoFullBattleFile, "Demo Scenario Two", kDemoWorldGamePath, &DemoFullBattleForce));
  TellDemoStory(battles.back(), kScenarioTwo);
  DemoBattleFileData third =
      DemoBattleOn(kDemoSecondWorldBattleFile, "Demo Scenario Three", kDemoWorld2GamePath, &DemoBattleForce);
  third.weather = 2;  // light fog
  third.hasLinks = true;
  // The links repeat the names given to the two battles above and have to change with them. Link 2
  // is not set, yet its key is still written, since BattleFileText writes all five.
  third.links[0] = "Demo Scenario One";
  third.links[1] = "Demo Scenario One";
  third.links[3] = "Demo Scenario Two";
  third.links[4] = "Demo Scenario Two";
  TellDemoStory(third, kScenarioThree);
  battles.push_back(third);
  return battles;
}

std::string BattleFileText(const DemoBattleFileData& b) {
  std::string t;
  const auto line = [&t](const std::string& text) { t += text + "\n"; };
  const auto number = [&line](const std::string& key, int32_t value) { line(key + " = " + std::to_string(value)); };
  // The value goes between the quotes unescaped, so briefings, names and outcome texts must hold
  // no quote mark or line break of their own.
  const auto text = [&line](const std::string& key, const std::string& value) { line(key + " = \"" + value + "\""); };
  // The middle figure is a fixed 0: x 12 and z 7 give <12 0 7>.
  const auto square = [&line](const std::string& key, int32_t x, int32_t z) {
    line(key + " = <" + std::to_string(x) + " 0 " + std::to_string(z) + ">");
  };
  line("# Scenario file " + b.name);
  line("# ");
  line("");
  line("[Environment]");
  text("WORLDFILE", b.worldFile);
  line("");
  for (int32_t side = 0; side < 2; ++side) {
    line("[" + Key("GROUPS_", side) + "]");
    // One key per group: a type fielded three times has three keys.
    for (const bool reserve : {false, true}) {
      const std::vector<DemoForceEntry>& list = reserve ? b.reserves[side] : b.groups[side];
      int32_t n = 0;
      // The total is summed first because its key stands ahead of the ids. Entries {1001, 1} and
      // {1003, 2} give NUM_GROUPS = 3.
      for (const DemoForceEntry& entry : list) n += entry.count;
      number(reserve ? "NUM_RESERVE" : "NUM_GROUPS", n);
      // Runs on across entries instead of restarting at each: the same two entries give GROUP_ID_0
      // = 1001, then GROUP_ID_1 and GROUP_ID_2 = 1003.
      int32_t j = 0;
      for (const DemoForceEntry& entry : list)
        for (int32_t c = 0; c < entry.count; ++c)
          number(Key(reserve ? "RESERVE_ID_" : "GROUP_ID_", j++), entry.groupType);
    }
    line("");
  }
  for (int32_t side = 0; side < 2; ++side) {
    line("[" + Key("CONTROL_", side) + "]");
    number("NUM_CONTROL", static_cast<int32_t>(b.control[side].size()));
    for (size_t j = 0; j < b.control[side].size(); ++j) {
      square(Key("LOCATION_", static_cast<int32_t>(j)), b.control[side][j].first, b.control[side][j].second);
    }
    line("");
  }
  line("[VICTORY_LOCATIONS]");
  number("NUM_VLOCS", static_cast<int32_t>(b.locations.size()));
  line("");
  for (size_t v = 0; v < b.locations.size(); ++v) {
    line("[" + Key("VLOC_", static_cast<int32_t>(v)) + "]");
    number("CONTROL", b.locations[v].control);
    square("LOCATION", b.locations[v].x, b.locations[v].z);
    number("POINT_VALUE", b.locations[v].points);
    line("");
  }
  for (int32_t side = 0; side < 2; ++side) {
    line("[" + Key("SUPPORT_LIST_", side) + "]");
    // All nine kinds are written, zeros included; a battle from DemoBattleOn has SUPPORT_0 = 1 and
    // 0 for the rest.
    for (int32_t k = 0; k < kSupportKinds; ++k) number(Key("SUPPORT_", k), b.support[side][k]);
    line("");
  }
  line("[MISCELLANEOUS]");
  for (int32_t side = 0; side < 2; ++side) number(Key("PURCHASE_POINTS_", side), b.purchasePoints[side]);
  for (int32_t side = 0; side < 2; ++side) number(Key("SUPPLY_STATUS_", side), b.supplyStatus[side]);
  number("WEATHER", b.weather);
  number("GROUND_CONDITION", b.groundCondition);
  line("");
  for (int32_t side = 0; side < 2; ++side) {
    line("[" + Key("VICTORY_", side) + "]");
    // Pairs key and text by index alone, so kVictoryKeys and the order TellDemoStory fills must
    // stay in step.
    for (int32_t k = 0; k < 5; ++k) text(kVictoryKeys[k], b.victoryTexts[side][k]);
    line("");
  }
  line("[BRIEFING_TEXT]");
  for (int32_t side = 0; side < 2; ++side) text(Key("BRIEFING_", side), b.briefings[side]);
  line("");
  // Without links the whole section is left out, heading included.
  if (b.hasLinks) {
    line("[LINKS]");
    for (int32_t k = 0; k < 5; ++k) text(Key("SCENARIO_", k), b.links[k]);
    line("");
  }
  line("[END_OF_FILE]");
  return t;
}

std::string DefaultSettingsText() {
  return "# The settings every battle start reads.\n"
         "[General]\n"
         "MORLLOAD = 1\n"
         "VERSION = 1\n"
         "\n"
         "[END_STUFF]\n"
         "NUM_ENEMY_ARRAY_LOOPS = 1\n"
         "WHICH_SIDE_0 = 0\n"
         "FIRST_ENEMY_SLOT_0 = 0\n"
         "THE_ENEMY_0 = 1\n"
         "WHICH_SIDE_1 = 1\n"
         "FIRST_ENEMY_SLOT_1 = 0\n"
         "THE_ENEMY_1 = 0\n"
         "\n"
         "[END]\n"
         "FILECHECK = 0\n";
}

// The fields carry no names or tags, so order and width are the format: numbers and text lengths
// take four bytes, switches one. Adding, dropping or widening a field shifts everything after it.
std::vector<uint8_t> DefaultOptionsFile() {
  std::vector<uint8_t> b;
  PutInt32(b, 1);  // the object-list file's header
  PutInt32(b, 80);
  PutText(b, "AIOptionsC");
  PutText(b, "");
  PutInt32(b, 0);  // format version
  PutText(b, "Player");
  PutText(b, "0.0.0.0");
  // The bits of a 32-bit float, passed as an integer so that PutInt32 can write them: 64 x 1.5625
  // = 100.0.
  PutInt32(b, 0x42c80000u);  // view distance 100.0
  // High-detail textures off; trees, unit marks, casualty marks, weather,
  // group ring, jump map and the orders menu on.
  for (uint8_t flag : {0, 1, 1, 1, 1, 1, 1, 1}) b.push_back(flag);
  PutInt32(b, 2);  // camera heights
  PutInt32(b, 100);
  b.push_back(1);   // pause control
  b.push_back(0);   // automatic pause
  PutInt32(b, 60);  // its interval in seconds
  PutInt32(b, 2);   // accuracy level
  PutInt32(b, 1);   // game speed
  b.push_back(1);   // music
  b.push_back(1);   // engine sounds
  PutInt32(b, 1);   // ambience
  b.push_back(0);   // German voices in German
  b.push_back(1);   // French voices in French
  PutInt32(b, 0);   // player side
  PutInt32(b, 1);   // score levels
  PutInt32(b, 1);
  PutInt32(b, 0);                                  // time limit
  for (int i = 0; i < 4; ++i) b.push_back(0);      // the realism switches
  // These last 12 bytes bring the file from 113 to its 125.
  for (int i = 0; i < 3; ++i) PutInt32(b, 30000);  // support delays
  return b;
}

bool WriteDemoBattleFiles(const InstallDir& dir) {
  bool ok = true;
  for (const DemoBattleFileData& battle : DemoBattleFiles()) {
    // The write stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, one failed file would skip all those after it. A false result therefore means at
    // least one write failed, not that the rest are absent.
    ok = dir.WriteText(InstallRelativePath(battle.path.c_str()), BattleFileText(battle)) && ok;
  }
  ok = dir.WriteText(InstallRelativePath(kDemoSettingsFile), DefaultSettingsText()) && ok;
  // This path has no folder and so no separators to convert.
  ok = dir.WriteBytes(kDemoOptionsFile, DefaultOptionsFile()) && ok;
  return ok;
}

}  // namespace demodata
