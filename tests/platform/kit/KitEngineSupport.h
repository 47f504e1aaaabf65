#pragma once
// Test helper: brings the kit engine back to "terminated" whatever an earlier
// test left, and selects a fresh null drawing back end.
#include "platform/kit/Engine.h"
#include "platform/kit/NullBackend.h"

namespace kit_testing {

inline void ShutEngine() {
  if (kit::GetEngineState() == kit::EngineState::kStarted) RwEngineStop();
  if (kit::GetEngineState() == kit::EngineState::kOpened) RwEngineClose();
  if (kit::GetEngineState() == kit::EngineState::kInitialised) RwEngineTerm();
}

inline kit::NullBackend* FreshNullBackend() {
  ShutEngine();
  return kit::UseNullBackend();
}

}  // namespace kit_testing
