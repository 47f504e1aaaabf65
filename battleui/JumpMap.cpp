/*
 * Draws the small battle map and turns mouse clicks on it into camera moves and map turns. A world
 * point is turned by the options' map rotation, scaled to the map's square and shifted to its
 * corner; flags, dots and the camera arrow share that path. A click runs it backwards and takes
 * its height from the ground. The rotation lives in the options, not in the screen, so code that
 * changes it must also call ApplyRotation to turn the picture. The pictures come from Load, and
 * the drawing steps skip those that are missing.
 */
#include "battleui/JumpMap.h"

#include <cmath>

#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/MapScreens.h"
#include "battleui/OrdersMenu.h"
#include "core/AppBattleState.h"
#include "core/FileHelpers.h"
#include "interface/Audio.h"
#include "interface/Gadget.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/ScreenVertex.h"
#include "interface/Texture.h"
#include "net/Session.h"
#include "opponent/CMap.h"
#include "opponent/CMapManager.h"
#include "platform/kit/RenderState.h"
#include "world/CameraControllerClass.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/HeightFieldClass.h"
#include "world/LandSystemClass.h"

JumpMapScreen TheJumpMapScreen;

namespace battlemap {

// With w and h both 100, the point (10, 20) goes to (80, 10) for rotation 1, to (90, 80) for
// rotation 2 and to (20, 90) for rotation 3.
void RotateMapPoint(RwV3d* point, int32_t rotation, float w, float h) {
  // Both old values are read first: the quarter turns overwrite point->x before the old x is
  // needed for the new z.
  const float x = point->x;
  const float z = point->z;
  switch (rotation) {
    case 0:
      break;
    case 1:
      point->x = w - z;
      point->z = x;
      break;
    case 2:
      point->x = w - x;
      point->z = h - z;
      break;
    case 3:
      point->x = z;
      point->z = h - x;
      break;
    default:
      break;
  }
}

// With w and h both 100 and rotation 1, the map point (80, 10) comes back as (10, 20): x is the
// old z, and z is 100 - 80.
void UnrotateMapPoint(RwV3d* point, int32_t rotation, float w, float h) {
  const float x = point->x;
  const float z = point->z;
  switch (rotation) {
    case 0:
      break;
    case 1:
      point->x = z;
      point->z = h - x;
      break;
    case 2:
      point->x = w - x;
      point->z = h - z;
      break;
    case 3:
      point->x = w - z;
      point->z = x;
      break;
    default:
      break;
  }
}

int32_t PictureAngle(int32_t rotation, int32_t current) {
  return rotation >= 0 && rotation <= 3 ? rotation * 90 : current;
}

float WorldWidth() { return GridFrame.extentX; }
float WorldDepth() { return GridFrame.extentZ; }
int32_t MapRotation() { return GetBattleScreenOptionHooks().mapRotation(); }

float GroundHeight(float x, float z) {
  const HeightFieldClass* field = GameLandSystem ? GameLandSystem->GetHeightField() : nullptr;
  float y = 0.0f;
  // A point off the field counts as height 0, whatever the failed call left in y.
  if (field && !field->GetHeight(x, z, &y)) y = 0.0f;
  return y;
}

// One bitmap serves many places on the map: it is moved to the rectangle, marked dirty and drawn
// at once, so its position holds just until the next call.
void DrawPictureAt(TQ_Util::Bitmap* picture, const RECT& rect) {
  if (!picture) return;
  picture->positionRect = rect;
  picture->dirty = 1;
  picture->Draw(0);
}

}  // namespace battlemap

namespace {

// The index is the holder value of a map cell, so the order of the files must match the sides'
// numbers, with the neutral flag last.
constexpr const char* kFlagFiles[3] = {"Gizmos\\Allied_VL_Minor.bmp", "Gizmos\\Axis_VL_Minor.bmp",
                                       "Gizmos\\Neutral_VL_Minor.bmp"};
// The index is a DotColour value; both lists have to change together.
constexpr const char* kDotFiles[3] = {"Gizmos\\Blue_Dot.bmp", "Gizmos\\Red_Dot.bmp", "Gizmos\\Yellow_Dot.bmp"};
constexpr int32_t kMapControl = 1;

TQ_Util::Bitmap* PictureOf(const ObjectRef& ref) { return static_cast<TQ_Util::Bitmap*>(ref.Get()); }

}  // namespace

JumpMapScreen::JumpMapScreen() : GameWindowClass(true) { style = StyleShowsCursor; }

// Turning comes before scaling because the rotation works in world units. With both extents 360
// and no rotation, the world point (90, 270) lands on pixel (884, 140): 90 * 180 / 360 + 839 and
// 270 * 180 / 360 + 5.
void JumpMapScreen::WorldToMap(RwV3d* point) {
  const float w = battlemap::WorldWidth();
  const float h = battlemap::WorldDepth();
  battlemap::RotateMapPoint(point, battlemap::MapRotation(), w, h);
  // A world not loaded yet has no extent: everything lies in the corner.
  point->x = w > 0.0f ? point->x * kSize / w + kLeft : static_cast<float>(kLeft);
  point->z = h > 0.0f ? point->z * kSize / h + kTop : static_cast<float>(kTop);
}

void JumpMapScreen::MapToWorld(RwV3d* point) {
  const float w = battlemap::WorldWidth();
  const float h = battlemap::WorldDepth();
  // The corner is taken off and the scale undone first, which gives a turned point in world units,
  // as the unrotate step expects. With both extents 360, pixel 884 gives (884 - 839) * 360 / 180 =
  // 90.
  point->x = (point->x - kLeft) * w / kSize;
  point->z = (point->z - kTop) * h / kSize;
  UnrotateMapPoint(point);
  point->y = battlemap::GroundHeight(point->x, point->z);
}

void JumpMapScreen::UnrotateMapPoint(RwV3d* point) {
  battlemap::UnrotateMapPoint(point, battlemap::MapRotation(), battlemap::WorldWidth(), battlemap::WorldDepth());
}

void JumpMapScreen::JumpTo(int32_t mouseX, int32_t mouseY) {
  // The orders menu can lie over the map; a click meant for it must not move the camera as well.
  if (OrdersMenu::IsShown() && OrdersMenu::IsMouseOver()) return;
  const RwV3d camera = *TheCamera.GetPosition();
  float height = 0.0f;
  // The height above the ground is kept, not the absolute height. A camera at 50 over ground at 20
  // is 30 up, so over ground at 35 it ends at 65.
  if (GameLandSystem) height = camera.y - battlemap::GroundHeight(camera.x, camera.z);
  RwV3d target{static_cast<float>(mouseX), 0.0f, static_cast<float>(mouseY)};
  MapToWorld(&target);
  target.y += height;
  TheCamera.SetFreeMode();
  TheCamera.SetPosition(target.x, target.y, target.z);
}

void JumpMapScreen::Toggle() {
  const BattleScreenOptionHooks& options = GetBattleScreenOptionHooks();
  const bool shown = !options.jumpMapShown();
  // The option changes even when there is no screen stack to show the map on, so the setting and
  // the screen can differ for a while.
  options.setJumpMapShown(shown);
  if (!TheScreenStack) return;
  if (shown) {
    // The push is skipped when the map is already on the stack, and also while the overlay map is
    // up, since the two are not shown together.
    if (!battleui::IsShown(TheJumpMapScreen) && !OverlayMapScreen::IsShown()) TheScreenStack->Push(&TheJumpMapScreen);
  } else if (battleui::IsShown(TheJumpMapScreen)) {
    TheJumpMapScreen.RequestClose();
  }
}

void JumpMapScreen::ApplyRotation() {
  TQ_UI::Gadget* map = TheJumpMapScreen.GetGadget(kMapControl);
  // Before Load there is no gadget and so no picture; the call then does nothing.
  TQ_Util::Bitmap* picture = map ? map->GetImage(map->imageIndex) : nullptr;
  if (!picture) return;
  picture->angle = battlemap::PictureAngle(battlemap::MapRotation(), picture->angle);
  picture->dirty = 1;
}

void JumpMapScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  auto* frame = new TQ_UI::Gadget;
  frame->SetImage(0, String("Common\\jmapframe.bmp"), 0);
  // This rectangle leaves a border of 10 pixels around the map square (829 against 839, 1029
  // against 1019). It is written out in numbers, so a change to kLeft, kTop or kSize needs a
  // change here too.
  frame->SetRect(RECT{829, -5, 1029, 195});
  frame->SetImageIndex(0);
  frame->Disable();
  SetGadget(0, frame);

  String world;
  StripDirectory(App_WorldName, world);
  // The picture is found by the world's name without its directory: a world called Hill reads
  // JumpMaps\Hill_jump.bmp.
  const String file = String("JumpMaps\\") + world + String("_jump.bmp");
  auto* map = new TQ_UI::Gadget;
  map->SetImage(0, file, 0);
  map->SetRect(RECT{kLeft, kTop, kLeft + kSize, kTop + kSize});
  map->SetImageIndex(0);
  SetGadget(kMapControl, map);

  for (int32_t i = 0; i < 3; ++i) {
    // The dots are loaded with a colour key, so the key-coloured part of the picture is left out
    // when a dot is drawn.
    dotPictures[i].AssignPointer(new TQ_Util::Bitmap(String(kDotFiles[i]), TQ_Util::TextureFlagColourKey, String()));
  }
  for (int32_t i = 0; i < 3; ++i) {
    flagPictures[i].AssignPointer(new TQ_Util::Bitmap(String(kFlagFiles[i]), 0, String()));
  }
  cameraArrow.AssignPointer(TQ_Util::Texture::Load(String("Gizmos\\Camera_Arrow1.bmp"), 8, String()));
  loaded = 1;
}

void JumpMapScreen::Unload() {
  if (!loaded) return;
  GameWindowClass::Unload();
  for (ObjectRef& flag : flagPictures) flag.Release();
  for (ObjectRef& dot : dotPictures) dot.Release();
  cameraArrow.Release();
}

void JumpMapScreen::ResetForShow() {
  GameWindowClass::ResetForShow();
  // The blink starts in its off phase, so groups under fire are visible when the map appears.
  blinkOn = 0;
  blinkMs = 0;
}

void JumpMapScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  update_music();
  blinkMs += static_cast<int32_t>(seconds * 1000.0f);
  // A long frame may cover several blink steps, and the remainder is carried over. One second is
  // 1000 ms: two steps of 360 flip the phase twice and leave 280 ms for the next frame.
  while (blinkMs >= kBlinkMs) {
    blinkMs -= kBlinkMs;
    blinkOn = blinkOn ? 0 : 1;
  }
}

bool JumpMapScreen::HandleInput(float seconds) {
  if (closeRequested) return false;
  const int32_t x = battleui::MouseX();
  const int32_t y = battleui::MouseY();
  // The result tells whether the mouse is over the map square, both edges included (x 839 to 1019,
  // y 5 to 185). It does not depend on a click having been made.
  const bool result = x >= kLeft && x <= kLeft + kSize && y >= kTop && y <= kTop + kSize;
  // The base class handles its input first; the map gadget's click flags are read after it.
  GameWindowClass::HandleInput(seconds);
  TQ_UI::Gadget* map = GetGadget(kMapControl);
  if (!map) return result;
  const BattleScreenOptionHooks& options = GetBattleScreenOptionHooks();
  if (map->clicked && options.jumpMapShown()) JumpTo(x, y);
  if (map->rightClicked && options.jumpMapShown()) {
    // Rotation 3 wraps to 0. The option is written before the two calls below because
    // ApplyRotation reads it back from there.
    options.setMapRotation((options.mapRotation() + 1) % 4);
    ApplyRotation();
    OverlayMapScreen::ApplyRotation();
  }
  return result;
}

// Later dots are drawn over earlier ones, so the selection comes last and stays on top where
// groups stand close together.
std::vector<JumpMapScreen::Dot> JumpMapScreen::CollectDots() const {
  const BattleScreenOptionHooks& options = GetBattleScreenOptionHooks();
  const int32_t playerSide = options.playerSide();
  const bool deploying = Net_Session && Net_Session->phase == TQ_Net::kPhaseDeployment;
  const bool showAll = options.showAllUnits();
  std::vector<Dot> dots;
  auto add = [&dots](const full_group& group, int32_t colour) {
    // A copy is converted, because WorldToMap writes into its argument and the group's own centre
    // must stay in world units.
    RwV3d point = group.centre;
    WorldToMap(&point);
    dots.push_back(Dot{group.own_index, colour, static_cast<int32_t>(point.x), static_cast<int32_t>(point.z)});
  };
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    const full_group* group = group_table[i];
    if (!group) continue;
    if (group->side == playerSide) {
      // Selected groups are left to the second loop; without this test they would get a blue dot
      // under the yellow one.
      if (PlayerSelection.Contains(i) || group->state != kGroupInAction) continue;
      if (group->under_fire && blinkOn) continue;
      add(*group, kBlue);
    } else if (!deploying && (showAll || group->shown_alert == kAlertOn) && group->state == kGroupInAction) {
      // During the deployment no red dot is added, not even with the option to show all units.
      add(*group, kRed);
    }
  }
  for (int32_t n = 0; n < PlayerSelection.GetCount(); ++n) {
    const int32_t index = PlayerSelection.GetNth(n);
    // The selection may hold an index without a group behind it, so the index is checked before
    // the table is read.
    const full_group* group = IsUnitIndex(index) ? group_table[index] : nullptr;
    if (!group || (group->under_fire && blinkOn)) continue;
    add(*group, kYellow);
  }
  return dots;
}

void JumpMapScreen::DrawFlags() {
  if (!TheMapManager) return;
  const int32_t columns = TheMapManager->Width();
  const int32_t rows = TheMapManager->Height();
  // Guards the divisions by the column and row counts below.
  if (columns <= 0 || rows <= 0) return;
  const float w = battlemap::WorldWidth();
  const float h = battlemap::WorldDepth();
  for (const BKAI::CMapCell& cell : TheMapManager->Cells()) {
    // The holder picks the flag picture, so a value outside 0 to 2 must not reach the array.
    if (cell.holder < 0 || cell.holder > 2) continue;
    TQ_Util::Bitmap* picture = PictureOf(flagPictures[cell.holder]);
    if (!picture) continue;
    // The cell's place in the grid becomes the same fraction of the world's extent: column 25 of
    // 100 in a world 400 wide gives x = 100.
    RwV3d point{w * static_cast<float>(cell.X()) / static_cast<float>(columns), 0.0f,
                h * static_cast<float>(cell.Y()) / static_cast<float>(rows)};
    WorldToMap(&point);
    const int32_t width = picture->sourceRect.right - picture->sourceRect.left;
    const int32_t height = picture->sourceRect.bottom - picture->sourceRect.top;
    // The flag is centred on its point, at the size of its source picture.
    const int32_t left = static_cast<int32_t>(point.x - static_cast<float>(width / 2));
    const int32_t top = static_cast<int32_t>(point.z - static_cast<float>(height / 2));
    battlemap::DrawPictureAt(picture, RECT{left, top, left + width, top + height});
  }
}

void JumpMapScreen::DrawDots() {
  for (const Dot& dot : CollectDots()) {
    battlemap::DrawPictureAt(PictureOf(dotPictures[dot.colour]),
                             RECT{dot.x, dot.y, dot.x + kDotSize, dot.y + kDotSize});
  }
}

void JumpMapScreen::DrawCameraArrow() {
  auto* texture = static_cast<TQ_Util::Texture*>(cameraArrow.Get());
  IDirect3DDevice7* device = TQ_Util::EnvironmentDevice();
  if (!texture || !device) return;
  // The states changed below are read first and put back after the draw, so that later drawing
  // meets the values it had set.
  DWORD alphaArg1 = 0, alphaArg2 = 0, alphaOp = 0, sourceBlend = 0, destBlend = 0, blend = 0;
  RwInt32 zWrite = 0;
  RwInt32 zTest = 0;
  device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &alphaArg1);
  device->GetTextureStageState(0, D3DTSS_ALPHAARG2, &alphaArg2);
  device->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
  device->GetRenderState(D3DRENDERSTATE_SRCBLEND, &sourceBlend);
  device->GetRenderState(D3DRENDERSTATE_DESTBLEND, &destBlend);
  device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &blend);
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zWrite);
  RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &zTest);

  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
  // The alpha is the vertex alpha times the texture's. The corners are fully opaque white, so the
  // texture alone decides what shows through.
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Without the depth test the arrow covers the map picture regardless of what the depth buffer
  // holds, and it leaves no depth of its own.
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(FALSE)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(FALSE)));
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);

  ScreenVertex corners[4];
  ArrowCorners(corners);
  // Two triangles share the diagonal from corner 0 to corner 3; the indices rely on the corner
  // order that ArrowCorners fills in.
  const WORD indices[6] = {0, 3, 2, 0, 1, 3};
  device->SetTexture(0, texture->surface());
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kScreenVertexFormat, corners, 4, const_cast<WORD*>(indices), 6, 0);

  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zWrite)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zTest)));
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, destBlend);
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, sourceBlend);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, alphaArg2);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, alphaArg1);
}

void JumpMapScreen::ArrowCorners(ScreenVertex corners[4]) {
  RwV3d camera = *TheCamera.GetPosition();
  camera.y = 0.0f;
  WorldToMap(&camera);
  const int32_t rotation = battlemap::MapRotation();
  // The yaw is turned into degrees, and 45 are taken off because the texture's corner, not an
  // edge, marks the direction. At a yaw of 45 degrees with rotation 0 the square is drawn
  // unturned.
  float degrees = TheCamera.GetOrientation()->x * 57.2958f - 45.0f;
  // A quarter turn of the map sends world +x to map +z, which is down the screen; adding 90
  // degrees turns the arrow the same way.
  if (rotation >= 1 && rotation <= 3) degrees += 90.0f * static_cast<float>(rotation);
  const float theta = degrees * 0.017453292f;
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  // Each row holds an offset from the camera's point and the texture coordinates. The second row
  // has offset (0, 0), so that corner is the pivot and stays put at any angle.
  constexpr float kCorner[4][4] = {{-16, 0, 0, 0}, {0, 0, 1, 0}, {-16, 16, 0, 1}, {0, 16, 1, 1}};
  for (int32_t i = 0; i < 4; ++i) {
    const float a = kCorner[i][0];
    const float b = kCorner[i][1];
    corners[i] = ScreenVertex{
        camera.x + a * c - b * s, camera.z + a * s + b * c, 0.0f, 2.0f, 0xFFFFFFFF, kCorner[i][2], kCorner[i][3]};
  }
}

// The order sets what covers what: the map picture, then flags, dots and arrow, and the fade over
// them.
void JumpMapScreen::Render() {
  GameWindowClass::Render();
  DrawFlags();
  DrawDots();
  DrawCameraArrow();
  RenderFade();
}
