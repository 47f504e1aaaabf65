#pragma once
// What the task-force message asks of the task-force screen above the
// computer opponent: to store the other player's choice, and the news that
// both players' choices are in. The program fills this hook set at start-up;
// the stand-ins do nothing.
#include <cstdint>

namespace BKAI {
class GroupList;
}

struct TaskForceScreenHooks {
  // TaskForceScreen::SetPlayerTaskForce(offered, chosen, points): copies
  // under the other player's index.
  void (*setPlayerTaskForce)(const BKAI::GroupList& offered, const BKAI::GroupList& chosen,
                             int32_t points) = [](const BKAI::GroupList&, const BKAI::GroupList&, int32_t) {};
  // TaskForceScreen::OnPeerTaskForceReceived.
  void (*onPeerTaskForceReceived)() = [] {};
};

void SetTaskForceScreenHooks(const TaskForceScreenHooks& hooks);
const TaskForceScreenHooks& GetTaskForceScreenHooks();
