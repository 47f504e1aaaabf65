#pragma once
// What a soldier's thinking reads of its own orders and its group, shared by
// the think step, the target choice and the posture. Every index is checked
// against its table; a removed unit reads as none.
#include <cstdint>

#include "battle/AIGroupOrder.h"
#include "core/Stopwatch.h"
#include "platform/kit/Math.h"

class soldier;
class full_group;

namespace soldier_orders {

// The order the soldier follows: its list's current order while the list is
// in use and that slot is valid, else its standing order (which may be
// empty, then null).
const AIGroupOrder* CurrentOrder(const soldier& s);
// That order's kind; 3 (defend) when there is none.
int32_t CurrentOrderKind(const soldier& s);
// The stance a move of that kind is made in: 0, 1, 2, else 1.
int32_t MoveStance(int32_t kind);
// The order his own search for targets goes by: his current order, save
// that under an attack order (kinds 6-8) it is his standing order (null
// for none), for a man who searches at all under an attack searches only
// while he can carry out none of it. Its kind, 3 (defend) for none.
const AIGroupOrder* SearchOrder(const soldier& s);
int32_t SearchOrderKind(const soldier& s);
// How far his weapons reach with the rounds he has left, smoke left out; a
// vehicle reaches as far as its crew's weapons do. 0 when nothing does.
int32_t Reach(const soldier& s);

// The group of that index, null for none.
full_group* GroupAt(int32_t index);
// The soldier of that index, null for none.
soldier* SoldierAt(int32_t index);
// The soldier when it still stands in the battle's soldier table.
soldier* LiveSoldier(soldier* candidate);
// Quality 0-3 and category of a group's type; -1 without a type row.
int32_t GroupQuality(const full_group& g);
int32_t GroupCategory(const full_group& g);
// The group's morale mode (0 in good order).
int32_t GroupMorale(const full_group& g);

// The watch has reached its period.
inline bool RunOut(const Stopwatch& watch) { return watch.Elapsed() >= watch.period; }

// The session's current turn.
int64_t CurrentTurn();
// Whole units from a to b, and the heading toward b in whole degrees.
int32_t WholeLength(const RwV3d& a, const RwV3d& b);
int32_t WholeDegreesToward(const RwV3d& from, const RwV3d& to);

}  // namespace soldier_orders
