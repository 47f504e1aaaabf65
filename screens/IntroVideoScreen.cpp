#include "screens/IntroVideoScreen.h"

#include <cstdio>
#include <string>

#include "interface/InterfaceControllerClass.h"
#include "interface/Texture.h"
#include "interface/Video.h"
#include "platform/win32/Files.h"
#include "screens/FrontEndHooks.h"
#include "screens/ScreenControls.h"

IntroVideoScreen TheIntroVideoScreenInstance;

namespace {

constexpr float kPictureSeconds = 4.0f;
constexpr float kSwitchSeconds = 0.2f;

TQ_Util::Video* Playing(const ObjectRef& video) { return static_cast<TQ_Util::Video*>(video.Get()); }

// The sequence ends at the first number that has neither a video nor a
// picture, so that number's files are looked for quietly: their absence is
// the sequence's end, not a fault. A file that is there and cannot be shown
// is still reported by its loader.
bool VideoFileExists(const std::string& file) {
  const std::string path = std::string(TQ_Util::Video::GetFolder().GetNarrow()) + file;
  FILE* f = platform::OpenGameFile(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool PictureFileExists(const std::string& file) {
  String name(file.c_str());
  return TQ_Util::Texture::FindTextureFile(name);
}

}  // namespace

IntroVideoScreen::IntroVideoScreen() : GameWindowClass(false) { style = StyleModal; }

void IntroVideoScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  itemKind = kNone;
  itemIndex = 0;
  pictureTime = 0.0f;
  SetBitmap(0, front_end::kBlackPicture, 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  // The sequence flag is cleared before the first item starts: an install
  // without any intro file then hands over after the switch delay instead
  // of waiting on a black screen for a key.
  sequenceDone = 0;
  switchDelay = kSwitchSeconds;
  NextItem();
  loaded = 1;
}

void IntroVideoScreen::NextItem() {
  const std::string number = std::to_string(itemIndex);
  const std::string videoFile = "Video" + number + ".avi";
  video.AssignPointer(VideoFileExists(videoFile) ? TQ_Util::Video::Open(String(videoFile.c_str())) : nullptr);
  if (video) {
    itemKind = kVideo;
    SetBitmap(0, front_end::kBlackPicture, 0);
    if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
    ++itemIndex;
    StartFade(false, 0.1f);
    return;
  }
  const std::string pictureFile = "Logos\\Splash" + number + ".bmp";
  TQ_Util::Bitmap* splash = nullptr;
  if (PictureFileExists(pictureFile)) {
    SetBitmap(0, pictureFile.c_str(), 0);
    splash = GetBitmap(0);
  }
  if (splash && splash->loaded) {
    splash->SetPositionRect(front_end::kFullScreen);
    itemKind = kPicture;
    ++itemIndex;
    pictureTime = kPictureSeconds;
    StartFade(false, 0.4f);
    return;
  }
  SetBitmap(0, front_end::kBlackPicture, 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  itemKind = kNone;
  sequenceDone = 1;
  switchDelay = kSwitchSeconds;
}

void IntroVideoScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  if (itemKind == kVideo) {
    if (TQ_Util::Video* playing = Playing(video)) playing->Advance(seconds);
  } else if (itemKind == kPicture) {
    pictureTime -= seconds;
    if (pictureTime <= 0.0f) {
      NextItem();
    } else if (pictureTime <= 1.0f && !fadingOut) {
      StartFade(true, pictureTime - 0.1f);
    }
  }
  if (!sequenceDone) return;
  switchDelay -= seconds;
  if (switchDelay <= 0.0f && TheScreenStack) {
    TheScreenStack->PopAll();
    TheScreenStack->Push(InitialScreenAfterIntro());
  }
}

void IntroVideoScreen::Render() {
  GameWindowClass::Render();
  if (itemKind == kVideo && !sequenceDone) {
    TQ_Util::Video* playing = Playing(video);
    if (playing && !playing->Update()) NextItem();
  }
  RenderFade();
}

bool IntroVideoScreen::HandleInput(float seconds) {
  GameWindowClass::HandleInput(seconds);
  if (sequenceDone) return false;
  if (!front_end::SkipKeyHeld() && !front_end::MouseButtonHeld(0)) return false;
  if (itemKind == kPicture && !fadingOut) {
    // The picture fades out quickly and the next item follows.
    pictureTime = 0.2f;
    StartFade(true, 0.18f);
  } else {
    NextItem();
  }
  return false;
}

void IntroVideoScreen::Unload() {
  if (loaded) GameWindowClass::Unload();
  video.Release();
}
