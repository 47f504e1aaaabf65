#pragma once
// Stand-in until the front-end screens are built: the message box, the save
// pop-up, the briefing-text pop-up and the main menu under their final
// names, doing only what the scenario editor needs of them. The message
// box reports its text on the debugger output; the save pop-up takes a name
// in its field and confirms it with its button; the briefing pop-up keeps
// the two briefings and closes at once; the main menu is an empty screen.
#include <cstdint>

#include "core/String.h"
#include "interface/GameWindowClass.h"

class MessageBoxScreen : public GameWindowClass {
 public:
  MessageBoxScreen();
  static void Show(const String& text, int32_t style, void (*onOk)(), void (*onCancel)());
  static bool IsOpen();
};

class SavePopupScreen : public GameWindowClass {
 public:
  SavePopupScreen();
  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;

  int32_t choice = -1;
  float closeDelay = 1.0f;
  String saveName;
  void (*onConfirm)() = nullptr;
};

class BriefingTextScreen : public GameWindowClass {
 public:
  BriefingTextScreen();
  void Update(float seconds) override;
  void Load() override;

  String briefingTexts[2];
};

class MainMenuScreen : public GameWindowClass {
 public:
  MainMenuScreen();
  void Load() override;
};

extern SavePopupScreen TheSavePopupScreen;
extern BriefingTextScreen TheBriefingTextScreen;
extern MainMenuScreen TheMainMenuScreen;
