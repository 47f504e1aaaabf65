// The group order display, the selection rectangle and the soldier marks on
// a battle from the demo database, without a device: which markers and
// borrowed ribbons each group's current order makes and for which groups,
// the rectangle's edges, and which mark each soldier is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/DemoBattleSupport.h"
#include "battle/SelectList.h"
#include "battle/WeaponTable.h"
#include "core/AppBattleState.h"
#include "interface/DirectInputClass.h"
#include "interface/InputControllerClass.h"
#include "interface/InputHooks.h"
#include "visuals/Marker.h"
#include "visuals/MarkerElementController.h"
#include "visuals/OrderMarkersClass.h"
#include "visuals/SelectionRectangle.h"
#include "visuals/SoldierDataGraphicsController.h"
#include "world/CameraControllerClass.h"

namespace {

using battle_testing::DemoBattle;

bool Same(const RwV3d& a, const RwV3d& b, float tolerance = 1e-3f) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}
#define EXPECT_V3D_ROUGHLY(a, b) EXPECT_TRUE(Same(a, b)) << "(" << (a).x << ", " << (a).y << ", " << (a).z << ")"

bool g_modeActive = false;
bool g_overlay = false;

class OrderDisplay : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    own_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    other_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 160.0f, 100.0f);
    enemy_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
    Start();
    for (full_group* g : {own_, other_, enemy_}) g->orders.Clear();
    TheMarkerElementController = &elements_;
    TheMarkerFactory = &factory_;
    TheSoldierMarkers = marks_.get();
    TheOrderMarkers = &display_;
    TheInputController = &input_;
    input_.SetPickedUnit(own_->first_member);
    App_BattleActive = true;
    App_WorldLoaded = true;
    g_modeActive = false;
    g_overlay = false;
    UnitSelectionHooks entry;
    entry.orderEntryControllerExists = [] { return true; };
    entry.orderModeActive = [] { return g_modeActive; };
    SetUnitSelectionHooks(entry);
    BattleScreenHooks screen;
    screen.overlayMapShown = [] { return g_overlay; };
    SetBattleScreenHooks(screen);
    ShowAllOrderMarkers = 0;
    PlayerSelection.Clear();
    // Every soldier shown, each group's soldiers together in the drawn list.
    float key = 1000.0f;
    for (soldier* s = Battle().soldier_list; s; s = s->next_in_battle) {
      s->shown = true;
      s->anim.sort_key = key--;
    }
  }
  void TearDown() override {
    display_.ReleaseMarkers();
    marks_->ReleaseElements();
    PlayerSelection.Clear();
    ShowAllOrderMarkers = 0;
    SetUnitSelectionHooks({});
    SetBattleScreenHooks({});
    TheInputController = nullptr;
    TheOrderMarkers = nullptr;
    TheSoldierMarkers = nullptr;
    TheMarkerFactory = nullptr;
    TheMarkerElementController = nullptr;
    App_BattleActive = false;
    App_WorldLoaded = false;
    DemoBattle::TearDown();
  }

  // The group's one current order.
  static void Order(full_group& g, int32_t kind, const RwV3d& point, int32_t target = -1) {
    g.orders.Clear();
    if (kind >= 3 && kind <= 5) {
      ASSERT_TRUE(g.orders.AddDefendOrder(false, kind, 0, 90, 20, 90));
    } else if (kind == 7) {
      ASSERT_TRUE(g.orders.AddGroupOrder(false, kind, 0, target));
    } else if (kind <= 2) {
      ASSERT_TRUE(g.orders.AddMoveOrder(false, kind, 0, point));
    } else {
      ASSERT_TRUE(g.orders.AddPointOrder(false, kind, 0, point));
    }
  }
  // One frame of the display; the markers and borrowed ribbons it made.
  void Frame() {
    display_.ReleaseMarkers();
    marks_->ReleaseElements();
    display_.Render();
  }
  int32_t Borrowed() const { return marks_->PoolCount(); }

  MarkerElementController elements_;
  MarkerFactory factory_;
  std::unique_ptr<SoldierDataGraphicsController> marks_ = std::make_unique<SoldierDataGraphicsController>();
  OrderMarkersClass display_;
  InputControllerClass input_{nullptr};
  full_group* own_ = nullptr;
  full_group* other_ = nullptr;
  full_group* enemy_ = nullptr;
};

TEST_F(OrderDisplay, EachOrderKindShowsItsMarkerAtItsEnd) {
  PlayerSelection.Add(own_->own_index);
  const RwV3d point{130.0f, 0.0f, 140.0f};
  struct Case {
    int32_t kind;
    int32_t target;
    int32_t type;
    bool atTarget;
  } cases[] = {{0, -1, 11, false},
               {1, -1, 12, false},
               {2, -1, 13, false},
               {6, -1, 16, false},
               {8, -1, 14, false},
               {7, enemy_->own_index, 15, true},
               // A target group gone from the table: the yellow reticle at the order's point.
               {7, 200, 14, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Order(*own_, c.kind, point, c.target);
    Frame();
    ASSERT_EQ(display_.MarkerCount(), 1);
    const Marker* m = display_.MarkerAt(0);
    EXPECT_EQ(m->GetType(), c.type);
    EXPECT_V3D_ROUGHLY(m->GetStart(), own_->centre);
    AIGroupOrder order;
    ASSERT_TRUE(own_->peek_current_order(order));
    EXPECT_V3D_ROUGHLY(m->GetEnd(), c.atTarget ? enemy_->centre : order.arrival_point);
    EXPECT_FALSE(m->IsDirty()) << "laid out";
    EXPECT_EQ(Borrowed(), 0) << "no order line without the show-all key";
  }
}

TEST_F(OrderDisplay, DefendAmbushAndHideShowAFanOfBorrowedRibbons) {
  PlayerSelection.Add(own_->own_index);
  const RwV3d g = own_->centre;
  // Facing 90 degrees, 20 out: the fan's middle lies 20 toward +x.
  const RwV3d p{g.x + 20.0f, g.y, g.z};
  for (auto [kind, texture] : {std::pair{3, 0}, std::pair{4, 8}, std::pair{5, 3}}) {
    SCOPED_TRACE(kind);
    Order(*own_, kind, {});
    Frame();
    EXPECT_EQ(display_.MarkerCount(), 0);
    ASSERT_EQ(Borrowed(), 8);
    for (int32_t i = 0; i < 8; ++i) {
      const MarkerElement* e = marks_->PoolElement(i);
      EXPECT_EQ(e->GetTextureIndex(), texture);
      EXPECT_NEAR(std::hypot(e->GetEnd().x - g.x, e->GetEnd().z - g.z), 20.0f, 1e-3f);
    }
    // The first two pieces start on the facing, one turning each way.
    EXPECT_V3D_ROUGHLY(marks_->PoolElement(0)->GetStart(), p);
    EXPECT_V3D_ROUGHLY(marks_->PoolElement(1)->GetStart(), p);
    EXPECT_NEAR(marks_->PoolElement(6)->GetEnd().x - g.x, 20.0f * std::cos(0.5235988f), 1e-3f);
    EXPECT_NEAR(std::abs(marks_->PoolElement(6)->GetEnd().z - marks_->PoolElement(7)->GetEnd().z),
                40.0f * std::sin(0.5235988f), 1e-3f);
  }
}

// Heading 0 points toward -z and the heading grows toward +x: a fan facing
// 0 or 180 degrees lies on the z axis, one facing 270 toward -x.
TEST_F(OrderDisplay, TheFanLiesInFrontOfTheFacingItIsGiven) {
  PlayerSelection.Add(own_->own_index);
  const RwV3d g = own_->centre;
  const struct {
    int32_t facing;
    RwV3d middle;
  } cases[] = {{0, {g.x, g.y, g.z - 20.0f}}, {180, {g.x, g.y, g.z + 20.0f}}, {270, {g.x - 20.0f, g.y, g.z}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing);
    own_->orders.Clear();
    ASSERT_TRUE(own_->orders.AddDefendOrder(false, 3, 0, c.facing, 20, 90));
    Frame();
    ASSERT_EQ(Borrowed(), 8);
    EXPECT_V3D_ROUGHLY(marks_->PoolElement(0)->GetStart(), c.middle);
  }
}

TEST_F(OrderDisplay, TheShowAllKeyAddsABlueLineToTheOrdersPoint) {
  PlayerSelection.Add(own_->own_index);
  ShowAllOrderMarkers = 1;
  const RwV3d point{130.0f, 0.0f, 140.0f};
  Order(*own_, 0, point);
  Frame();
  ASSERT_EQ(Borrowed(), 1);
  EXPECT_EQ(marks_->PoolElement(0)->GetTextureIndex(), 0);
  EXPECT_V3D_ROUGHLY(marks_->PoolElement(0)->GetStart(), own_->centre);
  EXPECT_V3D_ROUGHLY(marks_->PoolElement(0)->GetEnd(), display_.MarkerAt(0)->GetEnd());
  Order(*own_, 3, {});
  Frame();
  ASSERT_EQ(Borrowed(), 9);
  EXPECT_EQ(marks_->PoolElement(0)->GetTextureIndex(), 0);
  EXPECT_V3D_ROUGHLY(marks_->PoolElement(0)->GetEnd(), marks_->PoolElement(1)->GetStart());

  // Over the overlay map only the fans keep their line.
  g_overlay = true;
  Frame();
  EXPECT_EQ(Borrowed(), 9);
  EXPECT_STREQ(marks_->PoolElement(0)->GetClassInfo()->GetClassName().GetNarrow(), "OverlayMapMarkerElement");
  Order(*own_, 0, point);
  Frame();
  EXPECT_EQ(Borrowed(), 0);
  EXPECT_EQ(display_.MarkerCount(), 1);
}

TEST_F(OrderDisplay, OnlySelectedGroupsOfTheViewersSideOrEveryOwnGroupWithTheKey) {
  const RwV3d point{130.0f, 0.0f, 140.0f};
  for (full_group* g : {own_, other_, enemy_}) Order(*g, 1, point);
  // Nothing selected, no key: nothing.
  Frame();
  EXPECT_EQ(display_.MarkerCount(), 0);
  // A selected group of the other side shows nothing either.
  PlayerSelection.Add(enemy_->own_index);
  Frame();
  EXPECT_EQ(display_.MarkerCount(), 0);
  // The key shows the selected enemy group too, and every own group.
  ShowAllOrderMarkers = 1;
  Frame();
  EXPECT_EQ(display_.MarkerCount(), 3);
  // Without a current soldier nothing is built.
  input_.SetPickedUnit(nullptr);
  Frame();
  EXPECT_EQ(display_.MarkerCount(), 0);
}

TEST_F(OrderDisplay, WhilePlacingAnOrderNoMarkersButTheFallenStillGetTheirMarks) {
  PlayerSelection.Add(own_->own_index);
  Order(*own_, 0, {130.0f, 0.0f, 140.0f});
  soldier* fallen = own_->first_member->next_in_group;
  fallen->shown_condition = 3;
  fallen->anim.mark_pick_b = 4;
  soldier* drowned = fallen->next_in_group;
  drowned->shown_condition = 4;
  drowned->terrain_type = 12;
  g_modeActive = true;
  const int32_t frame = fallen->mark_frame;
  Frame();
  EXPECT_EQ(display_.MarkerCount(), 0);
  EXPECT_EQ(fallen->mark_frame, (frame + 1) % 3) << "its blood mark was drawn";
  EXPECT_EQ(drowned->mark_frame, 0) << "no mark in the water";
  EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(*fallen, 0, 0.0f).texture, 4);
  // The fallen-marks option off: none.
  MarkOptionHooks options;
  options.fallenMarks = [] { return false; };
  SetMarkOptionHooks(options);
  const int32_t before = fallen->mark_frame;
  Frame();
  EXPECT_EQ(fallen->mark_frame, before);
  SetMarkOptionHooks({});
}

TEST_F(OrderDisplay, InterleavedGroupsAreHandledOncePerRun) {
  PlayerSelection.Add(own_->own_index);
  PlayerSelection.Add(other_->own_index);
  Order(*own_, 1, {130.0f, 0.0f, 140.0f});
  Order(*other_, 2, {170.0f, 0.0f, 140.0f});
  // own, other, own in the drawn list: three runs, three markers.
  float key = 5000.0f;
  own_->first_member->anim.sort_key = key--;
  other_->first_member->anim.sort_key = key--;
  own_->first_member->next_in_group->anim.sort_key = key--;
  Frame();
  ASSERT_EQ(display_.MarkerCount(), 4) << "then the rest of each group in its own run";
  EXPECT_EQ(display_.MarkerAt(0)->GetType(), 12);
  EXPECT_EQ(display_.MarkerAt(1)->GetType(), 13);
  EXPECT_EQ(display_.MarkerAt(2)->GetType(), 12);
  EXPECT_V3D_ROUGHLY(display_.MarkerAt(0)->GetEnd(), display_.MarkerAt(2)->GetEnd());
}

TEST_F(OrderDisplay, TheDisplayReadsTheOrdersWithoutChangingThem) {
  PlayerSelection.Add(own_->own_index);
  own_->orders.Clear();
  own_->orders.executing = false;
  ASSERT_FALSE(own_->orders.standing_order.valid);
  Frame();
  EXPECT_EQ(display_.MarkerCount(), 0);
  EXPECT_FALSE(own_->orders.standing_order.valid) << "no standing order made by drawing";
}

// ---- The selection rectangle ----

TEST_F(OrderDisplay, TheSelectionRectangleLaysFourEdgesAndKeepsThem) {
  SelectionRectangle box;
  EXPECT_TRUE(box.IsHidden());
  box.Update(0.0f);
  EXPECT_EQ(box.Edge(0), nullptr) << "hidden: nothing laid";
  box.SetFirstCorner({120.0f, 5.0f, 80.0f});
  box.Show();
  box.SetSecondCorner({100.0f, 5.0f, 90.0f});
  box.Update(0.0f);
  EXPECT_FALSE(box.IsDirty());
  const RwV3d a{100, 0, 80}, b{100, 0, 90}, c{120, 0, 80}, d{120, 0, 90};
  const RwV3d ends[4][2] = {{a, b}, {a, c}, {c, d}, {b, d}};
  Marker* kept[4];
  for (int32_t i = 0; i < 4; ++i) {
    kept[i] = box.Edge(i);
    ASSERT_NE(kept[i], nullptr);
    EXPECT_EQ(kept[i]->GetType(), 10);
    EXPECT_V3D_ROUGHLY(kept[i]->GetStart(), ends[i][0]);
    EXPECT_V3D_ROUGHLY(kept[i]->GetEnd(), ends[i][1]);
  }
  // Dragged back across the first corner: the same box, the same edges.
  box.SetFirstCorner({100.0f, 5.0f, 90.0f});
  box.SetSecondCorner({120.0f, 5.0f, 80.0f});
  box.Update(0.0f);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(box.Edge(i), kept[i]);
    EXPECT_V3D_ROUGHLY(kept[i]->GetStart(), ends[i][0]);
    EXPECT_V3D_ROUGHLY(kept[i]->GetEnd(), ends[i][1]);
  }
  // Both corners equal: four edges of no length.
  box.SetFirstCorner({120.0f, 5.0f, 80.0f});
  box.Update(0.0f);
  for (int32_t i = 0; i < 4; ++i) EXPECT_V3D_ROUGHLY(box.Edge(i)->GetStart(), box.Edge(i)->GetEnd());
  box.Hide();
  EXPECT_TRUE(box.IsHidden());
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(box.Edge(i), nullptr);
  EXPECT_EQ(MarkerElement::Head(), nullptr) << "the edges' ribbons went with them";
}

// ---- Soldier marks ----

TEST_F(OrderDisplay, ASelectedSoldiersNationMarkCyclesThroughItsThreeFrames) {
  soldier& s = *other_->first_member;
  for (auto [nation, block] :
       {std::pair{0, 16}, std::pair{1, 26}, std::pair{2, 31}, std::pair{3, 36}, std::pair{4, 21}}) {
    SCOPED_TRACE(nation);
    other_->nationality = nation;
    s.mark_frame = 0;
    // Frames 1, 2, 0: the marks +3, +4, +0; drawn twice a frame, twice on.
    EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(s, 16, 0.0f).texture, block + 3);
    EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(s, 16, 0.0f).texture, block + 4);
    EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(s, 16, 0.0f).texture, block + 0);
    EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(s, 17, 0.0f).texture, block + 1);
    EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(s, 18, 0.0f).texture, block + 2);
  }
  // A nation outside the five adds no block.
  other_->nationality = 9;
  EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(s, 17, 0.0f).texture, 1);
  EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(s, 18, 0.0f).texture, 2);
}

TEST_F(OrderDisplay, TheCurrentSoldierGetsTheYellowPointerAboveHim) {
  PlayerSelection.Add(own_->own_index);
  soldier* current = PlayerSelection.GetCurrentSoldier();
  ASSERT_NE(current, nullptr);
  current->mark_frame = 2;
  const SoldierMarkLayout mark = SoldierDataGraphicsController::ChooseSoldierMark(*current, 16, 0.0f);
  EXPECT_EQ(mark.texture, 41);
  EXPECT_FLOAT_EQ(mark.lift, 3.0f + 1.5f);
  EXPECT_FLOAT_EQ(mark.scale.x, 1.1f * TheCamera.GetZoom());
  EXPECT_TRUE(mark.upright);
  EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(*current, 16, 0.0f).texture, 42);

  // Through his own eyes: no mark and no pointer, but his blood mark once he falls.
  TheCamera.FollowSoldier(current->index, true);
  EXPECT_FALSE(SoldierDataGraphicsController::ChooseSoldierMark(*current, 16, 0.0f).drawn);
  current->shown_condition = 3;
  EXPECT_TRUE(SoldierDataGraphicsController::ChooseSoldierMark(*current, 0, 0.0f).drawn);
  TheCamera.SetFreeMode();
}

// The soldier under the mouse: a blue pointer above one of the viewer's side,
// a red one above an enemy; the current soldier keeps his yellow one, and
// the show-all key shows none.
TEST_F(OrderDisplay, TheSoldierUnderTheMouseGetsABlueOrRedPointer) {
  PlayerSelection.Add(own_->own_index);
  soldier* current = PlayerSelection.GetCurrentSoldier();
  ASSERT_NE(current, nullptr);
  struct Case {
    const char* what;
    soldier* hovered;
    int32_t pointer;
  };
  const Case cases[] = {
      {"one of the viewer's side", other_->first_member, 44},
      {"an enemy", enemy_->first_member, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    soldier& s = *c.hovered;
    input_.SetSoldierUnderMouse(&s);
    s.mark_frame = 0;
    const SoldierMarkLayout mark = SoldierDataGraphicsController::ChooseSoldierMark(s, 17, 0.0f);
    EXPECT_EQ(mark.texture, c.pointer + 1);  // frame 1
    EXPECT_FLOAT_EQ(mark.lift, 3.0f + 1.5f);
    EXPECT_FLOAT_EQ(mark.scale.y, 1.1f);
    EXPECT_TRUE(mark.upright);
    EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(s, 18, 0.0f).texture, c.pointer + 2);
    EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(s, 16, 0.0f).texture, c.pointer + 0);
    ShowAllOrderMarkers = 1;
    EXPECT_LT(SoldierDataGraphicsController::ChooseSoldierMark(s, 17, 0.0f).texture, 41);
    ShowAllOrderMarkers = 0;
  }
  // A soldier not under the mouse keeps his nation mark.
  soldier& other = *other_->first_member;
  input_.SetSoldierUnderMouse(enemy_->first_member);
  EXPECT_LT(SoldierDataGraphicsController::ChooseSoldierMark(other, 18, 0.0f).texture, 41);
  // The current soldier under the mouse stays yellow.
  input_.SetSoldierUnderMouse(current);
  current->mark_frame = 0;
  EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(*current, 16, 0.0f).texture, 42);
  input_.SetSoldierUnderMouse(nullptr);
}

int32_t g_highlights[4];
int32_t g_highlightCount = 0;

// Each frame the marks clear the group monitors' highlight, then highlight
// the group under the mouse unless it is selected.
TEST_F(OrderDisplay, TheMarksHighlightTheUnselectedGroupUnderTheMouse) {
  SoldierMonitorHooks monitors;
  monitors.refreshSoldierMonitors = [](int32_t group) {
    if (g_highlightCount < 4) g_highlights[g_highlightCount] = group;
    ++g_highlightCount;
  };
  SetSoldierMonitorHooks(monitors);
  Battle().build_sorted_visible_list();
  const auto frame = [this](soldier* hovered) {
    input_.SetSoldierUnderMouse(hovered);
    g_highlightCount = 0;
    marks_->DrawMarks();
    return std::vector<int32_t>(g_highlights, g_highlights + std::min(g_highlightCount, 4));
  };
  // Nothing selected counts as not selected.
  EXPECT_EQ(frame(other_->first_member), (std::vector<int32_t>{-1, other_->own_index}));
  EXPECT_EQ(frame(enemy_->first_member), (std::vector<int32_t>{-1, enemy_->own_index}));
  EXPECT_EQ(frame(nullptr), std::vector<int32_t>{-1});
  PlayerSelection.Add(other_->own_index);
  EXPECT_EQ(frame(other_->first_member), std::vector<int32_t>{-1});
  EXPECT_EQ(frame(own_->first_member), (std::vector<int32_t>{-1, own_->own_index}));
  SetSoldierMonitorHooks({});
}

TEST_F(OrderDisplay, ASurrenderedGroupShowsNoMarkWhileStanding) {
  soldier& s = *other_->first_member;
  other_->state = kGroupSurrendered;
  EXPECT_FALSE(SoldierDataGraphicsController::ChooseSoldierMark(s, 18, 0.0f).drawn);
  s.shown_condition = 3;
  EXPECT_TRUE(SoldierDataGraphicsController::ChooseSoldierMark(s, 0, 0.0f).drawn);
}

TEST_F(OrderDisplay, WithTheShowAllKeyOwnLeadersShowTheirCommandArea) {
  ShowAllOrderMarkers = 1;
  soldier& s = *other_->first_member;
  s.facts.words[7] = 3;
  const SoldierMarkLayout area = SoldierDataGraphicsController::ChooseSoldierMark(s, 7, 0.0f);
  EXPECT_EQ(area.texture, 7);
  EXPECT_FLOAT_EQ(area.scale.x, 30.0f);  // 22 x v wide on the 2.2 square
  EXPECT_FLOAT_EQ(area.scale.z, 30.0f);
  EXPECT_FLOAT_EQ(area.lift, 0.0f);
  EXPECT_FALSE(area.upright);
  // A soldier without command: the small mark, kept in size on screen, at
  // the lift it was asked for (only marks outside the command display float).
  s.facts.words[7] = 0;
  const SoldierMarkLayout small = SoldierDataGraphicsController::ChooseSoldierMark(s, 7, 0.0f);
  EXPECT_FLOAT_EQ(small.scale.x, 0.3f * TheCamera.GetZoom());
  EXPECT_FLOAT_EQ(small.lift, 0.0f);
  // The enemy's men and the own men's nation marks without the key float.
  EXPECT_FLOAT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(*enemy_->first_member, 17, 0.0f).lift, 3.0f);
  ShowAllOrderMarkers = 0;
  EXPECT_FLOAT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(s, 18, 0.0f).lift, 3.0f);
  ShowAllOrderMarkers = 1;
  // No pointer while the key is held, even for the current soldier.
  PlayerSelection.Add(own_->own_index);
  EXPECT_EQ(SoldierDataGraphicsController::ChooseSoldierMark(*PlayerSelection.GetCurrentSoldier(), 6, 0.0f).texture, 6);
}

TEST_F(OrderDisplay, TheGroupCounterRunsOneToFour) {
  soldier& s = *own_->first_member;
  own_->mark_counter = 7;
  int32_t seen[6];
  for (int32_t& v : seen) {
    SoldierDataGraphicsController::AdvanceGroupCounter(s, own_->own_index);
    v = own_->mark_counter;
  }
  const int32_t expected[6] = {1, 2, 3, 4, 1, 2};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(seen[i], expected[i]);
  // Drawing the marks moves it once per run of a selected group.
  PlayerSelection.Add(own_->own_index);
  Battle().build_sorted_visible_list();
  own_->mark_counter = 0;
  marks_->DrawMarks();
  EXPECT_EQ(own_->mark_counter, 1);
  EXPECT_EQ(other_->mark_counter, 0);
}

// ---- The fire line's shooter ----

// The team's indirect-fire ranges come before the soldier's own weapon.
TEST_F(OrderDisplay, TheFireLineAsksTheTeamsIndirectRangesFirst) {
  team& t = *own_->first_team;
  soldier& first = *t.first_member;
  const int32_t teamRow = first.weapon_index(0);
  soldier* other = first.next_in_team;
  while (other && other->weapon_index(0) == teamRow) other = other->next_in_team;
  ASSERT_NE(other, nullptr) << "a team member with another weapon";
  soldier& shooter = *other;
  shooter.fire.slot = 0;
  const int32_t ownRow = shooter.weapon_index(0);
  ASSERT_GE(teamRow, 0);
  ASSERT_GE(ownRow, 0);
  ASSERT_NE(teamRow, ownRow);
  weapon_facts& mortar = Weapon_data_base->rows[teamRow];
  weapon_facts& launcher = Weapon_data_base->rows[ownRow];
  const weapon_facts keptMortar = mortar;
  const weapon_facts keptLauncher = launcher;
  mortar.words[kWeaponCategory] = 1;
  mortar.words[kWeaponMinRange] = 40;
  for (int32_t k = 0; k < 5; ++k) mortar.words[kWeaponRange0 + k] = k == 2 ? 600 : 100;
  launcher.words[kWeaponCategory] = 3;
  launcher.words[kWeaponMinRange] = 5;
  for (int32_t k = 0; k < 5; ++k) launcher.words[kWeaponRange0 + k] = 90;
  const FireLineShooter fromTeam = FireLineShooterOf(shooter);
  EXPECT_TRUE(fromTeam.areaMode);
  EXPECT_FLOAT_EQ(fromTeam.minRange, 40.0f);
  EXPECT_FLOAT_EQ(fromTeam.maxRange, 600.0f);
  // Nobody in the team with such a weapon: his own weapon lays it by area.
  mortar = keptMortar;
  mortar.words[kWeaponCategory] = 0;
  const FireLineShooter fromOwn = FireLineShooterOf(shooter);
  EXPECT_TRUE(fromOwn.areaMode);
  EXPECT_FLOAT_EQ(fromOwn.minRange, 5.0f);
  EXPECT_FLOAT_EQ(fromOwn.maxRange, 90.0f);
  mortar = keptMortar;
  launcher = keptLauncher;
}

// Aimed at an enemy under the mouse, the fire line walks to his eye height;
// at anyone else, or nobody, to a standing man's.
TEST_F(OrderDisplay, TheFireLineTakesTheStanceOfAnEnemyUnderTheMouse) {
  soldier& shooter = *own_->first_member;
  soldier& enemy = *enemy_->first_member;
  soldier& friendly = *other_->first_member;
  shooter.anim.stance = 1;
  for (int32_t stance : {0, 1, 2}) {
    SCOPED_TRACE(stance);
    enemy.anim.stance = stance;
    friendly.anim.stance = stance == 2 ? 0 : stance;
    input_.SetSoldierUnderMouse(&enemy);
    EXPECT_EQ(FireLineShooterOf(shooter).targetStance, stance);
    EXPECT_EQ(FireLineShooterOf(shooter).ownStance, 1);
    input_.SetSoldierUnderMouse(&friendly);
    EXPECT_EQ(FireLineShooterOf(shooter).targetStance, 2);
    input_.SetSoldierUnderMouse(nullptr);
    EXPECT_EQ(FireLineShooterOf(shooter).targetStance, 2);
  }
}

}  // namespace
