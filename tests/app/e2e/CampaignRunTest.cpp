// A campaign played through the real program as a player plays it, in
// processes of their own: from the main menu to the scenario selection's
// campaigns (a look at the first battle's ground on the scenario map on the
// way), the strategic map and the task force into the first battle of the
// short demo campaign, which the Allied player wins; the debriefing, the
// outcome video and back, and the game saved under a name of the player's
// in the save pop-up. One process then goes on: next battle saves the game
// again and leads to the strategic map, which restores the players from
// that save, and through the task force into the next battle, where the
// squads that survived the skirmish fight beside the battle's own force.
// The other process leaves for the main menu, which saves the game as well,
// and quits there.
//
// Checked from the outside: both end by their own quit; the screens come in
// their order; both are the same run up to the save (the same first-battle
// hashes, the same bytes saved); the save reads back whole, with the
// campaign moved on past a victory and the surviving squads in the Allied
// player's force; and the next battle's panel shows those squads beside the
// battle's own groups.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/ClassRegistration.h"
#include "app/e2e/EndToEnd.h"
#include "battle/GameDatabase.h"
#include "battleui/UnitMonitors.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/SavedGame.h"
#include "opponent/CPlayer.h"
#include "platform/kit/Image.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Hashes = std::vector<std::pair<int64_t, uint64_t>>;

// The skirmish's forces: two Allied rifle squads, one German; the small
// battle that follows it gives the Allied player five groups of its own.
constexpr int32_t kSkirmishAlliedGroups = 2;
constexpr int32_t kNextBattleAlliedGroups = 5;
// The outcome level of an Allied major victory.
constexpr int32_t kAlliedMajorVictory = 0;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The script of one process: the shared way to the save, then its ending.
std::string WholeScript(const e2e::Install& install, const std::string& ending) {
  const std::string path = install.path() + "/" + ending;
  std::ofstream(path) << ReadBytes(e2e::ScriptPath("campaign-first-battle.txt")) << ReadBytes(e2e::ScriptPath(ending));
  return path;
}

// The battles of a hash file: a battle's steps count from 1.
std::vector<Hashes> Battles(const Hashes& hashes) {
  std::vector<Hashes> battles;
  for (const auto& line : hashes) {
    if (battles.empty() || line.first <= battles.back().back().first) battles.emplace_back();
    battles.back().push_back(line);
  }
  return battles;
}

// Whether `wanted` stand in `names` in this order (others between them).
bool InOrder(const std::vector<std::string>& names, const std::vector<std::string>& wanted) {
  size_t next = 0;
  for (const std::string& name : names) {
    if (next < wanted.size() && name == wanted[next]) ++next;
  }
  return next == wanted.size();
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

// How many group monitors the battle panel of a frame shows: the slots,
// from the first, whose monitor picture is drawn over the panel's plain
// background.
int32_t GroupMonitorsShown(const std::string& png) {
  RwImage* image = RtPNGImageRead(png.c_str());
  if (!image) return -1;
  const auto pixel = [image](int32_t x, int32_t y) {
    const RwUInt8* p = image->cpPixels + y * image->stride + x * 4;
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
  };
  // Between two monitors of the first row the panel shows its background.
  const POINT gap = unitmonitors::GroupSlotOrigin(0);
  const uint32_t background = pixel(gap.x + unitmonitors::kGroupMonitorWidth + 1, gap.y + 10);
  int32_t shown = 0;
  for (int32_t slot = 0; slot < unitmonitors::kGroupSlots; ++slot) {
    const POINT origin = unitmonitors::GroupSlotOrigin(slot);
    // The monitor's own frame, at its left edge.
    if (pixel(origin.x + 2, origin.y + 15) == background) break;
    ++shown;
  }
  RwImageDestroy(image);
  return shown;
}

struct CampaignRun {
  e2e::Install install;
  testing_support::ProgramRun run;
  Hashes hashes;
  fs::path saves;
};

void Play(CampaignRun& r, const std::string& ending, const std::string& runName) {
  e2e::RunOptions options;
  options.steps = 12000;
  r.run = e2e::RunTavo(r.install, WholeScript(r.install, ending), runName, options);
  r.hashes = e2e::ReadHashes(r.install.HashFile());
  r.saves = fs::path(r.install.path()) / "game" / "save" / "campaigns";
}

// What every run of the campaign shows: its own quit, the scripted waits
// all met, no save refused.
void ExpectCleanRun(const CampaignRun& r) {
  EXPECT_EQ(r.run.exitCode, 0) << r.run.output;
  EXPECT_EQ(r.run.output.find("Step limit"), std::string::npos) << r.run.output;
  EXPECT_EQ(e2e::Count(r.run.output, "Input script: waiting for"), e2e::Count(r.run.output, "Input script: saw"))
      << r.run.output;
  EXPECT_EQ(r.run.output.find("Saved game "), std::string::npos) << r.run.output;
  EXPECT_EQ(r.run.output.find("LoadPlayersFromFile() -"), std::string::npos) << r.run.output;
}

}  // namespace

TEST(EndToEnd, CampaignCarriesOnFromItsSave) {
  // The player who goes on after the save and the one who quits after it,
  // each in a process of its own, side by side.
  CampaignRun on;
  CampaignRun off;
  auto playingOn = std::async(std::launch::async, [&on] { Play(on, "campaign-plays-on.txt", "campaign"); });
  auto quitting = std::async(std::launch::async, [&off] { Play(off, "campaign-quits.txt", "campaign-quit"); });
  playingOn.get();
  quitting.get();

  ExpectCleanRun(on);
  EXPECT_EQ(e2e::Count(on.run.output, "Input script: saw"), 6) << on.run.output;
  const std::vector<std::string> screens = e2e::ScreensOf("campaign");
  EXPECT_TRUE(InOrder(screens, {"MainMenuScreen", "GameScreen", "MapScreen", "StrategicScreen", "TaskForceScreen",
                                "DebriefingScreen", "VictoryVideoScreen", "SavePopupScreen"}))
      << Joined(screens);
  // Two battles: the skirmish to its end, some turns of the next.
  const std::vector<Hashes> battlesOn = Battles(on.hashes);
  ASSERT_EQ(battlesOn.size(), 2u);
  EXPECT_GT(battlesOn[1].size(), 100u);
  // The named save and the automatic save of next battle.
  EXPECT_TRUE(fs::exists(on.saves / "Skirmish Won.sav"));
  EXPECT_TRUE(fs::exists(on.saves / "default.sav"));
  // The next battle's panel: the two squads carried over beside the
  // battle's own five groups.
  EXPECT_EQ(GroupMonitorsShown(e2e::PictureDir() + "/e2e-campaign.png"),
            kNextBattleAlliedGroups + kSkirmishAlliedGroups);

  ExpectCleanRun(off);
  EXPECT_EQ(e2e::Count(off.run.output, "Input script: saw"), 5) << off.run.output;
  EXPECT_EQ(e2e::ScreensOf("campaign-quit"), screens);
  // The same run up to the save: the same skirmish, step for step, and the
  // same saves, the named one and the automatic one of leaving.
  const std::vector<Hashes> battlesOff = Battles(off.hashes);
  ASSERT_EQ(battlesOff.size(), 1u);
  EXPECT_EQ(battlesOff[0], battlesOn[0]);
  for (const char* name : {"Skirmish Won.sav", "default.sav"}) {
    ASSERT_TRUE(fs::exists(off.saves / name)) << name;
    EXPECT_EQ(ReadBytes(off.saves / name), ReadBytes(on.saves / name)) << name;
  }

  // The save reads back whole: the campaign past the skirmish's victory on
  // to its next battle, the Allied player's force the squads that
  // survived.
  RegisterAllClasses();
  const testing_support::ScopedCurrentDir cwd(off.install.path());
  // The group types of the forces are checked against the game's database.
  CreateEmptyGameTables();
  LoadGameDatabase();
  BK_GameSystem::SavedGame saved;
  ASSERT_TRUE(BK_GameSystem::ReadSavedGame(String("game\\save\\campaigns\\Skirmish Won.sav"), &saved));
  const auto* campaign = static_cast<const BK_GameSystem::Campaign*>(saved.campaign.Get());
  ASSERT_NE(campaign, nullptr);
  EXPECT_FALSE(campaign->IsFresh());
  EXPECT_FALSE(campaign->IsFinished());
  ASSERT_NE(campaign->CurrentOperation(), nullptr);
  EXPECT_EQ(campaign->CurrentOperation()->CurrentEntry(), 1);
  ASSERT_EQ(campaign->GetResults().size(), 1u);
  EXPECT_EQ(campaign->GetResults().begin()->second, kAlliedMajorVictory);
  int32_t alliedGroups = -1;
  for (const ObjectRef& player : saved.players) {
    const auto* p = static_cast<const BKAI::CPlayer*>(player.Get());
    if (p->side == 0) alliedGroups = p->forceList.TotalGroups();
  }
  EXPECT_EQ(alliedGroups, kSkirmishAlliedGroups);
  EXPECT_GE(saved.groups, kSkirmishAlliedGroups);
  FreeGameTables();
}
