#pragma once
// Whether a control can be seen before the mouse touches it: the judgement
// the per-control check of the end-to-end runs makes on each screen shot.
//
// A screen shot (RunRecords.h) comes with the same frame drawn without the
// controls of the windows that take the input - the ground under them - and
// the list of those controls. A control shows when, in its rectangle,
// - its own picture changes the ground visibly (a drawn button), or
// - the ground itself carries a mark that the plain ground around the
//   rectangle lacks (a button painted into the screen's background, as the
//   menus' pictures do), or that the rectangle's own plain edge lacks (a
//   word painted on a panel as narrow as the button), or
// - the ground frames it: a box of one colour round the rectangle whose
//   edges lie a little past its sides (a text field's box, which holds the
//   whole line of its text and so reaches past the field).
// A busy ground around the rectangle (the battlefield, a map) proves nothing
// by the second rule: there only the control's own picture counts. The
// ground around leaves out the other controls' rectangles (`others`), so
// buttons painted side by side are each judged against the screen.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// A picture in memory: red, green, blue, alpha bytes, rows top first.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
  // Empty when the file cannot be read as a 32-bit PNG.
  static Picture Read(const std::string& file);
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The share of the picture's pixels that have its commonest colour: 1 for a
// picture of one colour, 0 for an empty one.
double CommonestColourShare(const Picture& p);

// The red, green and blue of the picture's pixel (x, y).
std::array<int32_t, 3> ColourAt(const Picture& p, int32_t x, int32_t y);
// The part of `r` inside the picture.
Rect ClippedTo(const Rect& r, const Picture& p);

enum class Visibility {
  kOwnPicture,  // the control's picture marks its rectangle
  kOnGround,    // the ground marks the rectangle
  kUnseen,      // nothing tells the rectangle from the ground around it
};

Visibility JudgeControl(const Picture& shot, const Picture& ground, const Rect& rect,
                        const std::vector<Rect>& others = {});

// One line of a shot's control list.
struct ListedControl {
  std::string window;
  std::string index;
  std::string kind;  // the control's class: Button, Switch, TextEdit, Gadget
  bool enabled = false;
  Rect rect;
};
std::vector<ListedControl> ReadControlList(const std::string& file);

}  // namespace e2e
