#pragma once
// What every front-end screen builds its controls from: the shared sounds
// and pictures, the default fonts, and one maker per kind of control that
// places it, fills its picture slots and sets its sounds as the screens'
// tables give them. Each maker hands back a new control the caller passes
// to its window (SetGadget), which then holds it.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/String.h"
#include "interface/Button.h"
#include "interface/Font2.h"
#include "interface/Gadget.h"
#include "interface/GameWindowClass.h"
#include "interface/Radio.h"
#include "interface/Switch.h"
#include "interface/TextEdit.h"
#include "platform/win32/Types.h"

namespace front_end {

// The interface sounds.
inline constexpr const char* kClickSound = "ClickD.wav";
inline constexpr const char* kHoverSound = "highbeep.wav";
// The black picture the full-screen windows start from.
inline constexpr const char* kBlackPicture = "Common\\BlackFade.bmp";
// The small square button of the pop-ups.
inline constexpr const char* kSmallButton = "Gizmos\\Editor_But_2.bmp";
// The colour-key bitmap flag: black is transparent.
inline constexpr int32_t kColourKey = 8;
// The menu music.
inline constexpr const char* kMenuMusic = "music0.wav";
// The whole interface.
inline constexpr RECT kFullScreen{0, 0, 1024, 768};

// DirectInput codes of the keys the screens read.
inline constexpr int32_t kKeyEscape = 1;
inline constexpr int32_t kKeyEnter = 28;
inline constexpr int32_t kKeySpace = 57;
inline constexpr int32_t kKeyPadEnter = 156;
inline constexpr int32_t kKeyUp = 200;
inline constexpr int32_t kKeyDown = 208;

// A default font of the utility layer (TQ_Util::DefaultFont), null when it
// could not be made.
TQ_Util::Font2* DefaultFont(int32_t which);

// A button at `rect` with `picture` in each of `slots` (no picture for a
// null name), the click sound and, when given, a hover sound.
TQ_UI::Button* MakeButton(const RECT& rect, std::initializer_list<int32_t> slots, const char* picture,
                          int32_t bitmapFlags = 0, const char* hoverSound = nullptr,
                          const char* clickSound = kClickSound);
// A switch at `rect`, on or off, with `picture` in each of `slots`.
TQ_UI::Switch* MakeSwitch(const RECT& rect, std::initializer_list<int32_t> slots, const char* picture, bool on);
// A radio whose items sit at `items`, with `picture` in each of `slots` of
// every item and `selected` chosen.
TQ_UI::Radio* MakeRadio(const std::vector<RECT>& items, std::initializer_list<int32_t> slots, const char* picture,
                        int32_t selected);
// A plain control at `rect` showing one of `pictures` (slot by slot; null
// leaves a slot empty), `index` shown.
TQ_UI::Gadget* MakePicture(const RECT& rect, std::initializer_list<const char*> pictures, int32_t index,
                           int32_t bitmapFlags = 0);

// How a text field looks and what it takes.
struct TextFieldLook {
  int32_t font = 2;  // TQ_Util::DefaultFontLarge, the regular Tahoma 20
  float scale = 1.0f;
  int32_t maxLength = 0;
  int32_t alignment = 0;  // 0 left, 1 right
  const char* allowed = nullptr;
  bool enabled = true;
};
// A black text field at `rect` holding `text` with the cursor at its end.
TQ_UI::TextEdit* MakeTextField(const RECT& rect, const String& text, const TextFieldLook& look);

// The window's control at `index` when it is of type T (the screens build
// their own lists, so the type is known).
template <typename T>
T* Control(const GameWindowClass& window, int32_t index) {
  return static_cast<T*>(window.GetGadget(index));
}
// Whether the control at `index` was clicked this frame.
bool Clicked(const GameWindowClass& window, int32_t index);

// The scrolled lists of rows: the entry under the cursor's `mouseY` in a
// list whose first row's top is `top`, `rowHeight` apart, `rows` shown from
// entry `firstRow` of `count`; -1 outside the rows shown or below the last
// entry.
int32_t ListRowAt(int32_t mouseY, int32_t top, int32_t rowHeight, int32_t rows, int32_t firstRow, int32_t count);
// A page up or down keeps one row of the previous page: the first row moves
// by rows - 1, no lower than 0 and no further than the last full page.
void ListPageUp(int32_t& firstRow, int32_t rows);
void ListPageDown(int32_t& firstRow, int32_t rows, int32_t count);

// Space, Escape, Enter or the keypad Enter is held down.
bool SkipKeyHeld();
// The mouse button is held down (0 left, 1 right, 2 middle).
bool MouseButtonHeld(int32_t button);

// The menu music plays when the options want it and none plays yet; with
// the music switched off, it stops.
void KeepMenuMusic();

}  // namespace front_end
