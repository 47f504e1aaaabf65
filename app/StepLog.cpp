/*
 * Keeps one process-wide listener behind a pointer that is null while nobody listens; LogStep
 * tests it and calls the listener directly, before returning.
 */
#include "app/StepLog.h"

#include <memory>
#include <utility>

namespace app {

namespace {

std::unique_ptr<StepListener>& Listener() {
  static std::unique_ptr<StepListener> listener;
  return listener;
}

}  // namespace

void SetStepListener(StepListener listener) {
  if (listener) {
    Listener() = std::make_unique<StepListener>(std::move(listener));
  } else {
    Listener().reset();
  }
}

void LogStep(const char* step) {
  if (const auto& listener = Listener()) (*listener)(step);
}

}  // namespace app
