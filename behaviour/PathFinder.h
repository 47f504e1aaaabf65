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
// A node lives in the slot of its cell, kept from search to search with
// the cell's step cost (worked out once a search); the cells a search
// touches are listed and made fresh before the next one, so a search
// allocates nothing once its lists have grown, and the common step (a
// neighbour already known) reads one slot.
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

 private:
  // The open list is kept in blocks of consecutive entries, each with a
  // bound its f values never exceed, so that an insertion steps over whole
  // blocks that lie below the new node; within a block the entries are
  // walked in order, which finds the very place a walk of the whole list
  // would. A block's live entries are [begin, end), so the front comes off
  // without moving the rest.
  static constexpr int32_t kBlockCapacity = 16;
  struct OpenBlock {
    int32_t begin = 0;
    int32_t end = 0;
    int32_t f[kBlockCapacity] = {};
    int32_t cell[kBlockCapacity] = {};
  };
  // Bit k set for each live entry k of the block.
  static uint32_t LiveSlots(const OpenBlock& b);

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

  // What a search knows of a cell, in what every step reads: the cost of
  // stepping onto it (worked out once), and its node's g, state and
  // children. A node is known by its cell; its parent is a cell too. The
  // cells a search touches are listed, and made fresh before the next
  // search. A node's g is at most its depth in the search tree, below the
  // node limit, so 16 bits hold it.
  static constexpr int32_t kNotWorkedOut = INT32_MIN + 1;
  struct CellState {
    int32_t cost = kNotWorkedOut;
    int16_t g = 0;
    uint8_t state = kNoNode;
    // Its children, bit i for the neighbour in direction i: a node gains
    // them only while it is expanded, in direction order, so the bits keep
    // their order.
    uint8_t children = 0;
  };
  static_assert(kNodeLimit + 8 < INT16_MAX, "a node's g must fit its 16 bits");
  // The rest of a cell's node, read when it is made, expanded or improved.
  struct NodeRecord {
    int32_t f = 0;
    int32_t parent = -1;
    int32_t x = 0;
    int32_t z = 0;
    // The open-list block that holds it while it is open.
    int32_t block = -1;
  };
  // A cell's node: none yet, open (in the open list), or closed.
  static constexpr uint8_t kNoNode = 0;
  static constexpr uint8_t kOpen = 1;
  static constexpr uint8_t kClosed = 2;

  std::size_t CellOf(int32_t x, int32_t z) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(z);
  }
  // A new node on the cell, put into the open list.
  void NewNode(int32_t cell, int32_t x, int32_t z, int32_t g, int32_t f, int32_t parent);
  void InsertOpen(int32_t cell, int32_t f);
  // The first open node's cell, taken off the list and closed.
  int32_t PopOpen();
  // The node's f moves by delta, in the open list too while it is there.
  void ChangeF(int32_t cell, int32_t delta);
  int32_t NewBlock();
  int32_t Heuristic(int32_t x, int32_t z) const;
  // A shorter way to a known node: its g, f and parent, and its
  // descendants' when it is closed.
  void Improve(CellState& slot, int32_t cell, int32_t current, int32_t g);
  // The cost of stepping onto the cell, worked out and kept.
  int32_t WorkOutCost(int32_t cell, int32_t x, int32_t z);
  void PassDownImprovement(int32_t cell);
  void BuildPath(int32_t endCell);
  bool Blocked3x3(int32_t x, int32_t z) const;

  Unit unit_;
  const OccupancyGrid* occupancy_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t goal_x_ = 0;
  int32_t goal_z_ = 0;
  int32_t nodes_created_ = 0;
  // The step from a cell to its neighbour in each direction, in cells.
  int32_t neighbour_offset_[8] = {};
  std::vector<CellState> cells_;
  std::vector<NodeRecord> records_;
  std::vector<int32_t> touched_;
  std::vector<OpenBlock> blocks_;
  std::vector<int32_t> free_blocks_;
  // The blocks front to back from order_head_, and beside each its bound.
  std::vector<int32_t> block_order_;
  std::vector<int32_t> block_bound_;
  std::size_t order_head_ = 0;

  int32_t closest_ = -1;
  int32_t closest_distance_ = 0;
  int32_t expansions_ = 0;
  std::vector<int32_t> stack_;
  std::vector<std::pair<int32_t, int32_t>> path_;
};

// The battle's path finder.
extern PathFinder ThePathFinder;
