// Feeds arbitrary bytes to the .wav reader as the image of a sound file.
// What it reads must describe itself truthfully (a format the reader takes,
// whole frames, no more than four times the bytes the file had: 4-bit ADPCM
// decodes to 16 bits); the sound then goes the way
// a loaded one goes in the game: made ready and started on a null sound
// output, and converted to the mixer's format on SDL's dummy output (no
// sound card), started, turned down and stopped.
#include "platform/audio/WaveFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/win32/Debug.h"

namespace {

// The mixer on SDL's dummy driver, opened once; null when even that fails.
audio::AudioBackend* Mixer() {
  static std::unique_ptr<audio::AudioBackend> mixer = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<audio::AudioBackend> b = audio::CreateSdlMixerBackend();
    if (!b->Open()) b.reset();
    return b;
  }();
  return mixer.get();
}

void Play(audio::AudioBackend& backend, const audio::WaveData& wave, bool mustPrepare) {
  std::shared_ptr<audio::PreparedSound> sound = backend.Prepare(wave);
  if (!sound) {
    if (mustPrepare) std::abort();
    return;
  }
  uint32_t voice = backend.Start(sound, 0, -300, 500);
  if (voice == 0) return;
  backend.SetLevels(voice, audio::kSilentVolume, -10000);
  backend.IsPlaying(voice);
  backend.Stop(voice, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    platform::SetDebugOutputSink([](const char*) {});
    return true;
  }();
  (void)quiet;
  if (size > (1u << 20)) return 0;

  audio::WaveData wave;
  std::string error;
  if (!audio::ParseWave(data, size, &wave, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if ((wave.channels != 1 && wave.channels != 2) || (wave.bitsPerSample != 8 && wave.bitsPerSample != 16) ||
      wave.samplesPerSecond < audio::kMinWaveRate || wave.samplesPerSecond > audio::kMaxWaveRate ||
      wave.samples.empty() || wave.samples.size() % wave.BytesPerFrame() != 0 || wave.samples.size() > 4 * size ||
      wave.FrameCount() == 0) {
    std::abort();
  }
  wave.source = "fuzz.wav";

  audio::NullAudioBackend null;
  if (!null.Open()) std::abort();
  Play(null, wave, true);  // every sound the reader took is playable
  null.Close();

  if (audio::AudioBackend* mixer = Mixer()) Play(*mixer, wave, false);  // the mixer may refuse, with a report
  return 0;
}
