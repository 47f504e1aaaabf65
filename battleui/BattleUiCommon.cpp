/*
 * Gives the battle windows null-tolerant access to shared input, player and unit state. Each
 * helper checks the global object it reads and falls back to null, false or 0, so callers need no
 * checks of their own for a missing manager or scenario.
 */
#include "battleui/BattleUiCommon.h"

#include "battle/UnitTables.h"
#include "battle/scenario.h"
#include "core/UtilityLayer.h"
#include "interface/DirectInputClass.h"
#include "interface/InputClass.h"
#include "opponent/CPlayerManager.h"

namespace battleui {

TQ_Util::Font2* BattleFont() {
  return static_cast<TQ_Util::Font2*>(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontLarge));
}

void SetBattleFontColour(int32_t r, int32_t g, int32_t b, int32_t a) {
  TQ_Util::Font2* font = BattleFont();
  if (!font) return;
  // Packs the colour as alpha, red, green, blue from the top byte down: 249, 121, 7, 255 becomes
  // 0xFFF97907. Masking keeps an oversized value out of its neighbour's byte.
  font->colour = (static_cast<uint32_t>(a & 0xFF) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
                 (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
}

bool KeyPressed(int32_t key) {
  const KeyboardState* keyboard = TheInput ? TheInput->GetKeyboardState() : nullptr;
  return keyboard && keyboard->WasPressed(key);
}

bool KeyDown(int32_t key) {
  // The range check guards the 256-entry key table, and the top bit of an entry marks a held key.
  return TheDirectInput && key >= 0 && key < 256 && (TheDirectInput->keyState[key] & 0x80) != 0;
}

bool ShiftDown() { return KeyDown(kKeyLeftShift) || KeyDown(kKeyRightShift); }

bool MousePressed(int32_t button) {
  const MouseButtonState* mouse = TheInput ? TheInput->GetMouseButtonState() : nullptr;
  return mouse && mouse->WasPressed(button);
}

int32_t MouseX() { return TheDirectInput ? TheDirectInput->cursorX : 0; }
int32_t MouseY() { return TheDirectInput ? TheDirectInput->cursorY : 0; }

bool IsShown(const GameWindowClass& window) { return window.onStack != 0; }

int32_t LocalSlot() { return ThePlayerManager && ThePlayerManager->IsNetworkClient() ? 1 : 0; }

int32_t LocalSide() { return ThePlayerManager ? ThePlayerManager->LocalSide() : 0; }

full_group* BattleGroup(int32_t index) {
  const scenario* battle = GetCurrentScenario();
  // Checks the battle's own count as well as the table's limit before indexing; the slot itself
  // may still hold null.
  if (!battle || index < 0 || index >= battle->num_groups || !IsUnitIndex(index)) return nullptr;
  return group_table[index];
}

soldier* BattleSoldier(int32_t index) {
  const scenario* battle = GetCurrentScenario();
  if (!battle || index < 0 || index >= battle->num_soldiers || !IsUnitIndex(index)) return nullptr;
  return soldier_table[index];
}

}  // namespace battleui
