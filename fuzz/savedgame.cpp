// A saved game is outside input (a file on disk that anything may have cut
// or changed). The bytes are a saved game as the strategic map, the battle
// set-up and a fresh program resuming it read one, with the demo install's
// game database loaded and the demo operation as the current campaign.
// Nothing may crash, overrun or hang; a save that is refused changes
// nothing (the current campaign, the options and the players stay), and a
// save that is taken gives a valid campaign and players of sides 0-1.
#include "gamesystem/SavedGame.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battle/BattleClasses.h"
#include "battle/GameDatabase.h"
#include "core/ObjectRef.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/GameSystemClasses.h"
#include "opponent/CPlayerManager.h"
#include "opponent/OpponentClasses.h"
#include "platform/win32/Debug.h"

namespace {

const std::string& InputPath() {
  static const std::string path = [] {
    const int fd = ::memfd_create("fuzz-savedgame", 0);
    if (fd < 0) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

TQ_AI::AIOptionsC g_options;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetDebugOutputSink([](const char*) {});
  if (::chdir(TAVO_DEMO_DIR) != 0) std::abort();
  CreateEmptyGameTables();
  LoadGameDatabase();
  RegisterBattleClasses();
  RegisterGameSystemClasses();
  RegisterOpponentClasses();
  AI_Options = &g_options;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  FILE* file = std::fopen(InputPath().c_str(), "wb");  // truncates
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  const String path(InputPath().c_str());

  g_options.SetDefaults();
  g_options.GameKind = 1;
  g_options.SaveName = String("default");
  InstallCampaign(BK_GameSystem::Campaign::CreateFromOperationFile(String("game\\operations\\Demo Operation A.opn"),
                                                                   BK_GameSystem::kOperation));
  ThePlayerManager->CreatePlayers();
  ThePlayerManager->SetPlayerValue(0, 321);

  BK_GameSystem::SavedGame game;
  const bool reads = BK_GameSystem::ReadSavedGame(path, &game);
  BK_GameSystem::IsSavedGameCurrent(path);
  ObjectRef before(CurrentCampaign());
  const TQ_AI::AIOptionsC options = g_options;
  if (BK_GameSystem::ResumeSavedGame(path)) {
    if (!reads || !CurrentCampaign() || !CurrentCampaign()->IsValid() || CurrentCampaign()->IsFinished()) std::abort();
    for (int32_t i = 0; i < ThePlayerManager->PlayerCount(); ++i) {
      const int32_t side = ThePlayerManager->SideOfPlayer(i);
      if (side < -1 || side > 1) std::abort();
    }
    if (g_options.GetSaveFilePath().GetLength() == 0) std::abort();
  } else {
    if (CurrentCampaign() != before.Get() || !g_options.StoredFieldsEqual(options) ||
        !(g_options.SaveName == options.SaveName) || g_options.GameKind != options.GameKind ||
        ThePlayerManager->PlayerValue(0) != 321) {
      std::abort();
    }
  }
  InstallCampaign(nullptr);
  ThePlayerManager->RemovePlayers();
  return 0;
}
