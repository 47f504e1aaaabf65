#pragma once
// What the battle records ask of the players manager (the computer opponent
// owns it): which player holds a side, where that player's home lies, and
// the news that a group finished its orders. The program fills this hook set
// at start-up; the stand-ins know no player.
#include <cstdint>
#include <vector>

// One entry of a player's force list: `count` groups of the group type
// `type` (a row of Group_data_base), and `extra` held apart.
struct ForceListEntry {
  int32_t type = -1;
  int32_t count = 0;
  int32_t extra = 0;
};

struct PlayerHooks {
  // BKAI::CPlayerManager::PlayerOfSide(side): the first player of the side,
  // -1 none.
  int32_t (*playerOfSide)(int32_t side) = [](int32_t) { return -1; };
  // The side of player 0 or 1, -1 none; the stand-in takes the player's
  // index as its side.
  int32_t (*sideOfPlayer)(int32_t player) = [](int32_t player) { return player == 0 || player == 1 ? player : -1; };
  // BKAI::CPlayerManager::PlayerHome(player): the two values kept with that
  // player; false for no such player.
  bool (*playerHome)(int32_t player, int32_t* x, int32_t* z) = [](int32_t, int32_t*, int32_t*) { return false; };
  // BKAI::CPlayerManager::OnGroupOrdersDone(group index).
  void (*onGroupOrdersDone)(int32_t group) = [](int32_t) {};
  // BKAI::CPlayerManager::IsNetworkGame(): two people play over the link,
  // each ordering only the groups of its own player slot.
  bool (*isNetworkGame)() = [] { return false; };
  // BKAI::CPlayerManager::PlayerCount().
  int32_t (*playerCount)() = [] { return int32_t{2}; };
  // BKAI::CPlayerManager::ForceListOfPlayer(player): its entries in order;
  // the stand-in's lists are empty.
  std::vector<ForceListEntry> (*forceListOfPlayer)(int32_t player) = [](int32_t) {
    return std::vector<ForceListEntry>{};
  };
  // One group of each listed type taken from the player's force list
  // (BKAI::GroupList::RemoveGroup on a working copy that then replaces it
  // through BKAI::CPlayerManager::MergeForceList).
  void (*removeForceGroups)(int32_t player, const std::vector<int32_t>& types) = [](int32_t,
                                                                                    const std::vector<int32_t>&) {};
  // BKAI::CPlayerManager::BuyComputerForces().
  void (*buyComputerForces)() = [] {};
};

void SetPlayerHooks(const PlayerHooks& hooks);
const PlayerHooks& GetPlayerHooks();
