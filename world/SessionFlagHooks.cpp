#include "world/SessionFlagHooks.h"

#include <utility>

namespace {

SessionFlagHooks& Hooks() {
  static SessionFlagHooks hooks;
  return hooks;
}

}  // namespace

void SetSessionFlagHooks(SessionFlagHooks hooks) { Hooks() = std::move(hooks); }

bool SessionStalledOrPaused() {
  const SessionFlagHooks& hooks = Hooks();
  return (hooks.stalled && hooks.stalled()) || (hooks.paused && hooks.paused());
}
