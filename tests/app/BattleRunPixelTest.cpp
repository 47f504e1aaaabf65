// The demo battle drawn as it plays: the game started in this process on
// the OpenGL back end (offscreen), the battle run through the program's
// frame, and at a few chosen turns the frame drawn from one fixed camera
// high over the stream east of the field, looking west across both
// deployment zones, the village and the farm. Each frame is left as a PNG under
// the build folder (<build>/pixel-tests/battle-run-turn-N.png) for a person
// to look at; the test checks that the field is drawn and that the deployed
// soldiers and vehicles show on it where the same field without them showed
// ground. (Later frames also differ from the empty field's by its trees'
// sway and its flags, so they are left to the eye.) A close look at the
// player's own men ten seconds after the start
// (battle-run-own-men-turn-100.png) checks that they are still drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "platform/kit/Atomic.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Clump.h"
#include "support/DemoScenery.h"
#include "support/PixelHarness.h"
#include "support/battlerun/BattleRun.h"
#include "world/CameraControllerClass.h"
#include "world/ClumpWrapperClass.h"
#include "world/GameWorldHandles.h"
#include "world/SkyClass.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

// The fixed camera: high over the stream east of side 0's zone, looking
// west across it.
const battlefield_testing::Viewpoint kView{"battle", {385.0f, 110.0f, 125.0f}, {225.0f, 0.0f, 115.0f}};
// The turns drawn.
constexpr int32_t kPictureTurns[] = {5, 300, 900};

class BattleRunPixels : public AppTest {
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

  // The frame drawn from the fixed camera, read back and left as a PNG. One
  // harness reads every frame: closing it would stop the kit under the game.
  std::vector<Rgba> Draw(const std::string& name) {
    if (GameSky) GameSky->enabled = false;
    EXPECT_TRUE(Render());
    PixelHarness& frame = frame_;
    EXPECT_TRUE(frame.ReadBack());
    const std::string png = frame.WritePng(name);
    EXPECT_FALSE(png.empty());
    std::printf("frame written to %s\n", png.c_str());
    std::vector<Rgba> pixels;
    for (int32_t y = 0; y < pixel_testing::kHeight; ++y) {
      for (int32_t x = 0; x < pixel_testing::kWidth; ++x) pixels.push_back(frame.Pixel(x, y));
    }
    return pixels;
  }

  // Pixels far from the empty field's colour at the same place.
  static int32_t Changed(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
    int32_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += !pixel_testing::Near(a[i], b[i], 40);
    return n;
  }

  PixelHarness frame_;
};

TEST_F(BattleRunPixels, TheBattleIsDrawnFromAFixedCameraAtChosenTurns) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  LeaveFrontEnd();
  // The same battle field without a soldier first (its flags wave and turn
  // alike), then the battle, each drawn at the same turns.
  std::vector<Rgba> frames[2][std::size(kPictureTurns)];
  for (const bool fighting : {false, true}) {
    battle_run::BattleSettings settings;
    settings.seed = 5;
    settings.stepLimit = kPictureTurns[std::size(kPictureTurns) - 1];
    if (!fighting) {
      settings.replaceForces = true;
      settings.orders = false;
    }
    // Drawn only at the chosen turns; this machine's camera is the fixed one.
    settings.renderEvery = 0;
    settings.local.cameraEye = kView.eye;
    settings.local.cameraTarget = kView.target;
    battle_run::BattleRun run(settings);
    std::string why;
    ASSERT_TRUE(run.Start(&why)) << why;
    for (size_t k = 0; k < std::size(kPictureTurns); ++k) {
      while (run.Turns() < kPictureTurns[k] && run.Step()) {
      }
      frames[fighting][k] = Draw(std::string(fighting ? "battle-run-turn-" : "battle-run-empty-turn-") +
                                 std::to_string(kPictureTurns[k]));
    }
    if (fighting) std::printf("%s\n", run.Summary().c_str());
  }
  const std::vector<Rgba>& field = frames[0][0];
  int32_t lit = 0;
  for (size_t i = 0; i < field.size(); i += 997) lit += field[i].r + field[i].g + field[i].b > 100;
  EXPECT_GT(lit, static_cast<int32_t>(field.size() / 997 / 2)) << "the field is drawn";
  // Deployed, the soldiers and vehicles stand where the empty field showed
  // ground.
  EXPECT_GT(Changed(frames[0][0], frames[1][0]), 200);
}

// Switches the atomics of every model of side `side`'s infantry on or off.
void ShowInfantryOfSide(int32_t side, bool on) {
  const scenario* battle = GetCurrentScenario();
  for (soldier* s = battle ? battle->soldier_list : nullptr; s; s = s->next_in_battle) {
    if (s->side != side || s->unit_kind != kUnitKindInfantry || s->crew_role != 0) continue;
    const ClumpWrapperClass* model = s->models[s->current_model];
    if (!model || !model->Clump()) continue;
    for (RpAtomic* atomic : model->Clump()->atomics) RpAtomicSetFlags(atomic, on ? 5 : 0);
  }
}

// The player's own men, unseen by the enemy far across the field, stay
// drawn after the battle has started and they have moved and rested a
// while: a close look at one of them, drawn again with his side's infantry
// switched off, differs where they stand.
TEST_F(BattleRunPixels, ThePlayersOwnMenStayDrawnAfterTheStart) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  LeaveFrontEnd();
  battle_run::BattleSettings settings;
  settings.seed = 5;
  settings.renderEvery = 0;
  battle_run::BattleRun run(settings);
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  // Ten seconds after the start.
  while (run.Turns() < 100 && run.Step()) {
  }
  ASSERT_EQ(run.Turns(), 100);
  const scenario* battle = GetCurrentScenario();
  ASSERT_NE(battle, nullptr);
  const soldier* man = nullptr;
  for (const soldier* s = battle->soldier_list; s && !man; s = s->next_in_battle) {
    if (s->side == settings.local.side && s->unit_kind == kUnitKindInfantry && s->crew_role == 0 && s->is_able() &&
        s->seen_by_enemy_state == 0)
      man = s;
  }
  ASSERT_NE(man, nullptr) << "an own infantryman the enemy does not see";
  const RwV3d at = man->position;
  battlefield_testing::DemoScenery::LookFrom(
      {"own men", {at.x + 6.0f, at.y + 4.0f, at.z - 8.0f}, {at.x, at.y + 0.8f, at.z}});
  const std::vector<Rgba> drawn = Draw("battle-run-own-men-turn-100");
  ShowInfantryOfSide(settings.local.side, false);
  const std::vector<Rgba> without = Draw("battle-run-own-men-turn-100-switched-off");
  ShowInfantryOfSide(settings.local.side, true);
  EXPECT_GT(Changed(drawn, without), 500) << "pixels of the player's men about soldier " << man->index;
}

}  // namespace
