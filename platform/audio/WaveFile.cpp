#include "platform/audio/WaveFile.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/Files.h"

namespace audio {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kMinFmtBytes = 16;
constexpr size_t kExtensibleFmtBytes = 40;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

struct Format {
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  uint16_t blockAlign = 0;
};

bool ReadFormat(const uint8_t* p, size_t size, Format* format, std::string* error) {
  if (size < kMinFmtBytes) return Fail(error, "format chunk too short");
  uint16_t tag = ReadU16(p);
  if (tag == kFormatExtensible) {
    // The sub-format's first two bytes carry the plain format tag.
    if (size < kExtensibleFmtBytes) return Fail(error, "format chunk too short");
    tag = ReadU16(p + 24);
  }
  if (tag != kFormatPcm) return Fail(error, "not PCM samples");
  format->channels = ReadU16(p + 2);
  format->rate = ReadU32(p + 4);
  format->blockAlign = ReadU16(p + 12);
  format->bits = ReadU16(p + 14);
  if (format->channels != 1 && format->channels != 2) return Fail(error, "not one or two channels");
  if (format->bits != 8 && format->bits != 16) return Fail(error, "not 8 or 16 bits per sample");
  if (format->rate < kMinWaveRate || format->rate > kMaxWaveRate) return Fail(error, "sample rate out of range");
  if (format->blockAlign != format->channels * (format->bits / 8)) return Fail(error, "block size does not match");
  return true;
}

}  // namespace

uint32_t WaveData::FrameCount() const {
  uint32_t frame = BytesPerFrame();
  return frame == 0 ? 0 : static_cast<uint32_t>(samples.size() / frame);
}

uint32_t WaveData::DurationMs() const {
  if (samplesPerSecond == 0) return 0;
  uint64_t frames = FrameCount();
  return static_cast<uint32_t>((frames * 1000u + samplesPerSecond - 1) / samplesPerSecond);
}

bool ParseWave(const uint8_t* bytes, size_t size, WaveData* out, std::string* error) {
  if (!out) return Fail(error, "no data");
  if (!bytes || size < 12) return Fail(error, "too short for a RIFF header");
  if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    return Fail(error, "not a RIFF WAVE file");
  }
  Format format;
  bool haveFormat = false;
  size_t pos = 12;
  while (size - pos >= 8) {
    const uint8_t* header = bytes + pos;
    size_t chunkSize = ReadU32(header + 4);
    size_t body = pos + 8;
    size_t available = size - body;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (chunkSize > available) return Fail(error, "format chunk cut short");
      if (!ReadFormat(bytes + body, chunkSize, &format, error)) return false;
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (!haveFormat) return Fail(error, "sound data before the format chunk");
      if (chunkSize > available) return Fail(error, "sound data cut short");
      size_t whole = chunkSize - chunkSize % format.blockAlign;
      if (whole == 0) return Fail(error, "no sound data");
      out->channels = format.channels;
      out->samplesPerSecond = format.rate;
      out->bitsPerSample = format.bits;
      out->samples.assign(bytes + body, bytes + body + whole);
      return true;
    }
    if (chunkSize > available) return Fail(error, "chunk cut short");
    // Chunks are padded to an even length; the pad byte may be missing at the end.
    pos = body + chunkSize;
    if ((chunkSize & 1u) != 0 && pos < size) ++pos;
  }
  return Fail(error, haveFormat ? "no sound data" : "no format chunk");
}

WaveLoad LoadWaveFile(const std::string& gamePath, WaveData* out, std::string* error) {
  if (!out) {
    Fail(error, "no data");
    return WaveLoad::kMalformed;
  }
  FILE* f = platform::OpenGameFile(gamePath.c_str(), "rb");
  if (!f) {
    Fail(error, "file not found or not readable");
    return WaveLoad::kNotFound;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[16384];
  bool tooLarge = false;
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0) {
    if (bytes.size() + got > kMaxWaveFileBytes) {
      tooLarge = true;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    Fail(error, "read error");
    return WaveLoad::kNotFound;
  }
  if (tooLarge) {
    Fail(error, "file too large");
    return WaveLoad::kMalformed;
  }
  WaveData wave;
  if (!ParseWave(bytes.data(), bytes.size(), &wave, error)) return WaveLoad::kMalformed;
  wave.source = gamePath;
  *out = std::move(wave);
  return WaveLoad::kLoaded;
}

}  // namespace audio
