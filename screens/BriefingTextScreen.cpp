/*
 * Lets the player edit the briefing texts of both sides and keeps the edits only on request. Load
 * fills the fields from briefingTexts, HandleInput turns a click into choice 0 (drop) or 1 (keep),
 * and Update then takes the screen off the stack. The edits live in the fields alone until Unload
 * copies them back for choice 1.
 */
#include "screens/BriefingTextScreen.h"

#include "interface/Audio.h"
#include "interface/CurrentScreenId.h"
#include "interface/InterfaceControllerClass.h"
#include "screens/ScreenControls.h"

BriefingTextScreen TheBriefingTextScreen;

namespace {

constexpr const char* kArrowUp = "Gizmos\\Scroll_Arrow_Up_2.bmp";
constexpr const char* kArrowDown = "Gizmos\\Scroll_Arrow_Down_2.bmp";

// One line up or down in a briefing field, within its text.
void ScrollField(TQ_UI::TextEdit* field, int32_t step) {
  if (!field) return;
  const int32_t first = field->GetFirstLine();
  if (step < 0 && first > 0) field->SetFirstLine(first - 1);
  // The top line may go no further than the line count less the visible lines: with 10 lines and 4
  // visible, it stops at 6. A text that fits gives zero or less and does not scroll down.
  if (step > 0 && first < field->GetLineCount() - field->GetVisibleLineCount()) field->SetFirstLine(first + 1);
}

}  // namespace

BriefingTextScreen::BriefingTextScreen() : GameWindowClass(false) { style = StyleStopsInput | StyleShowsCursor; }

void BriefingTextScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  CurrentScreenId = kScreenId;
  choice = -1;
  closeDelay = 1.0f;
  SetBitmap(0, "Common\\Briefing_Txt_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(RECT{199, 131, 824, 636});

  front_end::TextFieldLook look;
  look.scale = 0.5f;
  look.maxLength = kMaxBriefingLength;
  SetGadget(kDropButton, front_end::MakeButton(RECT{584, 601, 602, 620}, {1}, front_end::kSmallButton));
  SetGadget(kKeepButton, front_end::MakeButton(RECT{699, 601, 717, 620}, {1}, front_end::kSmallButton));
  SetGadget(kSide0Text, front_end::MakeTextField(RECT{262, 189, 784, 348}, briefingTexts[0], look));
  SetGadget(kSide0Up, front_end::MakeButton(RECT{223, 154, 244, 189}, {1}, kArrowUp));
  SetGadget(kSide0Down, front_end::MakeButton(RECT{223, 189, 244, 224}, {1}, kArrowDown));
  SetGadget(kSide1Text, front_end::MakeTextField(RECT{262, 417, 784, 576}, briefingTexts[1], look));
  SetGadget(kSide1Up, front_end::MakeButton(RECT{223, 382, 244, 417}, {1}, kArrowUp));
  SetGadget(kSide1Down, front_end::MakeButton(RECT{223, 417, 244, 452}, {1}, kArrowDown));
  SetFocus(GetGadget(kSide0Text));
  loaded = 1;
}

bool BriefingTextScreen::HandleInput(float seconds) {
  // After a choice the fields get no more input from here, so the text Unload reads is the text
  // the player accepted.
  if (choice != -1) return false;
  GameWindowClass::HandleInput(seconds);
  if (front_end::Clicked(*this, kDropButton)) {
    choice = 0;
    closeDelay = 0.0f;
  }
  if (front_end::Clicked(*this, kKeepButton)) {
    choice = 1;
    closeDelay = 0.0f;
  }
  auto* side0 = front_end::Control<TQ_UI::TextEdit>(*this, kSide0Text);
  auto* side1 = front_end::Control<TQ_UI::TextEdit>(*this, kSide1Text);
  if (front_end::Clicked(*this, kSide0Up)) ScrollField(side0, -1);
  if (front_end::Clicked(*this, kSide0Down)) ScrollField(side0, 1);
  if (front_end::Clicked(*this, kSide1Up)) ScrollField(side1, -1);
  if (front_end::Clicked(*this, kSide1Down)) ScrollField(side1, 1);
  return false;
}

void BriefingTextScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  update_music();
  closeDelay -= seconds;
  // The delay also runs down while nothing is chosen and is below zero soon after loading, so it
  // is the test of choice that keeps the screen open. A click sets the delay to zero, which closes
  // the screen at the next update.
  if (closeDelay <= 0.0f && (choice == 0 || choice == 1) && TheScreenStack) TheScreenStack->Remove(this);
}

void BriefingTextScreen::Render() {
  GameWindowClass::Render();
  RenderFade();
}

void BriefingTextScreen::Unload() {
  if (!loaded) return;
  // The fields are read before the base class unloads, while the controls can still be looked up.
  // With any other choice the stored texts stay as they were.
  if (choice == 1) {
    if (auto* side0 = front_end::Control<TQ_UI::TextEdit>(*this, kSide0Text)) briefingTexts[0] = side0->GetText();
    if (auto* side1 = front_end::Control<TQ_UI::TextEdit>(*this, kSide1Text)) briefingTexts[1] = side1->GetText();
  }
  GameWindowClass::Unload();
}
