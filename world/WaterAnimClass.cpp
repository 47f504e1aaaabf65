/*
 * Loads animated water surfaces, one record per water type, and draws each placement with the
 * picture its type's frame counter selects. AddWater turns a model name into a type; the first
 * placement loads the mesh and pictures, later ones only add an instance. Render moves a shared
 * 100 ms clock on and then draws every active record. The records are file globals, so a second
 * WaterAnimClass object would reset and share the same ones.
 */
#include "world/WaterAnimClass.h"

#include <cstdio>
#include <string>

#include "core/Geometry.h"
#include "core/PerformanceTimer.h"
#include "interface/Texture.h"
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/RenderState.h"
#include "world/EnvironmentSystem.h"
#include "world/ModelFile.h"
#include "world/RenderPasses.h"

int32_t WaterFrameDivider = 2;
int32_t WaterMaxFrames = 100;
int32_t WaterAnimClock = 0;
float WaterLevel = 0.0f;

namespace {

constexpr const char* kName = "WaterAnim";
constexpr const char* kModelFolder = "models\\world_objects\\";
// The frame pictures are loaded like tiles.
constexpr int32_t kFrameFlags = TQ_Util::TextureFlagTile;
constexpr DWORD kWaterVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr int32_t kTickMs = 100;
// Instances turn like placed models: the heading is half a turn off.
constexpr float kHeadingTurn = 180.0f;
constexpr float kDegrees = 0.017453292f;
// The surface is drawn this much above where it was placed.
constexpr float kSurfaceLift = 0.1f;

WaterType g_records[WaterAnimClass::kRecordCount];

uint32_t (*g_clock)() = nullptr;
bool g_clockStarted = false;
uint32_t g_lastMs = 0;

// A clock set through SetClock takes the place of the real one; null means the real one.
uint32_t NowMs() { return g_clock ? g_clock() : GetTimeMs(); }

void* StateValue(uintptr_t value) { return reinterpret_cast<void*>(value); }

// Meshes and pictures are let go before the record is overwritten, since the assignment at the end
// would lose the pointers. Works on an empty record too.
void ResetRecord(WaterType& r) {
  for (MeshCopy*& mesh : r.meshes) {
    if (mesh) {
      mesh->Free();
      delete mesh;
      mesh = nullptr;
    }
  }
  for (ObjectRef& frame : r.frames) frame.Release();
  r = WaterType{};
}

// The model's own offset is added on x and y but subtracted on z. Headings are kept in degrees, so
// 90 is stored as 270. The caller keeps i below kMaxInstances.
void SetInstance(WaterType& r, int32_t i, const RwV3d& position, float heading) {
  r.instancePositions[i][0] = position.x + r.modelOffset[0];
  r.instancePositions[i][1] = position.y + r.modelOffset[1];
  r.instancePositions[i][2] = position.z - r.modelOffset[2];
  r.instanceHeadings[i] = heading + kHeadingTurn;
}

// The frame of the clump's atomic inside the model; the last atomic's wins.
RpAtomic* TakeOffset(RpAtomic* atomic, void* data) {
  auto* offset = static_cast<float*>(data);
  if (RwFrame* frame = RpAtomicGetFrame(atomic)) {
    const RwMatrix* m = RwFrameGetLTM(frame);
    offset[0] = m->pos.x;
    offset[1] = m->pos.y;
    offset[2] = m->pos.z;
  }
  // Returning the atomic lets the clump's iteration go on; a null would stop it.
  return atomic;
}

}  // namespace

WaterAnimClass::WaterAnimClass() : Renderable(kRenderPriority, kName), Updateable(kUpdatePriority, kName) {
  for (WaterType& r : g_records) ResetRecord(r);
  WaterLevel = 0.0f;
}

WaterAnimClass::~WaterAnimClass() {
  for (WaterType& r : g_records) {
    if (r.active) ResetRecord(r);
  }
}

WaterType& WaterAnimClass::Record(int32_t i) { return g_records[i]; }

String WaterAnimClass::TypeName(int32_t type) {
  if (type == 0) return String("still_water.DFF");
  if (type == 1) return String("80_80water.DFF");
  // Type 7 gives "water_7.DFF"; the first two types have names of their own.
  return String(("water_" + std::to_string(type) + ".DFF").c_str());
}

String WaterAnimClass::FrameName(int32_t type, int32_t frame) {
  char name[64];
  // Frame numbers are padded to two digits: type 3 gives "water_3_07.bmp" for frame 7 and
  // "water_3_12.bmp" for frame 12.
  std::snprintf(name, sizeof name, "water_%d_%s%d.bmp", type, frame < 10 ? "0" : "", frame);
  return String(name);
}

// False means that the name is no known water type or that its pictures could not be loaded. A
// full instance table or an unreadable model still returns true.
bool WaterAnimClass::AddWater(const String& name, const RwV3d& position, float heading) {
  int32_t type = -1;
  for (int32_t i = 0; i < kTypeCount && type < 0; ++i) {
    if (name == TypeName(i)) type = i;
  }
  if (type < 0) return false;
  WaterType& r = g_records[type];
  // The index is set only once the pictures are loaded, so a match means the type is ready and
  // just needs another instance.
  if (r.typeIndex == type) {
    // The instance table holds 20 placements; later ones are left out.
    if (r.instanceCount < WaterType::kMaxInstances) {
      SetInstance(r, r.instanceCount, position, heading);
      ++r.instanceCount;
    }
    return true;
  }

  const std::string path = std::string(kModelFolder) + name.GetNarrow();
  RpClump* clump = ReadClumpFromFile(path.c_str(), nullptr);
  if (!clump) return true;
  // The offset must be read before SetInstance, which works it into the stored position.
  RpClumpForAllAtomics(clump, TakeOffset, r.modelOffset);
  r.meshes[0] = CopyClumpMesh(clump);
  SetInstance(r, 0, position, heading);
  // Set when a type is first loaded; further placements of that type leave it alone.
  WaterLevel = position.y - r.modelOffset[1];
  r.active = true;
  r.currentFrame = 0;
  bool result = true;
  if (!r.framesLoaded) {
    r.frameCount = LoadFrames(type);
    if (r.frameCount > 0) {
      ++loadedTypes_;
      r.framesLoaded = true;
      r.typeIndex = type;
      r.instanceCount = 1;
    } else {
      // Without pictures the mesh is freed and the record made inactive again, so Render skips it
      // and a later placement starts the load afresh.
      if (r.meshes[0]) {
        r.meshes[0]->Free();
        delete r.meshes[0];
        r.meshes[0] = nullptr;
      }
      r.active = false;
      result = false;
    }
  }
  // The record draws from its mesh copy, so the clump is not kept.
  RpClumpDestroy(clump);
  return result;
}

int32_t WaterAnimClass::LoadFrames(int32_t type) {
  if (type < 0 || type >= kRecordCount) return 0;
  WaterType& r = g_records[type];
  // The console's limit is held to the size of the frame table. A limit of 0 or less loads
  // nothing, which AddWater treats as a failure.
  const int32_t most = WaterMaxFrames < WaterType::kMaxFrames ? WaterMaxFrames : WaterType::kMaxFrames;
  int32_t n = 0;
  for (; n < most; ++n) {
    // The frames run to the first number without a picture, which is looked
    // for quietly: its absence ends the sequence and is no fault.
    String found = FrameName(type, n);
    if (!TQ_Util::Texture::FindTextureFile(found)) break;
    TQ_Util::Texture* frame = TQ_Util::Texture::Load(FrameName(type, n), kFrameFlags, String());
    if (!frame) break;
    r.frames[n].AssignPointer(frame);
  }
  return n;
}

void WaterAnimClass::Render() {
  // The clock runs on real time, whether or not the game is paused.
  const uint32_t now = NowMs();
  // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10
  // is 32 ms. The first render counts as no time.
  const uint32_t elapsed = g_clockStarted ? now - g_lastMs : 0;
  g_clockStarted = true;
  g_lastMs = now;
  // A long gap (the first render after a pause of the program) is one tick.
  const int64_t clock = static_cast<int64_t>(WaterAnimClock) + static_cast<int64_t>(elapsed);
  bool tick = false;
  if (clock >= kTickMs) {
    // The remainder is dropped: 95 ms stored plus 30 elapsed makes one tick and restarts at 0, not
    // 25.
    WaterAnimClock = 0;
    tick = true;
  } else {
    WaterAnimClock = static_cast<int32_t>(clock);
  }

  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  // The divider comes from the console; none below 1 divides.
  const int32_t divider = WaterFrameDivider > 0 ? WaterFrameDivider : 1;
  SavedBlendStates states;
  // Paired with Restore at the end; a return added in between would leave the changed states on
  // the device.
  states.Save(device);
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(1));
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  D3DMATRIX saved{};
  device->GetTransform(D3DTRANSFORMSTATE_WORLD, &saved);
  SetWorldTransformIdentity();

  for (WaterType& r : g_records) {
    if (!r.active) continue;
    MeshCopy* mesh = r.meshes[0];
    const int32_t instances = r.instanceCount < WaterType::kMaxInstances ? r.instanceCount : WaterType::kMaxInstances;
    for (int32_t i = 0; i < instances; ++i) {
      float turn[16], move[16], world[16];
      Matrix4RotationY(turn, r.instanceHeadings[i] * kDegrees);
      Matrix4Translation(
          move, RwV3d{r.instancePositions[i][0], r.instancePositions[i][1] + kSurfaceLift, r.instancePositions[i][2]});
      // Turned about its own origin first, then moved into place.
      Matrix4Multiply(world, turn, move);
      device->SetTransform(D3DTRANSFORMSTATE_WORLD, reinterpret_cast<D3DMATRIX*>(world));
      // The counter runs divider times faster than the pictures: with a divider of 2, counts 4 and
      // 5 both show picture 2, and 10 pictures wrap at count 20.
      const int32_t picture = r.currentFrame / divider;
      auto* frame =
          picture >= 0 && picture < r.frameCount ? static_cast<TQ_Util::Texture*>(r.frames[picture].Get()) : nullptr;
      device->SetTexture(0, frame ? frame->surface() : nullptr);
      if (tick) {
        ++r.currentFrame;
        if (r.currentFrame / divider >= r.frameCount) r.currentFrame = 0;
      }
      device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
      // Checked after the counter has moved, so a type with nothing to draw still keeps its
      // animation running.
      if (!mesh || mesh->groupCount < 1 || mesh->groups[0].indexCount < 3) continue;
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kWaterVertexFormat, mesh->vertices,
                                   static_cast<DWORD>(mesh->vertexCount), mesh->groups[0].indices,
                                   static_cast<DWORD>(mesh->groups[0].indexCount), 0);
    }
  }

  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &saved);
  states.Restore(device);
}

namespace water_testing {
void SetClock(uint32_t (*clock)()) {
  g_clock = clock;
  // Makes the next render count no elapsed time, since a difference between readings of two clocks
  // would mean nothing.
  g_clockStarted = false;
}
}  // namespace water_testing
