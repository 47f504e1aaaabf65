// The effects' drawing on a recording device: what each draw is made with,
// and every state put back as it was found.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "platform/d3d/RecordingDevice.h"
#include "platform/kit/Frame.h"
#include "platform/kit/RenderState.h"
#include "visuals/DirtKickupController.h"
#include "visuals/EffectTestSupport.h"
#include "visuals/GrenadeExplosionController.h"
#include "visuals/MuzzleFlashController.h"
#include "visuals/ShellHole.h"
#include "visuals/SmokeController.h"
#include "visuals/TracerControllerClass.h"
#include "core/AppBattleState.h"
#include "world/EnvironmentSystem.h"

namespace {

using effecttest::EffectTest;

// Points the global device at a recorder for the length of one test and fixes the viewer at (0,
// 10, -50), so that draws which depend on the view are repeatable. The global is cleared in the
// destructor body, before recording_ itself is destroyed.
class EffectDrawing : public EffectTest {
 protected:
  EffectDrawing() {
    EnvLib_Device = recording_.device();
    EnvLib_ViewerPosition[0] = 0;
    EnvLib_ViewerPosition[1] = 10;
    EnvLib_ViewerPosition[2] = -50;
  }
  ~EffectDrawing() override { EnvLib_Device = nullptr; }

  // Index 0 is skipped and stays zero in every snapshot, so two snapshots differ just where a
  // device state differs.
  std::array<DWORD, kD3DRenderStateCount> States() const {
    std::array<DWORD, kD3DRenderStateCount> states{};
    for (int32_t i = 1; i < kD3DRenderStateCount; ++i) states[static_cast<size_t>(i)] = device()->renderState(i);
    return states;
  }
  IDirect3DDevice7* device() const { return recording_.device(); }
  std::vector<const d3d::RecordedCall*> Draws() { return recording_.recorder().Draws(); }

  d3d::RecordingDevice recording_;
};

TEST_F(EffectDrawing, TracersDrawAdditiveCrossedQuadsAndRestoreTheDevice) {
  TracerControllerClass tracers;
  tracers.AddTracer({0, 1, 0}, {0, 1, 100}, 100.0f, 1, nullptr, false);
  // The expected length and position below belong to the state after the second of these updates.
  tracers.Update(0.5f);
  tracers.Update(0.5f);
  const auto before = States();
  D3DMATRIX worldBefore = device()->world();
  tracers.Render();
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  // Both crossed quads go out in one call: 2 * 4 vertices and 2 * 6 indices.
  EXPECT_EQ(draws[0]->numVertices, 8u);
  EXPECT_EQ(draws[0]->numIndices, 12u);
  EXPECT_EQ(draws[0]->fvf, 0x112u);
  // A destination factor of one adds the streak to what is behind it, scaled by the source alpha.
  EXPECT_EQ(draws[0]->renderStates[D3DRENDERSTATE_DESTBLEND], static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(draws[0]->renderStates[D3DRENDERSTATE_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(draws[0]->renderStates[D3DRENDERSTATE_CULLMODE], static_cast<DWORD>(D3DCULL_NONE));
  // The streak's length is its progress: 37.5 of 100 at the second update
  // (turned to trail behind its head).
  EXPECT_NEAR(std::fabs(draws[0]->world._33), 0.375f, 1e-4f);
  // The matrix's translation row holds the head of the streak, at z = 75.
  EXPECT_NEAR(draws[0]->world._43, 75.0f, 1e-3f);
  EXPECT_EQ(States(), before);
  EXPECT_EQ(std::memcmp(&worldBefore, &device()->world(), sizeof worldBefore), 0);
}

TEST_F(EffectDrawing, SpritesAndDecalsRestoreTheDevice) {
  DirtKickupController dirt;
  dirt.AddKickup(0, 0, 0, 1.0f, 0, 0.1f);
  GrenadeExplosionController explosions;
  explosions.AddExplosion(0, 3, 1, 3, 2.0f, 1, 0.0f, false, 0.1f);
  ShellHole holes;
  holes.AddHole({1, 0, 1}, 1, 0.5f, 2.0f, false);
  SmokeController smokes;
  const int32_t s = smokes.AddSmoke(4, 5, 0, 5, 1.0f, 4, 1.0f, 3.0f, 0);
  smokes.Update(0.3f);
  RwFrame* frame = RwFrameCreate();
  MuzzleFlashController flashes;
  const int32_t f = flashes.AddFlash(frame, 0.5f, 2.0f, true);
  // Switched on by hand, as this test doesn't update the flashes.
  flashes.Record(f).on = true;
  // Craters are skipped without this flag, as the next test shows. It is reset before the checks
  // so that it doesn't carry over into other tests.
  App_WorldLoaded = true;
  // Taken after the setup, so the comparison covers the Render calls alone.
  const auto before = States();
  // The kit holds render state values of its own, which a snapshot of the device doesn't cover.
  const uintptr_t zWrite = kit::GetRenderStateValue(rwRENDERSTATEZWRITEENABLE);
  const uintptr_t zTest = kit::GetRenderStateValue(rwRENDERSTATEZTESTENABLE);
  dirt.Render();
  explosions.Render();
  holes.Render();
  smokes.Render();
  flashes.Render();
  App_WorldLoaded = false;
  EXPECT_EQ(States(), before);
  const auto draws = Draws();
  // Dirt 1; explosion sprite and puff 2; crater 1; smoke particles; flash 2.
  int32_t alive = 0;
  for (const auto& p : smokes.Slot(s).particles) alive += p.free ? 0 : 1;
  // With 3 live particles this comes to 1 + 2 + 1 + 3 + 2 = 9. Draws are recorded in the order of
  // the Render calls, so index 0 is the dirt and 1 and 2 are the explosion.
  EXPECT_EQ(static_cast<int32_t>(draws.size()), 1 + 2 + 1 + alive + 2);
  // The explosion's puff is additive, its sprite is not.
  EXPECT_EQ(draws[1]->renderStates[D3DRENDERSTATE_DESTBLEND], static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(draws[2]->renderStates[D3DRENDERSTATE_DESTBLEND], static_cast<DWORD>(D3DBLEND_ONE));
  // The kit's depth states the passes switch off are back as they were.
  EXPECT_EQ(kit::GetRenderStateValue(rwRENDERSTATEZWRITEENABLE), zWrite);
  EXPECT_EQ(kit::GetRenderStateValue(rwRENDERSTATEZTESTENABLE), zTest);
  // The test made the frame and destroys it once the flashes have been drawn.
  RwFrameDestroy(frame);
}

// Relies on App_WorldLoaded being false, which the test above restores. The crater is added as
// usual, so an empty recording shows that Render held it back.
TEST_F(EffectDrawing, CratersAreNotDrawnWithoutABattleWorld) {
  ShellHole holes;
  holes.AddHole({1, 0, 1}, 1, 0.0f, 2.0f, false);
  holes.Render();
  EXPECT_TRUE(Draws().empty());
}

}  // namespace
