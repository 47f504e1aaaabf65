#pragma once
// One player of a game: its slot, side, nationality and name, its force and
// reserve lists with its purchase points, and, for the computer, what plays
// the side: at set-up it gathers the side's groups, splits them into task
// forces and lets each deploy its groups; started, it waits three seconds of
// battle clock, then updates its task forces every tick and hands their
// orders to the lock-step session one per tick. The players manager owns the
// two players and steps them once per frame.
//
// Serialisable ("CPlayer"): slot, name, side, nationality, both lists and
// the purchase points.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "core/Object.h"
#include "core/ObjectRef.h"
#include "core/Stopwatch.h"
#include "core/String.h"
#include "opponent/CStateMachine.h"
#include "opponent/GroupList.h"

class full_group;

namespace TQ_Net {
class Order;
}

namespace BKAI {

class CTaskForce;

// The player's machine inputs.
inline constexpr int32_t kPlayerStart = 6;
inline constexpr int32_t kPlayerRun = 7;
inline constexpr int32_t kPlayerTearDown = 8;
inline constexpr int32_t kPlayerIdle = 9;
inline constexpr int32_t kPlayerSetUp = 10;

// The player waits this long after the battle starts before its task
// forces take the field.
inline constexpr uint32_t kPlayerStartDelayMs = 3000;
// At most one order leaves per step, and only once the clock has moved on
// by more than this since the last.
inline constexpr uint32_t kDispatchGapMs = 10;
// Support fire is first asked for after this long, then at this interval.
inline constexpr uint32_t kFirstSupportMs = 120000;
inline constexpr uint32_t kNextSupportMs = 60000;
// A force never holds more groups than this.
inline constexpr int32_t kMaxForceGroups = 20;

// The six lists groups are sorted into by group class.
enum ClassList : int32_t {
  kInfantryList,
  kHeavyTankList,  // classes 11-13
  kTankList,       // classes 14-16
  kLightList,      // classes 8-10
  kIndirectList,   // classes 7 and 20
  kCommandList,    // classes 17-19
  kClassListCount
};

class CPlayer : public TQ_Util::Object {
 public:
  CPlayer();
  ~CPlayer() override;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // Re-initialises the player with the stored slot, then restores its name,
  // side, nationality, both lists and the points. False on a bad record.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  // Slot = the player index; name "PLAYER", side and nationality -1, a
  // fresh machine, no points.
  void Init(int32_t slot);
  // One step of the player's own state machine, then its state's work.
  void Step();
  // The computer completes its force from its purchase points.
  void BuyForce();
  // The task forces take the field three seconds from now.
  void Start();
  // Takes the order; it leaves with the next dispatch.
  void QueueOrder(TQ_Net::Order* order);
  // The group finished its orders: free for new ones.
  void StartGroup(int32_t group);
  // The sum of the current strength of the player's groups.
  int32_t Score() const;
  // The nationality from the force lists.
  void RecomputeNationality();
  // Every opponent group of the battle counted: beaten when fewer than
  // half, or fewer than three, are still in action.
  bool IsEnemyBeaten() const;
  void RequestReinforcement(int32_t taskForceNumber, int32_t group);
  // A task force of the player for a commander to accompany, claimed for
  // it; null when none is left.
  CTaskForce* PartnerTaskForce(const CTaskForce* commander);
  CTaskForce* TaskForceByNumber(int32_t number) const;
  // Task forces freed, pending orders dropped.
  void TearDown();
  // A new battle loads: the groups, task forces, orders and machine of the
  // last one go, as from a fresh player; what a player carries from battle
  // to battle (slot, name, side, nationality, lists, points, the enemy's
  // direction) stays.
  void ForgetBattle();

  void RequestInput(int32_t input) { requestedInput = input; }

  // ---- The set-up's steps, in order ----
  void SetUp();
  void GatherGroups();
  void SortGroups();
  void CreateTaskForces();
  void Prepare();
  void CompareStrength();
  void FindFront();
  void ShuffleTaskForces();
  void StartTaskForces();
  void DispatchOrders();
  void ChooseSupportTarget();
  void RequestSupport();

  int32_t slot = -1;
  int32_t side = -1;
  int32_t nationality = -1;
  String playerName = String("PLAYER");
  std::map<int32_t, full_group*> groups;
  std::map<int32_t, int32_t> groupStates;
  std::vector<std::unique_ptr<CTaskForce>> taskForces;
  std::deque<ObjectRef> pendingOrders;
  std::map<int32_t, full_group*> classLists[kClassListCount];
  std::unique_ptr<CStateMachine> machine;
  int32_t currentState = 0;
  int32_t requestedInput = 0;
  bool setUp = false;
  bool firstSupport = false;
  int32_t supportTarget = -1;
  GroupList forceList;
  GroupList reserveList;
  int32_t purchasePoints = 0;
  int32_t outnumbered = 0;
  // Offset in ownership-map cells from the player's front to the enemy's.
  float enemyDirection[2] = {0.0f, 0.0f};
  float frontCell[2] = {0.0f, 0.0f};

 private:
  void RunState();
  // Torn down and initialised afresh with these values.
  void Restart(int32_t newSlot, String name, int32_t newSide, int32_t newNationality, int32_t points);
  template <typename Stream>
  void WriteFields(Stream& out) const;

  Stopwatch startWatch_;
  Stopwatch dispatchWatch_;
  Stopwatch supportWatch_;
};

}  // namespace BKAI
