#pragma once
// Builds .wav file images for the audio tests: a plain PCM file of a given
// format and length, and the pieces to assemble broken ones.
#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A "fmt " chunk body of plain PCM.
inline std::vector<uint8_t> FmtBody(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t formatTag = 1) {
  std::vector<uint8_t> f;
  uint16_t block = static_cast<uint16_t>(channels * (bits / 8));
  PutU16(f, formatTag);
  PutU16(f, channels);
  PutU32(f, rate);
  PutU32(f, rate * block);
  PutU16(f, block);
  PutU16(f, bits);
  return f;
}

inline void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body,
                     uint32_t declaredSize) {
  PutTag(out, tag);
  PutU32(out, declaredSize);
  out.insert(out.end(), body.begin(), body.end());
}
inline void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body) {
  PutChunk(out, tag, body, static_cast<uint32_t>(body.size()));
  if (body.size() & 1) out.push_back(0);
}

// "RIFF" <size> "WAVE" followed by the chunks already in `chunks`.
inline std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  PutU32(out, static_cast<uint32_t>(4 + chunks.size()));
  PutTag(out, "WAVE");
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

// A whole .wav of `ms` milliseconds of a quiet square wave.
inline std::vector<uint8_t> Wave(uint32_t ms, uint16_t channels = 1, uint32_t rate = 8000, uint16_t bits = 8) {
  uint32_t frames = rate * ms / 1000;
  uint32_t block = channels * (bits / 8u);
  std::vector<uint8_t> data(static_cast<size_t>(frames) * block);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(((i / 16) & 1) ? 0x90 : 0x70);
  std::vector<uint8_t> chunks;
  PutChunk(chunks, "fmt ", FmtBody(channels, rate, bits));
  PutChunk(chunks, "data", data);
  return Riff(chunks);
}

inline std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace audio_test
