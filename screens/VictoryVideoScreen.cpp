/*
 * Runs one pass of the outcome video and then hands the screen back to the debriefing. Load
 * chooses and opens the video, Render calls its Update until that reports the end, and Update
 * watches for a skip and then counts down the black pause. They share `playing`, which is cleared
 * by either a skip or the end, and `returnDelay`, which runs only after that.
 */
#include "screens/VictoryVideoScreen.h"

#include "interface/Audio.h"
#include "interface/CurrentScreenId.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/Video.h"
#include "opponent/CPlayerManager.h"
#include "screens/DebriefingScreen.h"
#include "screens/ScreenControls.h"

VictoryVideoScreen TheVictoryVideoScreen;

namespace {

// By result, major defeat first; Allied, then Axis.
constexpr const char* kOutcomeVideos[2][5] = {
    {"AMMDefeat.avi", "AMDefeat.avi", "AMDraw.avi", "AMVictory.avi", "AMMVictory.avi"},
    {"GEMDefeat.avi", "GEDefeat.avi", "GEDraw.avi", "GEVictory.avi", "GEMVictory.avi"},
};

// The stack is emptied before the debriefing is pushed, so none of the earlier screens stays under
// it. Without a stack nothing happens.
void BackToDebriefing() {
  if (!TheScreenStack) return;
  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheDebriefingScreen);
}

}  // namespace

VictoryVideoScreen::VictoryVideoScreen() : GameWindowClass(false) { style = StyleModal; }

String VictoryVideoScreen::OutcomeVideoFile(int32_t side, int32_t result) {
  // Both indexes are checked before the table is read. Side 1 with result 3 gives "GEVictory.avi".
  if (side < 0 || side > 1 || result < 0 || result > 4) return String();
  return String(kOutcomeVideos[side][result]);
}

void VictoryVideoScreen::Load() {
  if (loaded) return;
  stop_music();
  GameWindowClass::Load();
  // Drops a video left from an earlier showing: Update takes an empty reference to mean there is
  // nothing to play.
  video.Release();
  if (CurrentScreenId == kDebriefingScreenId && ThePlayerManager) {
    const int32_t side = ThePlayerManager->LocalSide();
    const int32_t player = ThePlayerManager->PlayerOfSide(side);
    // No player on the side gives an empty name, so no video is opened and the first Update goes
    // back to the debriefing.
    const String file = player >= 0 ? OutcomeVideoFile(side, ThePlayerManager->BattleResult(player)) : String();
    if (!file.IsEmpty()) video.AssignPointer(TQ_Util::Video::Open(file));
  }
  SetBitmap(0, front_end::kBlackPicture, 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  loaded = 1;
  playing = 1;
  returnDelay = 4.0f;
}

// The video is skipped in Update, from the held keys, not by clicks.
bool VictoryVideoScreen::HandleInput(float) { return false; }

void VictoryVideoScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  if (!video) {
    BackToDebriefing();
    return;
  }
  if (playing) {
    if (front_end::SkipKeyHeld() || front_end::MouseButtonHeld(0)) playing = 0;
  } else {
    // With steps of 0.5 seconds the eighth one brings the 4 seconds to zero and leaves.
    returnDelay -= seconds;
    if (returnDelay <= 0.0f) {
      BackToDebriefing();
      return;
    }
  }
  static_cast<TQ_Util::Video*>(video.Get())->Advance(seconds);
}

void VictoryVideoScreen::Render() {
  GameWindowClass::Render();
  if (video && playing && !static_cast<TQ_Util::Video*>(video.Get())->Update()) playing = 0;
}

void VictoryVideoScreen::Unload() {
  if (loaded) GameWindowClass::Unload();
  video.Release();
}
