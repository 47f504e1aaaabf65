#pragma once
// Reading .wav files: the RIFF "WAVE" layout with a "fmt " chunk describing
// plain PCM samples and a "data" chunk holding them. Every sound file of the
// game is outside input, so the reader checks every size against the bytes
// it has and says why it refuses a file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace audio {

// The sound of one .wav file: its PCM samples as stored, with their format.
struct WaveData {
  std::string source;     // the file it came from, for diagnostics
  uint16_t channels = 0;  // 1 mono, 2 stereo (interleaved left, right)
  uint32_t samplesPerSecond = 0;
  uint16_t bitsPerSample = 0;    // 8 (unsigned) or 16 (signed, little-endian)
  std::vector<uint8_t> samples;  // whole frames only

  uint32_t BytesPerFrame() const { return static_cast<uint32_t>(channels) * (bitsPerSample / 8u); }
  uint32_t FrameCount() const;
  // Length of one pass through the samples, rounded up to whole milliseconds.
  uint32_t DurationMs() const;
};

// Limits of what the reader takes.
inline constexpr uint32_t kMinWaveRate = 1000;
inline constexpr uint32_t kMaxWaveRate = 192000;
inline constexpr size_t kMaxWaveFileBytes = size_t{256} << 20;

// Reads the image of a .wav file into *out (its `source` is left alone).
// False, with a short reason in *error, for anything but 8- or 16-bit PCM in
// one or two channels at 1,000 to 192,000 samples per second with at least
// one whole frame of data present in full. Chunks other than "fmt " and
// "data" are skipped; a trailing partial frame is dropped.
bool ParseWave(const uint8_t* bytes, size_t size, WaveData* out, std::string* error);

enum class WaveLoad {
  kLoaded,
  kNotFound,   // missing or not readable
  kMalformed,  // read, but too large or not a .wav the reader takes
};

// Reads a game path (see platform/win32/Files.h) and parses it; `source` is
// set to the path. The reason for anything but kLoaded goes to *error.
WaveLoad LoadWaveFile(const std::string& gamePath, WaveData* out, std::string* error);

}  // namespace audio
