#include "app/e2e/BlockWords.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <vector>

#include "tools/demodata/BlockCanvas.h"

namespace e2e {

namespace {

// The letters' sizes tried, in pixels a dot.
constexpr int32_t kLargestDot = 8;
// The dots of one letter stay this close to their mean colour; every other
// dot of the word and round it is at least this far from it.
constexpr int32_t kSameInk = 48;
constexpr int32_t kApart = 40;
// A triangle is at least this many pixels each way.
constexpr int32_t kSmallestArrow = 5;

using Colour = std::array<int32_t, 3>;

int32_t ColourDistance(const Colour& a, const Colour& b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// A dot of the word's pattern, in dots from the word's top left.
struct Dot {
  int32_t column, row;
};
struct Pattern {
  std::vector<Dot> ink;    // the letters' dots
  std::vector<Dot> clear;  // the rest of the letters' cells, the gaps and the ring round the word
  int32_t columns = 0, rows = 0;
};

Pattern PatternOf(const std::string& word, bool stacked) {
  Pattern p;
  const int32_t n = static_cast<int32_t>(word.size());
  p.columns = stacked ? 3 : 4 * n - 1;
  p.rows = stacked ? 6 * n - 1 : 5;
  std::vector<std::vector<bool>> inked(static_cast<size_t>(p.rows), std::vector<bool>(static_cast<size_t>(p.columns)));
  for (int32_t i = 0; i < n; ++i) {
    const char c = word[static_cast<size_t>(i)];
    const char* rows = demodata::RowsOf(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    const int32_t left = stacked ? 0 : 4 * i;
    const int32_t top = stacked ? 6 * i : 0;
    for (int32_t r = 0; rows && r < 5; ++r) {
      for (int32_t col = 0; col < 3; ++col) {
        if ((rows[r] - '0') & (4 >> col)) inked[static_cast<size_t>(top + r)][static_cast<size_t>(left + col)] = true;
      }
    }
  }
  for (int32_t r = -1; r <= p.rows; ++r) {
    for (int32_t c = -1; c <= p.columns; ++c) {
      const bool inside = r >= 0 && r < p.rows && c >= 0 && c < p.columns;
      if (inside && inked[static_cast<size_t>(r)][static_cast<size_t>(c)]) {
        p.ink.push_back({c, r});
      } else {
        p.clear.push_back({c, r});
      }
    }
  }
  return p;
}

bool Overlapping(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// How many groups of mutually overlapping rectangles there are.
int32_t Groups(const std::vector<Rect>& rects) {
  std::vector<int32_t> group(rects.size());
  for (size_t i = 0; i < rects.size(); ++i) group[i] = static_cast<int32_t>(i);
  const auto root = [&group](int32_t i) {
    while (group[static_cast<size_t>(i)] != i) i = group[static_cast<size_t>(i)];
    return i;
  };
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) {
      if (Overlapping(rects[i], rects[j]))
        group[static_cast<size_t>(root(static_cast<int32_t>(j)))] = root(static_cast<int32_t>(i));
    }
  }
  int32_t count = 0;
  for (size_t i = 0; i < rects.size(); ++i) count += root(static_cast<int32_t>(i)) == static_cast<int32_t>(i) ? 1 : 0;
  return count;
}

}  // namespace

int32_t CountBlockWord(const Picture& picture, const Rect& area, const std::string& word, bool stacked) {
  if (word.empty() || picture.rgba.empty()) return 0;
  const Pattern pattern = PatternOf(word, stacked);
  if (pattern.ink.empty()) return 0;
  const Rect a = ClippedTo(area, picture);
  std::vector<Rect> found;
  std::vector<Colour> ink(pattern.ink.size());
  for (int32_t s = 1; s <= kLargestDot; ++s) {
    const int32_t w = pattern.columns * s;
    const int32_t h = pattern.rows * s;
    for (int32_t y = a.top; y + h <= a.bottom; ++y) {
      for (int32_t x = a.left; x + w <= a.right; ++x) {
        // A letter's dot is read at four points inside it (its middle, for
        // a dot of one pixel): it is whole, not a thin line through it. The
        // other dots are read at their middles, the ring round the word on
        // the pixels right next to it.
        const auto pixel = [&](int32_t px, int32_t py, Colour* out) {
          if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return false;
          *out = ColourAt(picture, px, py);
          return true;
        };
        const auto clearAt = [&](const Dot& d, Colour* out) {
          const int32_t px = d.column < 0 ? x - 1 : d.column >= pattern.columns ? x + w : x + d.column * s + s / 2;
          const int32_t py = d.row < 0 ? y - 1 : d.row >= pattern.rows ? y + h : y + d.row * s + s / 2;
          return pixel(px, py, out);
        };
        const int32_t near = s / 4;
        const int32_t far = s - 1 - s / 4;
        bool match = true;
        Colour mean{0, 0, 0};
        int32_t samples = 0;
        Colour first{};
        for (size_t i = 0; i < pattern.ink.size() && match; ++i) {
          const int32_t left = x + pattern.ink[i].column * s;
          const int32_t top = y + pattern.ink[i].row * s;
          for (const auto& [dx, dy] :
               {std::pair{near, near}, std::pair{far, near}, std::pair{near, far}, std::pair{far, far}}) {
            Colour c;
            pixel(left + dx, top + dy, &c);
            if (samples == 0) first = c;
            match = match && ColourDistance(c, first) <= kSameInk;
            for (size_t k = 0; k < 3; ++k) mean[k] += c[k];
            ink[i] = c;
            ++samples;
          }
        }
        if (!match) continue;
        for (int32_t& channel : mean) channel /= samples;
        for (const Colour& c : ink) match = match && ColourDistance(c, mean) <= kSameInk;
        for (size_t i = 0; i < pattern.clear.size() && match; ++i) {
          Colour c;
          if (clearAt(pattern.clear[i], &c)) match = ColourDistance(c, mean) >= kApart;
        }
        if (match) found.push_back({x, y, x + w, y + h});
      }
    }
  }
  return Groups(found);
}

int32_t CountArrows(const Picture& picture, const Rect& area, char direction) {
  const Rect a = ClippedTo(area, picture);
  if (a.right <= a.left || a.bottom <= a.top) return 0;
  // The area's ground: its most common colour (in steps of 16).
  std::map<int32_t, int32_t> counts;
  for (int32_t y = a.top; y < a.bottom; ++y) {
    for (int32_t x = a.left; x < a.right; ++x) {
      const Colour c = ColourAt(picture, x, y);
      ++counts[(c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16)];
    }
  }
  const int32_t groundKey = std::max_element(counts.begin(), counts.end(), [](const auto& l, const auto& r) {
                              return l.second < r.second;
                            })->first;
  const auto ground = [groundKey](const Colour& c) {
    return ((c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16)) == groundKey;
  };
  const int32_t w = a.right - a.left;
  const int32_t h = a.bottom - a.top;
  std::vector<int32_t> patch(static_cast<size_t>(w * h), -1);
  int32_t arrows = 0;
  int32_t next = 0;
  for (int32_t y0 = 0; y0 < h; ++y0) {
    for (int32_t x0 = 0; x0 < w; ++x0) {
      const Colour seed = ColourAt(picture, a.left + x0, a.top + y0);
      if (patch[static_cast<size_t>(y0 * w + x0)] >= 0 || ground(seed)) continue;
      // The patch of the seed's colour that holds it.
      const int32_t id = next++;
      std::vector<std::pair<int32_t, int32_t>> stack{{x0, y0}};
      std::vector<std::pair<int32_t, int32_t>> pixels;
      patch[static_cast<size_t>(y0 * w + x0)] = id;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        pixels.push_back({x, y});
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
          const int32_t nx = x + dx;
          const int32_t ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || patch[static_cast<size_t>(ny * w + nx)] >= 0) continue;
          if (ColourDistance(ColourAt(picture, a.left + nx, a.top + ny), seed) > kSameInk) continue;
          patch[static_cast<size_t>(ny * w + nx)] = id;
          stack.push_back({nx, ny});
        }
      }
      // Its breadth across the arrow, step by step from the tip's side.
      const bool vertical = direction == '^' || direction == '_';
      int32_t lowest = w + h, highest = -1;
      for (const auto& [x, y] : pixels) {
        const int32_t along = vertical ? y : x;
        lowest = std::min(lowest, along);
        highest = std::max(highest, along);
      }
      int32_t acrossLow = w + h, acrossHigh = -1;
      for (const auto& [x, y] : pixels) {
        const int32_t across = vertical ? x : y;
        acrossLow = std::min(acrossLow, across);
        acrossHigh = std::max(acrossHigh, across);
      }
      const int32_t length = highest - lowest + 1;
      if (length < kSmallestArrow || acrossHigh - acrossLow + 1 < kSmallestArrow) continue;
      std::vector<int32_t> breadth(static_cast<size_t>(length), 0);
      for (const auto& [x, y] : pixels) ++breadth[static_cast<size_t>((vertical ? y : x) - lowest)];
      if (direction == '_' || direction == '>') std::reverse(breadth.begin(), breadth.end());
      bool widens = true;
      for (size_t i = 1; i < breadth.size(); ++i) widens = widens && breadth[i] + 1 >= breadth[i - 1];
      // And it fills about half the box round it, as a triangle does (a
      // corner of two lines widens too, but fills little of it).
      const int32_t box = length * breadth.back();
      const bool filled =
          10 * static_cast<int32_t>(pixels.size()) >= 3 * box && 4 * static_cast<int32_t>(pixels.size()) <= 3 * box;
      if (widens && filled && breadth.back() >= 3 * breadth.front() && breadth.back() >= kSmallestArrow) ++arrows;
    }
  }
  return arrows;
}

}  // namespace e2e
