#pragma once
// A task force: the computer player's controller of one or two groups. It
// deploys its groups once at set-up, and once started it runs one behaviour
// after another (advance, attack, press, support, move to an objective),
// each turning into one order event per group queued on its player. Three
// small state machines keep its activity (created, starting, active,
// stopped), its next behaviour and its timing (waiting or due); every period
// runs on the battle clock, so it advances only while the battle runs.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/Stopwatch.h"
#include "opponent/COwnershipMap.h"
#include "opponent/CStateMachine.h"
#include "platform/kit/Math.h"

class full_group;

namespace TQ_Net {
class Order;
}

namespace BKAI {

class CPlayer;

// Task-force periods (ms of battle clock).
inline constexpr uint32_t kBehaviourCadenceMs = 10000;
inline constexpr uint32_t kBehaviourRepeatMs = 120000;
inline constexpr uint32_t kUpkeepMs = 10000;
inline constexpr uint32_t kObjectiveAgeMs = 600000;
inline constexpr uint32_t kFireMissionWaitMs = 120000;

// The task forces' machine inputs.
inline constexpr int32_t kActivityStart = 5;
inline constexpr int32_t kActivityStarted = 6;
inline constexpr int32_t kActivityStop = 7;
inline constexpr int32_t kBehaviourAdvance = 6;
inline constexpr int32_t kBehaviourAttack = 7;
inline constexpr int32_t kBehaviourSupport = 9;
inline constexpr int32_t kBehaviourObjective = 10;
inline constexpr int32_t kTimingDue = 3;
inline constexpr int32_t kTimingWait = 4;

// A group class the computer fights as a vehicle target (9-16, 18-20).
bool IsVehicleTargetClass(int32_t groupClass);
// The group class of a battle group's type; -1 when its row is unknown.
int32_t GroupClassOf(const full_group& group);

class CTaskForce {
 public:
  CTaskForce();
  virtual ~CTaskForce();
  CTaskForce(const CTaskForce&) = delete;
  CTaskForce& operator=(const CTaskForce&) = delete;

  // Once per tick while the owner runs: timers, the three machines, then
  // the behaviour that is due.
  virtual void Update();
  virtual void Init(int32_t number, int32_t initialBehaviourState, int32_t owner, int32_t side);
  virtual void Deactivate();
  virtual void OnReset() {}
  // The deployment decider; the base deploys nothing.
  virtual void ChooseBehaviour() {}
  // The behaviours of behaviour states 1, 3, 2, 4 and 5.
  virtual void BehaviourOne() { Advance(); }
  virtual void BehaviourThree() { Press(); }
  virtual void BehaviourTwo() { Attack(); }
  virtual void BehaviourFour() { SupportGroup(); }
  virtual void BehaviourFive() { MoveToObjective(); }

  // Adds the group; a task force with a group of class 14-16 or 20 asks
  // to attack first.
  void AddGroup(int32_t group, full_group* record);
  // Timing input 3 once every group is free for new orders.
  void Wake();
  void SendToSupport(int32_t group);
  bool HoldsGroup(int32_t group) const { return groups_.count(group) != 0; }
  int32_t Number() const { return number_; }
  int32_t Side() const { return side_; }
  const std::map<int32_t, full_group*>& Groups() const { return groups_; }

  // The three machines Init built; null before it and after Deactivate.
  const CStateMachine* ActivityMachine() const { return activity_.get(); }
  const CStateMachine* BehaviourMachine() const { return behaviour_.get(); }
  const CStateMachine* TimingMachine() const { return timing_.get(); }
  int32_t ActivityState() const { return activityState_; }
  int32_t BehaviourState() const { return behaviourState_; }
  int32_t TimingState() const { return timingState_; }
  int32_t BehaviourInput() const { return behaviourInput_; }
  int32_t TimingInput() const { return timingInput_; }
  int32_t ActivityInput() const { return activityInput_; }
  void RequestActivity(int32_t input) { activityInput_ = input; }
  int32_t ObjectiveCell() const { return objectiveCell_; }
  int32_t ObjectiveDelay() const { return objectiveDelay_; }
  int32_t TargetGroup() const { return targetGroup_; }
  int32_t SupportGroupIndex() const { return supportGroup_; }
  const RwV3d& Position() const { return position_; }
  bool claimed = false;

 protected:
  // The behaviours.
  void Advance();
  void Press();
  void Attack();
  void MoveOrDefend();
  void SupportGroup();
  void MoveToObjective();
  void ChooseNearestEnemy();
  void ChooseNearestEnemyVehicle();
  void UpdatePosition();
  void RallyToDamagedGroup();
  void CheckStrength();
  void UpdateTimers();
  void RunBehaviour();
  void RunBehaviourState(int32_t state);
  void SetInitialBehaviour();
  CPlayer* Owner() const;
  // Queued on the owner, which sends one order per tick.
  void Queue(TQ_Net::Order* order) const;
  // A move (kind 1) to the point, or a defend at `local` when none.
  void MoveTowardOrDefend(int32_t group, int32_t target, RwV3d& local) const;

  // The deciders (TaskForceDeploy.cpp): outnumbered, the defensive one,
  // else the forward one.
  void Deploy();
  void DeployForward();
  void DeployDefensively();
  // Marks the group in the live cell, sends it the placement move there and
  // takes it off the working list.
  void Place(int32_t group, int32_t cellIndex, std::map<int32_t, full_group*>& remaining) const;
  void PlaceInOwnArea(COwnershipMap& map, const CMapCell& front, std::map<int32_t, full_group*>& remaining) const;

  int32_t targetGroup_ = -1;
  int32_t supportGroup_ = -1;
  RwV3d position_{0.0f, 0.0f, 0.0f};
  std::unique_ptr<CStateMachine> activity_;
  int32_t activityState_ = 0;
  int32_t activityInput_ = 0;
  std::unique_ptr<CStateMachine> behaviour_;
  int32_t behaviourState_ = 0;
  int32_t behaviourInput_ = 0;
  std::unique_ptr<CStateMachine> timing_;
  int32_t timingState_ = 0;
  int32_t timingInput_ = 0;
  int32_t number_ = 0;
  int32_t side_ = -1;
  int32_t owner_ = -1;
  bool initialised_ = false;
  float objectivePoint_[2] = {0.0f, 0.0f};
  Stopwatch behaviourWatch_;
  Stopwatch cadenceWatch_;
  Stopwatch upkeepWatch_;
  Stopwatch objectiveWatch_;
  int32_t objectiveDelay_ = 0;
  Stopwatch ageWatch_;
  int32_t objectiveCell_ = -1;
  std::map<int32_t, full_group*> groups_;
};

// Infantry and tanks deploy with the deciders; a tank force's behaviour of
// state 2 moves or defends instead of attacking.
class CInfantryTF : public CTaskForce {
 public:
  void ChooseBehaviour() override { Deploy(); }
};

class CTankTF : public CTaskForce {
 public:
  void ChooseBehaviour() override { Deploy(); }
  void BehaviourTwo() override { MoveOrDefend(); }
};

// A commander accompanies a partner task force of its player in every
// behaviour but the last.
class CCommanderTF : public CTaskForce {
 public:
  void ChooseBehaviour() override { Deploy(); }
  void BehaviourOne() override { Accompany(); }
  void BehaviourThree() override { Accompany(); }
  void BehaviourTwo() override { Accompany(); }
  void BehaviourFour() override { Accompany(); }
  int32_t Partner() const { return partner_; }

 private:
  void Accompany();
  int32_t partner_ = -1;
};

// Guns and mortars fire at the nearest engaged enemy once two minutes have
// passed since they started.
class CIndirectFireTF : public CTaskForce {
 public:
  void ChooseBehaviour() override { Deploy(); }
  void OnReset() override { fireWatch_.Start(); }
  void BehaviourOne() override { FireMission(); }
  void BehaviourThree() override { FireMission(); }
  void BehaviourTwo() override { FireMission(); }
  void BehaviourFour() override { FireMission(); }

 private:
  void FireMission();
  Stopwatch fireWatch_;
};

// Whether the order is a task force's placement of one of its groups
// (Place). Placements are made as the battlefield loads, before the
// deployment begins, so they carry turn 0, where every deployment order a
// player gives carries the session's due turn. The battle makes them again
// whenever it loads: a replayed battle leaves the recorded ones out.
bool IsTaskForcePlacement(const TQ_Net::Order& order);

}  // namespace BKAI
