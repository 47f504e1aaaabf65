#pragma once
// The battle's own files: the reset of the live scenario's settings that
// both battle starts run first, and the custom-battle state file that the
// console's "save_scen" writes ("game\save\custombattles\<name>.scn": the
// current counts in a small sectioned text file, LF line ends). Nothing in
// the game reads the state file back.
#include <cstdint>

namespace scenario_file {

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
