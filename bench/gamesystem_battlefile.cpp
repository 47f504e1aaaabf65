// Loading a large battle file: 1 MB of about 40,000 numbered keys (group ids
// and deployment squares), the most the other player may send, through the
// battle loader and the editor's reader. Each numbered key is found in its
// section without a search of the section.
#include <benchmark/benchmark.h>

#include <string>

#include "core/ObjectRef.h"
#include "gamesystem/Battle.h"
#include "gamesystem/EditorBattle.h"
#include "platform/win32/Debug.h"
#include "support/ScopedGroupTable.h"
#include "support/TempDir.h"

namespace {

constexpr int32_t kGroupKeys = 20000;
constexpr int32_t kSquareKeys = 20000;

// A valid battle of two group types a side whose GROUPS_0 and CONTROL_0
// sections hold the many keys.
std::string LargeBattleFile() {
  std::string text = "# Scenario file Large\n# \n\n[Environment]\nWORLDFILE = \"models\\world\\Large.wld\"\n\n";
  text += "[GROUPS_0]\nNUM_GROUPS = " + std::to_string(kGroupKeys) + "\n";
  for (int32_t j = 0; j < kGroupKeys; ++j)
    text += "GROUP_ID_" + std::to_string(j) + " = " + (j % 2 ? "110" : "100") + "\n";
  text += "NUM_RESERVE = 0\n\n[GROUPS_1]\nNUM_GROUPS = 1\nGROUP_ID_0 = 200\nNUM_RESERVE = 0\n\n";
  text += "[CONTROL_0]\nNUM_CONTROL = " + std::to_string(kSquareKeys) + "\n";
  for (int32_t j = 0; j < kSquareKeys; ++j) {
    text += "LOCATION_" + std::to_string(j) + " = <" + std::to_string(100 + j % 140) + " 0 " +
            std::to_string(100 + j / 140) + ">\n";
  }
  text += "\n[CONTROL_1]\nNUM_CONTROL = 20\n";
  for (int32_t j = 0; j < 20; ++j) text += "LOCATION_" + std::to_string(j) + " = <" + std::to_string(j) + " 0 150>\n";
  text +=
      "\n[VICTORY_LOCATIONS]\nNUM_VLOCS = 0\n\n[MISCELLANEOUS]\nPURCHASE_POINTS_0 = 100\nPURCHASE_POINTS_1 = 100\n\n";
  for (int32_t side = 0; side < 2; ++side) {
    text += "[VICTORY_" + std::to_string(side) + "]\n";
    for (const char* key : {"MAJOR_VICTORY", "MINOR_VICTORY", "DRAW", "MINOR_DEFEAT", "MAJOR_DEFEAT"}) {
      text += std::string(key) + " = \"" + key + "\"\n";
    }
    text += "\n";
  }
  text += "[BRIEFING_TEXT]\nBRIEFING_0 = \"Hold\"\nBRIEFING_1 = \"Take\"\n\n[END_OF_FILE]\n";
  return text;
}

// The install holding the file, the group table its ids name, and quiet
// diagnostics, for the life of one benchmark.
class LargeBattle {
 public:
  explicit LargeBattle(benchmark::State& state) : cwd_(dir_.path()) {
    platform::SetDebugOutputSink([](const char*) {});
    const std::string text = LargeBattleFile();
    dir_.Write("game/battles/Large.btl", text);
    bytes_ = static_cast<int64_t>(text.size());
    state.counters["bytes"] = static_cast<double>(bytes_);
    state.counters["keys"] = kGroupKeys + kSquareKeys;
  }
  ~LargeBattle() { platform::SetDebugOutputSink(nullptr); }
  int64_t bytes() const { return bytes_; }

 private:
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
  int64_t bytes_ = 0;
  testing_support::ScopedGroupTable groups_{100, 110, 200, 210};
};

void BM_LoadLargeBattleFile(benchmark::State& state) {
  LargeBattle battle(state);
  for (auto _ : state) {
    ObjectRef loaded(BK_GameSystem::Battle::Load(String("game\\battles\\Large.btl"), 0));
    if (!loaded) {
      state.SkipWithError("the large battle does not load");
      return;
    }
    benchmark::DoNotOptimize(static_cast<BK_GameSystem::Battle*>(loaded.Get())->GetControlSquareCount());
  }
  state.SetBytesProcessed(state.iterations() * battle.bytes());
}
BENCHMARK(BM_LoadLargeBattleFile)->Unit(benchmark::kMillisecond);

void BM_EditorReadsLargeBattleFile(benchmark::State& state) {
  LargeBattle battle(state);
  for (auto _ : state) {
    BK_GameSystem::EditorBattle read;
    if (!BK_GameSystem::ReadEditorBattleFile(String("game\\battles\\Large.btl"), read, nullptr)) {
      state.SkipWithError("the editor does not read the large battle");
      return;
    }
    benchmark::DoNotOptimize(read.groupLists[0][0].Count());
  }
  state.SetBytesProcessed(state.iterations() * battle.bytes());
}
BENCHMARK(BM_EditorReadsLargeBattleFile)->Unit(benchmark::kMillisecond);

}  // namespace
