#pragma once
// Reading .wav files: the RIFF "WAVE" layout with a "fmt " chunk describing
// the samples and a "data" chunk holding them. 8 and 16-bit PCM is taken as
// it is; coded samples (ADPCM, A-law, mu-law, 24 and 32-bit integers,
// floating point) are decoded by SDL into 16-bit PCM. Every sound file of
// the game is outside input, so the reader checks every size against the
// bytes it has and says why it refuses a file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace audio {

// The sound of one .wav file: its PCM samples (as stored, or decoded to 16
// bits), with their format.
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
// Takes one or two channels at 1,000 to 192,000 samples per second of 8, 16,
// 24 or 32-bit integer PCM, 32-bit floating point, A-law, mu-law, MS ADPCM
// or IMA ADPCM (also in the extensible header); all but 8 and 16-bit PCM
// come out as 16-bit PCM. False, with a short reason in *error, for anything
// else or without one whole frame of data. Chunks other than "fmt " and
// "data" are skipped; a trailing partial frame is dropped. A data chunk
// stating 0xFFFFFFFF bytes or more than the file holds (a file written to a
// pipe) runs to the end of the file. A sound that would decode to more than
// kMaxWaveFileBytes is refused.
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
