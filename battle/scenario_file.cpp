#include "battle/scenario_file.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "battle/AnimationDatabase.h"
#include "battle/ScenarioScheduler.h"
#include "battle/SoldierNames.h"
#include "battle/scenario.h"
#include "core/FileHelpers.h"
#include "platform/win32/Debug.h"

namespace scenario_file {

namespace {

constexpr float kSoldierFactors[4] = {0.67f, 1.5f, 2.0f, 3.0f};

// A file name the console may put into the path: no folder, no drive, no
// "." or "..", no control character.
bool IsBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

}  // namespace

void reset_scenario_settings() {
  ResetThinkScheduler();
  // The names drawn in earlier battles are forgotten too: otherwise their
  // memory changes the kit generator's draws while this battle's soldiers
  // are named, and the battle would differ from the same battle on a
  // machine that played none before it.
  ResetNameUse();
  // A tank that drove in an earlier battle left its stride in the shared
  // animation records: a tank standing in one of them would count as
  // moving, arrive where it stands and end its orders.
  RestoreLoadedGroundSpeeds();
  scenario* battle = GetCurrentScenario();
  if (!battle) return;
  battle->debug_soldier = -2;
  battle->debug_team = -2;
  battle->debug_group = 0;
  battle->inspect_mode = 2;
  for (int32_t i = 0; i < 4; ++i) battle->soldier_factors[i] = kSoldierFactors[i];
  battle->num_sides = 2;
  battle->second_side_count = 2;
  battle->spare_count = 0;
  battle->num_teams = 0;
  battle->num_groups = 0;
  battle->num_soldiers = 0;
  battle->num_weapon_instances = 0;
  battle->num_vehicles = 0;
  battle->group_list = nullptr;
  battle->team_list = nullptr;
  battle->soldier_list = nullptr;
}

bool save_scn(const char* name) {
  if (!name || !IsBareFileName(name)) {
    OutputDebugStringA("scenario_file::save_scn - not a bare file name\n");
    return false;
  }
  const scenario* battle = GetCurrentScenario();
  if (!battle) return false;
  const std::string path = std::string("game\\save\\custombattles\\") + name + ".scn";
  // Binary: every line ends in one LF on every system.
  FILE* file = OpenFileRetry(path.c_str(), "wb");
  if (!file) return false;
  auto line = [file](const char* text) { std::fprintf(file, "%s \n", text); };
  auto one = [file](const char* key) { std::fprintf(file, "%s = 1 \n", key); };
  auto count = [file](const char* key, int32_t value) { std::fprintf(file, "%s = %d \n", key, value); };
  line("[General]");
  one("MORLLOAD");
  one("VERSION");
  count("NUMGROUPS", battle->num_groups);
  // The team line carries the group count, as the file always has.
  count("NUMTEAMS", battle->num_groups);
  count("NUMUNITS", battle->num_soldiers);
  std::fputs("\n", file);
  line("[Environment]");
  std::fprintf(file, "%s = %s", "WORLDFILE", "\"models\\noon.wld\" \n");
  std::fputs("\n", file);
  line("[END_STUFF]");
  line("NUM_ENEMY_ARRAY_LOOPS = 2");
  line("WHICH_SIDE_0 = 0");
  line("FIRST_ENEMY_SLOT_0 = 0");
  line("THE_ENEMY_0 = 1");
  line("WHICH_SIDE_1 = 1");
  line("FIRST_ENEMY_SLOT_1 = 0");
  line("THE_ENEMY_1 = 0");
  std::fputs("\n", file);
  line("[END]");
  count("FILECHECK", kFileCheck);
  const bool written = std::ferror(file) == 0;
  std::fclose(file);
  return written;
}

}  // namespace scenario_file
