#pragma once
// A small .avi writer for the demo videos and the video tests: one video
// stream of 8-bit palette pictures, run-length encoded (BI_RLE8), with an
// index, and no sound. Every picture is a known pattern, so tests can check
// decoded colours: the top half kDemoVideoTop, the bottom half
// kDemoVideoBottom, and a kDemoVideoBox square (an eighth of the height a
// side, centred on the middle line) that moves right by two pixels a frame
// from x = width / 8. Header-only, so tests and benchmarks use it too.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace demodata {

inline constexpr uint32_t kDemoVideoTop = 0xC82828;     // 0xRRGGBB
inline constexpr uint32_t kDemoVideoBottom = 0x2828C8;  // 0xRRGGBB
inline constexpr uint32_t kDemoVideoBox = 0xF0F0F0;     // 0xRRGGBB

// The palette index of pixel (x, y) (from the top left) of frame `frame`.
inline uint8_t DemoVideoPixel(int32_t width, int32_t height, int32_t frame, int32_t x, int32_t y) {
  const int32_t side = std::max(1, height / 8);
  const int32_t left = width / 8 + 2 * frame;
  const int32_t top = height / 2 - side / 2;
  if (x >= left && x < left + side && y >= top && y < top + side) return 3;
  return y < height / 2 ? 1 : 2;
}

// The whole file: `frames` pictures of width x height at `fps` per second.
inline std::vector<uint8_t> DemoVideoAvi(int32_t width, int32_t height, int32_t frames, int32_t fps) {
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

  const size_t riff = open("RIFF", "AVI ");
  const size_t hdrl = open("LIST", "hdrl");
  const size_t avih = open("avih", nullptr);
  u32(static_cast<uint32_t>(1000000 / fps));  // microseconds per frame
  u32(static_cast<uint32_t>(largest * static_cast<size_t>(fps)));
  u32(0);     // padding granularity
  u32(0x10);  // has an index
  u32(static_cast<uint32_t>(frames));
  u32(0);  // initial frames
  u32(1);  // streams
  u32(static_cast<uint32_t>(largest));
  u32(static_cast<uint32_t>(width));
  u32(static_cast<uint32_t>(height));
  for (int i = 0; i < 4; ++i) u32(0);
  close(avih);
  const size_t strl = open("LIST", "strl");
  const size_t strh = open("strh", nullptr);
  tag("vids");
  u32(0);  // handler
  u32(0);  // flags
  u16(0);  // priority
  u16(0);  // language
  u32(0);  // initial frames
  u32(1);  // scale
  u32(static_cast<uint32_t>(fps));
  u32(0);  // start
  u32(static_cast<uint32_t>(frames));
  u32(static_cast<uint32_t>(largest));
  u32(0xFFFFFFFF);  // quality
  u32(0);           // sample size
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
  close(hdrl);

  const size_t movi = open("LIST", "movi");
  std::vector<uint32_t> offsets;
  for (const std::vector<uint8_t>& p : pictures) {
    offsets.push_back(static_cast<uint32_t>(out.size() - (movi + 4)));
    const size_t chunk = open("00dc", nullptr);
    out.insert(out.end(), p.begin(), p.end());
    close(chunk);
  }
  close(movi);
  const size_t idx1 = open("idx1", nullptr);
  for (size_t i = 0; i < pictures.size(); ++i) {
    tag("00dc");
    u32(0x10);  // key frame
    u32(offsets[i]);
    u32(static_cast<uint32_t>(pictures[i].size()));
  }
  close(idx1);
  close(riff);
  return out;
}

}  // namespace demodata
