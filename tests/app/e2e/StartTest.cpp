// The shortest end-to-end run: the game starts, the intro is skipped, the
// main menu's exit leads through the closing screen out of the game.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/e2e/EndToEnd.h"

namespace {

TEST(EndToEnd, TheGameStartsAndQuitsFromTheMainMenu) {
  const e2e::Install install;
  e2e::RunOptions options;
  options.steps = 2000;
  const testing_support::ProgramRun run = e2e::RunTavo(install, e2e::ScriptPath("start.txt"), "start", options);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("Step limit"), std::string::npos) << run.output;
  EXPECT_EQ(e2e::Count(run.output, "Input script: saw \"play_music(music0.wav)\""), 1) << run.output;
  EXPECT_TRUE(std::filesystem::exists(e2e::PictureDir() + "/e2e-start.png"));
  EXPECT_TRUE(std::filesystem::exists(e2e::PictureDir() + "/screens/start"));
}

}  // namespace
