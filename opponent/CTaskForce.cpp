/*
 * Turns a computer player's groups into move, defend and attack orders queued on that player. Each
 * Update runs the timers, which may request new inputs, then steps the activity, behaviour and
 * timing machines once and runs the current behaviour if it is due. The choosers leave their pick
 * in targetGroup_, and the behaviours read it back. Init must build the machines before Update
 * does anything, and the force then stays in its created state until activity input 5 is
 * requested. Commander and indirect-fire forces put Accompany and FireMission in place of the
 * first four behaviours.
 */
#include "opponent/CTaskForce.h"

#include "battle/GroupTable.h"
#include "battle/SelectList.h"
#include "battle/full_group.h"
#include "net/Order.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayer.h"
#include "opponent/CPlayerManager.h"
#include "platform/crt/Random.h"

namespace BKAI {

namespace {

// The point a group defends when nothing better is known yet.
constexpr RwV3d kNoPoint{50.0f, 50.0f, 50.0f};
// The objective check comes round again after a random delay.
constexpr int32_t kObjectiveDelaySteps = 1000;
constexpr int32_t kObjectiveDelayStepMs = 100;
constexpr int32_t kObjectiveDelayMinMs = 20;
// Strength ratios between these ask the player for help.
constexpr float kDamagedFrom = 0.25f;
// Both bounds are exclusive: a force at exactly a quarter of its strength no longer asks.
constexpr float kDamagedBelow = 0.99f;
// Per-mille strengths a rally looks for.
constexpr int32_t kRallyAbove = 899;
constexpr int32_t kStartDistance = 1000000;
// A defend event's kind for a plain defence (not an ambush, not hiding).
constexpr int32_t kDefendOrderKind = 0;

int32_t DistanceBetween(const RwV3d& a, const RwV3d& b) {
  RwV3d offset{b.x - a.x, b.y - a.y, b.z - a.z};
  return static_cast<int32_t>(RwV3dLength(&offset));
}

TQ_AI::SelectList OneGroup(int32_t group) { return TQ_AI::SelectList(group); }

}  // namespace

// Class 17 lies between the two ranges and does not count; nor does the -1 of an unknown row.
bool IsVehicleTargetClass(int32_t groupClass) {
  return (groupClass >= 9 && groupClass <= 16) || (groupClass >= 18 && groupClass <= 20);
}

int32_t GroupClassOf(const full_group& group) {
  const int32_t row = group.name_record.id;
  return IsGroupTableRow(row) ? Group_data_base->rows[row].words[kGroupTypeClass] : -1;
}

CTaskForce::CTaskForce() = default;

CTaskForce::~CTaskForce() = default;

// Activity runs 4 (created), 1 (starting), 2 (active), 3 (stopped), and from 3 back to 1 on a new
// start. Timing begins at 2, waiting. The requested inputs and the groups are left as they are.
void CTaskForce::Init(int32_t number, int32_t initialBehaviourState, int32_t owner, int32_t side) {
  number_ = number;
  owner_ = owner;
  side_ = side;
  activity_ = BuildStateMachine(4, {{1, {{kActivityStarted, 2}}},
                                    {2, {{kActivityStop, 3}}},
                                    {3, {{kActivityStart, 1}}},
                                    {4, {{kActivityStart, 1}}}});
  // Inputs 6 to 10 lead to states 1 to 5. Each of the first four omits its own input, which Lookup
  // answers with the same state anyway. State 5 has no way out: a force sent to an objective keeps
  // that behaviour.
  behaviour_ = BuildStateMachine(initialBehaviourState, {{1, {{7, 2}, {8, 3}, {9, 4}, {10, 5}}},
                                                         {2, {{6, 1}, {8, 3}, {9, 4}, {10, 5}}},
                                                         {3, {{7, 2}, {6, 1}, {9, 4}, {10, 5}}},
                                                         {4, {{7, 2}, {6, 1}, {8, 3}, {10, 5}}},
                                                         {5, {}}});
  timing_ = BuildStateMachine(2, {{1, {{kTimingWait, 2}}}, {2, {{kTimingDue, 1}}}});
  activityState_ = behaviourState_ = timingState_ = 0;
  initialised_ = true;
  targetGroup_ = -1;
  supportGroup_ = -1;
  objectiveCell_ = -1;
  objectiveDelay_ = (platform::Rand() % kObjectiveDelaySteps) * kObjectiveDelayStepMs;
}

// Update returns early once initialised_ is false, which keeps it off the machines released here.
// The groups stay.
void CTaskForce::Deactivate() {
  if (!initialised_) return;
  activity_.reset();
  behaviour_.reset();
  timing_.reset();
  activityInput_ = kActivityStop;
  initialised_ = false;
}

void CTaskForce::AddGroup(int32_t group, full_group* record) {
  if (!record) return;
  groups_[group] = record;
  SetInitialBehaviour();
}

// One group of these classes is enough to make the whole force ask for the attack.
void CTaskForce::SetInitialBehaviour() {
  for (const auto& [index, group] : groups_) {
    const int32_t groupClass = GroupClassOf(*group);
    if ((groupClass >= 14 && groupClass <= 16) || groupClass == 20) behaviourInput_ = kBehaviourAttack;
  }
}

CPlayer* CTaskForce::Owner() const { return ThePlayerManager->PlayerAt(owner_); }

void CTaskForce::Queue(TQ_Net::Order* order) const {
  if (CPlayer* owner = Owner()) {
    owner->QueueOrder(order);
  } else {
    // Nobody to send it: the last reference frees it.
    order->AddRef();
    order->Release();
  }
}

// The timers come first so that an input they request counts in the same tick. Inputs set by
// RunBehaviour wait for the next tick's transitions.
void CTaskForce::Update() {
  if (!initialised_) return;
  UpdateTimers();
  activityState_ = activity_->Transition(activityInput_);
  behaviourState_ = behaviour_->Transition(behaviourInput_);
  timingState_ = timing_->Transition(timingInput_);
  RunBehaviour();
}

void CTaskForce::RunBehaviour() {
  // State 1 lasts a single tick: the inputs set here bring activity to 2 and timing to 1 at the
  // next Update.
  if (activityState_ == 1) {
    timingInput_ = kTimingDue;
    activityInput_ = kActivityStarted;
    OnReset();
  }
  if (timingState_ == 1) {
    // Keeps runs more than ten seconds apart, even when Wake makes the force due early.
    if (cadenceWatch_.Elapsed() > kBehaviourCadenceMs) {
      if (behaviourState_ >= 1 && behaviourState_ <= 5) {
        RunBehaviourState(behaviourState_);
        behaviourWatch_.Start();
        timingInput_ = kTimingWait;
      }
      cadenceWatch_.Start();
    }
  } else if (timingState_ == 2 && activityState_ == 2) {
    if (behaviourWatch_.Elapsed() > kBehaviourRepeatMs) timingInput_ = kTimingDue;
  }
}

void CTaskForce::RunBehaviourState(int32_t state) {
  switch (state) {
    case 1:
      BehaviourOne();
      break;
    case 2:
      BehaviourTwo();
      break;
    case 3:
      BehaviourThree();
      break;
    case 4:
      BehaviourFour();
      break;
    case 5:
      BehaviourFive();
      break;
    default:
      break;
  }
}

// Works on the activity state of the previous Update, since the machines step only afterwards.
void CTaskForce::UpdateTimers() {
  if (activityState_ != 2) return;
  CPlayer* owner = Owner();
  if (upkeepWatch_.Elapsed() > kUpkeepMs) {
    UpdatePosition();
    if (owner && owner->outnumbered) RallyToDamagedGroup();
    CheckStrength();
    upkeepWatch_.Start();
  }
  if (objectiveWatch_.Elapsed() > static_cast<uint32_t>(objectiveDelay_)) {
    // A cell is claimed once, after ten minutes or as soon as the enemy is beaten. Without a free
    // cell the force asks to attack and tries again at the next check.
    if (objectiveCell_ == -1 && (ageWatch_.Elapsed() > kObjectiveAgeMs || (owner && owner->IsEnemyBeaten()))) {
      COwnershipMap* map = TheMapManager->GetOwnershipMap();
      const int32_t cell = map ? map->ClaimVictoryTarget(side_, position_) : -1;
      if (cell != -1) {
        objectiveCell_ = cell;
        behaviourInput_ = kBehaviourObjective;
      } else {
        objectiveCell_ = -1;
        behaviourInput_ = kBehaviourAttack;
      }
    }
    objectiveWatch_.Start();
    // Gives 20 to 99920 ms: a remainder of 437 makes 43720. A new draw each time keeps the forces
    // from checking in step.
    objectiveDelay_ = (platform::Rand() % kObjectiveDelaySteps) * kObjectiveDelayStepMs + kObjectiveDelayMinMs;
  }
}

// A single group that is unknown to the owner or not in state 1 keeps the force waiting.
void CTaskForce::Wake() {
  CPlayer* owner = Owner();
  if (!owner) return;
  for (const auto& [index, group] : groups_) {
    const auto state = owner->groupStates.find(index);
    if (state == owner->groupStates.end() || state->second != 1) return;
  }
  timingInput_ = kTimingDue;
}

// Queues the orders at once instead of waiting for the behaviour to fall due; the input keeps the
// support going at later runs.
void CTaskForce::SendToSupport(int32_t group) {
  supportGroup_ = group;
  behaviourInput_ = kBehaviourSupport;
  SupportGroup();
}

// The position is the centre of the group with the lowest index, not an average over the force.
void CTaskForce::UpdatePosition() {
  if (groups_.empty()) return;
  full_group* first = groups_.begin()->second;
  first->update_centre();
  position_ = first->centre;
}

void CTaskForce::CheckStrength() {
  float current = 0.0f;
  float full = 0.0f;
  for (const auto& [index, group] : groups_) {
    current += static_cast<float>(group->effective_strength);
    full += static_cast<float>(group->base_strength);
  }
  // With 30 of 40 left the ratio is 0.75 and help is requested; a force with no base strength gets
  // 0 and does not ask.
  const float ratio = full != 0.0f ? current / full : 0.0f;
  if (ratio > kDamagedFrom && ratio < kDamagedBelow && !groups_.empty()) {
    if (CPlayer* owner = Owner()) owner->RequestReinforcement(number_, groups_.begin()->first);
  }
}

// The first group in index order with a strength of 1 to 899 per mille becomes the one to support.
// Groups at 900 or more, or at 0, only ask for an advance, which a damaged group further on
// overrides.
void CTaskForce::RallyToDamagedGroup() {
  for (const auto& [index, group] : groups_) {
    if (group->strength_permille > kRallyAbove || group->strength_permille < 1) {
      behaviourInput_ = kBehaviourAdvance;
      continue;
    }
    supportGroup_ = index;
    behaviourInput_ = kBehaviourSupport;
    SupportGroup();
    return;
  }
}

// Leaves targetGroup_ at -1 when no enemy group is in action. Distances are whole numbers and the
// comparison is strict, so the first of equally near groups is kept.
void CTaskForce::ChooseNearestEnemy() {
  targetGroup_ = -1;
  int32_t best = kStartDistance;
  for (const ObjectRef& ref : ThePlayerManager->OpponentsOf(side_)) {
    const CPlayer* opponent = static_cast<const CPlayer*>(ref.Get());
    for (const auto& [index, group] : opponent->groups) {
      group->update_centre();
      UpdatePosition();
      const int32_t distance = DistanceBetween(position_, group->centre);
      if (group->state == kGroupInAction && distance < best) {
        best = distance;
        targetGroup_ = index;
      }
    }
  }
}

void CTaskForce::ChooseNearestEnemyVehicle() {
  targetGroup_ = -1;
  int32_t best = kStartDistance;
  for (const ObjectRef& ref : ThePlayerManager->OpponentsOf(side_)) {
    const CPlayer* opponent = static_cast<const CPlayer*>(ref.Get());
    for (const auto& [index, group] : opponent->groups) {
      if (!IsVehicleTargetClass(GroupClassOf(*group)) || group->state != kGroupInAction) continue;
      group->update_centre();
      UpdatePosition();
      const int32_t distance = DistanceBetween(position_, group->centre);
      if (distance < best) {
        best = distance;
        targetGroup_ = index;
      }
    }
  }
  // Any vehicle in action wins over nearer groups of other classes; those are considered only when
  // no vehicle was found.
  if (targetGroup_ == -1) ChooseNearestEnemy();
}

// The caller shares one `local` among its groups, so when no move is possible the defend order
// takes whatever it holds then, kNoPoint if nothing has written it.
void CTaskForce::MoveTowardOrDefend(int32_t group, int32_t target, RwV3d& local) const {
  const full_group* record = groups_.at(group);
  if (record->point_towards_group(target, local)) {
    Queue(new TQ_Net::OrderMove(side_, OneGroup(group), kOrderMove, false, local));
    return;
  }
  auto* defend = new TQ_Net::OrderDefend(side_, OneGroup(group));
  defend->kind = kDefendOrderKind;
  defend->point = local;
  Queue(defend);
}

void CTaskForce::MoveOrDefend() {
  RwV3d local = kNoPoint;
  for (const auto& [index, group] : groups_) {
    ChooseNearestEnemyVehicle();
    full_group* target = BattleGroup(targetGroup_);
    if (!target) continue;
    target->update_centre();
    MoveTowardOrDefend(index, targetGroup_, local);
  }
}

void CTaskForce::Advance() {
  CPlayer* owner = Owner();
  if (!owner || !owner->outnumbered) {
    MoveOrDefend();
    return;
  }
  // Outnumbered, the force works out where it would hold - the first of
  // its side's victory locations, else behind its front - and stays put.
  const COwnershipMap* map = TheMapManager->GetOwnershipMap();
  if (!map) return;
  const std::vector<int32_t> victory = map->VictoryCellsOfSide(side_);
  if (!victory.empty()) {
    const CMapCell cell = map->CopyCell(victory.front());
    objectivePoint_[0] = static_cast<float>(cell.X());
    objectivePoint_[1] = static_cast<float>(cell.Y());
  } else {
    // Three cells back from the front, against the enemy direction: a front at x 20 with direction
    // 1 gives 17. A front at x 1 would give -2, which is why the point is clamped below.
    objectivePoint_[0] = owner->frontCell[0] - 3.0f * owner->enemyDirection[0];
    objectivePoint_[1] = owner->frontCell[1] - 3.0f * owner->enemyDirection[1];
  }
  map->ClampToGrid(objectivePoint_[0], objectivePoint_[1]);
}

// Outnumbered, the force gives no order here and, unlike Advance, works out no holding point.
void CTaskForce::Press() {
  CPlayer* owner = Owner();
  if (!owner || !owner->outnumbered) MoveOrDefend();
}

void CTaskForce::Attack() {
  for (const auto& [index, group] : groups_) {
    ChooseNearestEnemy();
    const full_group* target = BattleGroup(targetGroup_);
    // A target whose alert is not showing gets no order, and the group is not moved closer either.
    if (target && target->shown_alert == kAlertOn) {
      Queue(new TQ_Net::OrderAttackGroup(side_, OneGroup(index), 0, false, targetGroup_));
    }
  }
}

void CTaskForce::SupportGroup() {
  if (supportGroup_ == -1) return;
  RwV3d local = kNoPoint;
  for (const auto& [index, group] : groups_) {
    full_group* support = BattleGroup(supportGroup_);
    // A supported group that has left the action is forgotten, so later runs return at the top
    // until a new one is set.
    if (!support || support->state != kGroupInAction) {
      supportGroup_ = -1;
      return;
    }
    support->update_centre();
    MoveTowardOrDefend(index, supportGroup_, local);
  }
}

void CTaskForce::MoveToObjective() {
  const COwnershipMap* map = TheMapManager->GetOwnershipMap();
  if (objectiveCell_ == -1 || !map) return;
  const CMapCell* cell = map->CellAtIndex(objectiveCell_);
  if (!cell) return;
  const RwV3d centre = cell->Centre();
  for (const auto& [index, group] : groups_) {
    Queue(new TQ_Net::OrderMove(side_, OneGroup(index), kOrderMove, false, centre));
  }
}

// The partner is remembered by number and looked up anew at each run, so no pointer to it is kept.
// If it is gone or has no group with strength left, supportGroup_ stays -1 and SupportGroup does
// nothing.
void CCommanderTF::Accompany() {
  if (partner_ == -1) {
    CPlayer* owner = Owner();
    if (CTaskForce* partner = owner ? owner->PartnerTaskForce(this) : nullptr) partner_ = partner->Number();
  }
  if (partner_ != -1) {
    CPlayer* owner = Owner();
    const CTaskForce* partner = owner ? owner->TaskForceByNumber(partner_) : nullptr;
    supportGroup_ = -1;
    if (partner) {
      for (const auto& [index, group] : partner->Groups()) {
        if (group->strength_permille > 0) {
          supportGroup_ = index;
          break;
        }
      }
    }
  }
  SupportGroup();
}

void CIndirectFireTF::FireMission() {
  // The watch starts in OnReset and is not restarted after firing, so the wait applies once per
  // start, not between missions.
  if (fireWatch_.Elapsed() <= kFireMissionWaitMs) return;
  for (const auto& [index, group] : groups_) {
    ChooseNearestEnemy();
    full_group* target = BattleGroup(targetGroup_);
    if (!target || target->seen_by_enemy_alert != kAlertOn) continue;
    target->update_centre();
    // Aims at the point where the target stands now; the order does not name the group.
    Queue(new TQ_Net::OrderAttackLocation(side_, OneGroup(index), 0, false, target->centre));
  }
}

}  // namespace BKAI
