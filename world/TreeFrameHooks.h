#pragma once
// What the trees ask of the layers above the world each frame: the options'
// switch that shows them, and the network session's phase and turn length,
// which pace their sway. The program fills this hook set at start-up; the
// stand-ins show the trees and know no session.
#include <cstdint>

struct TreeFrameHooks {
  // The options' ShowTrees switch.
  bool (*treesShown)() = [] { return true; };
  // The session's phase (3 deployment, 4 battle; 0 without a session).
  int32_t (*sessionPhase)() = [] { return static_cast<int32_t>(0); };
  // The session's turn length in milliseconds.
  int32_t (*turnLengthMs)() = [] { return static_cast<int32_t>(0); };
};

void SetTreeFrameHooks(const TreeFrameHooks& hooks);
const TreeFrameHooks& GetTreeFrameHooks();
