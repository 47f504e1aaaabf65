#pragma once
// EditorScreen: the scenario editor's main screen.
#include "screens/StandInScreen.h"

class EditorScreen : public StandInScreen {
 public:
  EditorScreen();
};

extern EditorScreen TheEditorScreen;
