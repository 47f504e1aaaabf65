#pragma once
// The battle the scenario editor is making, and its battle files: the
// editor's own writer (the sections and keys in their fixed order) and its
// own reader (its own defaults, the victory texts from the default file when
// the battle file lacks them, briefings cut to what the briefing pop-up
// holds), the checks a battle must pass before it is saved, and the names a
// battle may be saved under. The map squares (deployment side, victory
// location) live in the map analysis, TheMapManager.
#include <cstdint>
#include <functional>
#include <string>

#include "core/String.h"
#include "opponent/GroupList.h"

class ParserClass;

namespace BK_GameSystem {

// The editor's group categories: kind 0, kinds 2 and 3, every other kind.
inline constexpr int32_t kEditorCategories = 3;
// Support kinds 0-3 artillery, 4 naval, 5-8 air.
inline constexpr int32_t kSupportKinds = 9;
// Five victory texts per side, side 0's first, in the key order below.
inline constexpr int32_t kEditorVictoryTexts = 10;
// A briefing keeps at most this many characters (what its pop-up holds).
inline constexpr int32_t kEditorBriefingLength = 512;
// A side needs this many deployment squares.
inline constexpr int32_t kEditorMinSquares = 20;
// Where the editor saves, and the default victory texts.
inline constexpr const char* kCustomBattleFolder = "game\\save\\custombattles\\";
inline constexpr const char* kDefaultVictoryTextFile = "Data\\Base\\VictoryText.txt";

struct EditorBattle {
  String worldPath;
  // Per side and category: the groups the side may buy (RESERVE_ID) and
  // those it starts with (GROUP_ID).
  BKAI::GroupList reserveLists[2][kEditorCategories];
  BKAI::GroupList groupLists[2][kEditorCategories];
  int32_t purchasePoints[2] = {0, 0};
  int32_t supplyStatus[2] = {0, 0};
  int32_t weather = 0;
  int32_t groundCondition = 0;
  int32_t supportCounts[2][kSupportKinds] = {};
  String victoryTexts[kEditorVictoryTexts];
  String briefings[2];
};

// The category (0-2) and the side (0 Allied, 1 Axis) of a group-table row;
// -1 for a row outside the table.
int32_t EditorCategoryOfType(int32_t row);
int32_t EditorSideOfType(int32_t row);
// One group of the row into the list of the row's own side and category;
// false for a row outside the table.
bool AddGroupBySideAndCategory(BKAI::GroupList (&lists)[2][kEditorCategories], int32_t row);
void ClearEditorGroupLists(EditorBattle& battle);

// A side is playable when it starts with a group, or when it can buy one of
// its reserve groups with its points.
bool IsSidePlayable(const EditorBattle& battle, int32_t side);
// The map analysis's squares in the side's deployment area.
int32_t CountDeploymentSquares(int32_t side);

// A name typed for a battle file: 1 to 19 letters, digits, spaces and dots
// (an extension is replaced), so it names a file in the editor's folder and
// nothing else.
bool IsAcceptableBattleName(const String& name);
// kCustomBattleFolder + the name without its extension + ".btl".
String EditorBattleFilePath(const String& name);

// Writes the battle under `name` (see EditorBattleFilePath), the map
// analysis's squares included, through a temporary file so that a failed
// write keeps an older file of that name. False, with nothing written, for
// an empty or unacceptable name or when the file cannot be written.
bool WriteEditorBattleFile(const String& name, const EditorBattle& battle);

// The ten texts of VICTORY_0 and VICTORY_1 into `texts`, only when all ten
// are there and none is "0"; otherwise false, `texts` unchanged and, given
// `why`, the section or key that lacks.
bool ReadEditorVictoryTexts(ParserClass& parser, String (&texts)[kEditorVictoryTexts], std::string* why = nullptr);
// The same from the default victory-text file.
bool LoadDefaultEditorVictoryTexts(String (&texts)[kEditorVictoryTexts]);
// Both briefings (each cut to kEditorBriefingLength), or both empty when
// either is missing or "0"; false, with the key that lacks in `why` when
// given, when the section is there without both.
bool ReadEditorBriefings(ParserClass& parser, String (&briefings)[2], std::string* why = nullptr);

// Replaces the battle's contents with the file's and adds its squares and
// locations to the map analysis. When the file names a world, it becomes
// the battle's and `useWorld` gets its path first (it makes the map anew
// when it can). False, with
// nothing changed, when the file cannot be read.
bool ReadEditorBattleFile(const String& path, EditorBattle& battle,
                          const std::function<void(const String& worldPath)>& useWorld);

}  // namespace BK_GameSystem
