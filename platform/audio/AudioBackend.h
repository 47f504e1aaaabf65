#pragma once
// Platform-internal: the sound output under the music objects of
// DirectMusic.h. The objects keep the game's view (segments, audiopaths,
// volumes and pans in hundredths of a decibel); everything that reaches a
// sound device goes through one back end. The SDL_mixer one plays; the null
// one (NullAudioBackend.h) plays nothing and records what was asked, for
// tests. Game code never includes this header.
#include <cstdint>
#include <memory>

#include "platform/audio/WaveFile.h"

namespace audio {

// A sound made ready for one back end (converted to its output format).
class PreparedSound {
 public:
  virtual ~PreparedSound() = default;
};

// Loop counts given to Start: play once, or this many extra times, or forever.
inline constexpr int32_t kLoopForever = -1;
// Levels in hundredths of a decibel, as DirectSound defines them.
inline constexpr int32_t kSilentVolume = -10000;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Opens and closes the output. Close stops every voice; sounds prepared
  // before it cannot be started again.
  virtual bool Open() = 0;
  virtual void Close() = 0;

  // Makes a sound playable; null when the output is closed or cannot take it.
  virtual std::shared_ptr<PreparedSound> Prepare(const WaveData& wave) = 0;

  // Starts one voice of a prepared sound at a volume (0 full, below 0
  // attenuated) and a pan (-10000 left only .. 10000 right only; positive
  // values attenuate the left side). Returns the voice's id, never 0 and
  // never reused, or 0 when nothing started.
  virtual uint32_t Start(const std::shared_ptr<PreparedSound>& sound, int32_t loops, int32_t volume, int32_t pan) = 0;
  // Changes a playing voice's levels; ignored for a voice that has ended.
  virtual void SetLevels(uint32_t voice, int32_t volume, int32_t pan) = 0;
  // Stops a voice, after a fade-out of `fadeMs` when not 0. Ignored for a
  // voice that has ended.
  virtual void Stop(uint32_t voice, uint32_t fadeMs) = 0;
  virtual bool IsPlaying(uint32_t voice) = 0;
};

// The back end in use. Defaults to SDL_mixer.
AudioBackend& Backend();
// Selects a back end (null = back to SDL_mixer). Refused while the output is
// open.
bool SetBackend(std::unique_ptr<AudioBackend> backend);

// The output's open state as the music objects keep it: one performance at
// a time holds it.
bool AcquireOutput();
void ReleaseOutput();
bool IsOutputOpen();

std::unique_ptr<AudioBackend> CreateSdlMixerBackend();

}  // namespace audio
