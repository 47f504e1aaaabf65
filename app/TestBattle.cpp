#include "app/TestBattle.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/CurrentBattle.h"
#include "battle/BattleStart.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/team.h"
#include "battleui/InGameScreen.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Battle.h"
#include "interface/InterfaceControllerClass.h"
#include "net/Session.h"
#include "opponent/CPlayer.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"

namespace {

constexpr float kSquareSize = 10.0f;

// The battle's time limit in battle-clock milliseconds, -1 for none.
int32_t TimeLimitMs() {
  constexpr int32_t kLimits[4] = {900000, 1800000, 2700000, -1};
  const int32_t choice = AI_Options ? AI_Options->TimeLimit : 0;
  return choice >= 0 && choice < 4 ? kLimits[choice] : kLimits[0];
}

// Each side's groups spread over the side's deployment squares of the
// battle file, one square per group in file order.
void DeployOnControlSquares(const BK_GameSystem::Battle& file) {
  scenario& battle = *GetCurrentScenario();
  for (int32_t side = 0; side < 2; ++side) {
    std::vector<RwV3d> squares;
    for (int32_t i = 0; i < file.GetControlSquareCount(); ++i) {
      const BK_GameSystem::ControlSquare square = file.GetControlSquare(i);
      if (square.side == side) {
        squares.push_back(RwV3d{(static_cast<float>(square.x) + 0.5f) * kSquareSize, 0.0f,
                                (static_cast<float>(square.z) + 0.5f) * kSquareSize});
      }
    }
    std::vector<full_group*> groups;
    for (int32_t g = 0; g < battle.num_groups && IsUnitIndex(g); ++g) {
      if (group_table[g] && group_table[g]->side == side) groups.push_back(group_table[g]);
    }
    if (squares.empty()) continue;
    for (size_t k = 0; k < groups.size(); ++k) {
      const RwV3d point = squares[k * squares.size() / groups.size()];
      groups[k]->team_deployment_point = point;
      for (team* t = groups[k]->first_team; t; t = t->next_in_group) t->assigned_deployment_point = point;
    }
  }
  battle.place_teams();
}

}  // namespace

bool EnterBattleFromTestHook() {
  const char* path = std::getenv("TAVO_START_BATTLE");
  if (!path || !*path) return false;
  auto refuse = [path](const char* why) {
    OutputDebugStringA(("EnterBattleFromTestHook - " + std::string(path) + ": " + why + "\n").c_str());
    return false;
  };
  if (!ThePlayerManager || !Net_Session || !TheScreenStack) return refuse("the game has not started");
  if (!SelectBattleFile(path)) return refuse("the battle file did not load");
  const BK_GameSystem::Battle* file = CurrentBattle();
  ThePlayerManager->CreatePlayers();
  ThePlayerManager->SetupVersusComputer();
  for (int32_t player = 0; player < ThePlayerManager->PlayerCount(); ++player) {
    const int32_t side = ThePlayerManager->SideOfPlayer(player);
    ThePlayerManager->MergeForceList(player, file->GetGroupList(side));
  }
  if (!StartBattle()) return refuse("the battle did not start");
  DeployOnControlSquares(*file);
  // The deployment is over at once: the start of the battle goes to the
  // session, which runs it on its next frame, as the task-force screen's
  // start does. The fade-in is the computer player's to post once it has
  // set up; a second one would start the fade over on a later frame.
  TQ_Net::Session& session = *Net_Session;
  session.SetBattleEndTime(TimeLimitMs());
  session.phase = TQ_Net::kPhaseDeployment;
  session.ResetTurnCounter();
  session.battleTurn = 0;
  session.paused = false;
  // The battle is started straight from the program's start: the intro (and
  // any front-end screen) leaves, else it stays drawn under the battle and
  // hands over to the main menu, taking the battle down, once it ends.
  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheInGameScreen);
  session.SendStartGame();
  return true;
}
