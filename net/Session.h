#pragma once
// The one lock-step session, reached through Net_Session: the game phase,
// the turn length, the stalled and paused flags and whether a peer is linked,
// which the message loop, the frame and the screens read.
#include <cstdint>

#include <vector>

#include "core/ObjectRef.h"
#include "net/Event.h"

namespace TQ_Net {

// Stand-in until the session's event queues are built: a list of events.
class EventQueue {
 public:
  void Push(Event* event) { events_.emplace_back(event); }
  void Clear() { events_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(events_.size()); }
  Event* At(int32_t index) const {
    return index >= 0 && index < Count() ? static_cast<Event*>(events_[static_cast<size_t>(index)].Get()) : nullptr;
  }

 private:
  std::vector<ObjectRef> events_;
};

class Session {
 public:
  int32_t phase = 2;        // 1 lobby, 2 multiplayer set-up, 3 deployment, 4 battle, 5 debriefing
  bool stalled = false;     // waiting for the next frame of events
  int32_t turnLength = 35;  // simulated milliseconds per turn
  bool paused = false;
  // A peer is linked. Stand-in until hosting and joining are built: nothing
  // links a peer yet, so it stays clear.
  bool connected = false;

  // Stand-in until the session's queues and frames are built: an enqueued
  // event waits in the queue of its phase tag.
  void Enqueue(Event* event);
  void SendPauseGame();
  void SendUnpauseGame();
  void SetBattleEndTime(int32_t ms) { battleEndTime = ms; }
  int32_t LocalSlot() const { return 0; }
  bool IsNetworkGame() const { return false; }
  EventQueue& Queue(int32_t phaseTag) { return queues_[phaseTag >= 0 && phaseTag < 6 ? phaseTag : 0]; }
  int32_t battleTime = 0;
  int32_t sessionTime = 0;
  int64_t dueTurn = 10;
  int32_t battleEndTime = -1;
  bool started = false;
  bool battleClockRunning = false;

 private:
  EventQueue queues_[6];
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
