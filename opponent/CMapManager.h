#pragma once
// The map-analysis manager with the battle's ownership map: one square
// (cell) per map square of the battlefield, each with the side whose
// deployment area it belongs to and the victory location it carries. The
// battle start and the scenario editor fill it; the overview maps and the
// editor read copies of its squares.
#include <cstdint>
#include <vector>

namespace BKAI {

// A side's claim on a square: its position, the value and the side (0, 1,
// 2 neutral, -1 not decided).
struct CSideValue {
  int32_t x = 0;
  int32_t y = 0;
  int32_t value = 0;
  int32_t side = -1;
};

// One square of the ownership map.
struct CMapCell {
  // Who holds the victory location (0, 1, 2 nobody, -1 none or not
  // decided), its controlling side from the battle file (-1 in a square
  // without a location) and its points.
  int32_t holder = -1;
  int32_t control = -1;
  int32_t points = 0;
  // The area owner; its side is the square's deployment side.
  CSideValue current;
  // The values of side 0, side 1 and neutral.
  CSideValue sides[3];
};

// A deployment square record as battle files give them: x, z, value, side.
struct ControlArea {
  int32_t x;
  int32_t z;
  int32_t value;
  int32_t side;
};

// A victory location record: position, points and owning side.
struct VictoryLocationRecord {
  int32_t x;
  int32_t z;
  int32_t points;
  int32_t owner;
};

class CMapManager {
 public:
  // Once per step while the session is neither stalled nor paused.
  void Update();
  // A battle loads: the analysis starts afresh.
  void Init();
  // The ownership map's size in cells; the squares are made anew, none in
  // a deployment area and none with a victory location. A size below 1 (or
  // beyond kMaxSide) leaves no squares.
  void SetSize(int32_t width, int32_t depth);
  // The battle's victory points and control areas into the map.
  void ImportScenarioPoints();
  void ImportScenarioAreas();
  // The two analysis steps of a battle's start.
  void AnalyseBattleStart();
  // The battle ends: the analysis stops and the squares go.
  void Shutdown();
  // The victory points the side holds.
  int32_t VictoryPoints(int32_t side) const;
  int32_t Width() const { return width_; }
  int32_t Depth() const { return depth_; }

  // The squares are made only up to this many on a side.
  static constexpr int32_t kMaxSide = 1000;
  // Whether (x, z) is a square of the map.
  bool HasSquare(int32_t x, int32_t z) const;
  // A copy of every square in index order (x outer, z inner).
  void CopyCells(std::vector<CMapCell>& out) const;
  // A copy of the square at (x, z), clamped into the map; a fresh square
  // when there is no map.
  CMapCell GetCell(int32_t x, int32_t z) const;
  // Gives the square the record's side (2: back to no side). False, and
  // nothing changes, for a square outside the map or one next to the other
  // side's area: the two areas never touch.
  bool ImportArea(const ControlArea& area);
  // The square's victory location {holder, control, points}; nothing for a
  // square outside the map.
  void SetVictoryLocation(int32_t x, int32_t z, int32_t holder, int32_t control, int32_t points);
  // {owner, owner, points} at (x, z). True.
  bool SetVictoryLocationRecord(const VictoryLocationRecord& record);
  // The square carries no victory location any more.
  void ClearVictoryLocation(int32_t x, int32_t z);

 private:
  CMapCell* CellAt(int32_t x, int32_t z);
  static CMapCell FreshCell(int32_t x, int32_t z);
  static void ResolveOwner(CMapCell& cell);
  int32_t width_ = 0;
  int32_t depth_ = 0;
  std::vector<CMapCell> cells_;
};

}  // namespace BKAI

// The one manager, a static object.
extern BKAI::CMapManager* TheMapManager;
