#include "screens/EditorScreen.h"

EditorScreen TheEditorScreen;

// Stand-in until the scenario editor is built: the screen hands over to the main menu.
EditorScreen::EditorScreen() : StandInScreen("scenario editor") {}
