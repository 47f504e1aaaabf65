// The pictures of the scenario map and the strategic map: the scenario
// map's bar (briefing field, Back and the two scroll buttons), the
// strategic map of the coast with a dot on every place a battle can be
// fought (the name field, the briefing button, Back and Next drawn on it),
// the three result markers (Allied, draw, Axis) and the frame round the
// next battle's place. Markers and frame are colour-keyed: black is
// transparent.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "tools/demodata/BlockCanvas.h"
#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/ScreenColours.h"

namespace demodata {

namespace {

using Area = PixelBox;

constexpr Rgb kMapInk{30, 30, 25};
constexpr Rgb kMapPaper{226, 218, 190};
constexpr Rgb kMapKhaki{176, 164, 122};
constexpr Rgb kSea{58, 96, 150};
constexpr Rgb kRiver{70, 120, 180};

// Whether (x, y) lies on an arrow inside `box` pointing left (or right):
// its tip a fifth of the width in from one side, its base a fifth in from
// the other, as tall as seven tenths of the box.
bool ArrowPixel(const Area& box, int32_t x, int32_t y, bool right) {
  const float w = static_cast<float>(box.right - box.left);
  const float h = static_cast<float>(box.bottom - box.top);
  const float fromTip =
      right ? static_cast<float>(box.right - 1 - x) - w * 0.2f : static_cast<float>(x - box.left) - w * 0.2f;
  if (fromTip < 0.0f || fromTip > w * 0.6f) return false;
  const float halfHeight = fromTip * (h * 0.35f) / (w * 0.6f);
  return std::fabs(static_cast<float>(y - box.top) - h * 0.5f) <= halfHeight;
}

// ---- The scenario map's bar ----

constexpr int32_t kBarTop = 570;
// The briefing's box: its field (224-834 by 604-743) with a little room on
// every side, since the lines start at the field's edge.
constexpr Area kBriefingField{220, 600, 838, 747};
constexpr Area kBarBack{12, 581, 94, 624};
constexpr Area kScrollUp{170, 659, 195, 695};
constexpr Area kScrollDown{170, 697, 195, 733};

Rgb BarPixel(int32_t x, int32_t y) {
  if (y < kBarTop + 4) return kMapInk;
  if (kBriefingField.OnEdge(x, y, 2)) return kMapInk;
  if (kBriefingField.Contains(x, y)) return kMapPaper;
  if (kBarBack.OnEdge(x, y, 2)) return kMapInk;
  if (kBarBack.Contains(x, y)) return ArrowPixel(kBarBack, x, y, false) ? kMapPaper : kRed;
  // Olive with a lighter band under the top edge.
  return y < kBarTop + 16 ? kMapKhaki : kOlive;
}

// ---- The strategic map ----

// The result markers' top left corners, in place order, as the screen
// places them; a dot marks each place under its marker's middle.
constexpr std::pair<int32_t, int32_t> kPlaceCorners[] = {
    {359, 605}, {251, 308}, {276, 266}, {251, 274}, {377, 320}, {286, 351}, {168, 214}, {402, 330}, {390, 326},
    {366, 383}, {351, 407}, {367, 586}, {372, 622}, {331, 368}, {339, 388}, {380, 602}, {276, 291}, {301, 304},
    {276, 311}, {286, 327}, {279, 339}, {324, 404}, {362, 368}, {310, 418}, {542, 450}, {467, 361}, {529, 379},
    {549, 385}, {518, 362}, {472, 335}, {470, 422}, {474, 438}, {448, 405}, {479, 464}, {435, 449}, {496, 382},
    {496, 387}, {482, 401}, {489, 340}, {481, 353}, {233, 322},
};

// The next battle's place is written in the field 418-609 from 201, in a
// line taller than the field: its box holds the whole line with a little
// room on every side, since the line starts at the field's left edge.
constexpr Area kPlaceNameBox{412, 196, 616, 226};
constexpr Area kBriefingButton{569, 230, 613, 251};
constexpr Area kStrategicBack{269, 665, 351, 708};
constexpr Area kStrategicNext{669, 665, 751, 708};
constexpr Area kMapFrame{120, 160, 904, 650};

// The coast: the sea lies north of this line (screen y grows south): the
// peninsula in the west, the bays along the beaches, the estuary east.
float CoastY(float x) {
  constexpr std::pair<float, float> kCoast[] = {{0, 210},   {140, 200}, {165, 175}, {285, 172}, {300, 288},
                                                {350, 316}, {560, 328}, {640, 372}, {1024, 364}};
  for (size_t i = 1; i < std::size(kCoast); ++i) {
    if (x > kCoast[i].first) continue;
    const float t = (x - kCoast[i - 1].first) / (kCoast[i].first - kCoast[i - 1].first);
    return kCoast[i - 1].second + t * (kCoast[i].second - kCoast[i - 1].second);
  }
  return kCoast[std::size(kCoast) - 1].second;
}

// Two rivers winding north to the coast.
bool OnRiver(float x, float y) {
  const float vire = 300.0f + 14.0f * std::sin(y / 23.0f);
  const float orne = 535.0f + 10.0f * std::sin(y / 19.0f);
  return (y > 300.0f && y < 520.0f && std::fabs(x - vire) < 2.0f) ||
         (y > 330.0f && y < 560.0f && std::fabs(x - orne) < 2.0f);
}

bool OnPlaceDot(int32_t x, int32_t y) {
  for (const auto& corner : kPlaceCorners) {
    const int32_t dx = x - (corner.first + 14);
    const int32_t dy = y - (corner.second + 15);
    if (dx * dx + dy * dy <= 9) return true;
  }
  return false;
}

Rgb StrategicPixel(int32_t x, int32_t y) {
  if (y < 40) return kOlive;
  if (kPlaceNameBox.OnEdge(x, y, 2)) return kMapInk;
  if (kPlaceNameBox.Contains(x, y)) return kMapPaper;
  if (kBriefingButton.OnEdge(x, y, 2)) return kMapInk;
  if (kBriefingButton.Contains(x, y)) return kRed;
  if (kStrategicBack.OnEdge(x, y, 2) || kStrategicNext.OnEdge(x, y, 2)) return kMapInk;
  if (kStrategicBack.Contains(x, y)) return ArrowPixel(kStrategicBack, x, y, false) ? kMapPaper : kRed;
  if (kStrategicNext.Contains(x, y)) return ArrowPixel(kStrategicNext, x, y, true) ? kMapPaper : kGreen;
  if (kMapFrame.OnEdge(x, y, 4)) return kMapInk;
  if (!kMapFrame.Contains(x, y)) return kMapKhaki;
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  if (fy < CoastY(fx)) {
    // A little lighter along the shore.
    return fy > CoastY(fx) - 6.0f ? Rgb{90, 130, 180} : kSea;
  }
  if (OnPlaceDot(x, y)) return kMapInk;
  if (OnRiver(fx, fy)) return kRiver;
  // Fields and hedgerows: a faint checker of greens and browns.
  const uint32_t patch = DemoHash(x / 24, y / 18, 38u);
  const Rgb fields[] = {{120, 150, 80}, {140, 160, 90}, {160, 150, 100}, {110, 140, 75}};
  return fields[patch % 4];
}

// ---- The markers ----

// A disc of `colour` with a dark rim on black, the marker's size.
bool WriteDiscMarker(const InstallDir& dir, const char* path, Rgb colour, bool cross) {
  constexpr int32_t kW = 29;
  constexpr int32_t kH = 31;
  return WriteBmp(dir, path, kW, kH, [=](int32_t x, int32_t y) {
    const int32_t dx = 2 * x - (kW - 1);
    const int32_t dy = 2 * y - (kH - 1);
    const int32_t r2 = dx * dx + dy * dy;
    if (r2 > 26 * 26) return kBlack;
    if (r2 > 21 * 21) return Rgb{20, 20, 20};
    if (cross && (std::abs(dx - dy) < 4 || std::abs(dx + dy) < 4)) return Rgb{240, 240, 240};
    return colour;
  });
}

bool WriteCurrentMarker(const InstallDir& dir) {
  constexpr int32_t kSize = 43;
  static constexpr Area kBox{0, 0, kSize, kSize};
  return WriteBmp(dir, "menus/Gizmos/Current_Marker.bmp", kSize, kSize, [](int32_t x, int32_t y) {
    if (kBox.OnEdge(x, y, 2)) return Rgb{20, 20, 20};
    if (kBox.OnEdge(x, y, 5)) return Rgb{250, 214, 40};
    return kBlack;
  });
}

}  // namespace

bool WriteMapScreenPictures(const InstallDir& dir) {
  bool ok = true;
  {
    // The bar's words: what the screen is, how the camera moves, the
    // briefing field's name, and Back in words as on every screen.
    Canvas bar = Canvas::FromPixels(1024, 768 - kBarTop, [](int32_t x, int32_t y) { return BarPixel(x, y + kBarTop); });
    bar.Text(224, 588 - kBarTop, "BRIEFING", 2, Rgb{235, 235, 225});
    bar.Text(12, 640 - kBarTop, "SCENARIO MAP", 2, Rgb{235, 235, 225});
    bar.Text(12, 660 - kBarTop, "WASD: MOVE", 1, Rgb{235, 235, 225});
    bar.Text(12, 670 - kBarTop, "Q E: TURN", 1, Rgb{235, 235, 225});
    bar.Text(12, 680 - kBarTop, "R F: UP, DOWN", 1, Rgb{235, 235, 225});
    bar.ButtonFace(kBarBack.left, kBarBack.top - kBarTop, kBarBack.right, kBarBack.bottom - kBarTop, "BACK", kRed,
                   Rgb{235, 235, 225}, 3);
    // The scroll buttons' arrows, clear of their frames as on their
    // pictures.
    for (const auto& [box, arrow] : {std::pair{kScrollUp, "^"}, std::pair{kScrollDown, "_"}}) {
      bar.ButtonFace(box.left, box.top - kBarTop, box.right, box.bottom - kBarTop, arrow, kMapKhaki, kMapInk, 3);
    }
    ok = bar.Write(dir, "menus/MapScreen/Map_Screen.bmp") && ok;
  }
  // Drawn at half size and stretched over the screen.
  {
    Canvas page = Canvas::FromPixels(512, 384, [](int32_t x, int32_t y) { return StrategicPixel(2 * x, 2 * y); });
    page.CentredText(256, 5, "STRATEGIC MAP", 2, Rgb{235, 235, 225});
    page.Text(kPlaceNameBox.left / 2, kPlaceNameBox.top / 2 - 7, "NEXT BATTLE", 1, kMapInk);
    page.ButtonFace(kBriefingButton.left / 2, kBriefingButton.top / 2, kBriefingButton.right / 2,
                    kBriefingButton.bottom / 2, ">", kRed, Rgb{235, 235, 225}, 1);
    page.Text(kBriefingButton.left / 2 - 36, kBriefingButton.top / 2 + 3, "BRIEFING", 1, kMapInk);
    page.ButtonFace(kStrategicBack.left / 2, kStrategicBack.top / 2, kStrategicBack.right / 2,
                    kStrategicBack.bottom / 2, "BACK", kRed, Rgb{235, 235, 225}, 3);
    page.ButtonFace(kStrategicNext.left / 2, kStrategicNext.top / 2, kStrategicNext.right / 2,
                    kStrategicNext.bottom / 2, "NEXT", kGreen, Rgb{235, 235, 225}, 3);
    ok = page.Write(dir, "menus/Strategic/Strat_Screen.bmp") && ok;
  }
  ok = WriteDiscMarker(dir, "menus/Gizmos/Allied_Marker.bmp", Rgb{50, 90, 210}, false) && ok;
  ok = WriteDiscMarker(dir, "menus/Gizmos/Draw_Marker.bmp", Rgb{200, 200, 190}, false) && ok;
  ok = WriteDiscMarker(dir, "menus/Gizmos/Axis_Marker.bmp", Rgb{200, 40, 36}, true) && ok;
  ok = WriteCurrentMarker(dir) && ok;
  return ok;
}

}  // namespace demodata
