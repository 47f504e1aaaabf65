#pragma once
// EditorScreen: the scenario editor. The player picks a world (its map),
// paints each side's deployment squares on the map, places victory
// locations, assembles each side's starting groups and the reserve it may
// buy with purchase points, sets support missions, supply and weather,
// edits the briefings (the briefing-text pop-up) and saves the result as a
// battle file in "game\save\custombattles\". Shipped and saved battles open
// for editing. The map's squares live in the map analysis (TheMapManager);
// the battle's other contents in `battle`. One static instance,
// TheEditorScreen.
#include <cstdint>
#include <vector>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "gamesystem/EditorBattle.h"
#include "interface/GameWindowClass.h"

namespace TQ_Util {
class Font2;
}

class EditorScreen : public GameWindowClass {
 public:
  // Control indices.
  enum Control : int32_t {
    kCategoryRadio = 0,
    kAvailableUp = 1,
    kAvailableDown = 2,
    kAvailableList = 3,
    kReserveUp = 4,
    kReserveDown = 5,
    kReserveList = 6,
    kGroupUp = 7,
    kGroupDown = 8,
    kGroupList = 9,
    kAlliedSwitch = 10,
    kAxisSwitch = 11,
    kSupplyRadio = 12,
    kWeatherRadio = 13,
    kBriefingButton = 14,
    kFirstModeSwitch = 15,
    kFirstSupportButton = 24,
    kFileList = 42,
    kFileUp = 43,
    kFileDown = 44,
    kSaveButton = 45,
    kShippedButton = 46,
    kSavedButton = 47,
    kNewButton = 48,
    kExitButton = 49,
    kMap = 50,
    kPointsField = 51,
    kControlCount = 52
  };
  // What a pending choice does once the delay has run out.
  static constexpr int32_t kChoiceBriefing = 14;
  static constexpr int32_t kChoiceLeave = 49;
  // File list modes.
  static constexpr int32_t kNoList = 0;
  static constexpr int32_t kWorldList = 1;
  static constexpr int32_t kShippedList = 2;
  static constexpr int32_t kSavedList = 3;
  // Placement modes 0-5 place victory locations, 6-8 paint squares.
  static constexpr int32_t kPlacementModes = 9;
  static constexpr int32_t kPaintAllied = 6;
  // Visible rows of the three group lists and of the file list.
  static constexpr int32_t kListRows = 9;
  static constexpr int32_t kFileRows = 7;
  static constexpr int32_t kRowHeight = 16;
  // The map area and its size in pixels.
  static constexpr int32_t kMapLeft = 473;
  static constexpr int32_t kMapTop = 59;
  static constexpr int32_t kMapPixels = 534;

  EditorScreen();
  ~EditorScreen() override;

  bool HandleInput(float seconds) override;
  void Render() override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;

  // Counts the lists shown for `side` and `category`; a list that shrank
  // below its scroll position scrolls back to show its last rows.
  void RecountLists();
  void AddAvailableType(int32_t type);
  void AddReserveGroup(int32_t type);
  void AddStartingGroup(int32_t type);
  void ClearGroupLists();
  // The names matching the pattern, extensions cut, in the order the file
  // system gives them.
  void FillFileList(const String& pattern);
  // The world's map size in squares from "data\MapSize.txt"; false, with
  // MapWidth and MapHeight as they were (the scale of the map in use), when
  // the world has no size there, or one no map has.
  bool ReadWorldMapSize(const String& worldPath);
  void LoadMapPicture(const String& worldPath);
  void SyncSupplyRadio();
  void ClearSupportCounts();
  // The map actions at the square under the mouse position (x, y).
  void PlaceVictoryLocation(int32_t mouseX, int32_t mouseY);
  void PaintSquare(int32_t mouseX, int32_t mouseY);
  // The map square under a mouse position.
  void SquareAt(int32_t mouseX, int32_t mouseY, int32_t& x, int32_t& z) const;
  // Scrolls a list of `count` entries with `rows` visible rows a page up or
  // down.
  static void PageUp(int32_t& firstRow, int32_t rows);
  static void PageDown(int32_t& firstRow, int32_t rows, int32_t count);
  // A world chosen from the file list (its name without extension).
  void ChooseWorld(const String& name);
  // The battle file's contents replace the editor's.
  void ReadBattleFile(const String& path);
  bool WriteBattleFile(const String& name);
  bool LoadDefaultVictoryTexts();
  // The save button: the checks, then the save pop-up.
  void Save();
  static void SaveBattleCallback();

  // Fields of the screen.
  ObjectRef ListFont;
  float LeaveDelay = 1.0f;
  int32_t PendingChoice = -1;
  int32_t Category[3] = {0, 0, 0};
  int32_t Side = 0;
  int32_t PlacementMode = 0;
  ObjectRef WhiteBox;
  ObjectRef VictoryIcons[6];
  std::vector<int32_t> AvailableTypes[2][BK_GameSystem::kEditorCategories];
  // World path, group lists, points, supply, weather, ground condition,
  // support counts and victory texts; the briefings are the briefing-text
  // pop-up's.
  BK_GameSystem::EditorBattle battle;

  // State kept across visits.
  std::vector<String> EditorFileNames;
  int32_t FileListMode = kNoList;
  int32_t SelectedFileRow = -1;
  int32_t AvailableFirstRow = 0;
  int32_t ReserveFirstRow = 0;
  int32_t GroupFirstRow = 0;
  int32_t FileFirstRow = 0;
  int32_t AvailableCount = 0;
  int32_t ReserveCount = 0;
  int32_t GroupCount = 0;
  int32_t MapWidth = 0;
  int32_t MapHeight = 0;
  bool MapLoaded = false;
  int32_t LastPaintMode = -1;
  int32_t LastPaintX = -1;
  int32_t LastPaintZ = -1;
  // The three messages of the save checks.
  String MessageTexts[3];

 private:
  void BuildControls();
  void HandleClick(int32_t index, int32_t mouseX, int32_t mouseY);
  void HandleRightClick(int32_t index, int32_t mouseY);
  void FollowState();
  void OpenFileList(int32_t mode);
  void FileListClicked(int32_t mouseY);
  // The row of a list under the mouse, -1 outside the visible rows or past
  // the last entry.
  static int32_t RowAt(int32_t mouseY, int32_t top, int32_t rows, int32_t firstRow, int32_t count);
  void SetPointsText();
  void EnableFileControls(bool listShown);
  void DrawMap();
  void DrawLists();
  TQ_Util::Font2* Font() const;
  bool loadedOnce_ = false;
};

extern EditorScreen TheEditorScreen;
