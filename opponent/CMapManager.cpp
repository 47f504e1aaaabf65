#include "opponent/CMapManager.h"

#include "world/VictoryFlags.h"

namespace {
BKAI::CMapManager g_mapManager;
}  // namespace

BKAI::CMapManager* TheMapManager = &g_mapManager;

// Stand-in until the computer opponent is built: there is no map to analyse.
void BKAI::CMapManager::Update() {}

// Stand-in until the computer opponent is built: nothing is analysed, so
// nothing starts afresh.
void BKAI::CMapManager::Init() {}

void BKAI::CMapManager::SetSize(int32_t width, int32_t depth) {
  width_ = width;
  depth_ = depth;
  cells_.clear();
  // A size from a damaged map-size file makes no squares rather than a huge
  // or negative grid.
  if (width < 1 || depth < 1 || width > kMaxSide || depth > kMaxSide) return;
  cells_.reserve(static_cast<size_t>(width) * static_cast<size_t>(depth));
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t z = 0; z < depth; ++z) cells_.push_back(FreshCell(x, z));
  }
}

BKAI::CMapCell BKAI::CMapManager::FreshCell(int32_t x, int32_t z) {
  CMapCell cell;
  cell.current = CSideValue{x, z, 0, -1};
  for (int32_t side = 0; side < 3; ++side) cell.sides[side] = CSideValue{x, z, 0, side};
  return cell;
}

// The side with the larger value owns the square; neutral on a tie.
void BKAI::CMapManager::ResolveOwner(CMapCell& cell) {
  if (cell.sides[1].value == cell.sides[0].value) {
    cell.current = cell.sides[2];
  } else {
    cell.current = cell.sides[1].value < cell.sides[0].value ? cell.sides[0] : cell.sides[1];
  }
}

bool BKAI::CMapManager::HasSquare(int32_t x, int32_t z) const {
  return !cells_.empty() && x >= 0 && z >= 0 && x < width_ && z < depth_;
}

BKAI::CMapCell* BKAI::CMapManager::CellAt(int32_t x, int32_t z) {
  if (!HasSquare(x, z)) return nullptr;
  return &cells_[static_cast<size_t>(x) * static_cast<size_t>(depth_) + static_cast<size_t>(z)];
}

void BKAI::CMapManager::CopyCells(std::vector<CMapCell>& out) const { out = cells_; }

BKAI::CMapCell BKAI::CMapManager::GetCell(int32_t x, int32_t z) const {
  if (cells_.empty()) return FreshCell(x, z);
  x = x < 0 ? 0 : (x >= width_ ? width_ - 1 : x);
  z = z < 0 ? 0 : (z >= depth_ ? depth_ - 1 : z);
  return cells_[static_cast<size_t>(x) * static_cast<size_t>(depth_) + static_cast<size_t>(z)];
}

// Stand-in until the computer opponent is built: the ownership map's own
// area rule, on the plain squares kept here.
bool BKAI::CMapManager::ImportArea(const ControlArea& area) {
  CMapCell* cell = CellAt(area.x, area.z);
  if (!cell || area.side < 0 || area.side > 2) return false;
  if (area.side != 2) {
    CMapCell probe = FreshCell(area.x, area.z);
    probe.sides[area.side].value = area.value;
    ResolveOwner(probe);
    const int32_t owner = probe.current.side;
    const int32_t other = owner == 0 ? 1 : owner == 1 ? 0 : owner;
    for (int32_t dx = -1; dx <= 1; ++dx) {
      for (int32_t dz = -1; dz <= 1; ++dz) {
        if ((dx != 0 || dz != 0) && HasSquare(area.x + dx, area.z + dz) &&
            GetCell(area.x + dx, area.z + dz).current.side == other) {
          return false;
        }
      }
    }
  }
  for (CSideValue& value : cell->sides) value.value = 0;
  cell->sides[area.side].value = area.value;
  ResolveOwner(*cell);
  return true;
}

void BKAI::CMapManager::SetVictoryLocation(int32_t x, int32_t z, int32_t holder, int32_t control, int32_t points) {
  CMapCell* cell = CellAt(x, z);
  if (!cell) return;
  cell->holder = holder;
  cell->control = control;
  cell->points = points;
}

bool BKAI::CMapManager::SetVictoryLocationRecord(const VictoryLocationRecord& record) {
  SetVictoryLocation(record.x, record.z, record.owner, record.owner, record.points);
  return true;
}

void BKAI::CMapManager::ClearVictoryLocation(int32_t x, int32_t z) { SetVictoryLocation(x, z, -1, -1, 0); }

// Stand-in until the computer opponent is built: the victory flags hold the
// battle's points.
void BKAI::CMapManager::ImportScenarioPoints() {}

// Stand-in until the computer opponent is built: no control areas are kept.
void BKAI::CMapManager::ImportScenarioAreas() {}

// Stand-in until the computer opponent is built: there is nothing to
// analyse.
void BKAI::CMapManager::AnalyseBattleStart() {}

// Stand-in until the computer opponent is built: nothing runs to stop; the
// squares go.
void BKAI::CMapManager::Shutdown() {
  cells_.clear();
  width_ = depth_ = 0;
}

// Stand-in until the computer opponent is built: the points of the victory
// flags the side holds.
int32_t BKAI::CMapManager::VictoryPoints(int32_t side) const {
  if (!TheVictoryFlags) return 0;
  int32_t points = 0;
  for (int32_t i = 0; i < TheVictoryFlags->count; ++i) {
    if (TheVictoryFlags->flags[i].owner == side) points += TheVictoryFlags->flags[i].points;
  }
  return points;
}
