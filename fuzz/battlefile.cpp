// Battle files and saved battles are outside input. The first byte chooses
// the form: even, the rest is a battle file (".btl") for Battle::Load; odd,
// it is an object-list buffer holding a "Battle" record, as a saved game
// holds one. A battle file is also read by the scenario editor's reader into
// a map of 40 x 40 squares. Nothing may crash, overrun or hang; a battle that
// loads must be valid, write exactly its stream size and read back to the
// same bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "battle/GroupTable.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "gamesystem/Battle.h"
#include "gamesystem/EditorBattle.h"
#include "gamesystem/GameSystemClasses.h"
#include "opponent/CMapManager.h"
#include "platform/win32/Debug.h"

namespace {

// The battle file is read by a name inside the current folder, as the game
// names its files (a saved battle naming one outside it is refused): the
// current folder is a scratch folder of this process, removed at exit.
constexpr const char* kInputName = "input.btl";

std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

// Group ids 100, 110, 200 and 210 in rows 0-3, as the seeds name them.
void MakeGroupTable() {
  static GroupTable table;
  const int32_t ids[] = {100, 110, 200, 210};
  table.count = 4;
  for (int32_t i = 0; i < 4; ++i) {
    table.rows[i].words[kGroupId] = ids[i];
    table.rows[i].words[kGroupBaseStrength] = 50 + 10 * i;
  }
  Group_data_base = &table;
}

std::vector<uint8_t> Serialize(BK_GameSystem::Battle* battle) {
  ObjectStream out;
  out.Add(battle);
  std::vector<uint8_t> bytes;
  if (!out.SerializeToBuffer(bytes)) std::abort();
  if (bytes.size() != static_cast<size_t>(battle->GetStreamSize())) std::abort();
  return bytes;
}

// The battle's bytes read back give a battle that writes the same bytes.
void CheckRoundTrip(BK_GameSystem::Battle* battle) {
  const std::vector<uint8_t> bytes = Serialize(battle);
  ObjectStream in;
  if (!in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0) || in.GetCount() != 1) std::abort();
  auto* back = dynamic_cast<BK_GameSystem::Battle*>(in.GetAt(0));
  if (!back || Serialize(back) != bytes) std::abort();
}

void Touch(const BK_GameSystem::Battle& battle) {
  // Unsigned, so that the sum of any values read wraps instead of overflowing.
  uint32_t sink = static_cast<uint32_t>(battle.GetPlaceIndex()) + static_cast<uint32_t>(battle.GetPurchasePoints(0)) +
                  static_cast<uint32_t>(battle.GetPurchasePoints(1));
  for (int32_t i = -1; i <= battle.GetControlSquareCount(); ++i)
    sink += static_cast<uint32_t>(battle.GetControlSquare(i).x);
  for (int32_t i = -1; i <= battle.GetVictoryLocationCount(); ++i) {
    sink += static_cast<uint32_t>(battle.GetVictoryLocationPosition(i).z) +
            static_cast<uint32_t>(battle.GetVictoryLocationState(i).pointValue);
  }
  for (int32_t side = -1; side <= 2; ++side) {
    sink += static_cast<uint32_t>(battle.GetGroupList(side).TotalValue()) +
            static_cast<uint32_t>(battle.GetReserveList(side).TotalGroups());
    for (int32_t level = -1; level <= 5; ++level) sink += battle.GetVictoryText(side, level).GetLength();
  }
  sink += battle.GetWorldDisplayName().GetLength();
  volatile uint32_t keep = sink;
  (void)keep;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetDebugOutputSink([](const char*) {});
  MakeGroupTable();
  RegisterGameSystemClasses();
  ScratchDir() = "/tmp/fuzz_battlefile." + std::to_string(getpid());
  if (mkdir(ScratchDir().c_str(), 0700) != 0 && errno != EEXIST) std::abort();
  if (chdir(ScratchDir().c_str()) != 0) std::abort();
  std::atexit([] {
    unlink((ScratchDir() + "/" + kInputName).c_str());
    rmdir(ScratchDir().c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool stream = (data[0] & 1) != 0;
  ++data;
  --size;

  if (stream) {
    ObjectStream in;
    in.ReadBuffer(data, static_cast<uint32_t>(size), 0);
    for (int32_t i = 0; i < in.GetCount(); ++i) {
      if (auto* battle = dynamic_cast<BK_GameSystem::Battle*>(in.GetAt(static_cast<uint32_t>(i)))) {
        Touch(*battle);
        CheckRoundTrip(battle);
      }
    }
    return 0;
  }

  FILE* file = std::fopen(kInputName, "wb");  // truncates
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  // The editor's reader: every square it marks lies on the map.
  TheMapManager->Init();
  TheMapManager->SetSize(40, 40);
  BK_GameSystem::EditorBattle edited;
  BK_GameSystem::ReadEditorBattleFile(String(kInputName), edited, nullptr);
  std::vector<BKAI::CMapCell> cells;
  cells = TheMapManager->CopyCells();
  if (cells.size() != 1600) std::abort();
  for (const BKAI::CMapCell& cell : cells) {
    if (cell.holder < -1 || cell.holder > 2 || cell.current.side < -1 || cell.current.side > 2) std::abort();
  }

  ObjectRef hold(BK_GameSystem::Battle::Load(String(kInputName), 0));
  auto* battle = static_cast<BK_GameSystem::Battle*>(hold.Get());
  if (!battle) return 0;
  if (!battle->IsValid()) std::abort();
  Touch(*battle);
  CheckRoundTrip(battle);
  return 0;
}
