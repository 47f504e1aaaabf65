/*
 * Plays one side of a battle through a small state machine advanced by Step. A set-up request
 * gathers the side's groups, splits them into task forces and drops back to idle; a start request
 * waits out a delay, after which each step updates the task forces and sends at most one queued
 * order. RunState moves itself on by writing requestedInput, which the next Step feeds to the
 * machine. SortGroups fills the class lists and CreateTaskForces drains them, so set-up has to
 * keep its order. Groups are borrowed pointers, while task forces, machine and queued orders are
 * held by the player.
 */
#include "opponent/CPlayer.h"

#include <cstdio>

#include "battle/GroupTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"
#include "net/Order.h"
#include "net/Session.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "opponent/CTaskForce.h"
#include "opponent/OrderOutlet.h"
#include "platform/crt/Random.h"

namespace BKAI {

namespace {

// The group types a computer force without any group fields.
constexpr int32_t kFallbackGroupSide1 = 12001;
constexpr int32_t kFallbackGroupSide0 = 1001;
// The nationality of a side with no lists: US for side 0, German for 1.
constexpr int32_t kDefaultNationalitySide0 = 0;
constexpr int32_t kDefaultNationalitySide1 = 4;
// Beyond the list and name, the fields' share of the memory size.
constexpr int32_t kMemoryFieldBytes = 360;
constexpr int32_t kStreamFieldBytes = 20;

int32_t NationalityOfType(int32_t type) {
  // The type is used directly as a row index, so the check has to come first; a type outside the
  // table gives -1, the same as an unset nationality.
  return IsGroupTableRow(type) ? Group_data_base->rows[type].words[kGroupNationality] : -1;
}

// The opponents' players in player order.
std::vector<CPlayer*> Opponents(int32_t side) {
  std::vector<CPlayer*> players;
  // The pointers are borrowed: these temporary references end with the loop, and the manager's own
  // references keep the players alive.
  for (const ObjectRef& ref : ThePlayerManager->OpponentsOf(side)) players.push_back(static_cast<CPlayer*>(ref.Get()));
  return players;
}

// The class list a group class sorts into.
ClassList ListOfClass(int32_t groupClass) {
  // Class 7 has to be caught before the test for classes below 8, or it would land with the
  // infantry. Class 5 gives infantry, 12 heavy tanks, 9 light, and 21 falls through to infantry.
  if (groupClass == 7 || groupClass == 20) return kIndirectList;
  if (groupClass >= 17 && groupClass <= 19) return kCommandList;
  if (groupClass < 8) return kInfantryList;
  if (groupClass >= 11 && groupClass <= 13) return kHeavyTankList;
  if (groupClass >= 14 && groupClass <= 16) return kTankList;
  if (groupClass >= 8 && groupClass <= 10) return kLightList;
  return kInfantryList;
}

// Takes the lowest group of the list off it; -1 when empty.
int32_t TakeFirst(std::map<int32_t, full_group*>& list, full_group** record) {
  // The record is left untouched here, so a caller has to test the returned index before using it.
  if (list.empty()) return -1;
  const auto first = list.begin();
  const int32_t index = first->first;
  *record = first->second;
  list.erase(first);
  return index;
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares CTaskForce,
// and destroying the owned task forces needs the full type.
CPlayer::CPlayer() = default;

CPlayer::~CPlayer() { TearDown(); }

// Resets identity, machine and points but leaves the groups, both force lists and the front alone;
// Restart and ForgetBattle build on that.
void CPlayer::Init(int32_t index) {
  slot = index;
  playerName = String("PLAYER");
  side = -1;
  nationality = -1;
  // The machine begins idle in state 4. Set-up leads to 5 and idle back to 4, start leads to 1,
  // run to 2, tear-down to 3. No path leads from 2 back to 5, so a player in action needs a fresh
  // machine before it can be set up again.
  machine = BuildStateMachine(4, {{1, {{kPlayerRun, 2}}},
                                  {2, {{kPlayerTearDown, 3}}},
                                  {3, {{kPlayerStart, 1}}},
                                  {4, {{kPlayerStart, 1}, {kPlayerSetUp, 5}}},
                                  {5, {{kPlayerIdle, 4}, {kPlayerStart, 1}}}});
  currentState = 0;
  requestedInput = kPlayerIdle;
  setUp = true;
  purchasePoints = 0;
}

void CPlayer::Step() {
  // TearDown drops the machine, so a torn-down player can still be stepped and does nothing until
  // Init builds a new one.
  if (!machine) return;
  currentState = machine->Transition(requestedInput);
  RunState();
}

void CPlayer::RunState() {
  switch (currentState) {
    case 1:
      if (startWatch_.Elapsed() > kPlayerStartDelayMs) {
        StartTaskForces();
        // This step's transition is already made, so the first task force update comes with the
        // next Step.
        requestedInput = kPlayerRun;
      }
      // Restarted on every step of the wait, so the time to the first support request runs from
      // the end of the start delay, not from Start.
      supportWatch_.Start();
      break;
    case 2:
      for (const std::unique_ptr<CTaskForce>& force : taskForces) force->Update();
      // Comes after the updates, so an order queued by a task force in this step can leave in the
      // same step when nothing is ahead of it.
      DispatchOrders();
      break;
    case 5:
      SetUp();
      break;
    default:
      break;
  }
}

void CPlayer::Start() {
  startWatch_.Start();
  requestedInput = kPlayerStart;
}

void CPlayer::QueueOrder(TQ_Net::Order* order) {
  if (order) pendingOrders.emplace_back(order);
}

void CPlayer::StartGroup(int32_t group) {
  // Uses find rather than the index operator, which would add an entry for a group that was not
  // gathered for this player.
  const auto state = groupStates.find(group);
  if (state == groupStates.end()) return;
  state->second = 1;
  for (const std::unique_ptr<CTaskForce>& force : taskForces) {
    if (force->HoldsGroup(group)) {
      force->Wake();
      // CreateTaskForces hands a group to one force, so the first holder is the right one.
      break;
    }
  }
}

int32_t CPlayer::Score() const {
  int32_t score = 0;
  for (const auto& [index, group] : groups) score += group->effective_strength;
  return score;
}

void CPlayer::RecomputeNationality() {
  // The force list wins over the reserve, and the side's default counts only when both are empty.
  // With empty lists and a side other than 0 or 1 the nationality keeps its old value.
  if (!forceList.IsEmpty()) {
    nationality = NationalityOfType(forceList.CheapestEntry()->type);
  } else if (!reserveList.IsEmpty()) {
    nationality = NationalityOfType(reserveList.CheapestEntry()->type);
  } else if (side == 0) {
    nationality = kDefaultNationalitySide0;
  } else if (side == 1) {
    nationality = kDefaultNationalitySide1;
  }
}

bool CPlayer::IsEnemyBeaten() const {
  int32_t total = 0;
  int32_t inAction = 0;
  for (CPlayer* opponent : Opponents(side)) {
    for (const auto& [index, group] : opponent->groups) {
      ++total;
      inAction += group->state == kGroupInAction;
    }
  }
  // Without gathered opponent groups there is nothing to judge, and 0 of 0 would otherwise count
  // as beaten. Of 10 groups, 5 in action is not beaten and 4 is; with 4 groups, 3 in action is not
  // beaten and 2 is, since the minimum of three fails.
  if (total == 0) return false;
  return !(inAction * 2 >= total && inAction >= 3);
}

// Two independent answers to one call: an outnumbered player sends the first task force with
// another number to the group, and off-map support is tried whenever its wait has passed.
void CPlayer::RequestReinforcement(int32_t number, int32_t group) {
  if (outnumbered) {
    for (const std::unique_ptr<CTaskForce>& force : taskForces) {
      if (force->Number() != number) {
        force->SendToSupport(group);
        break;
      }
    }
  }
  // The flag is set after the first attempt even if no order came of it, so the waits are 120
  // seconds once and 60 seconds from then on.
  const uint32_t wait = firstSupport ? kNextSupportMs : kFirstSupportMs;
  if (supportWatch_.Elapsed() > wait) {
    // Has to run before RequestSupport, which reads the supportTarget chosen here.
    ChooseSupportTarget();
    RequestSupport();
    supportWatch_.Start();
    firstSupport = true;
  }
}

// Any task force of the player that is neither a commander nor taken by
// another commander, the first in order.
CTaskForce* CPlayer::PartnerTaskForce(const CTaskForce* commander) {
  for (const std::unique_ptr<CTaskForce>& force : taskForces) {
    if (force.get() == commander || force->claimed || dynamic_cast<CCommanderTF*>(force.get())) continue;
    // The claim is a side effect of asking: two calls use up two task forces, even for the same
    // commander.
    force->claimed = true;
    return force.get();
  }
  return nullptr;
}

CTaskForce* CPlayer::TaskForceByNumber(int32_t number) const {
  for (const std::unique_ptr<CTaskForce>& force : taskForces) {
    if (force->Number() == number) return force.get();
  }
  return nullptr;
}

void CPlayer::TearDown() {
  // The flag makes repeated calls harmless, as when the destructor follows an explicit tear-down.
  if (!setUp) return;
  requestedInput = kPlayerTearDown;
  taskForces.clear();
  machine.reset();
  pendingOrders.clear();
  setUp = false;
}

// The name is taken by value on purpose of use: ForgetBattle passes playerName itself, and Init
// overwrites that member before it is assigned back, so a reference would read "PLAYER".
void CPlayer::Restart(int32_t newSlot, String name, int32_t newSide, int32_t newNationality, int32_t points) {
  TearDown();
  Init(newSlot);
  playerName = name;
  side = newSide;
  nationality = newNationality;
  purchasePoints = points;
}

void CPlayer::ForgetBattle() {
  // Restart leaves the group maps and class lists alone, so they are emptied separately below; the
  // pointers in them belong to the last battle.
  Restart(slot, playerName, side, nationality, purchasePoints);
  groups.clear();
  groupStates.clear();
  for (auto& list : classLists) list.clear();
  firstSupport = false;
  supportTarget = -1;
  outnumbered = 0;
}

// Each step feeds the next: sorting reads the gathered groups, the task forces take from the
// sorted lists, and Prepare needs both the groups' strength and the finished task forces.
void CPlayer::SetUp() {
  GatherGroups();
  SortGroups();
  CreateTaskForces();
  Prepare();
  TheMapManager->ShowOwnership();
  // Replaces the set-up request, so the next step leaves state 5 instead of setting up again.
  requestedInput = kPlayerIdle;
  PostStartInGameFade();
}

void CPlayer::GatherGroups() {
  groups.clear();
  groupStates.clear();
  // The maps are cleared before this test, so without a battle the player ends up with no groups
  // rather than stale ones.
  const scenario* battle = GetCurrentScenario();
  if (!battle) return;
  for (int32_t i = 0; i < battle->num_groups; ++i) {
    full_group* group = BattleGroup(i);
    if (!group || group->side != side) continue;
    groups[i] = group;
    // Stays at -1 until StartTaskForces or StartGroup sets it to 1.
    groupStates[i] = -1;
  }
}

void CPlayer::SortGroups() {
  for (auto& list : classLists) list.clear();
  for (const auto& [index, group] : groups) classLists[ListOfClass(GroupClassOf(*group))][index] = group;
}

void CPlayer::CreateTaskForces() {
  taskForces.clear();
  auto add = [this](std::unique_ptr<CTaskForce> force) {
    taskForces.push_back(std::move(force));
    // The size is read after the push, so the first argument counts from 1 in creation order.
    // Groups are already in the force when Init runs.
    taskForces.back()->Init(static_cast<int32_t>(taskForces.size()), 1, slot, side);
  };
  auto take = [this](ClassList list, CTaskForce& force) {
    full_group* record = nullptr;
    const int32_t index = TakeFirst(classLists[list], &record);
    // An empty partner list leaves the force with its first group alone.
    if (index >= 0) force.AddGroup(index, record);
  };
  // A tank, gun or command list first, each with what joins it.
  auto build = [&](ClassList list, auto make, ClassList partner, bool withPartner) {
    // Taking a group removes it from its list, which ends the loop and keeps a group out of two
    // forces. Two heavy tank groups and one infantry group make two forces: tank with infantry,
    // then tank alone.
    while (!classLists[list].empty()) {
      std::unique_ptr<CTaskForce> force = make();
      take(list, *force);
      if (withPartner) take(partner, *force);
      add(std::move(force));
    }
  };
  auto tank = [] { return std::unique_ptr<CTaskForce>(new CTankTF); };
  // The order of the builds decides who gets the infantry: heavy tanks first, then light groups,
  // and what is left forms its own forces. Five leftover infantry groups pair up as 2, 2 and 1.
  build(kHeavyTankList, tank, kInfantryList, true);
  build(
      kCommandList, [] { return std::unique_ptr<CTaskForce>(new CCommanderTF); }, kCommandList, false);
  build(
      kIndirectList, [] { return std::unique_ptr<CTaskForce>(new CIndirectFireTF); }, kIndirectList, true);
  build(kLightList, tank, kInfantryList, true);
  build(kTankList, tank, kTankList, false);
  build(
      kInfantryList, [] { return std::unique_ptr<CTaskForce>(new CInfantryTF); }, kInfantryList, true);
}

void CPlayer::Prepare() {
  CompareStrength();
  FindFront();
  ShuffleTaskForces();
  // Comes after the strength comparison, the front and the shuffle, so behaviour is chosen in
  // shuffled order with those values set.
  for (const std::unique_ptr<CTaskForce>& force : taskForces) force->ChooseBehaviour();
  if (COwnershipMap* map = TheMapManager->GetOwnershipMap()) map->ClearGroupLists();
}

void CPlayer::CompareStrength() {
  int32_t enemy = 0;
  const scenario* battle = GetCurrentScenario();
  for (CPlayer* opponent : Opponents(side)) {
    // The manager steps the players in order, so the first to set up finds its opponent still
    // without groups and a score of 0, and takes the count below.
    const int32_t score = opponent->Score();
    if (score > 0) {
      enemy += score;
      continue;
    }
    // An opponent that has not gathered its groups yet counts the battle's.
    for (int32_t i = 0; battle && i < battle->num_groups; ++i) {
      const full_group* group = BattleGroup(i);
      if (group && group->side == opponent->side && group->state == kGroupInAction) enemy += group->effective_strength;
    }
  }
  // Equal strength does not count as outnumbered: 300 against 300 gives 0, 299 against 300 gives
  // 1.
  outnumbered = Score() < enemy ? 1 : 0;
}

void CPlayer::FindFront() {
  const COwnershipMap* map = TheMapManager->GetOwnershipMap();
  const std::vector<CMapCell> pair = map ? map->ClosestCellPair() : std::vector<CMapCell>();
  // A battle without deployment squares for a side has no front.
  if (pair.size() != 2 || (side != 0 && side != 1)) {
    frontCell[0] = frontCell[1] = 0.0f;
    enemyDirection[0] = enemyDirection[1] = 0.0f;
    return;
  }
  // The pair is indexed by side, which is why other sides are turned away above. With own cell
  // (10, 4) and enemy cell (13, 2) the direction becomes (3, -2).
  const CMapCell& own = pair[static_cast<size_t>(side)];
  const CMapCell& enemy = pair[static_cast<size_t>(1 - side)];
  frontCell[0] = static_cast<float>(own.X());
  frontCell[1] = static_cast<float>(own.Y());
  enemyDirection[0] = static_cast<float>(enemy.X() - own.X());
  enemyDirection[1] = static_cast<float>(enemy.Y() - own.Y());
}

void CPlayer::ShuffleTaskForces() {
  for (size_t k = 1; k < taskForces.size(); ++k) {
    // The partner index runs from 0 to k - 1, so each force swaps with an earlier one and two
    // forces always change places. An empty or single list skips the loop, so k is never 0 here.
    const size_t other = static_cast<size_t>(platform::Rand()) % k;
    std::swap(taskForces[k], taskForces[other]);
  }
}

void CPlayer::StartTaskForces() {
  for (auto& [index, state] : groupStates) state = 1;
  for (const std::unique_ptr<CTaskForce>& force : taskForces) {
    force->RequestActivity(kActivityStart);
    force->Wake();
  }
}

void CPlayer::DispatchOrders() {
  if (pendingOrders.empty()) return;
  if (dispatchWatch_.Elapsed() > kDispatchGapMs) {
    // This reference keeps the order alive after the pop, while event is only a plain pointer to
    // it.
    ObjectRef order = std::move(pendingOrders.front());
    pendingOrders.pop_front();
    auto* event = static_cast<TQ_Net::Order*>(order.Get());
    // The turn is set on leaving, not on queueing, because an order may have waited behind others
    // for several steps.
    event->turn = OrderDueTurn();
    SendOrderToSession(event);
  }
  dispatchWatch_.Start();
}

void CPlayer::ChooseSupportTarget() {
  supportTarget = -1;
  const std::vector<CPlayer*> opponents = Opponents(side);
  for (CPlayer* opponent : opponents) {
    for (const auto& [index, group] : opponent->groups) {
      // A vehicle target in action ends the search at once, whatever its distance; the nearest
      // group to the front is looked for only when there is none.
      if (IsVehicleTargetClass(GroupClassOf(*group)) && group->state == kGroupInAction) {
        supportTarget = index;
        return;
      }
    }
  }
  const COwnershipMap* map = TheMapManager->GetOwnershipMap();
  const CMapCell* front =
      map ? map->CellAt(static_cast<int32_t>(frontCell[0]), static_cast<int32_t>(frontCell[1])) : nullptr;
  if (!front) return;
  const RwV3d centre = front->Centre();
  int32_t best = 1000000;
  for (CPlayer* opponent : opponents) {
    for (const auto& [index, group] : opponent->groups) {
      if (group->state != kGroupInAction) continue;
      group->update_centre();
      RwV3d offset{group->centre.x - centre.x, group->centre.y - centre.y, group->centre.z - centre.z};
      const int32_t distance = static_cast<int32_t>(RwV3dLength(&offset));
      // Distances are cut to whole units and compared strictly, so of two groups at 40.2 and 40.9
      // the first one met stays the target.
      if (distance < best) {
        best = distance;
        supportTarget = index;
      }
    }
  }
}

void CPlayer::RequestSupport() {
  const scenario* battle = GetCurrentScenario();
  full_group* target = BattleGroup(supportTarget);
  // Covers the case where ChooseSupportTarget found nothing as well as a missing battle; no order
  // is queued then.
  if (!battle || !target) return;
  int32_t kind = -1;
  // One kind per request, in the order artillery, air, naval; a later kind is reached only when
  // the earlier ones are not available.
  if (battle->has_artillery(slot)) {
    kind = 0;
  } else if (battle->has_air_support(slot)) {
    kind = 1;
  } else if (battle->has_naval_support(slot)) {
    kind = 2;
  }
  if (kind < 0) return;
  // The centre is refreshed first because the order carries the position, not the group.
  target->update_centre();
  QueueOrder(new TQ_Net::OrderSupport(slot, kind, false, target->centre));
}

void CPlayer::BuyForce() {
  int32_t n = forceList.TotalGroups();
  // Guards the outer loop against spinning: when it holds, the next pass buys at least one group,
  // so points or room shrink each time.
  auto affordable = [this] {
    for (int32_t i = 0; i < reserveList.Count(); ++i) {
      if (GroupList::ValueOfType(reserveList.GetEntry(i)->type) <= purchasePoints) return true;
    }
    return false;
  };
  // Each pass buys at most one group per entry, which spreads the choice. With 100 points and
  // entries costing 40 and 70, the first pass buys the 40 and skips the 70; the second buys
  // another 40 if one is left, and 20 points remain.
  while (purchasePoints > 0 && !reserveList.IsEmpty() && n < kMaxForceGroups && affordable()) {
    for (int32_t i = 0; i < reserveList.Count(); ++i) {
      const int32_t type = reserveList.GetEntry(i)->type;
      const int32_t cost = GroupList::ValueOfType(type);
      if (purchasePoints <= 0 || purchasePoints < cost || n >= kMaxForceGroups) continue;
      forceList.AddGroup(type);
      // An entry left empty goes, and the next one moves into its place.
      const int32_t before = reserveList.Count();
      reserveList.RemoveGroup(type);
      if (reserveList.Count() < before) --i;
      purchasePoints -= cost;
      ++n;
    }
  }
  if (forceList.IsEmpty()) {
    // The fallback names a group id; the lists hold table rows.
    const int32_t row = FindGroupIndex(side == 1 ? kFallbackGroupSide1 : kFallbackGroupSide0);
    // The fallback costs no points; if its id is not in the table, the force stays empty.
    if (row >= 0) forceList.AddGroup(row);
  }
}

template <typename Stream>
void CPlayer::WriteFields(Stream& out) const {
  // Read takes the fields back in this same order, so a change here needs the same change there.
  out.WriteInt32(slot);
  out.WriteString(playerName);
  out.WriteInt32(side);
  out.WriteInt32(nationality);
  forceList.Write(out);
  reserveList.Write(out);
  out.WriteInt32(purchasePoints);
}

void CPlayer::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  WriteFields(stream);
}

bool CPlayer::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  // Everything goes into locals first, so a failed stream leaves the player's own fields and its
  // running machine as they were.
  int32_t storedSlot = -1;
  String name;
  int32_t storedSide = -1;
  int32_t storedNationality = -1;
  int32_t points = 0;
  GroupList force;
  GroupList reserve;
  String nestedClass;
  stream.ReadInt32(storedSlot);
  stream.ReadString(name);
  stream.ReadInt32(storedSide);
  stream.ReadInt32(storedNationality);
  // Each list is preceded in the stream by a class name, which is read only to move past it.
  stream.ReadString(nestedClass);
  force.Read(stream);
  stream.ReadString(nestedClass);
  reserve.Read(stream);
  stream.ReadInt32(points);
  if (stream.HasFailed()) return false;
  // Restart drops task forces and pending orders along with the old identity. It does not touch
  // the two lists, so they are assigned separately.
  Restart(storedSlot, name, storedSide, storedNationality, points);
  forceList = force;
  reserveList = reserve;
  return true;
}

int32_t CPlayer::GetMemorySize() const {
  return TQ_Util::Object::GetMemorySize() + static_cast<int32_t>(playerName.GetLength()) + kMemoryFieldBytes;
}

int32_t CPlayer::GetStreamSize() const {
  return TQ_Util::Object::GetStreamSize() + static_cast<int32_t>(playerName.GetLength()) + forceList.GetStreamSize() +
         reserveList.GetStreamSize() + kStreamFieldBytes;
}

const ClassInfo* CPlayer::StaticClassInfo() {
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "CPlayer");
  return &info;
}

TQ_Util::Object* CPlayer::CreateFromStream(ObjectStream& stream) { return CreateAndRead<CPlayer>(stream); }

int32_t CPlayer::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace BKAI
