// The end-of-battle evaluation of the scenario: captures, experience, the
// after-battle group copies with their refill and the force lists, medals
// and the loss counts of the debriefing.
#include "battle/EndOfBattle.h"

#include <algorithm>
#include <vector>

#include "battle/GroupTable.h"
#include "battle/PlayerHooks.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "core/Geometry.h"
#include "platform/crt/Random.h"

// Each row holds the least quotient, the quota of each merit medal kind and the most awards.
// Thresholds must fall from row to row for MedalRowFor, and the quotas of a row add up to its most
// awards: 1+1+1+2+3 = 8 in the first.
const MedalRow kMedalTable[kMedalRows] = {
    {50, {1, 1, 1, 2, 3}, 8}, {30, {0, 1, 1, 2, 3}, 7}, {20, {0, 0, 1, 1, 2}, 4},   {10, {0, 0, 0, 1, 2}, 3},
    {5, {0, 0, 0, 0, 2}, 2},  {1, {0, 0, 0, 0, 1}, 1},  {-999, {0, 0, 0, 0, 0}, 0},
};

MedalDistribution TheMedalDistribution;

void ClearMedalDistribution() { TheMedalDistribution = MedalDistribution{}; }

namespace {

// unit_facts words the evaluation reads and writes.
constexpr int32_t kExperienceA = 10;
constexpr int32_t kLeadership = 11;
constexpr int32_t kExperienceB = 13;
constexpr int32_t kExperienceC = 14;
constexpr int32_t kVehicleKills0 = 27;
constexpr int32_t kVehicleKills1 = 28;
constexpr int32_t kVehicleKills2 = 29;
constexpr int32_t kKills = 30;
constexpr int32_t kOfficerKills = 31;
constexpr int32_t kGainB = 46;
constexpr int32_t kGainLeadership = 48;
constexpr int32_t kGainC = 49;
constexpr int32_t kGainA = 50;
constexpr int32_t kCasualtyMedal = 5;
constexpr int32_t kCrewMounted = 1;
constexpr int32_t kNoNearGroup = 99999;

// The range stops just short of dead, so wounded men count as alive here and as hurt in IsHurt.
bool IsAlive(const soldier& s) { return s.condition >= kConditionFit && s.condition <= kConditionDead - 1; }
bool IsHurt(const soldier& s) { return s.condition >= kConditionWounded && s.condition <= kConditionDead; }
// Lost to the group: wounded, incapacitated, dead or taken.
bool IsLost(const soldier& s) { return IsHurt(s) || s.captured; }
bool IsInfantry(const soldier& s) { return s.unit_kind == kUnitKindInfantry; }
int32_t& Word(soldier& s, int32_t w) { return s.facts.words[w]; }

// The living men after `s` in its group's member chain become prisoners.
void CaptureFollowers(soldier* s) {
  // Starts behind the given soldier, so the caller must mark that one itself.
  for (soldier* m = s->next_in_group; m; m = m->next_in_group) {
    if (IsAlive(*m)) m->captured = true;
  }
}

// The group of state 0 other than `own` whose centre is nearest to the point.
const full_group* NearestGroupInAction(const scenario& battle, int32_t own, const RwV3d& point) {
  // Groups of both sides compete, and the caller looks at the winner's side. On equal distance the
  // lower group index stays, and a group 99999 or more away is not found.
  const full_group* nearest = nullptr;
  int32_t best = kNoNearGroup;
  for (int32_t g = 0; g < battle.num_groups && IsUnitIndex(g); ++g) {
    const full_group* group = group_table[g];
    if (!group || g == own || group->state != kGroupInAction) continue;
    const int32_t distance = ChebyshevDistance(group->centre, point);
    if (distance < best) {
      best = distance;
      nearest = group;
    }
  }
  return nearest;
}

// The group id of a row of the group table; -1 outside it.
int32_t EndGroupIdOfType(int32_t type) {
  if (!Group_data_base || type < 0 || type >= Group_data_base->count) return -1;
  return Group_data_base->rows[type].words[kGroupId];
}

// What step 2 of the force-list return counts of one copy.
struct CopyTally {
  full_group* copy = nullptr;
  // The first member, or the one behind him when the chain starts with a vehicle representative;
  // null when there is none.
  soldier* leader = nullptr;
  bool leader_lost = false;
  int32_t total = 0;
  int32_t casualties = 0;
  int32_t fit = 0;
  // At least half of the infantry is fit. It is not worked out again after a refill, so a copy
  // stays strong or broken to the end.
  bool strong = false;
  bool all_or_none = false;
  // Set once a force-list entry has been used up for this copy, so that one copy cannot remove two
  // entries.
  bool matched = false;
};

CopyTally TallyCopy(full_group* copy) {
  CopyTally t;
  t.copy = copy;
  t.leader = copy->first_member;
  if (t.leader && t.leader->is_vehicle_unit()) t.leader = t.leader->next_in_group;
  t.leader_lost = t.leader && IsLost(*t.leader);
  for (const soldier* m = copy->first_member; m; m = m->next_in_group) {
    if (!IsInfantry(*m)) continue;
    ++t.total;
    if (IsLost(*m)) ++t.casualties;
  }
  t.fit = t.total - t.casualties;
  // A copy without infantry cannot be measured: it counts as broken.
  t.strong = t.total > 0 && t.fit * 1000 / t.total >= 500;
  t.all_or_none = t.fit == 0 || t.fit == t.total;
  return t;
}

// The lost leader's place: the highest-ranked fit follower takes it over,
// keeping the leader's rank, or a new recruit does.
void ReplaceLeader(CopyTally& t) {
  soldier* leader = t.leader;
  soldier* promoted = nullptr;
  int32_t best = -1;
  for (soldier* m = leader->next_in_group; m; m = m->next_in_group) {
    if (IsLost(*m) || !IsInfantry(*m)) continue;
    // The strict comparison leaves the place with the man nearest the front of the chain when
    // ranks are equal.
    if (Word(*m, kUnitFactsRank) > best) {
      best = Word(*m, kUnitFactsRank);
      promoted = m;
    }
  }
  if (!promoted) {
    leader->make_replacement();
    return;
  }
  leader->carry_over(promoted, true);
  // The promoted man's old place now counts as lost, so the loop in RefillCopy that follows fills
  // it. The tally needs no change, since one place was filled and another emptied.
  promoted->captured = true;
  // A twentieth of what is missing to 1000: leadership 600 gains 20 and becomes 620. From 981
  // upwards the division gives 0.
  const int32_t gain = (1000 - Word(*leader, kLeadership)) * 50 / 1000;
  Word(*leader, kGainLeadership) = gain;
  Word(*leader, kLeadership) += gain;
  // The copy and the soldier table hold separate records, so the gain and the new rank are written
  // to the promoted man's table record as well.
  if (IsUnitIndex(promoted->index) && soldier_table[promoted->index]) {
    soldier& live = *soldier_table[promoted->index];
    Word(live, kGainLeadership) = gain;
    Word(live, kLeadership) += gain;
    Word(live, kUnitFactsRank) = Word(*leader, kUnitFactsRank);
  }
}

// The first fit infantryman of the unit id in a broken copy of the side
// that still has men to give; null none.
soldier* FindDonor(std::vector<CopyTally>& side, int32_t unitId, CopyTally** from) {
  for (CopyTally& t : side) {
    // A broken copy with infantry has less than half of it fit, so all_or_none can only mean that
    // no fit man is left to give.
    if (t.strong || t.all_or_none) continue;
    for (soldier* m = t.copy->first_member; m; m = m->next_in_group) {
      if (!IsLost(*m) && IsInfantry(*m) && Word(*m, kFactsUnitId) == unitId) {
        *from = &t;
        return m;
      }
    }
  }
  return nullptr;
}

// Needs a tally with a leader, which return_groups_to_players checks before the call. The leader's
// place is settled first, because promoting a follower opens another place for the loop to fill.
void RefillCopy(CopyTally& t, std::vector<CopyTally>& side) {
  if (t.leader_lost) ReplaceLeader(t);
  for (soldier* m = t.leader->next_in_group; m; m = m->next_in_group) {
    if (!IsInfantry(*m) || !IsLost(*m)) continue;
    CopyTally* from = nullptr;
    if (soldier* donor = FindDonor(side, Word(*m, kFactsUnitId), &from)) {
      m->carry_over(donor, false);
      // Marking the donor captured makes him lost in his own copy, so FindDonor cannot hand him
      // out twice.
      donor->captured = true;
      --from->fit;
      ++from->casualties;
      // Once the last fit man has gone, FindDonor passes over this copy.
      from->all_or_none = from->fit <= 0;
    } else {
      m->make_replacement();
    }
    ++t.fit;
    --t.casualties;
    t.all_or_none = t.fit >= t.total;
  }
}

// One group of the force list for every broken copy of a type it lists,
// matched from the last entry to the first.
void ReturnForceList(int32_t side, std::vector<CopyTally>& copies) {
  const PlayerHooks& players = GetPlayerHooks();
  const int32_t player = players.playerOfSide(side);
  if (player < 0) return;
  const std::vector<ForceListEntry> entries = players.forceListOfPlayer(player);
  std::vector<int32_t> removed;
  // The test compares before it decrements, so the body sees size - 1 down to 0 and an empty list
  // is skipped without the unsigned counter wrapping inside the loop.
  for (size_t n = entries.size(); n-- > 0;) {
    const int32_t groupId = EndGroupIdOfType(entries[n].type);
    if (groupId < 0) continue;
    for (CopyTally& t : copies) {
      // Only broken copies cost the player a group; strong ones leave their force-list entry in
      // place.
      if (t.strong || t.matched || t.copy->group_id != groupId) continue;
      t.matched = true;
      removed.push_back(entries[n].type);
      break;
    }
  }
  players.removeForceGroups(player, removed);
}

}  // namespace

// A smaller divisor leads to a richer medal row. With 20 survivors, result 4 gives 20 and row 2,
// while result 0 gives 4 and row 5. Results outside 0-4 count like 0.
int32_t MedalDivisor(int32_t result) {
  switch (result) {
    case 0:
      return 5;
    case 1:
      return 4;
    case 2:
      return 3;
    case 3:
      return 2;
    case 4:
      return 1;
    default:
      return 5;
  }
}

int32_t MedalRowFor(int32_t quotient) {
  for (int32_t row = 0; row < kMedalRows - 1; ++row) {
    if (quotient >= kMedalTable[row].threshold) return row;
  }
  // The last row is the fallback and its threshold is not tested: a quotient of 0 lands here and
  // earns no merit medals.
  return kMedalRows - 1;
}

// Drops the reference that return_groups_to_players took on each group and man. It recurses to the
// end of the chain first, so the depth equals the number of groups. The caller must clear its own
// head pointer afterwards.
void free_group_chain(full_group* g) {
  if (!g) return;
  free_group_chain(g->next_group);
  g->next_group = nullptr;
  // The members are walked by their links: a saved chain holds no
  // vehicle representative and may hold fewer men than its initial count.
  for (soldier* m = g->first_member; m;) {
    // Read before Release, after which the man may no longer exist.
    soldier* next = m->next_in_group;
    m->next_in_group = nullptr;
    m->Release();
    m = next;
  }
  g->first_member = nullptr;
  g->Release();
}

int32_t group_chain_length(const full_group* g) {
  int32_t n = 0;
  for (; g; g = g->next_group) ++n;
  return n;
}

// Looks through the after-battle copies, not the live table. No reference is added for the caller,
// so the pointer must not outlive the chain.
soldier* scenario::find_copied_soldier(int32_t soldierIndex) const {
  for (full_group* g = after_battle_groups; g; g = g->next_group) {
    for (soldier* m = g->first_member; m; m = m->next_in_group) {
      if (m->index == soldierIndex) return m;
    }
  }
  return nullptr;
}

void scenario::settle_captures() {
  for (int32_t side = 0; side < 2; ++side) {
    // With defeated_side at -1 neither side matches, and only crews of lost vehicles can be taken.
    const bool defeated = defeated_side == side;
    for (int32_t i = 0; i < num_soldiers && IsUnitIndex(i); ++i) {
      soldier* s = soldier_table[i];
      // Mounted crew are passed over here because their vehicle's representative decides for them
      // through CaptureFollowers.
      if (!s || s->side != side || s->crew_role == kCrewMounted || s->captured) continue;
      const bool representative = s->is_vehicle_unit();
      // A representative goes on whatever its condition, since it stands for the vehicle and its
      // followers may still be alive.
      if (!IsAlive(*s) && !representative) continue;
      if (defeated) {
        s->captured = true;
        if (representative) CaptureFollowers(s);
        continue;
      }
      if (!representative) continue;
      const vehicle* v = s->get_vehicle();
      if (!v || !(v->knocked_out || v->destroyed)) continue;
      // A lost vehicle's crew is taken when the nearest other group in action is an enemy one.
      // With no such group at all the crew stays free.
      const full_group* nearest = NearestGroupInAction(*this, s->group, s->position);
      if (nearest && nearest->side != s->side) {
        // A surrendered group is no longer in action, so it drops out of the nearest-group search
        // for vehicles handled later in the loop.
        if (IsUnitIndex(s->group) && group_table[s->group]) group_table[s->group]->state = kGroupSurrendered;
        s->captured = true;
      }
      if (s->captured) CaptureFollowers(s);
    }
  }
}

// Reads the captured flag that settle_captures sets, so captures have to be settled first if
// prisoners are to gain nothing.
void scenario::award_experience() {
  for (int32_t i = 0; i < num_soldiers && IsUnitIndex(i); ++i) {
    soldier* s = soldier_table[i];
    if (!s || !IsAlive(*s) || s->captured || !IsInfantry(*s)) continue;
    // A man without kills still gets 50. One vehicle kill, two kills and one officer kill give 10
    // * 6 + 3 * 3 = 69.
    const int32_t g = 10 * (Word(*s, kVehicleKills0) + Word(*s, kVehicleKills1) + Word(*s, kVehicleKills2) + 5) +
                      3 * (Word(*s, kKills) + Word(*s, kOfficerKills));
    // The gain shrinks as the value nears 1000: with 69 points, 400 gains 600 * 69 / 1000 = 41.
    // The other two values use half the points, 34, and would gain 20.
    int32_t gain = (1000 - Word(*s, kExperienceA)) * g / 1000;
    Word(*s, kGainA) = gain;
    Word(*s, kExperienceA) += gain;
    const int32_t h = g / 2;
    gain = (1000 - Word(*s, kExperienceB)) * h / 1000;
    Word(*s, kGainB) = gain;
    Word(*s, kExperienceB) += gain;
    gain = (1000 - Word(*s, kExperienceC)) * h / 1000;
    Word(*s, kGainC) = gain;
    Word(*s, kExperienceC) += gain;
  }
}

void scenario::return_groups_to_players() {
  // Points at the link to fill next, so the first copy and later ones are appended alike, behind
  // whatever the chain already holds.
  full_group** tail = &after_battle_groups;
  while (*tail) tail = &(*tail)->next_group;
  for (int32_t g = 0; g < num_groups && IsUnitIndex(g); ++g) {
    const full_group* group = group_table[g];
    if (!group) continue;
    full_group* copy = new full_group(*group);
    // This reference and the one on each man below belong to the chain until free_group_chain
    // releases them.
    copy->AddRef();
    *tail = copy;
    tail = &copy->next_group;
    // The copied group is given its own men link by link, so later refills change the copies'
    // chain and not the live group's.
    soldier** link = &copy->first_member;
    for (const soldier* m = group->first_member; m; m = m->next_in_group) {
      soldier* man = new soldier(*m);
      man->AddRef();
      *link = man;
      link = &man->next_in_group;
    }
  }
  for (int32_t side = 0; side < 2; ++side) {
    // One tally per copy of the side, however many groups the battle had.
    std::vector<CopyTally> copies;
    for (full_group* copy = after_battle_groups; copy; copy = copy->next_group) {
      if (copy->side == side) copies.push_back(TallyCopy(copy));
    }
    for (CopyTally& t : copies) {
      if (t.strong) {
        t.copy->state = kGroupInAction;
      } else if (t.copy->state == kGroupInAction) {
        t.copy->state = -1;
      }
    }
    // Runs only after all copies of the side are tallied, because a donor may sit in a later copy.
    // FindDonor hands out pointers into this vector, so it must not grow during the refill.
    for (CopyTally& t : copies) {
      if (t.strong && !t.all_or_none && t.leader) RefillCopy(t, copies);
    }
    ReturnForceList(side, copies);
  }
}

bool scenario::award_medals(int32_t side, int32_t result, bool human) {
  int32_t survivors = 0;
  int32_t casualties = 0;
  std::vector<int32_t> eligible;
  for (int32_t i = 0; i < num_soldiers && IsUnitIndex(i); ++i) {
    soldier* s = soldier_table[i];
    if (!s || s->side != side || !IsInfantry(*s)) continue;
    eligible.push_back(i);
    if (IsHurt(*s)) {
      s->award_medal(kCasualtyMedal);
      ++casualties;
    } else {
      // Unhurt prisoners count as survivors, since only the condition is tested.
      ++survivors;
    }
  }
  // For example, 45 survivors with result 3 give 45 / 2 = 22, which is row 2 with at most 4
  // awards.
  const int32_t row = MedalRowFor(survivors / MedalDivisor(result));
  if (human) {
    // For a human side only the allotment is set up; the medals themselves are then given one at a
    // time through assign_medal.
    assign_medal(side, -1, row, true);
    return true;
  }
  const int32_t n = std::min(survivors + casualties, kMedalTable[row].most_awards);
  if (n <= 0) return true;
  int32_t quotas[kMeritMedalKinds];
  std::copy(kMedalTable[row].quotas, kMedalTable[row].quotas + kMeritMedalKinds, quotas);
  std::vector<bool> awarded(eligible.size(), false);
  for (int32_t made = 0; made < n; ++made) {
    int32_t best = -1;
    int32_t bestScore = -1;
    for (size_t k = 0; k < eligible.size(); ++k) {
      soldier& s = *soldier_table[eligible[k]];
      // Drawn for every eligible man in each round, even one already decorated, so the random
      // numbers used in a round do not depend on who won before.
      const int32_t draw = platform::Rand();
      // One kill of the first vehicle class, two kills, one officer kill and a draw of 37 score 5
      // + 2 + 4 + 7 = 18.
      const int32_t score = 5 * Word(s, kVehicleKills0) + 3 * (Word(s, kVehicleKills1) + Word(s, kVehicleKills2)) +
                            Word(s, kKills) + 4 * Word(s, kOfficerKills) + draw % 10;
      if (!awarded[k] && score > bestScore) {
        bestScore = score;
        best = static_cast<int32_t>(k);
      }
    }
    if (best < 0) break;
    // The best man gets the lowest kind still in stock: quotas 0, 0, 1, 1, 2 go out as kinds 2, 3,
    // 4, 4.
    int32_t kind = 0;
    while (kind < kMeritMedalKinds && quotas[kind] <= 0) ++kind;
    if (kind == kMeritMedalKinds) break;
    soldier_table[eligible[static_cast<size_t>(best)]]->award_medal(kind);
    awarded[static_cast<size_t>(best)] = true;
    --quotas[kind];
  }
  return true;
}

// Soldier -1 starts the side's distribution, with kind naming the medal row; any other index gives
// one medal to that soldier or takes it back. The result tells whether the row was known, the man
// now holds the medal, or one was taken back.
bool scenario::assign_medal(int32_t side, int32_t soldierIndex, int32_t kind, bool give) {
  if (side < 0 || side >= kMedalSides) return false;
  MedalSideDistribution& d = TheMedalDistribution.sides[side];
  if (soldierIndex == -1) {
    // A side's start leaves the other sides' distributions alone.
    const bool known = kind >= 0 && kind < kMedalRows;
    d = MedalSideDistribution{};
    // An unknown row falls back to the last one, which allows no awards, and the call returns
    // false.
    d.row = known ? kind : kMedalRows - 1;
    std::copy(kMedalTable[d.row].quotas, kMedalTable[d.row].quotas + kMeritMedalKinds, d.quotas);
    d.most_awards = kMedalTable[d.row].most_awards;
    return known;
  }
  if (soldierIndex < 0 || soldierIndex >= num_soldiers || !IsUnitIndex(soldierIndex)) return false;
  soldier* s = soldier_table[soldierIndex];
  if (!s || !IsInfantry(*s) || s->side != side || kind < 0 || kind > kCasualtyMedal) return false;
  // Medal 5 has no quota: it is never handed out, nor taken back, here.
  const bool merit = kind < kMeritMedalKinds;
  int32_t spare = 0;
  int32_t* quota = merit ? &d.quotas[kind] : &spare;
  const int32_t rowQuota = merit ? kMedalTable[d.row].quotas[kind] : 0;
  const bool holds = Word(*s, kFactsMedalFirst + kind) > 0;
  if (give) {
    if (d.awards_made < d.most_awards && d.awards_made<kMostAwardRecords&& * quota> 0) {
      // A man who already holds this kind gets no second one, and neither the quota nor the award
      // count changes.
      if (holds) return true;
      s->award_medal(kind);
      --*quota;
      d.records[d.awards_made] = MedalAwardRecord{kind, soldierIndex};
      ++d.awards_made;
      return true;
    }
    return holds;
  }
  // A quota still at its row's full value means that none of this kind is out, so there is nothing
  // to take back.
  if (*quota >= rowQuota || d.awards_made == 0) return false;
  MedalAwardRecord* records = d.records;
  for (int32_t j = 0; j < kMostAwardRecords; ++j) {
    // Only awards recorded in this distribution can be undone; a medal the man held before it has
    // no record here.
    if (records[j].soldier != soldierIndex || records[j].kind != kind) continue;
    s->revoke_medal(kind);
    ++*quota;
    // Later records move down one place to close the gap, which keeps the used ones in front where
    // the next award is appended.
    std::copy(records + j + 1, records + kMostAwardRecords, records + j);
    records[kMostAwardRecords - 1] = MedalAwardRecord{};
    --d.awards_made;
    return true;
  }
  return false;
}

int32_t scenario::get_medals_left(int32_t side, int32_t kind) const {
  if (side < 0 || side >= kMedalSides || kind < 0 || kind >= kMeritMedalKinds) return 0;
  return TheMedalDistribution.sides[side].quotas[kind];
}

// Selector 0 counts infantry, 1 vehicles of size class 1, and 2 and 3 both count size class 2;
// others give -1.
int32_t scenario::count_losses(int32_t side, int32_t what) const {
  if (what == 0) {
    int32_t n = 0;
    for (int32_t i = 0; i < num_soldiers && IsUnitIndex(i); ++i) {
      const soldier* s = soldier_table[i];
      if (!s || s->side != side || !IsInfantry(*s)) continue;
      // The test adds 0 or 1, so a dead prisoner counts once. Unlike IsLost, wounded men still in
      // their own hands are not losses.
      n += s->condition >= kConditionDead || s->condition <= 0 || s->captured;
    }
    return n;
  }
  if (what < 1 || what > 3) return -1;
  const int32_t sizeClass = what == 1 ? 1 : 2;
  int32_t n = 0;
  for (int32_t i = 0; i < num_vehicles && IsUnitIndex(i); ++i) {
    const vehicle* v = vehicle_table[i];
    if (!v || v->team_words[1] != side || v->size_class != sizeClass) continue;
    n += v->knocked_out || v->destroyed || v->is_abandoned();
  }
  return n;
}
