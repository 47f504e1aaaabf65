// The widest figure each numeric field may hold, drawn through the game's
// fonts on the real GL device (offscreen): the debriefing's losses and
// points, the task force's points, costs and counts, the battle panel's
// clock and soldier monitors' rounds, and the multiplayer set-up's name and
// address. No glyph pixel may fall outside the
// field, and the figure is drawn whole: a figure too wide for its field
// wraps and loses its last digits to a line the field does not show. Each
// field is left as a PNG under the build directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ObjectRef.h"
#include "core/UtilityLayer.h"
#include "interface/Font2.h"
#include "interface/TextEdit.h"
#include "interface/Texture.h"
#include "screens/DebriefingScreen.h"
#include "screens/ScreenControls.h"
#include "screens/TaskForceScreen.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"

namespace {

using pixel_testing::PixelHarness;
using TQ_Util::Font2;

constexpr RwRGBA kBackground{128, 128, 128, 255};
constexpr int32_t kRightLinear = TQ_Util::Font2DrawRight | TQ_Util::Font2DrawLinear;
constexpr int32_t kLeftLinear = TQ_Util::Font2DrawLinear;

// The debriefing's text cell at 0.7 is taller than its 22-pixel fields: the
// digits' feet hang up to 3 pixels below the field, where the page's boxes
// reach.
constexpr int32_t kDebriefingFeet = 3;
// The multiplayer set-up's entries draw at full size, a line taller than
// their fields: the page's boxes reach 20 pixels below them.
constexpr int32_t kEntryFeet = 20;

// A figure as a screen draws it: through a text field of `rect` (right-
// aligned, or left-aligned when `left`), or straight with the font at (x, y)
// with `flags`, in the column or plate `rect`. A field's text may reach
// `feet` pixels below it.
struct Figure {
  const char* what;
  int32_t font;
  float scale;
  RECT rect;
  bool textField;
  int32_t x, y, flags;
  std::string text;
  bool left = false;
  int32_t feet = kDebriefingFeet;
};

const std::string kWidestCount = "999";
const std::string kWidestPoints = std::to_string(DebriefingScreen::kMostPointsShown);

std::vector<Figure> Figures() {
  using TQ_Util::DefaultFontLarge;
  using TQ_Util::DefaultFontLargeBold;
  using TQ_Util::DefaultFontSmallBold;
  std::vector<Figure> figures;
  // The debriefing: the regular large font at 0.7 in 38-pixel fields, the
  // victory points in 50-pixel ones.
  const RECT debriefing[8] = {{112, 254, 150, 276}, {112, 291, 150, 313}, {112, 328, 150, 349}, {100, 365, 150, 387},
                              {112, 478, 150, 500}, {112, 515, 150, 537}, {112, 552, 150, 573}, {100, 589, 150, 611}};
  for (int32_t i = 0; i < 8; ++i) {
    const bool points = i % 4 == 3;
    figures.push_back(
        {"debriefing", DefaultFontLarge, 0.7f, debriefing[i], true, 0, 0, 0, points ? kWidestPoints : kWidestCount});
  }
  // The task force: the points right-aligned on their plate, the lists'
  // costs and counts right-aligned on their columns, one row high.
  const int32_t row = TaskForceScreen::kListTop;
  const int32_t rowBottom = row + TaskForceScreen::kRowHeight;
  figures.push_back(
      {"task-force points", DefaultFontLargeBold, 0.5f, {132, 338, 232, 368}, false, 225, 345, kRightLinear, "99999"});
  figures.push_back({"task-force cost",
                     DefaultFontLargeBold,
                     0.38f,
                     {516, row, 546, rowBottom},
                     false,
                     546,
                     row,
                     kRightLinear,
                     "999"});
  figures.push_back({"task-force count",
                     DefaultFontLargeBold,
                     0.38f,
                     {547, row, 576, rowBottom},
                     false,
                     576,
                     row,
                     kRightLinear,
                     "99"});
  figures.push_back({"task-force free",
                     DefaultFontLargeBold,
                     0.38f,
                     {577, row, 606, rowBottom},
                     false,
                     606,
                     row,
                     kRightLinear,
                     "(99)"});
  figures.push_back({"task-force chosen cost",
                     DefaultFontLargeBold,
                     0.38f,
                     {836, row, 866, rowBottom},
                     false,
                     866,
                     row,
                     kRightLinear,
                     "999"});
  figures.push_back({"task-force chosen count",
                     DefaultFontLargeBold,
                     0.38f,
                     {867, row, 901, rowBottom},
                     false,
                     901,
                     row,
                     kRightLinear,
                     "99"});
  // The battle panel: the clock's minutes and seconds on the caption plate
  // (448..578 by 627..697), a soldier monitor's rounds on its dark strip
  // (the monitor at 590, 629).
  figures.push_back(
      {"panel clock minutes", DefaultFontSmallBold, 1.0f, {452, 680, 481, 694}, false, 480, 682, kRightLinear, "999"});
  figures.push_back(
      {"panel clock seconds", DefaultFontSmallBold, 1.0f, {482, 680, 512, 694}, false, 483, 682, kLeftLinear, ":59"});
  figures.push_back(
      {"panel rounds", DefaultFontSmallBold, 1.0f, {604, 663, 629, 672}, false, 628, 663, kRightLinear, "9999"});
  // The multiplayer set-up: a ten-character name of average letters and the
  // longest dotted address, in the large font at full size.
  figures.push_back({"multiplayer name",
                     DefaultFontLarge,
                     1.0f,
                     {414, 245, 604, 270},
                     true,
                     0,
                     0,
                     0,
                     "Alexandra7",
                     true,
                     kEntryFeet});
  figures.push_back({"multiplayer address",
                     DefaultFontLarge,
                     1.0f,
                     {390, 513, 650, 537},
                     true,
                     0,
                     0,
                     0,
                     "255.255.255.255",
                     true,
                     kEntryFeet});
  return figures;
}

class FiguresFit : public ::testing::Test {
 protected:
  void SetUp() override {
    cd_ = std::make_unique<testing_support::ScopedCurrentDir>(TAVO_DEMO_DIR);
    std::string whyNot;
    if (!harness_.Open(&whyNot)) GTEST_SKIP() << "no GL display to draw on: " << whyNot;
    texture_testing::ResetManager();
    interface_device_testing::SetDevice(harness_.device());
    TQ_Util::SetFontManagerCalls({&SharedFont, &Font2::ShutdownManager});
    TQ_Util::Initialize();
    initialised_ = true;
  }
  void TearDown() override {
    if (initialised_) TQ_Util::Shutdown();
    texture_testing::ResetManager();
    interface_device_testing::SetDevice(nullptr);
  }
  static TQ_Util::Object* SharedFont(const String& face, int32_t size, int32_t styleFlags) {
    return Font2::Get(face, size, styleFlags);
  }

  // Draws the figure as its screen does (`whole`: straight with the font,
  // never cut into lines) and reads the frame back.
  // `field`: the place the figure must stay in is shown lighter, for the
  // picture a person looks at.
  bool Draw(const Figure& f, bool whole, const RECT* field = nullptr) {
    if (!harness_.BeginFrame(kBackground)) return false;
    if (field) {
      pixel_testing::DrawScreenRectangle(static_cast<float>(field->left), static_cast<float>(field->top),
                                         static_cast<float>(field->right), static_cast<float>(field->bottom),
                                         RwRGBA{220, 220, 210, 255});
    }
    auto* font = static_cast<Font2*>(TQ_Util::GetDefaultFont(f.font));
    if (!font) return false;
    if (f.textField && !whole) {
      front_end::TextFieldLook look;
      look.font = f.font;
      look.scale = f.scale;
      look.alignment = f.left ? 0 : 1;
      look.enabled = false;
      ObjectRef field(front_end::MakeTextField(f.rect, String(f.text.c_str()), look));
      static_cast<TQ_UI::TextEdit*>(field.Get())->Draw();
    } else {
      font->colour = 0xFF000000;
      const int32_t x = f.textField ? (f.left ? f.rect.left : f.rect.right) : f.x;
      const int32_t y = f.textField ? f.rect.top : f.y;
      const int32_t flags = f.textField ? (f.left ? kLeftLinear : kRightLinear) : f.flags;
      font->DrawText(String(f.text.c_str()), x, y, f.scale, f.scale, flags);
    }
    harness_.EndFrame();
    return harness_.ReadBack();
  }
  // The pixels the text changed, and how many lie outside `rect`.
  struct Ink {
    int32_t count = 0;
    int32_t outside = 0;
    RECT box{pixel_testing::kWidth, pixel_testing::kHeight, 0, 0};  // around every changed pixel
  };
  Ink InkOf(const RECT& rect) const {
    Ink ink;
    const pixel_testing::Rgba grey{kBackground.red, kBackground.green, kBackground.blue, 255};
    for (int32_t y = 0; y < pixel_testing::kHeight; ++y) {
      for (int32_t x = 0; x < pixel_testing::kWidth; ++x) {
        if (pixel_testing::Near(harness_.Pixel(x, y), grey, 24)) continue;
        ++ink.count;
        ink.box = {std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                   std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1)};
        if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) ++ink.outside;
      }
    }
    return ink;
  }

  std::unique_ptr<testing_support::ScopedCurrentDir> cd_;
  PixelHarness harness_;
  bool initialised_ = false;
};

TEST_F(FiguresFit, TheWidestFigureOfEveryNumericFieldIsWholeAndInsideIt) {
  int32_t n = 0;
  for (const Figure& f : Figures()) {
    SCOPED_TRACE(std::string(f.what) + " \"" + f.text + "\"");
    ASSERT_TRUE(Draw(f, true));
    RECT inside = f.rect;
    if (f.textField) inside.bottom += f.feet;
    const Ink whole = InkOf(inside);
    ASSERT_TRUE(Draw(f, false));
    const Ink shown = InkOf(inside);
    EXPECT_GT(shown.count, 0);
    EXPECT_EQ(shown.outside, 0) << "of " << shown.count << " glyph pixels; they lie in (" << shown.box.left << ", "
                                << shown.box.top << ", " << shown.box.right << ", " << shown.box.bottom << ")";
    EXPECT_EQ(shown.count, whole.count) << "the figure is not drawn whole";
    ASSERT_TRUE(Draw(f, false, &inside));
    harness_.WritePng("figures-fit-" + std::to_string(n++));
  }
}

}  // namespace

// The battle clock's colon, in the small bold font the panel draws it with:
// two dots, one above the other, with clear rows between them.
TEST_F(FiguresFit, TheClocksColonIsTwoDots) {
  const Figure colon{"panel clock colon",
                     TQ_Util::DefaultFontSmallBold,
                     1.0f,
                     {482, 680, 490, 694},
                     false,
                     483,
                     682,
                     kLeftLinear,
                     ":"};
  ASSERT_TRUE(Draw(colon, true));
  std::vector<int32_t> inkRows;
  const pixel_testing::Rgba grey{kBackground.red, kBackground.green, kBackground.blue, 255};
  for (int32_t y = colon.rect.top; y < colon.rect.bottom; ++y) {
    for (int32_t x = colon.rect.left; x < colon.rect.right; ++x) {
      if (pixel_testing::Near(harness_.Pixel(x, y), grey, 40)) continue;
      inkRows.push_back(y);
      break;
    }
  }
  ASSERT_TRUE(Draw(colon, false, &colon.rect));
  harness_.WritePng("figures-fit-colon");
  ASSERT_GE(inkRows.size(), 2u);
  int32_t runs = 1;
  for (size_t i = 1; i < inkRows.size(); ++i) runs += inkRows[i] > inkRows[i - 1] + 1 ? 1 : 0;
  EXPECT_EQ(runs, 2) << "the colon's ink rows run from " << inkRows.front() << " to " << inkRows.back();
}
