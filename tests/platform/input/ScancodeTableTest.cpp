/*
 * Checks the mapping from SDL scancodes to DirectInput key codes from three sides: a table of
 * expected pairs, inputs that must give 0, and a walk over the whole scancode range looking for
 * clashes. The value 0 stands for "no code" throughout.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/input/DikCodes.h"
#include "platform/input/ScancodeTable.h"

namespace {

using platform::input::DikFromSdlScancode;

// One expected pair; `what` only names the key in a failure message.
struct KeyCase {
  SDL_Scancode scancode;
  uint8_t dik;
  const char* what;
};

// The keys the game names: the hot keys, the text field's keys, the camera's
// keys, the battle screen's Escape, Enter, Shift and arrows.
const KeyCase kGameKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1, "Escape"},
    {SDL_SCANCODE_RETURN, 28, "Enter"},
    {SDL_SCANCODE_SPACE, 57, "Space"},
    {SDL_SCANCODE_MINUS, 12, "minus"},
    {SDL_SCANCODE_EQUALS, 13, "equals"},
    {SDL_SCANCODE_KP_MINUS, 74, "keypad minus"},
    {SDL_SCANCODE_KP_PLUS, 78, "keypad plus"},
    {SDL_SCANCODE_L, 38, "L"},
    {SDL_SCANCODE_HOME, 0xC7, "Home"},
    {SDL_SCANCODE_END, 0xCF, "End"},
    {SDL_SCANCODE_LEFT, 0xCB, "Left"},
    {SDL_SCANCODE_RIGHT, 0xCD, "Right"},
    {SDL_SCANCODE_UP, 200, "Up"},
    {SDL_SCANCODE_DOWN, 208, "Down"},
    {SDL_SCANCODE_DELETE, 0xD3, "Delete"},
    {SDL_SCANCODE_BACKSPACE, 14, "Backspace"},
    {SDL_SCANCODE_LSHIFT, 42, "left Shift"},
    {SDL_SCANCODE_RSHIFT, 54, "right Shift"},
    {SDL_SCANCODE_W, 0x11, "W"},
    {SDL_SCANCODE_A, 0x1E, "A"},
    {SDL_SCANCODE_S, 0x1F, "S"},
    {SDL_SCANCODE_D, 0x20, "D"},
    {SDL_SCANCODE_R, 0x13, "R"},
    {SDL_SCANCODE_F, 0x21, "F"},
    {SDL_SCANCODE_PAGEUP, 0xC9, "Page Up"},
    {SDL_SCANCODE_PAGEDOWN, 0xD1, "Page Down"},
    {SDL_SCANCODE_1, 2, "1"},
    {SDL_SCANCODE_0, 11, "0"},
    {SDL_SCANCODE_F1, 0x3B, "F1"},
    {SDL_SCANCODE_F12, 0x58, "F12"},
    {SDL_SCANCODE_KP_ENTER, 0x9C, "keypad Enter"},
    {SDL_SCANCODE_RCTRL, 0x9D, "right Ctrl"},
    {SDL_SCANCODE_TAB, 15, "Tab"},
};

TEST(ScancodeTable, TheGamesKeysHaveTheirKeyCodes) {
  for (const KeyCase& k : kGameKeys) EXPECT_EQ(DikFromSdlScancode(k.scancode), k.dik) << k.what;
  // The literals in the table are tied to the DIK_ constants here, so that both spellings of a
  // code agree.
  EXPECT_EQ(DIK_SPACE, 57);
  EXPECT_EQ(DIK_L, 38);
  EXPECT_EQ(DIK_SUBTRACT, 74);
  EXPECT_EQ(DIK_ADD, 78);
}

TEST(ScancodeTable, UnknownAndOutOfRangeScancodesHaveNoCode) {
  EXPECT_EQ(DikFromSdlScancode(SDL_SCANCODE_UNKNOWN), 0);
  // A real scancode with no code of its own. The values after it lie outside the range on either
  // side: -1, the first one past the end, and a very large one.
  EXPECT_EQ(DikFromSdlScancode(SDL_SCANCODE_F24), 0);
  EXPECT_EQ(DikFromSdlScancode(-1), 0);
  EXPECT_EQ(DikFromSdlScancode(SDL_NUM_SCANCODES), 0);
  EXPECT_EQ(DikFromSdlScancode(1 << 30), 0);
}

TEST(ScancodeTable, NoTwoKeysShareACodeExceptTheIsoHashKey) {
  std::map<uint8_t, int> owners;
  int mapped = 0;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const uint8_t dik = DikFromSdlScancode(s);
    if (dik == 0) continue;
    ++mapped;
    // This key shares the backslash code, so it is kept out of `owners`, where it would count as a
    // clash. It has already been added to `mapped`, which must match the table's own count.
    if (s == SDL_SCANCODE_NONUSHASH) {
      EXPECT_EQ(dik, DIK_BACKSLASH);
      continue;
    }
    // emplace leaves an existing entry alone, so on a clash owners[dik] still names the earlier
    // scancode for the message.
    EXPECT_TRUE(owners.emplace(dik, s).second) << "scancode " << s << " and " << owners[dik] << " share " << int(dik);
  }
  EXPECT_EQ(mapped, platform::input::MappedScancodeCount());
  EXPECT_GT(mapped, 100);
}

}  // namespace
