// The scenario editor: its lists, the map, the file list, opening and saving
// battle files, and drawing.
#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/GroupTable.h"
#include "battle/scenario_file.h"
#include "core/FileHelpers.h"
#include "interface/Bitmap.h"
#include "interface/Font2.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/TextEdit.h"
#include "opponent/CMapManager.h"
#include "platform/win32/Debug.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Files.h"
#include "screens/BriefingTextScreen.h"
#include "screens/EditorScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/SavePopupScreen.h"

namespace {

constexpr uint32_t kMapBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kLightGrey = 0xFFCDCDCDu;
constexpr int32_t kTextFlags = TQ_Util::Font2DrawLinear;
constexpr float kTextScale = 0.35f;
// The owner and points of placement modes 0-5.
constexpr int32_t kModeOwner[6] = {0, 0, 1, 1, 2, 2};
// A placement mode is the index into both tables: mode 3 gives owner 1 and 2 points. DrawMap picks
// its icon as owner * 2, plus 1 for a 2-point location, which leads back to the same number, so
// these tables and the order of VictoryIcons must change together.
constexpr int32_t kModePoints[6] = {4, 2, 4, 2, 4, 2};
constexpr const char* kShippedFolder = "game\\battles\\";
constexpr const char* kWorldFolder = "models\\world\\";

void Report(const std::string& text) { OutputDebugStringA((text + "\n").c_str()); }

// Sums one side over all its categories, so the totals DrawLists prints cover more than the rows
// of the chosen category above them.
int32_t ListValue(const BKAI::GroupList (&lists)[BK_GameSystem::kEditorCategories]) {
  int32_t total = 0;
  for (const BKAI::GroupList& list : lists) total += list.TotalValue();
  return total;
}

}  // namespace

// DrawLists bounds its rows by the counts stored here and not by the lists themselves, so this has
// to run after a change of side, category or list contents; a stale count would index past the
// end. With 12 entries and 9 visible rows the last useful first row is 3, so a scroll position of
// 5 is pulled back to 3.
void EditorScreen::RecountLists() {
  const int32_t category = Category[0];
  AvailableCount = static_cast<int32_t>(AvailableTypes[Side][category].size());
  ReserveCount = battle.reserveLists[Side][category].Count();
  GroupCount = battle.groupLists[Side][category].Count();
  const int32_t reserveLast = ReserveCount - kListRows;
  if (reserveLast >= 0 && reserveLast < ReserveFirstRow) ReserveFirstRow = reserveLast;
  const int32_t groupLast = GroupCount - kListRows;
  if (groupLast >= 0 && groupLast < GroupFirstRow) GroupFirstRow = groupLast;
}

void EditorScreen::AddAvailableType(int32_t type) {
  const int32_t side = BK_GameSystem::EditorSideOfType(type);
  // A negative side means that the type belongs to neither side, and it would be an invalid index
  // into AvailableTypes.
  if (side < 0) return;
  AvailableTypes[side][BK_GameSystem::EditorCategoryOfType(type)].push_back(type);
}

// Only the battle's lists change here; ReserveCount, and with it the drawn rows, follows at the
// next RecountLists.
void EditorScreen::AddReserveGroup(int32_t type) {
  BK_GameSystem::AddGroupBySideAndCategory(battle.reserveLists, type);
}

void EditorScreen::AddStartingGroup(int32_t type) { BK_GameSystem::AddGroupBySideAndCategory(battle.groupLists, type); }

void EditorScreen::ClearGroupLists() { BK_GameSystem::ClearEditorGroupLists(battle); }

void EditorScreen::FillFileList(const String& pattern) {
  // The old names go before the search starts, so a folder without a match leaves an empty list
  // and not the previous one. The selected row is not reset here; OpenFileList does that.
  EditorFileNames.clear();
  FileFirstRow = 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.GetNarrow(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  // FindFirstFileA has already delivered the first match, so the body must run once before
  // FindNextFileA is asked for another.
  do {
    String name;
    StripExtension(String(found.cFileName), name);
    EditorFileNames.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

// The lookup key is the bare world name: "models\world\X.wld" becomes "X". The size is read into
// locals and reaches the members only after both checks, so a refusal cannot leave a new width
// beside an old height.
bool EditorScreen::ReadWorldMapSize(const String& worldPath) {
  String base;
  StripDirectory(worldPath, base);
  StripExtension(base, base);
  int32_t width = 36;
  int32_t depth = 36;
  const bool found = scenario_file::ReadMapSizeInTens(base, &width, &depth);
  // A size no map has (from a damaged map-size file) is not taken.
  const bool usable =
      width >= 1 && depth >= 1 && width <= BKAI::CMapManager::kMaxSide && depth <= BKAI::CMapManager::kMaxSide;
  // Without a size the map in use stays, and so does its scale: it is
  // drawn and clicked by MapWidth and MapHeight.
  if (!found || !usable) return false;
  MapWidth = width;
  MapHeight = depth;
  return true;
}

// An empty path, or a picture that cannot be opened, gives the map control an empty image name,
// which replaces the picture of the world shown before.
void EditorScreen::LoadMapPicture(const String& worldPath) {
  TQ_UI::Gadget* map = GetGadget(kMap);
  if (!map) return;
  String picture;
  if (worldPath.GetLength() > 0) {
    String base;
    StripDirectory(worldPath, base);
    StripExtension(base, base);
    picture = String("Menus\\Editor\\") + base + String(".bmp");
    // The file is opened only to learn whether it exists and is closed at once; the control
    // receives the name, not the handle.
    if (FILE* file = platform::OpenGameFile(picture.GetNarrow(), "rb")) {
      std::fclose(file);
    } else {
      picture = String();
    }
  }
  map->SetImage(0, picture, 0);
}

void EditorScreen::SyncSupplyRadio() {
  const int32_t status = battle.supplyStatus[Side];
  TQ_UI::Gadget* radio = GetGadget(kSupplyRadio);
  // A status outside 0 to 2 leaves the radio on its present image. The status is kept per side, so
  // the radio has to be synced again when Side changes.
  if (radio && status >= 0 && status <= 2) radio->imageIndex = status;
}

void EditorScreen::ClearSupportCounts() {
  for (auto& side : battle.supportCounts) std::fill(std::begin(side), std::end(side), 0);
}

// Scales the offset within the 534-pixel map area to squares, multiplying before dividing to keep
// the precision. On a map 36 squares wide, mouseX 740 gives 267 * 36 / 534 = 18. Nothing is
// clamped: mouseX 1007, just past the right edge, gives 36, one more than the last square.
void EditorScreen::SquareAt(int32_t mouseX, int32_t mouseY, int32_t& x, int32_t& z) const {
  x = (mouseX - kMapLeft) * MapWidth / kMapPixels;
  z = (mouseY - kMapTop) * MapHeight / kMapPixels;
}

void EditorScreen::PlaceVictoryLocation(int32_t mouseX, int32_t mouseY) {
  if (PlacementMode < 0 || PlacementMode >= kPaintAllied || !TheMapManager) return;
  int32_t x = 0;
  int32_t z = 0;
  SquareAt(mouseX, mouseY, x, z);
  // SquareAt can return a square outside the map, so this test has to come before GetCell.
  if (!TheMapManager->HasSquare(x, z)) return;
  const int32_t owner = kModeOwner[PlacementMode];
  const int32_t points = kModePoints[PlacementMode];
  const BKAI::CMapCell cell = TheMapManager->GetCell(x, z);
  // Placing the same location twice removes it. On a square held by owner 1 with 4 points, mode 2
  // clears the location, while mode 3 replaces it with a 2-point one.
  if (cell.holder == owner && cell.points == points) {
    TheMapManager->ClearVictoryLocation(x, z);
  } else {
    TheMapManager->SetVictoryLocation(x, z, owner, owner, points);
  }
}

void EditorScreen::PaintSquare(int32_t mouseX, int32_t mouseY) {
  if (PlacementMode < kPaintAllied || PlacementMode >= kPlacementModes || !TheMapManager) return;
  int32_t x = 0;
  int32_t z = 0;
  SquareAt(mouseX, mouseY, x, z);
  // Repeated calls over the same square in the same mode reach the map only once; a new mode or
  // another square gets through.
  if (PlacementMode == LastPaintMode && x == LastPaintX && z == LastPaintZ) return;
  // Modes 6, 7 and 8 pass 0, 1 and 2 as the side. DrawMap tints squares of sides 0 and 1 only.
  TheMapManager->ImportArea(x, z, 1, PlacementMode - kPaintAllied);
  LastPaintMode = PlacementMode;
  LastPaintX = x;
  LastPaintZ = z;
}

// The two directions are not mirror images: hiding the list disables its three controls and
// enables Save and Briefing, while showing it only disables those two. Enabling the list and its
// arrows is left to OpenFileList, which knows how many names there are.
void EditorScreen::EnableFileControls(bool listShown) {
  for (int32_t index :
       {static_cast<int32_t>(kFileList), static_cast<int32_t>(kFileUp), static_cast<int32_t>(kFileDown)}) {
    if (TQ_UI::Gadget* control = GetGadget(index); control && !listShown) control->Disable();
  }
  for (int32_t index : {static_cast<int32_t>(kSaveButton), static_cast<int32_t>(kBriefingButton)}) {
    if (TQ_UI::Gadget* control = GetGadget(index)) listShown ? control->Disable() : control->Enable();
  }
}

void EditorScreen::OpenFileList(int32_t mode) {
  // Asking again for the list already open keeps its scroll position and selection.
  if (FileListMode == mode) return;
  FileListMode = mode;
  const char* pattern = mode == kShippedList ? "game\\battles\\*.btl"
                        : mode == kSavedList ? "game\\save\\custombattles\\*.btl"
                                             : "models\\world\\*.wld";
  FillFileList(String(pattern));
  if (static_cast<int32_t>(EditorFileNames.size()) > kFileRows) {
    GetGadget(kFileUp)->Enable();
    GetGadget(kFileDown)->Enable();
  }
  GetGadget(kFileList)->Enable();
  SelectedFileRow = -1;
  // The shipped and saved lists leave the present battle alone until a file is picked. Opening the
  // world list begins a new battle at once: the world, picture, points and support counts are
  // dropped, the victory texts return to their defaults, and Save stays off until ChooseWorld
  // succeeds.
  if (mode != kWorldList) return;
  MapLoaded = false;
  battle.worldPath = String();
  LoadMapPicture(String());
  GetGadget(kSaveButton)->Disable();
  GetGadget(kBriefingButton)->Disable();
  LoadDefaultVictoryTexts();
  battle.purchasePoints[0] = battle.purchasePoints[1] = 0;
  SetPointsText();
  ClearSupportCounts();
}

void EditorScreen::FileListClicked(int32_t mouseY) {
  if (FileListMode == kNoList) return;
  // 637 is the height at which DrawLists puts the first file row, so the two must stay equal. A
  // click at 670 gives 33 / 16 = 2, the third visible row; with FileFirstRow at 4 that is name 6.
  const int32_t i = (mouseY - 637) / kRowHeight;
  const int32_t names = static_cast<int32_t>(EditorFileNames.size());
  if (i < 0 || i >= kFileRows || FileFirstRow + i >= names) return;
  SelectedFileRow = FileFirstRow + i;
  const String& name = EditorFileNames[static_cast<size_t>(SelectedFileRow)];
  // ChooseWorld closes the list itself, and only when the world is usable; otherwise the list
  // stays open for another pick. A battle file closes the list whether or not it could be read.
  if (FileListMode == kWorldList) {
    ChooseWorld(name);
    return;
  }
  if (name.GetLength() > 0) {
    // The folder depends on FileListMode, so the read has to come before the mode is reset below.
    ReadBattleFile(String(FileListMode == kShippedList ? kShippedFolder : BK_GameSystem::kCustomBattleFolder) + name +
                   String(".btl"));
  }
  // Save stays off until a world is in use: a battle without one could
  // never be loaded.
  FileListMode = kNoList;
  EnableFileControls(false);
  // EnableFileControls has just enabled Save, so this has to follow it.
  if (!MapLoaded) GetGadget(kSaveButton)->Disable();
}

void EditorScreen::ChooseWorld(const String& name) {
  // ReadWorldMapSize needs the new path, so it is stored first and the old one kept to put back on
  // failure. Picture, map size, MapLoaded and briefings change only once the size is accepted.
  const String previous = battle.worldPath;
  battle.worldPath = String(kWorldFolder) + name + String(".wld");
  if (!ReadWorldMapSize(battle.worldPath)) {
    // The map in use stays, and so does its world.
    battle.worldPath = previous;
    Report(std::string("EditorScreen: the world ") + name.GetNarrow() + " has no map size; it is not used");
    return;
  }
  LoadMapPicture(battle.worldPath);
  if (TheMapManager) {
    TheMapManager->Init();
    // The map manager gets the same size that SquareAt and DrawMap scale by; if the two differed,
    // clicks and drawing would miss the squares.
    TheMapManager->SetSize(MapWidth, MapHeight);
  }
  MapLoaded = true;
  FileListMode = kNoList;
  EnableFileControls(false);
  TheBriefingTextScreen.briefingTexts[0] = String();
  TheBriefingTextScreen.briefingTexts[1] = String();
}

void EditorScreen::ReadBattleFile(const String& path) {
  if (path.GetLength() == 0) return;
  // The pop-up owns the briefings, so they are copied into the battle before the read and back out
  // only after it succeeds. A failed read returns before the pop-up's texts are touched.
  String briefings[2] = {TheBriefingTextScreen.briefingTexts[0], TheBriefingTextScreen.briefingTexts[1]};
  battle.briefings[0] = briefings[0];
  battle.briefings[1] = briefings[1];
  const bool read = BK_GameSystem::ReadEditorBattleFile(path, battle, [this](const String& worldPath) {
    // A world without a usable size leaves the picture, the map manager's size and MapLoaded as
    // they were.
    if (!ReadWorldMapSize(worldPath)) return;
    LoadMapPicture(worldPath);
    if (TheMapManager) TheMapManager->SetSize(MapWidth, MapHeight);
    MapLoaded = true;
    GetGadget(kSaveButton)->Enable();
    GetGadget(kBriefingButton)->Enable();
  });
  if (!read) {
    Report(std::string("EditorScreen: cannot read ") + path.GetNarrow());
    return;
  }
  TheBriefingTextScreen.briefingTexts[0] = battle.briefings[0];
  TheBriefingTextScreen.briefingTexts[1] = battle.briefings[1];
  // The controls hold their own state and do not follow the battle, so each is set from the values
  // just read; the recount comes after the group lists have been replaced.
  SetPointsText();
  SyncSupplyRadio();
  if (TQ_UI::Gadget* weather = GetGadget(kWeatherRadio)) weather->imageIndex = battle.weather;
  RecountLists();
}

bool EditorScreen::WriteBattleFile(const String& name) {
  // Edits to the briefings are made in the pop-up, so the battle's copies may be out of date until
  // this point.
  battle.briefings[0] = TheBriefingTextScreen.briefingTexts[0];
  battle.briefings[1] = TheBriefingTextScreen.briefingTexts[1];
  return BK_GameSystem::WriteEditorBattleFile(name, battle);
}

bool EditorScreen::LoadDefaultVictoryTexts() {
  return BK_GameSystem::LoadDefaultEditorVictoryTexts(battle.victoryTexts);
}

// Nothing is written here. After the checks this only opens the name pop-up and returns; the file
// is written later by SaveBattleCallback, when the pop-up confirms a name.
void EditorScreen::Save() {
  const auto refuse = [this](int32_t message) {
    OutputDebugStringA((std::string("EditorScreen: ") + MessageTexts[message].GetNarrow() + "\n").c_str());
    MessageBoxScreen::Show(MessageTexts[message], 1, nullptr, nullptr);
  };
  // Both sides have to pass, and the group check comes before the square check, so a battle
  // failing both shows message 0 only.
  if (!BK_GameSystem::IsSidePlayable(battle, 0) || !BK_GameSystem::IsSidePlayable(battle, 1)) {
    refuse(0);
    return;
  }
  if (BK_GameSystem::CountDeploymentSquares(0) < BK_GameSystem::kEditorMinSquares ||
      BK_GameSystem::CountDeploymentSquares(1) < BK_GameSystem::kEditorMinSquares) {
    refuse(1);
    return;
  }
  // Without a world in use the file could never be loaded.
  if (!MapLoaded || battle.worldPath.GetLength() == 0) return;
  // The name and the callback are set before the push, so the pop-up opens with an empty name and
  // already knows whom to call.
  TheSavePopupScreen.saveName = String();
  TheSavePopupScreen.onConfirm = &EditorScreen::SaveBattleCallback;
  if (TheScreenStack) TheScreenStack->Push(&TheSavePopupScreen);
  FileListMode = kNoList;
}

// Static, so that it fits a plain function pointer; it therefore reaches the editor through
// TheEditorScreen and the name through the pop-up.
void EditorScreen::SaveBattleCallback() {
  const String& name = TheSavePopupScreen.saveName;
  if (!BK_GameSystem::IsAcceptableBattleName(name)) {
    // The pop-up's field keeps to letters, digits and spaces; a name that
    // could leave the editor's folder is refused all the same.
    const String text("This name cannot be used for a scenario file.");
    OutputDebugStringA((std::string("EditorScreen: ") + text.GetNarrow() + "\n").c_str());
    MessageBoxScreen::Show(text, 1, nullptr, nullptr);
    return;
  }
  if (TheEditorScreen.WriteBattleFile(name)) {
    OutputDebugStringA(
        (std::string("EditorScreen: saved ") + BK_GameSystem::EditorBattleFilePath(name).GetNarrow() + "\n").c_str());
  }
}

void EditorScreen::DrawMap() {
  // The width and height are divisors below, so a map without a size must not get any further.
  if (!TheMapManager || MapWidth <= 0 || MapHeight <= 0) return;
  std::vector<BKAI::CMapCell> cells;
  cells = TheMapManager->CopyCells();
  auto* box = static_cast<TQ_Util::Bitmap*>(WhiteBox.Get());
  for (const BKAI::CMapCell& cell : cells) {
    const int32_t x = cell.current.x;
    const int32_t z = cell.current.y;
    const int32_t side = cell.current.side;
    if (box && (side == 0 || side == 1)) {
      box->SetTint(side == 0 ? 0 : 255, 0, side == 0 ? 255 : 0);
      // The right and bottom edges use the formula for the next square's left and top, so
      // neighbours meet without gaps despite the rounding. At width 36, square 1 spans 487 to 502
      // and square 2 starts at 502.
      box->SetPositionRect(RECT{x * kMapPixels / MapWidth + kMapLeft, z * kMapPixels / MapHeight + kMapTop,
                                (x + 1) * kMapPixels / MapWidth + kMapLeft,
                                (z + 1) * kMapPixels / MapHeight + kMapTop});
      box->Draw(0);
    }
    // Owners 0 to 2 with 4 or 2 points are the only combinations that have an icon; this test also
    // keeps the index into VictoryIcons within its six entries.
    if (cell.holder < 0 || cell.holder > 2 || (cell.points != 4 && cell.points != 2)) continue;
    const bool major = cell.points == 4;
    auto* icon = static_cast<TQ_Util::Bitmap*>(VictoryIcons[cell.holder * 2 + (major ? 0 : 1)].Get());
    if (!icon) continue;
    // Half a square is added before the division: at width 36, square 1 has its centre at 801 / 36
    // = 22, so x is 495.
    const int32_t cx = (x * kMapPixels + kMapPixels / 2) / MapWidth + kMapLeft;
    const int32_t cy = (z * kMapPixels + kMapPixels / 2) / MapHeight + kMapTop;
    icon->SetPositionRect(major ? RECT{cx - 11, cy - 7, cx + 11, cy + 6} : RECT{cx - 8, cy - 5, cx + 8, cy + 4});
    icon->Draw(0);
  }
}

void EditorScreen::DrawLists() {
  TQ_Util::Font2* font = Font();
  if (!font) return;
  // The colour is a property of the shared font, so it is set before each text and no caller
  // inherits the colour of the last one.
  const auto text = [font](const String& s, int32_t x, int32_t y, uint32_t colour, int32_t flags) {
    font->colour = colour;
    font->DrawText(s, x, y, kTextScale, kTextScale, kTextFlags | flags);
  };
  if (FileListMode != kNoList) {
    const int32_t names = static_cast<int32_t>(EditorFileNames.size());
    for (int32_t i = 0; i < kFileRows && FileFirstRow + i < names; ++i) {
      const int32_t row = FileFirstRow + i;
      text(EditorFileNames[static_cast<size_t>(row)], 477, 637 + kRowHeight * i, row == SelectedFileRow ? kRed : kMapBlack,
           0);
    }
  }
  const int32_t category = Category[0];
  const std::vector<int32_t>& available = AvailableTypes[Side][category];
  // The count comes from the last RecountLists, while the list is taken from the present side and
  // category; the two have to match for the index to be valid.
  for (int32_t i = 0; i < kListRows && AvailableFirstRow + i < AvailableCount; ++i) {
    const int32_t type = available[static_cast<size_t>(AvailableFirstRow + i)];
    const int32_t y = 99 + kRowHeight * i;
    text(GetGroupTypeName(type), 55, y, kMapBlack, 0);
    text(String(BKAI::GroupList::ValueOfType(type)), 280, y, kMapBlack, TQ_Util::Font2DrawRight);
  }
  const auto drawList = [&text](const BKAI::GroupList& list, int32_t firstRow, int32_t count, int32_t top) {
    for (int32_t i = 0; i < kListRows && firstRow + i < count; ++i) {
      const BKAI::GroupList::Entry* entry = list.GetEntry(firstRow + i);
      const int32_t y = top + kRowHeight * i;
      text(GetGroupTypeName(entry->type), 55, y, kMapBlack, 0);
      text(String(BKAI::GroupList::ValueOfType(entry->type)), 225, y, kMapBlack, TQ_Util::Font2DrawRight);
      text(String(entry->count), 275, y, kMapBlack, TQ_Util::Font2DrawRight);
    }
  };
  drawList(battle.reserveLists[Side][category], ReserveFirstRow, ReserveCount, 315);
  drawList(battle.groupLists[Side][category], GroupFirstRow, GroupCount, 547);
  // These totals cover all categories of the side, so they do not change when another category is
  // chosen.
  text(String(ListValue(battle.reserveLists[Side])), 294, 477, kMapBlack, TQ_Util::Font2DrawRight);
  text(String(ListValue(battle.groupLists[Side])), 295, 708, kMapBlack, TQ_Util::Font2DrawRight);
  for (int32_t k = 0; k < BK_GameSystem::kSupportKinds; ++k) {
    text(String(battle.supportCounts[Side][k]), 431, 196 + 29 * k, kLightGrey, TQ_Util::Font2DrawCentre);
  }
}

void EditorScreen::Render() {
  // The base draws the background and the controls; the fade goes over the
  // map and the lists as well, so it is drawn once at the end.
  const uint8_t wasFading = fading;
  // Both fade values are saved and zeroed so that the base draws no fade of its own, then restored
  // before IsFading is asked; without the restore the fade would never appear.
  const float overlay = overlayAlpha;
  fading = 0;
  overlayAlpha = 0.0f;
  GameWindowClass::Render();
  fading = wasFading;
  overlayAlpha = overlay;
  if (MapLoaded) DrawMap();
  DrawLists();
  if (IsFading()) RenderFade();
}
