#pragma once
// A small .avi writer for the demo videos and the video tests: one video
// stream of 8-bit palette pictures, run-length encoded (BI_RLE8), optionally
// a sound stream of 16-bit mono PCM, interleaved a picture's worth at a
// time, with an index. Every picture is a known pattern, so tests can check
// decoded colours: the top half kDemoVideoTop, the bottom half
// kDemoVideoBottom, and a kDemoVideoBox square (an eighth of the height a
// side, centred on the middle line) that moves right by two pixels a frame
// from x = width / 8. The sound is a known tone (DemoToneSample) as long as
// the pictures. Header-only, so tests and benchmarks use it too.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace demodata {

inline constexpr uint32_t kDemoVideoTop = 0xC82828;     // 0xRRGGBB
inline constexpr uint32_t kDemoVideoBottom = 0x2828C8;  // 0xRRGGBB
inline constexpr uint32_t kDemoVideoBox = 0xF0F0F0;     // 0xRRGGBB

// The demo sound: a sine tone, 16-bit mono.
inline constexpr int32_t kDemoSoundRate = 22050;
inline constexpr int32_t kDemoToneHz = 440;
inline constexpr int32_t kDemoToneAmplitude = 6000;

// Sample `index` of the tone at `rate` samples per second.
inline int16_t DemoToneSample(int32_t rate, int64_t index) {
  const double turns = static_cast<double>(index % rate) * kDemoToneHz / rate;
  return static_cast<int16_t>(std::lround(kDemoToneAmplitude * std::sin(2.0 * 3.14159265358979323846 * turns)));
}

// The tone's samples in the sound of `frames` pictures at `fps` a second.
inline int64_t DemoToneLength(int32_t rate, int32_t frames, int32_t fps) { return int64_t{frames} * rate / fps; }

// The palette index of pixel (x, y) (from the top left) of frame `frame`.
inline uint8_t DemoVideoPixel(int32_t width, int32_t height, int32_t frame, int32_t x, int32_t y) {
  const int32_t side = std::max(1, height / 8);
  const int32_t left = width / 8 + 2 * frame;
  const int32_t top = height / 2 - side / 2;
  if (x >= left && x < left + side && y >= top && y < top + side) return 3;
  return y < height / 2 ? 1 : 2;
}

// The whole file: `frames` pictures of width x height at `fps` per second,
// with the demo tone at `soundRate` samples per second beside them (no sound
// stream when 0).
inline std::vector<uint8_t> DemoVideoAvi(int32_t width, int32_t height, int32_t frames, int32_t fps,
                                         int32_t soundRate = 0) {
  std::vector<uint8_t> out;
  auto u8 = [&out](uint32_t v) { out.push_back(static_cast<uint8_t>(v)); };
  auto u16 = [&u8](uint32_t v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  };
  auto u32 = [&u16](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  auto tag = [&u8](const char* t) {
    for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(t[i]));
  };
  auto patch = [&out](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
  };
  // Opens a chunk (or a LIST with `list` as its type); returns where its size goes.
  auto open = [&](const char* id, const char* list) {
    tag(id);
    const size_t at = out.size();
    u32(0);
    if (list) tag(list);
    return at;
  };
  auto close = [&](size_t at) {
    patch(at, static_cast<uint32_t>(out.size() - at - 4));
    if (out.size() % 2) u8(0);
  };

  // The pictures, encoded first: rows bottom up, each a list of runs of at
  // most 255 pixels, ended by an end-of-line mark; the last by end of picture.
  std::vector<std::vector<uint8_t>> pictures;
  size_t largest = 0;
  for (int32_t f = 0; f < frames; ++f) {
    std::vector<uint8_t> rle;
    for (int32_t y = height - 1; y >= 0; --y) {
      int32_t x = 0;
      while (x < width) {
        const uint8_t index = DemoVideoPixel(width, height, f, x, y);
        int32_t run = 1;
        while (x + run < width && run < 255 && DemoVideoPixel(width, height, f, x + run, y) == index) ++run;
        rle.push_back(static_cast<uint8_t>(run));
        rle.push_back(index);
        x += run;
      }
      rle.push_back(0);
      rle.push_back(y == 0 ? 1 : 0);
    }
    largest = std::max(largest, rle.size());
    pictures.push_back(std::move(rle));
  }

  // The sound, cut into one piece per picture: samples from f * rate / fps.
  std::vector<std::vector<uint8_t>> sounds;
  size_t largestSound = 0;
  const int64_t soundLength = soundRate > 0 ? DemoToneLength(soundRate, frames, fps) : 0;
  for (int32_t f = 0; soundRate > 0 && f < frames; ++f) {
    std::vector<uint8_t> pcm;
    for (int64_t i = int64_t{f} * soundRate / fps; i < int64_t{f + 1} * soundRate / fps; ++i) {
      const auto v = static_cast<uint16_t>(DemoToneSample(soundRate, i));
      pcm.push_back(static_cast<uint8_t>(v & 0xFF));
      pcm.push_back(static_cast<uint8_t>(v >> 8));
    }
    largestSound = std::max(largestSound, pcm.size());
    sounds.push_back(std::move(pcm));
  }
  const bool hasSound = soundRate > 0;

  const size_t riff = open("RIFF", "AVI ");
  const size_t hdrl = open("LIST", "hdrl");
  const size_t avih = open("avih", nullptr);
  u32(static_cast<uint32_t>(1000000 / fps));  // microseconds per frame
  u32(static_cast<uint32_t>(largest * static_cast<size_t>(fps)) + (hasSound ? 2u * soundRate : 0u));
  u32(0);     // padding granularity
  u32(0x10);  // has an index
  u32(static_cast<uint32_t>(frames));
  u32(0);                 // initial frames
  u32(hasSound ? 2 : 1);  // streams
  u32(static_cast<uint32_t>(std::max(largest, largestSound)));
  u32(static_cast<uint32_t>(width));
  u32(static_cast<uint32_t>(height));
  for (int i = 0; i < 4; ++i) u32(0);
  close(avih);
  const size_t strl = open("LIST", "strl");
  // A stream header up to its frame rectangle: the kind, units a second,
  // length in units, the largest chunk and the size of one sample.
  auto streamHeader = [&](const char* kind, uint32_t rate, uint32_t length, uint32_t largestChunk, uint32_t sample) {
    tag(kind);
    u32(0);  // handler
    u32(0);  // flags
    u16(0);  // priority
    u16(0);  // language
    u32(0);  // initial frames
    u32(1);  // scale
    u32(rate);
    u32(0);  // start
    u32(length);
    u32(largestChunk);
    u32(0xFFFFFFFF);  // quality
    u32(sample);
  };
  const size_t strh = open("strh", nullptr);
  streamHeader("vids", static_cast<uint32_t>(fps), static_cast<uint32_t>(frames), static_cast<uint32_t>(largest), 0);
  u16(0);
  u16(0);
  u16(static_cast<uint32_t>(width));
  u16(static_cast<uint32_t>(height));
  close(strh);
  const size_t strf = open("strf", nullptr);
  u32(40);
  u32(static_cast<uint32_t>(width));
  u32(static_cast<uint32_t>(height));
  u16(1);  // planes
  u16(8);  // bits per pixel
  u32(1);  // BI_RLE8
  u32(static_cast<uint32_t>(largest));
  u32(0);
  u32(0);
  u32(256);  // colours used
  u32(0);
  const uint32_t palette[4] = {0x000000, kDemoVideoTop, kDemoVideoBottom, kDemoVideoBox};
  for (int32_t i = 0; i < 256; ++i) {
    const uint32_t c = i < 4 ? palette[i] : 0;
    u8(c & 0xFF);
    u8((c >> 8) & 0xFF);
    u8((c >> 16) & 0xFF);
    u8(0);
  }
  close(strf);
  close(strl);
  if (hasSound) {
    const size_t sstrl = open("LIST", "strl");
    const size_t sstrh = open("strh", nullptr);
    // One sample: 16-bit mono.
    streamHeader("auds", static_cast<uint32_t>(soundRate), static_cast<uint32_t>(soundLength),
                 static_cast<uint32_t>(largestSound), 2);
    for (int i = 0; i < 4; ++i) u16(0);
    close(sstrh);
    const size_t sstrf = open("strf", nullptr);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(soundRate));
    u32(static_cast<uint32_t>(soundRate) * 2u);  // bytes a second
    u16(2);                                      // block
    u16(16);                                     // bits
    u16(0);                                      // no extra bytes
    close(sstrf);
    close(sstrl);
  }
  close(hdrl);

  struct Entry {
    const char* id;
    uint32_t offset;
    uint32_t size;
  };
  std::vector<Entry> index;
  const size_t movi = open("LIST", "movi");
  auto put = [&](const char* id, const std::vector<uint8_t>& body) {
    index.push_back({id, static_cast<uint32_t>(out.size() - (movi + 4)), static_cast<uint32_t>(body.size())});
    const size_t chunk = open(id, nullptr);
    out.insert(out.end(), body.begin(), body.end());
    close(chunk);
  };
  for (size_t f = 0; f < pictures.size(); ++f) {
    put("00dc", pictures[f]);
    if (hasSound && !sounds[f].empty()) put("01wb", sounds[f]);
  }
  close(movi);
  const size_t idx1 = open("idx1", nullptr);
  for (const Entry& e : index) {
    tag(e.id);
    u32(0x10);  // key frame
    u32(e.offset);
    u32(e.size);
  }
  close(idx1);
  close(riff);
  return out;
}

}  // namespace demodata
