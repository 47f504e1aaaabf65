#pragma once
// Small things every battle window uses: the battle's text font, the keys
// and the mouse of this frame, whether a window is shown, and this
// machine's player slot.
#include <cstdint>

#include "interface/Font2.h"
#include "interface/GameWindowClass.h"

class full_group;
class soldier;

namespace battleui {

// DirectInput key codes the battle windows read.
inline constexpr int32_t kKeyEsc = 1;
inline constexpr int32_t kKeyEnter = 28;
inline constexpr int32_t kKeyLeftShift = 42;
inline constexpr int32_t kKeyRightShift = 54;

// The shared text font of the battle windows (the large regular default
// font); null when it could not be made.
TQ_Util::Font2* BattleFont();
// Sets the shared font's colour.
void SetBattleFontColour(int32_t r, int32_t g, int32_t b, int32_t a);
// The key went down this frame.
bool KeyPressed(int32_t key);
// The key is held.
bool KeyDown(int32_t key);
// Either Shift key is held.
bool ShiftDown();
// The mouse button (0 left, 1 right) went down this frame.
bool MousePressed(int32_t button);
// The cursor in interface pixels.
int32_t MouseX();
int32_t MouseY();
// The window is on the screen stack.
bool IsShown(const GameWindowClass& window);
// This machine's player slot: 1 on a network client, else 0.
int32_t LocalSlot();
// This machine's side (the players manager's local side; 0 without one):
// the side whose groups the panel's monitors and the overlay map's own
// slots number alike.
int32_t LocalSide();
// The battle's group of that index; null outside the battle's groups or for
// an empty slot.
full_group* BattleGroup(int32_t index);
// The same for the battle's soldiers.
soldier* BattleSoldier(int32_t index);

}  // namespace battleui
