#pragma once
// Where the game's battle, operation and campaign files lie, and the lists
// of them a screen offers the player: game paths, sorted by name, each
// with the name shown for it (the file name without folder and extension).
#include <cstdint>
#include <vector>

#include "core/String.h"

namespace BK_GameSystem {

inline constexpr const char* kBattleFolder = "game\\battles\\";
inline constexpr const char* kOperationFolder = "game\\operations\\";
inline constexpr const char* kCampaignFolder = "game\\campaigns\\";
inline constexpr const char* kBattleExtension = ".btl";
inline constexpr const char* kOperationExtension = ".opn";
inline constexpr const char* kCampaignExtension = ".cmp";

struct ScenarioFile {
  String path;  // game path, e.g. "game\operations\Demo Operation A.opn"
  String name;  // shown to the player, e.g. "Demo Operation A"
};

// The files of the game kind (0 battles, 1 operations, 2 campaigns) in
// their folder, sorted by path; empty for another kind or an empty folder.
// The files are listed, not read: the campaign made from one may still
// fail (Campaign::CreateForKind).
std::vector<ScenarioFile> ListScenarioFiles(int32_t kind);
std::vector<ScenarioFile> ListOperationFiles();
// The battles the scenario editor saved (the editor's kCustomBattleFolder), sorted
// like the others.
std::vector<ScenarioFile> ListCustomBattleFiles();
std::vector<ScenarioFile> ListCampaignFiles();

}  // namespace BK_GameSystem
