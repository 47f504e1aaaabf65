// Every control a player needs can be seen before the mouse touches it: for
// every screen and pop-up the end-to-end runs came to, each enabled button,
// switch and text field of the windows that take the input must stand out
// from the ground under it in the screen shot (taken with the mouse away from
// every control). CTest runs it after the runs; the judgement itself is
// pinned first on small pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/e2e/ControlVisibility.h"
#include "app/e2e/EndToEnd.h"

namespace {

namespace fs = std::filesystem;
using e2e::Picture;
using e2e::Rect;
using e2e::Visibility;

constexpr uint8_t kKhaki[3] = {190, 178, 138};

Picture Plain(int32_t w, int32_t h, const uint8_t colour[3]) {
  Picture p;
  p.width = w;
  p.height = h;
  for (int32_t i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {colour[0], colour[1], colour[2], 255});
  return p;
}

void Paint(Picture& p, const Rect& r, uint8_t red, uint8_t green, uint8_t blue) {
  for (int32_t y = r.top; y < r.bottom; ++y) {
    for (int32_t x = r.left; x < r.right; ++x) {
      uint8_t* px = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
      px[0] = red;
      px[1] = green;
      px[2] = blue;
    }
  }
}

// A busy ground: stripes of two colours a player tells apart.
Picture Stripes(int32_t w, int32_t h) {
  Picture p = Plain(w, h, kKhaki);
  for (int32_t x = 0; x < w; x += 4) Paint(p, {x, 0, x + 2, h}, 40, 90, 40);
  return p;
}

TEST(ControlVisibility, JudgesDrawnPaintedAndMissingButtons) {
  const Rect button{20, 20, 60, 40};
  const Rect label{30, 28, 50, 32};
  struct Case {
    const char* what;
    Picture ground;
    Picture shot;
    Visibility expected;
  };
  std::vector<Case> cases;
  {
    // The button's own picture on a plain ground.
    Case c{"drawn", Plain(80, 60, kKhaki), Plain(80, 60, kKhaki), Visibility::kOwnPicture};
    Paint(c.shot, button, 48, 140, 60);
    cases.push_back(c);
  }
  {
    // No picture, the ground plain under it: nothing to see.
    cases.push_back({"missing", Plain(80, 60, kKhaki), Plain(80, 60, kKhaki), Visibility::kUnseen});
  }
  {
    // The screen's background paints the button (a label in its rectangle).
    Case c{"painted", Plain(80, 60, kKhaki), Plain(80, 60, kKhaki), Visibility::kOnGround};
    Paint(c.ground, label, 30, 30, 30);
    Paint(c.shot, label, 30, 30, 30);
    cases.push_back(c);
  }
  {
    // The label beside the button, not on it.
    Case c{"label beside", Plain(80, 60, kKhaki), Plain(80, 60, kKhaki), Visibility::kUnseen};
    Paint(c.ground, {30, 44, 50, 50}, 30, 30, 30);
    Paint(c.shot, {30, 44, 50, 50}, 30, 30, 30);
    cases.push_back(c);
  }
  {
    // Black on black: drawn, but not seen.
    const uint8_t black[3] = {0, 0, 0};
    Case c{"black on black", Plain(80, 60, black), Plain(80, 60, black), Visibility::kUnseen};
    Paint(c.shot, label, 4, 4, 4);
    cases.push_back(c);
  }
  {
    // A busy ground does not stand for a button that draws nothing.
    cases.push_back({"busy ground", Stripes(80, 60), Stripes(80, 60), Visibility::kUnseen});
  }
  {
    // A word on a panel as narrow as the button, over a busy ground (the
    // orders menu over the battlefield): the panel is the window's ground.
    Case c{"word on a narrow panel", Stripes(80, 60), Stripes(80, 60), Visibility::kOnGround};
    for (Picture* p : {&c.ground, &c.shot}) {
      Paint(*p, button, 60, 66, 40);
      Paint(*p, label, 230, 220, 190);
    }
    cases.push_back(c);
  }
  {
    // The same panel without its word.
    Case c{"narrow panel without a word", Stripes(80, 60), Stripes(80, 60), Visibility::kUnseen};
    for (Picture* p : {&c.ground, &c.shot}) Paint(*p, button, 60, 66, 40);
    cases.push_back(c);
  }
  {
    // A button's own picture over a busy ground shows.
    Case c{"drawn on busy ground", Stripes(80, 60), Stripes(80, 60), Visibility::kOwnPicture};
    Paint(c.shot, button, 200, 40, 30);
    cases.push_back(c);
  }
  {
    // A text field's box, reaching past the field on every side.
    Case c{"in a box reaching past it", Plain(80, 60, kKhaki), Plain(80, 60, kKhaki), Visibility::kOnGround};
    for (Picture* p : {&c.ground, &c.shot}) {
      Paint(*p, {14, 14, 66, 50}, 30, 30, 30);
      Paint(*p, {16, 16, 64, 48}, 232, 226, 204);
    }
    cases.push_back(c);
  }
  {
    // A box of the ground that is far wider than the rectangle is a panel,
    // not the rectangle's.
    Case c{"on a wide panel", Plain(80, 60, kKhaki), Plain(80, 60, kKhaki), Visibility::kUnseen};
    for (Picture* p : {&c.ground, &c.shot}) Paint(*p, {0, 0, 80, 60}, 232, 226, 204);
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeControl(c.shot, c.ground, button), c.expected) << c.what;
  }
  // Buttons painted side by side: the ground around one leaves out the
  // others, whatever their colours; a ground of a few plain colours (a
  // panel's parts) is still plain.
  Picture row = Plain(120, 60, kKhaki);
  Paint(row, {0, 0, 120, 17}, 214, 200, 160);
  const Rect left{20, 20, 50, 40}, middle{50, 20, 80, 40}, right{80, 20, 110, 40};
  Paint(row, left, 200, 40, 30);
  Paint(row, middle, 40, 90, 200);
  Paint(row, right, 48, 140, 60);
  EXPECT_EQ(JudgeControl(row, row, middle, {left, right}), Visibility::kOnGround);
  // The same place left empty between its neighbours.
  Picture gap = row;
  Paint(gap, middle, kKhaki[0], kKhaki[1], kKhaki[2]);
  EXPECT_EQ(JudgeControl(gap, gap, middle, {left, right}), Visibility::kUnseen);
}

// The controls a player works: buttons, switches (a radio's items among
// them) and the text fields he types into. Plain pictures are shown, not
// worked.
bool Worked(const e2e::ListedControl& c) {
  return c.enabled && (c.kind == "Button" || c.kind == "Switch" || c.kind == "TextEdit");
}

TEST(EndToEnd, EveryControlShowsBeforeTheMouseTouchesIt) {
  const fs::path shots = fs::path(e2e::PictureDir()) / "screens";
  ASSERT_TRUE(fs::is_directory(shots)) << "no end-to-end run has written its screens under " << shots;
  std::vector<fs::path> lists;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(shots)) {
    if (entry.path().extension() == ".txt" && entry.path().parent_path().filename() == "controls") {
      lists.push_back(entry.path());
    }
  }
  std::sort(lists.begin(), lists.end());
  ASSERT_FALSE(lists.empty()) << "no screen shot came with its control list";
  std::set<std::string> screensChecked;
  int32_t checked = 0;
  std::ostringstream unseen;
  for (const fs::path& list : lists) {
    const fs::path ground = fs::path(list).replace_extension(".png");
    const fs::path shot = list.parent_path().parent_path() / ground.filename();
    const Picture shotPicture = Picture::Read(shot.string());
    const Picture groundPicture = Picture::Read(ground.string());
    ASSERT_FALSE(shotPicture.rgba.empty()) << shot;
    ASSERT_FALSE(groundPicture.rgba.empty()) << ground;
    const std::string screen = e2e::ScreenOfShot(shot.string());
    // A screen seen by several runs is judged once, on the first run's shot.
    if (!screensChecked.insert(screen).second) continue;
    const std::vector<e2e::ListedControl> controls = e2e::ReadControlList(list.string());
    for (const e2e::ListedControl& c : controls) {
      if (!Worked(c)) continue;
      ++checked;
      std::vector<Rect> others;
      for (const e2e::ListedControl& o : controls) {
        if (&o != &c) others.push_back(o.rect);
      }
      if (JudgeControl(shotPicture, groundPicture, c.rect, others) == Visibility::kUnseen) {
        unseen << "  " << screen << ": " << c.window << " control " << c.index << " (" << c.kind << " at "
               << c.rect.left << ", " << c.rect.top << ", " << c.rect.right << ", " << c.rect.bottom << ") in "
               << shot.string() << "\n";
      }
    }
  }
  std::printf("%d controls of %zu screens checked\n", checked, screensChecked.size());
  EXPECT_TRUE(unseen.str().empty()) << "controls that cannot be seen until the mouse is over them:\n" << unseen.str();
}

}  // namespace
