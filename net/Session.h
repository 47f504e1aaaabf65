#pragma once
// The one lock-step session, reached through Net_Session: the game phase,
// the turn length, the stalled and paused flags and whether a peer is linked,
// which the message loop, the frame and the screens read.
#include <cstdint>

namespace TQ_Net {

class Session {
 public:
  int32_t phase = 2;        // 1 lobby, 2 multiplayer set-up, 3 deployment, 4 battle, 5 debriefing
  bool stalled = false;     // waiting for the next frame of events
  int32_t turnLength = 35;  // simulated milliseconds per turn
  bool paused = false;
  // A peer is linked. Stand-in until hosting and joining are built: nothing
  // links a peer yet, so it stays clear.
  bool connected = false;
};

}  // namespace TQ_Net

// The session; null before InitNetSystem and after ShutdownNetSystem.
extern TQ_Net::Session* Net_Session;

// The milliseconds by which App_LastSampleMs advanced since this function's
// previous call; 0 on its first call. The message loop feeds its step
// accumulator with it.
int32_t TakeElapsedMs();
// Forgets the previous call (tests).
void ResetTakeElapsedMs();
