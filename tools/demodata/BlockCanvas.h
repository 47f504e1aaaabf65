#pragma once
// A small picture drawn in memory for the demo data: flat fills, frames and
// block letters of our own, written out as a .bmp.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/demodata/BmpWriter.h"

namespace demodata {

// Block letters 3 x 5, one row of three bits a digit (top row first).
struct Glyph {
  char c;
  const char* rows;
};
inline constexpr Glyph kGlyphs[] = {
    {'A', "25755"}, {'B', "65656"}, {'C', "34443"}, {'D', "65556"}, {'E', "74647"}, {'F', "74644"}, {'G', "34553"},
    {'H', "55755"}, {'I', "72227"}, {'J', "11153"}, {'K', "55655"}, {'L', "44447"}, {'M', "57755"}, {'N', "65555"},
    {'O', "25552"}, {'P', "65644"}, {'Q', "25573"}, {'R', "65655"}, {'S', "34216"}, {'T', "72222"}, {'U', "55557"},
    {'V', "55552"}, {'W', "55775"}, {'X', "55255"}, {'Y', "55222"}, {'Z', "71247"}, {'0', "75557"}, {'1', "26222"},
    {'2', "61247"}, {'3', "61216"}, {'4', "55711"}, {'5', "74616"}, {'6', "34757"}, {'7', "71122"}, {'8', "75757"},
    {'9', "75716"}, {'-', "00700"}, {'+', "02720"}, {'<', "12421"}, {'>', "42124"}, {'%', "41241"}, {'.', "00002"},
    {'?', "61202"}, {'/', "11244"}, {',', "00012"}, {':', "02020"},
};

inline const char* RowsOf(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return g.rows;
  }
  return nullptr;
}

// A picture being drawn: a fill, then rectangles and labels over it.
class Canvas {
 public:
  Canvas(int32_t w, int32_t h, Rgb fill) : w_(w), h_(h), pixels_(static_cast<size_t>(w * h), fill) {}
  // A picture drawn pixel by pixel, for letters to go over it.
  static Canvas FromPixels(int32_t w, int32_t h, const std::function<Rgb(int32_t, int32_t)>& pixel) {
    Canvas c(w, h, Rgb{0, 0, 0});
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) c.pixels_[static_cast<size_t>(y * w + x)] = pixel(x, y);
    }
    return c;
  }
  void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour) {
    for (int32_t y = std::max(0, top); y < std::min(h_, bottom); ++y) {
      for (int32_t x = std::max(0, left); x < std::min(w_, right); ++x)
        pixels_[static_cast<size_t>(y * w_ + x)] = colour;
    }
  }
  void Frame(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgb colour, int32_t width = 1) {
    Fill(left, top, right, top + width, colour);
    Fill(left, bottom - width, right, bottom, colour);
    Fill(left, top, left + width, bottom, colour);
    Fill(right - width, top, right, bottom, colour);
  }
  // Block letters with their top left at (x, y), `scale` pixels a dot.
  void Text(int32_t x, int32_t y, const std::string& text, int32_t scale, Rgb colour) {
    for (char c : text) {
      const char* rows = RowsOf(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
      if (rows) {
        for (int32_t row = 0; row < 5; ++row) {
          const int32_t bits = rows[row] - '0';
          for (int32_t col = 0; col < 3; ++col) {
            if (bits & (4 >> col)) {
              Fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour);
            }
          }
        }
      }
      x += 4 * scale;
    }
  }
  // A control painted where it sits: a block with a frame and its label
  // centred in the largest letters that fit, at most `maxScale` pixels a dot
  // (one line; words that do not fit at the smallest size are cut).
  void ButtonFace(int32_t left, int32_t top, int32_t right, int32_t bottom, const std::string& label, Rgb fill, Rgb ink,
                  int32_t maxScale = 3) {
    Fill(left, top, right, bottom, fill);
    Frame(left, top, right, bottom, ink, right - left > 24 && bottom - top > 24 ? 2 : 1);
    if (label.empty()) return;
    if (label == "^" || label == "_" || label == "<" || label == ">") {
      Arrow(left, top, right, bottom, label[0], ink);
      return;
    }
    const int32_t w = right - left - 4;
    const int32_t h = bottom - top - 4;
    int32_t scale = std::max(1, std::min({maxScale, h / 5, w / std::max(1, TextWidth(label, 1))}));
    std::string shown = label;
    while (shown.size() > 1 && TextWidth(shown, scale) > w) shown.pop_back();
    CentredText((left + right) / 2, top + (bottom - top - 5 * scale + 1) / 2, shown, scale, ink);
  }
  // A filled triangle pointing up ('^'), down ('_'), left ('<') or right
  // ('>') in the middle of the box, half its size.
  void Arrow(int32_t left, int32_t top, int32_t right, int32_t bottom, char towards, Rgb ink) {
    const bool vertical = towards == '^' || towards == '_';
    const int32_t w = right - left;
    const int32_t h = bottom - top;
    // Along the arrow: its length; across: its base.
    const int32_t length = std::max(2, (vertical ? std::min(h, w * 2) : std::min(w, h * 2)) / 2);
    const int32_t cx = left + w / 2;
    const int32_t cy = top + h / 2;
    for (int32_t i = 0; i < length; ++i) {
      const int32_t half = i * (vertical ? w : h) / (3 * length);
      const int32_t along = (towards == '^' || towards == '<') ? i : length - 1 - i;
      if (vertical) {
        Fill(cx - half, cy - length / 2 + along, cx + half + 1, cy - length / 2 + along + 1, ink);
      } else {
        Fill(cx - length / 2 + along, cy - half, cx - length / 2 + along + 1, cy + half + 1, ink);
      }
    }
  }
  // The width block letters take.
  static int32_t TextWidth(const std::string& text, int32_t scale) {
    return static_cast<int32_t>(text.size()) * 4 * scale - scale;
  }
  void CentredText(int32_t cx, int32_t y, const std::string& text, int32_t scale, Rgb colour) {
    Text(cx - TextWidth(text, scale) / 2, y, text, scale, colour);
  }
  bool Write(const InstallDir& dir, const std::string& relative) const {
    return WriteBmp(dir, relative, w_, h_,
                    [this](int32_t x, int32_t y) { return pixels_[static_cast<size_t>(y * w_ + x)]; });
  }
  Rgb At(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y * w_ + x)]; }
  int32_t width() const { return w_; }
  int32_t height() const { return h_; }

 private:
  int32_t w_;
  int32_t h_;
  std::vector<Rgb> pixels_;
};

}  // namespace demodata
