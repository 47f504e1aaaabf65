/*
 * Holds the one selected sound back end and a flag saying whether its output is held; the flag
 * blocks a second holder and any swap of the back end.
 */
#include "platform/audio/AudioBackend.h"

namespace audio {

namespace {

std::unique_ptr<AudioBackend>& Current() {
  static std::unique_ptr<AudioBackend> backend;
  return backend;
}

bool outputOpen = false;

}  // namespace

AudioBackend& Backend() {
  std::unique_ptr<AudioBackend>& current = Current();
  if (!current) current = CreateSdlMixerBackend();
  return *current;
}

bool SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (outputOpen) return false;
  Current() = std::move(backend);
  return true;
}

bool AcquireOutput() {
  if (outputOpen) return false;
  if (!Backend().Open()) return false;
  // Set only after Open succeeds, so a failed attempt can be repeated.
  outputOpen = true;
  return true;
}

void ReleaseOutput() {
  if (!outputOpen) return;
  Backend().Close();
  outputOpen = false;
}

bool IsOutputOpen() { return outputOpen; }

}  // namespace audio
