// The task-force screen's pictures: its background with the frames of the
// two lists, the information panel and the point total; the Revert button,
// the disabled Next button, and a flag of each nationality (flat bands of
// our own colours, no real flags).
#include <cstdint>
#include <string>

#include "tools/demodata/BlockCanvas.h"
#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/ScreenColours.h"

namespace demodata {

namespace {

using Box = PixelBox;

// The screen at full size: the two list areas with their headings' bands,
// the side switches' frame, the points box and the information panel. The
// offered list's last column (the free groups, right-aligned at 606) keeps
// clear of the list's right edge.
const Box kLists[] = {{356, 229, 611, 614}, {681, 229, 933, 614}};
const Box kListBands[] = {{356, 187, 611, 226}, {681, 187, 933, 226}};
const Box kPointsBox{130, 335, 235, 370};
const Box kInfoPanel{20, 445, 240, 630};
const Box kSidesFrame{64, 250, 250, 341};

// The buttons whose normal picture is the background's: Revert, Back and
// Next in their colours, and the six scroll arrows (up, down in turn).
struct ButtonArea {
  Box box;
  Rgb fill;
};
const ButtonArea kButtons[] = {
    {{127, 391, 185, 422}, {200, 120, 40}},
    {{269, 665, 351, 708}, {176, 40, 32}},
    {{669, 665, 751, 708}, {48, 140, 60}},
};
const Box kArrows[] = {{324, 187, 345, 222}, {324, 222, 345, 257}, {649, 187, 670, 222},
                       {649, 222, 670, 257}, {25, 491, 50, 527},   {25, 529, 50, 565}};
// The side switches' places, shown while a switch is off.
const Box kAlliedSwitch{72, 258, 144, 333};
const Box kAxisSwitch{167, 258, 242, 333};

// A triangle pointing up (or down) in the middle of the arrow's box.
bool InArrow(const Box& b, bool up, int32_t x, int32_t y) {
  const int32_t h = (b.bottom - b.top) / 2;
  const int32_t top = b.top + (b.bottom - b.top - h) / 2;
  const int32_t row = up ? y - top : top + h - 1 - y;
  if (row < 0 || row >= h) return false;
  const int32_t centre = (b.left + b.right) / 2;
  const int32_t half = row * (b.right - b.left - 6) / (2 * h);
  return x >= centre - half && x <= centre + half;
}

Rgb BackgroundPixel(int32_t x, int32_t y) {
  if (y < 80) return y < 76 ? kOlive : kInk;
  for (const ButtonArea& button : kButtons) {
    if (button.box.OnEdge(x, y, 2)) return kInk;
    if (button.box.Contains(x, y)) return button.fill;
  }
  for (int32_t i = 0; i < 6; ++i) {
    if (kArrows[i].OnEdge(x, y, 1)) return kInk;
    if (kArrows[i].Contains(x, y)) return InArrow(kArrows[i], i % 2 == 0, x, y) ? kInk : kPaper;
  }
  for (const Box& b : {kAlliedSwitch, kAxisSwitch}) {
    if (b.OnEdge(x, y, 2)) return kInk;
    if (b.Contains(x, y)) return Rgb{150, 150, 150};
  }
  for (const Box& b : kLists) {
    if (b.OnEdge(x, y, 3)) return kInk;
    if (b.Contains(x, y)) return kPaper;
  }
  for (const Box& b : kListBands) {
    if (b.OnEdge(x, y, 2)) return kInk;
    if (b.Contains(x, y)) return kOlive;
  }
  for (const Box& b : {kPointsBox, kInfoPanel}) {
    if (b.OnEdge(x, y, 2)) return kInk;
    if (b.Contains(x, y)) return kWhite;
  }
  if (kSidesFrame.OnEdge(x, y, 2)) return kInk;
  return kKhaki;
}

// A flag of three horizontal bands.
bool WriteBandedFlag(const InstallDir& dir, const std::string& relative, Rgb top, Rgb middle, Rgb bottom) {
  constexpr int32_t kW = 32;
  constexpr int32_t kH = 19;
  return WriteBmp(dir, relative, kW, kH, [=](int32_t x, int32_t y) {
    if (Box{0, 0, kW, kH}.OnEdge(x, y, 1)) return kInk;
    return y < kH / 3 ? top : y < 2 * kH / 3 ? middle : bottom;
  });
}

}  // namespace

bool WriteTaskForceBitmaps(const InstallDir& dir) {
  Canvas page = Canvas::FromPixels(1024, 768, BackgroundPixel);
  page.CentredText(512, 24, "TASK FORCE", 5, kWhite);
  // The lists' headings and their columns' (right-aligned over the
  // numbers the screen writes: the cost, how many, and the free ones).
  page.Text(362, 193, "ON OFFER: CLICK TO BUY", 2, kWhite);
  page.Text(687, 193, "CHOSEN: CLICK TO RETURN", 2, kWhite);
  const struct {
    int32_t right;
    const char* label;
  } heads[] = {{546, "COST"}, {576, "LEFT"}, {606, "FREE"}, {866, "COST"}, {901, "TAKEN"}};
  for (const auto& h : heads) page.Text(h.right - Canvas::TextWidth(h.label, 1), 214, h.label, 1, kWhite);
  page.Text(362, 620, "RIGHT CLICK: ABOUT THE GROUP", 2, kInk);
  page.Text(64, 348, "POINTS", 2, kInk);
  page.Text(64, 237, "SIDE", 2, kInk);
  page.CentredText(108, 290, "ALLIES", 2, kInk);
  page.CentredText(204, 290, "AXIS", 2, kInk);
  page.Text(20, 432, "ABOUT THE GROUP", 2, kInk);
  page.ButtonFace(127, 391, 185, 422, "UNDO", Rgb{200, 120, 40}, kInk, 2);
  page.ButtonFace(269, 665, 351, 708, "BACK", Rgb{176, 40, 32}, kWhite, 3);
  page.ButtonFace(669, 665, 751, 708, "NEXT", Rgb{48, 140, 60}, kWhite, 3);
  bool ok = page.Write(dir, "menus/TaskForce/Task_Force_Selection_TAVO.bmp");
  {
    Canvas revert(58, 31, Rgb{200, 120, 40});
    revert.ButtonFace(0, 0, 58, 31, "UNDO", Rgb{200, 120, 40}, kInk, 2);
    ok = revert.Write(dir, "menus/Gizmos/Revert_Button.bmp") && ok;
    Canvas next(82, 43, Rgb{128, 128, 128});
    next.ButtonFace(0, 0, 82, 43, "NEXT", Rgb{128, 128, 128}, Rgb{90, 90, 90}, 3);
    ok = next.Write(dir, "menus/Gizmos/Next_Disabled.bmp") && ok;
  }
  ok = WriteBandedFlag(dir, "menus/Gizmos/US_Flag.bmp", Rgb{44, 78, 160}, kWhite, Rgb{176, 40, 32}) && ok;
  ok =
      WriteBandedFlag(dir, "menus/Gizmos/British_Flag.bmp", Rgb{176, 40, 32}, Rgb{44, 78, 160}, Rgb{176, 40, 32}) && ok;
  ok = WriteBandedFlag(dir, "menus/Gizmos/Canadien_Flag.bmp", Rgb{176, 40, 32}, kWhite, kWhite) && ok;
  ok = WriteBandedFlag(dir, "menus/Gizmos/French_Flag.bmp", Rgb{44, 78, 160}, Rgb{44, 78, 160}, kWhite) && ok;
  ok = WriteBandedFlag(dir, "menus/Gizmos/German_Flag.bmp", Rgb{60, 60, 60}, Rgb{128, 128, 128}, Rgb{60, 60, 60}) && ok;
  return ok;
}

}  // namespace demodata
