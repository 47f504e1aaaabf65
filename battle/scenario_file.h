#pragma once
// The battle's own files: the reset of the live scenario's settings that
// both battle starts run first, and the custom-battle state file that the
// console's "save_scen" writes ("game\save\custombattles\<name>.scn": the
// current counts in a small sectioned text file, LF line ends). Nothing in
// the game reads the state file back.
#include <cstdint>

#include "core/String.h"

class ParserClass;

namespace scenario_file {

// The battle settings file every load reads after the battle file.
inline constexpr const char* kDefaultSettingsFile = "game\\battles\\default.ext";
// The map sizes of the worlds.
inline constexpr const char* kMapSizeFile = "data\\MapSize.txt";
inline constexpr int32_t kDefaultMapSize = 360;
inline constexpr int32_t kConsoleLines = 100;
inline constexpr int32_t kConsoleLineLength = 79;

// The game set-up's level minus 6.0, set by every load; the fire code's
// hit-chance offset.
extern float hit_chance_offset;
// The enemy side of each side (0-1) by slot (0-3); slot 0 is the side whose
// soldiers are the side's targets.
extern int32_t enemy_table[2][4];
// The developer-console lines of the battle settings file, run after every
// start; refilled by every load.
extern String console_lines[kConsoleLines];
extern int32_t console_line_count;

// Builds the battle's content for its start: the computer's purchases, the
// unit tables cleared, the world, the groups of both players' force lists
// (with the survivors of the operation's last battle), the battle file's
// supply, weather, links and support, and the battle settings file. False,
// with a diagnostic, when there is no current battle or its world does not
// load.
bool load();
// "data\MapSize.txt": the map's section, SIZE_X and SIZE_Z. False when the
// file, the section or a key is missing; what is missing stays 360.
bool ReadMapSize(const String& mapName, int32_t* width, int32_t* depth);
// ReadMapSize, both values divided by 10.
bool ReadMapSizeInTens(const String& mapName, int32_t* width, int32_t* depth);
// The battle settings file: the enemy table and the console lines.
void read_default_settings(ParserClass& parser);

// The value of the state file's FILECHECK line, the same in every file.
inline constexpr int32_t kFileCheck = 31415;

// current_scenario's cursors, soldier factors, side counts and unit counts
// to their battle-start values, and its three lists emptied (nothing freed);
// the think scheduler starts afresh.
void reset_scenario_settings();

// Writes the state file of the current battle under the bare file name
// `name`. False, with nothing written, for a name with a directory part (or
// empty), without a battle, or when the file cannot be opened (the error
// box says so).
bool save_scn(const char* name);

}  // namespace scenario_file
