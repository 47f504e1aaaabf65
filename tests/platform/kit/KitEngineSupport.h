#pragma once
// Test helper: brings the kit engine back to "terminated" whatever an earlier
// test left, selects a fresh null drawing back end and starts the engine on it.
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

// A fresh null back end and the engine started on it (no window needed).
// `attach` (when given) attaches plug-ins between the engine's init and open.
inline kit::NullBackend* StartNullEngine(void (*attach)() = nullptr) {
  kit::NullBackend* backend = FreshNullBackend();
  RwEngineOpenParams params{nullptr};
  if (!RwEngineInit(nullptr, 0)) return nullptr;
  if (attach) attach();
  if (!RwEngineOpen(&params) || !RwEngineStart()) return nullptr;
  return backend;
}

}  // namespace kit_testing
