// The radio group: items made from the radio's pictures and sounds, one
// selected item that cannot be clicked again, and the radio's click result.
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "interface/Radio.h"

namespace {

using TQ_UI::Radio;
using TQ_UI::Switch;

class RadioTest : public ::testing::Test {
 protected:
  RadioTest() : ref_(new Radio()) {}
  Radio* radio() { return static_cast<Radio*>(ref_.Get()); }
  // Three items in a row, 10 pixels wide, 20 apart.
  void MakeItems(int32_t n = 3) {
    // For three items the x ranges are 0 to 10, 20 to 30 and 40 to 50, all with y from 0 to 10.
    // The gaps between them belong to no item.
    for (int32_t i = 0; i < n; ++i) radio()->SetItem(i, i * 20, 0, i * 20 + 10, 10);
  }
  // Old click results are cleared first, so that clicked can only come from this click. The move
  // must come before the press, because the button calls carry no position. An x of 5, 25 or 45
  // hits item 0, 1 or 2.
  void ClickAt(int32_t x) {
    radio()->ClearClicks();
    radio()->OnMouseMove(POINT{x, 5});
    radio()->OnLeftDown();
    radio()->OnLeftUp();
  }
  ObjectRef ref_;
};

TEST_F(RadioTest, SelectedItemShowsOneAndIsDisabled) {
  MakeItems();
  // SetItem alone doesn't show the selection; Update passes the radio's imageIndex, 0 at the
  // start, on to the pictures and enabled flags of the items.
  radio()->Update(0.0f);
  EXPECT_EQ(radio()->GetItemAt(0)->imageIndex, Switch::kOn);
  EXPECT_FALSE(radio()->GetItemAt(0)->enabled);
  for (int32_t i : {1, 2}) {
    EXPECT_EQ(radio()->GetItemAt(i)->imageIndex, Switch::kOff);
    EXPECT_TRUE(radio()->GetItemAt(i)->enabled);
  }
}

TEST_F(RadioTest, ClickingAnotherItemSelectsIt) {
  MakeItems();
  radio()->Update(0.0f);
  ClickAt(45);
  EXPECT_TRUE(radio()->clicked);
  // The radio's own index changes with the click itself, while the items are checked only after
  // the next Update.
  EXPECT_EQ(radio()->imageIndex, 2);
  radio()->Update(0.0f);
  EXPECT_EQ(radio()->GetItemAt(2)->imageIndex, Switch::kOn);
  EXPECT_FALSE(radio()->GetItemAt(2)->enabled);
  EXPECT_EQ(radio()->GetItemAt(0)->imageIndex, Switch::kOff);
  EXPECT_TRUE(radio()->GetItemAt(0)->enabled);
}

// The last Update disabled item 0 because it is selected, so the click at 5 finds nothing that
// would take it.
TEST_F(RadioTest, ClickingTheSelectedItemGivesNoClick) {
  MakeItems();
  radio()->Update(0.0f);
  ClickAt(5);
  EXPECT_FALSE(radio()->clicked);
  EXPECT_EQ(radio()->imageIndex, 0);
}

TEST_F(RadioTest, RightClickDoesNotChangeTheSelection) {
  MakeItems();
  radio()->Update(0.0f);
  radio()->OnMouseMove(POINT{25, 5});
  EXPECT_TRUE(radio()->hover);
  radio()->OnRightDown();
  radio()->OnRightUp();
  EXPECT_TRUE(radio()->rightClicked);
  EXPECT_EQ(radio()->imageIndex, 0);
  // 15 lies in the gap between items 0 and 1, so hover follows the items themselves and not the
  // area around the whole row.
  radio()->OnMouseMove(POINT{15, 5});
  EXPECT_FALSE(radio()->hover);
}

TEST_F(RadioTest, SetImageIndexTakesEffectOnTheNextUpdate) {
  MakeItems();
  radio()->Update(0.0f);
  radio()->SetImageIndex(1);
  EXPECT_EQ(radio()->GetItemAt(1)->imageIndex, Switch::kOff);
  radio()->Update(0.0f);
  EXPECT_EQ(radio()->GetItemAt(1)->imageIndex, Switch::kOn);
  EXPECT_FALSE(radio()->GetItemAt(1)->enabled);
  EXPECT_EQ(radio()->GetItemAt(0)->imageIndex, Switch::kOff);
  EXPECT_TRUE(radio()->GetItemAt(0)->enabled);
}

// Disabling keeps the selection: item 0 shows the disabled form of on, the others the disabled
// form of off. After Enable, an Update comes before the click so that the items match the radio's
// state again.
TEST_F(RadioTest, DisabledRadioIgnoresTheMouseAndShowsDisabledPictures) {
  MakeItems();
  radio()->Disable();
  radio()->Update(0.0f);
  EXPECT_EQ(radio()->GetItemAt(0)->imageIndex, Switch::kOnDisabled);
  EXPECT_EQ(radio()->GetItemAt(1)->imageIndex, Switch::kOffDisabled);
  ClickAt(25);
  EXPECT_FALSE(radio()->clicked);
  EXPECT_EQ(radio()->imageIndex, 0);
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(radio()->GetItemAt(i)->enabled);
  radio()->Enable();
  radio()->Update(0.0f);
  ClickAt(25);
  EXPECT_TRUE(radio()->clicked);
  EXPECT_EQ(radio()->imageIndex, 1);
}

TEST_F(RadioTest, ItemBeyondTheEndLeavesEmptyEntriesThatEveryOperationSkips) {
  // Setting index 3 on an empty radio makes the list four long, with null at 0 to 2. The selected
  // index is still 0, so Update also has to deal with a selection that has no item.
  radio()->SetItem(3, 0, 0, 10, 10);
  EXPECT_EQ(radio()->GetImageCount(), 4);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(radio()->GetItemAt(i), nullptr);
  ASSERT_NE(radio()->GetItemAt(3), nullptr);
  radio()->Update(0.0f);
  ClickAt(5);
  radio()->Hide();
  radio()->Show();
  radio()->Mute();
  radio()->Unmute();
  radio()->Disable();
  radio()->Enable();
  radio()->ResetState();
  radio()->SetClickSound("c.wav");
  radio()->Draw();
  EXPECT_EQ(radio()->GetItemAt(3)->clickSound, String("c.wav"));
  // Shrinking to 2 cuts off the only real item and keeps two empty entries.
  radio()->SetImageCount(2);
  EXPECT_EQ(radio()->GetImageCount(), 2);
}

TEST_F(RadioTest, StateFlagsPassToEveryItemOnlyOnAChange) {
  MakeItems(2);
  radio()->Hide();
  EXPECT_TRUE(radio()->GetItemAt(1)->hidden);
  // Shown behind the radio's back, so that the item and the radio differ. A second Hide that still
  // reached the items would hide it again.
  radio()->GetItemAt(1)->Show();
  radio()->Hide();  // already hidden: the items are left alone
  EXPECT_FALSE(radio()->GetItemAt(1)->hidden);
  radio()->Show();
  EXPECT_FALSE(radio()->GetItemAt(0)->hidden);
  radio()->Mute();
  EXPECT_TRUE(radio()->GetItemAt(0)->muted);
  radio()->Unmute();
  EXPECT_FALSE(radio()->GetItemAt(0)->muted);
}

TEST_F(RadioTest, SecondSetItemOnlyMovesTheItem) {
  MakeItems(1);
  Switch* first = radio()->GetItemAt(0);
  radio()->SetItem(0, 100, 100, 110, 110);
  // The same pointer as before: the existing item got a new place and wasn't replaced, so pointers
  // held by callers stay good.
  EXPECT_EQ(radio()->GetItemAt(0), first);
  EXPECT_EQ(first->hitRect.left, 100);
}

TEST(RadioItems, NewItemsCopyPicturesSoundsAndState) {
  texture_test::RecordingScope scope;
  screen_test::PictureDir dir;
  ObjectRef ref(new Radio());
  auto* radio = static_cast<Radio*>(ref.Get());
  // Pictures, sounds and flags are all set before SetItem, because the item takes them over when
  // it is made.
  radio->SetImage(0, String(dir.Picture("off.bmp").c_str()), 0);
  radio->SetImage(1, String(dir.Picture("on.bmp").c_str()), 8);
  radio->SetClickSound("click.wav");
  radio->SetHoverSound("hover.wav");
  radio->Disable();
  radio->Mute();
  radio->Hide();
  radio->SetItem(0, 30, 40, 50, 60);
  Switch* item = radio->GetItemAt(0);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->GetImage(1), nullptr);
  EXPECT_EQ(item->GetImage(1)->fileName, String("on.bmp"));
  EXPECT_EQ(item->GetImage(1)->flags, 8);
  EXPECT_EQ(item->GetImage(0)->positionRect.left, 30);
  // The radio was given pictures 0 and 1 only, and the item has no entry for the rest.
  EXPECT_EQ(item->GetImage(2), nullptr);
  EXPECT_EQ(item->clickSound, String("click.wav"));
  EXPECT_EQ(item->hoverSound, String("hover.wav"));
  EXPECT_FALSE(item->enabled);
  EXPECT_TRUE(item->muted);
  EXPECT_TRUE(item->hidden);
  // Drawing shows the items' pictures only, and only when shown.
  radio->Show();
  radio->Enable();
  radio->Update(0.0f);
  radio->Draw();
  EXPECT_FALSE(scope.recorder().Draws().empty());
}

}  // namespace
