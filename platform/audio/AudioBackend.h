#pragma once
// Platform-internal: the sound output under the music objects of
// DirectMusic.h. The objects keep the game's view (segments, audiopaths,
// volumes and pans in hundredths of a decibel); everything that reaches a
// sound device goes through one back end. The SDL_mixer one plays; the null
// one (NullAudioBackend.h) plays nothing and records what was asked, for
// tests. Beside the game's voices it plays one stream of raw PCM (the video
// player's sound) on a mixer channel of its own. Game code never includes
// this header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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

// The format of stream PCM: 16-bit signed samples in host byte order,
// `channels` interleaved, `samplesPerSecond` frames a second.
struct PcmFormat {
  int32_t samplesPerSecond = 0;
  int32_t channels = 0;
  bool operator==(const PcmFormat&) const = default;
};

// A whole piece of stream PCM and the format it was made in.
struct PcmStream {
  PcmFormat format;
  std::vector<int16_t> samples;  // frames * channels
  size_t FrameCount() const { return format.channels > 0 ? samples.size() / static_cast<size_t>(format.channels) : 0; }
};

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

  // The stream: PCM played once at full level on a channel no voice ever
  // takes, so the game's sounds and the stream never cut each other off.
  // The format stream PCM must have; false while the output is closed.
  virtual bool GetStreamFormat(PcmFormat* format) = 0;
  // Plays `pcm` from frame `fromFrame`, in place of whatever the stream
  // played. The back end keeps the PCM while it may play. Returns the play's
  // id, never 0 and never reused, or 0 when nothing started (output closed,
  // PCM not in the stream format, nothing left to play from there).
  virtual uint32_t StartStream(std::shared_ptr<const PcmStream> pcm, size_t fromFrame) = 0;
  // Stops that play; ignored when it has ended or was replaced.
  virtual void StopStream(uint32_t play) = 0;
  virtual bool IsStreamPlaying(uint32_t play) = 0;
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
