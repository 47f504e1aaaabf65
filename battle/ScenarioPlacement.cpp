// Placing the teams at the battle start and the player's box selection.
#include "battle/BattleOptionsHooks.h"
#include "battle/GroupTable.h"
#include "battle/PlaceUnitOnGround.h"
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"

namespace {

constexpr float kFirstTeamPoint = 50.0f;
constexpr float kTeamSpacing = 50.0f;

// The edges count as inside. Height is ignored, so the y values of the box have no effect.
bool Inside(const RwV3d& p, const RwV3d& low, const RwV3d& high) {
  return p.x >= low.x && p.x <= high.x && p.z >= low.z && p.z <= high.z;
}

}  // namespace

void scenario::place_teams() {
  RwV3d running{kFirstTeamPoint, 0.0f, kFirstTeamPoint};
  for (team* placed = team_list; placed; placed = placed->next_team) {
    // An x of -1 marks a team without an assigned point. The running point carries over from team
    // to team: indexes 0, 1 and 2, none assigned, come to 50, 100 and 200 on both axes, and an
    // assigned point becomes the base for the team after it.
    if (placed->assigned_deployment_point.x == -1.0f) {
      running.x += kTeamSpacing * static_cast<float>(placed->index);
      running.z += kTeamSpacing * static_cast<float>(placed->index);
    } else {
      running.x = placed->assigned_deployment_point.x;
      running.z = placed->assigned_deployment_point.z;
    }
    // Grounding works on a copy, so whatever it changes does not shift the base of the next team.
    RwV3d point = running;
    PlaceUnitOnGround(&point);
    placed->deployment_point = point;
    placed->deploy();
    placed->update_centre();
  }
}

bool scenario::select_groups_in_box(const RwV3d& corner1, const RwV3d& corner2, TQ_AI::SelectList& selection,
                                    bool replace) {
  // The corners may come in any order: x values 80 and 20 give low 20 and high 80.
  const RwV3d low{corner1.x < corner2.x ? corner1.x : corner2.x, 0.0f, corner1.z < corner2.z ? corner1.z : corner2.z};
  const RwV3d high{corner1.x < corner2.x ? corner2.x : corner1.x, 0.0f, corner1.z < corner2.z ? corner2.z : corner1.z};
  const int32_t localSide = GetBattleOptionsHooks().localSide();
  // Hits are gathered apart, so a box that catches nothing leaves the selection as it was, even
  // when replacing.
  TQ_AI::SelectList found;
  for (int32_t i = 0; i < num_groups && i < kUnitTableSize; ++i) {
    const full_group* group = group_table[i];
    if (!group || group->side != localSide || group->state != kGroupInAction) continue;
    // When extending, a box that holds only groups already selected counts as a miss and returns
    // false.
    if (!replace && selection.Contains(i)) continue;
    bool qualifies = false;
    if (group->is_infantry_group()) {
      // One able, uncaptured member inside is enough for infantry.
      for (const soldier* member = group->first_member; member && !qualifies; member = member->next_in_group)
        qualifies = member->is_able() && !member->captured && Inside(member->position, low, high);
    } else {
      qualifies = Inside(group->centre, low, high);
    }
    if (qualifies) found.Add(i);
  }
  if (found.GetCount() == 0) return false;
  if (replace) selection.Clear();
  for (int32_t n = 0; n < found.GetCount(); ++n) selection.Add(found.GetNth(n));
  return true;
}
