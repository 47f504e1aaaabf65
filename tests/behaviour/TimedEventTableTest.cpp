// The timed-event table: arming, counting down by the step, repeating and
// one-shot timers, the full table, and the owner refresh of category 0.
#include <gtest/gtest.h>

#include "SoldierFixture.h"
#include "behaviour/DangerMap.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TimedEventTable.h"
#include "core/AppStep.h"

namespace {

// The table calls a plain function, which can carry no state of its own, so the results go to
// globals.
int32_t g_calls = 0;
int32_t g_lastArgument = -1;
void Count(int32_t argument) {
  ++g_calls;
  g_lastArgument = argument;
}

class TimedEvents : public ::testing::Test {
 protected:
  // The table and the step length are shared by the whole program. Category 5 repeats every 2,000
  // ms and category 6 fires once after 100 ms; TearDown unregisters both, so that no later test
  // calls Count through them.
  void SetUp() override {
    TimedEventTable::Clear();
    TimedEventTable::SetCategory(5, 2000, Count, true);
    TimedEventTable::SetCategory(6, 100, Count, false);
    g_calls = 0;
    saved_step_ = App_StepMs;
    App_StepMs = 35;
  }
  void TearDown() override {
    TimedEventTable::Clear();
    TimedEventTable::SetCategory(5, 0, nullptr, false);
    TimedEventTable::SetCategory(6, 0, nullptr, false);
    App_StepMs = saved_step_;
  }
  int32_t saved_step_ = 0;
};

TEST_F(TimedEvents, ATwoSecondTimerFiresOnThe58thStepAndEvery58Afterwards) {
  ASSERT_EQ(TimedEventTable::AddTimer(5), 0);
  EXPECT_EQ(TimedEventTable::Active(), 1);
  // 57 x 35 = 1,995, so 5 ms are still left.
  for (int32_t step = 1; step <= 57; ++step) TimedEventTable::Update();
  EXPECT_EQ(g_calls, 0);
  TimedEventTable::Update();  // 2,000 - 58 x 35 < 0
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_lastArgument, 0);
  // Restarting from the full 2,000 makes the true period 58 x 35 = 2,030 ms, 30 ms late each time
  // round.
  EXPECT_EQ(TimedEventTable::GetSlot(0).ms_left, 2000);  // the overshoot is not carried
  for (int32_t step = 1; step <= 57; ++step) TimedEventTable::Update();
  EXPECT_EQ(g_calls, 1);
  TimedEventTable::Update();
  EXPECT_EQ(g_calls, 2);
  EXPECT_EQ(TimedEventTable::Active(), 1);
}

TEST_F(TimedEvents, AOneShotTimerFiresOnceAndFreesItsSlot) {
  TimedEventTable::AddTimer(5);
  ASSERT_EQ(TimedEventTable::AddTimer(6), 1);
  EXPECT_EQ(TimedEventTable::Active(), 2);
  // 100 - 3 x 35 = -5 fires the one-shot timer on the third step; the repeating one still has
  // 1,895 ms left, so the single call is not its own.
  for (int32_t step = 0; step < 3; ++step) TimedEventTable::Update();
  EXPECT_EQ(g_calls, 1);
  const TimedEventTable::Slot& slot = TimedEventTable::GetSlot(1);
  EXPECT_EQ(slot.id, -1);
  EXPECT_EQ(slot.ms_left, -1);
  EXPECT_EQ(slot.callback, nullptr);
  EXPECT_EQ(TimedEventTable::Active(), 1);
  EXPECT_EQ(TimedEventTable::AddTimer(6), 1);  // the freed slot is the first free one
}

TEST_F(TimedEvents, ATwentyFirstTimerTakesOverSlotZero) {
  for (int32_t i = 0; i < TimedEventTable::kSlots; ++i) EXPECT_EQ(TimedEventTable::AddTimer(5), i);
  // Ten steps bring every slot down to 1,650 ms, so the 100 in slot 0 can only come from the new
  // timer.
  for (int32_t step = 0; step < 10; ++step) TimedEventTable::Update();
  // A full table does not refuse: the timer in slot 0 is dropped without firing, and its owner is
  // not told.
  EXPECT_EQ(TimedEventTable::AddTimer(6), 0);
  EXPECT_EQ(TimedEventTable::Active(), TimedEventTable::kSlots);
  EXPECT_EQ(TimedEventTable::GetSlot(0).category, 6);
  EXPECT_EQ(TimedEventTable::GetSlot(0).ms_left, 100);
  EXPECT_EQ(TimedEventTable::GetSlot(1).ms_left, 2000 - 350);
}

TEST_F(TimedEvents, CategoriesOutsideTheTableArmNothing) {
  EXPECT_EQ(TimedEventTable::AddTimer(-1), -1);
  EXPECT_EQ(TimedEventTable::AddTimer(TimedEventTable::kCategories), -1);
  EXPECT_EQ(TimedEventTable::Active(), 0);
  // A slot number past the table reads as an empty slot.
  EXPECT_EQ(TimedEventTable::GetSlot(25).id, -1);
  TimedEventTable::Clear();
  EXPECT_EQ(TimedEventTable::GetSlot(0).callback, nullptr);
}

// Category 0 refreshes the danger map's owners.
class OwnerRefreshEvent : public behaviour_testing::SoldierTest {};

TEST_F(OwnerRefreshEvent, CategoryZeroRefreshesTheDangerOwnersEveryTwoSeconds) {
  MakeGrid(16);
  TheDangerSectorMap = new DangerSectorMap;
  TheDangerMap = new DangerMap;
  ASSERT_TRUE(TheDangerMap->Build());
  soldier& s = AddSoldier(1, 0, 5, 5);
  // The refresh finds a soldier through his danger cell, so it is set by hand here; the owner then
  // becomes his side, 1.
  s.danger_cell = TheDangerMap->CellOfTerrainCell(s.terrain_cell);
  TimedEventTable::Clear();
  TimedEventTable::InitFirstCategory();
  TimedEventTable::AddTimer(0);
  // This fixture does not come from TimedEvents, so the step length is saved and restored in the
  // test itself.
  const int32_t saved = App_StepMs;
  App_StepMs = 1000;
  TimedEventTable::Update();
  TimedEventTable::Update();
  // Two steps leave exactly 0 ms, which does not fire yet: a timer runs out only below zero, here
  // on the third step.
  EXPECT_EQ(TheDangerMap->Cell(s.danger_cell)->owner, kDangerOwnerNone);
  TimedEventTable::Update();
  EXPECT_EQ(TheDangerMap->Cell(s.danger_cell)->owner, 1);
  App_StepMs = saved;
  TimedEventTable::Clear();
}

}  // namespace
