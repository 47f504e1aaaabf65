/*
 * Moves lines from the battle message log into a short queue of its own and draws that queue.
 * Update does the pulling and Render only reads, so the window keeps showing its lines after they
 * have left the log. Toggle ties the window's place on the stack to the player's option.
 */
#include "battleui/GameMessagePanel.h"

#include "battleui/BattleMessageLog.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/BattleUiCommon.h"
#include "interface/InterfaceControllerClass.h"

GameMessagePanel TheGameMessagePanel;

GameMessagePanel::GameMessagePanel() : GameWindowClass(true) { style = StyleShowsCursor; }

void GameMessagePanel::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  SetBitmap(0, "InGame\\Message_Window.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(RECT{710, 502, 1024, 620});
  messageLines_.clear();
  loaded = 1;
}

void GameMessagePanel::Unload() {
  GameWindowClass::Unload();
  messageLines_.clear();
}

bool GameMessagePanel::HandleInput(float seconds) {
  GameWindowClass::HandleInput(seconds);
  // Input is passed on even when the cursor is over the window.
  return false;
}

void GameMessagePanel::Update(float seconds) {
  GameWindowClass::Update(seconds);
  PullMessages();
}

void GameMessagePanel::Render() {
  GameWindowClass::Render();
  DrawLines();
}

void GameMessagePanel::Toggle() {
  const BattleScreenOptionHooks& options = GetBattleScreenOptionHooks();
  const bool shown = !options.messageWindowShown();
  // The option is stored first and the window then made to match. Checking the stack avoids a
  // second push or a needless close.
  options.setMessageWindowShown(shown);
  if (shown && !battleui::IsShown(TheGameMessagePanel)) {
    if (TheScreenStack) TheScreenStack->Push(&TheGameMessagePanel);
  } else if (!shown && battleui::IsShown(TheGameMessagePanel)) {
    TheGameMessagePanel.RequestClose();
  }
}

// Drains the log completely each frame; of nine pulled lines the first three are dropped and six
// remain.
void GameMessagePanel::PullMessages() {
  BattleMessageLog* log = CurrentBattleMessageLog();
  String text;
  while (log && log->PopMessage(&text, nullptr, nullptr)) messageLines_.push_back(text);
  while (static_cast<int32_t>(messageLines_.size()) > kMaxLines) messageLines_.pop_front();
}

void GameMessagePanel::DrawLines() {
  TQ_Util::Font2* font = battleui::BattleFont();
  if (!font) return;
  battleui::SetBattleFontColour(0, 0, 0, 255);
  // Rows are 16 pixels apart with the oldest on top, so six lines start at 512 through 592.
  int32_t y = 512;
  for (const String& line : messageLines_) {
    font->DrawWrappedText(line, 720, y, 0.35f, 0.35f, 294, 2, 0, TQ_Util::Font2DrawLinear);
    y += 16;
  }
}
