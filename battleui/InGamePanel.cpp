// The battle panel's window: its buttons, the clock, the weather, the
// caption and the order line's length. The selection operations are in
// InGamePanelSelection.cpp, the monitors in UnitMonitors.cpp.
#include "battleui/InGamePanel.h"

#include "battle/SelectList.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battleui/BattlePopUps.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/MapScreens.h"
#include "battleui/OrderEntryController.h"
#include "battleui/OrdersMenu.h"
#include "battleui/OverlayMap.h"
#include "core/UtilityLayer.h"
#include "interface/Button.h"
#include "interface/Font2.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/Switch.h"
#include "interface/Texture.h"
#include "net/Session.h"

InGamePanel TheInGamePanel;

namespace {

constexpr int32_t kBottom = 768;
constexpr int32_t kWidth = 1024;
constexpr int32_t kTextMetres = 19;
constexpr int32_t kTextFirstWeather = 20;
constexpr int32_t kWeatherKinds = 6;
constexpr uint32_t kBlack = 0xFF000000;

// The supporting-fire buttons: their control, their order mode and whether
// the player's battle still has that support.
struct SupportButton {
  // Ties each support button to the scenario method that tells whether the support is left, so
  // building, updating and clicking can all work from one table.
  int32_t control;
  int32_t mode;
  bool (scenario::*available)(int32_t player) const;
};
// The order matters: ActOnControls finds the entry by subtracting kAirSupport from the control's
// number, so the three control numbers must be consecutive and in this order.
constexpr SupportButton kSupportButtons[3] = {
    {InGamePanel::kAirSupport, kOrderModeAir, &scenario::has_air_support},
    {InGamePanel::kArtillerySupport, kOrderModeArtillery, &scenario::has_artillery},
    {InGamePanel::kNavalSupport, kOrderModeNaval, &scenario::has_naval_support},
};

bool SupportAvailable(const SupportButton& button) {
  const scenario* battle = GetCurrentScenario();
  // Without a battle no support is available, and the buttons are disabled.
  return battle && (battle->*button.available)(battleui::LocalSlot());
}

// A button or switch of the panel: its pictures by image slot, its place.
struct ControlSpec {
  bool isSwitch;
  const char* file;
  int32_t slots[3];  // image slots showing the file; -1 unused
  RECT rect;
};
// The index in this table is also the control's gadget number. An entry moved here without its
// control constant would put the wrong picture and place on a button.
constexpr ControlSpec kControls[7] = {
    {false, "Gizmos\\Surrender_h.bmp", {TQ_UI::Button::kImagePressed, -1, -1}, {542, 699, 572, 732}},
    {true, "Gizmos\\Start_1.bmp", {1, 3, 2}, {452, 699, 482, 732}},
    {true, "Gizmos\\JumpMap_1.bmp", {1, 3, 2}, {482, 699, 512, 732}},
    {false,
     "Gizmos\\View_Brief.bmp",
     {TQ_UI::Button::kImagePressed, TQ_UI::Button::kImageDisabled, -1},
     {512, 699, 542, 732}},
    {false, "Gizmos\\Support_Air_g.bmp", {0, 1, -1}, {458, 735, 495, 767}},
    {false, "Gizmos\\Support_Artillery_g.bmp", {0, 1, -1}, {493, 735, 530, 767}},
    {false, "Gizmos\\Support_Naval_g.bmp", {0, 1, -1}, {530, 735, 567, 767}},
};

void LeaveOrderMode() {
  // Clears the mode only when one is active, so callers may use this at any time.
  if (TheOrderEntryController && TheOrderEntryController->IsModeActive()) TheOrderEntryController->ClearMode();
}

TQ_Util::Font2* PanelFont() {
  auto* font = static_cast<TQ_Util::Font2*>(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontSmallBold));
  // The colour is stored in the font object itself, so it is set to black again on each request in
  // case another user has changed it.
  if (font) font->colour = kBlack;
  return font;
}

constexpr int32_t kCentred = TQ_Util::Font2DrawCentre | TQ_Util::Font2DrawLinear;
constexpr int32_t kRight = TQ_Util::Font2DrawRight | TQ_Util::Font2DrawLinear;
constexpr int32_t kLeft = TQ_Util::Font2DrawLinear;

}  // namespace

InGamePanel::InGamePanel() : GameWindowClass(true) {
  style = StyleShowsCursor;
  ClearGroupMonitors();
  ClearSoldierMonitors();
}

// Unload sets this pointer to null after deleting it, so destroying an unloaded panel does not
// free the map twice.
InGamePanel::~InGamePanel() { delete weaponPictures_; }

void InGamePanel::Toggle() {
  if (!TheScreenStack) return;
  if (TheInGamePanel.onStack) {
    TheInGamePanel.RequestClose();
  } else {
    TheScreenStack->Push(&TheInGamePanel);
  }
}

bool InGamePanel::IsShown() { return TheInGamePanel.onStack != 0; }

// The distance functions are static and write to the one global panel. The value stays on show
// until HideDistance or the next Load clears the flag.
void InGamePanel::ShowDistance(float metres) {
  TheInGamePanel.distance = metres;
  TheInGamePanel.distanceShown = 1;
}

void InGamePanel::HideDistance() { TheInGamePanel.distanceShown = 0; }

void InGamePanel::SetInputLocked(bool locked) { TheInGamePanel.inputLocked = locked ? 1 : 0; }

// ---- Load and unload ----

void InGamePanel::Load() {
  // A loaded panel is left as it is, which keeps the controls and monitors from being built twice.
  if (loaded) return;
  GameWindowClass::Load();
  SetBitmap(0, "InGame\\InGameScreen.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(RECT{0, kTop, kWidth, kBottom});
  localSide = battleui::LocalSide();
  // A distance or an input lock left over from an earlier battle must not carry over into this
  // one.
  distanceShown = 0;
  inputLocked = 0;
  BuildControls();
  selectionFrame.AssignPointer(
      new TQ_Util::Bitmap(String("InGame\\Soldier_Selection.bmp"), TQ_Util::TextureFlagColourKey, String()));
  // The panel owns this map through a raw pointer, so an old one is freed before it is replaced.
  delete weaponPictures_;
  weaponPictures_ = new std::map<int32_t, int32_t>{{0, 0}};
  BuildGroupMonitors();
  BuildSoldierMonitors();
  AddSlotGroupToSelection(0);
  UpdateGroupCaption();
  FillSoldierMonitors();
  PlaceSoldierFrame();
  loaded = 1;
}

void InGamePanel::BuildControls() {
  // The loop bound must not exceed the number of entries in kControls, since it indexes that table
  // directly.
  for (int32_t i = 0; i < kFirstMonitorControl; ++i) {
    const ControlSpec& look = kControls[i];
    TQ_UI::Gadget* control =
        look.isSwitch ? static_cast<TQ_UI::Gadget*>(new TQ_UI::Switch) : static_cast<TQ_UI::Gadget*>(new TQ_UI::Button);
    for (int32_t slot : look.slots) {
      // One picture file can serve several image slots; -1 entries are skipped.
      if (slot >= 0) control->SetImage(slot, String(look.file), 0);
    }
    control->SetRect(look.rect);
    control->SetClickSound(String("ClickD.wav"));
    SetGadget(i, control);
  }
  if (TQ_UI::Gadget* overlay = GetGadget(kOverlay)) {
    // The switch takes its first look from the stored option, so it agrees with the map setting
    // from the start.
    overlay->SetImageIndex(GetBattleScreenOptionHooks().overlayMapShown() ? TQ_UI::Switch::kOn : TQ_UI::Switch::kOff);
  }
  for (const SupportButton& button : kSupportButtons) {
    // Support that is already missing is switched off at once, before the first Update.
    if (!SupportAvailable(button)) GetGadget(button.control)->Disable();
  }
}

void InGamePanel::Unload() {
  // Makes a repeated unload harmless.
  if (!loaded) return;
  GameWindowClass::Unload();
  delete weaponPictures_;
  weaponPictures_ = nullptr;
  ClearGroupMonitors();
  ClearSoldierMonitors();
  selectionFrame.Release();
}

// ---- Input ----

bool InGamePanel::HandleInput(float seconds) {
  // While fading or locked the panel claims nothing, not even the mouse over its own bar.
  if (IsFading() || inputLocked) return false;
  GameWindowClass::HandleInput(seconds);
  const int32_t x = battleui::MouseX();
  const int32_t y = battleui::MouseY();
  // Every mouse event over the bar is the panel's, clicked or not.
  const bool result = x >= 0 && x <= kWidth && y >= kTop && y <= kBottom;
  // Where the orders menu lies over the panel, a click belongs to the menu and must not also press
  // a button beneath it. The monitor loops below do not have this check.
  if (!(OrdersMenu::IsShown() && OrdersMenu::IsMouseOver())) ActOnControls();
  for (int32_t slot = 0; slot < unitmonitors::kGroupSlots; ++slot) {
    const auto* back = static_cast<const TQ_UI::Gadget*>(groupSlots_[slot].back.Get());
    // The slots are filled from the front, so the first one without a background ends the search.
    if (!back) break;
    if (back->clicked) ClickGroupMonitor(slot);
  }
  for (int32_t slot = 0; slot < unitmonitors::kSoldierSlots; ++slot) {
    const auto* back = static_cast<const TQ_UI::Gadget*>(soldierSlots_[slot].back.Get());
    if (!back) break;
    if (back->clicked) ClickSoldierMonitor(slot);
  }
  return result;
}

void InGamePanel::ActOnControls() {
  for (int32_t i = 0; i < kFirstMonitorControl; ++i) {
    TQ_UI::Gadget* control = GetGadget(i);
    if (!control || !control->clicked) continue;
    switch (i) {
      case kSurrender:
        if (TheScreenStack && !TheSurrenderPopUpScreen.onStack) TheScreenStack->Push(&TheSurrenderPopUpScreen);
        // Order mode ends even when the pop-up is already up, so the next click on the map gives
        // no order.
        LeaveOrderMode();
        break;
      case kStart:
        if (Net_Session) Net_Session->SendStartGame();
        // It keeps its pressed look for the rest of the battle.
        control->Disable();
        break;
      case kOverlay:
        OverlayMapScreen::ToggleOverlay();
        break;
      case kBriefing:
        // The pause is asked for before the briefing opens; the briefing's close button later
        // sends the matching unpause.
        if (Net_Session) Net_Session->SendPauseGame();
        InGameBriefingScreen::Show();
        break;
      default:
        if (TheOrderEntryController) {
          // The old mode is left before the new one is set, so a support button can be pressed in
          // the middle of another order.
          LeaveOrderMode();
          TheOrderEntryController->SetMode(kSupportButtons[i - kAirSupport].mode, nullptr);
        }
        break;
    }
  }
}

// ---- The frame ----

void InGamePanel::Update(float seconds) {
  GameWindowClass::Update(seconds);
  // Fractions of a millisecond are dropped: a frame of 0.0167 seconds adds 16.
  blinkMs += static_cast<int32_t>(seconds * 1000.0f);
  // A loop and not a single test, so that a long frame catches up: a frame of twice kBlinkMs flips
  // blinkOn twice and leaves it as it was. The remainder carries over to the next frame.
  while (blinkMs >= kBlinkMs) {
    blinkMs -= kBlinkMs;
    blinkOn = blinkOn ? 0 : 1;
  }
  DisableExhaustedSupport();
  UpdateGroupMonitors();
  UpdateSoldierMonitors();
}

// A support button only ever goes from enabled to disabled.
void InGamePanel::DisableExhaustedSupport() {
  for (const SupportButton& button : kSupportButtons) {
    TQ_UI::Gadget* control = GetGadget(button.control);
    // Testing enabled first keeps Disable from being called again each frame on a button that is
    // already off.
    if (control && control->enabled && !SupportAvailable(button)) control->Disable();
  }
}

void InGamePanel::Render() {
  // The fade, when there is one, goes over the texts.
  const uint8_t wasFading = fading;
  // With the flag cleared the base Render sees no fade. It is restored straight afterwards so that
  // IsFading at the end of this method gives the true state and the fade is drawn last.
  fading = 0;
  GameWindowClass::Render();
  fading = wasFading;
  TQ_Util::Font2* font = PanelFont();
  if (font && distanceShown) {
    // The unit text is loaded when a distance is first drawn and kept from then on. The cast cuts
    // the distance to whole units, so 123.9 shows as 123.
    static const String metres = LoadResourceString(kTextMetres);
    const String text = String(static_cast<int32_t>(distance)) + String(" ") + metres;
    font->DrawText(text, 511, 634, 0.8f, 0.8f, kCentred);
  }
  // Without a current group there is no caption and no soldier text, while the clock and weather
  // are still drawn.
  if (font && PlayerSelection.GetCurrentGroup()) {
    DrawCaption();
    DrawSoldierTexts();
  }
  DrawClock();
  DrawWeather();
  RECT frame{};
  if (SoldierFrameShown(&frame)) static_cast<TQ_Util::Bitmap*>(selectionFrame.Get())->Draw(0);
  if (IsFading()) RenderFade();
}

void InGamePanel::DrawCaption() {
  TQ_Util::Font2* font = PanelFont();
  if (!font) return;
  font->DrawText(groupTypeName, 511, 647, 1.0f, 1.0f, kCentred);
  font->DrawText(groupSecondName, 511, 659, 1.0f, 1.0f, kCentred);
}

// Minutes are not wrapped at 60: 3725000 milliseconds give 62, and ClockSeconds gives :05 for the
// same time.
String InGamePanel::ClockMinutes(int32_t battleMs) { return String(battleMs / 60000); }

String InGamePanel::ClockSeconds(int32_t battleMs) {
  const int32_t seconds = (battleMs / 1000) % 60;
  // Builds the two digits by hand, which keeps the leading zero; the remainder by 60 keeps the
  // tens digit between 0 and 5 for a battle time that is not negative.
  const char text[4] = {':', static_cast<char>('0' + seconds / 10), static_cast<char>('0' + seconds % 10), '\0'};
  return String(text);
}

void InGamePanel::DrawClock() {
  TQ_Util::Font2* font = PanelFont();
  if (!font) return;
  const int32_t ms = Net_Session ? Net_Session->battleTime : 0;
  // Minutes end at 480 and seconds begin at 483, so the colon stays in place when the minutes gain
  // a digit.
  font->DrawText(ClockMinutes(ms), 480, 682, 1.0f, 1.0f, kRight);
  font->DrawText(ClockSeconds(ms), 483, 682, 1.0f, 1.0f, kLeft);
}

void InGamePanel::DrawWeather() {
  TQ_Util::Font2* font = PanelFont();
  const scenario* battle = GetCurrentScenario();
  // The range check protects both static arrays below, which are indexed by the weather code.
  if (!font || !battle || battle->weather < 0 || battle->weather >= kWeatherKinds) return;
  static String names[kWeatherKinds];
  static bool loadedNames[kWeatherKinds] = {};
  const int32_t code = battle->weather;
  if (!loadedNames[code]) {
    // Codes 0 to 5 map to texts 20 to 25, so code 3 loads text 23. Each name is loaded at its
    // first use only.
    names[code] = LoadResourceString(static_cast<uint32_t>(kTextFirstWeather + code));
    loadedNames[code] = true;
  }
  font->DrawText(names[code], 516, 682, 1.0f, 1.0f, kLeft);
}

bool InGamePanel::SoldierFrameShown(RECT* rect) const {
  const auto* frame = static_cast<const TQ_Util::Bitmap*>(selectionFrame.Get());
  // The frame needs both its bitmap and a current soldier who has a monitor slot.
  if (!frame || SlotOfSoldier(PlayerSelection.GetCurrentSoldierIndex()) < 0) return false;
  // The caller may pass null when only the answer matters; the rectangle is written only when the
  // frame is shown.
  if (rect) *rect = frame->positionRect;
  return true;
}
