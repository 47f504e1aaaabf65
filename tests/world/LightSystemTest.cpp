// The light system: world lights read from a lights chunk become kit
// lights in the kit world and Direct3D lights in consecutive device slots.
#include <gtest/gtest.h>

#include "platform/kit/Frame.h"
#include "world/EnvironmentSystem.h"
#include "world/LightSystemClass.h"
#include "world/SessionFlagHooks.h"
#include "world/WorldTestSupport.h"

namespace {

using world_testing::WorldTest;

// Sets only the fields the tests look at. The direction keeps the default of WorldLightData, and
// the frame test relies on that when it expects at.y to be near -1.
demodata::WorldLightData Record(int32_t kind, bool enabled, bool inWorld) {
  demodata::WorldLightData l;
  l.kind = kind;
  l.enabled = enabled;
  l.inWorld = inWorld;
  l.range = 50.0f;
  l.diffuse[0] = 1.0f;
  l.diffuse[3] = 1.0f;
  l.position[0] = 5.0f;
  l.position[1] = 6.0f;
  l.position[2] = 7.0f;
  return l;
}

// Each test builds a lights chunk with At, loads it through the environment with Load, and then
// inspects the records, the kit lights and the device through system_, which is borrowed from the
// environment and never deleted here.
class Lights : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The global light system is read only after the environment has started. A failure here ends
    // SetUp, and gtest then skips the test body, so no test runs with a null system_.
    ASSERT_TRUE(StartEnvironment());
    system_ = EnvLib_LightSystem;
  }
  void TearDown() override {
    // The hooks are global, so a pause hook set by one test is dropped before the next test can
    // see it.
    SetSessionFlagHooks({});
    WorldTest::TearDown();
  }
  // Goes through a real file, so the chunk reader is exercised too. A test may call it twice; the
  // second load then meets the kit lights made by the first.
  bool Load(const demodata::WorldLightsData& lights) {
    demodata::WorldFileWriter w;
    demodata::WriteLightsChunk(w, lights);
    demodata::WriteEndChunk(w);
    return LoadEnvironment(WriteWorld("lights.wld", w).c_str());
  }
  // Records at the given indices; the rest switched off.
  demodata::WorldLightsData At(std::initializer_list<std::pair<int, demodata::WorldLightData>> records) {
    demodata::WorldLightsData data;
    data.lights.resize(64);
    // Indices are not checked and must lie in 0 to 63. If an index is given twice, the later
    // record wins.
    for (const auto& [index, record] : records) data.lights[index] = record;
    return data;
  }
  // Gives false both for a missing kit light and for one outside the world, so a test that cares
  // about the difference checks kitLight for null first.
  bool InKitWorld(int index) const {
    const RpLight* kit = system_->Light(index).kitLight;
    return kit && RpLightGetWorld(kit) == world_;
  }
  LightSystemClass* system_ = nullptr;
};

// Slots follow index order among the enabled records: 5, 9 and 40 take slots 0, 1 and 2, while 20
// is switched off and takes none. The order of the braces does not matter, because At places
// records by index.
TEST_F(Lights, EnabledRecordsFillConsecutiveDeviceSlots) {
  ASSERT_TRUE(Load(At({{5, Record(1, true, true)},
                       {9, Record(2, true, false)},
                       {40, Record(3, true, true)},
                       {20, Record(1, false, true)}})));
  system_->ApplyDeviceLights();
  EXPECT_EQ(system_->DeviceLightCount(), 3);
  IDirect3DDevice7* device = EnvLib_Device;
  D3DLIGHT7 light;
  BOOL on = FALSE;
  device->GetLight(0, &light);
  EXPECT_EQ(light.dltType, D3DLIGHT_POINT);
  device->GetLightEnable(0, &on);
  EXPECT_TRUE(on);
  device->GetLight(1, &light);
  EXPECT_EQ(light.dltType, D3DLIGHT_SPOT);
  device->GetLightEnable(1, &on);
  EXPECT_FALSE(on);  // enabled, but not in the world: its slot is off
  device->GetLight(2, &light);
  EXPECT_EQ(light.dltType, D3DLIGHT_DIRECTIONAL);
  EXPECT_FLOAT_EQ(light.dvRange, 50.0f);
  EXPECT_FLOAT_EQ(light.dvPosition.z, 7.0f);
  device->GetLightEnable(2, &on);
  EXPECT_TRUE(on);
  // The kit lights: made for every enabled record, in the world only when asked.
  EXPECT_TRUE(InKitWorld(5));
  // Without this check the next expectation would also pass if record 9 had no kit light at all.
  ASSERT_NE(system_->Light(9).kitLight, nullptr);
  EXPECT_FALSE(InKitWorld(9));
  EXPECT_TRUE(InKitWorld(40));
  EXPECT_EQ(system_->Light(20).kitLight, nullptr);
  system_->RestoreDeviceLights();
}

// Kinds 0 and 7 lie on either side of the known values 1 (point) and 2 (spot), so both must fall
// through to directional for the device light and the kit light alike.
TEST_F(Lights, KindsOtherThanPointAndSpotAreDirectionalOnBothSides) {
  ASSERT_TRUE(Load(At({{0, Record(0, true, true)}, {1, Record(7, true, true)}, {2, Record(1, true, true)}})));
  for (int i : {0, 1}) {
    EXPECT_EQ(system_->Light(i).deviceLight.dltType, D3DLIGHT_DIRECTIONAL) << i;
    EXPECT_EQ(RpLightGetType(system_->Light(i).kitLight), rpLIGHTDIRECTIONAL) << i;
  }
  EXPECT_EQ(RpLightGetType(system_->Light(2).kitLight), rpLIGHTPOINT);
  // Placed by its frame: at the position, pointing along the direction.
  const RwMatrix* ltm = RwFrameGetLTM(RpLightGetFrame(system_->Light(2).kitLight));
  EXPECT_FLOAT_EQ(ltm->pos.x, 5.0f);
  EXPECT_NEAR(ltm->at.y, -1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(RpLightGetRadius(system_->Light(2).kitLight), 50.0f);
}

TEST_F(Lights, AKindChangeMakesANewKitLight) {
  ASSERT_TRUE(Load(At({{3, Record(1, true, true)}})));
  // Same index, new kind: the kit light of kind 1 cannot be kept and has to be replaced rather
  // than updated.
  ASSERT_TRUE(Load(At({{3, Record(2, true, true)}})));
  EXPECT_EQ(RpLightGetType(system_->Light(3).kitLight), rpLIGHTSPOT);
  // The old light left the kit world: the ambient light and the new one remain.
  EXPECT_EQ(world_->lights.size(), 2u);
}

TEST_F(Lights, ApplyingTwiceSavesTheAmbientStateOnce) {
  ASSERT_TRUE(Load(At({{0, Record(1, true, true)}})));
  IDirect3DDevice7* device = EnvLib_Device;
  // Start values that differ from what applying sets. If the second apply saved the states again,
  // it would save 0x99999999, and the restore would bring that back instead of 0x01020304.
  device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0x01020304);
  device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  system_->ApplyDeviceLights();
  system_->ApplyDeviceLights();
  DWORD value = 0;
  device->GetRenderState(D3DRENDERSTATE_LIGHTING, &value);
  EXPECT_EQ(value, static_cast<DWORD>(TRUE));
  device->GetRenderState(D3DRENDERSTATE_AMBIENT, &value);
  // 0.6 x 255 is 153, which is 0x99, in alpha as well as in the three colours.
  EXPECT_EQ(value, 0x99999999u);  // 0.6 of each channel
  system_->RestoreDeviceLights();
  device->GetRenderState(D3DRENDERSTATE_AMBIENT, &value);
  EXPECT_EQ(value, 0x01020304u);
  EXPECT_EQ(system_->DeviceLightCount(), 0);
  system_->RestoreDeviceLights();  // a second restore does nothing
  device->GetRenderState(D3DRENDERSTATE_AMBIENT, &value);
  EXPECT_EQ(value, 0x01020304u);
}

TEST_F(Lights, ClearingWhilePausedLeavesTheLightsInTheWorldUntilTheNextUpdate) {
  ASSERT_TRUE(Load(At({{0, Record(1, true, true)}, {1, Record(3, true, true)}})));
  // A static can be read by the lambda without a capture and outlives the test body, since the
  // hook stays installed until TearDown. It is assigned separately so that a repeated run starts
  // paused again.
  static bool paused;
  paused = true;
  SessionFlagHooks flags;
  flags.paused = [] { return paused; };
  SetSessionFlagHooks(flags);
  // Clear switches the records off and zeroes the chunk value at once, but while the session is
  // paused the kit lights stay where they are.
  system_->Clear();
  EXPECT_FALSE(system_->Light(0).enabled);
  EXPECT_TRUE(InKitWorld(0));
  EXPECT_EQ(system_->ChunkValue(), 0);
  paused = false;
  // The first update after the pause brings the kit side into line with the records and drops both
  // kit lights.
  system_->Update(0.035f);
  EXPECT_EQ(system_->Light(0).kitLight, nullptr);
  EXPECT_EQ(system_->Light(1).kitLight, nullptr);
  EXPECT_EQ(world_->lights.size(), 1u);  // the ambient light
}

TEST_F(Lights, AnUpdateFollowsAMovedKitFrame) {
  ASSERT_TRUE(Load(At({{4, Record(1, true, true)}})));
  RwFrame* frame = RpLightGetFrame(system_->Light(4).kitLight);
  RwMatrix* m = RwFrameGetMatrix(frame);
  m->pos = RwV3d{100, 200, 300};
  // The matrix was written to directly, so the kit has to be told twice: once that the matrix
  // changed and once that the frame's objects need updating.
  RwMatrixUpdate(m);
  RwFrameUpdateObjects(frame);
  // Data flows backwards here: the update copies the frame's position into the record and into the
  // device light.
  system_->Update(0.035f);
  EXPECT_FLOAT_EQ(system_->Light(4).position[1], 200.0f);
  EXPECT_FLOAT_EQ(system_->Light(4).deviceLight.dvPosition.z, 300.0f);
}

// 63 is the last valid index, so 64 and -1 are the nearest values outside the range and must leave
// record 63 alone.
TEST_F(Lights, RemovingSwitchesARecordOffAndIgnoresOtherIndices) {
  ASSERT_TRUE(Load(At({{63, Record(1, true, true)}})));
  system_->RemoveLight(64);
  system_->RemoveLight(-1);
  EXPECT_TRUE(system_->Light(63).enabled);
  system_->RemoveLight(63);
  EXPECT_FALSE(system_->Light(63).enabled);
  // Removal only marks the record; its kit light goes at the next update.
  EXPECT_TRUE(system_->Light(63).dirty);
  system_->Update(0.035f);
  EXPECT_EQ(system_->Light(63).kitLight, nullptr);
}

TEST_F(Lights, TheAmbientColourGoesToTheKitAmbientLight) {
  demodata::WorldLightsData data;
  data.ambient[0] = 0.1f;
  data.ambient[1] = 0.2f;
  data.ambient[2] = 0.3f;
  data.ambient[3] = 1.0f;
  ASSERT_TRUE(Load(data));
  const RwRGBAReal* colour = RpLightGetColor(system_->AmbientLight());
  // Channels are stored red, green, blue, alpha, so green comes from ambient[1]. Three different
  // values would show a swapped order.
  EXPECT_FLOAT_EQ(colour->green, 0.2f);
  EXPECT_EQ(RpLightGetType(system_->AmbientLight()), rpLIGHTAMBIENT);
}

}  // namespace
