// The battle panel and its unit monitors: the pictures each part shows for
// the state of its group or soldier, where the monitors sit, and every way
// the panel changes the player's selection (monitor clicks with and without
// Ctrl, a unit clicked in the world, a box), on a small demo battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/DemoBattleSupport.h"
#include "battle/SelectList.h"
#include "battle/weapon_instance.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/InGamePanel.h"
#include "battleui/OrderEntryController.h"
#include "battleui/UnitMonitors.h"
#include "core/ObjectRef.h"
#include "core/UtilityLayer.h"
#include "interface/Bitmap.h"
#include "interface/Font2.h"
#include "interface/ScreenTestSupport.h"
#include "interface/TextureTestSupport.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "opponent/CPlayerManager.h"
#include "visuals/MarkerElementController.h"
#include "visuals/MarkerFactory.h"
#include "world/CameraControllerClass.h"

namespace {

using namespace unitmonitors;

TEST(UnitMonitorPictures, OrderIconsByTheKindOfOrder) {
  // -1 out of action; 3 is also what a group without an order carries out.
  const int32_t expected[][2] = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5},
                                 {5, 6},  {6, 8}, {7, 7}, {8, 7}, {9, 0}};
  for (const auto& c : expected) EXPECT_EQ(OrderIconImage(c[0]), c[1]) << "order kind " << c[0];
}

TEST(UnitMonitorPictures, StatusLightsByStrengthMoraleAndState) {
  struct Case {
    int32_t strength, full, morale, state, light;
  };
  const Case cases[] = {
      {100, 100, 0, 0, 1},  // in good order: green
      {40, 100, 1, 0, 2},   // broken: yellow
      {40, 100, 2, 0, 4},   // berserk: red
      {40, 100, 3, 0, 3},   // routed: blue
      {40, 100, 4, 0, 5},   // surrendered: white
      {40, 100, 5, 0, 3},   // destroyed: blue
      {40, 100, 9, 0, 3},   // anything else: blue
      {0, 0, 2, 0, 4},      // no strength at all, but full: by the morale
      {0, 100, 0, 2, 5},    // nothing left and surrendered: white
      {0, 100, 5, 5, 6},    // nothing left and destroyed: the blue light
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusLightImage(c.strength, c.full, c.morale, c.state), c.light)
        << c.strength << "/" << c.full << " morale " << c.morale << " state " << c.state;
  }
}

TEST(UnitMonitorPictures, ConditionAndMoraleBars) {
  // condition, morale level -> indicator, health bar, morale bar
  const int32_t cases[][5] = {
      {1, 0, 1, 1, 1}, {2, 3, 2, 2, 4}, {3, 6, 3, 3, 7},  {4, 2, 4, 4, 8},
      {0, 2, 0, 0, 3}, {1, 7, 1, 1, 0}, {1, -1, 1, 1, 0}, {5, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IndicatorImage(c[0]), c[2]) << "condition " << c[0];
    EXPECT_EQ(HealthBarImage(c[0]), c[3]) << "condition " << c[0];
    EXPECT_EQ(MoraleBarImage(c[0], c[1]), c[4]) << "condition " << c[0] << " morale " << c[1];
  }
}

TEST(UnitMonitorPictures, RankInsigniaByServiceAndRank) {
  struct Case {
    int32_t service, rank;
    const char* file;
  };
  const Case cases[] = {
      {0, 0, "Ranks\\us_pvt.bmp"}, {0, 3, "Ranks\\us_sgt.bmp"},  {0, 2, "Ranks\\us_sgt.bmp"},
      {1, 3, "Ranks\\br_sgt.bmp"}, {3, 3, "Ranks\\fr_sgt.bmp"},  {4, 3, "Ranks\\h_ssgt.bmp"},
      {5, 7, "Ranks\\ss_cpt.bmp"}, {6, 0, "Ranks\\fj_pvt.bmp"},  {7, 7, "Ranks\\fj_cpt.bmp"},
      {2, 5, "Ranks\\cn_2lt.bmp"}, {7, 3, "Ranks\\fj_ssgt.bmp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RankFile(RankImage(c.service, c.rank)).GetNarrow() + std::string(), c.file) << c.service << "/" << c.rank;
  }
  EXPECT_EQ(RankImage(0, 0), 1);
  EXPECT_EQ(RankImage(7, 7), 56);
  for (const auto& outside : {std::pair{-1, 0}, {8, 0}, {0, -1}, {0, 8}}) {
    EXPECT_EQ(RankImage(outside.first, outside.second), 0) << outside.first << "/" << outside.second;
  }
  EXPECT_TRUE(RankFile(0).IsEmpty());
  EXPECT_TRUE(RankFile(57).IsEmpty());
}

TEST(UnitMonitorPictures, AmmunitionTypesAndPlaces) {
  for (int32_t t = -1; t <= 5; ++t) EXPECT_EQ(AmmoTypeImage(t), t >= 0 && t <= 4 ? t + 1 : 0) << t;
  EXPECT_EQ(GroupSlotOrigin(0).x, 7);
  EXPECT_EQ(GroupSlotOrigin(0).y, 629);
  EXPECT_EQ(GroupSlotOrigin(5).x, 7);
  EXPECT_EQ(GroupSlotOrigin(5).y, 663);
  EXPECT_EQ(GroupSlotOrigin(19).x, 351);
  EXPECT_EQ(GroupSlotOrigin(19).y, 731);
  const int32_t soldierX[4] = {590, 699, 807, 915};
  for (int32_t j = 0; j < kSoldierSlots; ++j) {
    EXPECT_EQ(SoldierSlotOrigin(j).x, soldierX[j % 4]) << j;
    EXPECT_EQ(SoldierSlotOrigin(j).y, 629 + 46 * (j / 4)) << j;
  }
  const int32_t indicatorX[6] = {40, 47, 54, 61, 68, 75};
  for (int32_t k = 0; k < kIndicators; ++k) {
    EXPECT_EQ(IndicatorOffset(k).x, indicatorX[k % 6]) << k;
    EXPECT_EQ(IndicatorOffset(k).y, k < 6 ? 0 : 6) << k;
  }
}

TEST(BattleClock, MinutesAndSecondsOfTheBattleClock) {
  const struct {
    int32_t ms;
    const char* minutes;
    const char* seconds;
  } cases[] = {{0, "0", ":00"}, {65000, "1", ":05"}, {65999, "1", ":05"}, {3600000, "60", ":00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(InGamePanel::ClockMinutes(c.ms).GetNarrow() + std::string(), c.minutes) << c.ms;
    EXPECT_EQ(InGamePanel::ClockSeconds(c.ms).GetNarrow() + std::string(), c.seconds) << c.ms;
  }
}

bool g_popUp = false;

// A demo battle of local groups (side 0) and one enemy group, with the panel
// loaded over it.
class PanelSelection : public battle_testing::DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    savedOptions_ = GetBattleScreenOptionHooks();
    g_popUp = false;
    BattleScreenOptionHooks options;
    options.ordersMenuPopUp = [] { return g_popUp; };
    SetBattleScreenOptionHooks(options);
    PlayerSelection.Clear();
    TheCamera.SetFreeMode();
    // This machine plays side 0.
    ThePlayerManager->CreatePlayers();
    ThePlayerManager->SetPlayerSide(0, 0);
    ThePlayerManager->SetPlayerSide(1, 1);
  }
  void TearDown() override {
    TheInGamePanel.Unload();
    ThePlayerManager->RemovePlayers();
    PlayerSelection.Clear();
    TheCamera.SetFreeMode();
    SetBattleScreenOptionHooks(savedOptions_);
    DemoBattle::TearDown();
  }
  // Local rifle squads at the given count, a tank section and an enemy
  // squad, then the panel loaded.
  void Build(int32_t rifleSquads) {
    for (int32_t i = 0; i < rifleSquads; ++i) {
      squads_.push_back(&AddGroup(battle_testing::kUsRifleSquad, 0, 60.0f + 20.0f * i, 60.0f));
    }
    enemy_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
    tank_ = &AddGroup(battle_testing::kUsTankSection, 0, 200.0f, 60.0f);
    Start();
    TheInGamePanel.Load();
    // The blink as at program start, whatever an earlier battle left.
    TheInGamePanel.blinkOn = 0;
    TheInGamePanel.blinkMs = 0;
  }
  static int32_t Slot(const full_group* group) { return TheInGamePanel.SlotOfGroup(group->own_index); }
  static std::set<int32_t> Selected() {
    std::set<int32_t> out;
    for (int32_t n = 0; n < PlayerSelection.GetCount(); ++n) out.insert(PlayerSelection.GetNth(n));
    return out;
  }
  static bool Shown(const ObjectRef& part) { return PartOf(part) && !PartOf(part)->hidden; }

  BattleScreenOptionHooks savedOptions_;
  std::vector<full_group*> squads_;
  full_group* enemy_ = nullptr;
  full_group* tank_ = nullptr;
  screen_test::InputRig input_;
};

TEST_F(PanelSelection, TheLocalGroupsGetMonitorsAndTheFirstIsSelected) {
  Build(6);
  // Six squads and the tank: slots 0-6; the enemy has none.
  for (int32_t slot = 0; slot < kGroupSlots; ++slot) {
    const bool filled = slot < 7;
    EXPECT_EQ(TheInGamePanel.GroupOfSlot(slot) >= 0, filled) << slot;
    EXPECT_EQ(PartOf(TheInGamePanel.GroupMonitor(slot).back) != nullptr, filled) << slot;
  }
  EXPECT_EQ(Slot(enemy_), -1);
  EXPECT_EQ(Slot(tank_), 6);
  const TQ_UI::Gadget* back = PartOf(TheInGamePanel.GroupMonitor(5).back);
  EXPECT_EQ(back->rect.left, 7);
  EXPECT_EQ(back->rect.top, 663);
  EXPECT_EQ(back->rect.right, 90);
  EXPECT_EQ(back->rect.bottom, 694);
  EXPECT_TRUE(back->enabled);
  EXPECT_FALSE(back->hidden);
  // Slot 0's group is the selection, its caption and soldiers are shown.
  EXPECT_EQ(Selected(), std::set<int32_t>{squads_[0]->own_index});
  EXPECT_EQ(TheInGamePanel.groupTypeName.GetNarrow() + std::string(), "Rifle squad");
  EXPECT_EQ(TheInGamePanel.groupSecondName.GetNarrow() + std::string(), "1st Squad");
  EXPECT_TRUE(Shown(TheInGamePanel.GroupMonitor(0).selector));
  EXPECT_FALSE(Shown(TheInGamePanel.GroupMonitor(1).selector));
  int32_t k = 0;
  for (const soldier* m = squads_[0]->first_member; m; m = m->next_in_group, ++k) {
    EXPECT_EQ(TheInGamePanel.SoldierOfSlot(k), m->index) << k;
    EXPECT_EQ(TheInGamePanel.SoldierMonitor(k).name.GetNarrow() + std::string(),
              m->get_name().ToUpper().GetNarrow() + std::string())
        << k;
    EXPECT_EQ(PartOf(TheInGamePanel.SoldierMonitor(k).back)->imageIndex, 1) << k;
  }
  EXPECT_EQ(k, 8);
  for (; k < kSoldierSlots; ++k) {
    EXPECT_EQ(TheInGamePanel.SoldierOfSlot(k), -1) << k;
    EXPECT_FALSE(PartOf(TheInGamePanel.SoldierMonitor(k).back)->enabled) << k;
  }
  // The current soldier's monitor has the frame around it.
  RECT frame{};
  ASSERT_TRUE(TheInGamePanel.SoldierFrameShown(&frame));
  const int32_t current = TheInGamePanel.SlotOfSoldier(PlayerSelection.GetCurrentSoldierIndex());
  EXPECT_EQ(frame.left, SoldierSlotOrigin(current).x - 2);
  EXPECT_EQ(frame.bottom, SoldierSlotOrigin(current).y + 47);
}

// The panel's own buttons at their rectangles.
TEST_F(PanelSelection, TheButtonsStandAtTheirRectangles) {
  Build(1);
  screen_test::ExpectControlTable(TheInGamePanel, {
                                                      {0, {{542, 699, 572, 732}}},
                                                      {1, {{452, 699, 482, 732}}},
                                                      {2, {{482, 699, 512, 732}}},
                                                      {3, {{512, 699, 542, 732}}},
                                                      {4, {{458, 735, 495, 767}}},
                                                      {5, {{493, 735, 530, 767}}},
                                                      {6, {{530, 735, 567, 767}}},
                                                  });
}

TEST_F(PanelSelection, MoreLocalGroupsThanSlotsStopAtTwenty) {
  Build(21);
  for (int32_t slot = 0; slot < kGroupSlots; ++slot)
    EXPECT_EQ(TheInGamePanel.GroupOfSlot(slot), squads_[slot]->own_index);
  EXPECT_EQ(Slot(squads_[20]), -1);
  EXPECT_EQ(Slot(tank_), -1);
  EXPECT_EQ(TheInGamePanel.GroupOfSlot(20), -1);
  EXPECT_EQ(TheInGamePanel.GroupOfSlot(-1), -1);
}

TEST_F(PanelSelection, EachSoldierHasALightSixToARow) {
  Build(1);
  const InGamePanel::GroupSlot& squad = TheInGamePanel.GroupMonitor(0);
  const POINT origin = GroupSlotOrigin(0);
  for (int32_t k = 0; k < kIndicators; ++k) {
    const TQ_UI::Gadget* light = PartOf(squad.indicators[k]);
    ASSERT_EQ(light != nullptr, k < 8) << k;
    if (!light) continue;
    EXPECT_EQ(light->rect.left, origin.x + 40 + 7 * (k % 6)) << k;
    EXPECT_EQ(light->rect.top, origin.y + (k < 6 ? 0 : 6)) << k;
  }
  // The tank's crew of three, its vehicle not counted.
  const InGamePanel::GroupSlot& tank = TheInGamePanel.GroupMonitor(1);
  EXPECT_NE(PartOf(tank.indicators[2]), nullptr);
  EXPECT_EQ(PartOf(tank.indicators[3]), nullptr);
}

TEST_F(PanelSelection, AClickOnAnotherMonitorReplacesTheSelectionAndCtrlAddsOrRemoves) {
  Build(3);
  const int32_t a = squads_[0]->own_index;
  const int32_t b = squads_[1]->own_index;
  const int32_t c = squads_[2]->own_index;
  InGamePanel::ClickGroupMonitor(1);
  EXPECT_EQ(Selected(), std::set<int32_t>{b});
  EXPECT_EQ(PlayerSelection.GetCurrentGroupIndex(), b);
  EXPECT_EQ(TheInGamePanel.groupSecondName.GetNarrow() + std::string(),
            squads_[1]->get_second_name().GetNarrow() + std::string());
  EXPECT_EQ(TheInGamePanel.SoldierOfSlot(0), squads_[1]->first_member->index);
  EXPECT_FALSE(Shown(TheInGamePanel.GroupMonitor(0).selector));
  EXPECT_TRUE(Shown(TheInGamePanel.GroupMonitor(1).selector));
  // Ctrl: the clicked group joins and becomes current.
  TheDirectInput->keyState[29] = 0x80;
  InGamePanel::ClickGroupMonitor(2);
  EXPECT_EQ(Selected(), (std::set<int32_t>{b, c}));
  EXPECT_EQ(PlayerSelection.GetCurrentGroupIndex(), c);
  EXPECT_TRUE(Shown(TheInGamePanel.GroupMonitor(1).selector));
  EXPECT_TRUE(Shown(TheInGamePanel.GroupMonitor(2).selector));
  // Ctrl on a selected group removes it; the last one stays (right Ctrl).
  TheDirectInput->keyState[29] = 0;
  TheDirectInput->keyState[157] = 0x80;
  InGamePanel::ClickGroupMonitor(1);
  EXPECT_EQ(Selected(), std::set<int32_t>{c});
  InGamePanel::ClickGroupMonitor(2);
  EXPECT_EQ(Selected(), std::set<int32_t>{c});
  TheDirectInput->keyState[157] = 0;
  // Without Ctrl: the first group alone again.
  InGamePanel::ClickGroupMonitor(0);
  EXPECT_EQ(Selected(), std::set<int32_t>{a});
}

TEST_F(PanelSelection, ASecondClickOnTheOneSelectedGroupMakesTheCameraFollowIt) {
  Build(2);
  ASSERT_EQ(PlayerSelection.GetCurrentGroupIndex(), squads_[0]->own_index);
  // With the orders menu wanted but not up, the camera stays.
  g_popUp = true;
  InGamePanel::ClickGroupMonitor(0);
  EXPECT_EQ(TheCamera.GetControlStateType(), 0);
  g_popUp = false;
  InGamePanel::ClickGroupMonitor(0);
  EXPECT_EQ(TheCamera.GetControlStateType(), 1);
  EXPECT_EQ(TheCamera.GetFollowedGroup(), squads_[0]->own_index);
  EXPECT_FALSE(InGamePanel::FollowCurrentGroup());
  EXPECT_EQ(Selected(), std::set<int32_t>{squads_[0]->own_index});
}

TEST_F(PanelSelection, ASoldierMonitorMakesItsSoldierCurrentAndASecondClickFollowsHim) {
  Build(1);
  const int32_t third = TheInGamePanel.SoldierOfSlot(2);
  ASSERT_GE(third, 0);
  ASSERT_NE(PlayerSelection.GetCurrentSoldierIndex(), third);
  InGamePanel::ClickSoldierMonitor(2);
  EXPECT_EQ(PlayerSelection.GetCurrentSoldierIndex(), third);
  RECT frame{};
  ASSERT_TRUE(TheInGamePanel.SoldierFrameShown(&frame));
  EXPECT_EQ(frame.left, SoldierSlotOrigin(2).x - 2);
  EXPECT_EQ(frame.top, SoldierSlotOrigin(2).y - 2);
  EXPECT_EQ(frame.right, SoldierSlotOrigin(2).x + 109);
  InGamePanel::ClickSoldierMonitor(2);
  EXPECT_EQ(TheCamera.GetControlStateType(), 2);
  EXPECT_EQ(TheCamera.GetFollowedSoldier(), third);
  // An empty monitor does nothing.
  InGamePanel::ClickSoldierMonitor(11);
  InGamePanel::ClickSoldierMonitor(12);
  EXPECT_EQ(PlayerSelection.GetCurrentSoldierIndex(), third);
}

// Looking through another soldier's eyes, or following another group, does
// not keep the camera from taking the current one.
TEST_F(PanelSelection, TheCameraTakesTheCurrentUnitOverFromAnotherItFollows) {
  Build(2);
  const int32_t first = TheInGamePanel.SoldierOfSlot(0);
  const int32_t third = TheInGamePanel.SoldierOfSlot(2);
  ASSERT_GE(third, 0);
  TheCamera.FollowSoldier(first, false);
  ASSERT_EQ(TheCamera.GetFollowedSoldier(), first);
  ASSERT_TRUE(PlayerSelection.SetCurrentSoldier(third));
  EXPECT_TRUE(InGamePanel::FollowCurrentSoldier());
  EXPECT_EQ(TheCamera.GetControlStateType(), 2);
  EXPECT_EQ(TheCamera.GetFollowedSoldier(), third);
  EXPECT_FALSE(InGamePanel::FollowCurrentSoldier()) << "already through his eyes";

  TheCamera.FollowGroup(squads_[1]->own_index, false);
  ASSERT_EQ(PlayerSelection.GetCurrentGroupIndex(), squads_[0]->own_index);
  EXPECT_TRUE(InGamePanel::FollowCurrentGroup());
  EXPECT_EQ(TheCamera.GetControlStateType(), 1);
  EXPECT_EQ(TheCamera.GetFollowedGroup(), squads_[0]->own_index);
  EXPECT_FALSE(InGamePanel::FollowCurrentGroup()) << "already behind it";
}

TEST_F(PanelSelection, AUnitClickedInTheWorldSelectsItsGroupAndAVehicleItsNextSoldier) {
  Build(2);
  const soldier* second = squads_[1]->first_member->next_in_group;
  InGamePanel::SelectSoldier(second->index);
  EXPECT_EQ(Selected(), std::set<int32_t>{squads_[1]->own_index});
  EXPECT_EQ(PlayerSelection.GetCurrentSoldierIndex(), second->index);
  EXPECT_EQ(TheInGamePanel.SlotOfSoldier(second->index), 1);
  // The tank's representative stands for the next soldier of its list.
  soldier* representative = tank_->first_member;
  ASSERT_TRUE(representative->is_vehicle_unit());
  InGamePanel::SelectSoldier(representative->index);
  EXPECT_EQ(Selected(), std::set<int32_t>{tank_->own_index});
  EXPECT_EQ(PlayerSelection.GetCurrentSoldierIndex(), representative->next_in_group->index);
  // A representative with nobody after it selects nothing.
  soldier* crew = representative->next_in_group;
  representative->next_in_group = nullptr;
  InGamePanel::ClickGroupMonitor(0);
  InGamePanel::SelectSoldier(representative->index);
  representative->next_in_group = crew;
  EXPECT_EQ(Selected(), std::set<int32_t>{squads_[0]->own_index});
  // Outside the battle's soldiers nothing changes.
  InGamePanel::SelectSoldier(-1);
  InGamePanel::SelectSoldier(Battle().num_soldiers);
  EXPECT_EQ(Selected(), std::set<int32_t>{squads_[0]->own_index});
  // With Ctrl the soldier's group joins the selection.
  TheDirectInput->keyState[29] = 0x80;
  InGamePanel::SelectSoldier(second->index);
  TheDirectInput->keyState[29] = 0;
  EXPECT_EQ(Selected(), (std::set<int32_t>{squads_[0]->own_index, squads_[1]->own_index}));
  EXPECT_EQ(PlayerSelection.GetCurrentSoldierIndex(), second->index);
}

TEST_F(PanelSelection, ABoxReplacesTheSelectionOrWithCtrlJoinsIt) {
  Build(3);
  TQ_AI::SelectList box;
  InGamePanel::SelectClickedUnit(box);
  EXPECT_EQ(Selected(), std::set<int32_t>{squads_[0]->own_index});
  box.Add(squads_[1]->own_index);
  box.Add(squads_[2]->own_index);
  InGamePanel::SelectClickedUnit(box);
  EXPECT_EQ(Selected(), (std::set<int32_t>{squads_[1]->own_index, squads_[2]->own_index}));
  EXPECT_EQ(TheInGamePanel.SoldierOfSlot(0), squads_[1]->first_member->index);
  EXPECT_FALSE(Shown(TheInGamePanel.GroupMonitor(0).selector));
  EXPECT_TRUE(Shown(TheInGamePanel.GroupMonitor(2).selector));
  TQ_AI::SelectList first(squads_[0]->own_index);
  TheDirectInput->keyState[29] = 0x80;
  InGamePanel::SelectClickedUnit(first);
  TheDirectInput->keyState[29] = 0;
  EXPECT_EQ(Selected(), (std::set<int32_t>{squads_[0]->own_index, squads_[1]->own_index, squads_[2]->own_index}));
  EXPECT_EQ(PlayerSelection.GetCurrentGroupIndex(), squads_[0]->own_index);
  EXPECT_TRUE(Shown(TheInGamePanel.GroupMonitor(0).selector));
}

TEST_F(PanelSelection, TheGroupUnderTheMouseIsHighlightedAlone) {
  Build(3);
  InGamePanel::HighlightGroup(squads_[1]->own_index);
  for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(Shown(TheInGamePanel.GroupMonitor(slot).highlighter), slot == 1);
  InGamePanel::HighlightGroup(enemy_->own_index);
  InGamePanel::HighlightGroup(-1);
  for (int32_t slot = 0; slot < 4; ++slot) EXPECT_FALSE(Shown(TheInGamePanel.GroupMonitor(slot).highlighter));
}

TEST_F(PanelSelection, TheMonitorsFollowTheirUnitsEachFrame) {
  Build(2);
  full_group& squad = *squads_[0];
  soldier& dead = *squad.first_member->next_in_group;
  dead.condition = kConditionDead;
  soldier& wounded = *squad.first_member;
  wounded.condition = kConditionWounded;
  wounded.morale_level = 4;
  squads_[1]->under_fire = true;
  TheInGamePanel.Update(0.36f);
  const InGamePanel::GroupSlot& monitor = TheInGamePanel.GroupMonitor(0);
  EXPECT_EQ(PartOf(monitor.indicators[0])->imageIndex, 2);
  EXPECT_EQ(PartOf(monitor.indicators[1])->imageIndex, 4);
  EXPECT_EQ(PartOf(monitor.indicators[2])->imageIndex, 1);
  // A group without an order shows the defend icon; in good order, green.
  EXPECT_EQ(PartOf(monitor.orderIcon)->imageIndex, 4);
  EXPECT_EQ(PartOf(monitor.statusLight)->imageIndex, 1);
  // The warning light blinks with the panel's 360 ms phase.
  EXPECT_EQ(TheInGamePanel.blinkOn, 1);
  EXPECT_EQ(PartOf(TheInGamePanel.GroupMonitor(1).warningLight)->imageIndex, 1);
  EXPECT_EQ(PartOf(monitor.warningLight)->imageIndex, 0);
  TheInGamePanel.Update(0.2f);
  EXPECT_EQ(PartOf(TheInGamePanel.GroupMonitor(1).warningLight)->imageIndex, 1);
  TheInGamePanel.Update(0.2f);
  EXPECT_EQ(PartOf(TheInGamePanel.GroupMonitor(1).warningLight)->imageIndex, 0);
  // The dead man's monitor: black health, red morale; the wounded one's.
  const InGamePanel::SoldierSlot& deadMonitor = TheInGamePanel.SoldierMonitor(1);
  EXPECT_EQ(PartOf(deadMonitor.healthBar)->imageIndex, 4);
  EXPECT_EQ(PartOf(deadMonitor.moraleBar)->imageIndex, 8);
  const InGamePanel::SoldierSlot& woundedMonitor = TheInGamePanel.SoldierMonitor(0);
  EXPECT_EQ(PartOf(woundedMonitor.healthBar)->imageIndex, 2);
  EXPECT_EQ(PartOf(woundedMonitor.moraleBar)->imageIndex, 5);
  // Out of action: no order icon; surrendered with nothing left: white.
  squad.state = kGroupSurrendered;
  squad.effective_strength = 0;
  TheInGamePanel.Update(0.0f);
  EXPECT_EQ(PartOf(monitor.orderIcon)->imageIndex, 0);
  EXPECT_EQ(PartOf(monitor.statusLight)->imageIndex, 5);
  // Empty soldier monitors show nothing.
  EXPECT_EQ(PartOf(TheInGamePanel.SoldierMonitor(11).healthBar)->imageIndex, 0);
  EXPECT_EQ(PartOf(TheInGamePanel.SoldierMonitor(11).weaponPicture)->imageIndex, 0);
}

TEST_F(PanelSelection, EveryWeaponPictureOfTheSideIsCollectedOnce) {
  Build(2);
  std::set<int32_t> pictures{0};
  for (int32_t i = 0; i < Battle().num_soldiers; ++i) {
    const soldier* unit = soldier_table[i];
    if (!unit || unit->side != 0) continue;
    for (int32_t slot = 0; slot < kSoldierWeaponSlots; ++slot) {
      if (unit->weapon_index(slot) != -1) pictures.insert(unit->get_weapon_picture_id(slot));
    }
  }
  // Eight riflemen share their rifles' picture: far fewer pictures than weapons.
  ASSERT_GT(pictures.size(), 2u);
  std::set<int32_t> images;
  for (int32_t id : pictures) {
    const int32_t image = TheInGamePanel.WeaponPictureImage(id);
    EXPECT_GE(image, 0) << id;
    images.insert(image);
  }
  EXPECT_EQ(images.size(), pictures.size());
  EXPECT_EQ(*images.rbegin(), static_cast<int32_t>(pictures.size()) - 1);
  EXPECT_EQ(PartOf(TheInGamePanel.SoldierMonitor(0).weaponPicture)->GetImageCount(),
            static_cast<int32_t>(pictures.size()));
  // The enemy's own weapons are not collected.
  const soldier* german = enemy_->first_member;
  EXPECT_EQ(TheInGamePanel.WeaponPictureImage(german->get_weapon_picture_id(0)), -1);
  // The soldier's picture is the one of his weapon in use.
  TheInGamePanel.Update(0.0f);
  const soldier* first = squads_[0]->first_member;
  const int32_t active = first->get_active_weapon_slot();
  EXPECT_EQ(PartOf(TheInGamePanel.SoldierMonitor(0).weaponPicture)->imageIndex,
            TheInGamePanel.WeaponPictureImage(first->get_weapon_picture_id(active)));
}

TEST_F(PanelSelection, ThePanelTakesEveryMouseEventOverTheBar) {
  Build(1);
  const struct {
    int32_t x, y;
    bool taken;
  } cases[] = {{0, 619, true}, {1024, 768, true}, {500, 618, false}, {300, 700, true}, {500, 769, false}};
  for (const auto& c : cases) {
    input_.MoveMouse(c.x, c.y);
    EXPECT_EQ(TheInGamePanel.HandleInput(0.0f), c.taken) << c.x << "," << c.y;
  }
  InGamePanel::SetInputLocked(true);
  input_.MoveMouse(300, 700);
  EXPECT_FALSE(TheInGamePanel.HandleInput(0.0f));
  InGamePanel::SetInputLocked(false);
}

// The panel's buttons and texts on a recording drawing device with the
// game's fonts: what the start and support buttons send and set, and where
// the clock and the weather are written.
class PanelDrawing : public PanelSelection {
 protected:
  void SetUp() override {
    TQ_Util::SetFontManagerCalls({&SharedFont, &TQ_Util::Font2::ShutdownManager});
    TQ_Util::Initialize();
    PanelSelection::SetUp();
    Net_Session = &session_;
    TheMarkerElementController = &markerElements_;
    TheMarkerFactory = &markerFactory_;
    entry_ = std::make_unique<OrderEntryController>();
    TheOrderEntryController = entry_.get();
  }
  void TearDown() override {
    TheOrderEntryController = nullptr;
    entry_.reset();
    TheMarkerFactory = nullptr;
    TheMarkerElementController = nullptr;
    Net_Session = nullptr;
    PanelSelection::TearDown();
    TQ_Util::Shutdown();
  }
  static TQ_Util::Object* SharedFont(const String& face, int32_t size, int32_t styleFlags) {
    return TQ_Util::Font2::Get(face, size, styleFlags);
  }
  // A left click on the panel's control, over three frames as the player's.
  void ClickControl(int32_t control) {
    const RECT& r = TheInGamePanel.GetGadget(control)->hitRect;
    input_.MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    TheInGamePanel.HandleInput(0.035f);
    input_.SetButton(0, true);
    TheInGamePanel.HandleInput(0.035f);
    input_.SetButton(0, false);
    TheInGamePanel.HandleInput(0.035f);
  }
  // The vertices of everything drawn since the last call.
  std::vector<uint8_t> Drawn() { return texture_test::TakeDrawnVertices(scope_.recorder()); }
  // What the panel's font draws of `text` at (x, y) with these flags, in
  // opaque black unless told otherwise.
  std::vector<uint8_t> TextAt(const String& text, int32_t x, int32_t y, int32_t flags, D3DCOLOR colour = 0xFF000000u) {
    Drawn();
    auto* font = static_cast<TQ_Util::Font2*>(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontSmallBold));
    EXPECT_NE(font, nullptr);
    if (!font) return {};
    font->colour = colour;
    font->DrawText(text, x, y, 1.0f, 1.0f, flags);
    return Drawn();
  }
  int32_t Queued(const ClassInfo* cls) {
    int32_t n = 0;
    TQ_Net::EventQueue& queue = session_.Queue(session_.phase);
    for (int32_t i = 0; i < queue.Count(); ++i) n += queue.At(i)->GetClassInfo() == cls;
    return n;
  }

  texture_test::RecordingScope scope_;
  TQ_Net::Session session_;
  MarkerElementController markerElements_;
  MarkerFactory markerFactory_;
  std::unique_ptr<OrderEntryController> entry_;
};

TEST_F(PanelDrawing, TheStartSwitchSendsTheStartOnceAndStaysPressed) {
  session_.phase = TQ_Net::kPhaseDeployment;
  Build(1);
  ClickControl(InGamePanel::kStart);
  EXPECT_EQ(Queued(TQ_Net::EventStartGame::StaticClassInfo()), 1);
  EXPECT_FALSE(TheInGamePanel.GetGadget(InGamePanel::kStart)->enabled);
  ClickControl(InGamePanel::kStart);
  EXPECT_EQ(Queued(TQ_Net::EventStartGame::StaticClassInfo()), 1);
}

TEST_F(PanelDrawing, EachSupportButtonAsksForItsOwnSupportWhileTheBattleHasIt) {
  // Player 0 has artillery (kind 0), naval support (4) and air support (5).
  Battle().support_counts[0][0] = 1;
  Battle().support_counts[0][4] = 1;
  Battle().support_counts[0][5] = 1;
  Build(1);
  const struct {
    int32_t control;
    int32_t mode;
  } cases[] = {{InGamePanel::kAirSupport, kOrderModeAir},
               {InGamePanel::kArtillerySupport, kOrderModeArtillery},
               {InGamePanel::kNavalSupport, kOrderModeNaval}};
  for (const auto& c : cases) {
    ClickControl(c.control);
    EXPECT_EQ(entry_->mode, c.mode) << "control " << c.control;
  }
  // The air support spent: its button goes for good and asks for nothing.
  entry_->ClearMode();
  Battle().support_counts[0][5] = 0;
  TheInGamePanel.Update(0.0f);
  EXPECT_FALSE(TheInGamePanel.GetGadget(InGamePanel::kAirSupport)->enabled);
  ClickControl(InGamePanel::kAirSupport);
  EXPECT_EQ(entry_->mode, kOrderModeNone);
}

// Each filled soldier monitor (four columns from x 590, 699, 807 and 915,
// rows 46 pixels apart from y 629) writes its soldier's name centred on the
// monitor at (x + 55, y + 4) in black, then each writes the rounds of its
// soldier's weapon in use right-aligned at (x + 38, y + 34) in white.
TEST_F(PanelDrawing, EachSoldierMonitorWritesItsNameCentredOnItAndItsRoundsAtItsFoot) {
  Build(1);
  TheInGamePanel.Update(0.0f);
  const int32_t columnX[4] = {590, 699, 807, 915};
  std::vector<uint8_t> names;
  std::vector<uint8_t> rounds;
  int32_t filled = 0;
  for (int32_t slot = 0; slot < kSoldierSlots && TheInGamePanel.SoldierOfSlot(slot) >= 0; ++slot, ++filled) {
    SCOPED_TRACE(slot);
    const int32_t x = columnX[slot % 4];
    const int32_t y = 629 + 46 * (slot / 4);
    const soldier* unit = soldier_table[TheInGamePanel.SoldierOfSlot(slot)];
    ASSERT_NE(unit, nullptr);
    const std::vector<uint8_t> name =
        TextAt(unit->get_name().ToUpper(), x + 55, y + 4, TQ_Util::Font2DrawCentre | TQ_Util::Font2DrawLinear);
    ASSERT_FALSE(name.empty());
    names.insert(names.end(), name.begin(), name.end());
    const int32_t weapon = unit->get_active_weapon_slot();
    ASSERT_NE(weapon, -1);
    const std::vector<uint8_t> count = TextAt(String(unit->count_rounds(weapon, ShownAmmoType(*unit))), x + 38, y + 34,
                                              TQ_Util::Font2DrawRight | TQ_Util::Font2DrawLinear, 0xFFFFFFFFu);
    rounds.insert(rounds.end(), count.begin(), count.end());
  }
  EXPECT_EQ(filled, 8) << "a rifle squad fills both rows' first monitors";
  Drawn();
  TheInGamePanel.DrawSoldierTexts();
  const std::vector<uint8_t> drawn = Drawn();
  std::vector<uint8_t> expected = names;
  expected.insert(expected.end(), rounds.begin(), rounds.end());
  const bool namesInPlace = drawn.size() >= names.size() && std::equal(names.begin(), names.end(), drawn.begin());
  EXPECT_TRUE(namesInPlace) << "the names, each centred on its own monitor";
  EXPECT_TRUE(drawn == expected) << "the names, then the rounds at each monitor's foot";
}

// Each group monitor (five columns 86 pixels apart from x 7, rows 34 apart
// from y 629) draws its order icon at its lower right: 61 pixels right and
// 22 down, 22 x 9. Here three groups without orders, showing the defend icon.
TEST_F(PanelDrawing, EachGroupMonitorDrawsItsOrderIconAtItsLowerRight) {
  Build(2);
  TheInGamePanel.Update(0.0f);
  ASSERT_EQ(TheInGamePanel.GroupOfSlot(2), tank_->own_index);
  Drawn();
  TheInGamePanel.Render();
  const ObjectRef defend(new TQ_Util::Bitmap(String("Gizmos\\defend_icon.bmp"), 0, String()));
  const auto* picture = static_cast<const TQ_Util::Bitmap*>(defend.Get());
  ASSERT_TRUE(picture->loaded);
  std::vector<std::string> places;
  for (const RECT& r : texture_test::PlacesDrawnWith(scope_.recorder(), texture_test::SurfaceOf(picture)))
    places.push_back(screen_test::RectText(r));
  std::vector<std::string> expected;
  for (const int32_t x : {7, 93, 179}) expected.push_back(screen_test::RectText({x + 61, 629 + 22, x + 83, 629 + 31}));
  EXPECT_EQ(places, expected);
}

TEST_F(PanelDrawing, TheClockStandsLeftOfTheWeatherAndTheWeatherIsNamed) {
  Build(1);
  session_.battleTime = 65000;
  Drawn();
  TheInGamePanel.DrawClock();
  const std::vector<uint8_t> clock = Drawn();
  std::vector<uint8_t> expected = TextAt("1", 480, 682, TQ_Util::Font2DrawRight | TQ_Util::Font2DrawLinear);
  const std::vector<uint8_t> seconds = TextAt(":05", 483, 682, TQ_Util::Font2DrawLinear);
  expected.insert(expected.end(), seconds.begin(), seconds.end());
  ASSERT_FALSE(clock.empty());
  EXPECT_EQ(clock, expected) << "1:05 with the minutes ending at x 480 and the seconds from x 483, at y 682";

  const char* names[] = {"Clear", "Rain", "Light Fog", "Heavy Fog", "Night", "Snow"};
  for (int32_t weather = 0; weather < 6; ++weather) {
    Battle().weather = weather;
    Drawn();
    TheInGamePanel.DrawWeather();
    const std::vector<uint8_t> drawn = Drawn();
    ASSERT_FALSE(drawn.empty()) << weather;
    EXPECT_EQ(drawn, TextAt(names[weather], 516, 682, TQ_Util::Font2DrawLinear)) << names[weather];
  }
  Battle().weather = 6;
  TheInGamePanel.DrawWeather();
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
