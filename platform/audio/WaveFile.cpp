#include "platform/audio/WaveFile.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/win32/Files.h"

namespace audio {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatMsAdpcm = 2;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatALaw = 6;
constexpr uint16_t kFormatMuLaw = 7;
constexpr uint16_t kFormatImaAdpcm = 0x11;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kMinFmtBytes = 16;
constexpr size_t kExtensibleFmtBytes = 40;
// A data chunk of this size was written where the length was not known (to
// a pipe); so is one larger than the file.
constexpr uint32_t kUnknownLength = 0xFFFFFFFFu;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void PutWaveU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool FailWave(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

struct WaveFormat {
  uint16_t tag = 0;  // the plain tag, also for the extensible header
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  uint16_t blockAlign = 0;
  // 8 or 16-bit PCM, taken as it is; anything else SDL decodes.
  bool Plain() const { return tag == kFormatPcm && (bits == 8 || bits == 16); }
};

bool ReadFormat(const uint8_t* p, size_t size, WaveFormat* format, std::string* error) {
  if (size < kMinFmtBytes) return FailWave(error, "format chunk too short");
  uint16_t tag = ReadU16(p);
  if (tag == kFormatExtensible) {
    // The sub-format's first two bytes carry the plain format tag.
    if (size < kExtensibleFmtBytes) return FailWave(error, "format chunk too short");
    tag = ReadU16(p + 24);
  }
  format->tag = tag;
  format->channels = ReadU16(p + 2);
  format->rate = ReadU32(p + 4);
  format->blockAlign = ReadU16(p + 12);
  format->bits = ReadU16(p + 14);
  switch (tag) {
    case kFormatPcm:
      if (format->bits != 8 && format->bits != 16 && format->bits != 24 && format->bits != 32) {
        return FailWave(error, "not 8, 16, 24 or 32 bits per sample");
      }
      break;
    case kFormatFloat:
      if (format->bits != 32) return FailWave(error, "not 32-bit floating-point samples");
      break;
    case kFormatALaw:
    case kFormatMuLaw:
      if (format->bits != 8) return FailWave(error, "not 8 bits per A-law or mu-law sample");
      break;
    case kFormatMsAdpcm:
    case kFormatImaAdpcm:
      if (format->bits != 4) return FailWave(error, "not 4 bits per ADPCM sample");
      break;
    default:
      return FailWave(error, "not a sound coding the reader takes");
  }
  if (format->channels != 1 && format->channels != 2) return FailWave(error, "not one or two channels");
  if (format->rate < kMinWaveRate || format->rate > kMaxWaveRate) return FailWave(error, "sample rate out of range");
  // ADPCM blocks hold many frames; SDL checks their size against the header.
  const bool adpcm = tag == kFormatMsAdpcm || tag == kFormatImaAdpcm;
  if (!adpcm && format->blockAlign != format->channels * (format->bits / 8)) {
    return FailWave(error, "block size does not match");
  }
  if (adpcm && format->blockAlign == 0) return FailWave(error, "block size does not match");
  return true;
}

// -1..1 to 16 bits, rounded to nearest and held inside; NaN is silence.
int32_t FloatTo16(float v) {
  if (!(v == v)) return 0;
  const float scaled = std::nearbyint(v * 32768.0f);
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<int32_t>(scaled);
}

// Decodes coded samples (ADPCM, A-law, mu-law, 24 and 32-bit integers,
// floating point) through SDL into 16-bit PCM of the same rate and channels.
// SDL is given a file of only the format and data chunks, the data's size
// as found, so what it reads is what was checked here.
bool DecodeWithSdl(const uint8_t* fmt, uint32_t fmtSize, const WaveFormat& format, const uint8_t* data, size_t dataSize,
                   WaveData* out, std::string* error) {
  // 16-bit PCM takes at most four times the bytes of 4-bit ADPCM.
  const uint64_t mostDecoded = static_cast<uint64_t>(dataSize) * 16 / format.bits;
  if (mostDecoded > kMaxWaveFileBytes) return FailWave(error, "sound too long once decoded");
  // Whole frames only (an ADPCM block cut short still holds some).
  if (format.bits >= 8) dataSize -= dataSize % format.blockAlign;
  std::vector<uint8_t> file;
  file.reserve(28 + fmtSize + dataSize);
  file.insert(file.end(), {'R', 'I', 'F', 'F'});
  PutWaveU32(file, static_cast<uint32_t>(20 + fmtSize + (fmtSize & 1u) + dataSize));
  file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutWaveU32(file, fmtSize);
  file.insert(file.end(), fmt, fmt + fmtSize);
  if (fmtSize & 1u) file.push_back(0);
  file.insert(file.end(), {'d', 'a', 't', 'a'});
  PutWaveU32(file, static_cast<uint32_t>(dataSize));
  file.insert(file.end(), data, data + dataSize);

  SDL_AudioSpec spec{};
  Uint8* decoded = nullptr;
  Uint32 decodedBytes = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &decoded, &decodedBytes)) {
    if (error) *error = std::string("cannot decode the samples (") + SDL_GetError() + ")";
    return false;
  }
  if (spec.channels != format.channels || spec.freq != static_cast<int>(format.rate)) {
    SDL_FreeWAV(decoded);
    return FailWave(error, "decoded to another format");
  }
  // SDL gives 16-bit samples for ADPCM, A-law and mu-law, 32-bit ones for
  // 24 and 32-bit integers, floats for floating point. The wider ones are
  // brought to 16 bits here: SDL's own conversion goes through floats scaled
  // by 32767 and is up to two steps off.
  std::vector<uint8_t> pcm;
  const size_t sampleBytes = SDL_AUDIO_BITSIZE(spec.format) / 8u;
  const size_t count = sampleBytes == 0 ? 0 : decodedBytes / sampleBytes;
  pcm.reserve(count * 2);
  auto put = [&pcm](int32_t v) {
    pcm.push_back(static_cast<uint8_t>(v & 0xFF));
    pcm.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  bool known = true;
  for (size_t i = 0; i < count && known; ++i) {
    switch (spec.format) {
      case AUDIO_S16SYS: {
        int16_t v;
        std::memcpy(&v, decoded + i * 2, 2);
        put(v);
        break;
      }
      case AUDIO_S32SYS: {
        int32_t v;
        std::memcpy(&v, decoded + i * 4, 4);
        put(v >> 16);
        break;
      }
      case AUDIO_F32SYS: {
        float v;
        std::memcpy(&v, decoded + i * 4, 4);
        put(FloatTo16(v));
        break;
      }
      default:
        known = false;
        break;
    }
  }
  SDL_FreeWAV(decoded);
  if (!known) return FailWave(error, "decoded to another format");
  const size_t frame = static_cast<size_t>(format.channels) * 2;
  pcm.resize(pcm.size() - pcm.size() % frame);
  if (pcm.empty()) return FailWave(error, "no sound data");
  out->channels = format.channels;
  out->samplesPerSecond = format.rate;
  out->bitsPerSample = 16;
  out->samples = std::move(pcm);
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
  if (!out) return FailWave(error, "no data");
  if (!bytes || size < 12) return FailWave(error, "too short for a RIFF header");
  if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    return FailWave(error, "not a RIFF WAVE file");
  }
  WaveFormat format;
  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  size_t pos = 12;
  while (size - pos >= 8) {
    const uint8_t* header = bytes + pos;
    const uint32_t declared = ReadU32(header + 4);
    size_t chunkSize = declared;
    size_t body = pos + 8;
    size_t available = size - body;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (chunkSize > available) return FailWave(error, "format chunk cut short");
      if (!ReadFormat(bytes + body, chunkSize, &format, error)) return false;
      fmt = bytes + body;
      fmtSize = declared;
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (!fmt) return FailWave(error, "sound data before the format chunk");
      if (declared == kUnknownLength || chunkSize > available) chunkSize = available;  // runs to the end
      if (!format.Plain()) return DecodeWithSdl(fmt, fmtSize, format, bytes + body, chunkSize, out, error);
      size_t whole = chunkSize - chunkSize % format.blockAlign;
      if (whole == 0) return FailWave(error, "no sound data");
      out->channels = format.channels;
      out->samplesPerSecond = format.rate;
      out->bitsPerSample = format.bits;
      out->samples.assign(bytes + body, bytes + body + whole);
      return true;
    }
    if (chunkSize > available) return FailWave(error, "chunk cut short");
    // Chunks are padded to an even length; the pad byte may be missing at the end.
    pos = body + chunkSize;
    if ((chunkSize & 1u) != 0 && pos < size) ++pos;
  }
  return FailWave(error, fmt ? "no sound data" : "no format chunk");
}

WaveLoad LoadWaveFile(const std::string& gamePath, WaveData* out, std::string* error) {
  if (!out) {
    FailWave(error, "no data");
    return WaveLoad::kMalformed;
  }
  FILE* f = platform::OpenGameFile(gamePath.c_str(), "rb");
  if (!f) {
    FailWave(error, "file not found or not readable");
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
    FailWave(error, "read error");
    return WaveLoad::kNotFound;
  }
  if (tooLarge) {
    FailWave(error, "file too large");
    return WaveLoad::kMalformed;
  }
  WaveData wave;
  if (!ParseWave(bytes.data(), bytes.size(), &wave, error)) return WaveLoad::kMalformed;
  wave.source = gamePath;
  *out = std::move(wave);
  return WaveLoad::kLoaded;
}

}  // namespace audio
