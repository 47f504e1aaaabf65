/*
 * Checks the order in which the two passes around the world draw the renderables, and how they
 * guard the device state. Probe and Peek objects join the global renderable list as they are
 * constructed; one pass draws the negative priorities, the other those from zero up. Probes report
 * through the shared list of drawn names, while Peek reads the states from the device in
 * EnvLib_Device. That pointer refers to a recording device owned by the fixture, so it is set
 * before each test and cleared after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Renderable.h"
#include "platform/d3d/RecordingDevice.h"
#include "world/EnvironmentSystem.h"
#include "world/RenderPasses.h"

namespace {

std::vector<std::string> drawn;

// Notes its name when drawn; may change a device state while it draws.
class Probe : public Renderable {
 public:
  Probe(int32_t priority, const char* name) : Renderable(priority, name) {}
  void Render() override {
    drawn.emplace_back(Name());
    // The device check matters in the last step of the state test, where this probe is drawn with
    // no device.
    if (changeBlend && EnvLib_Device) EnvLib_Device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  }
  int32_t Query() override { return 0; }
  bool changeBlend = false;
};

// Notes the states it finds when drawn.
class Peek : public Renderable {
 public:
  // Priority 2 draws it after the probe of priority 1, so it sees what that probe changed.
  Peek() : Renderable(2, "peek") {}
  void Render() override {
    // Counted before the device check, so a draw without a device counts too.
    ++draws;
    if (!EnvLib_Device) return;
    EnvLib_Device->GetRenderState(D3DRENDERSTATE_ZENABLE, &z);
    EnvLib_Device->GetTextureStageState(0, D3DTSS_MINFILTER, &min);
    EnvLib_Device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &blend);
  }
  int32_t Query() override { return 0; }
  DWORD z = 0;
  DWORD min = 0;
  DWORD blend = 0;
  int draws = 0;
};

class RenderList : public ::testing::Test {
 protected:
  void SetUp() override {
    drawn.clear();
    EnvLib_Device = recorder_.device();
  }
  void TearDown() override { EnvLib_Device = nullptr; }
  d3d::RecordingDevice recorder_;
};

TEST_F(RenderList, PassesDrawByPriorityInConstructionOrderAndSkipDisabled) {
  Probe late(10001, "cursor");
  Probe sky(-1000, "sky");
  Probe first0(0, "grenades");
  Probe second0(0, "flashes");
  Probe minus1(-1, "minus one");
  Probe off(5, "off");
  off.enabled = false;
  // The lowest priority heads the list although it was constructed second, and the count of six
  // includes the disabled probe.
  EXPECT_EQ(RenderableListHead, &sky);
  EXPECT_EQ(RenderableCount(), 6);

  RenderPassBeforeWorld();
  EXPECT_EQ(drawn, (std::vector<std::string>{"sky", "minus one"}));
  drawn.clear();
  RenderPassAfterWorld();
  // The two of priority 0 keep their construction order; "cursor", constructed first, comes last
  // because of its 10001.
  EXPECT_EQ(drawn, (std::vector<std::string>{"grenades", "flashes", "cursor"}));
}

TEST_F(RenderList, EachPassPutsBackTheStatesItsRenderablesChanged) {
  IDirect3DDevice7* device = EnvLib_Device;
  // These values differ from those expected inside the pass, so a state left behind by the pass
  // cannot pass for a restored one.
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
  device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  D3DMATRIX moved{};
  moved._11 = moved._22 = moved._33 = moved._44 = 1.0f;
  moved._41 = 5.0f;
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &moved);

  Probe changer(1, "changer");
  changer.changeBlend = true;
  Peek peek;

  RenderPassAfterWorld();
  // Inside the pass: the known starting state, and the changes of earlier renderables.
  EXPECT_EQ(peek.z, static_cast<DWORD>(TRUE));
  EXPECT_EQ(peek.min, static_cast<DWORD>(D3DTFN_LINEAR));
  // Blending was off before the pass, so TRUE can only come from the changer: states are not reset
  // between renderables.
  EXPECT_EQ(peek.blend, static_cast<DWORD>(TRUE));
  // After it: the kit's states again.
  DWORD value = 99;
  device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(FALSE));
  device->GetRenderState(D3DRENDERSTATE_ZENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(FALSE));
  device->GetTextureStageState(0, D3DTSS_MINFILTER, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTFN_POINT));
  D3DMATRIX world{};
  device->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  EXPECT_EQ(world._41, 5.0f);

  // Without a device the renderables are still drawn (and draw nothing).
  EnvLib_Device = nullptr;
  RenderPassAfterWorld();
  // One draw with the device and one without.
  EXPECT_EQ(peek.draws, 2);
}

}  // namespace
