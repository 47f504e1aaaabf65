/*
 * Decides which side owns each cell and which holds each victory location, and answers placement
 * and scoring questions from that. Owners come from control area values resolved per cell, while
 * holders are refreshed from the danger map on a timer, through the cell indices listed in
 * victory_. Rebuild has to come first, since areas and locations are written into its cells, and
 * BuildFrontiers takes a snapshot that is current only if it runs after the last area is added.
 */
#include "opponent/COwnershipMap.h"

#include <algorithm>
#include <cstdio>

#include "battle/PlaceUnitOnGround.h"
#include "battle/scenario.h"
#include "behaviour/CoverMap.h"
#include "behaviour/DangerMap.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"
#include "world/GameWorldHandles.h"
#include "world/LineClass.h"

namespace BKAI {

namespace {

// The cover score sums the first bytes of a cell's cover block.
constexpr int32_t kCoverScoreBytes = 20;

// The danger map's owner byte of the cell at (x, y), read as signed; false
// when the danger map does not reach the cell.
bool DangerOwner(int32_t x, int32_t y, int32_t* owner) {
  const DangerMap* danger = TheDangerMap;
  // The danger map has its own size, so its index is worked out from its own row length: cell (2,
  // 3) with a row length of 40 is 83.
  if (!danger || x < 0 || y < 0 || x >= danger->rows || y >= danger->row_length) return false;
  const DangerCell* cell = danger->Cell(x * danger->row_length + y);
  if (!cell) return false;
  *owner = cell->owner;
  return true;
}

bool ContainsIndex(const std::vector<int32_t>& list, int32_t index) {
  return std::find(list.begin(), list.end(), index) != list.end();
}

}  // namespace

// A virtual call in a destructor runs this class's version, which removes the drawn outline before
// its line ids are lost.
COwnershipMap::~COwnershipMap() { ClearCells(); }

void COwnershipMap::Analyse() {
  if (!active_) return;
  // UpdateVictoryHolders restarts the timer, so the period is counted from the last refresh. At
  // exactly 1000 ms it still waits.
  if (timer_.Elapsed() > kHolderPeriodMs) UpdateVictoryHolders();
}

bool COwnershipMap::Rebuild() {
  // Clearing before the size check means a refused size leaves no cells. It also sets active_ to
  // false, so SetActive must be called after a rebuild before Analyse does any work.
  ClearCells();
  if (width_ < 1 || height_ < 1) {
    char text[96];
    std::snprintf(text, sizeof text, "Ownership map: a map of %d x %d squares is refused\n", width_, height_);
    OutputDebugStringA(text);
    return false;
  }
  cells_.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (int32_t x = 0; x < width_; ++x) {
    for (int32_t y = 0; y < height_; ++y) cells_.emplace_back(x, y);
  }
  return true;
}

bool COwnershipMap::ClearCells() {
  active_ = false;
  victory_.clear();
  HideOwnership();
  cells_.clear();
  return true;
}

void COwnershipMap::ResolveOwners() {
  for (CMapCell& cell : cells_) cell.ResolveOwner();
}

void COwnershipMap::AddControlArea(int32_t x, int32_t z, int32_t value, int32_t side) {
  CMapCell* cell = CellAt(x, z);
  if (!cell || side < 0 || side > kNeutralSide) return;
  // Zeroing all three records makes a new area replace an earlier one on the same square. A value
  // of 5 for side 1 leaves 0, 5, 0 and side 1 as owner.
  for (CSideValue& record : cell->sides) record.value = 0;
  cell->sides[side].value = value;
  // Every cell is resolved, not just this one, so the first area added also turns the untouched
  // cells from owner -1 to neutral.
  ResolveOwners();
}

bool COwnershipMap::IsControlAreaAllowed(int32_t x, int32_t z, int32_t value, int32_t side) const {
  if (side == kNeutralSide) return true;
  if (side < 0 || side > kNeutralSide) return false;
  // The area is tried on a scratch cell, so a refusal leaves the map unchanged.
  CMapCell probe(x, z);
  probe.sides[side].value = value;
  probe.ResolveOwner();
  for (const CMapCell& neighbour : AdjacentCells(x, z)) {
    if (OtherSide(neighbour.Owner()) == probe.Owner()) return false;
  }
  return true;
}

int32_t COwnershipMap::QueryOwnership(int32_t x, int32_t y) const {
  for (const CMapCell& cell : cells_) {
    // Coordinates are compared because CellAt would clamp a position off the map and answer for an
    // edge cell.
    if (cell.X() == x && cell.Y() == y) return cell.Owner();
  }
  return -1;
}

void COwnershipMap::SetVictoryLocation(int32_t x, int32_t y, int32_t holder, int32_t control, int32_t points) {
  CMapCell* cell = CellAt(x, y);
  if (!cell) return;
  cell->holder = holder;
  cell->control = control;
  cell->points = points;
  // CellIndex clamps as CellAt does, so the stored index is that of the cell just written.
  victory_.push_back(CellIndex(x, y));
}

void COwnershipMap::UpdateVictoryHolders() {
  for (int32_t index : victory_) {
    CMapCell* cell = CellAtIndex(index);
    int32_t owner = 0;
    // A location the danger map does not reach keeps its present holder.
    if (!cell || !DangerOwner(cell->X(), cell->Y(), &owner)) continue;
    // Owners 0 and 1 are copied, 2 and -1 both become neutral, and another value such as 3 gives
    // -1.
    if (owner == 0 || owner == 1) {
      cell->holder = owner;
    } else if (owner == kNeutralSide || owner == -1) {
      cell->holder = kNeutralSide;
    } else {
      cell->holder = -1;
    }
  }
  timer_.Start();
}

bool COwnershipMap::AllVictoryLocationsHeldBy(int32_t side) const {
  // This reads the danger map directly, so the answer does not wait for the holder timer. A
  // location out of its reach counts as not held, and an empty list gives true.
  for (int32_t index : victory_) {
    const CMapCell* cell = CellAtIndex(index);
    int32_t owner = -1;
    if (!cell || !DangerOwner(cell->X(), cell->Y(), &owner) || owner != side) return false;
  }
  return true;
}

int32_t COwnershipMap::VictoryValue(int32_t side) const {
  const scenario* battle = GetCurrentScenario();
  // Once the battle has ended, the defeated side scores nothing, whatever it holds.
  if (battle && battle->ended && battle->defeated_side == side) return 0;
  int32_t value = 0;
  for (const CMapCell& cell : cells_) {
    // Holding a cell is not enough: its control must be the same side or neutral. A 30-point cell
    // held by side 0 adds 30 with control 2 and nothing with control 1.
    if (cell.holder == side && (cell.control == side || cell.control == kNeutralSide)) value += cell.points;
  }
  return value;
}

std::vector<int32_t> COwnershipMap::VictoryCellsOfSide(int32_t side) const {
  std::vector<int32_t> indices;
  for (int32_t i = 0; i < CellCount(); ++i) {
    const CMapCell& cell = cells_[static_cast<size_t>(i)];
    // The area owner is tested here, not the holder, so the list does not change when a location
    // is captured.
    if (cell.Owner() == side && (cell.control == side || cell.control == kNeutralSide)) indices.push_back(i);
  }
  return indices;
}

int32_t COwnershipMap::ClaimVictoryTarget(int32_t side, const RwV3d& point) {
  int32_t best = -1;
  float bestValue = -999999.0f;
  float bestDistance = 99999.0f;
  // The point goes in as given (world units against cells), as the task
  // forces have always measured it.
  const int32_t px = static_cast<int32_t>(point.x);
  const int32_t pz = static_cast<int32_t>(point.z);
  for (int32_t i = 0; i < CellCount(); ++i) {
    const CMapCell& cell = cells_[static_cast<size_t>(i)];
    if (ContainsIndex(claimed_, i)) continue;
    if (cell.holder != OtherSide(side) && cell.holder != kNeutralSide) continue;
    const float d = CellDistance(px, pz, cell.X(), cell.Y());
    if (static_cast<float>(cell.points) > bestValue) {
      bestValue = static_cast<float>(cell.points);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
  }
  // Recording the index keeps later calls, for either side, from returning this cell again.
  if (best != -1) claimed_.push_back(best);
  return best;
}

std::vector<CMapCell> COwnershipMap::CellsOfSide(int32_t side) const {
  std::vector<CMapCell> cells;
  for (const CMapCell& cell : cells_) {
    if (cell.Owner() == side) cells.push_back(cell);
  }
  return cells;
}

void COwnershipMap::BuildFrontiers() {
  for (int32_t side = 1; side >= 0; --side) {
    std::vector<CMapCell> list = CellsOfSide(side);
    std::vector<CMapCell> frontier;
    const int32_t owner = list.empty() ? -1 : list.front().Owner();
    for (const CMapCell& cell : list) {
      bool inner = true;
      // Positions off the grid are not among the neighbours, so the map's edge alone does not make
      // a cell part of the frontier. A neighbour with another owner does, neutral included.
      for (const CMapCell& neighbour : AdjacentCells(cell.X(), cell.Y())) {
        if (neighbour.Owner() != owner) {
          inner = false;
          break;
        }
      }
      if (!inner) frontier.push_back(cell);
    }
    frontier_[side] = std::move(frontier);
  }
}

std::vector<CMapCell> COwnershipMap::FrontierCells(int32_t side) const {
  // frontier_ has entries for sides 0 and 1 only, so any other side gets an empty list.
  if (side != 0 && side != 1) return {};
  return frontier_[side];
}

std::vector<CMapCell> COwnershipMap::ClosestCellPair() const {
  const std::vector<CMapCell> ones = CellsOfSide(1);
  const std::vector<CMapCell> zeros = CellsOfSide(0);
  std::vector<CMapCell> result;
  // The best distance is kept as a whole number: a later pair wins only
  // when it is nearer than the integer part of the best so far.
  int32_t best = 1000000;
  for (const CMapCell& a : ones) {
    for (const CMapCell& b : zeros) {
      const float d = CellDistance(a.X(), a.Y(), b.X(), b.Y());
      if (d < static_cast<float>(best)) {
        // A first pair 5.83 apart stores 5, so a later pair at 5.39 does not replace it but one at
        // 4.47 does.
        best = static_cast<int32_t>(d);
        result = {b, a};
      }
    }
  }
  return result;
}

std::vector<CMapCell> COwnershipMap::SortByDistance(std::vector<CMapCell> cells, const CMapCell& ref) {
  // Stable, so equal distances keep the cell order on every machine.
  std::stable_sort(cells.begin(), cells.end(), [&ref](const CMapCell& a, const CMapCell& b) {
    return CellDistance(ref.X(), ref.Y(), a.X(), a.Y()) < CellDistance(ref.X(), ref.Y(), b.X(), b.Y());
  });
  return cells;
}

bool COwnershipMap::IsOccupiedNear(const CMapCell& k) const {
  // The caller's k may be a copy with an outdated group list, so the cell is looked up again in
  // the map. The owner compared below still comes from k.
  const CMapCell* live = CellAt(k.X(), k.Y());
  if (live && !live->groups.empty()) return true;
  for (const CMapCell& neighbour : NeighbourCells(k.X(), k.Y(), 1)) {
    if (neighbour.Owner() == k.Owner() && !neighbour.groups.empty()) return true;
  }
  return false;
}

int32_t COwnershipMap::CoverScore(int32_t index) const {
  const CoverMap* cover = TheCoverMap;
  if (!cover || !TheCoverBlocks) return 0;
  // Each side is divided by 4 in whole numbers: a 40 x 20 cover map has 10 * 5 = 50 blocks, so
  // index 49 is the last one accepted.
  const int32_t blocks = (cover->width / 4) * (cover->height / 4);
  if (index < 0 || index >= blocks) {
    // The static flag limits the message to one per run, since scoring neighbours can ask about
    // many cells.
    static bool told = false;
    if (!told) {
      char text[128];
      std::snprintf(text, sizeof text, "Ownership map: square %d has no cover block (the cover table holds %d)\n",
                    index, blocks);
      OutputDebugStringA(text);
      told = true;
    }
    return 0;
  }
  int32_t score = 0;
  // The cell index serves directly as the block number, so this relies on the blocks being stored
  // in cell order.
  const uint8_t* record = TheCoverBlocks + static_cast<size_t>(index) * kCoverBlockBytes;
  for (int32_t b = 0; b < kCoverScoreBytes; ++b) score += record[b];
  return score;
}

int32_t COwnershipMap::BestCoverNeighbour(const CMapCell& k) const {
  int32_t best = CellIndex(k.X(), k.Y());
  int32_t bestScore = CoverScore(best);
  for (const CMapCell& neighbour : AdjacentCells(k.X(), k.Y())) {
    if (neighbour.Owner() != k.Owner() || !neighbour.groups.empty()) continue;
    const int32_t index = CellIndex(neighbour.X(), neighbour.Y());
    const int32_t score = CoverScore(index);
    // The search starts from the cell itself, and the strict comparison keeps it on a tie. With a
    // score of 40, a neighbour at 40 changes nothing and one at 55 wins.
    if (score > bestScore) {
      best = index;
      bestScore = score;
    }
  }
  return best;
}

bool COwnershipMap::CanDeployAt(const RwV3d& point) const {
  float cx = 0.0f;
  float cz = 0.0f;
  WorldToCell(point, cx, cz);
  // The casts drop the fraction, so 3.9 means cell 3. CellAt clamps, so a point beyond the grid is
  // judged by the nearest edge cell.
  const CMapCell* cell = CellAt(static_cast<int32_t>(cx), static_cast<int32_t>(cz));
  return cell && cell->Owner() == ThePlayerManager->LocalSide();
}

void COwnershipMap::ShowOwnership() {
  if (!GameLines) return;
  const int32_t local = ThePlayerManager->LocalSide();
  for (const CMapCell& cell : cells_) {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    if (cell.Owner() == OtherSide(local)) {
      r = 1.0f, g = 0.5f, b = 0.5f;
    } else if (cell.Owner() == local) {
      r = 0.5f, g = 0.5f, b = 1.0f;
    } else {
      // Neutral and undecided cells get no outline.
      continue;
    }
    float x0 = static_cast<float>(cell.X());
    float z0 = static_cast<float>(cell.Y());
    float x1 = x0 + 1.0f;
    float z1 = z0 + 1.0f;
    CellToWorld(x0, z0);
    CellToWorld(x1, z1);
    auto ground = [](float x, float z) {
      RwV3d p{x, 0.0f, z};
      PlaceUnitOnGround(&p);
      return p;
    };
    const RwV3d ends[4][2] = {{ground(x1, z0), ground(x0, z0)},
                              {ground(x1, z0), ground(x1, z1)},
                              {ground(x1, z1), ground(x0, z1)},
                              {ground(x0, z1), ground(x0, z0)}};
    for (const auto& line : ends) {
      const int32_t id = GameLines->AddLine(line[0], line[1]);
      // Only ids of lines that were really added are coloured and kept, because HideOwnership
      // later removes each id in outline_.
      if (id == -1) continue;
      GameLines->SetColour(id, r, g, b, 1.0f);
      outline_.push_back(id);
    }
  }
}

void COwnershipMap::HideOwnership() {
  if (GameLines) {
    for (int32_t id : outline_) GameLines->RemoveLine(id);
  }
  // The ids are forgotten even when GameLines is null, so none is passed to a line object created
  // later.
  outline_.clear();
}

}  // namespace BKAI
