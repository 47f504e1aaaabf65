// The task-force screen's purchase rules on small forces: buying and giving
// back against the points, free groups, Next's 1 to 20 groups, Revert,
// paging, the information panel, and the other machine's choice, clicked
// through the screen on the stack as the player clicks.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "ScreenFlowSupport.h"
#include "battle/GroupTable.h"
#include "core/ObjectRef.h"
#include "opponent/CPlayerManager.h"
#include "opponent/OpponentClasses.h"
#include "opponent/TaskForceData.h"
#include "opponent/TaskForceScreenHooks.h"
#include "platform/win32/Debug.h"
#include "screens/TaskForceScreen.h"
#include "support/CapturedLog.h"

namespace {

using BKAI::GroupList;
using screens_test::ScreenFlowTest;

constexpr int32_t kTypes = 60;

// A list of `count` groups of one type.
GroupList ListOf(std::initializer_list<std::pair<int32_t, int32_t>> typesAndCounts) {
  GroupList list;
  for (const auto& [type, count] : typesAndCounts) {
    for (int32_t i = 0; i < count; ++i) list.AddGroup(type);
  }
  return list;
}

class TaskForceTest : public ScreenFlowTest {
 protected:
  TaskForceTest() {
    platform::SetDebugOutputSink([](const char*) {});
    savedTable_ = Group_data_base;
    table_ = std::make_unique<GroupTable>();
    table_->count = kTypes;
    // Type t costs 10 (t + 1); types 0-3 are US, British, Canadian, German.
    const int32_t nations[4] = {0, 1, 2, 4};
    for (int32_t t = 0; t < kTypes; ++t) {
      group_facts& row = table_->rows[t];
      row.words[kGroupBaseStrength] = 10 * (t + 1);
      row.words[kGroupId] = 1000 + t;
      row.words[kGroupNationality] = t < 4 ? nations[t] : 0;
      auto* bytes = reinterpret_cast<char*>(row.words);
      std::snprintf(bytes + kGroupNameByte, 25, "Type %d", static_cast<int>(t));
      std::snprintf(bytes + kGroupSecondNameByte, 25, "Second %d", static_cast<int>(t));
      std::snprintf(reinterpret_cast<char*>(&row.words[kGroupDescription]), 100, "Description of type %d.",
                    static_cast<int>(t));
    }
    Group_data_base = table_.get();
    ThePlayerManager->CreatePlayers();
    ThePlayerManager->SetupVersusComputer();
  }
  ~TaskForceTest() override {
    stack_.PopAll();
    ThePlayerManager->RemovePlayers();
    ThePlayerManager->SetupVersusComputer();
    Group_data_base = savedTable_;
    platform::SetDebugOutputSink(nullptr);
  }

  // Player `slot`'s force, reserve and points with the players manager.
  static void GivePlayer(int32_t slot, const GroupList& force, const GroupList& reserve, int32_t points) {
    ThePlayerManager->MergeForceList(slot, force);
    ThePlayerManager->SetReserveList(slot, reserve);
    ThePlayerManager->SetPlayerValue(slot, points);
  }
  // The screen alone on the stack, past its fade-in.
  void ShowScreen() {
    stack_.PopAll();
    stack_.Push(&TheTaskForceScreen);
    Wait(0.5f);
  }
  // A left or right click on entry row `row` of the offered or chosen list.
  void ClickRow(bool chosenList, int32_t row, bool right = false) {
    const int32_t x = chosenList ? 800 : 480;
    const int32_t y = TaskForceScreen::kListTop + TaskForceScreen::kRowHeight * row + 8;
    if (!right) {
      Click(x, y);
      return;
    }
    rig_.MoveMouse(x, y);
    Frame();
    rig_.SetButton(1, true);
    Frame();
    rig_.SetButton(1, false);
    Frame();
  }
  bool NextEnabled() const { return TheTaskForceScreen.GetGadget(TaskForceScreen::kNext)->enabled != 0; }
  const GroupList& Offered(int32_t slot = 0) const { return TheTaskForceScreen.offered[slot]; }
  const GroupList& Chosen(int32_t slot = 0) const { return TheTaskForceScreen.chosen[slot]; }
  int32_t Points(int32_t slot = 0) const { return TheTaskForceScreen.points[slot]; }

  GroupTable* savedTable_ = nullptr;
  std::unique_ptr<GroupTable> table_;
};

TEST_F(TaskForceTest, AClickOnAnOfferedRowBuysOneGroupWhileThePointsLast) {
  GivePlayer(0, GroupList(), ListOf({{0, 2}, {3, 1}}), 35);
  ShowScreen();
  EXPECT_EQ(Points(), 35);
  EXPECT_FALSE(NextEnabled());
  ClickRow(false, 0);  // type 0 for 10
  EXPECT_EQ(Points(), 25);
  EXPECT_EQ(Chosen().GetCount(0), 1);
  EXPECT_EQ(Offered().GetCount(0), 1);
  EXPECT_TRUE(NextEnabled());
  ClickRow(false, 1);  // type 3 costs 40: not enough points, nothing happens
  EXPECT_EQ(Points(), 25);
  EXPECT_EQ(Chosen().GetCount(3), 0);
  EXPECT_EQ(Offered().GetCount(3), 1);
  ClickRow(false, 0);  // the last group of type 0: its row goes
  EXPECT_EQ(Points(), 15);
  EXPECT_EQ(Offered().Count(), 1);
  EXPECT_EQ(Offered().GetEntry(0)->type, 3);
  ClickRow(false, 5);  // below the last entry
  EXPECT_EQ(Points(), 15);
  EXPECT_EQ(Chosen().TotalGroups(), 2);
  // Exactly the points left buy a group.
  TheTaskForceScreen.points[0] = 40;
  ClickRow(false, 0);
  EXPECT_EQ(Points(), 0);
  EXPECT_EQ(Chosen().GetCount(3), 1);
  EXPECT_TRUE(Offered().IsEmpty());
  // The players manager keeps its lists until Next.
  EXPECT_EQ(ThePlayerManager->PlayerValue(0), 35);
  EXPECT_EQ(ThePlayerManager->ForceListOfPlayer(0).TotalGroups(), 0);
}

// Every control at its rectangle. The local player's side switch is
// lit and cannot be clicked; the other side's is dark and can.
TEST_F(TaskForceTest, TheControlsStandAtTheirRectangles) {
  for (int32_t side = 0; side < 2; ++side) {
    SCOPED_TRACE(testing::Message() << "local side " << side);
    ThePlayerManager->SetPlayerSide(0, side);
    ThePlayerManager->SetPlayerSide(1, 1 - side);
    ShowScreen();
    // A lit switch that cannot be clicked shows its disabled-on picture.
    const int32_t on = TQ_UI::Switch::kOnDisabled, off = TQ_UI::Switch::kOff;
    screen_test::ExpectControlTable(TheTaskForceScreen,
                                    {
                                        {0, {{72, 258, 144, 333}}, {}, side != 0, side == 0 ? on : off},
                                        {1, {{167, 258, 242, 333}}, {}, side != 1, side == 1 ? on : off},
                                        {2, {{127, 391, 185, 422}}},
                                        {3, {{269, 665, 351, 708}}},
                                        {4, {{669, 665, 751, 708}}},
                                        {5, {{361, 234, 603, 610}}},
                                        {6, {{324, 187, 345, 222}}},
                                        {7, {{324, 222, 345, 257}}},
                                        {8, {{686, 234, 928, 610}}},
                                        {9, {{649, 187, 670, 222}}},
                                        {10, {{649, 222, 670, 257}}},
                                        {11, {{25, 491, 50, 527}}},
                                        {12, {{25, 529, 50, 565}}},
                                        {13, {{111, 455, 230, 465}}, {}, false},
                                        {14, {{122, 466, 135, 476}}, {}, false},
                                        {15, {{75, 482, 232, 620}}, {}, false},
                                        {16, {{196, 457, 228, 476}}},
                                    });
  }
}

// A click anywhere in an entry's row takes that entry, from the list's top
// pixel row to the last pixel row of the row.
TEST_F(TaskForceTest, EveryPixelRowOfAnEntryBuysIt) {
  const int32_t top = TaskForceScreen::kListTop, pitch = TaskForceScreen::kRowHeight;
  const struct {
    int32_t y;
    int32_t type;  // -1: nothing bought
  } cases[] = {{top - 1, -1}, {top, 0}, {top + pitch - 1, 0}, {top + pitch, 1}, {top + 2 * pitch - 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y);
    ThePlayerManager->RemovePlayers();
    ThePlayerManager->CreatePlayers();
    ThePlayerManager->SetupVersusComputer();
    GivePlayer(0, GroupList(), ListOf({{0, 1}, {1, 1}}), 100);
    ShowScreen();
    Click(480, c.y);
    EXPECT_EQ(Chosen().TotalGroups(), c.type < 0 ? 0 : 1);
    if (c.type >= 0) {
      EXPECT_EQ(Chosen().GetCount(c.type), 1);
    }
  }
}

TEST_F(TaskForceTest, NextIsEnabledForOneToTwentyGroups) {
  struct Case {
    int32_t groups;
    bool enabled;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{20, true}, Case{21, false}}) {
    GivePlayer(0, ListOf({{2, c.groups}}), GroupList(), 0);
    ShowScreen();
    EXPECT_EQ(NextEnabled(), c.enabled) << c.groups << " groups";
  }
}

TEST_F(TaskForceTest, FreeGroupsCostNothingUntilTheyAreTakenBack) {
  // Two groups of type 1 in the force, given back: they come back free.
  GivePlayer(0, ListOf({{1, 2}}), ListOf({{1, 1}}), 100);
  ShowScreen();
  ClickRow(true, 0);
  ClickRow(true, 0);
  EXPECT_EQ(Chosen().TotalGroups(), 0);
  EXPECT_EQ(Offered().GetCount(1), 1);
  EXPECT_EQ(Offered().GetExtraCount(1), 2);
  EXPECT_EQ(Points(), 100);
  ClickRow(false, 0);
  ClickRow(false, 0);
  EXPECT_EQ(Points(), 100);
  EXPECT_EQ(Offered().GetExtraCount(1), 0);
  EXPECT_EQ(Chosen().GetCount(1), 2);
  ClickRow(false, 0);  // the third costs 20
  EXPECT_EQ(Points(), 80);
  EXPECT_EQ(Chosen().GetCount(1), 3);
  EXPECT_TRUE(Offered().IsEmpty());
}

TEST_F(TaskForceTest, AGroupBoughtIsRefundedAndAGroupOfTheForceComesBackFree) {
  // One group of type 2 in the force, one more on offer.
  GivePlayer(0, ListOf({{2, 1}}), ListOf({{2, 1}}), 50);
  ShowScreen();
  ClickRow(false, 0);
  EXPECT_EQ(Points(), 20);
  EXPECT_EQ(Chosen().GetCount(2), 2);
  // Two chosen, one in the force: the first given back was bought.
  ClickRow(true, 0);
  EXPECT_EQ(Points(), 50);
  EXPECT_EQ(Offered().GetCount(2), 1);
  EXPECT_EQ(Offered().GetExtraCount(2), 0);
  // Now as many chosen as the force holds: this one is the force's own.
  ClickRow(true, 0);
  EXPECT_EQ(Points(), 50);
  EXPECT_EQ(Offered().GetExtraCount(2), 1);
  EXPECT_FALSE(NextEnabled());
  // Next stores the choice; the free group not taken back is dropped.
  ClickRow(false, 0);  // the free one first
  EXPECT_EQ(Points(), 50);
  TheTaskForceScreen.StoreLists();
  EXPECT_EQ(ThePlayerManager->ForceListOfPlayer(0).GetCount(2), 1);
  EXPECT_EQ(ThePlayerManager->ReserveListOfPlayer(0).GetCount(2), 1);
  EXPECT_EQ(ThePlayerManager->ReserveListOfPlayer(0).GetExtraCount(2), 0);
  EXPECT_EQ(ThePlayerManager->PlayerValue(0), 50);
}

TEST_F(TaskForceTest, RevertBringsBackTheListsAndPointsOfThePlayersManager) {
  GivePlayer(0, GroupList(), ListOf({{0, 3}}), 30);
  ShowScreen();
  ClickRow(false, 0);
  ClickRow(false, 0);
  EXPECT_EQ(Points(), 10);
  EXPECT_TRUE(NextEnabled());
  ClickControlOf(TheTaskForceScreen, TaskForceScreen::kRevert);
  EXPECT_EQ(Points(), 30);
  EXPECT_EQ(Offered().GetCount(0), 3);
  EXPECT_TRUE(Chosen().IsEmpty());
  EXPECT_FALSE(NextEnabled());
}

TEST_F(TaskForceTest, PagingStepsByTwentyOneRowsWithinTheList) {
  // Sixty entries: a page down moves 21 rows (one row stays in view), the
  // next stops at the last full page, and up moves back 21 rows to the top.
  GroupList sixty;
  for (int32_t t = 0; t < 60; ++t) sixty.AddGroup(t);
  GivePlayer(0, GroupList(), sixty, 0);
  ShowScreen();
  EXPECT_EQ(TaskForceScreen::kListRows, 22);
  for (int32_t expected : {21, 38, 38}) {
    ClickControlOf(TheTaskForceScreen, TaskForceScreen::kOfferedDown);
    EXPECT_EQ(TheTaskForceScreen.offeredScroll, expected);
  }
  for (int32_t expected : {17, 0, 0}) {
    ClickControlOf(TheTaskForceScreen, TaskForceScreen::kOfferedUp);
    EXPECT_EQ(TheTaskForceScreen.offeredScroll, expected);
  }

  GroupList thirty;
  for (int32_t t = 0; t < 30; ++t) thirty.AddGroup(t);
  GivePlayer(0, GroupList(), thirty, 0);
  ShowScreen();
  ClickControlOf(TheTaskForceScreen, TaskForceScreen::kOfferedDown);
  EXPECT_EQ(TheTaskForceScreen.offeredScroll, 8);
  // The rows show entries 8 to 29: the last row is entry 29.
  EXPECT_EQ(TaskForceScreen::EntryAtCursor(TaskForceScreen::kListTop + 21 * 17 + 1, 8, 30), 29);
  EXPECT_EQ(TaskForceScreen::EntryAtCursor(TaskForceScreen::kListTop + 22 * 17 + 1, 8, 30), -1);
  ClickControlOf(TheTaskForceScreen, TaskForceScreen::kOfferedDown);
  EXPECT_EQ(TheTaskForceScreen.offeredScroll, 8);
  ClickControlOf(TheTaskForceScreen, TaskForceScreen::kOfferedUp);
  EXPECT_EQ(TheTaskForceScreen.offeredScroll, 0);
  // A short list does not page.
  ClickControlOf(TheTaskForceScreen, TaskForceScreen::kChosenDown);
  EXPECT_EQ(TheTaskForceScreen.chosenScroll, 0);
}

TEST_F(TaskForceTest, ARightClickShowsTheTypeWithoutBuyingAlsoOnTheOtherSide) {
  GivePlayer(0, ListOf({{0, 1}}), ListOf({{1, 1}}), 100);
  GivePlayer(1, GroupList(), ListOf({{3, 1}}), 100);
  ShowScreen();
  // The panel starts with the first chosen type: US.
  const GameWindowClass& screen = TheTaskForceScreen;
  EXPECT_EQ(TextOf(screen, TaskForceScreen::kSecondName), String("Second 0"));
  EXPECT_EQ(TextOf(screen, TaskForceScreen::kNumber), String("1000"));
  EXPECT_EQ(screen.GetGadget(TaskForceScreen::kFlag)->imageIndex, 0);
  ClickRow(false, 0, true);
  EXPECT_EQ(TextOf(screen, TaskForceScreen::kSecondName), String("Second 1"));
  EXPECT_EQ(TextOf(screen, TaskForceScreen::kDescription), String("Description of type 1."));
  EXPECT_EQ(screen.GetGadget(TaskForceScreen::kFlag)->imageIndex, 1);
  EXPECT_EQ(Points(), 100);
  // The computer's side: its lists show, a click buys nothing, a right-click informs.
  ClickControlOf(TheTaskForceScreen, TaskForceScreen::kAxisSide);
  EXPECT_EQ(TheTaskForceScreen.shownPlayer, 1);
  EXPECT_EQ(TextOf(screen, TaskForceScreen::kSecondName), String("Second 3"));
  EXPECT_EQ(screen.GetGadget(TaskForceScreen::kFlag)->imageIndex, 4);
  ClickRow(false, 0);
  EXPECT_EQ(Points(1), 100);
  EXPECT_EQ(Offered(1).GetCount(3), 1);
  EXPECT_TRUE(Chosen(1).IsEmpty());
  ClickControlOf(TheTaskForceScreen, TaskForceScreen::kAlliedSide);
  EXPECT_EQ(TheTaskForceScreen.shownPlayer, 0);
  // A player without groups shows an empty panel.
  TheTaskForceScreen.ShowGroupInfo(-1);
  EXPECT_EQ(TextOf(screen, TaskForceScreen::kSecondName), String());
  EXPECT_TRUE(screen.GetGadget(TaskForceScreen::kFlag)->hidden);
}

TEST_F(TaskForceTest, NextWithoutABattleThatLoadsStaysOnTheScreen) {
  GivePlayer(0, ListOf({{0, 2}}), GroupList(), 0);
  ShowScreen();
  ASSERT_TRUE(NextEnabled());
  // Without network both flags are set at once: the loading box, then the
  // load, which finds no battle to load.
  ClickControlOf(TheTaskForceScreen, TaskForceScreen::kNext);
  Frames(3);
  EXPECT_FALSE(TheTaskForceScreen.loadNow);
  EXPECT_FALSE(TheTaskForceScreen.dataLoaded);
  EXPECT_EQ(TheTaskForceScreen.choice, TaskForceScreen::kNoChoice);
  // The choice reached the players manager all the same.
  EXPECT_EQ(ThePlayerManager->ForceListOfPlayer(0).TotalGroups(), 2);
  Wait(1.5f);
  EXPECT_EQ(Top(), &TheTaskForceScreen);
}

// ---- The other machine's choice ----

class TaskForceExchangeTest : public TaskForceTest {
 protected:
  TaskForceExchangeTest() {
    RegisterOpponentClasses();
    // What the program connects: the message reaches the one screen.
    TaskForceScreenHooks hooks;
    hooks.setPlayerTaskForce = [](const GroupList& offered, const GroupList& chosen, int32_t points) {
      TheTaskForceScreen.SetPlayerTaskForce(offered, chosen, points);
    };
    hooks.onPeerTaskForceReceived = [] { TheTaskForceScreen.OnPeerTaskForceReceived(); };
    SetTaskForceScreenHooks(hooks);
    ThePlayerManager->SetupHost();
    // The client (slot 1) holds one group of type 1 and may buy type 2.
    GivePlayer(0, ListOf({{0, 1}}), ListOf({{0, 1}}), 30);
    GivePlayer(1, ListOf({{1, 1}}), ListOf({{2, 2}}), 40);
  }
  ~TaskForceExchangeTest() override { SetTaskForceScreenHooks(TaskForceScreenHooks{}); }

  static void Execute(const GroupList& offered, const GroupList& chosen, int32_t points, bool fromClient) {
    ObjectRef message(new TQ_Net::TaskForceData(offered, chosen, points, fromClient));
    static_cast<TQ_Net::TaskForceData*>(message.Get())->Execute();
  }
};

TEST_F(TaskForceExchangeTest, TheOtherChoiceArrivingFirstIsStoredAndBothInWaitsForTheOwn) {
  // Both choices came in on an earlier showing that was left before Next.
  TheTaskForceScreen.bothTaskForcesIn = true;
  ShowScreen();
  // The host loads only its own lists; the client's arrive by the network.
  EXPECT_TRUE(Chosen(1).IsEmpty());
  // An exchange left unfinished earlier does not count for this one.
  EXPECT_FALSE(TheTaskForceScreen.bothTaskForcesIn);
  Execute(ListOf({{2, 1}}), ListOf({{1, 1}, {2, 1}}), 10, true);
  EXPECT_EQ(Chosen(1).GetCount(2), 1);
  EXPECT_EQ(Points(1), 10);
  EXPECT_FALSE(TheTaskForceScreen.bothTaskForcesIn);
  Execute(Offered(0), Chosen(0), Points(0), false);
  EXPECT_TRUE(TheTaskForceScreen.bothTaskForcesIn);
}

// A slow machine can still be on an earlier screen, its forces for this
// battle not yet handed out, when the other machine's choice arrives.
TEST_F(TaskForceExchangeTest, AChoiceArrivingBeforeTheForcesAreHandedOutIsCheckedWhenTheScreenLoads) {
  stack_.PopAll();
  ASSERT_FALSE(TheTaskForceScreen.loaded);
  const auto handOut = [] {
    ThePlayerManager->ClearForceLists();
    ThePlayerManager->SetReserveList(1, GroupList());
    ThePlayerManager->SetPlayerValue(1, 0);
    GivePlayer(1, ListOf({{1, 1}}), ListOf({{2, 2}}), 40);
  };
  ThePlayerManager->ClearForceLists();
  ThePlayerManager->SetReserveList(1, GroupList());
  ThePlayerManager->SetPlayerValue(1, 0);
  Execute(ListOf({{2, 1}}), ListOf({{1, 1}, {2, 1}}), 10, true);
  EXPECT_FALSE(TheTaskForceScreen.peerChoiceRefused);
  handOut();
  ShowScreen();
  EXPECT_FALSE(TheTaskForceScreen.peerChoiceRefused);
  EXPECT_EQ(Chosen(1).GetCount(2), 1);
  EXPECT_EQ(Points(1), 10);
  Execute(Offered(0), Chosen(0), Points(0), false);
  EXPECT_TRUE(TheTaskForceScreen.bothTaskForcesIn);

  // An unfair choice that came early is still refused, once it can be judged.
  stack_.PopAll();
  ThePlayerManager->ClearForceLists();
  Execute(ListOf({{2, 1}}), ListOf({{1, 1}, {2, 1}}), 40, true);
  handOut();
  ShowScreen();
  EXPECT_TRUE(TheTaskForceScreen.peerChoiceRefused);
  EXPECT_NE(Points(1), 40);
  Execute(Offered(0), Chosen(0), Points(0), false);
  EXPECT_FALSE(TheTaskForceScreen.bothTaskForcesIn);
}

TEST_F(TaskForceExchangeTest, AChoiceThePurchaseRulesCouldNotMakeIsRefused) {
  struct Case {
    const char* what;
    GroupList offered;
    GroupList chosen;
    int32_t points;
    const char* rule;  // the one it breaks, as the log gives it
  };
  const Case cases[] = {
      {"a group bought without paying", ListOf({{2, 1}}), ListOf({{1, 1}, {2, 1}}), 40,
       "the 30 points its groups cost and the 40 it keeps are more than the 40 its player had"},
      {"more groups than held", ListOf({{2, 2}}), ListOf({{1, 1}, {2, 1}}), 10,
       "its lists hold 3 of group type 2, more than the 2 its player held"},
      {"a type never offered", ListOf({{2, 2}}), ListOf({{1, 1}, {5, 1}}), 40,
       "its lists hold 1 of group type 5, more than the 0 its player held"},
      {"negative points", ListOf({{2, 2}}), ListOf({{1, 1}}), -5, "its points left, -5, are below 0"},
      {"no group", ListOf({{2, 2}}), GroupList(), 40, "it chooses no group"},
      {"more than twenty groups", GroupList(), ListOf({{1, 21}}), 40, "its 21 groups are more than 20"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(TaskForceScreen::TaskForceKeepsRules(1, c.offered, c.chosen, c.points)) << c.what;
    EXPECT_EQ(TaskForceScreen::BrokenTaskForceRule(1, c.offered, c.chosen, c.points), c.rule) << c.what;
  }
  // The groups given back and not taken again are gone: still a fair choice.
  EXPECT_TRUE(TaskForceScreen::TaskForceKeepsRules(1, ListOf({{2, 1}}), ListOf({{2, 1}}), 10));
  ShowScreen();
  const int32_t groupsBefore = Chosen(1).TotalGroups();
  const int32_t pointsBefore = Points(1);
  testing_support::CapturedLog log;
  Execute(cases[0].offered, cases[0].chosen, cases[0].points, true);
  EXPECT_EQ(log.text(), std::string("TaskForceScreen - the other player's task force breaks the purchase rules: ") +
                            cases[0].rule + "; refused\n");
  EXPECT_EQ(Chosen(1).TotalGroups(), groupsBefore);
  EXPECT_EQ(Points(1), pointsBefore);
  EXPECT_TRUE(TheTaskForceScreen.peerChoiceRefused);
  Execute(Offered(0), Chosen(0), Points(0), false);
  EXPECT_FALSE(TheTaskForceScreen.bothTaskForcesIn);
}

// The check reads the chosen entries and nothing past the last, whatever the
// list's storage holds beyond it. The fair choice: the client gives back its
// group of type 1 and buys one of type 2 for 30 of its 40 points.
TEST_F(TaskForceExchangeTest, TheCheckReadsNoEntryPastTheChosenList) {
  // Type 1 given back after type 2 was taken: the entry of type 2 moves
  // into the first place and its old place still holds a copy of it, a
  // second paid group to whatever reads one entry too many.
  GroupList withStaleEntry = ListOf({{1, 1}, {2, 1}});
  ASSERT_TRUE(withStaleEntry.RemoveGroup(1));
  // A copy's storage ends at its last entry: a read past it leaves the
  // storage (which the address sanitizer reports).
  const GroupList exactStorage(withStaleEntry);
  struct Case {
    const char* what;
    const GroupList& chosen;
  } cases[] = {{"a stale entry past the last", withStaleEntry}, {"storage ending at the last entry", exactStorage}};
  for (const Case& c : cases) {
    ASSERT_EQ(c.chosen.Count(), 1) << c.what;
    EXPECT_TRUE(TaskForceScreen::TaskForceKeepsRules(1, ListOf({{2, 1}}), c.chosen, 10)) << c.what;
  }
}

}  // namespace
