/*
 * Runs the battle's chat: one hidden text edit takes the typing, and the shared chat log supplies
 * the lines drawn. HandleText passes the frame's keys to HandleChatKeys, which opens, sends or
 * closes the entry line, and typing_ records which state it is in. A sent line goes to the
 * session's queue and not directly to the log. Render draws the log entries with an opacity worked
 * out from the session clock.
 */
#include "battleui/ChatPanel.h"

#include "battleui/BattleUiCommon.h"
#include "interface/Console.h"
#include "net/Chat.h"
#include "net/Session.h"
#include "opponent/CPlayerManager.h"

ChatPanel TheChatPanel;

ChatPanel::ChatPanel() : GameWindowClass(true) { style = StyleStaysOnTop | StyleShowsCursor; }

void ChatPanel::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  auto* line = new TQ_UI::TextEdit;
  line->SetRect(15, 8, 820, 28);
  line->SetFont(battleui::BattleFont());
  line->SetMaxLength(kMaxChars);
  line->SetFontScale(0.5f);
  line->SetTextColour(249, 121, 7, 255);
  // The line starts empty, disabled and hidden, matching typing_ being false; OpenChatEntry and
  // CloseChatEntry change both together.
  line->SetText(String(), true);
  line->Disable();
  line->Hide();
  SetGadget(0, line);
  SetFocus(line);
  LockFocus();
  loaded = 1;
}

void ChatPanel::ResetForShow() {
  GameWindowClass::ResetForShow();
  typing_ = false;
  // Each showing starts with an empty log, so lines from an earlier battle do not reappear.
  ClearChatLog();
  SetChatLogLimit(kLogLimit);
}

bool ChatPanel::HandleText(float seconds) {
  GameWindowClass::HandleText(seconds);
  // The keys of a frame in which the line was open are the line's, the
  // Enter or Esc that closes it too: no window below sees them, so the Esc
  // that ends the typing asks nothing of the battle screen.
  const bool lineHadTheKeys = typing_;
  // The console's Enter runs its own line: it opens no chat line behind it,
  // which would then keep the battle screen's keys once the console closes.
  if (!ConsoleHasKeyboard()) HandleChatKeys();
  // The flag was read before the keys were handled, so the Enter that opens the line is still
  // passed on, while the one that sends it is not.
  return lineHadTheKeys;
}

void ChatPanel::Render() {
  GameWindowClass::Render();
  DrawChatLines();
}

void ChatPanel::HandleChatKeys() {
  if (typing_) {
    if (battleui::KeyPressed(battleui::kKeyEnter)) {
      TQ_UI::TextEdit* line = ChatLine();
      // An empty line, or a missing session, sends nothing, yet Enter still closes the entry. The
      // text must be queued first, because closing clears it.
      if (line && !line->GetText().IsEmpty() && Net_Session) {
        Net_Session->Enqueue(new TQ_Net::Chat(battleui::LocalSlot(), line->GetText(), TQ_Net::kChatEveryone));
      }
      CloseChatEntry();
    } else if (battleui::KeyPressed(battleui::kKeyEsc)) {
      CloseChatEntry();
    }
  } else if (battleui::KeyPressed(battleui::kKeyEnter)) {
    OpenChatEntry();
  }
}

void ChatPanel::OpenChatEntry() {
  if (typing_) return;
  if (TQ_UI::TextEdit* line = ChatLine()) {
    line->SetText(String(), true);
    line->Enable();
    line->SetRect(10, 600, 1000, 620);
    line->Show();
  }
  typing_ = true;
}

void ChatPanel::CloseChatEntry() {
  if (!typing_) return;
  if (TQ_UI::TextEdit* line = ChatLine()) {
    line->SetText(String(), true);
    line->Disable();
    line->Hide();
  }
  typing_ = false;
}

int32_t ChatPanel::LineAlpha(int32_t receiveMs, int32_t nowMs) {
  // With the clock at 20000, shownUntil is 5000 and fadedAt is 4000. A line received at 5001 gets
  // 255, one at 4500 gets 127, and one at 4000 gets -1.
  const int64_t shownUntil = static_cast<int64_t>(nowMs) - kShownMs;
  const int64_t fadedAt = shownUntil - kFadeMs;
  if (static_cast<int64_t>(receiveMs) <= fadedAt) return -1;
  if (static_cast<int64_t>(receiveMs) > shownUntil) return 255;
  return static_cast<int32_t>(static_cast<double>(receiveMs - fadedAt) * 0.001 * 255.0);
}

void ChatPanel::DrawChatLines() {
  TQ_Util::Font2* font = battleui::BattleFont();
  if (!font || !Net_Session) return;
  const int32_t now = Net_Session->sessionTime;
  const int32_t local = battleui::LocalSlot();
  int32_t y = kFirstRowY;
  for (int32_t i = 0; i < GetChatLogCount(); ++i) {
    const TQ_Net::Chat* line = GetChatLogEntry(i);
    // A missing entry takes up no row, whereas a faded one below keeps its row, so the newer lines
    // do not jump up when an older one disappears.
    if (!line) continue;
    const int32_t alpha = LineAlpha(line->GetReceiveTime(), now);
    if (alpha >= 0) {
      const int32_t sender = line->sender_slot;
      String name;
      if (sender == TQ_Net::kSystemSender) {
        name = LoadResourceString(28);
        // The colour lives in the shared font, so it has to be set for each line just before
        // drawing.
        battleui::SetBattleFontColour(240, 249, 7, alpha);
      } else {
        name = ThePlayerManager ? ThePlayerManager->NameOfPlayer(sender) : String();
        if (sender == local) {
          battleui::SetBattleFontColour(249, 121, 7, alpha);
        } else {
          battleui::SetBattleFontColour(249, 7, 172, alpha);
        }
      }
      font->DrawWrappedText(name + ": " + line->GetText(), 15, y, 0.5f, 0.5f, 806, 2, 0, TQ_Util::Font2DrawLinear);
    }
    y += kRowHeight;
  }
}
