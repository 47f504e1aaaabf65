#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "MovementTestSupport.h"
#include "behaviour/MovementReads.h"
#include "behaviour/PathFinder.h"

namespace movement_testing {
namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

class PathFinderTest : public MovementTest {
 protected:
  // Walls round the 3 x 3 corner x 0-2, z 0-2 of the grid.
  void WallInCorner() {
    for (int32_t i = 0; i <= 3; ++i) {
      SetType(3, i, kWall);
      SetType(i, 3, kWall);
    }
  }

  bool Search(const soldier& s, int32_t sx, int32_t sz, int32_t gx, int32_t gz,
              int32_t iterations = PathFinder::kExpansionLimit) {
    trace_.clear();
    finder_.expansion_trace = &trace_;
    return finder_.Search(s, TheOccupancyGrid, sx, sz, gx, gz, iterations);
  }

  int32_t Cost(const soldier& s, int32_t x, int32_t z) {
    Search(s, x, z, x, z, 1);
    int32_t cost = 0;
    return finder_.StepCost(x, z, &cost) ? cost : -1000;
  }

  PathFinder finder_;
  Cells trace_;
};

TEST_F(PathFinderTest, EqualCostsExpandTheNewestFirstAndADeadEndEndsAtTheClosestCell) {
  // Open ground costs 9 to a standing man; the goal row is walled off.
  WallInCorner();
  for (int32_t x = 0; x < 3; ++x) SetType(x, 0, kWall);
  soldier& s = AddSoldier(1, 2);
  ASSERT_TRUE(Search(s, 1, 2, 1, 0));
  // (2,1) and (0,1) both have f 15, (0,2) and (2,2) both 17: in each pair
  // the one made later goes first.
  EXPECT_EQ(trace_, (Cells{{1, 2}, {1, 1}, {2, 1}, {0, 1}, {0, 2}, {2, 2}}));
  EXPECT_EQ(finder_.PathCells(), (Cells{{1, 2}, {1, 1}}));
  EXPECT_EQ(finder_.Steps(), 1);
  EXPECT_EQ(finder_.NodesCreated(), 6);
}

TEST_F(PathFinderTest, AmongEquallyCloseCellsTheOneMetLastEndsThePath) {
  WallInCorner();
  for (int32_t x = 0; x < 3; ++x) SetType(x, 0, kWall);
  SetType(1, 1, kWall);
  soldier& s = AddSoldier(1, 2);
  ASSERT_TRUE(Search(s, 1, 2, 1, 0));
  EXPECT_EQ(trace_, (Cells{{1, 2}, {2, 1}, {0, 1}, {0, 2}, {2, 2}}));
  // The start, (0,1) and (2,1) all lie 2 from the goal; (2,1) was made last.
  EXPECT_EQ(finder_.PathCells(), (Cells{{1, 2}, {2, 1}}));
}

// A node made by an expansion is a child of the expanding node, as a node met
// again is, so an improvement later reaching the expanding node runs down to
// it. Worked on four by four cells for a standing man (open 9, road -10, low
// obstacle 48, woods 52; h = 2.5 x the cell distance to the goal):
//   x:  0 1 2 3
//   z0: # . # #
//   z1: R L . #     S = (0,2), goal G = (3,3), R road, L low obstacle,
//   z2: S L R W     W woods, # wall
//   z3: W W . G
// S makes (0,1) f 3, (1,2) f 56, (1,3) f 58, (1,1) f 59, (0,3) f 60; the road
// leads (0,1) g 1, (1,0) g 2, (2,1) g 3, (2,2) g 4, which makes G (g 5) and
// (2,3) (g 5), then (2,3). Only then (1,2) (g 1) is expanded: it reaches the
// closed (2,1) and (2,2) with g 2, and the improvement runs on to their new
// children, so G takes g 3 under (2,2) before (1,2) reaches (2,3), which
// brings G nothing better. Were new nodes not children, G would keep g 5
// until (2,3) passed g 3 down to it, and the path would turn through (2,3).
TEST_F(PathFinderTest, ANewNodeIsAChildOfTheNodeThatMadeIt) {
  soldier& s = AddSoldier(0, 0);
  TheTerrainCellGrid->SetSize(4, 4);
  TheOccupancyGrid->Build();
  const char* rows[4] = {"#.##", "RL.#", ".LRW", "WW.W"};
  for (int32_t z = 0; z < 4; ++z) {
    for (int32_t x = 0; x < 4; ++x) {
      const char c = rows[z][x];
      SetType(x, z, c == '#' ? kWall : c == 'R' ? kRoad : c == 'L' ? kLowObstacle : c == 'W' ? kWoods : kOpen);
    }
  }
  ASSERT_TRUE(Search(s, 0, 2, 3, 3));
  EXPECT_EQ(trace_, (Cells{{0, 2}, {0, 1}, {1, 0}, {2, 1}, {2, 2}, {2, 3}, {1, 2}, {3, 3}}));
  EXPECT_EQ(finder_.PathCells(), (Cells{{0, 2}, {1, 2}, {2, 2}, {3, 3}}));
}

TEST_F(PathFinderTest, TheGoalEndsTheSearchWithThePathToIt) {
  soldier& s = AddSoldier(0, 0);
  ASSERT_TRUE(Search(s, 0, 0, 3, 0));
  EXPECT_EQ(trace_, (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(finder_.PathCells(), (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(finder_.Steps(), 3);
}

TEST_F(PathFinderTest, StartOnTheGoalIsFoundWithNoSteps) {
  soldier& s = AddSoldier(4, 4);
  EXPECT_TRUE(Search(s, 4, 4, 4, 4));
  EXPECT_EQ(finder_.Steps(), 0);
  EXPECT_TRUE(trace_.empty());
  // Cells off the grid are kept inside it: both become (15, 0).
  EXPECT_TRUE(Search(s, 40, -3, 15, 0));
  EXPECT_EQ(finder_.Steps(), 0);
}

TEST_F(PathFinderTest, ASearchThatRunsOutOfExpansionsFindsNothing) {
  WallInCorner();
  for (int32_t x = 0; x < 3; ++x) SetType(x, 0, kWall);
  soldier& s = AddSoldier(1, 2);
  EXPECT_FALSE(Search(s, 1, 2, 1, 0, 3));
  EXPECT_EQ(finder_.Steps(), 0);
  EXPECT_EQ(trace_.size(), 3u);
  // Six expansions empty the list; the seventh finds it empty.
  EXPECT_FALSE(Search(s, 1, 2, 1, 0, 6));
  EXPECT_TRUE(Search(s, 1, 2, 1, 0, 7));
}

TEST_F(PathFinderTest, MoreThanFiveThousandNodesEndAtTheClosestCell) {
  TheTerrainCellGrid->SetSize(100, 100);
  TheOccupancyGrid->Build();
  // The goal sits in a ring of walls that nothing crosses.
  for (int32_t x = 89; x <= 91; ++x) {
    for (int32_t z = 89; z <= 91; ++z) {
      if (x != 90 || z != 90) SetType(x, z, kWall);
    }
  }
  soldier& s = AddSoldier(5, 5);
  ASSERT_TRUE(Search(s, 5, 5, 90, 90));
  EXPECT_GT(finder_.NodesCreated(), PathFinder::kNodeLimit);
  EXPECT_LE(finder_.NodesCreated(), PathFinder::kNodeLimit + 8);
  EXPECT_LT(finder_.Expansions(), PathFinder::kExpansionLimit);
  const auto [x, z] = finder_.PathCells().back();
  EXPECT_EQ(std::abs(x - 90) + std::abs(z - 90), 2);
}

struct CostCase {
  const char* name;
  int32_t type;
  int32_t kind;
  int32_t stance;
  uint32_t bits;
  bool goodOrderGroup;
  int32_t expected;  // -1000: impassable
};

TEST_F(PathFinderTest, StepCostsByTerrainUnitAndStance) {
  constexpr uint32_t kBurning = movement::kBurningBit;
  constexpr uint32_t kPassable = movement::kPassableBit;
  constexpr uint32_t kMarked = movement::kMarkedBit;
  // clang-format off
  const CostCase cases[] = {
      // Infantry: 100 - standing speed, plus (100 - concealment) / 10.
      {"open standing",            kOpen,         0, 2, 0, false, 9},
      {"open prone",               kOpen,         0, 0, 0, false, 10},
      {"woods standing",           kWoods,        0, 2, 0, false, 52},
      {"fast road goes negative",  kRoad,         0, 2, 0, false, -10},
      {"wall",                     kWall,         0, 2, 0, false, -1000},
      {"low obstacle climbed",     kLowObstacle,  0, 2, 0, false, 48},
      {"high obstacle",            kHighObstacle, 0, 2, 0, false, -1000},
      {"water standing",           kWater,        0, 2, 0, false, -1000},
      {"water prone",              kWater,        0, 0, 0, false, 110},
      {"burning",                  kOpen,         0, 2, kBurning, false, -1000},
      {"marked",                   kOpen,         0, 2, kMarked, false, -1000},
      {"burning but passable",     kOpen,         0, 2, kBurning | kPassable, false, 9},
      {"shell hole in good order", kShellHole,    0, 2, 0, true, 18},
      {"rough in good order",      kRough,        0, 2, 0, true, 18},
      {"shell hole, no group",     kShellHole,    0, 2, 0, false, 9},
      // Vehicles: 100 - class speed; a tank adds its concealment / 10.
      {"tank on open",             kOpen,         2, 1, 0, false, 0},
      {"tank in woods",            kWoods,        2, 1, 0, false, 47},
      {"tank in a shell hole",     kShellHole,    2, 1, 0, true, 30},
      {"carrier on open",          kOpen,         1, 1, 0, false, 9},
      {"tank on a burning cell",   kOpen,         2, 1, kBurning, false, 0},
  };
  // clang-format on
  for (const CostCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t x = 6; x <= 8; ++x) {
      for (int32_t z = 6; z <= 8; ++z) SetType(x, z, c.type == kWall ? kOpen : c.type);
    }
    SetType(7, 7, c.type);
    TheTerrainCellGrid->SetCellWord(7, 7, static_cast<uint32_t>(c.type) | c.bits);
    soldier& s = AddSoldier(1, 1, c.stance, c.kind);
    if (c.goodOrderGroup) GiveGroup(s);
    EXPECT_EQ(Cost(s, 7, 7), c.expected);
  }
}

TEST_F(PathFinderTest, VehiclesKeepClearOfWhatTheyCannotDriveAndOfOtherUnits) {
  soldier& tank = AddSoldier(1, 1, 1, 2, 0);
  soldier& carrier = AddSoldier(1, 3, 1, 1, 0);
  AddSoldier(10, 10, 2, 0, 0);  // a friend
  AddSoldier(10, 6, 2, 0, 1);   // an enemy infantryman
  AddSoldier(12, 3, 1, 2, 1);   // an enemy tank
  // Beside a cell that cannot be driven, and on the grid's edge.
  SetType(6, 8, kWall);
  EXPECT_EQ(Cost(tank, 5, 8), -1000);
  EXPECT_EQ(Cost(tank, 0, 12), -1000);
  EXPECT_EQ(Cost(tank, 3, 12), 0);
  // Another unit within the 3 x 3 around the cell: a tank minds friends and
  // vehicles, not enemy infantry; a carrier minds everyone.
  EXPECT_EQ(Cost(tank, 9, 9), -1000);
  EXPECT_EQ(Cost(tank, 9, 5), 0);
  EXPECT_EQ(Cost(carrier, 9, 5), -1000);
  EXPECT_EQ(Cost(tank, 11, 3), -1000);
  // A passable cell does not count.
  SetBits(10, 6, movement::kPassableBit);
  EXPECT_EQ(Cost(carrier, 9, 5), 9);
}

// The search as written out in full, on plain lists: nodes found by
// walking the list, the open list kept in a vector.
struct ReferenceSearch {
  struct Node {
    int32_t f, h, g, x, z, parent;
    std::vector<int32_t> kids;
    bool closed;
  };
  std::vector<Node> nodes;
  std::vector<int32_t> open;
  Cells trace;
  Cells path;
  int32_t improvements = 0;

  static int32_t Heuristic(int32_t dx, int32_t dz, int32_t stance, bool attacked) {
    if (attacked || stance == 0) return dx * dx + dz * dz;
    const int32_t m = std::abs(dx) + std::abs(dz);
    if (stance == 1) return static_cast<int32_t>(m * 8.5);
    if (stance == 2) return static_cast<int32_t>(m * 2.5);
    return m * 5;
  }

  void Build(int32_t n) {
    path.clear();
    for (; n >= 0; n = nodes[static_cast<std::size_t>(n)].parent)
      path.insert(path.begin(), {nodes[static_cast<std::size_t>(n)].x, nodes[static_cast<std::size_t>(n)].z});
  }

  bool Run(const PathFinder& costs, int32_t size, int32_t sx, int32_t sz, int32_t gx, int32_t gz, int32_t stance,
           bool attacked) {
    const int32_t h0 = std::abs(sx - gx) + std::abs(sz - gz);
    nodes.push_back({h0, h0, 0, sx, sz, -1, {}, false});
    open.push_back(0);
    int32_t closest = 0;
    int32_t closestDistance = h0;
    for (int32_t it = 0; it < PathFinder::kExpansionLimit; ++it) {
      if (open.empty()) {
        Build(closest);
        return true;
      }
      const int32_t cur = open.front();
      open.erase(open.begin());
      nodes[static_cast<std::size_t>(cur)].closed = true;
      const int32_t x = nodes[static_cast<std::size_t>(cur)].x;
      const int32_t z = nodes[static_cast<std::size_t>(cur)].z;
      trace.emplace_back(x, z);
      if (nodes.size() > static_cast<std::size_t>(PathFinder::kNodeLimit)) {
        Build(closest);
        return true;
      }
      if (x == gx && z == gz) {
        Build(cur);
        return true;
      }
      const int32_t order[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
      for (const auto& d : order) {
        const int32_t nx = x + d[0];
        const int32_t nz = z + d[1];
        int32_t c = 0;
        if (nx < 0 || nz < 0 || nx >= size || nz >= size || !costs.StepCost(nx, nz, &c)) continue;
        const int32_t g = nodes[static_cast<std::size_t>(cur)].g + 1;
        int32_t k = -1;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
          if (nodes[i].x == nx && nodes[i].z == nz) k = static_cast<int32_t>(i);
        }
        if (k < 0) {
          const int32_t h = Heuristic(nx - gx, nz - gz, stance, attacked);
          nodes.push_back({g + c + h, h, g, nx, nz, cur, {}, false});
          k = static_cast<int32_t>(nodes.size()) - 1;
          auto at = open.begin();
          while (at != open.end() && nodes[static_cast<std::size_t>(*at)].f < g + c + h) ++at;
          open.insert(at, k);
          const int32_t distance = std::abs(nx - gx) + std::abs(nz - gz);
          if (distance <= closestDistance) {
            closest = k;
            closestDistance = distance;
          }
          nodes[static_cast<std::size_t>(cur)].kids.push_back(k);
          continue;
        }
        nodes[static_cast<std::size_t>(cur)].kids.push_back(k);
        Node& found = nodes[static_cast<std::size_t>(k)];
        if (g >= found.g) continue;
        found.f += g - found.g;
        found.g = g;
        found.parent = cur;
        if (!found.closed) continue;
        ++improvements;
        std::vector<int32_t> stack{k};
        while (!stack.empty()) {
          const int32_t p = stack.back();
          stack.pop_back();
          for (int32_t kid : nodes[static_cast<std::size_t>(p)].kids) {
            Node& child = nodes[static_cast<std::size_t>(kid)];
            const int32_t better = nodes[static_cast<std::size_t>(p)].g + 1;
            if (child.g > better) {
              child.f += better - child.g;
              child.g = better;
              child.parent = p;
              stack.push_back(kid);
            }
          }
        }
      }
    }
    path.clear();
    return false;
  }
};

TEST_F(PathFinderTest, MatchesTheSearchWrittenOutInFullOnRandomMaps) {
  constexpr int32_t kSize = 28;
  TheTerrainCellGrid->SetSize(kSize, kSize);
  TheOccupancyGrid->Build();
  uint32_t state = 12345;
  auto next = [&state](int32_t n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int32_t>((state >> 16) % static_cast<uint32_t>(n));
  };
  const int32_t kinds[] = {kOpen, kOpen, kOpen, kWoods, kWall, kWall, kLowObstacle, kRoad, kShellHole};
  int32_t partial = 0;
  int32_t improvements = 0;
  for (int32_t map = 0; map < 60; ++map) {
    SCOPED_TRACE(map);
    for (int32_t x = 0; x < kSize; ++x) {
      for (int32_t z = 0; z < kSize; ++z) SetType(x, z, kinds[next(9)]);
    }
    // A long wall with a gap makes the search double back.
    const int32_t wallX = 6 + next(16);
    for (int32_t z = 2; z < kSize; ++z) SetType(wallX, z, kWall);
    const int32_t stance = next(4);
    soldier& s = AddSoldier(0, 0, stance);
    if (next(2) == 0) GiveGroup(s).attacked = next(3);
    const int32_t sx = next(wallX);
    const int32_t sz = next(kSize);
    const int32_t gx = wallX + 1 + next(kSize - wallX - 1);
    const int32_t gz = next(kSize);
    const bool found = Search(s, sx, sz, gx, gz);
    ReferenceSearch reference;
    const bool attacked = s.group >= 0 && group_table[s.group]->attacked != 0;
    const bool expected = reference.Run(finder_, kSize, sx, sz, gx, gz, stance, attacked);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(trace_, reference.trace);
    EXPECT_EQ(finder_.PathCells(), reference.path);
    if (!reference.path.empty() && reference.path.back() != std::make_pair(gx, gz)) ++partial;
    for (std::size_t i = 1; i < reference.path.size(); ++i) {
      const auto& a = reference.path[i - 1];
      const auto& b = reference.path[i];
      EXPECT_LE(std::abs(a.first - b.first), 1);
      EXPECT_LE(std::abs(a.second - b.second), 1);
    }
    improvements += reference.improvements;
  }
  // The maps exercise dead ends, and closed cells reached again by a
  // shorter way.
  EXPECT_GT(partial, 0);
  EXPECT_GT(improvements, 0);
}

}  // namespace
}  // namespace movement_testing
