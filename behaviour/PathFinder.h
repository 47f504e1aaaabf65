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
// What a search knows of a cell lives in the cell's slot, kept from search
// to search; the cells a search touches are listed and made fresh before
// the next one. Its nodes are numbered in the order made and kept side by
// side, so a search allocates nothing once its lists have grown. A cell's
// step cost is worked out when the cell is first met, from its terrain
// type's cost (worked out once a search) and what stands on the cell; an
// expansion picks the neighbours it has to look at from their g alone.
//
// The open list is a linked list in its order, searched through its keys: a
// node's key is the largest f from the front of the list to it, so the keys
// never fall along the list, and "before the first node whose f is not
// smaller" is "before the first node whose key is not smaller". The runs of
// equal keys are listed in a sorted table with their first nodes, so an
// insertion counts the keys below its f, a block at a time from the front,
// where most insertions land. The first node of a run has an f equal to the
// key; when it leaves the list or its f falls, the nodes behind it up to
// the next one with that f take their keys anew.
#include <cstddef>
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
  int32_t NodesCreated() const { return nodes_created_; }

  // The search state let go: the path forgotten (the arena is kept).
  void Release();

  // When set, every expanded cell is appended, in the order expanded.
  std::vector<std::pair<int32_t, int32_t>>* expansion_trace = nullptr;

  // The terrain types a cell word names (its low seven bits).
  static constexpr std::size_t kTerrainTypes = 128;

 private:
  static constexpr uint32_t kRunCacheSize = 4096;
  static constexpr uint32_t kRunCacheMask = kRunCacheSize - 1;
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

  // What a search knows of a cell, in what every step reads: its node's g
  // and number. A cell not yet met has no node and a g above any g; one the
  // unit may not step onto, a g below any g; so that one comparison picks
  // out the neighbours an expansion has to look at: cells not yet met and
  // nodes reached by a shorter way. A cell's step cost is needed only when
  // its node is made, so it is not kept. A node's g is at most its depth in
  // the search tree and its number below the node limit, so 16 bits hold
  // them.
  static constexpr int32_t kNoEntry = INT32_MIN;
  static constexpr int32_t kNotWorkedOut = INT32_MIN + 1;
  static constexpr int16_t kUnmetG = INT16_MAX;
  static constexpr int16_t kWallG = INT16_MIN;
  struct CellState {
    int16_t g = kUnmetG;
    int16_t node = -1;
  };
  // The nodes a search can make: an expansion below the limit makes at
  // most eight.
  static constexpr int32_t kMostNodes = kNodeLimit + 8;
  static_assert(kMostNodes < INT16_MAX, "a node's number and g must fit their 16 bits");
  // A node, numbered in the order made, so that the nodes of a search lie
  // close together: its cell, its f, its parent, its children, and while it
  // is open its key and its neighbours in the list.
  struct alignas(32) Node {
    int32_t f = 0;
    int32_t key = 0;
    int16_t previous = -1;
    int16_t next = -1;
    int32_t cell = 0;
    int16_t parent = -1;
    bool closed = false;
    // Its neighbours inside the grid, bit i for direction i, set when it
    // is expanded: those of them with nodes are its children.
    uint8_t children = 0;
    int32_t x = 0;
    int32_t z = 0;
  };
  // A run of open nodes with one key: its key and its number.
  struct KeyRun {
    int32_t key;
    int32_t run;
  };
  // A run's key and its first node; -1 once the run is gone.
  struct RunRecord {
    int32_t key;
    int32_t first;
  };
  // How the heuristic weighs the distance to the goal for the unit.
  enum class Estimate : uint8_t { kSquared, kEightAndAHalf, kTwoAndAHalf, kFive };

  std::size_t CellOf(int32_t x, int32_t z) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(z);
  }
  // A new node on the cell, put into the open list; its parent a node, its
  // f g + cost + the heuristic.
  void NewNode(int32_t cell, int32_t x, int32_t z, int32_t g, int32_t cost, int32_t parent);
  // The node's neighbours: each it may step onto becomes its child, and a
  // node itself when it has none yet; a known node reached by a shorter way
  // improves. Inside: none of them lies off the grid.
  template <bool kInside>
  void Expand(int32_t current, int32_t g);
  void InsertOpen(int32_t node, int32_t f);
  // The insertion of a node whose key the run cache does not know: the run
  // it goes to the front of, or a new one; the node it goes before (-1 for
  // the end).
  int32_t InsertSearchingRuns(int32_t node, int32_t f);
  // The first open node, taken off the list and closed.
  int32_t PopOpen();
  // The node's f moves by delta (down), in the open list too while it is
  // there.
  void ChangeF(int32_t node, int32_t delta);
  // The first node of its run, its f lowered: its run keyed anew.
  void RekeyLoweredFirst(int32_t node);
  // A new run, its key and first node, is numbered and remembered.
  int32_t NewRun(int32_t key, int32_t first);
  // The first run whose key is not below `key` (runs_end_ for none).
  std::size_t FindRun(int32_t key) const;
  // The nodes from `from` on that lie in run `at` (key `key`) with an f
  // below it take their keys anew: each the largest f from the run before
  // (its key `before` when `hasBefore`) to it. Those that match no run make
  // runs of their own in front of run `at`, which keeps the rest of its
  // nodes or goes.
  void Rekey(int32_t from, std::size_t at, int32_t key, bool hasBefore, int32_t before);
  // Runs put into the table before index `at`, from whichever end moves
  // fewer.
  void InsertRuns(std::size_t at, const KeyRun* runs, std::size_t count);
  // The runs moved to the middle of their table, with room for `room` more
  // at either end.
  void CentreRuns(std::size_t room);
  // The block of keys past the last run set above every key.
  void SpareKeysAfterEnd();
  void EraseRun(std::size_t at);
  int32_t Heuristic(int32_t x, int32_t z) const;
  // A shorter way to the cell's node from node `current`: its g, f and
  // parent, and its descendants' when it is closed.
  void Improve(CellState& slot, int32_t current, int32_t g);
  // The cost of stepping onto a cell met for the first time (kNoEntry when
  // the unit may not); the cell listed to be made fresh again.
  int32_t WorkOutCost(int32_t cell, int32_t x, int32_t z);
  // The cost of stepping onto ground of the terrain type, whatever stands
  // there; kNoEntry when the unit may not.
  int32_t TypeCost(int32_t type) const;
  // Whether what stands on cell (x, z) (its word's bits, the units and
  // marks around it) lets the unit step onto it.
  bool CellOpen(uint32_t word, int32_t cell, int32_t x, int32_t z) const;
  bool VehicleCellOpen(int32_t x, int32_t z) const;
  void PassDownImprovement(int32_t node);
  // Of the neighbours of the cell in the mask (bit i for direction i),
  // those whose g is above `g`.
  uint32_t Above(int32_t cell, uint32_t neighbours, int32_t g) const;
  void BuildPath(int32_t endNode);
  bool Blocked3x3(int32_t x, int32_t z) const;

  Unit unit_;
  const OccupancyGrid* occupancy_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t goal_x_ = 0;
  int32_t goal_z_ = 0;
  int32_t nodes_created_ = 0;
  // The terrain cell grid's words, for the search under way.
  const uint32_t* words_ = nullptr;
  Estimate estimate_ = Estimate::kFive;
  // The step from a cell to its neighbour in each direction, in cells.
  int32_t neighbour_offset_[8] = {};
  std::vector<CellState> cells_;
  std::vector<Node> nodes_;
  std::vector<int32_t> touched_;
  std::size_t touched_count_ = 0;
  // Each terrain type's cost for the unit of this search, as it is needed.
  int32_t type_costs_[kTerrainTypes] = {};
  // The open list's runs from runs_head_ to runs_end_, their keys rising
  // (and a block of spare keys above any key after them), and their
  // numbers; its first and last nodes.
  static constexpr int32_t kKeyBlock = 16;
  std::vector<int32_t> run_keys_;
  std::vector<int32_t> run_ids_;
  std::size_t runs_head_ = 0;
  std::size_t runs_end_ = 0;
  int32_t open_head_ = -1;
  int32_t open_tail_ = -1;
  std::vector<KeyRun> new_runs_;
  // The runs of this search by number, and for each key's lowest bits the
  // run last made or met with such a key, so that a node going before a
  // run of its own key (most do) finds it without searching the table.
  std::vector<RunRecord> run_records_;
  int32_t run_cache_[kRunCacheSize] = {};

  int32_t closest_ = -1;
  int32_t closest_distance_ = 0;
  int32_t expansions_ = 0;
  std::vector<int32_t> stack_;
  std::vector<std::pair<int32_t, int32_t>> path_;
};

// The battle's path finder.
extern PathFinder ThePathFinder;
