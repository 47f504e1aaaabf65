#pragma once
// The chat of a battle: Enter opens a text line at the bottom of the
// screen, a second Enter sends it to both machines as a chat event, Esc
// closes it unsent. The received lines are drawn at the top of the screen
// for 15 seconds and fade out during the 16th.
#include <cstdint>

#include "interface/GameWindowClass.h"
#include "interface/TextEdit.h"

class ChatPanel : public GameWindowClass {
 public:
  static constexpr int32_t kMaxChars = 40;
  static constexpr int32_t kLogLimit = 5;
  static constexpr int32_t kShownMs = 15000;
  static constexpr int32_t kFadeMs = 1000;
  static constexpr int32_t kFirstRowY = 36;
  static constexpr int32_t kRowHeight = 15;

  ChatPanel();

  // The chat keys; true (the keys go no further down the stack) while the
  // line was open when the frame's keys came.
  bool HandleText(float seconds) override;
  void Render() override;
  void Load() override;
  void ResetForShow() override;

  bool IsTyping() const { return typing_; }
  void HandleChatKeys();
  void OpenChatEntry();
  void CloseChatEntry();
  void DrawChatLines();
  TQ_UI::TextEdit* ChatLine() const { return static_cast<TQ_UI::TextEdit*>(GetGadget(0)); }

  // The opacity of a chat line received at `receiveMs` when the session
  // clock reads `nowMs`: 255 for 15 seconds, then fading to nothing during
  // the 16th; -1 once it is no longer drawn.
  static int32_t LineAlpha(int32_t receiveMs, int32_t nowMs);

 private:
  bool typing_ = false;
};

extern ChatPanel TheChatPanel;
