// The task forces' deployment deciders: where each group of the computer's
// force (and, at set-up, of every side) starts the battle. Not outnumbered,
// a force deploys forward on its side's frontier nearest the enemy;
// outnumbered, it holds its victory locations first and then moves every
// placed group into the best cover next to it.
#include <algorithm>

#include "battle/SelectList.h"
#include "net/Order.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayer.h"
#include "opponent/CPlayerManager.h"
#include "opponent/CTaskForce.h"
#include "opponent/OrderOutlet.h"

namespace BKAI {

namespace {

// The placement move's kind: the group deploys at the point.
constexpr int32_t kDeployMoveKind = 3;

struct DeployContext {
  COwnershipMap* map = nullptr;
  // The own cell of the player's front.
  CMapCell front;
};

// False when the map has no front for the side: the groups then keep the
// places the battle file gave them.
bool DeployContextFor(int32_t side, DeployContext* context) {
  context->map = TheMapManager->GetOwnershipMap();
  if (!context->map || (side != 0 && side != 1)) return false;
  const std::vector<CMapCell> pair = context->map->ClosestCellPair();
  if (pair.size() != 2) return false;
  context->front = pair[static_cast<size_t>(side)];
  return true;
}

bool IsEmpty(const COwnershipMap& map, const CMapCell& cell) {
  const CMapCell* live = map.CellAt(cell.X(), cell.Y());
  return live && live->groups.empty();
}

// The first adjacent cell of the side's area with no group; -1 none.
int32_t EmptyAdjacentCell(const COwnershipMap& map, const CMapCell& cell, int32_t side) {
  for (const CMapCell& neighbour : map.AdjacentCells(cell.X(), cell.Y())) {
    if (neighbour.Owner() == side && IsEmpty(map, neighbour)) return map.CellIndex(neighbour.X(), neighbour.Y());
  }
  return -1;
}

int32_t IndexOf(const COwnershipMap& map, const CMapCell& cell) { return map.CellIndex(cell.X(), cell.Y()); }

}  // namespace

bool IsTaskForcePlacement(const TQ_Net::Order& order) {
  const auto* move = dynamic_cast<const TQ_Net::OrderMove*>(&order);
  return move && move->kind == kDeployMoveKind && move->turn == 0;
}

void CTaskForce::Place(int32_t group, int32_t cellIndex, std::map<int32_t, full_group*>& remaining) const {
  COwnershipMap* map = TheMapManager->GetOwnershipMap();
  CMapCell* cell = map ? map->CellAtIndex(cellIndex) : nullptr;
  if (!cell) return;
  cell->groups.push_back(group);
  SendOrderToSession(new TQ_Net::OrderMove(side_, TQ_AI::SelectList(group), kDeployMoveKind, false, cell->Centre()));
  remaining.erase(group);
}

void CTaskForce::PlaceInOwnArea(COwnershipMap& map, const CMapCell& front,
                                std::map<int32_t, full_group*>& remaining) const {
  // The nearest free cell of the own area for each group left; a group
  // that finds none is passed over.
  const std::vector<CMapCell> own = COwnershipMap::SortByDistance(map.CellsOfSide(side_), front);
  const std::map<int32_t, full_group*> waiting = remaining;
  for (const auto& [group, record] : waiting) {
    const auto chosen =
        std::find_if(own.begin(), own.end(), [&](const CMapCell& cell) { return !map.IsOccupiedNear(cell); });
    if (chosen != own.end()) Place(group, IndexOf(map, *chosen), remaining);
  }
  // Whatever is left goes to the own cell nearest the front.
  while (!remaining.empty() && !own.empty()) Place(remaining.begin()->first, IndexOf(map, own.front()), remaining);
}

void CTaskForce::Deploy() {
  const CPlayer* owner = Owner();
  if (owner && owner->outnumbered) {
    DeployDefensively();
  } else {
    DeployForward();
  }
}

void CTaskForce::DeployForward() {
  DeployContext context;
  if (!DeployContextFor(side_, &context)) return;
  COwnershipMap& map = *context.map;
  std::map<int32_t, full_group*> remaining = groups_;
  auto next = [&remaining] { return remaining.begin()->first; };

  // On the frontier: a free cell and an empty neighbour, then, when the
  // frontier is crowded, an empty cell and an empty neighbour.
  const std::vector<CMapCell> frontier = COwnershipMap::SortByDistance(map.FrontierCells(side_), context.front);
  for (bool needFree : {true, false}) {
    if (remaining.empty()) break;
    const auto chosen = std::find_if(frontier.begin(), frontier.end(), [&](const CMapCell& cell) {
      return needFree ? !map.IsOccupiedNear(cell) : IsEmpty(map, cell);
    });
    if (chosen == frontier.end()) continue;
    Place(next(), IndexOf(map, *chosen), remaining);
    if (remaining.empty()) break;
    const int32_t neighbour = EmptyAdjacentCell(map, *chosen, side_);
    if (neighbour != -1) Place(next(), neighbour, remaining);
  }

  PlaceInOwnArea(map, context.front, remaining);
}

void CTaskForce::DeployDefensively() {
  DeployContext context;
  if (!DeployContextFor(side_, &context)) return;
  COwnershipMap& map = *context.map;
  std::map<int32_t, full_group*> remaining = groups_;
  auto next = [&remaining] { return remaining.begin()->first; };

  // The side's own victory locations first; a free one left over when every
  // group is placed ends the deployment there.
  for (int32_t index : map.VictoryCellsOfSide(side_)) {
    if (map.IsOccupiedNear(map.CopyCell(index))) continue;
    if (remaining.empty()) return;
    Place(next(), index, remaining);
  }

  const std::vector<CMapCell> frontier = COwnershipMap::SortByDistance(map.FrontierCells(side_), context.front);
  while (!remaining.empty()) {
    const auto chosen =
        std::find_if(frontier.begin(), frontier.end(), [&](const CMapCell& cell) { return !map.IsOccupiedNear(cell); });
    if (chosen == frontier.end()) break;
    Place(next(), IndexOf(map, *chosen), remaining);
    if (remaining.empty()) break;
    const int32_t neighbour = EmptyAdjacentCell(map, *chosen, side_);
    if (neighbour != -1) Place(next(), neighbour, remaining);
  }

  PlaceInOwnArea(map, context.front, remaining);

  // Every group placed in the area so far, this force's and earlier ones',
  // moves into the best cover next to its cell.
  for (const CMapCell& copy : map.CellsOfSide(side_)) {
    for (int32_t group : copy.groups) {
      CMapCell* live = map.CellAt(copy.X(), copy.Y());
      live->RemoveGroup(group);
      const int32_t best = map.BestCoverNeighbour(*live);
      std::map<int32_t, full_group*> none;
      Place(group, best, none);
    }
  }
}

}  // namespace BKAI
