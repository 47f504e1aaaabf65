#pragma once
// The small pop-ups pushed over a screen: SavePopupScreen asks for a name
// (of a saved game or a battle file) and calls the opener's function when
// the player confirms it; EscapePopUpScreen offers two buttons and closes
// on either or on Escape. Both take all input while shown and leave the
// stack shortly after the choice.
#include <cstdint>

#include "core/String.h"
#include "interface/GameWindowClass.h"

// The update both pop-ups share: the base update and the music, then, once
// a choice (0 or 1) is made, the pop-up leaves the stack when its close
// delay has run out.
void UpdatePopUp(GameWindowClass& popUp, int32_t choice, float& closeDelay, float seconds);

class SavePopupScreen : public GameWindowClass {
 public:
  // Controls.
  static constexpr int32_t kCancelButton = 0;
  static constexpr int32_t kConfirmButton = 1;
  static constexpr int32_t kNameField = 2;
  static constexpr int32_t kMaxNameLength = 19;
  static constexpr const char* kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";

  SavePopupScreen();

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;

  int32_t choice = -1;  // -1 open, 0 cancelled, 1 confirmed
  float closeDelay = 1.0f;
  // The name shown when the pop-up opens; the confirmed name afterwards.
  String saveName;
  // Set by the opener before the push; reads saveName.
  void (*onConfirm)() = nullptr;
};

class EscapePopUpScreen : public GameWindowClass {
 public:
  EscapePopUpScreen();

  bool HandleInput(float seconds) override;
  bool HandleText(float seconds) override;
  void Update(float seconds) override;
  void Load() override;

  int32_t choice = -1;  // -1 open, else the button chosen (Escape: 0)
  float closeDelay = 1.0f;
};

extern SavePopupScreen TheSavePopupScreen;
extern EscapePopUpScreen TheEscapePopUpScreen;
