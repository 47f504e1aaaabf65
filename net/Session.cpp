#include "net/Session.h"

#include "core/AppStep.h"
#include "core/ObjectRef.h"
#include "net/SimpleEvents.h"

TQ_Net::Session* Net_Session = nullptr;

namespace {

// TakeElapsedMs's memory: the sample it saw last, and whether it has seen one.
uint32_t g_elapsedSample = 0;
bool g_elapsedTaken = false;

}  // namespace

int32_t TakeElapsedMs() {
  const uint32_t now = App_LastSampleMs;
  const int32_t elapsed = g_elapsedTaken ? static_cast<int32_t>(now - g_elapsedSample) : 0;
  g_elapsedSample = now;
  g_elapsedTaken = true;
  return elapsed;
}

void ResetTakeElapsedMs() {
  g_elapsedSample = 0;
  g_elapsedTaken = false;
}

namespace TQ_Net {

// Stand-in until the session's queues and frames are built.
void Session::Enqueue(Event* event) {
  if (!event) return;
  ObjectRef hold(event);
  if (event->phase_tag >= 0 && event->phase_tag < 6) queues_[event->phase_tag].Push(event);
}

void Session::SendPauseGame() { Enqueue(new EventPauseGame(phase, dueTurn, LocalSlot())); }
void Session::SendUnpauseGame() { Enqueue(new EventUnpauseGame(phase, dueTurn, LocalSlot())); }

}  // namespace TQ_Net
