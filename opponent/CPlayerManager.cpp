/*
 * Keeps the two players of a game, steps them through its own state machine and judges the battle
 * at its end. InitDebugLog readies players and machine for a battle; a load request then makes
 * Update ask the players to set up, and from the run state on it steps them each time. Names,
 * sides, lists and points are reached by player index, with a neutral value for a bad index. Data
 * from outside comes through the hooks, which have to be installed before the calls that use them.
 * EvaluateBattle turns victory points and surviving strength into results, which FinishBattle uses
 * for the medals.
 */
#include "opponent/CPlayerManager.h"

#include <algorithm>

#include "battle/EndOfBattle.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "opponent/CMapManager.h"
#include "opponent/PlayerManagerHooks.h"

namespace {
BKAI::CPlayerManager g_playerManager;
PlayerManagerHooks g_hooks;
// Returned by reference for a bad player index, so it has to outlive the calls.
const BKAI::GroupList g_emptyList;

// The score weightings: a share of 1.25, 1 or 0.75.
constexpr int32_t kWeightingStrong = 0;
constexpr int32_t kWeightingWeak = 2;

// The side's victory points and the player's own score, weighted.
int32_t WeightedScore(int32_t victoryPoints, int32_t own, int32_t weighting) {
  double factor = 1.0;
  if (weighting == kWeightingStrong) factor = 1.25;
  if (weighting == kWeightingWeak) factor = 0.75;
  // The two parts are cut to whole numbers separately: 3 and 3 at 1.25 give 3 + 3 = 6, where the
  // weighted sum would give 7. A weighting other than 0 or 2 leaves the factor at 1.
  return static_cast<int32_t>(victoryPoints * factor) + static_cast<int32_t>(own * factor);
}
}  // namespace

BKAI::CPlayerManager* ThePlayerManager = &g_playerManager;

void SetPlayerManagerHooks(const PlayerManagerHooks& hooks) { g_hooks = hooks; }
const PlayerManagerHooks& GetPlayerManagerHooks() { return g_hooks; }

namespace BKAI {

int32_t OtherSide(int32_t side) {
  if (side == 1) return 0;
  if (side == 0) return 1;
  // A side other than 0 or 1, such as the unset -1, comes back unchanged.
  return side;
}

CPlayerManager::~CPlayerManager() { Shutdown(); }

void CPlayerManager::InitDebugLog() {
  // A battle started over the last one finds the players as a fresh battle
  // would: nothing of the last battle's groups stays with them.
  for (int32_t i = 0; i < PlayerCount(); ++i) PlayerAt(i)->ForgetBattle();
  std::fill(results_.begin(), results_.end(), kNoResult);
  Reset();
  // Clears any request left from the last battle; the machine starts in state 3, which it leaves
  // only on kManagerLoad.
  requestedInput_ = kManagerIdle;
  active_ = true;
}

void CPlayerManager::Reset() {
  // Load leads from 3 to 1, run from 1 or 4 to 2, idle from 1 or 2 to 4, and stop from 2 or 4 to
  // 3.
  machine_ = BuildStateMachine(3, {{1, {{kManagerRun, 2}, {kManagerIdle, 4}}},
                                   {2, {{kManagerStop, 3}, {kManagerIdle, 4}}},
                                   {3, {{kManagerLoad, 1}}},
                                   {4, {{kManagerStop, 3}, {kManagerRun, 2}}}});
  currentState_ = 0;
}

void CPlayerManager::Update() {
  if (!active_ || !machine_) return;
  currentState_ = machine_->Transition(requestedInput_);
  if (currentState_ == 1) {
    // Only leaves the request with the players. Their set-up happens in their first Step, once the
    // run request below has taken this machine to state 2.
    for (int32_t i = 0; i < PlayerCount(); ++i) PlayerAt(i)->RequestInput(kPlayerSetUp);
    requestedInput_ = kManagerRun;
  } else if (currentState_ == 2) {
    for (int32_t i = 0; i < PlayerCount(); ++i) PlayerAt(i)->Step();
  }
}

void CPlayerManager::Shutdown() {
  // A manager that is not active keeps its players here.
  if (!active_) return;
  RemovePlayers();
  machine_.reset();
  requestedInput_ = kManagerStop;
  active_ = false;
}

void CPlayerManager::CreatePlayers() {
  RemovePlayers();
  for (int32_t i = 0; i < 2; ++i) {
    CPlayer* player = new CPlayer;
    // Has to precede the name and side below, because Init resets both.
    player->Init(i);
    players_.emplace_back(player);
    // One result per player, so both lists share the same index.
    results_.push_back(kNoResult);
  }
  PlayerAt(0)->playerName = g_hooks.playerName();
  PlayerAt(0)->side = 0;
  PlayerAt(1)->playerName = String("HAL2000");
  PlayerAt(1)->side = 1;
}

void CPlayerManager::RemovePlayers() {
  players_.clear();
  results_.clear();
}

// The local player sits at index 0 here and for a host, but at index 1 for a client; LocalSide
// picks the index by the same rule.
void CPlayerManager::SetupVersusComputer() {
  network_ = false;
  host_ = true;
  SetPlayerName(0, g_hooks.playerName());
  SetPlayerName(1, String("COMPUTER"));
}

void CPlayerManager::SetupHost() {
  network_ = true;
  host_ = true;
  SetPlayerName(0, g_hooks.playerName());
  SetPlayerName(1, String("UNINITIALIZED"));
}

void CPlayerManager::SetupClient() {
  network_ = true;
  host_ = false;
  SetPlayerName(0, String("UNINITIALIZED"));
  SetPlayerName(1, g_hooks.playerName());
}

void CPlayerManager::SetRemotePlayer(const String& name) {
  SetPlayerName(1, name);
  // The remote side follows from player 0, whose side should be set first; while that is still -1,
  // the remote player gets side 0.
  if (CPlayer* remote = PlayerAt(1)) remote->side = SideOfPlayer(0) == 0 ? 1 : 0;
}

void CPlayerManager::SetLocalPlayer(const String& name, int32_t side) {
  if (CPlayer* local = PlayerAt(0)) {
    local->playerName = name;
    local->side = side;
  }
  if (CPlayer* other = PlayerAt(1)) other->side = side == 0 ? 1 : 0;
}

int32_t CPlayerManager::LocalSide() const { return SideOfPlayer(IsNetworkClient() ? 1 : 0); }

CPlayer* CPlayerManager::PlayerAt(int32_t i) const {
  // Gives null for a bad index, which the accessors below turn into their neutral value. Loops up
  // to PlayerCount stay in range and use the pointer directly.
  if (i < 0 || i >= PlayerCount()) return nullptr;
  return static_cast<CPlayer*>(players_[static_cast<size_t>(i)].Get());
}

int32_t CPlayerManager::PlayerOfSide(int32_t side) const {
  for (int32_t i = 0; i < PlayerCount(); ++i) {
    if (PlayerAt(i)->side == side) return i;
  }
  return -1;
}

std::vector<ObjectRef> CPlayerManager::OpponentsOf(int32_t side) const {
  std::vector<ObjectRef> opponents;
  for (int32_t i = 0; i < PlayerCount(); ++i) {
    // Compares by side, not by index, so two players sharing a side are not opponents. The copied
    // references keep the players alive for the caller.
    if (PlayerAt(i)->side != side) opponents.push_back(players_[static_cast<size_t>(i)]);
  }
  return opponents;
}

int32_t CPlayerManager::SideOfPlayer(int32_t i) const {
  const CPlayer* player = PlayerAt(i);
  return player ? player->side : -1;
}

void CPlayerManager::SetPlayerSide(int32_t i, int32_t side) {
  if (CPlayer* player = PlayerAt(i)) {
    player->side = side;
    // With both lists empty the nationality depends on the side, so it is worked out again after
    // each change.
    player->RecomputeNationality();
  }
}

int32_t CPlayerManager::NationalityOfPlayer(int32_t i) const {
  // Read from the first battle group of the player's side, not from the player's own nationality
  // field; without a battle or such a group the answer is -1.
  const int32_t side = SideOfPlayer(i);
  const scenario* battle = GetCurrentScenario();
  if (side < 0 || !battle) return -1;
  for (int32_t g = 0; g < battle->num_groups && IsUnitIndex(g); ++g) {
    const full_group* group = group_table[g];
    if (group && group->side == side) return group->nationality;
  }
  return -1;
}

String CPlayerManager::NameOfPlayer(int32_t i) const {
  const CPlayer* player = PlayerAt(i);
  return player ? player->playerName : String();
}

void CPlayerManager::SetPlayerName(int32_t i, const String& name) {
  if (CPlayer* player = PlayerAt(i)) player->playerName = name;
}

const GroupList& CPlayerManager::ForceListOfPlayer(int32_t i) const {
  const CPlayer* player = PlayerAt(i);
  return player ? player->forceList : g_emptyList;
}

void CPlayerManager::MergeForceList(int32_t i, const GroupList& list) {
  // Replaces the whole list; nothing of the old force stays.
  if (CPlayer* player = PlayerAt(i)) player->forceList = list;
}

const GroupList& CPlayerManager::ReserveListOfPlayer(int32_t i) const {
  const CPlayer* player = PlayerAt(i);
  return player ? player->reserveList : g_emptyList;
}

void CPlayerManager::SetReserveList(int32_t i, const GroupList& list) {
  if (CPlayer* player = PlayerAt(i)) player->reserveList = list;
}

int32_t CPlayerManager::PlayerValue(int32_t i) const {
  const CPlayer* player = PlayerAt(i);
  return player ? player->purchasePoints : 0;
}

void CPlayerManager::SetPlayerValue(int32_t i, int32_t points) {
  if (CPlayer* player = PlayerAt(i)) player->purchasePoints = points;
}

void CPlayerManager::EnemyDirectionOfPlayer(int32_t i, float* dx, float* dy) const {
  const CPlayer* player = PlayerAt(i);
  *dx = player ? player->enemyDirection[0] : 0.0f;
  *dy = player ? player->enemyDirection[1] : 0.0f;
}

void CPlayerManager::ClearForceLists() {
  for (int32_t i = 0; i < PlayerCount(); ++i) {
    PlayerAt(i)->forceList.Clear();
    PlayerAt(i)->reserveList.Clear();
  }
}

// Takes only the lists from the hook and ignores the points, which AddPurchasePoints adds in a
// call of its own.
void CPlayerManager::AddOperationForces() {
  for (int32_t i = 0; i < PlayerCount(); ++i) {
    CPlayer* player = PlayerAt(i);
    GroupList groups;
    GroupList reserve;
    int32_t points = 0;
    if (!g_hooks.battleForces(player->side, &groups, &reserve, &points)) continue;
    player->reserveList.AddAll(reserve);
    // The new groups join all together or not at all: 15 and 5 make 20 and are added, 15 and 6 are
    // not. The reserve has no such limit.
    if (player->forceList.TotalGroups() + groups.TotalGroups() <= 20) player->forceList.AddAll(groups);
  }
}

void CPlayerManager::AddPurchasePoints() {
  for (int32_t i = 0; i < PlayerCount(); ++i) {
    CPlayer* player = PlayerAt(i);
    GroupList groups;
    GroupList reserve;
    int32_t points = 0;
    if (g_hooks.battleForces(player->side, &groups, &reserve, &points)) player->purchasePoints += points;
  }
}

void CPlayerManager::BuyComputerForces() {
  for (int32_t i = 0; i < PlayerCount(); ++i) {
    if (IsComputerPlayer(i)) PlayerAt(i)->BuyForce();
  }
}

void CPlayerManager::StartComputerPlayers() {
  for (int32_t i = 0; i < PlayerCount(); ++i) {
    if (IsComputerPlayer(i)) PlayerAt(i)->Start();
  }
}

void CPlayerManager::StartGroup(int32_t group) {
  const scenario* battle = GetCurrentScenario();
  // The index is tested against the battle and the table before the table is read, and an empty
  // slot is ignored.
  if (!battle || group < 0 || group >= battle->num_groups || !IsUnitIndex(group) || !group_table[group]) return;
  // Goes by the group's owning player, not by its side.
  if (CPlayer* player = PlayerAt(group_table[group]->owner_player)) player->StartGroup(group);
}

void CPlayerManager::EvaluateBattle() {
  const scenario* battle = GetCurrentScenario();
  const int32_t defeated = battle ? battle->defeated_side : -1;
  results_.resize(players_.size(), kNoResult);
  // A defeated side settles the battle outright, with no minor results or draw and without looking
  // at scores.
  if (defeated != -1) {
    for (int32_t i = 0; i < PlayerCount(); ++i) {
      results_[static_cast<size_t>(i)] = PlayerAt(i)->side == defeated ? kMajorDefeat : kMajorVictory;
    }
    return;
  }
  std::vector<int32_t> scores;
  for (int32_t i = 0; i < PlayerCount(); ++i) {
    const CPlayer* player = PlayerAt(i);
    const int32_t side = player->side;
    // Only sides 0 and 1 have a score level to ask for; others use 1, which is unweighted.
    const int32_t weighting = side == 0 || side == 1 ? g_hooks.sideScoreLevel(side) : 1;
    scores.push_back(WeightedScore(TheMapManager->VictoryPoints(side), player->Score(), weighting));
  }
  int32_t winner = -1;
  int32_t best = 0;
  for (int32_t i = 0; i < PlayerCount(); ++i) {
    // Starts from 0 and compares strictly, so a winner needs a positive score and the first player
    // leads on a tie, which the ratio below turns into a draw.
    if (scores[static_cast<size_t>(i)] > best) {
      best = scores[static_cast<size_t>(i)];
      winner = i;
    }
  }
  const int32_t other = winner == 0 ? 1 : 0;
  // With no positive score or no second player the results stay as they were. The test also keeps
  // best above 0 for the division.
  if (winner < 0 || other >= PlayerCount()) return;
  // The loser's share of the winner's score: against 100, a score of 49 is a major defeat, 50 to
  // 89 a minor one, and 90 or more a draw.
  const long double x = static_cast<long double>(scores[static_cast<size_t>(other)]) / best;
  int32_t won = kDraw;
  int32_t lost = kDraw;
  if (x < 0.5L) {
    won = kMajorVictory;
    lost = kMajorDefeat;
  } else if (x < static_cast<long double>(0.9f)) {
    won = kMinorVictory;
    lost = kMinorDefeat;
  }
  results_[static_cast<size_t>(winner)] = won;
  results_[static_cast<size_t>(other)] = lost;
}

int32_t CPlayerManager::BattleResult(int32_t i) {
  // Judged afresh on each call, so the answer follows the current scores rather than a stored
  // verdict.
  EvaluateBattle();
  return i >= 0 && i < static_cast<int32_t>(results_.size()) ? results_[static_cast<size_t>(i)] : kNoResult;
}

void CPlayerManager::FinishBattle() {
  // Takes the machine to state 4 on the next update, where players are no longer stepped.
  requestedInput_ = kManagerIdle;
  scenario* battle = GetCurrentScenario();
  if (!battle) return;
  // Captures are settled before the results are asked for below, so BattleResult scores the battle
  // as they leave it.
  battle->settle_captures();
  battle->award_experience();
  const int32_t kind = g_hooks.gameKind();
  if (kind == 1 || kind == 2) battle->return_groups_to_players();
  // Every human player's side gets a distribution of its own, whichever
  // player's comes last.
  ClearMedalDistribution();
  for (int32_t i = 0; i < PlayerCount(); ++i) {
    // Medals are given per side, so the player index is turned into its side, while the result and
    // the human flag go by index.
    battle->award_medals(SideOfPlayer(i), BattleResult(i), IsHumanPlayer(i));
  }
}

}  // namespace BKAI
