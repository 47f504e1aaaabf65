#pragma once
// The message window in the lower right corner of the battle screen: it
// pulls the lines of the battle message log and shows the newest six.
#include <cstdint>
#include <deque>

#include "core/String.h"
#include "interface/GameWindowClass.h"

class GameMessagePanel : public GameWindowClass {
 public:
  static constexpr int32_t kMaxLines = 6;

  GameMessagePanel();

  bool HandleInput(float seconds) override;
  void Render() override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;

  // Flips the option that shows the window and shows or closes it to match.
  static void Toggle();
  // Every line the log holds, appended; then the oldest dropped down to six.
  void PullMessages();
  void DrawLines();

  const std::deque<String>& Lines() const { return messageLines_; }

 private:
  std::deque<String> messageLines_;
};

extern GameMessagePanel TheGameMessagePanel;
