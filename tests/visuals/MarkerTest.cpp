// The order markers without a device: what the factory makes, how the
// markers store their points and hide, how each kind places its ribbons,
// the fire line's bands from a chosen line-of-sight answer, and the global
// element list the controller walks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "core/Geometry.h"
#include "visuals/Marker.h"
#include "visuals/MarkerElementController.h"
#include "visuals/SoldierDataGraphicsController.h"

namespace {

// Builds markers through the factory, moves or hides them, and checks the ribbon elements they lay
// out. A marker takes a start and an end point, and its Update turns them into element positions;
// elements also sit in a global list that the controller walks. The Markers fixture publishes a
// controller and a factory through globals and holds every marker it makes. The fire line's bands
// are tested apart from markers, by calling LayFireBands with a stub that answers from g_walk,
// which a test has to set first.
bool SameWithin(const RwV3d& a, const RwV3d& b, float tolerance = 1e-4f) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

// The arguments are expanded more than once, so they should have no side effects. A braced RwV3d
// needs parentheses around it, because the preprocessor would otherwise split it at its commas.
#define EXPECT_V3D(a, b) EXPECT_TRUE(SameWithin(a, b)) << "(" << (a).x << ", " << (a).y << ", " << (a).z << ")"

class Markers : public ::testing::Test {
 protected:
  Markers() {
    TheMarkerElementController = &controller_;
    TheMarkerFactory = &factory_;
  }
  ~Markers() override {
    TheMarkerFactory = nullptr;
    TheMarkerElementController = nullptr;
  }
  // The marker of the type, held for the test.
  Marker* Make(int32_t type) {
    Marker* m = factory_.CreateMarker(type);
    held_.emplace_back(m);
    return m;
  }

  MarkerElementController controller_;
  MarkerFactory factory_;
  // Declared last and so destroyed first: the markers are released while the factory and the
  // controller still exist.
  std::vector<ObjectRef> held_;
};

TEST_F(Markers, TheFactoryMakesEveryTypeAndRefusesOthers) {
  EXPECT_EQ(factory_.CreateMarker(-1), nullptr);
  EXPECT_EQ(factory_.CreateMarker(17), nullptr);
  struct Case {
    int32_t type;
    const char* className;
    std::vector<int32_t> textures;
  };
  // A row gives the type, its class and one texture index per element in order. Type 4, for
  // instance, must have five elements with textures 3, 4, 2, 5 and 6, while types 0 to 3 share a
  // class and differ only in texture.
  const Case cases[] = {
      {0, "MoveOrderLine", {1}},
      {1, "MoveOrderLine", {5}},
      {2, "MoveOrderLine", {2}},
      {3, "MoveOrderLine", {0}},
      {4, "FireOrderLine", {3, 4, 2, 5, 6}},
      {5, "DefendOrderArc", {0, 0, 0, 0, 0, 0, 0, 0}},
      {6, "DefendOrderArc", {8, 8, 8, 8, 8, 8, 8, 8}},
      {7, "DefendOrderArc", {3, 3, 3, 3, 3, 3, 3, 3}},
      {8, "SmokeOrderLine", {7, 6}},
      {9, "SupportOrderReticle", {11}},
      {10, "SelectionBorder", {2}},
      {11, "MoveTargetArrow", {12}},
      {12, "MoveTargetArrow", {13}},
      {13, "MoveTargetArrow", {14}},
      {14, "FireTargetReticle", {15}},
      {15, "FireTargetReticle", {16}},
      {16, "FireTargetReticle", {17}},
  };
  for (const Case& c : cases) {
    Marker* m = Make(c.type);
    ASSERT_NE(m, nullptr) << c.type;
    EXPECT_EQ(m->GetType(), c.type);
    EXPECT_STREQ(m->GetClassInfo()->GetClassName().GetNarrow(), c.className) << c.type;
    // This has to stop the test on a mismatch, since the loop below indexes the expected textures
    // by the marker's own element count.
    ASSERT_EQ(m->ElementCount(), static_cast<int32_t>(c.textures.size())) << c.type;
    for (int32_t i = 0; i < m->ElementCount(); ++i) {
      ASSERT_NE(m->Element(i), nullptr);
      EXPECT_EQ(m->Element(i)->GetTextureIndex(), c.textures[static_cast<size_t>(i)]) << c.type << " " << i;
      EXPECT_STREQ(m->Element(i)->GetClassInfo()->GetClassName().GetNarrow(), "WorldMarkerElement");
    }
    // Arrows and fire reticles force their blend; the support reticle does not.
    const bool blend = c.type >= 11 && c.type <= 16;
    EXPECT_EQ(m->Element(0)->GetBlendFlag(), blend) << c.type;
  }
}

TEST_F(Markers, PointsAreComparedBitForBit) {
  Marker* m = Make(0);
  m->Update(0);
  EXPECT_FALSE(m->IsDirty());
  m->SetEnd({0.0f, 0.0f, 0.0f});
  EXPECT_FALSE(m->IsDirty());
  // -0.0 equals 0.0 as a number but differs in its sign bit, so comparing by value would leave the
  // marker clean here.
  m->SetEnd({-0.0f, 0.0f, 0.0f});
  EXPECT_TRUE(m->IsDirty());
  m->Update(0);
  m->SetStart({1.0f, 2.0f, 3.0f});
  EXPECT_TRUE(m->IsDirty());
}

TEST_F(Markers, HideAndShowTouchTheElementsOnlyOnAChange) {
  Marker* m = Make(8);
  m->Element(1)->Hide();  // the smoke line's black part starts hidden by its first update
  m->Show();              // shown already: nothing changes
  EXPECT_TRUE(m->Element(1)->IsHidden());
  m->Hide();
  EXPECT_TRUE(m->IsHidden());
  EXPECT_TRUE(m->Element(0)->IsHidden());
  // Puts the element out of step with its marker, so that a second Hide which reached the elements
  // would be noticed.
  m->Element(0)->Unhide();
  m->Hide();  // hidden already: nothing changes
  EXPECT_FALSE(m->Element(0)->IsHidden());
  // A real change from hidden to shown reaches every element. Element 1, hidden on its own before,
  // comes back too: the marker does not remember which parts were hidden singly.
  m->Show();
  EXPECT_FALSE(m->Element(0)->IsHidden());
  EXPECT_FALSE(m->Element(1)->IsHidden());
}

TEST_F(Markers, UpdateAlwaysRelaysTheElements) {
  Marker* m = Make(0);
  m->SetStart({1, 0, 1});
  m->SetEnd({5, 0, 9});
  m->Update(0);
  // Moves the element behind the marker's back. The marker stays clean, so an Update that returned
  // early on a clean marker would leave the wrong end point in place.
  m->Element(0)->SetEnd({0, 0, 0});
  ASSERT_FALSE(m->IsDirty());
  m->Update(0);
  EXPECT_V3D(m->Element(0)->GetStart(), (RwV3d{1, 0, 1}));
  EXPECT_V3D(m->Element(0)->GetEnd(), (RwV3d{5, 0, 9}));
}

TEST_F(Markers, ArrowsAndReticlesAreSquaresOnTheEndPoint) {
  Marker* arrow = Make(11);
  arrow->SetStart({0, 0, 0});
  arrow->SetEnd({30, 4, 40});  // direction (0.6, 0.8); the world element's half-length 2.5
  arrow->Update(0);
  // The half-length of 2.5 along (0.6, 0.8) is an offset of (1.5, 2), taken off the end point here
  // and added to it below. The height is the end point's 4, not the start's 0.
  EXPECT_V3D(arrow->Element(0)->GetStart(), (RwV3d{28.5f, 4, 38}));
  EXPECT_V3D(arrow->Element(0)->GetEnd(), (RwV3d{31.5f, 4, 42}));

  for (int32_t type : {9, 14, 15, 16}) {
    Marker* reticle = Make(type);
    // The start lies far off to one side to show that it has no influence: a reticle runs along z,
    // from 20 - 2.5 to 20 + 2.5, whatever the order's direction.
    reticle->SetStart({100, 0, 100});
    reticle->SetEnd({10, 2, 20});
    reticle->Update(0);
    EXPECT_V3D(reticle->Element(0)->GetStart(), (RwV3d{10, 2, 17.5f}));
    EXPECT_V3D(reticle->Element(0)->GetEnd(), (RwV3d{10, 2, 22.5f}));
  }
}

TEST_F(Markers, TheDefendArcSpansThirtyDegreesEachSide) {
  Marker* arc = Make(5);
  arc->SetStart({10, 0, 10});
  arc->SetEnd({10, 0, 30});
  arc->Update(0);
  // Pieces 6 and 7 end 30 degrees either side of the direction, 20 out.
  for (int32_t i = 0; i < 8; ++i) {
    const RwV3d a = arc->Element(i)->GetStart();
    const RwV3d b = arc->Element(i)->GetEnd();
    // Both ends of each piece must lie on the circle around the start whose radius is the order's
    // length, here 30 - 10 = 20.
    EXPECT_NEAR(std::hypot(a.x - 10, a.z - 10), 20.0f, 1e-3f) << i;
    EXPECT_NEAR(std::hypot(b.x - 10, b.z - 10), 20.0f, 1e-3f) << i;
  }
  // Pieces 0 and 1 both begin at the order's end point, from where the arc grows outwards to
  // either side.
  EXPECT_V3D(arc->Element(0)->GetStart(), (RwV3d{10, 0, 30}));
  EXPECT_V3D(arc->Element(1)->GetStart(), (RwV3d{10, 0, 30}));
  const RwV3d left = arc->Element(6)->GetEnd();
  const RwV3d right = arc->Element(7)->GetEnd();
  // 20 * sin(30 degrees) is 10. The forward part is 20 * cos(30 degrees), about 17.32, so z comes
  // to about 27.32.
  EXPECT_NEAR(std::abs(left.x - 10), 10.0f, 1e-3f);
  EXPECT_NEAR(left.x - 10, -(right.x - 10), 1e-3f);
  EXPECT_NEAR(left.z, 10.0f + 20.0f * std::cos(0.5235988f), 1e-3f);

  Marker* point = Make(7);
  point->SetStart({3, 1, 4});
  // Start and end coincide, so there is no direction to normalise. The pieces must collapse onto
  // the point; a division by the zero length would give values that fail the comparison.
  point->SetEnd({3, 1, 4});
  point->Update(0);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_V3D(point->Element(i)->GetStart(), (RwV3d{3, 1, 4}));
    EXPECT_V3D(point->Element(i)->GetEnd(), (RwV3d{3, 1, 4}));
  }
}

TEST_F(Markers, WithoutAShooterTheFireLineShowsNothingAndTheSmokeLineIsAllGrey) {
  Marker* fire = Make(4);
  fire->SetStart({0, 0, 0});
  fire->SetEnd({0, 0, 50});
  fire->Update(0);
  for (int32_t k = 0; k < 5; ++k) EXPECT_TRUE(fire->Element(k)->IsHidden()) << k;

  Marker* smoke = Make(8);
  smoke->SetStart({0, 0, 0});
  smoke->SetEnd({0, 0, 50});
  smoke->Update(0);
  // The split point is where grey gives way to black. Lying on the start, it leaves the black part
  // nothing to cover, so that element is hidden and the grey one takes the full length.
  EXPECT_V3D(static_cast<SmokeOrderLine*>(smoke)->SplitPoint(), (RwV3d{0, 0, 0}));
  EXPECT_FALSE(smoke->Element(0)->IsHidden());
  EXPECT_TRUE(smoke->Element(1)->IsHidden());
}

// ---- The fire line's bands ----

struct WalkAnswer {
  // True when the line gets through to its end, false when something blocks it at the fourth
  // distance.
  bool clear;
  // One distance per threshold, in cells of 2.5 units, so 16 stands for 40. A zero means not
  // passed, unless a later threshold has a distance: then it was passed right at the start.
  float d[4];  // cells
};
// LayFireBands takes the walk as a plain function, so the stub has no other way to receive its
// answer than this global.
WalkAnswer g_walk{true, {0, 0, 0, 0}};
bool StubWalk(const RwV3d&, const RwV3d&, int32_t, int32_t, float* d1, float* d2, float* d3, float* d4) {
  *d1 = g_walk.d[0];
  *d2 = g_walk.d[1];
  *d3 = g_walk.d[2];
  *d4 = g_walk.d[3];
  return g_walk.clear;
}

// Band ends as distances from the start along a line of length 100 on z.
struct BandCase {
  const char* what;
  FireLineShooter shooter;
  WalkAnswer walk;
  // Each band runs from the previous end, or from the start for the first, to its own. Equal
  // neighbours make an empty band: {0, 0, 0, 60, 100} is nothing but the fourth band to 60 and the
  // fifth from there on.
  float ends[5];
};

TEST(FireBands, BandsFollowTheWalkAndTheRanges) {
  const RwV3d s{0, 0, 0};
  const RwV3d e{0, 0, 100};
  FireLineShooter area;
  area.areaMode = true;
  area.minRange = 20;
  area.maxRange = 60;
  FireLineShooter areaNear = area;
  // 150 is more than the line's length of 100, so the whole line falls inside the minimum range.
  areaNear.minRange = 150;
  FireLineShooter areaFar = area;
  areaFar.maxRange = 300;
  FireLineShooter rifle;
  rifle.maxRange = 500;
  FireLineShooter shortRifle;
  shortRifle.maxRange = 30;
  FireLineShooter gun;
  // The range of 10 would cut an infantry line short at 10. This shooter is no infantry, so the
  // walk's 8 cells still put the first end at 20.
  gun.infantry = false;
  gun.maxRange = 10;
  // The area cases pass an empty, clear answer that in direct mode means all green, so their bands
  // come from the ranges alone. For the short rifle the walk passes its first threshold at 16 *
  // 2.5 = 40, beyond the range of 30, so the first four bands all close at 30. Where the first
  // threshold is passed at the start, the green band still keeps one unit.
  const BandCase cases[] = {
      {"area, inside the minimum range: all black", areaNear, {true, {}}, {0, 0, 0, 0, 100}},
      {"area, beyond the maximum: orange to it, black on", area, {true, {}}, {0, 0, 0, 60, 100}},
      {"area, within range: all orange", areaFar, {true, {}}, {0, 0, 0, 100, 100}},
      {"direct, clear, nothing passed: all green", rifle, {true, {0, 0, 0, 0}}, {100, 100, 100, 100, 100}},
      {"direct, ground at 40: green to 40, black on", rifle, {false, {0, 0, 0, 16}}, {40, 40, 40, 40, 100}},
      {"direct, thresholds at 10, 20, 30, blocked at 35", rifle, {false, {4, 8, 12, 14}}, {10, 20, 30, 35, 100}},
      {"direct, 200 passed at 25 and clear: light green runs on",
       rifle,
       {true, {10, 0, 0, 0}},
       {25, 100, 100, 100, 100}},
      {"direct, 200 and 500 passed at the start and at 20, clear: green for one unit",
       rifle,
       {true, {0, 8, 0, 0}},
       {1, 20, 100, 100, 100}},
      {"direct, 200 and 500 at the start, 750 at 30, clear: green for one unit, no light green",
       rifle,
       {true, {0, 0, 12, 0}},
       {1, 1, 30, 100, 100}},
      {"direct, infantry out of range: blocked at the range", shortRifle, {true, {16, 0, 0, 0}}, {30, 30, 30, 30, 100}},
      {"direct, a vehicle keeps its walk whatever its range", gun, {true, {8, 0, 0, 0}}, {20, 100, 100, 100, 100}},
  };
  for (const BandCase& c : cases) {
    g_walk = c.walk;
    RwV3d p[5];
    LayFireBands(s, e, c.shooter, StubWalk, p);
    for (int32_t k = 0; k < 5; ++k) {
      EXPECT_NEAR(p[k].z, c.ends[k], 1e-3f) << c.what << ", band " << k + 1;
      EXPECT_EQ(p[k].x, 0.0f) << c.what;
    }
  }
}

TEST(FireBands, ALineOnItsStartLaysEveryBandOnTheStart) {
  // The walk reports a block and four different distances on purpose: on a line without length
  // none of them may move a band off the start.
  g_walk = WalkAnswer{false, {1, 2, 3, 4}};
  RwV3d p[5];
  LayFireBands({5, 1, 5}, {5, 1, 5}, FireLineShooter{}, StubWalk, p);
  for (const RwV3d& b : p) EXPECT_V3D(b, (RwV3d{5, 1, 5}));
}

// ---- Elements and their list ----

TEST_F(Markers, ElementsJoinTheListNewestFirstAndLeaveItWhenDropped) {
  EXPECT_EQ(controller_.CreateElement(18), nullptr);
  EXPECT_EQ(controller_.CreateElement(-1), nullptr);
  ObjectRef first(controller_.CreateElement(0));
  ObjectRef second(controller_.CreateElement(1));
  EXPECT_EQ(MarkerElement::Head(), second.Get());
  EXPECT_EQ(MarkerElement::Head()->Next(), first.Get());
  // The list does not keep its elements alive: dropping the last reference also unlinks the
  // element, and the head moves on to the older one.
  second.Release();
  EXPECT_EQ(MarkerElement::Head(), first.Get());
  first.Release();
  EXPECT_EQ(MarkerElement::Head(), nullptr);
}

TEST_F(Markers, IndicesMakeTwoTrianglesASegment) {
  ObjectRef held(controller_.CreateElement(2));
  auto* e = static_cast<MarkerElement*>(held.Get());
  EXPECT_EQ(e->GetSegments(), 8);
  EXPECT_EQ(e->GetVertexCount(), 18);
  EXPECT_EQ(e->GetIndexCount(), 48);
  WORD indices[48];
  e->BuildIndices(indices);
  // Vertices lie in two rows of nine, 0 to 8 and 9 to 17. Segment i uses i, i + 9, i + 10 and then
  // i, i + 10, i + 1, so the last one, 7, starts at index 42 with vertex 7 and ends at index 47
  // with vertex 8.
  const WORD firstTwo[12] = {0, 9, 10, 0, 10, 1, 1, 10, 11, 1, 11, 2};
  EXPECT_EQ(std::memcmp(indices, firstTwo, sizeof(firstTwo)), 0);
  EXPECT_EQ(indices[42], 7);
  EXPECT_EQ(indices[47], 8);
}

TEST_F(Markers, UpdateAllRebuildsDirtyElementsHiddenOrNot) {
  ObjectRef held(controller_.CreateElement(3));
  auto* e = static_cast<MarkerElement*>(held.Get());
  e->Hide();
  ASSERT_TRUE(e->IsDirty());
  // Hidden elements are rebuilt as well, so one that is shown later does not come up with old
  // geometry.
  MarkerElementController::UpdateAll(0);
  EXPECT_FALSE(e->IsDirty());
}

TEST_F(Markers, AFullOneFramePoolRefusesMoreElements) {
  SoldierDataGraphicsController marks;
  for (int32_t i = 0; i < SoldierDataGraphicsController::kPoolSize; ++i)
    ASSERT_NE(marks.BorrowElement(0, {0, 0, 0}, {1, 0, 1}), nullptr) << i;
  // A full pool answers null and keeps the elements already lent out, so a caller has to check the
  // result.
  EXPECT_EQ(marks.BorrowElement(0, {0, 0, 0}, {1, 0, 1}), nullptr);
  EXPECT_EQ(marks.PoolCount(), SoldierDataGraphicsController::kPoolSize);
  marks.ReleaseElements();
  EXPECT_EQ(marks.PoolCount(), 0);
  // The pool held the last references, so releasing them empties the global list too.
  EXPECT_EQ(MarkerElement::Head(), nullptr);
}

}  // namespace
