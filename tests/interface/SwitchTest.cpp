// The on/off switch: its four states and the toggle on a click.
#include <gtest/gtest.h>

#include "interface/Switch.h"

namespace {

using TQ_UI::Switch;

// States 0 and 1 are off and on, and 2 and 3 are the same two while disabled.
struct SwitchCase {
  int32_t before;
  bool enabled;
  bool clicked;
  int32_t after;
};

TEST(SwitchUpdate, StatesFollowEnabledAndClicks) {
  // An enabled switch first leaves its disabled state and then applies the click: 3 becomes 1, and
  // with a click 0. A disabled one adds 2 to 0 or 1 and keeps 2 or 3.
  const SwitchCase cases[] = {
      {0, true, false, 0},  {1, true, false, 1},  {0, true, true, 1},   {1, true, true, 0},
      {2, true, false, 0},  {3, true, false, 1},  {2, true, true, 1},   {3, true, true, 0},
      {0, false, false, 2}, {1, false, false, 3}, {2, false, false, 2}, {3, false, false, 3},
  };
  for (const SwitchCase& c : cases) {
    ObjectRef ref(new Switch());
    auto* s = static_cast<Switch*>(ref.Get());
    s->imageIndex = c.before;
    s->enabled = c.enabled;
    s->clicked = c.clicked;
    s->Update(0.0f);
    EXPECT_EQ(s->imageIndex, c.after) << c.before << " " << c.enabled << " " << c.clicked;
  }
}

TEST(SwitchUpdate, DisabledWhileOnShowsThreeAndComesBackOn) {
  ObjectRef ref(new Switch());
  auto* s = static_cast<Switch*>(ref.Get());
  s->SetBounds(0, 0, 10, 10);
  // Starting from on shows that disabling keeps the setting: 1 goes to 3 and returns to 1.
  s->imageIndex = Switch::kOn;
  s->Disable();
  s->Update(0.0f);
  EXPECT_EQ(s->imageIndex, Switch::kOnDisabled);
  // A click while disabled is ignored.
  s->OnMouseMove(POINT{5, 5});
  s->OnLeftDown();
  s->OnLeftUp();
  EXPECT_FALSE(s->clicked);
  s->Update(0.0f);
  EXPECT_EQ(s->imageIndex, Switch::kOnDisabled);
  s->Enable();
  s->Update(0.0f);
  EXPECT_EQ(s->imageIndex, Switch::kOn);
}

TEST(SwitchUpdate, FixedImageKeepsPictureButStillReportsTheClick) {
  ObjectRef ref(new Switch());
  auto* s = static_cast<Switch*>(ref.Get());
  s->SetBounds(0, 0, 10, 10);
  s->fixedImage = 1;
  // The point lies on the far corner of the bounds, which still counts as a hit. Without
  // fixedImage the click would turn the picture from kOff to kOn.
  s->OnMouseMove(POINT{10, 10});
  s->OnLeftDown();
  s->OnLeftUp();
  EXPECT_TRUE(s->clicked);
  s->Update(0.0f);
  EXPECT_EQ(s->imageIndex, Switch::kOff);
}

}  // namespace
