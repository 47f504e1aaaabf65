// The Direct3D 7 device's state handling through the recording device: no
// display, no GL. Save/restore brackets as the game writes them, state
// blocks, lights, transforms, draws and their validation, vertex layouts and
// sphere visibility.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d/GlDeviceRenderer.h"
#include "platform/d3d/KitDevice.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/kit/Backends.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Immediate.h"
#include "platform/kit/Raster.h"
#include "platform/kit/RenderBackend.h"
#include "platform/kit/RenderState.h"
#include "tests/platform/kit/KitEngineSupport.h"

namespace {

// Drives the device through its Direct3D interface and judges it by return codes, by values read
// back and by the draws its recorder kept. The fixture gives each test a device of its own, so
// states, lights and blocks set in one test are not on device_ in the next. The vertex layout test
// needs no device and calls LayoutOf directly. The last tests bring in the kit, whose back end and
// recording device are reached through free functions and outlive a test, so they reset or clear
// what they depend on before checking it.
class DeviceState : public ::testing::Test {
 protected:
  // Must stay above device_: members are initialised in declaration order, and device_ is taken
  // from recording_. The pointer is borrowed, so tests do not release it.
  d3d::RecordingDevice recording_;
  IDirect3DDevice7* device_ = recording_.device();
};

// The odd starting value exposes a getter that returns D3D_OK without writing: the caller then
// compares against 0xDEADBEEF instead of a stray zero that might look right. A failed EXPECT does
// not stop the test, so the value is still returned.
DWORD Get(IDirect3DDevice7* d, D3DRENDERSTATETYPE s) {
  DWORD v = 0xDEADBEEF;
  EXPECT_EQ(d->GetRenderState(s, &v), D3D_OK);
  return v;
}

// Works as Get does, for one texture stage. The stage comes before the state type, in the same
// order as the device call.
DWORD GetStage(IDirect3DDevice7* d, DWORD stage, D3DTEXTURESTAGESTATETYPE t) {
  DWORD v = 0xDEADBEEF;
  EXPECT_EQ(d->GetTextureStageState(stage, t, &v), D3D_OK);
  return v;
}

TEST_F(DeviceState, NewDeviceHasDirect3DsDefaults) {
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } cases[] = {{D3DRENDERSTATE_ZENABLE, D3DZB_TRUE},      {D3DRENDERSTATE_ZWRITEENABLE, TRUE},
               {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},  {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
               {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},   {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO},
               {D3DRENDERSTATE_ALPHABLENDENABLE, FALSE},  {D3DRENDERSTATE_ALPHATESTENABLE, FALSE},
               {D3DRENDERSTATE_ALPHAFUNC, D3DCMP_ALWAYS}, {D3DRENDERSTATE_LIGHTING, TRUE},
               {D3DRENDERSTATE_FOGENABLE, FALSE},         {D3DRENDERSTATE_AMBIENT, 0},
               {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},  {D3DRENDERSTATE_COLORVERTEX, TRUE}};
  // The state number is streamed into the message because a failure inside the loop would
  // otherwise not tell which row was wrong.
  for (const Case& c : cases) EXPECT_EQ(Get(device_, c.state), c.value) << c.state;
  EXPECT_EQ(GetStage(device_, 0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
  EXPECT_EQ(GetStage(device_, 0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_SELECTARG1));
  // Stage 0 modulates while stage 1 is disabled, so a new device textures from one stage until
  // stage 1 is turned on.
  EXPECT_EQ(GetStage(device_, 1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
  // The default coordinate set is the stage's own number, so stage 1 reads set 1, not set 0.
  EXPECT_EQ(GetStage(device_, 1, D3DTSS_TEXCOORDINDEX), 1u);
  EXPECT_EQ(GetStage(device_, 0, D3DTSS_MAGFILTER), static_cast<DWORD>(D3DTFG_POINT));
  D3DVIEWPORT7 vp;
  device_->GetViewport(&vp);
  // The viewport starts at 1024 by 768. The out-of-range viewport case further down relies on this
  // width.
  EXPECT_EQ(vp.dwWidth, 1024u);
  EXPECT_EQ(vp.dwHeight, 768u);
}

// The bracket the render passes put around themselves: save, set, restore.
TEST_F(DeviceState, SaveSetRestoreBracketPutsEveryStateBack) {
  const D3DRENDERSTATETYPE states[] = {
      D3DRENDERSTATE_SRCBLEND, D3DRENDERSTATE_DESTBLEND,    D3DRENDERSTATE_ALPHABLENDENABLE, D3DRENDERSTATE_AMBIENT,
      D3DRENDERSTATE_LIGHTING, D3DRENDERSTATE_ZWRITEENABLE, D3DRENDERSTATE_ZENABLE};
  const D3DTEXTURESTAGESTATETYPE stageStates[] = {D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_ALPHAOP,
                                                  D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_COLOROP,
                                                  D3DTSS_MINFILTER, D3DTSS_MAGFILTER};
  // Ambient is moved off its default of 0 first. Otherwise a restore that merely reset the device
  // to defaults would pass.
  device_->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF334455);
  DWORD saved[std::size(states)];
  DWORD savedStage[std::size(stageStates)];
  // All reading is done before the first write below. Saving and setting in one loop could store a
  // value that an earlier set had already changed.
  for (size_t i = 0; i < std::size(states); ++i) device_->GetRenderState(states[i], &saved[i]);
  for (size_t i = 0; i < std::size(stageStates); ++i) device_->GetTextureStageState(0, stageStates[i], &savedStage[i]);
  D3DMATERIAL7 savedMaterial;
  device_->GetMaterial(&savedMaterial);
  D3DMATRIX savedWorld;
  device_->GetTransform(D3DTRANSFORMSTATE_WORLD, &savedWorld);

  // 7 differs from each saved render state value, so a state that fails to be restored shows up in
  // the comparison at the end.
  for (D3DRENDERSTATETYPE s : states) device_->SetRenderState(s, 7);
  for (D3DTEXTURESTAGESTATETYPE t : stageStates) device_->SetTextureStageState(0, t, 3);
  D3DMATERIAL7 m{};
  m.diffuse = {1, 1, 1, 1};
  device_->SetMaterial(&m);
  D3DMATRIX moved = savedWorld;
  // _41 is the x translation in Direct3D's row-vector matrices, so this moves the world 5 units
  // along x and leaves the rest as saved.
  moved._41 = 5;
  device_->SetTransform(D3DTRANSFORMSTATE_WORLD, &moved);

  for (size_t i = 0; i < std::size(states); ++i) device_->SetRenderState(states[i], saved[i]);
  for (size_t i = 0; i < std::size(stageStates); ++i) device_->SetTextureStageState(0, stageStates[i], savedStage[i]);
  device_->SetMaterial(&savedMaterial);
  device_->SetTransform(D3DTRANSFORMSTATE_WORLD, &savedWorld);

  // A second, untouched device with the same ambient serves as the expected result. The loops
  // compare whole tables rather than just the bracketed states, so a set that disturbs some other
  // state is caught too. They start at 1 because 0 is not a valid state number.
  d3d::RecordingDevice fresh;
  fresh.device()->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF334455);
  for (int32_t s = 1; s < kD3DRenderStateCount; ++s) EXPECT_EQ(device_->renderState(s), fresh.device()->renderState(s));
  for (int32_t t = 1; t < kD3DTextureStageStateCount; ++t) {
    EXPECT_EQ(device_->stageState(0, t), fresh.device()->stageState(0, t));
  }
  // This compares bytes, not numbers: even 0.0 against -0.0 would fail, so the restore has to be
  // bit for bit.
  EXPECT_EQ(std::memcmp(&device_->world(), &fresh.device()->world(), sizeof(D3DMATRIX)), 0);
  EXPECT_EQ(std::memcmp(&device_->material(), &fresh.device()->material(), sizeof(D3DMATERIAL7)), 0);
}

TEST_F(DeviceState, AddressSetsBothDirections) {
  device_->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  EXPECT_EQ(GetStage(device_, 0, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_CLAMP));
  EXPECT_EQ(GetStage(device_, 0, D3DTSS_ADDRESSV), static_cast<DWORD>(D3DTADDRESS_CLAMP));
  // Setting V alone must leave U at clamp: the combined state writes both directions once and does
  // not tie them together.
  device_->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
  EXPECT_EQ(GetStage(device_, 0, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_CLAMP));
}

TEST_F(DeviceState, RefusesStatesOutsideItsTables) {
  DWORD v;
  // 0 and 256 lie just outside the accepted render states, one on each side. The cases below
  // likewise try a stage, a stage state and a transform the device has no place for.
  EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(0), 1), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(256), 1), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device_->GetRenderState(D3DRENDERSTATE_ZENABLE, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device_->SetTextureStageState(8, D3DTSS_COLOROP, 1), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device_->GetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(25), &v), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device_->SetTexture(8, nullptr), DDERR_INVALIDPARAMS);
  D3DMATRIX m{};
  EXPECT_EQ(device_->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(16), &m), DDERR_INVALIDPARAMS);
  // Starts at 1000 and is 100 wide, so it ends at 1100, past the 1024 width. The next viewport
  // fits but has zero width, which is refused as well.
  D3DVIEWPORT7 outside{1000, 0, 100, 100, 0, 1};
  EXPECT_EQ(device_->SetViewport(&outside), DDERR_INVALIDPARAMS);
  D3DVIEWPORT7 empty{0, 0, 0, 10, 0, 1};
  EXPECT_EQ(device_->SetViewport(&empty), DDERR_INVALIDPARAMS);
}

TEST_F(DeviceState, SixtyFourLightSlotsEachEnabledOnItsOwn) {
  D3DLIGHT7 light{};
  light.dltType = D3DLIGHT_POINT;
  light.dvRange = 10;
  for (DWORD i = 0; i < 64; ++i) {
    light.dvPosition.x = static_cast<float>(i);
    ASSERT_EQ(device_->SetLight(i, &light), D3D_OK) << i;
    // i % 2 is passed as the enable flag, so odd slots are on and even ones off. That is why slot
    // 41 reads back enabled and slot 40 disabled.
    ASSERT_EQ(device_->LightEnable(i, i % 2), D3D_OK);
  }
  // Slots run from 0 to 63, so 64 is the first one refused, both for setting and for enabling.
  EXPECT_EQ(device_->SetLight(64, &light), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device_->LightEnable(64, TRUE), DDERR_INVALIDPARAMS);
  D3DLIGHT7 got;
  ASSERT_EQ(device_->GetLight(40, &got), D3D_OK);
  EXPECT_EQ(got.dvPosition.x, 40.0f);
  BOOL on;
  device_->GetLightEnable(41, &on);
  EXPECT_TRUE(on);
  device_->GetLightEnable(40, &on);
  EXPECT_FALSE(on);
  // An unknown light type is refused even for a slot that already holds a good light.
  light.dltType = static_cast<D3DLIGHTTYPE>(7);
  EXPECT_EQ(device_->SetLight(0, &light), DDERR_INVALIDPARAMS);
}

TEST_F(DeviceState, EnablingAnUnsetSlotGivesAWhiteDirectionalLight) {
  D3DLIGHT7 got;
  // Reading a slot that was never set is an error, not a zeroed light. Enabling the slot is what
  // fills it, so the same read succeeds two lines later.
  EXPECT_EQ(device_->GetLight(3, &got), DDERR_INVALIDPARAMS);
  ASSERT_EQ(device_->LightEnable(3, TRUE), D3D_OK);
  ASSERT_EQ(device_->GetLight(3, &got), D3D_OK);
  EXPECT_EQ(got.dltType, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(got.dcvDiffuse.r, 1.0f);
  EXPECT_EQ(got.dvDirection.z, 1.0f);
}

// GL has 8 lights: which enabled device lights a draw uses.
TEST_F(DeviceState, ChoosesDirectionalLightsThenTheNearestThatReach) {
  D3DLIGHT7 sun{};
  sun.dltType = D3DLIGHT_DIRECTIONAL;
  sun.dcvDiffuse = {1, 1, 1, 1};
  device_->SetLight(20, &sun);
  device_->LightEnable(20, TRUE);
  // The red value carries the lamp's number, so the chosen lights can be identified afterwards.
  // Lamp 1 has range 5 at distance 10, too far even if the 2.0 passed to ChooseLights is taken
  // off.
  for (DWORD i = 0; i < 12; ++i) {
    D3DLIGHT7 lamp{};
    lamp.dltType = D3DLIGHT_POINT;
    lamp.dvPosition = {static_cast<float>(i) * 10.0f, 0, 0};  // 0, 10, 20 ... from the draw
    lamp.dvRange = i == 1 ? 5.0f : 1000.0f;                   // the lamp at 10 cannot reach
    lamp.dcvDiffuse.r = static_cast<float>(i);
    device_->SetLight(30 + i, &lamp);
    device_->LightEnable(30 + i, TRUE);
  }
  kitgl::GlLight chosen[kitgl::kGlMaxLights];
  float centre[3] = {0, 0, 0};
  int32_t n = d3d::ChooseLights(*device_, centre, 2.0f, chosen);
  // The sun and eleven lamps reach the draw, twelve for eight places. The sun goes first, and the
  // seven nearest lamps fill the rest: 0 and 2 to 7, with lamp 1 out of reach and 8 to 11 too far
  // down the order.
  ASSERT_EQ(n, 8);
  EXPECT_EQ(chosen[0].type, D3DLIGHT_DIRECTIONAL);
  const float lamps[7] = {0, 2, 3, 4, 5, 6, 7};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(chosen[i + 1].diffuse[0], lamps[i]) << i;
  // When all that reach fit they keep their slot order, nearest or not: the
  // same lights reaching two draws are the same GL lights.
  for (DWORD i = 3; i < 11; ++i) device_->LightEnable(30 + i, FALSE);
  centre[0] = 100;
  n = d3d::ChooseLights(*device_, centre, 2.0f, chosen);
  ASSERT_EQ(n, 4);
  // By distance the order would be 11 (10 away), 2 (80 away), 0 (100 away). The expected order is
  // by slot instead.
  const float fitting[3] = {0, 2, 11};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(chosen[i + 1].diffuse[0], fitting[i]) << i;
}

TEST_F(DeviceState, StateBlocksRecordWithoutApplyingThenCaptureAndApply) {
  ASSERT_EQ(device_->BeginStateBlock(), D3D_OK);
  // Recording does not nest. The refused second call leaves the first recording open, and the
  // states set next still go into it.
  EXPECT_EQ(device_->BeginStateBlock(), D3DERR_INBEGINSTATEBLOCK);
  device_->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
  device_->SetRenderState(D3DRENDERSTATE_ALPHAREF, 8);
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  DWORD block = 0;
  ASSERT_EQ(device_->EndStateBlock(&block), D3D_OK);
  EXPECT_NE(block, 0u);
  EXPECT_EQ(Get(device_, D3DRENDERSTATE_ALPHATESTENABLE), static_cast<DWORD>(FALSE));  // recorded only

  // Capture keeps what the device has now; apply sets the recorded values.
  DWORD save = 0;
  // While a block is open, the set calls choose which states it covers. Their values, TRUE and 8,
  // are replaced by the capture below, so they do not matter for this block.
  device_->BeginStateBlock();
  device_->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
  device_->SetRenderState(D3DRENDERSTATE_ALPHAREF, 8);
  device_->EndStateBlock(&save);
  device_->SetRenderState(D3DRENDERSTATE_ALPHAREF, 3);
  // At this point alpha test is off and the reference is 3, and that is what save takes in.
  // Applying block then gives on and 8, and applying save brings back off and 3.
  ASSERT_EQ(device_->CaptureStateBlock(save), D3D_OK);
  ASSERT_EQ(device_->ApplyStateBlock(block), D3D_OK);
  EXPECT_EQ(Get(device_, D3DRENDERSTATE_ALPHATESTENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(Get(device_, D3DRENDERSTATE_ALPHAREF), 8u);
  ASSERT_EQ(device_->ApplyStateBlock(save), D3D_OK);
  EXPECT_EQ(Get(device_, D3DRENDERSTATE_ALPHATESTENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(Get(device_, D3DRENDERSTATE_ALPHAREF), 3u);
  EXPECT_EQ(device_->DeleteStateBlock(block), D3D_OK);
  // A deleted handle is refused, not ignored.
  EXPECT_EQ(device_->ApplyStateBlock(block), DDERR_INVALIDPARAMS);
  DWORD none;
  EXPECT_EQ(device_->EndStateBlock(&none), D3DERR_NOTINBEGINSTATEBLOCK);
}

// Eight floats, 32 bytes, laid out as position, normal and one texture pair. The order must match
// format 0x112, which is D3DFVF_XYZ, D3DFVF_NORMAL and D3DFVF_TEX1 together, because draws receive
// it as raw memory.
struct Vertex {
  float x, y, z, nx, ny, nz, u, v;
};

TEST_F(DeviceState, DrawsAreRecordedWithTheirStates) {
  Vertex v[3] = {};
  WORD indices[3] = {0, 1, 2};
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0x112, v, 3, indices, 3, 0), D3D_OK);
  // The state changes between the two draws, so the checks below show that each record holds the
  // states as they were at its own draw, not as they are when the record is read.
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_LINELIST, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, v, 2, 0), D3D_OK);
  auto draws = recording_.recorder().Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->primitive, D3DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0]->fvf, 0x112u);
  EXPECT_EQ(draws[0]->numIndices, 3u);
  // The recorded vertices are counted in bytes: 3 vertices of 32 bytes give 96.
  EXPECT_EQ(draws[0]->vertices.size(), 3u * 32u);
  EXPECT_EQ(draws[0]->renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(draws[1]->primitive, D3DPT_LINELIST);
  EXPECT_EQ(draws[1]->renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], static_cast<DWORD>(FALSE));
}

TEST_F(DeviceState, RefusesDrawsItCannotReadSafely) {
  Vertex v[3] = {};
  // With 3 vertices the valid indices are 0 to 2, so index 3 would read one vertex past the array.
  WORD past[3] = {0, 1, 3};
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0x112, v, 3, past, 3, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device_->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(9), 0x112, v, 3, 0), D3DERR_INVALIDPRIMITIVETYPE);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_NORMAL, v, 3, 0), D3DERR_INVALIDVERTEXFORMAT);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0x112, nullptr, 3, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0x112, v, 3, nullptr, 3, 0), DDERR_INVALIDPARAMS);
  // A refused draw must leave no record either, so anyone counting draws sees just the accepted
  // ones.
  EXPECT_TRUE(recording_.recorder().Draws().empty());
}

TEST(DeviceVertexLayout, StridesAndOffsetsOfTheGamesFormats) {
  // normal, diffuse and firstTex are byte offsets into the vertex, with -1 for a part the format
  // lacks. For example, the format with D3DFVF_XYZRHW has 16 bytes of position, colour at 16 and
  // texture at 20, and its 8 byte pair ends the vertex at 28.
  struct Case {
    DWORD fvf;
    DWORD stride;
    int32_t normal, diffuse;
    DWORD sets;
    int32_t firstTex;
  } cases[] = {
      {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32, 12, -1, 1, 24},
      {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX3, 48, 12, -1, 3, 24},
      {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28, -1, 16, 1, 20},
      {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, 24, -1, 12, 1, 16},
      {D3DFVF_XYZ | D3DFVF_DIFFUSE, 16, -1, 12, 0, 0},
      {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2, 36, -1, 12, 2, 20},
  };
  for (const Case& c : cases) {
    d3d::VertexLayout l;
    // Has to be an ASSERT: l is not initialised, and after a refusal its fields would be
    // meaningless to compare.
    ASSERT_TRUE(d3d::LayoutOf(c.fvf, &l)) << std::hex << c.fvf;
    EXPECT_EQ(l.stride, c.stride) << std::hex << c.fvf;
    EXPECT_EQ(l.normal, c.normal);
    EXPECT_EQ(l.diffuse, c.diffuse);
    EXPECT_EQ(l.texSets, c.sets);
    // Without texture sets there is no first offset to check, and the 0 in that row is just a
    // filler.
    if (c.sets) {
      EXPECT_EQ(l.texOffset[0], c.firstTex);
    }
  }
  EXPECT_FALSE(d3d::LayoutOf(D3DFVF_NORMAL, nullptr));  // no position
  EXPECT_FALSE(d3d::LayoutOf(0x006, nullptr));          // blend weights
  // A pre-transformed position excludes a normal, since such vertices are not lit. These refusals
  // pass a null layout, so the format has to be rejected before anything is written out.
  EXPECT_FALSE(d3d::LayoutOf(D3DFVF_XYZRHW | D3DFVF_NORMAL, nullptr));
}

TEST_F(DeviceState, SphereVisibilityFlagsSpheresWhollyOutsideAPlane) {
  // Looking along +z from the origin, 90 degree view, near 1, far 100.
  D3DMATRIX proj{};
  proj._11 = 1;
  proj._22 = 1;
  // far / (far - near) is 100 / 99, and _43 is the same times -near. With _34 copying z into w, z
  // 1 maps to depth 0 and z 100 to (10000 - 100) / 99 / 100, which is 1.
  proj._33 = 100.0f / 99.0f;
  proj._34 = 1;
  proj._43 = -100.0f / 99.0f;
  device_->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &proj);
  // At 90 degrees the left plane is x = -z. At z 50 the sphere at x -60 lies about 7.1 beyond it
  // with radius 1, so wholly outside, while the one at -50 is centred on the plane. The last two
  // lie before the near plane and past the far one.
  D3DVECTOR centres[5] = {{0, 0, 50}, {-60, 0, 50}, {-50, 0, 50}, {0, 0, -5}, {0, 0, 200}};
  D3DVALUE radii[5] = {1, 1, 2, 1, 1};
  DWORD results[5];
  ASSERT_EQ(device_->ComputeSphereVisibility(centres, radii, 5, 0, results), D3D_OK);
  // Covers the bits that mark a sphere as wholly outside. D3DCLIP_LEFT is not among them, so a
  // sphere that merely crosses a plane can carry that flag and still pass as visible.
  const DWORD outside = 0x1FFF000;
  EXPECT_EQ(results[0], 0u);
  EXPECT_NE(results[1] & D3DSTATUS_CLIPINTERSECTIONLEFT, 0u);
  EXPECT_EQ(results[2] & outside, 0u);  // crosses the left plane: visible
  EXPECT_NE(results[2] & D3DCLIP_LEFT, 0u);
  EXPECT_NE(results[3] & D3DSTATUS_CLIPINTERSECTIONFRONT, 0u);
  EXPECT_NE(results[4] & D3DSTATUS_CLIPINTERSECTIONBACK, 0u);
  EXPECT_EQ(device_->ComputeSphereVisibility(centres, radii, 5, 1, results), DDERR_INVALIDPARAMS);
}

TEST_F(DeviceState, TextureFormatsAreEnumeratedAsTheGameClassesThem) {
  struct Classes {
    DDPIXELFORMAT opaque{}, oneBit{}, alpha{};
    int seen = 0;
  } classes;
  // The lambda captures nothing, which lets it convert to the plain function pointer the device
  // expects. Results travel through the context pointer instead.
  auto callback = [](DDPIXELFORMAT* f, void* context) -> HRESULT {
    auto* c = static_cast<Classes*>(context);
    // Counted before the filter, so the total of 4 includes formats that the next line passes
    // over.
    ++c->seen;
    if ((f->dwFlags & (DDPF_FOURCC | 0xE0000)) || f->dwRGBBitCount != 16) return D3DENUMRET_OK;
    if (!(f->dwFlags & DDPF_ALPHAPIXELS)) {
      // Sorting is by alpha alone: none, exactly one bit, or more. A later format of the same kind
      // would overwrite an earlier one, so the masks checked below belong to the last of each.
      c->opaque = *f;
    } else if (__builtin_popcount(f->dwRGBAlphaBitMask) == 1) {
      c->oneBit = *f;
    } else {
      c->alpha = *f;
    }
    return D3DENUMRET_OK;
  };
  ASSERT_EQ(device_->EnumTextureFormats(callback, &classes), D3D_OK);
  EXPECT_EQ(classes.seen, 4);
  // The expected masks are a red field in the top five bits, a single alpha bit at the top, and
  // four alpha bits at the top of a 16 bit pixel.
  EXPECT_EQ(classes.opaque.dwRBitMask, 0xF800u);
  EXPECT_EQ(classes.oneBit.dwRGBAlphaBitMask, 0x8000u);
  EXPECT_EQ(classes.alpha.dwRGBAlphaBitMask, 0xF000u);
}

TEST_F(DeviceState, VertexBuffersLockAndDraw) {
  IDirect3D7* d3d7 = nullptr;
  ASSERT_EQ(device_->GetDirect3D(&d3d7), D3D_OK);
  D3DVERTEXBUFFERDESC desc{sizeof desc, D3DVBCAPS_WRITEONLY, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 300};
  IDirect3DVertexBuffer7* vb = nullptr;
  ASSERT_EQ(d3d7->CreateVertexBuffer(&desc, &vb, 0), D3D_OK);
  void* data = nullptr;
  DWORD size = 0;
  ASSERT_EQ(vb->Lock(DDLOCK_WRITEONLY | DDLOCK_DISCARDCONTENTS, &data, &size), D3D_OK);
  // One vertex takes 16 bytes of position, 4 of colour and 8 of texture, so 28, and the lock
  // covers all 300: 8400 bytes.
  EXPECT_EQ(size, 300u * 28u);
  EXPECT_EQ(device_->DrawPrimitiveVB(D3DPT_TRIANGLELIST, vb, 0, 6, 0), DDERR_INVALIDPARAMS);  // still locked
  vb->Unlock();
  EXPECT_EQ(device_->DrawPrimitiveVB(D3DPT_TRIANGLELIST, vb, 0, 6, 0), D3D_OK);
  // Vertices 298 to 303 are asked for, but the buffer ends at 299. With the draw tried while
  // locked also refused, just one of the three is recorded.
  EXPECT_EQ(device_->DrawPrimitiveVB(D3DPT_TRIANGLELIST, vb, 298, 6, 0), DDERR_INVALIDPARAMS);
  ASSERT_EQ(recording_.recorder().Draws().size(), 1u);
  EXPECT_EQ(recording_.recorder().Draws()[0]->numVertices, 6u);
  // Both objects came with a reference for the caller, so the test gives them back.
  vb->Release();
  d3d7->Release();
}

TEST_F(DeviceState, KitDeviceExistsOnlyInsideACameraUpdate) {
  kit::NullBackend* backend = kit_testing::FreshNullBackend();
  ASSERT_NE(backend, nullptr);
  // Checked before the update begins and again after it ends, so a device left over from an
  // earlier update would be noticed.
  EXPECT_EQ(GetKitD3DDevice(), nullptr);
  RwCamera* camera = RwCameraCreate();
  RwFrame* frame = RwFrameCreate();
  RwRaster* raster = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
  RwCameraSetFrame(camera, frame);
  RwCameraSetRaster(camera, raster);
  ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
  IDirect3DDevice7* device = GetKitD3DDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device, d3d::KitRecordingDevice().device());
  RwCameraEndUpdate(camera);
  EXPECT_EQ(GetKitD3DDevice(), nullptr);
  // Destroying the camera does not take its frame and raster along, so they are destroyed
  // separately, after the camera that refers to them.
  RwCameraDestroy(camera);
  RwFrameDestroy(frame);
  RwRasterDestroy(raster);
}

// A run with no display draws nothing and keeps no record of a frame, in the
// kit or on the device the game draws with beside it: nobody reads it, and a
// long battle would otherwise hold every frame it ever drew. A recording back
// end chosen afterwards records both again.
TEST_F(DeviceState, UnrecordedDrawingKeepsNothingOfAFrame) {
  kit_testing::ShutEngine();
  ASSERT_TRUE(kit::UseUnrecordedDrawing());
  // Unrecorded drawing must still run on a NullBackend, otherwise there is no call list to look
  // at. The pointer cast gives null for another type, and the next line stops the test then.
  auto* backend = dynamic_cast<kit::NullBackend*>(&kit::Backend());
  ASSERT_NE(backend, nullptr);
  d3d::RecordingRenderer& recorder = d3d::KitRecordingDevice().recorder();
  // This recorder is shared beyond the test, so calls left by earlier tests would make the
  // emptiness check fail.
  recorder.calls.clear();
  RwCamera* camera = RwCameraCreate();
  RwFrame* frame = RwFrameCreate();
  RwRaster* raster = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
  RwCameraSetFrame(camera, frame);
  RwCameraSetRaster(camera, raster);
  float triangle[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // One frame touches both sides: clear, state, quad and show go to the kit, while a state and a
  // triangle go to the device. The device calls must sit between begin and end, where the device
  // exists. A failing ASSERT leaves just this lambda, not the whole test.
  auto drawFrame = [&] {
    RwRGBA black{0, 0, 0, 255};
    EXPECT_NE(RwCameraClear(camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ), nullptr);
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(1));
    RwIm2DVertex quad[4] = {};
    EXPECT_TRUE(RwIm2DRenderPrimitive(rwPRIMTYPETRIFAN, quad, 4));
    IDirect3DDevice7* device = GetKitD3DDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ, triangle, 3, 0), D3D_OK);
    RwCameraEndUpdate(camera);
    EXPECT_NE(RwCameraShowRaster(camera, nullptr, 0), nullptr);
  };
  drawFrame();
  EXPECT_TRUE(backend->calls.empty());
  EXPECT_TRUE(recorder.calls.empty());

  // The back end is replaced, so the pointer is taken anew. The camera, frame and raster from
  // before are kept, and the same frame is drawn again with only the recording changed.
  backend = kit_testing::FreshNullBackend();
  ASSERT_NE(backend, nullptr);
  drawFrame();
  EXPECT_FALSE(backend->calls.empty());
  // One draw, the triangle: the quad went through the kit and is not counted among the device's
  // draws.
  EXPECT_EQ(recorder.Draws().size(), 1u);
  // Empties the shared recorder so that this frame does not show up in a later test.
  recorder.calls.clear();
  RwCameraDestroy(camera);
  RwFrameDestroy(frame);
  RwRasterDestroy(raster);
}

TEST_F(DeviceState, RasterSurfacesShowTheRastersPixelsAndDieWithThem) {
  kit_testing::ShutEngine();
  ASSERT_TRUE(d3d::PrepareRasterSurfaces());
  RwRaster* raster = RwRasterCreate(4, 2, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  IDirectDrawSurface7* surface = GetRasterSurface(raster);
  ASSERT_NE(surface, nullptr);
  // Asking again for the same raster gives the same surface, not a second one.
  EXPECT_EQ(GetRasterSurface(raster), surface);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(desc.dwWidth, 4u);
  // Four pixels of 4 bytes make a 16 byte row, with no padding.
  EXPECT_EQ(desc.lPitch, 16);
  // Written through the lock and read back through LevelRgba as the first red value, which shows
  // that the surface works on the pixels it reports and not on a detached copy.
  static_cast<uint8_t*>(desc.lpSurface)[0] = 200;
  surface->Unlock(nullptr);
  int32_t w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(surface->LevelRgba(0, &w, &h, &rgba));
  EXPECT_EQ(rgba[0], 200);
  // A device still holding the surface outlives the raster safely.
  device_->SetTexture(0, surface);
  RwRasterDestroy(raster);
  // The surface object is still there for the device to hold, but its pixels went with the raster,
  // so the read must report failure instead of touching freed memory.
  EXPECT_FALSE(device_->texture(0)->LevelRgba(0, &w, &h, &rgba));
  // Unbinds the surface so the device no longer holds it.
  device_->SetTexture(0, nullptr);
  EXPECT_EQ(GetRasterSurface(nullptr), nullptr);
}

}  // namespace
