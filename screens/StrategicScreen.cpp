/*
 * Runs the campaign map between battles: it hands out the forces for the next battle, marks past
 * results and the current place, and leads on to the task force screen or back. Load prepares the
 * players first and then builds the controls. HandleInput only records a choice or a briefing
 * request and starts the fade, while Update changes the screen stack once the leave delay has run
 * out. Whether Back ends at the lobby or the game screen depends on the network link.
 */
#include "screens/StrategicScreen.h"

#include "battleui/BattlePopUps.h"
#include "core/UtilityLayer.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/SavedGame.h"
#include "interface/Audio.h"
#include "interface/CurrentScreenId.h"
#include "interface/InterfaceControllerClass.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "opponent/CPlayerManager.h"
#include "screens/GameScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/ScreenControls.h"
#include "screens/TaskForceScreen.h"

StrategicScreen TheStrategicScreen;

namespace {

constexpr float kStrategicFadeSeconds = 0.4f;
// Slightly longer than the fade, so the picture is fully faded before the screens change.
constexpr float kStrategicLeaveSeconds = 0.45f;
constexpr int32_t kResultMarkerWidth = 29;
constexpr int32_t kResultMarkerHeight = 31;
constexpr int32_t kCurrentMarkerSize = 43;

// Top-left corners of a place's two markers. The current-place frame usually sits 16 left of and 7
// below the result marker, as with (359, 605) and (343, 612).
struct PlaceCorners {
  int32_t resultLeft, resultTop;
  int32_t currentLeft, currentTop;
};

// Where each place of the world list lies on the map picture, in place
// order. A few frames sit off the usual offset from their result markers
// (St Come du Mont, Buron, Courseulles): the picture's places are drawn so.
constexpr PlaceCorners kPlaces[] = {
    {359, 605, 343, 612}, {251, 308, 235, 315}, {276, 266, 260, 273}, {251, 274, 235, 281}, {377, 320, 361, 327},
    {286, 351, 270, 358}, {168, 214, 152, 221}, {402, 330, 386, 337}, {390, 326, 374, 333}, {366, 383, 349, 390},
    {351, 407, 335, 414}, {367, 586, 351, 593}, {372, 622, 357, 629}, {331, 368, 315, 376}, {339, 388, 323, 395},
    {380, 602, 364, 610}, {276, 291, 260, 298}, {301, 304, 285, 311}, {276, 311, 260, 318}, {286, 327, 271, 334},
    {279, 339, 255, 346}, {324, 404, 308, 411}, {362, 368, 346, 375}, {310, 418, 295, 425}, {542, 450, 526, 457},
    {467, 361, 451, 368}, {529, 379, 513, 386}, {549, 385, 533, 392}, {518, 362, 503, 369}, {472, 335, 456, 342},
    {470, 422, 453, 429}, {474, 438, 459, 445}, {448, 405, 432, 412}, {479, 464, 464, 471}, {435, 449, 419, 456},
    {496, 382, 480, 389}, {496, 387, 480, 374}, {482, 401, 466, 408}, {489, 340, 488, 344}, {481, 353, 465, 360},
    {233, 322, 217, 329},
};
constexpr int32_t kPlaceTableSize = static_cast<int32_t>(sizeof(kPlaces) / sizeof(kPlaces[0]));
// The array takes its size from its entries, so a missing or extra row would go unnoticed without
// this check and shift the places after it.
static_assert(kPlaceTableSize == BK_GameSystem::kPlaceCount, "one map position per place");

// Null for a place outside the table, including the -1 that Load uses when there is no campaign.
const PlaceCorners* CornersOf(int32_t place) {
  return place >= 0 && place < kPlaceTableSize ? &kPlaces[place] : nullptr;
}

bool ConnectedClient() {
  return ThePlayerManager && ThePlayerManager->IsNetworkClient() && Net_Session && Net_Session->connected;
}

}  // namespace

StrategicScreen::StrategicScreen() : GameWindowClass(false) { style = StyleModal | StyleShowsCursor; }

// Null means no marker; AddResultMarkers skips a place whose result is outside 0..4.
const char* StrategicScreen::ResultMarkerPicture(int32_t level) {
  switch (level) {
    case 0:
    case 1:
      return "Gizmos\\Allied_Marker.bmp";
    case 2:
      return "Gizmos\\Draw_Marker.bmp";
    case 3:
    case 4:
      return "Gizmos\\Axis_Marker.bmp";
    default:
      return nullptr;
  }
}

bool StrategicScreen::ResultMarkerCorner(int32_t place, int32_t* left, int32_t* top) {
  const PlaceCorners* corners = CornersOf(place);
  if (!corners) return false;
  *left = corners->resultLeft;
  *top = corners->resultTop;
  return true;
}

bool StrategicScreen::CurrentMarkerCorner(int32_t place, int32_t* left, int32_t* top) {
  const PlaceCorners* corners = CornersOf(place);
  if (!corners) return false;
  *left = corners->currentLeft;
  *top = corners->currentTop;
  return true;
}

// A fresh campaign goes straight to the two additions at the end. Otherwise the saved players come
// back first, and at the start of an operation their force lists and values are then cleared;
// clearing before the load would act on the wrong players.
void StrategicScreen::HandOutBattleForces() {
  const BK_GameSystem::Campaign* campaign = CurrentCampaign();
  if (!campaign || !ThePlayerManager) return;
  if (!campaign->IsFresh()) {
    // The players as the debriefing saved them after the last battle.
    BK_GameSystem::LoadSavedPlayers();
    if (campaign->IsCurrentOperationFresh()) {
      ThePlayerManager->ClearForceLists();
      for (int32_t i = 0; i < ThePlayerManager->PlayerCount(); ++i) ThePlayerManager->SetPlayerValue(i, 0);
    }
  }
  ThePlayerManager->AddOperationForces();
  ThePlayerManager->AddPurchasePoints();
}

void StrategicScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  // Coming back from the task force screen must not hand the forces and points out again. The test
  // has to precede the next line, which overwrites the screen id.
  if (CurrentScreenId != kTaskForceScreenId) HandOutBattleForces();
  CurrentScreenId = kScreenId;
  fadeCountdown = 1.0f;
  choice = kNoChoice;

  SetBitmap(0, "Strategic\\Strat_Screen.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  // The map picture gives Back and Next their normal look.
  SetGadget(kBackButton,
            front_end::MakeButton({269, 665, 351, 708}, {1, 2}, "Gizmos\\Back_Arrow.bmp", 0, front_end::kHoverSound));
  SetGadget(kNextButton,
            front_end::MakeButton({669, 665, 751, 708}, {1, 2}, "Gizmos\\Next_Button.bmp", 0, front_end::kHoverSound));
  const BK_GameSystem::Campaign* campaign = CurrentCampaign();
  const int32_t place = campaign ? campaign->GetCurrentPlaceIndex() : -1;
  int32_t left = 0;
  int32_t top = 0;
  const bool atPlace = CurrentMarkerCorner(place, &left, &top);
  TQ_UI::Gadget* marker = front_end::MakePicture({left, top, left + kCurrentMarkerSize, top + kCurrentMarkerSize},
                                                 {"Gizmos\\Current_Marker.bmp"}, 0, front_end::kColourKey);
  marker->Disable();
  // Without a valid place the marker is still created, at (0, 0) and hidden, so its control index
  // stays filled.
  if (!atPlace) marker->Hide();
  SetGadget(kCurrentMarker, marker);
  front_end::TextFieldLook look;
  look.font = TQ_Util::DefaultFontLargeBold;
  look.scale = 0.5f;
  look.enabled = false;
  SetGadget(kPlaceName, front_end::MakeTextField({418, 201, 609, 220},
                                                 campaign ? campaign->GetWorldDisplayName() : String(), look));
  SetGadget(kBriefingButton, front_end::MakeButton({569, 230, 613, 251}, {1}, "Gizmos\\Editor_But_1.bmp"));

  peerLeft = false;
  briefingRequested = false;
  // Appended after the fixed controls, so the varying number of result markers does not disturb
  // the indices HandleInput relies on.
  AddResultMarkers();
  // Loaded ahead of time, so a click on the briefing button only has to push it; Unload releases
  // it again.
  TheInGameBriefingScreen.Load();
  StartFade(false, kStrategicFadeSeconds);
  loaded = 1;
}

void StrategicScreen::AddResultMarkers() {
  const BK_GameSystem::Campaign* campaign = CurrentCampaign();
  if (!campaign) return;
  for (int32_t place = 0; place < BK_GameSystem::kPlaceCount; ++place) {
    const char* picture = ResultMarkerPicture(campaign->GetPlaceResult(place));
    int32_t left = 0;
    int32_t top = 0;
    if (!picture || !ResultMarkerCorner(place, &left, &top)) continue;
    // The corner comes from the table and the size is fixed: place 0 with result 3 gets the Axis
    // marker from (359, 605) to (388, 636).
    AppendGadget(front_end::MakePicture({left, top, left + kResultMarkerWidth, top + kResultMarkerHeight}, {picture}, 0,
                                        front_end::kColourKey));
  }
}

void StrategicScreen::ChooseBack() {
  // Set before the early returns, so Back also works in a game without a network.
  choice = kBackChoice;
  if (!ThePlayerManager || !ThePlayerManager->IsNetworkGame()) return;
  // The host is player 0 and the client player 1; the same number goes into the event.
  const int32_t slot = ThePlayerManager->IsNetworkClient() ? 1 : 0;
  ThePlayerManager->SetPlayerValue(slot, 0);
  if (!Net_Session) return;
  // A client still linked leaves the game; the host (or a machine whose
  // link is gone) only goes back to choosing the battle.
  if (ConnectedClient()) {
    Net_Session->Enqueue(new TQ_Net::EventPlayerQuit(0, -1, slot));
  } else {
    Net_Session->Enqueue(new TQ_Net::EventScenarioChange(0, -1, slot));
  }
}

bool StrategicScreen::HandleInput(float seconds) {
  // Blocks input during fades and after a choice, so a second click cannot replace the choice or
  // queue another network event.
  if (IsFading() || choice != kNoChoice) return false;
  const bool result = GameWindowClass::HandleInput(seconds);
  // Controls in this index range that match none of the branches have no effect when clicked.
  for (int32_t i = kBackButton; i <= kBriefingButton; ++i) {
    if (!front_end::Clicked(*this, i)) continue;
    if (i == kBackButton) {
      ChooseBack();
    } else if (i == kNextButton) {
      choice = kNextChoice;
    } else if (i == kBriefingButton) {
      briefingRequested = true;
    }
  }
  // Reached once per visit, since the test at the top stops later calls; the fade and the delay
  // therefore start together.
  if (choice != kNoChoice) {
    fadeCountdown = kStrategicLeaveSeconds;
    StartFade(true, kStrategicFadeSeconds);
  }
  return result;
}

void StrategicScreen::Render() {
  GameWindowClass::Render();
  RenderFade();
}

void StrategicScreen::OnOtherPlayerLeft() {
  fadeCountdown = 0.5f;
  StartFade(true, kStrategicFadeSeconds);
  peerLeft = true;
}

void StrategicScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  update_music();
  if (!TheScreenStack) return;
  // The request is cleared after the push, so one click opens the briefing once. A choice to leave
  // takes precedence over it.
  if (briefingRequested && choice == kNoChoice) {
    TheScreenStack->Push(&TheInGameBriefingScreen);
    briefingRequested = false;
  }
  if (choice != kNoChoice) {
    fadeCountdown -= seconds;
    if (fadeCountdown > 0.0f) return;
    // The link is tested when the delay ends, not at the click, so a client that loses it during
    // the fade goes to the game screen instead of the lobby.
    const bool toLobby = choice == kBackChoice && ConnectedClient();
    // Emptying the stack first leaves the next screen as the only one on it.
    TheScreenStack->PopAll();
    if (choice == kNextChoice) {
      TheScreenStack->Push(&TheTaskForceScreen);
    } else if (toLobby) {
      TheScreenStack->Push(&TheMultiplayerScreen);
    } else {
      TheScreenStack->Push(&TheGameScreen);
    }
  } else if (peerLeft) {
    TheScreenStack->PopAll();
    TheScreenStack->Push(&TheMultiplayerScreen);
    peerLeft = false;
  }
}

void StrategicScreen::Unload() {
  // Keeps the base and the briefing from being unloaded when this screen was not loaded.
  if (!loaded) return;
  GameWindowClass::Unload();
  TheInGameBriefingScreen.Unload();
}
