#include "app/RunRecords.h"

#include <cstdio>

#include "app/BattleStateHash.h"
#include "net/Event.h"
#include "net/Session.h"
#include "platform/win32/Debug.h"

std::string App_StateHashPath;

namespace {

FILE* g_hashFile = nullptr;
bool g_hashFileFailed = false;

}  // namespace

void RecordBattleStep() {
  if (App_StateHashPath.empty() || g_hashFileFailed) return;
  // Only the battle's own steps, the deployment's and the fight's, numbered
  // by the turn both machines count from the deployment's first. The steps
  // on the loaded battlefield before the deployment begins (while the
  // task-force screen fades out) are no turn of the battle.
  const TQ_Net::Session* session = Net_Session;
  if (!session || (session->phase != TQ_Net::kPhaseDeployment && session->phase != TQ_Net::kPhaseBattle)) return;
  if (!g_hashFile) {
    g_hashFile = std::fopen(App_StateHashPath.c_str(), "w");
    if (!g_hashFile) {
      g_hashFileFailed = true;
      OutputDebugStringA(("State hashes: cannot write " + App_StateHashPath + "\n").c_str());
      return;
    }
  }
  std::fprintf(g_hashFile, "%lld %016llx\n", static_cast<long long>(session->battleTurn),
               static_cast<unsigned long long>(app::BattleStateHash()));
  std::fflush(g_hashFile);
}
