#pragma once
// PathFinder: the battle's one path search, an A* over the 8-neighbour
// terrain cells of the occupancy grid for one unit at a time. The order in
// which it expands cells decides the path, and both machines of a game must
// find the same one, so the search follows a fixed recipe to the letter:
// - the open list is sorted by f as nodes go in: a new node goes before the
//   first node whose f is not smaller, so among equal f the newest comes
//   first; a node whose g improves while open keeps its place;
// - every step counts 1 in g whatever it costs; the step cost only enters a
//   new node's f (f = g + cost + h);
// - an improvement found for a closed node is passed down to its
//   descendants;
// - the search ends at the goal; or, when the open list runs dry or more
//   than 5,000 nodes exist, at the node met last among those closest to the
//   goal; a search still going after its expansions gives up.
//
// The nodes live in an arena kept from search to search, and each terrain
// cell finds its node through an index stamped with the search's
// generation, so a search allocates nothing once the arena has grown.
#include <cstdint>
#include <utility>
#include <vector>

class soldier;
class OccupancyGrid;

class PathFinder {
 public:
  // More nodes than this end the search at the closest node.
  static constexpr int32_t kNodeLimit = 5000;
  // The expansions a soldier's path request allows.
  static constexpr int32_t kExpansionLimit = 7500;

  // Searches a path for `unit` from the start cell to the goal cell (both
  // kept inside the grid). True when a path was built: to the goal, or to
  // the closest cell reached; with no steps when start and goal are the
  // same cell. False when `iterations` expansions did not end the search,
  // or without a terrain cell grid. Without an occupancy grid no unit
  // stands anywhere.
  bool Search(const soldier& unit, const OccupancyGrid* grid, int32_t startX, int32_t startZ, int32_t goalX,
              int32_t goalZ, int32_t iterations);

  // The cost of stepping onto cell (x, z) for the unit of the last search;
  // false when it may not go there.
  bool StepCost(int32_t x, int32_t z, int32_t* cost) const;

  // The path of the last search: its cells from the start to the end, and
  // the number of steps (cells - 1; 0 for no path).
  const std::vector<std::pair<int32_t, int32_t>>& PathCells() const { return path_; }
  int32_t Steps() const { return path_.empty() ? 0 : static_cast<int32_t>(path_.size()) - 1; }
  // What the last search did: expansions made and nodes created.
  int32_t Expansions() const { return expansions_; }
  int32_t NodesCreated() const { return static_cast<int32_t>(nodes_.size()); }

  // The search state let go: the path forgotten (the arena is kept).
  void Release();

  // When set, every expanded cell is appended, in the order expanded.
  std::vector<std::pair<int32_t, int32_t>>* expansion_trace = nullptr;

 private:
  struct Node {
    int32_t f = 0;
    int32_t h = 0;
    int32_t g = 0;
    int32_t x = 0;
    int32_t z = 0;
    int32_t parent = -1;
    int32_t children[8] = {};
    int32_t child_count = 0;
    bool closed = false;
    // The run of the open list that holds it.
    int32_t run = -1;
  };

  // The open list is kept in runs of consecutive entries, each with a bound
  // its f values never exceed, so that an insertion steps over whole runs
  // that lie below the new node; within a run the entries are walked in
  // order, which finds the very place a walk of the whole list would.
  struct OpenEntry {
    int32_t f;
    int32_t node;
  };
  struct OpenRun {
    std::vector<OpenEntry> entries;
    int32_t max_f = 0;
  };

  // What the step costs and the heuristic read of the unit, taken once.
  struct Unit {
    int32_t index = -1;
    int32_t kind = 0;
    int32_t side = -1;
    int32_t stance = 1;
    int32_t mobility = 0;
    bool mounted = false;
    bool good_order = false;
    bool attacked = false;
  };

  int32_t NewNode(int32_t x, int32_t z, int32_t g, int32_t f, int32_t h, int32_t parent);
  void InsertOpen(int32_t node);
  int32_t PopOpen();
  // The node's f moves by delta, in the open list too while it is there.
  void ChangeF(int32_t node, int32_t delta);
  int32_t NewRun();
  // The cost of stepping onto a cell, worked out once per search.
  bool CachedStepCost(int32_t x, int32_t z, int32_t* cost);
  int32_t Heuristic(int32_t x, int32_t z) const;
  void Link(int32_t current, int32_t x, int32_t z);
  void PassDownImprovement(int32_t node);
  void BuildPath(int32_t end);
  bool Blocked3x3(int32_t x, int32_t z) const;
  // Index of the node on a cell of this search, -1 none.
  int32_t NodeAt(int32_t x, int32_t z) const;

  Unit unit_;
  const OccupancyGrid* occupancy_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t goal_x_ = 0;
  int32_t goal_z_ = 0;
  std::vector<Node> nodes_;
  // What a search knows of each cell, valid where stamped with its
  // generation: its node, and the cost of stepping onto it.
  struct CellSlot {
    uint32_t node_stamp = 0;
    int32_t node = -1;
    uint32_t cost_stamp = 0;
    int32_t cost = 0;
  };
  std::vector<CellSlot> cells_;
  uint32_t generation_ = 0;
  std::vector<OpenRun> runs_;
  std::vector<int32_t> free_runs_;
  std::vector<int32_t> run_order_;

  int32_t closest_ = -1;
  int32_t closest_distance_ = 0;
  int32_t expansions_ = 0;
  std::vector<int32_t> stack_;
  std::vector<std::pair<int32_t, int32_t>> path_;
};

// The battle's path finder.
extern PathFinder ThePathFinder;
