// The battle loader: the battle's groups from the players' force lists, the
// battle file's own sections, the battle settings file and the map sizes.
#include <cstdio>
#include <string>

#include "battle/BattleSettings.h"
#include "battle/BattleStartHooks.h"
#include "battle/BattleWorldHooks.h"
#include "battle/EndOfBattle.h"
#include "battle/GroupTable.h"
#include "battle/PlayerHooks.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/scenario_file.h"
#include "behaviour/LineOfSight.h"
#include "core/FileHelpers.h"
#include "core/ParserClass.h"
#include "platform/win32/Debug.h"
#include "world/VictoryFlags.h"

namespace {

// Supply status and support counts are kept for players 0 and 1.
constexpr int32_t kPlayersWithSupply = 2;

// The format must take exactly one int: "SUPPORT_%d" with 3 gives "SUPPORT_3". A key longer than
// 63 characters is cut, not written past the buffer.
std::string Numbered(const char* format, int32_t n) {
  char key[64];
  std::snprintf(key, sizeof key, format, n);
  return key;
}

const ParserClass::Value* Find(const ParserClass& parser, const std::string& key) {
  return parser.GetValue(String(key.c_str()));
}

const ParserClass::Value* FindNumbered(const ParserClass& parser, const char* format, int32_t n) {
  return Find(parser, Numbered(format, n));
}

}  // namespace

namespace scenario_file {

float hit_chance_offset = 0.0f;
// Indexed by side, then slot. read_default_settings writes only the entries its rows name.
int32_t enemy_table[2][4] = {};
String console_lines[kConsoleLines];
// Tells how many of console_lines are filled; strings beyond it may be left from an earlier read.
int32_t console_line_count = 0;

namespace {

constexpr float kDeploymentBase = 50.0f;
constexpr float kDeploymentStep = 6.0f;
constexpr float kDeploymentHeight = 100.0f;

// The world's base name: no folder, no extension.
String BaseName(const String& path) {
  std::string name = path.GetNarrow();
  // The folder goes first, so that a dot in a folder name is not taken for the start of the
  // extension: "maps.v2\hill" gives "hill". Only the last dot counts, so "a.b.dat" gives "a.b".
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return String(name.c_str());
}

// The group id of a row of the group table; -1 outside it.
int32_t GroupIdOfType(int32_t type) {
  // The force lists name a row of the table, while saved groups are matched by the id held in that
  // row. -1 also answers when the table is not there.
  if (!Group_data_base || type < 0 || type >= Group_data_base->count) return -1;
  return Group_data_base->rows[type].words[kGroupId];
}

// Every group of every player's force list, the saved groups of the same id
// taking their soldiers' places. False when the tables are full.
bool CreateGroups(scenario& battle, full_group** saved) {
  const PlayerHooks& players = GetPlayerHooks();
  for (int32_t p = 0; p < players.playerCount(); ++p) {
    for (const ForceListEntry& entry : players.forceListOfPlayer(p)) {
      const int32_t groupId = GroupIdOfType(entry.type);
      for (int32_t c = 0; c < entry.count; ++c) {
        const int32_t g = battle.add_group();
        // A negative number ends the creation for all remaining players too; the groups already
        // made stay in the table.
        if (g < 0) {
          OutputDebugStringA("scenario_file::load - the group table is full; the rest of the forces stay out\n");
          return false;
        }
        full_group& group = *group_table[g];
        group.reset_for_scenario();
        group.owner_player = p;
        group.side = players.sideOfPlayer(p);
        // The step follows the group's table index, not its place within the player's forces, so
        // groups of different players do not share a point: group 0 gets (56, 56, 100) and group 1
        // gets (62, 62, 100).
        const float step = kDeploymentBase + kDeploymentStep * static_cast<float>(g + 1);
        group.team_deployment_point = RwV3d{step, step, kDeploymentHeight};
        // The head of the chain is passed by address so that the group can be taken out of it. The
        // group is freed below, once set_up_from_type has used it, and load frees what is left in
        // the chain; a group still linked there would be freed twice.
        full_group* veteran = scenario::take_saved_group(saved, groupId);
        group.set_up_from_type(groupId, veteran);
        free_group_chain(veteran);
      }
    }
  }
  return true;
}

}  // namespace

bool ReadMapSize(const String& mapName, int32_t* width, int32_t* depth) {
  *width = kDefaultMapSize;
  *depth = kDefaultMapSize;
  ParserClass parser;
  // An unreadable file or an unlisted map returns with both defaults already in place, so a caller
  // may use the sizes whatever the result.
  if (!parser.ParseFile(String(kMapSizeFile)) || !parser.SetKey(mapName)) return false;
  // Each size is taken on its own: when only one is given, that one is kept, the other stays at
  // its default and the result is false.
  bool found = true;
  if (const ParserClass::Value* x = parser.GetValue(String("SIZE_X"))) {
    *width = x->int_value;
  } else {
    found = false;
  }
  if (const ParserClass::Value* z = parser.GetValue(String("SIZE_Z"))) {
    *depth = z->int_value;
  } else {
    found = false;
  }
  return found;
}

bool ReadMapSizeInTens(const String& mapName, int32_t* width, int32_t* depth) {
  // The division below applies to the defaults as well, and drops the remainder: 1285 becomes 128.
  const bool found = ReadMapSize(mapName, width, depth);
  *width /= 10;
  *depth /= 10;
  return found;
}

void read_default_settings(ParserClass& parser) {
  if (parser.SetKey(String("General"))) {
    parser.GetValue(String("MORLLOAD"));
    parser.GetValue(String("VERSION"));
  }
  BattleSettingsRead = true;
  // Reset before the section is looked for, so a file without END_STUFF leaves no console lines
  // from an earlier read.
  console_line_count = 0;
  if (!parser.SetKey(String("END_STUFF"))) return;
  // A row without its side or slot, or naming one outside the table, is
  // left out: every other entry keeps what it had.
  int32_t side = -1;
  int32_t slot = -1;
  int32_t enemy = 0;
  if (const ParserClass::Value* loops = Find(parser, "NUM_ENEMY_ARRAY_LOOPS")) enemy = loops->int_value;
  for (int32_t row = 0; row < 2; ++row) {
    if (const ParserClass::Value* v = Find(parser, Numbered("WHICH_SIDE_%d", row))) side = v->int_value;
    if (const ParserClass::Value* v = Find(parser, Numbered("FIRST_ENEMY_SLOT_%d", row))) slot = v->int_value;
    if (const ParserClass::Value* v = Find(parser, Numbered("THE_ENEMY_%d", row))) enemy = v->int_value;
    // Keeps the write below inside the 2 by 4 table. Side and slot start at -1, so a first row
    // that lacks either is caught here too.
    if (side < 0 || side > 1 || slot < 0 || slot > 3) {
      OutputDebugStringA(("scenario_file - enemy row " + std::to_string(row) + " names no side and slot\n").c_str());
      continue;
    }
    enemy_table[side][slot] = enemy;
  }
  for (int32_t k = 0; k < kConsoleLines; ++k) {
    const ParserClass::Value* line = Find(parser, Numbered("CONSOLE%d", k));
    // The first missing number ends the list: with CONSOLE0, CONSOLE1 and CONSOLE3 given, two
    // lines are kept.
    if (!line) break;
    std::string text = line->text.GetNarrow();
    if (static_cast<int32_t>(text.size()) > kConsoleLineLength) text.resize(kConsoleLineLength);
    console_lines[console_line_count++] = String(text.c_str());
  }
  if (parser.SetKey(String("END"))) parser.GetValue(String("FILECHECK"));
}

// Loads the current battle into the current scenario. The order matters: the unit tables are
// cleared and the world loaded first, then the groups are created, and points, flags, links,
// support lists and settings follow. It returns false without a scenario, without a current battle
// or when the group table is full; an unreadable battle or settings file does not stop it.
bool load() {
  const BattleStartHooks& hooks = GetBattleStartHooks();
  scenario* battle = GetCurrentScenario();
  if (!battle) return false;
  // Comes before CreateGroups, which turns the force lists of all players into groups.
  GetPlayerHooks().buyComputerForces();
  scenario::clear_unit_tables();
  hooks.initMapManager();
  CurrentBattleFiles files;
  if (!hooks.currentBattle(&files)) {
    OutputDebugStringA("scenario_file::load - there is no current battle to load\n");
    return false;
  }
  if (!files.world.IsEmpty()) {
    int32_t width = 0;
    int32_t depth = 0;
    // The result is not needed, because both sizes are filled even for a map that is not listed.
    ReadMapSizeInTens(BaseName(files.world), &width, &depth);
    hooks.setMapSize(width, depth);
    GetBattleWorldHooks().loadBattleWorld(files.world.GetNarrow());
  }

  ParserClass battleFile;
  // A failure is only reported: the readers below test IsParsed themselves, so supply status
  // becomes 1 and the links are emptied.
  if (!battleFile.ParseFile(files.battle)) {
    OutputDebugStringA(("scenario_file::load - the battle file " + std::string(files.battle.GetNarrow()) +
                        " could not be read; its settings keep their defaults\n")
                           .c_str());
  }
  battle->read_miscellaneous(battleFile);
  // The grids were built with the world; the weather the file gives is the
  // battle's.
  SetBattleWeather(battle->weather);

  full_group* saved = nullptr;
  // For a fresh operation the chain stays null and no group takes over saved soldiers.
  if (!files.operationFresh) saved = scenario::load_from_archive(hooks.saveFilePath());
  const bool built = CreateGroups(*battle, &saved);
  // Saved groups that no force entry claimed are freed before the result is tested, so the failing
  // path releases them too.
  free_group_chain(saved);
  if (!built) return false;

  hooks.importScenarioPoints();
  if (TheVictoryFlags) TheVictoryFlags->LoadFromBattle();
  battle->read_links(battleFile);
  battle->read_support_lists(battleFile);

  ParserClass settings;
  settings.ParseFile(String(kDefaultSettingsFile));
  read_default_settings(settings);
  // The offset is centred on level 6: level 6 gives 0, level 4 gives -2. It is set last, so a load
  // that fails earlier keeps the previous value.
  hit_chance_offset = static_cast<float>(hooks.levelSetting()) - 6.0f;
  return true;
}

}  // namespace scenario_file

bool scenario::read_miscellaneous(ParserClass& parser) {
  // The default is written before any test, so it holds even when the file was not parsed. False
  // is returned only in that case; a missing section still counts as success.
  for (int32_t& status : supply_status) status = 1;
  if (!parser.IsParsed()) return false;
  if (!parser.SetKey(String("MISCELLANEOUS"))) return true;
  if (const ParserClass::Value* v = parser.GetValue(String("SUPPLY_STATUS"))) {
    for (int32_t& status : supply_status) status = v->int_value;
  }
  // A player's own key overrides the common one: SUPPLY_STATUS 3 with SUPPLY_STATUS_1 5 leaves
  // player 0 at 3 and gives player 1 5.
  for (int32_t p = 0; p < kPlayersWithSupply; ++p) {
    if (const ParserClass::Value* v = FindNumbered(parser, "SUPPLY_STATUS_%d", p)) {
      supply_status[p] = v->int_value;
    }
  }
  if (const ParserClass::Value* v = parser.GetValue(String("WEATHER"))) {
    // Only a weather the battle knows is kept: the globe and the sight
    // table are indexed by it.
    if (v->int_value >= 0 && v->int_value < kWeatherCount) {
      weather = v->int_value;
    } else {
      OutputDebugStringA(("scenario::read_miscellaneous - WEATHER " + std::to_string(v->int_value) +
                          " is not a weather; the battle's stays\n")
                             .c_str());
    }
  }
  return true;
}

bool scenario::read_links(ParserClass& parser) {
  // All links are emptied first, so none of an earlier battle survives when the file or its
  // section is absent.
  for (String& link : links) link = String();
  if (!parser.IsParsed() || !parser.SetKey(String("LINKS"))) return true;
  for (int32_t b = 0; b < kScenarioLinks; ++b) {
    const ParserClass::Value* v = FindNumbered(parser, "SCENARIO_%d", b);
    // The number in the key is the index of the link. A gap leaves that link empty and the search
    // goes on.
    if (v && !v->text.IsEmpty()) links[b] = v->text;
  }
  return true;
}

bool scenario::read_support_lists(ParserClass& parser) {
  const PlayerHooks& players = GetPlayerHooks();
  for (int32_t p = 0; p < players.playerCount() && p < kPlayersWithSupply; ++p) {
    const int32_t side = players.sideOfPlayer(p);
    // A player skipped here, for want of a parsed file or because the side is neither 0 nor 1,
    // keeps the counts already held.
    if (!parser.IsParsed() || (side != 0 && side != 1)) continue;
    // The section is chosen by side but the counts are stored by player: if player 0 is on side 1,
    // SUPPORT_LIST_1 fills support_counts[0].
    const bool listed = parser.SetKey(String(("SUPPORT_LIST_" + std::to_string(side)).c_str()));
    for (int32_t k = 0; k < kSupportKinds; ++k) {
      const ParserClass::Value* v = listed ? FindNumbered(parser, "SUPPORT_%d", k) : nullptr;
      // A kind that is not listed becomes 0, and so does every kind when the whole section is
      // missing.
      support_counts[p][k] = v ? v->int_value : 0;
    }
  }
  return true;
}
