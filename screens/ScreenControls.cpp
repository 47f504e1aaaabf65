/*
 * Builds configured controls for the front-end screens and answers their common questions about
 * clicks, list rows, held keys and music. The makers allocate a control, apply the caller's table
 * values and return it without keeping a pointer, so the caller must hand it to a window. The list
 * helpers work on plain numbers, with the scroll position held by the caller. The input and music
 * helpers tolerate missing global objects.
 */
#include "screens/ScreenControls.h"

#include <algorithm>

#include "core/UtilityLayer.h"
#include "gamesystem/AIOptionsC.h"
#include "interface/Audio.h"
#include "interface/DirectInputClass.h"

namespace front_end {

TQ_Util::Font2* DefaultFont(int32_t which) { return static_cast<TQ_Util::Font2*>(TQ_Util::GetDefaultFont(which)); }

TQ_UI::Button* MakeButton(const RECT& rect, std::initializer_list<int32_t> slots, const char* picture,
                          int32_t bitmapFlags, const char* hoverSound, const char* clickSound) {
  auto* button = new TQ_UI::Button();
  button->SetRect(rect);
  if (picture) {
    for (int32_t slot : slots) button->SetImage(slot, String(picture), bitmapFlags);
  }
  if (hoverSound) button->SetHoverSound(String(hoverSound));
  if (clickSound) button->SetClickSound(String(clickSound));
  return button;
}

TQ_UI::Switch* MakeSwitch(const RECT& rect, std::initializer_list<int32_t> slots, const char* picture, bool on) {
  auto* control = new TQ_UI::Switch();
  control->SetRect(rect);
  for (int32_t slot : slots) control->SetImage(slot, String(picture), 0);
  control->SetClickSound(String(kClickSound));
  // A switch keeps its state in its image index, so choosing the image also sets it on or off.
  control->SetImageIndex(on ? TQ_UI::Switch::kOn : TQ_UI::Switch::kOff);
  return control;
}

TQ_UI::Radio* MakeRadio(const std::vector<RECT>& items, std::initializer_list<int32_t> slots, const char* picture,
                        int32_t selected) {
  auto* radio = new TQ_UI::Radio();
  for (int32_t slot : slots) radio->SetImage(slot, String(picture), 0);
  radio->SetClickSound(String(kClickSound));
  for (size_t i = 0; i < items.size(); ++i) radio->SetItemRect(static_cast<int32_t>(i), items[i]);
  radio->SetImageIndex(selected);
  return radio;
}

TQ_UI::Gadget* MakePicture(const RECT& rect, std::initializer_list<const char*> pictures, int32_t index,
                           int32_t bitmapFlags) {
  auto* control = new TQ_UI::Gadget();
  control->SetRect(rect);
  control->SetImageCount(static_cast<int32_t>(pictures.size()));
  int32_t slot = 0;
  for (const char* picture : pictures) {
    if (picture) control->SetImage(slot, String(picture), bitmapFlags);
    // Counts empty entries too, so later pictures keep their index: in {a, null, c}, c goes to
    // slot 2.
    ++slot;
  }
  control->fixedImage = 1;
  control->SetImageIndex(index);
  return control;
}

TQ_UI::TextEdit* MakeTextField(const RECT& rect, const String& text, const TextFieldLook& look) {
  auto* field = new TQ_UI::TextEdit();
  field->SetFont(DefaultFont(look.font));
  field->SetFontScale(look.scale);
  field->SetRect(rect);
  field->SetMaxLength(look.maxLength);
  field->SetAlignment(look.alignment);
  field->SetTextColour(0, 0, 0, 255);
  if (look.allowed) field->SetAllowedChars(String(look.allowed));
  field->SetText(text, true);
  if (!look.enabled) field->Disable();
  return field;
}

// An index without a control counts as not clicked.
bool Clicked(const GameWindowClass& window, int32_t index) {
  const TQ_UI::Gadget* control = window.GetGadget(index);
  return control && control->clicked;
}

int32_t ListRowAt(int32_t mouseY, int32_t top, int32_t rowHeight, int32_t rows, int32_t firstRow, int32_t count) {
  // Tested before dividing because integer division rounds toward zero: 5 pixels above the list,
  // -5 / 20 would give row 0.
  if (mouseY < top || rowHeight <= 0) return -1;
  const int32_t r = (mouseY - top) / rowHeight;
  if (r >= rows) return -1;
  // With top 100, height 20, 5 rows, firstRow 3 and count 6, mouseY 145 is row 2 and entry 5,
  // while mouseY 165 would be entry 6 and gives -1.
  const int32_t i = firstRow + r;
  return i < count ? i : -1;
}

void ListPageUp(int32_t& firstRow, int32_t rows) {
  if (firstRow > 0) firstRow = std::max(firstRow - (rows - 1), 0);
}

void ListPageDown(int32_t& firstRow, int32_t rows, int32_t count) {
  // Negative when the list is shorter than a page, and then nothing moves. With 25 entries and 10
  // rows the last page starts at 15, so paging down goes 0, 9, 15.
  const int32_t last = count - rows;
  if (firstRow < last) firstRow = std::min(firstRow + rows - 1, last);
}

bool SkipKeyHeld() {
  if (!TheDirectInput) return false;
  for (int32_t key : {kKeySpace, kKeyEscape, kKeyEnter, kKeyPadEnter}) {
    // DirectInput sets the high bit of a key's byte while the key is down.
    if (TheDirectInput->keyState[key] & 0x80) return true;
  }
  return false;
}

bool MouseButtonHeld(int32_t button) { return TheDirectInput && TheDirectInput->IsMouseButtonDown(button); }

void KeepMenuMusic() {
  // Without an options object, music counts as wanted.
  const bool wanted = !AI_Options || AI_Options->MusicOn;
  if (wanted) {
    // Starting only when nothing plays lets this be called repeatedly without restarting the
    // track; other music already playing is left to run.
    if (!is_music_playing()) play_music(kMenuMusic);
  } else {
    stop_music();
  }
}

}  // namespace front_end
