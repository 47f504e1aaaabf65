// Every kind of battle the front end offers, played through the real program
// from the menus to its debriefing (every-battle.txt): the full demo battle
// from the scenario selection, each school of the training menu, each
// operation and the demo campaign. Each battle is begun and given up; the
// debriefing's main menu button leads on to the next, and the main menu's
// exit ends the game through the closing picture. Every click of the run is
// a quick one, pressed and released within one frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/e2e/EndToEnd.h"

namespace {

namespace fs = std::filesystem;

// A battle as the task force's diagnostic names it: its file and the
// groups each side took into it.
struct Started {
  std::string file;
  int32_t groups[2];
};

std::vector<Started> BattlesStarted(const std::string& output) {
  std::vector<Started> battles;
  const std::regex line(
      "TaskForceScreen - the task forces are chosen; the battlefield loads: (.*), side 0 (\\d+) groups, side 1 "
      "(\\d+) groups");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
    battles.push_back({(*it)[1].str(), {std::stoi((*it)[2].str()), std::stoi((*it)[3].str())}});
  }
  return battles;
}

TEST(EndToEnd, EveryBattleFromTheMenus) {
  const e2e::Install install;
  e2e::RunOptions options;
  options.steps = 8000;
  options.seconds = 1100;
  const testing_support::ProgramRun run =
      e2e::RunTavo(install, e2e::ScriptPath("every-battle.txt"), "every-battle", options);
  const std::string& output = run.output;
  // It ended by the click on the closing picture, not by the step limit.
  ASSERT_EQ(run.exitCode, 0) << output;
  EXPECT_EQ(output.find("Step limit"), std::string::npos) << output;
  EXPECT_NE(output.find("GameShutdown() - the game has shut down."), std::string::npos) << output;
  const std::vector<std::string> screens = e2e::ScreensOf("every-battle");
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back(), "DemoCloseScreen");

  // The battles in the order the player chose them, each with forces on
  // both sides: the full battle's twenty groups a side, the five schools,
  // the first battles of the three operations, and the campaign's, whose
  // first operation is the first of the list.
  const std::vector<std::string> expected = {
      "game\\battles\\Demo Scenario Two.btl",   "game\\Basic\\NCO School.btl",
      "game\\Basic\\Communications School.btl", "game\\Basic\\Viewing the Battlefield.btl",
      "game\\Basic\\Infantry School.btl",       "game\\Basic\\Armor School.btl",
      "game\\battles\\Demo Scenario One.btl",   "game\\battles\\Demo Scenario Three.btl",
      "game\\battles\\Demo Skirmish.btl",       "game\\battles\\Demo Scenario One.btl"};
  const std::vector<Started> battles = BattlesStarted(output);
  std::vector<std::string> files;
  for (const Started& b : battles) {
    files.push_back(b.file);
    EXPECT_GT(b.groups[0], 0) << b.file;
    EXPECT_GT(b.groups[1], 0) << b.file;
  }
  EXPECT_EQ(files, expected) << output;
  ASSERT_FALSE(battles.empty());
  EXPECT_EQ(battles[0].groups[0], 20);
  EXPECT_EQ(battles[0].groups[1], 20);

  // Each was begun and given up by the player: his major defeat.
  EXPECT_EQ(e2e::Count(output, "\nSession: phase 4 begins"), static_cast<int32_t>(expected.size())) << output;
  EXPECT_EQ(e2e::Count(output, "DebriefingScreen - the battle is over: side 0 major defeat, side 1 major victory"),
            static_cast<int32_t>(expected.size()))
      << output;
  // The campaign goes on after its lost battle: the way back to the main
  // menu saved it.
  EXPECT_TRUE(fs::exists(fs::path(install.path()) / "game" / "save" / "campaigns" / "default.sav"));
}

}  // namespace
