#include "screens/MapScreen.h"

#include "battle/BattleStart.h"
#include "battle/BattleWorldHooks.h"
#include "battle/scenario.h"
#include "core/AppBattleState.h"
#include "core/UtilityLayer.h"
#include "gamesystem/Campaign.h"
#include "interface/Audio.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/TextEdit.h"
#include "net/Session.h"
#include "opponent/CPlayerManager.h"
#include "screens/GameScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/ScreenControls.h"

MapScreen TheMapScreen;

namespace {

constexpr float kMapFadeSeconds = 0.4f;
constexpr float kMapLeaveSeconds = 0.5f;
constexpr RECT kBarRect{0, 570, 1024, 768};
constexpr int32_t kBriefingLength = 1024;

// The local side's briefing of the current battle; empty for no campaign or
// a side that is neither 0 nor 1.
String LocalBriefing() {
  const BK_GameSystem::Campaign* campaign = CurrentCampaign();
  const int32_t side = ThePlayerManager ? ThePlayerManager->LocalSide() : 0;
  if (!campaign || (side != 0 && side != 1)) return String();
  return campaign->GetBriefingText(side);
}

}  // namespace

MapScreen::MapScreen() : GameWindowClass(false) { style = StyleShowsCursor; }

void MapScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  CurrentScreenId = kScreenId;
  pausedFont.AssignPointer(front_end::DefaultFont(TQ_Util::DefaultFontLargeBold));
  switchDelay = 1.0f;
  choice = -1;
  peerLeft = false;
  SetBitmap(0, "MapScreen\\Map_Screen.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(kBarRect);
  // The bar's picture gives the buttons their normal look: each shows its
  // empty image 0 until it is pressed or the mouse is on it.
  SetGadget(kBackButton,
            front_end::MakeButton({12, 581, 94, 624}, {1, 2}, "Gizmos\\Back_Arrow.bmp", 0, front_end::kHoverSound));
  front_end::TextFieldLook look;
  look.scale = 0.5f;
  look.maxLength = kBriefingLength;
  look.enabled = false;
  SetGadget(kBriefingText, front_end::MakeTextField({224, 604, 834, 743}, LocalBriefing(), look));
  SetGadget(kScrollUp, front_end::MakeButton({170, 659, 195, 695}, {1}, "Gizmos\\Scroll_Arrow_Up.bmp"));
  SetGadget(kScrollDown, front_end::MakeButton({170, 697, 195, 733}, {1}, "Gizmos\\Scroll_Arrow_Down.bmp"));
  StartFade(false, kMapFadeSeconds);
  loaded = 1;
}

bool MapScreen::HandleInput(float seconds) {
  if (IsFading() || choice >= 0) return false;
  // The mouse is not claimed: the camera and the world picks still get it.
  const bool result = GameWindowClass::HandleInput(seconds);
  auto* text = front_end::Control<TQ_UI::TextEdit>(*this, kBriefingText);
  for (int32_t i = 0; i < kControlCount; ++i) {
    if (!front_end::Clicked(*this, i)) continue;
    switch (i) {
      case kBackButton:
        choice = 0;
        switchDelay = kMapLeaveSeconds;
        StartFade(true, kMapFadeSeconds);
        break;
      case kScrollUp:
        if (text && text->GetFirstLine() > 0) text->SetFirstLine(text->GetFirstLine() - 1);
        break;
      case kScrollDown:
        if (text && text->GetFirstLine() < text->GetLineCount() - text->GetVisibleLineCount()) {
          text->SetFirstLine(text->GetFirstLine() + 1);
        }
        break;
      default:
        break;
    }
  }
  return result;
}

void MapScreen::Render() {
  GameWindowClass::Render();
  auto* font = static_cast<TQ_Util::Font2*>(pausedFont.Get());
  if (font && Net_Session && Net_Session->paused) font->DrawText(String("PAUSED"), 462, 309, 1.0f, 1.0f, 0);
  RenderFade();
}

void MapScreen::OnOtherPlayerLeft() {
  switchDelay = kMapLeaveSeconds;
  StartFade(true, kMapFadeSeconds);
  peerLeft = true;
}

void MapScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  update_music();
  switchDelay -= seconds;
  if (switchDelay > 0.0f || !TheScreenStack) return;
  if (choice >= 0) {
    if (GetCurrentScenario()) EndBattle();
    TheScreenStack->PopAll();
    TheScreenStack->Push(&TheGameScreen);
  } else if (peerLeft) {
    // The viewed battle ends on this way out too: left in place it would
    // outlive its world, which the screen's unload takes down.
    if (GetCurrentScenario()) EndBattle();
    TheScreenStack->PopAll();
    TheScreenStack->Push(&TheMultiplayerScreen);
    peerLeft = false;
  }
}

void MapScreen::Unload() {
  if (!loaded) return;
  if (App_WorldLoaded) GetBattleWorldHooks().unloadBattleWorld();
  GameWindowClass::Unload();
  pausedFont.Release();
}
