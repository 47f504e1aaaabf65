/*
 * Lets the player edit the game's options on private copies and writes them back on leaving.
 * TakeCopies fills the members from AI_Options, Load builds the controls from them, and
 * HandleInput changes only the copies. When Back is clicked, Update waits out the fade, then calls
 * StoreCopies, which applies and saves the lot before the main menu is pushed. The music is the
 * exception: Update makes it follow the copy while the screen is still open.
 */
#include "screens/OptionsScreen.h"

#include <algorithm>

#include "gamesystem/AIOptionsC.h"
#include "interface/Audio.h"
#include "interface/InterfaceControllerClass.h"
#include "screens/MainMenuScreen.h"
#include "screens/ScreenControls.h"
#include "world/TexturePathTable.h"
#include "world/TreeModels.h"

OptionsScreen TheOptionsScreen;

namespace {

// Each list must rise from left to right, as Step moves by index and the end entries decide which
// button is disabled. The camera lists span 2 to 25 and 60 to 100, the same limits StoreCopies
// clamps to.
constexpr int32_t kViewDistanceSteps[5] = {100, 150, 200, 250, 300};
constexpr int32_t kCameraMinSteps[5] = {2, 8, 14, 20, 25};
constexpr int32_t kCameraMaxSteps[5] = {60, 70, 80, 90, 100};

constexpr const char* kMinusButton = "Gizmos\\Minus_Down.bmp";
constexpr const char* kPlusButton = "Gizmos\\Plus_Down.bmp";
constexpr const char* kOnSwitch = "Gizmos\\On_Button.bmp";
constexpr const char* kVoiceButton = "Gizmos\\Green_Button_1.bmp";

// One rectangle for each on/off switch, in the order of the switches array in Load: trees, unit
// marks, casualty marks, weather, music, engine sounds.
constexpr RECT kSwitchRects[] = {
    {181, 350, 234, 366}, {181, 412, 234, 428}, {181, 472, 234, 488},
    {181, 532, 234, 548}, {891, 278, 944, 294}, {891, 322, 944, 338},
};

// The number field of a stepped setting.
TQ_UI::TextEdit* NewNumberField(const RECT& rect, int32_t value) {
  front_end::TextFieldLook look;
  look.scale = 0.7f;
  look.maxLength = 3;
  look.alignment = 1;
  look.allowed = "0123456789";
  // The field only displays the number; the value changes through the minus and plus buttons.
  look.enabled = false;
  return front_end::MakeTextField(rect, String(value), look);
}

// Finds only exact matches. For the view distances 200 gives 2, while 175 gives -1, which Step
// takes as a value to leave alone.
int32_t StepIndex(const int32_t (&steps)[5], int32_t value) {
  for (int32_t i = 0; i < 5; ++i) {
    if (steps[i] == value) return i;
  }
  return -1;
}

}  // namespace

OptionsScreen::OptionsScreen() : GameWindowClass(false) { style = StyleModal | StyleShowsCursor; }

// Maps the choice to its position in the radio control: gunfire 0, birds 1, anything else 2.
// HandleInput holds the reverse mapping, so the two must change together.
int32_t OptionsScreen::AmbienceItem(int32_t choice) {
  if (choice == kAmbienceGunfire) return 0;
  if (choice == kAmbienceBirds) return 1;
  return 2;
}

void OptionsScreen::TakeCopies() {
  // Stands in when there are no options, so the screen can still show sensible values. In that
  // case Update stores nothing on leaving.
  TQ_AI::AIOptionsC defaults;
  const TQ_AI::AIOptionsC& o = AI_Options ? *AI_Options : defaults;
  // The cast drops any fraction, so 150.5 is shown and later stored as 150.
  viewDistance = static_cast<int32_t>(o.ViewDistance);
  highDetailTextures = o.HighDetailTextures;
  showTrees = o.ShowTrees;
  showUnitMarks = o.ShowUnitMarks;
  showCasualtyMarks = o.ShowCasualtyMarks;
  showWeather = o.ShowWeather;
  musicOn = o.MusicOn;
  engineSounds = o.EngineSounds;
  // The stored numbers run in a different order from the radio items: 0 is birds and 1 is gunfire,
  // and any other value means none. StoreCopies writes none back as -1.
  ambienceChoice = o.Ambience == 0 ? kAmbienceBirds : o.Ambience == 1 ? kAmbienceGunfire : kAmbienceNone;
  germanVoicesInGerman = o.GermanVoicesInGerman;
  frenchVoicesInFrench = o.FrenchVoicesInFrench;
  jumpMapShown = o.JumpMapShown;
  ordersMenuPopUp = o.OrdersMenuPopUp;
  cameraMinHeight = o.CameraMinHeight;
  cameraMaxHeight = o.CameraMaxHeight;
}

void OptionsScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  LeaveDelay = 1.0f;
  PendingChoice = -1;
  // Has to come before the controls are made, because their starting values are read from the
  // copies.
  TakeCopies();
  SetBitmap(0, "Options\\OptionsScreen_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);

  // Builds one stepped setting: the number field with its minus and plus buttons.
  auto stepped = [this](int32_t text, const RECT& textRect, int32_t down, const RECT& downRect, int32_t up,
                        const RECT& upRect, int32_t value, const int32_t(&steps)[5]) {
    SetGadget(text, NewNumberField(textRect, value));
    TQ_UI::Button* minus = front_end::MakeButton(downRect, {1}, kMinusButton);
    TQ_UI::Button* plus = front_end::MakeButton(upRect, {1}, kPlusButton);
    // A value at the end of its list starts with the button for that direction disabled. A value
    // off the list matches neither end, so both buttons stay enabled.
    if (value == steps[0]) minus->Disable();
    if (value == steps[4]) plus->Disable();
    SetGadget(down, minus);
    SetGadget(up, plus);
  };
  stepped(kViewDistanceText, {125, 619, 179, 649}, kViewDistanceDown, {97, 617, 121, 643}, kViewDistanceUp,
          {185, 618, 209, 643}, viewDistance, kViewDistanceSteps);
  // The texture detail and the voices are shown but cannot be changed here.
  TQ_UI::Radio* detail = front_end::MakeRadio({{65, 288, 118, 304}, {181, 288, 234, 304}}, {1, 3}, kOnSwitch, 1);
  detail->Disable();
  SetGadget(kTextureDetail, detail);
  const bool switches[] = {showTrees, showUnitMarks, showCasualtyMarks, showWeather, musicOn, engineSounds};
  for (int32_t i = 0; i < 6; ++i) {
    // Adding i to kTrees needs the six control numbers to be consecutive and in the same order as
    // switches and kSwitchRects.
    SetGadget(kTrees + i, front_end::MakeSwitch(kSwitchRects[i], {1}, kOnSwitch, switches[i]));
  }
  SetGadget(kAmbience, front_end::MakeRadio({{892, 401, 945, 417}, {892, 447, 945, 463}, {891, 493, 944, 509}}, {1, 3},
                                            kOnSwitch, AmbienceItem(ambienceChoice)));
  TQ_UI::Radio* german = front_end::MakeRadio({{815, 577, 853, 593}, {913, 577, 951, 593}}, {1, 3}, kVoiceButton, 1);
  german->Disable();
  SetGadget(kGermanVoices, german);
  TQ_UI::Radio* french = front_end::MakeRadio({{815, 629, 853, 645}, {913, 629, 951, 645}}, {1, 3}, kVoiceButton, 0);
  french->Disable();
  SetGadget(kFrenchVoices, french);
  stepped(kCameraMinText, {567, 300, 621, 323}, kCameraMinDown, {540, 300, 564, 326}, kCameraMinUp,
          {628, 301, 652, 326}, cameraMinHeight, kCameraMinSteps);
  stepped(kCameraMaxText, {567, 249, 621, 272}, kCameraMaxDown, {539, 248, 563, 274}, kCameraMaxUp,
          {627, 249, 651, 274}, cameraMaxHeight, kCameraMaxSteps);
  SetGadget(kBackButton,
            front_end::MakeButton({269, 665, 351, 708}, {1, 2}, "Gizmos\\Back_Arrow.bmp", 0, front_end::kHoverSound));
  StartFade(false, 0.4f);
  loaded = 1;
}

// Moves one setting a step down (-1) or up (+1) and keeps its two buttons in line with the ends of
// the list. From 150 in the view distances, a step down goes from index 1 to 0, sets 100 and
// disables minus. From 300, a step down goes from index 4 to 3, sets 250 and enables plus again.
void OptionsScreen::Step(int32_t text, int32_t down, int32_t up, int32_t& copy, const int32_t (&steps)[5],
                         int32_t direction) {
  const int32_t at = StepIndex(steps, copy);
  // A value off the step list (an edited options.sav) stays as it is.
  if (at >= 0) {
    const int32_t next = at + direction;
    // A step past either end changes neither the value nor the buttons.
    if (next >= 0 && next < 5) {
      copy = steps[next];
      TQ_UI::Gadget* self = GetGadget(direction < 0 ? down : up);
      TQ_UI::Gadget* other = GetGadget(direction < 0 ? up : down);
      if ((next == 0 || next == 4) && self) self->Disable();
      // Leaving an end makes the opposite direction possible again, so that button is enabled.
      if ((at == 0 || at == 4) && other) other->Enable();
    }
  }
  if (auto* field = front_end::Control<TQ_UI::TextEdit>(*this, text)) field->SetText(String(copy), true);
}

// Gives the copy behind an on/off switch, or null for a control that is not one. HandleInput sends
// its remaining controls here, so null simply means there is nothing to flip.
bool* OptionsScreen::SwitchCopy(int32_t control) {
  switch (control) {
    case kTrees:
      return &showTrees;
    case kUnitMarks:
      return &showUnitMarks;
    case kCasualtyMarks:
      return &showCasualtyMarks;
    case kWeather:
      return &showWeather;
    case kMusic:
      return &musicOn;
    case kEngineSounds:
      return &engineSounds;
    default:
      return nullptr;
  }
}

bool OptionsScreen::HandleInput(float seconds) {
  if (IsFading() || PendingChoice >= 0) return false;
  const bool result = GameWindowClass::HandleInput(seconds);
  for (int32_t i = 0; i < kControlCount; ++i) {
    if (!front_end::Clicked(*this, i)) continue;
    // For the radio controls imageIndex is the selected item; the other cases do not use it.
    const int32_t selected = GetGadget(i)->imageIndex;
    switch (i) {
      case kViewDistanceDown:
      case kViewDistanceUp:
        Step(kViewDistanceText, kViewDistanceDown, kViewDistanceUp, viewDistance, kViewDistanceSteps,
             i == kViewDistanceDown ? -1 : 1);
        break;
      case kCameraMinDown:
      case kCameraMinUp:
        Step(kCameraMinText, kCameraMinDown, kCameraMinUp, cameraMinHeight, kCameraMinSteps,
             i == kCameraMinDown ? -1 : 1);
        break;
      case kCameraMaxDown:
      case kCameraMaxUp:
        Step(kCameraMaxText, kCameraMaxDown, kCameraMaxUp, cameraMaxHeight, kCameraMaxSteps,
             i == kCameraMaxDown ? -1 : 1);
        break;
      case kTextureDetail:
        highDetailTextures = selected == 0;
        break;
      case kAmbience:
        // Reverse of AmbienceItem: 0 gunfire, 1 birds, otherwise none.
        ambienceChoice = selected == 0 ? kAmbienceGunfire : selected == 1 ? kAmbienceBirds : kAmbienceNone;
        break;
      case kGermanVoices:
        germanVoicesInGerman = selected == 0;
        break;
      case kFrenchVoices:
        frenchVoicesInFrench = selected == 0;
        break;
      case kBackButton:
        PendingChoice = kBackButton;
        // A little longer than the fade of 0.4 seconds, so the picture can go dark before the
        // screen is replaced.
        LeaveDelay = 0.45f;
        StartFade(true, 0.4f);
        break;
      default:
        // The copy is flipped and not read from the control, so it must start equal to the
        // switch's state, as Load arranges.
        if (bool* copy = SwitchCopy(i)) *copy = !*copy;
        break;
    }
  }
  return result;
}

// Needs AI_Options to be set; Update checks that before the call.
void OptionsScreen::StoreCopies() {
  TQ_AI::AIOptionsC& o = *AI_Options;
  o.ViewDistance = std::clamp(static_cast<float>(viewDistance), 0.0f, TQ_AI::AIOptionsC::kMaxViewDistance);
  // Compared with the stored option first, so the tree models are reloaded only for a real change.
  // The texture paths are switched before the reload.
  if (highDetailTextures != o.HighDetailTextures) {
    o.HighDetailTextures = highDetailTextures;
    SetTextureDetailPaths(highDetailTextures ? 1 : 0);
    ReloadTreeModels();
  }
  o.ShowTrees = showTrees;
  o.ShowUnitMarks = showUnitMarks;
  o.ShowCasualtyMarks = showCasualtyMarks;
  o.ShowWeather = showWeather;
  o.JumpMapShown = jumpMapShown;
  o.OrdersMenuPopUp = ordersMenuPopUp;
  o.MusicOn = musicOn;
  o.EngineSounds = engineSounds;
  // Values off the step lists are brought into range here: a minimum height of 40 is stored as 25,
  // while 10 is kept although it is no step.
  o.CameraMinHeight = std::clamp(cameraMinHeight, 2, 25);
  o.CameraMaxHeight = std::clamp(cameraMaxHeight, 60, 100);
  o.Ambience = ambienceChoice == kAmbienceBirds ? 0 : ambienceChoice == kAmbienceGunfire ? 1 : -1;
  o.GermanVoicesInGerman = germanVoicesInGerman;
  o.FrenchVoicesInFrench = frenchVoicesInFrench;
  // Saving comes last so that the file receives all the values set above.
  SaveOptions(AI_Options);
}

void OptionsScreen::Update(float seconds) {
  // Read ahead of the base Update, so that the first frame's time can be left out of the leave
  // countdown.
  const bool firstAfterPush = firstFrame != 0;
  GameWindowClass::Update(seconds);
  update_music();
  // The music follows its switch at once.
  if (musicOn && !is_music_playing()) play_music(front_end::kMenuMusic);
  if (!musicOn && is_music_playing()) stop_music();
  if (PendingChoice < 0) return;
  if (!firstAfterPush) LeaveDelay -= seconds;
  if (LeaveDelay > 0.0f || PendingChoice != kBackButton || !TheScreenStack) return;
  // The one place where the edits reach AI_Options; until then they exist only in this screen's
  // members. It happens before the main menu is pushed, so that screen comes up with the new
  // options in place.
  if (AI_Options) StoreCopies();
  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheMainMenuScreen);
}

void OptionsScreen::Render() {
  GameWindowClass::Render();
  RenderFade();
}

void OptionsScreen::Unload() {
  if (loaded) GameWindowClass::Unload();
}
