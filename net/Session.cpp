#include "net/Session.h"

#include "core/AppStep.h"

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
