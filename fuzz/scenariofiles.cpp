// Operation and campaign files and their saved form are outside input (a
// shipped or edited file, a file the other player sent, a saved game). The
// first byte chooses the form: 0 an operation file for Operation::Load and
// Campaign::CreateFromOperationFile, 1 a campaign file for
// Campaign::CreateFromCampaignFile, otherwise an object-list buffer holding
// "Campaign" and "Operation" records. The files may name the demo
// install's battles and operations (the current folder is the demo
// install, its game database loaded). Nothing may crash, overrun or hang;
// what loads must be valid, answer every getter, write exactly its stream
// size, read back to the same bytes and progress, and advance only by
// outcome levels 0-4, never past its operations.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/GameDatabase.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/GameSystemClasses.h"
#include "gamesystem/Operation.h"
#include "platform/win32/Debug.h"

namespace {

// The file is read by a name inside the current folder, as the game names
// its files (a saved campaign naming one outside it is refused): a scratch
// folder of this process, removed at exit, whose "game" is the demo
// install's.
constexpr const char* kInputName = "input.scn";

std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

std::vector<uint8_t> Serialize(TQ_Util::Object* object) {
  ObjectStream out;
  out.Add(object);
  std::vector<uint8_t> bytes;
  if (!out.SerializeToBuffer(bytes)) std::abort();
  if (bytes.size() != static_cast<size_t>(object->GetStreamSize())) std::abort();
  return bytes;
}

void Touch(const BK_GameSystem::Campaign& c) {
  uint32_t sink = static_cast<uint32_t>(c.GetCurrentPlaceIndex()) + c.GetWorldDisplayName().GetLength() +
                  c.GetWorldFileName().GetLength() + c.GetWorldFileNameUnstripped().GetLength() +
                  c.GetCurrentBattleFileName().GetLength() + static_cast<uint32_t>(c.GetControlSquareCount()) +
                  static_cast<uint32_t>(c.GetVictoryLocationCount()) + c.IsCurrentOperationFresh();
  for (int32_t side = -1; side <= 2; ++side) {
    sink += static_cast<uint32_t>(c.GetReserveList(side).TotalGroups() + c.GetGroupList(side).TotalGroups() +
                                  c.GetPurchasePoints(side)) +
            c.GetBriefingText(side).GetLength() + c.GetVictoryText(side, 0).GetLength();
  }
  sink += static_cast<uint32_t>(c.GetControlSquare(0).x + c.GetVictoryLocationPosition(0).z +
                                c.GetVictoryLocationState(0).pointValue + c.GetPlaceResult(-1));
  for (const String& name : c.GetFileNames()) sink += name.GetLength();
  volatile uint32_t keep = sink;
  (void)keep;
}

// Written and read back, the campaign is the same; reported outcomes move
// it only along its links.
void Check(BK_GameSystem::Campaign* campaign, const uint8_t* levels, size_t count) {
  Touch(*campaign);
  const std::vector<uint8_t> bytes = Serialize(campaign);
  ObjectStream in;
  if (!in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0) || in.GetCount() != 1) std::abort();
  auto* back = dynamic_cast<BK_GameSystem::Campaign*>(in.GetAt(0));
  if (!back || !back->SameProgress(*campaign) || Serialize(back) != bytes) std::abort();
  if (back->GetFileNames() != campaign->GetFileNames()) std::abort();
  for (size_t i = 0; i < count && i < 64; ++i) {
    const int32_t level = static_cast<int8_t>(levels[i]) % 7;
    const bool taken = campaign->ReportResult(level);
    if (taken != BK_GameSystem::IsOutcomeLevel(level)) std::abort();
    if (campaign->CurrentOperationIndex() < -1 || campaign->CurrentOperationIndex() >= campaign->OperationCount()) {
      std::abort();
    }
    Touch(*campaign);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetDebugOutputSink([](const char*) {});
  // The demo install: its battles, operations and group types.
  if (::chdir(TAVO_DEMO_DIR) != 0) std::abort();
  CreateEmptyGameTables();
  LoadGameDatabase();
  RegisterGameSystemClasses();
  ScratchDir() = "/tmp/fuzz_scenariofiles." + std::to_string(getpid());
  if (mkdir(ScratchDir().c_str(), 0700) != 0 && errno != EEXIST) std::abort();
  const std::string game = ScratchDir() + "/game";
  unlink(game.c_str());
  if (symlink(TAVO_DEMO_DIR "/game", game.c_str()) != 0 || chdir(ScratchDir().c_str()) != 0) std::abort();
  std::atexit([] {
    unlink((ScratchDir() + "/" + kInputName).c_str());
    unlink((ScratchDir() + "/game").c_str());
    rmdir(ScratchDir().c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const uint8_t form = data[0];
  ++data;
  --size;
  if (form > 1) {
    std::vector<uint8_t> copy(data, data + size);
    ObjectStream in;
    in.ReadBuffer(copy.data(), static_cast<uint32_t>(copy.size()), 0);
    for (int32_t i = 0; i < in.GetCount(); ++i) {
      TQ_Util::Object* object = in.GetAt(static_cast<uint32_t>(i));
      if (auto* campaign = dynamic_cast<BK_GameSystem::Campaign*>(object)) Check(campaign, data, size);
      if (auto* op = dynamic_cast<BK_GameSystem::Operation*>(object)) {
        if (Serialize(op).size() != static_cast<size_t>(op->GetStreamSize())) std::abort();
        for (int32_t level = 0; level < 5; ++level) op->Advance(level);
      }
    }
    return 0;
  }
  FILE* file = std::fopen(kInputName, "wb");  // truncates
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  const String path(kInputName);
  ObjectRef campaign(form == 0 ? BK_GameSystem::Campaign::CreateFromOperationFile(path, 1)
                               : BK_GameSystem::Campaign::CreateFromCampaignFile(path, 2));
  if (!campaign) return 0;
  auto* c = static_cast<BK_GameSystem::Campaign*>(campaign.Get());
  if (!c->IsValid() || c->IsFinished() || !c->IsFresh()) std::abort();
  Check(c, data, size);
  return 0;
}
