// Order entry on a live demo battle: what a click builds in each mode and
// phase, the Shift chain, the flush's turns and append flags into the
// session's queues, the confirmation in the message log, and the clicks
// that build nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/DemoBattleSupport.h"
#include "battle/SelectList.h"
#include "battleui/BattleMessageLog.h"
#include "battleui/OrderEntryController.h"
#include "interface/DirectInputClass.h"
#include "interface/InputClass.h"
#include "net/Order.h"
#include "net/Session.h"
#include "opponent/CPlayerManager.h"
#include "visuals/Marker.h"
#include "visuals/MarkerElementController.h"
#include "world/ClumpWrapperClass.h"

namespace {

using battle_testing::DemoBattle;

constexpr int32_t kDeployment = TQ_Net::kPhaseDeployment;
constexpr int32_t kBattle = TQ_Net::kPhaseBattle;

// Each test starts with a side 0 rifle squad as the current selection, a side 1 grenadier squad
// and a session in the battle phase. ClickAt makes the controller queue orders of its own,
// EndFrame lets Update move them into the session's queues, and Queued and NextLogLine read back
// what arrived there and in the message log.
class OrderEntryTest : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    own_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    enemy_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 200.0f);
    Start();
    // Level 2 is the one at which clicks give orders; ClicksThatBuildNothing sets it to 1 to see
    // IssueOrder refuse.
    Battle().inspect_mode = 2;
    TheMarkerElementController = &markerElements_;
    TheMarkerFactory = &markerFactory_;
    session_ = std::make_unique<TQ_Net::Session>();
    session_->phase = kBattle;
    // The flush stamps this turn on orders of the current phase, so 40 in the checks below comes
    // from here.
    session_->dueTurn = 40;
    Net_Session = session_.get();
    PlayerSelection.Clear();
    PlayerSelection.Add(own_->own_index);
    entry_ = std::make_unique<OrderEntryController>();
    TheBattleMessageLog().Clear();
  }
  // The controller goes first, while the session and the marker globals still point at live
  // objects. Each global is then cleared before the object behind it is destroyed, so nothing is
  // left dangling for the next test.
  void TearDown() override {
    entry_.reset();
    Net_Session = nullptr;
    session_.reset();
    TheMarkerFactory = nullptr;
    TheMarkerElementController = nullptr;
    PlayerSelection.Clear();
    TheBattleMessageLog().Clear();
    // HoldShift creates this object on first use; deleting null does nothing for a test that never
    // called it.
    delete TheDirectInput;
    TheDirectInput = nullptr;
    DemoBattle::TearDown();
  }

  // Shift held (or not) as the keyboard reports it.
  void HoldShift(bool held) {
    // Made once and kept until TearDown, so Shift stays held over several clicks until a call
    // releases it.
    if (!TheDirectInput) TheDirectInput = new DirectInputClass(nullptr, nullptr);
    // 42 is DirectInput's scan code for the left Shift key, and the high bit 0x80 marks a key as
    // down.
    TheDirectInput->keyState[42] = held ? 0x80 : 0;
  }
  // A left click of the mode at the point, as Update runs it.
  bool ClickAt(int32_t mode, const RwV3d& point) {
    // The mode is set only when none is active, because a later click of a Shift chain has to
    // extend the markers already there. While a mode is active the mode argument is therefore
    // ignored; call ClearMode or EndFrame before switching to another one.
    if (!entry_->IsModeActive()) entry_->SetMode(mode, own_->first_member);
    entry_->SetPickedPoint(point);
    // Update would stretch the newest marker to the mouse; here its end is moved by hand. The next
    // marker of a chain starts at this end, so without the step the chained start points would be
    // wrong.
    if (TQ_Util::Object* newest = entry_->MarkerAt(entry_->markerCount - 1)) {
      static_cast<Marker*>(newest)->SetEnd(point);
    }
    return entry_->IssueOrder();
  }
  // The flush of a frame without Shift.
  void EndFrame() {
    // Orders stay in the controller as long as Shift is down, so it has to be released before
    // Update can flush them.
    HoldShift(false);
    entry_->Update(0.1f);
  }
  // The cast is unchecked and the index is taken as given, so assert the queue's Count first and
  // use dynamic_cast where the concrete class matters.
  TQ_Net::Order* Queued(int32_t tag, int32_t i) { return static_cast<TQ_Net::Order*>(session_->Queue(tag).At(i)); }
  // Takes one message off the log and gives an empty string when there is none. A second call that
  // returns "" thus proves that exactly one line was written.
  std::string NextLogLine() {
    String text;
    return TheBattleMessageLog().PopMessage(&text, nullptr, nullptr) ? std::string(text.GetNarrow()) : "";
  }

  full_group* own_ = nullptr;
  full_group* enemy_ = nullptr;
  MarkerElementController markerElements_;
  MarkerFactory markerFactory_;
  std::unique_ptr<TQ_Net::Session> session_;
  std::unique_ptr<OrderEntryController> entry_;
};

TEST_F(OrderEntryTest, ShiftChainsMoveClicksAndTheFlushSendsThemInClickOrder) {
  HoldShift(true);
  const RwV3d points[3] = {{120.0f, 0.0f, 130.0f}, {140.0f, 0.0f, 150.0f}, {160.0f, 0.0f, 150.0f}};
  for (const RwV3d& p : points) ASSERT_TRUE(ClickAt(kOrderModeMarch, p));
  // Each click left the mode set and chained a marker from its end point.
  EXPECT_TRUE(entry_->IsModeActive());
  // SetMode makes the first marker and each of the three clicks adds one: 1 + 3 = 4.
  ASSERT_EQ(entry_->markerCount, 4);
  for (int32_t i = 1; i < 4; ++i) {
    // Marker 0 starts at the group, so the comparison begins at 1: marker 1 starts at points[0],
    // marker 3 at points[2].
    const RwV3d start = entry_->MarkerAt(i)->GetStart();
    EXPECT_FLOAT_EQ(start.x, points[i - 1].x);
    EXPECT_FLOAT_EQ(start.z, points[i - 1].z);
  }
  // Nothing leaves while Shift is held.
  entry_->Update(0.1f);
  EXPECT_EQ(session_->Queue(kBattle).Count(), 0);
  EndFrame();
  ASSERT_EQ(session_->Queue(kBattle).Count(), 3);
  // Only the first order of a flush carries append 0; those after it are flagged to be added
  // behind it.
  const uint8_t appends[3] = {0, 1, 1};
  for (int32_t i = 0; i < 3; ++i) {
    auto* move = dynamic_cast<TQ_Net::OrderMove*>(Queued(kBattle, i));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->kind, 1);
    EXPECT_EQ(move->append, appends[i]);
    EXPECT_EQ(move->turn, 40);
    EXPECT_FLOAT_EQ(move->point.x, points[i].x);
    // The order carries a selection of its own, which names the group that was selected when it
    // was built.
    EXPECT_EQ(move->selection.GetCurrentGroupIndex(), own_->own_index);
  }
  EXPECT_FALSE(entry_->IsModeActive());
  EXPECT_EQ(entry_->markerCount, 0);
  // One confirmation for the whole chain.
  EXPECT_EQ(NextLogLine(), std::string(own_->get_type_name().GetNarrow()) + " ordered to move.");
  EXPECT_EQ(NextLogLine(), "");
}

TEST_F(OrderEntryTest, EachModeBuildsItsOrderAndPhaseAndTheFlushStampsTheTurn) {
  struct Case {
    int32_t phase;
    int32_t mode;
    const ClassInfo* cls;
    // One order class serves several modes, and kind tells them apart: an OrderMove is 0 for
    // assault, 1 for march and 2 for caution, an OrderDefend 0 for defend, 1 for ambush and 2 for
    // hide.
    int32_t kind;
    // The queues after the flush: battle-tag orders and deployment-tag ones,
    // with the turn each gets.
    int32_t battleCount;
    int64_t battleTurn;
    int32_t deploymentCount;
    int64_t deploymentTurn;
    const char* line;
  };
  const Case cases[] = {
      {kBattle, kOrderModeAssault, TQ_Net::OrderMove::StaticClassInfo(), 0, 1, 40, 0, 0, " ordered to assault."},
      {kBattle, kOrderModeCaution, TQ_Net::OrderMove::StaticClassInfo(), 2, 1, 40, 0, 0, " ordered to sneak."},
      {kBattle, kOrderModeDefend, TQ_Net::OrderDefend::StaticClassInfo(), 0, 1, 40, 0, 0, " ordered to defend."},
      {kBattle, kOrderModeHide, TQ_Net::OrderDefend::StaticClassInfo(), 2, 1, 40, 0, 0, " ordered to hide."},
      {kBattle, kOrderModeSmoke, TQ_Net::OrderAttackLocation::StaticClassInfo(), 1, 1, 40, 0, 0,
       " ordered to fire smoke."},
      // During the deployment a battle order goes twice: for the first battle
      // turn, and for the deployment at once.
      {kDeployment, kOrderModeMarch, TQ_Net::OrderMove::StaticClassInfo(), 1, 1, 1, 1, 40, " ordered to move."},
      {kDeployment, kOrderModeAmbush, TQ_Net::OrderDefend::StaticClassInfo(), 1, 1, 1, 1, 40, " ordered to ambush."},
  };
  const std::string type = own_->get_type_name().GetNarrow();
  for (const Case& c : cases) {
    // All rows share one session and one controller. The queues are emptied so that counts don't
    // add up over the rows, while the previous row's EndFrame has already ended its mode, which
    // lets ClickAt set the new one.
    session_->phase = c.phase;
    session_->Queue(kBattle).Clear();
    session_->Queue(kDeployment).Clear();
    ASSERT_TRUE(ClickAt(c.mode, RwV3d{150.0f, 0.0f, 160.0f})) << c.mode;
    EndFrame();
    ASSERT_EQ(session_->Queue(kBattle).Count(), c.battleCount) << c.mode;
    ASSERT_EQ(session_->Queue(kDeployment).Count(), c.deploymentCount) << c.mode;
    const TQ_Net::Order* order = Queued(kBattle, 0);
    EXPECT_EQ(order->GetClassInfo(), c.cls) << c.mode;
    EXPECT_EQ(order->turn, c.battleTurn) << c.mode;
    EXPECT_EQ(order->append, 0);
    // This cast relies on every class in the table deriving from PointOrder; a row with another
    // kind of order would need its own check.
    EXPECT_EQ(static_cast<const TQ_Net::PointOrder*>(order)->kind, c.kind) << c.mode;
    // Only deployment rows have a second order to read. For the march row the battle queue holds
    // the order for turn 1 and the deployment queue holds its copy for turn 40, the session's due
    // turn.
    if (c.deploymentCount) {
      const TQ_Net::Order* copy = Queued(kDeployment, 0);
      EXPECT_EQ(copy->GetClassInfo(), c.cls);
      EXPECT_EQ(copy->turn, c.deploymentTurn);
      EXPECT_EQ(copy->append, 0);
    }
    EXPECT_EQ(NextLogLine(), type + c.line) << c.mode;
    EXPECT_EQ(NextLogLine(), "");
  }
}

TEST_F(OrderEntryTest, FireAtAGroupUnderTheMouseOrAtTheGroundInTraining) {
  entry_->SetMode(kOrderModeFire, own_->first_member);
  entry_->SetPickedPoint(RwV3d{100.0f, 0.0f, 200.0f});
  // The builder is called directly with the enemy's index, since without a camera IssueOrder can't
  // find a group under the mouse.
  ASSERT_TRUE(entry_->MakeAttackGroupOrder(enemy_->own_index));
  // No group under the mouse (no camera here): the ground point.
  entry_->SetMode(kOrderModeFire, own_->first_member);
  ASSERT_TRUE(entry_->IssueOrder());
  EndFrame();
  ASSERT_EQ(session_->Queue(kBattle).Count(), 2);
  auto* atGroup = dynamic_cast<TQ_Net::OrderAttackGroup*>(Queued(kBattle, 0));
  ASSERT_NE(atGroup, nullptr);
  EXPECT_EQ(atGroup->target_group, enemy_->own_index);
  EXPECT_EQ(atGroup->kind, 0);
  EXPECT_NE(dynamic_cast<TQ_Net::OrderAttackLocation*>(Queued(kBattle, 1)), nullptr);
  // Shift was never held, yet the second order is an appended one: what counts is that both leave
  // in the same flush.
  EXPECT_EQ(Queued(kBattle, 1)->append, 1);
  EXPECT_EQ(NextLogLine(), std::string(own_->get_type_name().GetNarrow()) + " ordered to attack.");
}

TEST_F(OrderEntryTest, AFireLineStartsAtTheRiflemansModelAndAnyOtherLineAtTheGroupsCentre) {
  soldier& rifleman = *own_->first_member;
  ASSERT_EQ(rifleman.crew_role, 0);
  // His model stands apart from his record's point.
  ClumpWrapperClass model;
  // The offsets of 3 and -2 keep the model's point apart from the record's, so a line starting at
  // the record's position would fail the checks.
  model.SetPosition(RwV3d{rifleman.position.x + 3.0f, rifleman.position.y, rifleman.position.z - 2.0f});
  // The soldier's own model is remembered because the replacement is a local object; it must be
  // put back before the test ends, or the soldier would keep a pointer to a destroyed model.
  ClumpWrapperClass* const before = rifleman.models[0];
  const int32_t current = rifleman.current_model;
  rifleman.models[0] = &model;
  rifleman.current_model = 0;
  entry_->SetMode(kOrderModeFire, &rifleman);
  ASSERT_EQ(entry_->markerCount, 1);
  EXPECT_FLOAT_EQ(entry_->MarkerAt(0)->GetStart().x, model.GetPosition().x);
  EXPECT_FLOAT_EQ(entry_->MarkerAt(0)->GetStart().z, model.GetPosition().z);
  // Ending the fire mode removes its marker, so the march mode has to work out a start of its own.
  entry_->ClearMode();
  entry_->SetMode(kOrderModeMarch, &rifleman);
  own_->update_centre();
  EXPECT_FLOAT_EQ(entry_->MarkerAt(0)->GetStart().x, own_->centre.x);
  EXPECT_FLOAT_EQ(entry_->MarkerAt(0)->GetStart().z, own_->centre.z);
  entry_->ClearMode();
  rifleman.models[0] = before;
  rifleman.current_model = current;
}

TEST_F(OrderEntryTest, ASupportCallIsAnnouncedForTheSendersSideWithAnEmptySelection) {
  // The sender's side is the players manager's: player 0 on side 0.
  ThePlayerManager->CreatePlayers();
  ASSERT_TRUE(ClickAt(kOrderModeAir, RwV3d{150.0f, 0.0f, 250.0f}));
  EndFrame();
  ASSERT_EQ(session_->Queue(kBattle).Count(), 1);
  auto* support = dynamic_cast<TQ_Net::OrderSupport*>(Queued(kBattle, 0));
  ASSERT_NE(support, nullptr);
  EXPECT_EQ(support->kind, 1);
  // The squad is still selected, but a support call doesn't carry it. The side in the log line
  // therefore can't come from the selection.
  EXPECT_EQ(support->selection.GetCount(), 0);
  EXPECT_EQ(NextLogLine(), "Allied air attack called in!");
  ThePlayerManager->RemovePlayers();
}

TEST_F(OrderEntryTest, ARightClickDropsTheQueuedOrdersUnsentAndUnannounced) {
  HoldShift(true);
  ASSERT_TRUE(ClickAt(kOrderModeAssault, RwV3d{120.0f, 0.0f, 130.0f}));
  ASSERT_TRUE(ClickAt(kOrderModeAssault, RwV3d{130.0f, 0.0f, 130.0f}));
  EXPECT_EQ(entry_->QueuedCount(), 2);
  // The right button pressed in a frame of the order entry.
  InputClass input;
  input.Create();
  TheInput = &input;
  input.GetMouseButtonState()->Press(1);
  // The right click is taken even with Shift still held, and it empties the queue, the markers and
  // the mode together.
  EXPECT_TRUE(entry_->Update(0.1f));
  // The input object is a local one, so the global is cleared before EndFrame runs another Update,
  // which would otherwise see the same press again.
  TheInput = nullptr;
  EXPECT_EQ(entry_->QueuedCount(), 0);
  EXPECT_EQ(entry_->markerCount, 0);
  // With Shift released this flush would send anything left over, so an empty session queue shows
  // that the orders were really dropped.
  EndFrame();
  EXPECT_EQ(session_->Queue(kBattle).Count(), 0);
  EXPECT_FALSE(entry_->IsModeActive());
  EXPECT_EQ(NextLogLine(), "");
}

TEST_F(OrderEntryTest, ClicksThatBuildNothing) {
  // Before any ground point was picked the click has no target.
  entry_->SetMode(kOrderModeAssault, own_->first_member);
  EXPECT_FALSE(entry_->IssueOrder());
  EXPECT_TRUE(entry_->IsModeActive());
  // Outside the group selection level.
  entry_->SetPickedPoint(RwV3d{120.0f, 0.0f, 130.0f});
  // A point is picked by now, so the selection level is the only reason left for a refusal.
  Battle().inspect_mode = 1;
  EXPECT_FALSE(entry_->IssueOrder());
  Battle().inspect_mode = 2;
  // A builder of another mode refuses.
  EXPECT_FALSE(entry_->MakeDefendOrder());
  EXPECT_FALSE(entry_->MakeSupportOrder());
  EXPECT_FALSE(entry_->MakeAttackLocationOrder());
  // A deploy click off the own deployment squares.
  entry_->ClearMode();
  entry_->SetMode(kOrderModeDeploy, own_->first_member);
  EXPECT_FALSE(entry_->IssueOrder());
  EXPECT_TRUE(entry_->IsModeActive());
  EXPECT_EQ(entry_->QueuedCount(), 0);
}

// A click with no ground under the mouse (here no camera to pick with) gives
// no order, not one at the point an earlier frame picked; the mode stays for
// the next click.
TEST_F(OrderEntryTest, AClickWithNoGroundUnderTheMouseGivesNoOrderAtAnEarlierPoint) {
  // March, defend and smoke build three different order classes, so the rule is checked in more
  // than one builder.
  for (const int32_t mode : {kOrderModeMarch, kOrderModeDefend, kOrderModeSmoke, kOrderModeArtillery}) {
    SCOPED_TRACE(mode);
    entry_->SetMode(mode, own_->first_member);
    entry_->SetPickedPoint(RwV3d{120.0f, 0.0f, 130.0f});
    InputClass input;
    input.Create();
    TheInput = &input;
    input.GetMouseButtonState()->Press(0);
    EXPECT_TRUE(entry_->Update(0.1f)) << "the click is taken";
    TheInput = nullptr;
    EndFrame();
    EXPECT_EQ(entry_->QueuedCount(), 0);
    EXPECT_EQ(session_->Queue(kBattle).Count(), 0);
    EXPECT_EQ(session_->Queue(kDeployment).Count(), 0);
    EXPECT_TRUE(entry_->IsModeActive());
    // Update forgot the point set above when it found no ground; keeping it would have sent the
    // order to that old place.
    EXPECT_FALSE(entry_->HasPickedPoint());
    EXPECT_TRUE(entry_->AreMarkersHidden()) << "nothing under the mouse to stretch the chain to";
    EXPECT_EQ(NextLogLine(), "");
    // The refused click left the mode active, so it is ended here to give the next mode a fresh
    // marker.
    entry_->ClearMode();
  }
}

TEST_F(OrderEntryTest, TheFortyFirstMarkerEndsTheModeAndKeepsTheQueue) {
  HoldShift(true);
  // One marker from SetMode and one from each of 39 clicks fill the limit of 40.
  for (int32_t i = 0; i < 39; ++i) ASSERT_TRUE(ClickAt(kOrderModeAssault, RwV3d{100.0f + i, 0.0f, 130.0f}));
  EXPECT_EQ(entry_->markerCount, 40);
  // The fortieth click would need marker 41. The mode ends and the markers go, but the click's own
  // order is still queued, which makes 40 orders. Shift is still held, so none has been flushed.
  ASSERT_TRUE(ClickAt(kOrderModeAssault, RwV3d{150.0f, 0.0f, 130.0f}));
  EXPECT_FALSE(entry_->IsModeActive());
  EXPECT_EQ(entry_->markerCount, 0);
  EXPECT_EQ(entry_->QueuedCount(), 40);
}

TEST_F(OrderEntryTest, ASecondOrderKeyReplacesTheNewestMarkerKeepingTheStart) {
  entry_->SetMode(kOrderModeAssault, own_->first_member);
  ASSERT_EQ(entry_->markerCount, 1);
  const RwV3d start = entry_->MarkerAt(0)->GetStart();
  // Unlike a click, an order key swaps the newest marker instead of adding one, so the count stays
  // 1 and the new arc takes over the old start.
  entry_->SetModeFromKey(kOrderModeDefend);
  ASSERT_EQ(entry_->markerCount, 1);
  EXPECT_EQ(entry_->mode, kOrderModeDefend);
  EXPECT_STREQ(entry_->MarkerAt(0)->GetClassInfo()->GetClassName().GetNarrow(), "DefendOrderArc");
  EXPECT_FLOAT_EQ(entry_->MarkerAt(0)->GetStart().x, start.x);
  EXPECT_FLOAT_EQ(entry_->MarkerAt(0)->GetStart().z, start.z);
}

}  // namespace
