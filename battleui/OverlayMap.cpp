/*
 * Shows the battle as a flat map with flags, group icons and order markers, and lets orders be
 * placed on it. Load makes hidden icons for the groups, Update moves them to their groups,
 * HandleInput passes the mouse to order entry or an icon click to the panel, and Render draws the
 * layers from the map upwards. Squares, flags and icons all go through WorldToMap, which applies
 * the map's rotation and scale. A slot keeps a group's index and not its pointer, and the group is
 * looked up at each use, so a missing one is skipped.
 */
#include "battleui/OverlayMap.h"

#include "battle/GroupTable.h"
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/InGamePanel.h"
#include "battleui/JumpMap.h"
#include "battleui/OrderEntryController.h"
#include "core/AppBattleState.h"
#include "core/FileHelpers.h"
#include "interface/Audio.h"
#include "interface/Gadget.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/Texture.h"
#include "net/Session.h"
#include "opponent/CMap.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "visuals/MarkerElementController.h"
#include "visuals/SoldierDataGraphicsController.h"

OverlayMapScreen TheOverlayMapScreen;

namespace {

// Load fills flagPictures in this order and FlagPicture returns indices into it, so the two must
// agree.
constexpr const char* kOverlayFlagFiles[OverlayMapScreen::kFlagCount] = {
    "Gizmos\\Allied_VL_Minor.bmp", "Gizmos\\Allied_VL_Major.bmp",  "Gizmos\\Axis_VL_Minor.bmp",
    "Gizmos\\Axis_VL_Major.bmp",   "Gizmos\\Neutral_VL_Minor.bmp", "Gizmos\\Neutral_VL_Major.bmp"};
constexpr const char* kSquareFile = "Editor\\whitebox.bmp";
constexpr const char* kSelectorFile = "InGame\\Selector.bmp";
constexpr int32_t kOverlayMapControl = 1;
// Only squares worth exactly 4 or 2 points get a flag; FlagPicture turns down other values.
constexpr int32_t kMajorPoints = 4;
constexpr int32_t kMinorPoints = 2;

// The casts here are unchecked: a reference may be read only as the type Load stored in it. An
// empty one gives null, which the callers test for.
TQ_Util::Bitmap* OverlayPictureOf(const ObjectRef& ref) { return static_cast<TQ_Util::Bitmap*>(ref.Get()); }
TQ_UI::Gadget* GadgetOf(const ObjectRef& ref) { return static_cast<TQ_UI::Gadget*>(ref.Get()); }

bool Deploying() { return Net_Session && Net_Session->phase == TQ_Net::kPhaseDeployment; }

// Shows, draws and hides a control kept hidden between frames.
void DrawHidden(TQ_UI::Gadget* control) {
  // Lets callers pass a slot's control without checking that it was ever made.
  if (!control) return;
  control->Show();
  control->Draw();
  control->Hide();
}

// The groups the overlay gives icons: those whose record exists and whose
// type is set, in table order.
template <typename F>
void ForEachIconGroup(F f) {
  // Load numbers the slots in the order of this walk, so changing it would break the match with
  // the panel's group monitors.
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    full_group* group = group_table[i];
    if (group && group->name_record.id != -1) f(*group);
  }
}

// The middle of a map-analysis square in the world.
RwV3d SquareCentre(const BKAI::CMapCell& cell, int32_t columns, int32_t rows) {
  // The half moves the point from the square's corner to its middle: X 3 of 10 columns in a world
  // 1000 wide gives 3.5 * 1000 / 10 = 350.
  return RwV3d{(static_cast<float>(cell.X()) + 0.5f) * battlemap::WorldWidth() / static_cast<float>(columns), 0.0f,
               (static_cast<float>(cell.Y()) + 0.5f) * battlemap::WorldDepth() / static_cast<float>(rows)};
}

}  // namespace

OverlayMapScreen::OverlayMapScreen() : GameWindowClass(true) { style = StyleShowsCursor; }

bool OverlayMapScreen::IsShown() { return battleui::IsShown(TheOverlayMapScreen); }

// ---- Conversions ----

void OverlayMapScreen::WorldToMap(RwV3d* point) {
  const float w = battlemap::WorldWidth();
  // The rotation takes the world's extents, so it has to come before the point is scaled to
  // pixels.
  battlemap::RotateMapPoint(point, battlemap::MapRotation(), w, battlemap::WorldDepth());
  // One scale for both axes; a world not loaded yet has no extent and puts
  // everything in the corner.
  const float scale = w > 0.0f ? static_cast<float>(kSize) / w : 0.0f;
  // The world's z runs down the screen. A rotated x of half the world's width lands at kLeft +
  // kSize / 2.
  point->x = static_cast<float>(kLeft) + scale * point->x;
  point->z = static_cast<float>(kTop) + scale * point->z;
}

void OverlayMapScreen::MapToWorld(RwV3d* point) {
  // Goes back in the reverse order of WorldToMap: first from pixels to world units, then out of
  // the rotation.
  point->x = (point->x - static_cast<float>(kLeft)) * battlemap::WorldWidth() / static_cast<float>(kSize);
  point->z = (point->z - static_cast<float>(kTop)) * battlemap::WorldDepth() / static_cast<float>(kSize);
  JumpMapScreen::UnrotateMapPoint(point);
  // Comes last because the height is looked up at the finished x and z.
  point->y = battlemap::GroundHeight(point->x, point->z);
}

bool OverlayMapScreen::IsOverMap(int32_t x, int32_t y) {
  // Until Load has made the map control, no point is over the map.
  const TQ_UI::Gadget* map = TheOverlayMapScreen.GetGadget(kOverlayMapControl);
  if (!map) return false;
  const RECT& r = map->hitRect;
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

RECT OverlayMapScreen::IconRect(const RwV3d& centre) {
  RwV3d point = centre;
  WorldToMap(&point);
  // The centre is cut to whole pixels before the margins are added, so an icon keeps its size
  // wherever it stands: a centre at 300.7 counts as 300.
  const int32_t x = static_cast<int32_t>(point.x);
  const int32_t z = static_cast<int32_t>(point.z);
  return RECT{x - kIconLeft, z - kIconTop, x + kIconRight, z + kIconBottom};
}

// ---- Rules ----

bool OverlayMapScreen::EnemyVisible(const full_group& group) {
  // This option wins over everything below, the deployment included. Without it no enemy is
  // visible while deploying, whatever its alert state.
  if (GetBattleScreenOptionHooks().showAllUnits()) return true;
  return !Deploying() && group.shown_alert == kAlertOn;
}

int32_t OverlayMapScreen::FlagPicture(int32_t holder, int32_t points, int32_t localSide) {
  // A side's own flag is returned only when that side is the local one. A square held by the other
  // side gets the neutral flag, so the map does not give away who has it: holder 0 with 4 points
  // gives kAlliedMajor for local side 0 but kNeutralMajor for local side 1. A local side of -1
  // sees neutral flags only.
  const bool major = points == kMajorPoints;
  if (!major && points != kMinorPoints) return -1;
  switch (holder) {
    case 0:
      if (localSide == 0) return major ? kAlliedMajor : kAlliedMinor;
      return major ? kNeutralMajor : kNeutralMinor;
    case 1:
      if (localSide == 1) return major ? kAxisMajor : kAxisMinor;
      return major ? kNeutralMajor : kNeutralMinor;
    case 2:
      return major ? kNeutralMajor : kNeutralMinor;
    default:
      return -1;
  }
}

String OverlayMapScreen::IconFile(const full_group& group) {
  const int32_t type = group.name_record.id;
  // A type outside the table names no picture.
  if ((group.side != 0 && group.side != 1) || !IsGroupTableRow(type)) return String(".bmp");
  const String folder(group.side == 0 ? "USGroupIcons\\" : "GEGroupIcons\\");
  // The picture number comes from the type's row in the group table, which is why the row is
  // checked first.
  return folder + String(Group_data_base->rows[type].words[kGroupIconNumber]) + String(".bmp");
}

full_group* OverlayMapScreen::EnemyGroupAt(int32_t x, int32_t y) {
  for (const Slot& slot : TheOverlayMapScreen.enemy) {
    const TQ_UI::Gadget* icon = GadgetOf(slot.icon);
    // Load fills the slots from the front, so the first empty one ends the search.
    if (!icon) break;
    const RECT& r = icon->hitRect;
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) continue;
    full_group* group = battleui::BattleGroup(slot.group);
    // A group out of sight still has an icon rectangle at its last seen place, so the hit alone is
    // not enough. The search goes on after such a group, and a visible one under the same point is
    // still found.
    if (group && EnemyVisible(*group)) return group;
  }
  return nullptr;
}

// ---- Showing ----

void OverlayMapScreen::ToggleOverlay() {
  const BattleScreenOptionHooks& options = GetBattleScreenOptionHooks();
  const bool shown = !options.overlayMapShown();
  // Stored before the stack is checked, so the choice is kept even when there is no stack to show
  // the map on.
  options.setOverlayMapShown(shown);
  // An order being placed is dropped: its markers belong to the other view.
  if (TheOrderEntryController) TheOrderEntryController->ClearMode();
  if (!TheScreenStack) return;
  if (shown) {
    // The jump map gives way without its own option being changed; the other branch reads that
    // option to decide whether to bring it back.
    if (battleui::IsShown(TheJumpMapScreen)) TheJumpMapScreen.RequestClose();
    if (!IsShown()) TheScreenStack->Push(&TheOverlayMapScreen);
  } else {
    if (IsShown()) TheOverlayMapScreen.RequestClose();
    if (options.jumpMapShown() && !battleui::IsShown(TheJumpMapScreen)) TheScreenStack->Push(&TheJumpMapScreen);
  }
}

void OverlayMapScreen::ApplyRotation() {
  TQ_UI::Gadget* map = TheOverlayMapScreen.GetGadget(kOverlayMapControl);
  // Turns the picture the map control currently shows; before Load there is none and nothing
  // happens.
  TQ_Util::Bitmap* picture = map ? map->GetImage(map->imageIndex) : nullptr;
  if (!picture) return;
  picture->angle = battlemap::PictureAngle(battlemap::MapRotation(), picture->angle);
  picture->dirty = 1;
}

// ---- Life ----

void OverlayMapScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  // The frame takes gadget 0 and the map gadget 1, the index under which IsOverMap and
  // ApplyRotation look for it.
  auto* frame = new TQ_UI::Gadget;
  frame->SetImage(0, String("Common\\mapframe.bmp"), 0);
  frame->SetRect(RECT{237, 42, 787, 592});
  frame->SetImageIndex(0);
  frame->Disable();
  SetGadget(0, frame);

  String world;
  StripDirectory(App_WorldName, world);
  auto* map = new TQ_UI::Gadget;
  map->SetImage(0, String("Editor\\") + world + String(".bmp"), 0);
  map->SetRect(RECT{kLeft, kTop, kLeft + kSize, kTop + kSize});
  map->SetImageIndex(0);
  SetGadget(kOverlayMapControl, map);

  // The own slots count the local side's groups as the panel's group
  // monitors do, so that slot i is the same group in both.
  const int32_t localSide = battleui::LocalSide();
  // Both counters stop at kSlots: with 23 own groups the first 20 get slots, and the last three
  // find a null slot and are passed over.
  int32_t owns = 0;
  int32_t enemies = 0;
  ForEachIconGroup([&](const full_group& group) {
    // Every group that is not of the local side goes to the enemy slots.
    const bool mine = group.side == localSide;
    // Twenty slots a side: the groups past them get no icon.
    Slot* slot = mine ? (owns < kSlots ? &own[owns] : nullptr) : (enemies < kSlots ? &enemy[enemies] : nullptr);
    if (!slot) return;
    auto* icon = new TQ_UI::Gadget;
    icon->SetImageCount(1);
    icon->SetImage(0, IconFile(group), 0);
    icon->SetImageIndex(0);
    icon->fixedImage = 1;
    // Hidden from the start, because DrawIcons shows each icon just for its own draw.
    icon->Hide();
    // HandleInput reads clicks from the own icons only, so the enemy ones are not left enabled.
    if (!mine) icon->Disable();
    AppendGadget(icon);
    slot->group = group.own_index;
    slot->icon.AssignPointer(icon);
    (mine ? owns : enemies) += 1;
  });

  // Selector i belongs to own slot i. The selectors are not added to the window's gadgets; this
  // array holds them and DrawIcons draws them.
  for (ObjectRef& selector : selectors) {
    auto* frameOf = new TQ_UI::Gadget;
    frameOf->SetImage(0, String(kSelectorFile), TQ_Util::TextureFlagColourKey);
    frameOf->Disable();
    frameOf->SetImageIndex(0);
    frameOf->Hide();
    selector.AssignPointer(frameOf);
  }
  for (int32_t i = 0; i < kFlagCount; ++i) {
    flagPictures[i].AssignPointer(new TQ_Util::Bitmap(String(kOverlayFlagFiles[i]), 0, String()));
  }
  auto* square = new TQ_Util::Bitmap(String(kSquareFile), 0, String());
  // Half transparent, so that the map can still be read under the coloured squares.
  square->alpha = 0.5f;
  square->dirty = 1;
  squarePicture.AssignPointer(square);
  loaded = 1;
}

void OverlayMapScreen::Unload() {
  if (!loaded) return;
  GameWindowClass::Unload();
  for (ObjectRef& flag : flagPictures) flag.Release();
  squarePicture.Release();
  for (Slot& slot : own) {
    // The next battle may fill fewer slots, so no index of this one may be left behind.
    slot.group = -1;
    slot.icon.Release();
  }
  for (ObjectRef& selector : selectors) selector.Release();
  for (Slot& slot : enemy) {
    slot.group = -1;
    slot.icon.Release();
  }
}

void OverlayMapScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  update_music();
  // Off the stack the icons are not moved; they catch up in the first Update after the map is
  // back.
  if (onStack) PlaceIcons();
}

void OverlayMapScreen::PlaceIcons() {
  for (int32_t i = 0; i < kSlots; ++i) {
    TQ_UI::Gadget* icon = GadgetOf(own[i].icon);
    const full_group* group = battleui::BattleGroup(own[i].group);
    if (!icon || !group) continue;
    const RECT rect = IconRect(group->centre);
    icon->SetRect(rect);
    // The selector follows only while its group is selected, the same condition under which
    // DrawIcons draws it.
    if (TQ_UI::Gadget* selector = GadgetOf(selectors[i]); selector && PlayerSelection.Contains(own[i].group)) {
      selector->SetRect(rect);
    }
  }
  for (const Slot& slot : enemy) {
    TQ_UI::Gadget* icon = GadgetOf(slot.icon);
    const full_group* group = battleui::BattleGroup(slot.group);
    // A group out of sight keeps its icon where it was last seen.
    if (icon && group && EnemyVisible(*group)) icon->SetRect(IconRect(group->centre));
  }
}

// ---- Input ----

bool OverlayMapScreen::HandleInput(float seconds) {
  if (closeRequested) return false;
  // Runs before the icons are read below, so a click recorded by this step is acted on in the same
  // frame.
  GameWindowClass::HandleInput(seconds);
  const int32_t x = battleui::MouseX();
  const int32_t y = battleui::MouseY();
  if (OrderEntryController* entry = TheOrderEntryController) {
    // Order entry is updated from here only while the mouse is on the map square, edges included.
    // Outside it the marker chain is hidden but not released, so an order being placed goes on
    // when the mouse returns.
    if (x >= kLeft && x <= kLeft + kSize && y >= kTop && y <= kTop + kSize) {
      if (entry->AreMarkersHidden()) entry->ShowMarkers();
      entry->Update(seconds);
    } else if (!entry->AreMarkersHidden()) {
      entry->HideMarkers();
    }
  }
  // An icon of the player's groups is a click on its monitor in the panel,
  // whose group slots are numbered the same way.
  bool handled = false;
  for (int32_t i = 0; i < kSlots; ++i) {
    const TQ_UI::Gadget* icon = GadgetOf(own[i].icon);
    if (!icon) break;
    if (icon->clicked) {
      InGamePanel::ClickGroupMonitor(i);
      handled = true;
    }
  }
  // Tells of icon clicks only; a click that order entry consumed above is not reported.
  return handled;
}

// ---- Drawing ----

void OverlayMapScreen::DrawSquares() {
  TQ_Util::Bitmap* square = OverlayPictureOf(squarePicture);
  if (!square || !TheMapManager) return;
  const int32_t columns = TheMapManager->Width();
  const int32_t rows = TheMapManager->Height();
  // Guards the divisions by the column and row counts below.
  if (columns <= 0 || rows <= 0) return;
  const float cw = static_cast<float>(kSize) / static_cast<float>(columns);
  const float ch = static_cast<float>(kSize) / static_cast<float>(rows);
  for (const BKAI::CMapCell& cell : TheMapManager->Cells()) {
    const int32_t side = cell.Owner();
    // Squares owned by neither side stay uncoloured.
    if (side != 0 && side != 1) continue;
    RwV3d point = SquareCentre(cell, columns, rows);
    WorldToMap(&point);
    // One picture serves all squares, so its tint has to be set again before each draw.
    square->SetTint(side == 1 ? 255 : 0, 0, side == 0 ? 255 : 0);
    const float left = point.x - cw / 2.0f;
    const float top = point.z - ch / 2.0f;
    // Both edges are cut from the same float positions, so neighbours meet without a gap: with
    // squares 27.5 wide, one from 100 covers 100 to 127 and the next, from 127.5, covers 127 to
    // 155.
    battlemap::DrawPictureAt(square, RECT{static_cast<int32_t>(left), static_cast<int32_t>(top),
                                          static_cast<int32_t>(left + cw), static_cast<int32_t>(top + ch)});
  }
}

void OverlayMapScreen::DrawFlags() {
  if (!TheMapManager) return;
  const int32_t columns = TheMapManager->Width();
  const int32_t rows = TheMapManager->Height();
  if (columns <= 0 || rows <= 0) return;
  // Without a player manager no side is local, and held squares show neutral flags.
  const int32_t localSide = ThePlayerManager ? ThePlayerManager->LocalSide() : -1;
  for (const BKAI::CMapCell& cell : TheMapManager->Cells()) {
    if (cell.holder == -1) continue;
    const int32_t which = FlagPicture(cell.holder, cell.points, localSide);
    TQ_Util::Bitmap* picture = which >= 0 ? OverlayPictureOf(flagPictures[which]) : nullptr;
    if (!picture) continue;
    RwV3d point = SquareCentre(cell, columns, rows);
    WorldToMap(&point);
    // Flags are drawn at their picture's own size, not scaled to the square. One 16 pixels wide at
    // x 300.7 runs from 292 to 308.
    const int32_t width = picture->sourceRect.right - picture->sourceRect.left;
    const int32_t height = picture->sourceRect.bottom - picture->sourceRect.top;
    const int32_t left = static_cast<int32_t>(point.x) - width / 2;
    const int32_t top = static_cast<int32_t>(point.z) - height / 2;
    battlemap::DrawPictureAt(picture, RECT{left, top, left + width, top + height});
  }
}

void OverlayMapScreen::DrawIcons() {
  for (int32_t i = 0; i < kSlots; ++i) {
    if (!battleui::BattleGroup(own[i].group)) continue;
    DrawHidden(GadgetOf(own[i].icon));
    // Drawn right after its icon, which has the same rectangle, so the selector lies on top.
    if (PlayerSelection.Contains(own[i].group)) DrawHidden(GadgetOf(selectors[i]));
  }
  for (const Slot& slot : enemy) {
    const full_group* group = battleui::BattleGroup(slot.group);
    // The enemy icons come after the own ones and cover them where they overlap.
    if (group && EnemyVisible(*group)) DrawHidden(GadgetOf(slot.icon));
  }
}

void OverlayMapScreen::Render() {
  // The order of the calls is the order of the layers: the window's own controls first, then
  // squares, flags, icons and markers, each over the one before.
  GameWindowClass::Render();
  // The ownership squares are shown during the deployment only.
  if (Deploying()) DrawSquares();
  DrawFlags();
  DrawIcons();
  // The order markers, made flat on the map while it is shown.
  MarkerElementController::UpdateAll(0.0f);
  MarkerElementController::DrawAll();
  if (TheSoldierMarkers) TheSoldierMarkers->ReleaseElements();
  // Last, so that the fade comes after everything drawn above.
  RenderFade();
}
