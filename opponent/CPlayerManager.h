#pragma once
// The players manager: the two players of a game and what every other part
// asks about them - the mode (against the computer, network host, network
// client), the local side, the computer player, names, sides, force lists
// and purchase points - and at the end of a battle each player's result,
// from 0 Major Defeat to 4 Major Victory. Once per frame it drives the
// players through its own state machine; at the end of a battle it runs the
// battle's end-of-battle evaluation.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "opponent/CPlayer.h"
#include "opponent/CStateMachine.h"

class ObjectStream;

namespace BKAI {

// Battle results.
inline constexpr int32_t kMajorDefeat = 0;
inline constexpr int32_t kMinorDefeat = 1;
inline constexpr int32_t kDraw = 2;
inline constexpr int32_t kMinorVictory = 3;
inline constexpr int32_t kMajorVictory = 4;
inline constexpr int32_t kNoResult = -1;

// The manager's requested inputs.
inline constexpr int32_t kManagerLoad = 5;
inline constexpr int32_t kManagerRun = 6;
inline constexpr int32_t kManagerStop = 7;
inline constexpr int32_t kManagerIdle = 8;

class CPlayerManager {
 public:
  CPlayerManager() = default;
  ~CPlayerManager();
  CPlayerManager(const CPlayerManager&) = delete;
  CPlayerManager& operator=(const CPlayerManager&) = delete;

  // ---- Life cycle ----
  // A battle loads: every player forgets the last battle (its groups, task
  // forces and orders; its lists stay), no results yet, the machine is
  // rebuilt, input 8 requested, active.
  void InitDebugLog();
  void Reset();
  // When active: one transition with the requested input, then the state's
  // work (state 1 asks every player to set up, state 2 steps them).
  void Update();
  // When active: every player released, the machine gone, input 7, inactive.
  void Shutdown();

  // ---- Players and modes ----
  void CreatePlayers();
  void RemovePlayers();
  void SetupVersusComputer();
  void SetupHost();
  void SetupClient();
  void SetRemotePlayer(const String& name);
  void SetLocalPlayer(const String& name, int32_t side);
  bool IsNetworkGame() const { return network_; }
  bool IsNetworkClient() const { return network_ && !host_; }
  bool IsHostOrLocal() const { return !IsNetworkClient(); }
  int32_t LocalSide() const;
  bool IsComputerPlayer(int32_t i) const { return !network_ && i == 1; }
  bool IsHumanPlayer(int32_t i) const { return !IsComputerPlayer(i); }
  int32_t PlayerCount() const { return static_cast<int32_t>(players_.size()); }
  // Null for an index that names no player.
  CPlayer* PlayerAt(int32_t i) const;
  // The first player of the side, -1 none.
  int32_t PlayerOfSide(int32_t side) const;
  std::vector<ObjectRef> OpponentsOf(int32_t side) const;

  // ---- Per player; an index that names no player reads -1, empty or 0
  // and changes nothing ----
  int32_t SideOfPlayer(int32_t i) const;
  void SetPlayerSide(int32_t i, int32_t side);
  int32_t NationalityOfPlayer(int32_t i) const;
  String NameOfPlayer(int32_t i) const;
  void SetPlayerName(int32_t i, const String& name);
  // The player's force list; an empty list for no such player.
  const GroupList& ForceListOfPlayer(int32_t i) const;
  void MergeForceList(int32_t i, const GroupList& list);
  const GroupList& ReserveListOfPlayer(int32_t i) const;
  void SetReserveList(int32_t i, const GroupList& list);
  int32_t PlayerValue(int32_t i) const;
  void SetPlayerValue(int32_t i, int32_t points);
  // The player's enemy direction; (0, 0) for no such player.
  void EnemyDirectionOfPlayer(int32_t i, float* dx, float* dy) const;
  void ClearForceLists();
  void AddOperationForces();
  void AddPurchasePoints();
  void BuyComputerForces();
  void StartComputerPlayers();
  void StartGroup(int32_t group);

  // ---- Saved games ----
  // Adds every player to the stream in player order; false at the first one
  // that cannot be added.
  bool AddPlayersToStream(ObjectStream& stream) const;
  // Replaces the players by the "CPlayer" records of the object-list file,
  // each with no result yet; the number of players. 0, with the players
  // untouched, when the file is missing or empty, does not read whole, or
  // holds no player.
  int32_t LoadPlayersFromFile(const String& fileName);

  // ---- End of battle ----
  // Each player's result from the defeated side or the scores.
  void EvaluateBattle();
  int32_t BattleResult(int32_t i);
  // The players stop being stepped; the scenario's end-of-battle evaluation.
  void FinishBattle();

  // The input applied at every Update until another is requested (the
  // battle screen's load requests 5).
  void RequestInput(int32_t input) { requestedInput_ = input; }
  int32_t CurrentState() const { return currentState_; }
  int32_t RequestedInput() const { return requestedInput_; }
  bool IsActive() const { return active_; }
  // The machine Reset built; null before it and after Shutdown.
  const CStateMachine* Machine() const { return machine_.get(); }

 private:
  std::unique_ptr<CStateMachine> machine_;
  int32_t currentState_ = 0;
  int32_t requestedInput_ = 0;
  bool active_ = false;
  std::vector<ObjectRef> players_;
  bool network_ = false;
  bool host_ = false;
  std::vector<int32_t> results_;
};

// 1 -> 0, 0 -> 1, any other side unchanged.
int32_t OtherSide(int32_t side);

}  // namespace BKAI

// The one manager, a static object.
extern BKAI::CPlayerManager* ThePlayerManager;
