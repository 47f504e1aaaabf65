// The program started on the demo install with the drawing it ships with
// (OpenGL, offscreen), the demo battle loaded on the demo world and played
// through the program's frame and drawn: every file the program asks for on
// the way (the world, its models and textures, the soldiers' and vehicles'
// models and animations, the effects of the fighting) is found.
#include <gtest/gtest.h>

#include <string>

#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/GameStartup.h"
#include "support/MissingFiles.h"
#include "support/battlerun/BattleRun.h"

namespace {

class BattleFiles : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
  }
  void TearDown() override {
    UnloadBattleWorld();
    GameShutdown();
    AppTest::TearDown();
  }

  // The diagnostics that report a file asked for and not had.
  std::string NotFoundLines() const { return testing_support::MissingFileLines(capture_.text()); }
};

TEST_F(BattleFiles, ADemoBattleFindsEveryFileItAsksFor) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  EXPECT_EQ(NotFoundLines(), "") << "as the program starts";
  battle_run::BattleSettings settings;
  settings.seed = 3;
  // Long enough for both sides to fire every kind of weapon they carry.
  settings.stepLimit = 900;
  settings.renderEvery = 10;
  battle_run::BattleRun run(settings);
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  run.RunToEnd();
  std::printf("%s\n", run.Summary().c_str());
  run.Finish();
  EXPECT_EQ(NotFoundLines(), "");
  EXPECT_TRUE(capture_.Saw("Attempting to read dff file")) << "the log is the program's";
}

}  // namespace
