#include "app/e2e/ControlVisibility.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/kit/Image.h"

namespace e2e {

namespace {

// Two colours a player tells apart: one channel differs by this much.
constexpr int32_t kVisibleStep = 40;
// The band around a rectangle that is its surrounding ground: a little away
// from it, past a frame drawn round a painted button.
constexpr int32_t kRingGap = 3;
constexpr int32_t kRingWidth = 4;
// The ground around is plain when it is mostly (this share) of a few
// colours, each a fifth of it or more; a thin line through it (the frame of
// a panel nearby) is no colour of the ground.
constexpr double kPlainShare = 0.6;
constexpr int32_t kGroundColourFifths = 5;
// The band just inside a rectangle that is its edge.
constexpr int32_t kEdgeWidth = 2;
// How far past a rectangle's side the edge of a box the ground draws round
// it may lie.
constexpr int32_t kBoxReach = 24;

using Colour = std::array<int32_t, 3>;

bool Differ(const Colour& a, const Colour& b) {
  for (size_t c = 0; c < 3; ++c) {
    if (std::abs(a[c] - b[c]) >= kVisibleStep) return true;
  }
  return false;
}

// The pixels that must differ for a mark: a small label's worth, and more in
// a large control.
int32_t MarkPixels(const Rect& r) { return std::max(12, (r.right - r.left) * (r.bottom - r.top) / 50); }

bool Inside(const Rect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The colours a band of the ground is made of, when it is made of a few
// (each a fifth of the band or more, together most of it); none when it is
// busy. The band is the pixels of `area` that `inBand` takes.
template <typename InBand>
std::vector<Colour> PlainColours(const Picture& ground, const Rect& area, InBand inBand) {
  std::map<int32_t, std::pair<Colour, int32_t>> bins;  // colour sum and count by coarse colour
  int32_t total = 0;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      if (!inBand(x, y)) continue;
      const Colour c = ColourAt(ground, x, y);
      auto& bin = bins[(c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16)];
      for (size_t k = 0; k < 3; ++k) bin.first[k] += c[k];
      ++bin.second;
      ++total;
    }
  }
  std::vector<Colour> colours;
  int32_t covered = 0;
  for (const auto& [key, bin] : bins) {
    if (bin.second * kGroundColourFifths < total) continue;
    colours.push_back({bin.first[0] / bin.second, bin.first[1] / bin.second, bin.first[2] / bin.second});
    covered += bin.second;
  }
  if (total == 0 || static_cast<double>(covered) < kPlainShare * static_cast<double>(total)) return {};
  return colours;
}

// The pixels of `area` on the ground that differ from every one of `plain`.
int32_t Marks(const Picture& ground, const Rect& area, const std::vector<Colour>& plain) {
  int32_t marked = 0;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      const Colour c = ColourAt(ground, x, y);
      marked += std::all_of(plain.begin(), plain.end(), [&c](const Colour& a) { return Differ(c, a); }) ? 1 : 0;
    }
  }
  return marked;
}

// Whether the ground draws a box round the rectangle: from its middle, the
// ground keeps the colour it has there along its row and its column to the
// rectangle's sides, and changes visibly a little past each of them.
bool GroundFrames(const Picture& ground, const Rect& r) {
  const int32_t cx = (r.left + r.right) / 2;
  const int32_t cy = (r.top + r.bottom) / 2;
  const Colour fill = ColourAt(ground, cx, cy);
  const struct {
    int32_t dx, dy, side;
  } ways[] = {{-1, 0, r.left}, {1, 0, r.right - 1}, {0, -1, r.top}, {0, 1, r.bottom - 1}};
  for (const auto& w : ways) {
    int32_t x = cx, y = cy;
    while (x >= 0 && y >= 0 && x < ground.width && y < ground.height && !Differ(ColourAt(ground, x, y), fill)) {
      x += w.dx;
      y += w.dy;
    }
    const int32_t past = w.dx != 0 ? (x - w.side) * w.dx : (y - w.side) * w.dy;
    if (past <= 0 || past > kBoxReach || x < 0 || y < 0 || x >= ground.width || y >= ground.height) return false;
  }
  return true;
}

// Whether the ground marks the rectangle: against the plain ground around
// it (a button painted on the screen's page), or, where the rectangle's own
// edge is plain, inside it (a word painted on a panel no wider than the
// button, as the orders menu's).
bool GroundMarks(const Picture& ground, const Rect& r, const std::vector<Rect>& others, int32_t needed) {
  const int32_t out = kRingGap + kRingWidth;
  const Rect outer = ClippedTo({r.left - out, r.top - out, r.right + out, r.bottom + out}, ground);
  const Rect gap{r.left - kRingGap, r.top - kRingGap, r.right + kRingGap, r.bottom + kRingGap};
  const std::vector<Colour> around = PlainColours(ground, outer, [&](int32_t x, int32_t y) {
    return !Inside(gap, x, y) &&
           std::none_of(others.begin(), others.end(), [x, y](const Rect& o) { return Inside(o, x, y); });
  });
  if (!around.empty() && Marks(ground, r, around) >= needed) return true;
  if (GroundFrames(ground, r)) return true;
  const Rect inner{r.left + kEdgeWidth, r.top + kEdgeWidth, r.right - kEdgeWidth, r.bottom - kEdgeWidth};
  if (inner.right <= inner.left || inner.bottom <= inner.top) return false;
  const std::vector<Colour> edge =
      PlainColours(ground, r, [&inner](int32_t x, int32_t y) { return !Inside(inner, x, y); });
  return !edge.empty() && Marks(ground, inner, edge) >= needed;
}

}  // namespace

std::array<int32_t, 3> ColourAt(const Picture& p, int32_t x, int32_t y) {
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
  return {p.rgba[at], p.rgba[at + 1], p.rgba[at + 2]};
}

Rect ClippedTo(const Rect& r, const Picture& p) {
  return {std::max(0, r.left), std::max(0, r.top), std::min(p.width, r.right), std::min(p.height, r.bottom)};
}

Picture Picture::Read(const std::string& file) {
  Picture picture;
  RwImage* image = RtPNGImageRead(file.c_str());
  if (!image) return picture;
  if (RwImageGetDepth(image) == 32) {
    picture.width = RwImageGetWidth(image);
    picture.height = RwImageGetHeight(image);
    const RwUInt8* pixels = RwImageGetPixels(image);
    const int32_t stride = RwImageGetStride(image);
    for (int32_t y = 0; y < picture.height; ++y) {
      const RwUInt8* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
      picture.rgba.insert(picture.rgba.end(), row, row + static_cast<size_t>(picture.width) * 4);
    }
  }
  RwImageDestroy(image);
  return picture;
}

double CommonestColourShare(const Picture& p) {
  if (p.width <= 0 || p.height <= 0) return 0.0;
  std::vector<uint32_t> colours;
  colours.reserve(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
  for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
    colours.push_back(uint32_t{p.rgba[i]} | uint32_t{p.rgba[i + 1]} << 8 | uint32_t{p.rgba[i + 2]} << 16);
  std::sort(colours.begin(), colours.end());
  size_t most = 0;
  for (size_t run = 0; run < colours.size();) {
    const size_t end =
        static_cast<size_t>(std::upper_bound(colours.begin() + run, colours.end(), colours[run]) - colours.begin());
    most = std::max(most, end - run);
    run = end;
  }
  return static_cast<double>(most) / static_cast<double>(colours.size());
}

Visibility JudgeControl(const Picture& shot, const Picture& ground, const Rect& rect, const std::vector<Rect>& others) {
  const Rect r = ClippedTo(rect, shot);
  if (r.right <= r.left || r.bottom <= r.top || shot.width != ground.width || shot.height != ground.height) {
    return Visibility::kUnseen;
  }
  const int32_t needed = MarkPixels(r);
  int32_t changed = 0;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    for (int32_t x = r.left; x < r.right; ++x) changed += Differ(ColourAt(shot, x, y), ColourAt(ground, x, y)) ? 1 : 0;
  }
  if (changed >= needed) return Visibility::kOwnPicture;
  return GroundMarks(ground, r, others, needed) ? Visibility::kOnGround : Visibility::kUnseen;
}

std::vector<ListedControl> ReadControlList(const std::string& file) {
  std::vector<ListedControl> controls;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    ListedControl c;
    int enabled = 0;
    if (words >> c.window >> c.index >> c.kind >> enabled >> c.rect.left >> c.rect.top >> c.rect.right >>
        c.rect.bottom) {
      c.enabled = enabled != 0;
      controls.push_back(c);
    }
  }
  return controls;
}

}  // namespace e2e
