/*
 * Keeps a pool of flash records, each a small timed state machine, and draws the visible ones as
 * crossed side quads plus an upright front quad. The quads are built once in the constructor and
 * shared by all flashes; placed ones differ by the matrix Place computes when they are added.
 * Adding a flash claims its slot, but the record neither ages nor shows while its on flag is off.
 * Update advances the phase, and Render uses it to pick the side texture.
 */
#include "visuals/MuzzleFlashController.h"

#include "core/Geometry.h"
#include "world/EnvironmentSystem.h"
#include "world/SessionFlagHooks.h"

namespace {
constexpr const char* kMuzzleFlashName = "MuzzleFlashes";
constexpr float kSideHalfWidth = 0.025f;
constexpr float kSideLength = 0.3f;
constexpr float kFrontHalf = 0.075f;
// A flash sits this far above its frame along the frame's up axis.
constexpr float kLift = 0.05f;
constexpr float kSmallFlashLimit = 20.0f;
constexpr float kSmallFlashScale = 0.5f;
constexpr float kLargeFlashScale = 0.2857143f;
}  // namespace

MuzzleFlashController::MuzzleFlashController()
    : Renderable(kRenderPriority, kMuzzleFlashName), Updateable(kUpdatePriority, kMuzzleFlashName) {
  MakeCrossedQuads(side_, kSideHalfWidth, kSideLength);
  MakeUprightQuad(front_, -kFrontHalf, kFrontHalf, -kFrontHalf, kFrontHalf, 0.0f, 1.0f);
  textures_[0] = ReadEffectTexture("tq_us_muzzleflashsmall_vqz.bmp", "tq_us_muzzleflashsmall_vqzmask.bmp");
  textures_[1] = ReadEffectTexture("tq_us_muzzleflash_vqz.bmp", "tq_us_muzzleflash_vqzmask.bmp");
  textures_[2] = ReadEffectTexture("tq_us_muzzleflashfront_vqz.bmp", "tq_us_muzzleflashfront_vqzmask.bmp");
}

MuzzleFlashController::~MuzzleFlashController() {
  for (RwTexture*& texture : textures_) ReleaseEffectTexture(texture);
}

float MuzzleFlashController::FlashScale(float size) {
  // The scale drops just past the limit: size 20 gives 10, size 21 gives about 6, and it takes
  // size 35 to reach 10 again.
  return size <= kSmallFlashLimit ? size * kSmallFlashScale : size * kLargeFlashScale;
}

int32_t MuzzleFlashController::TakeSlot(RwFrame* frame, bool place) {
  for (int32_t i = 0; i < kFlashes; ++i) {
    Flash& f = flashes_[i];
    // The first inactive record is taken. Records never move, so the returned index stays good for
    // Record() while the flash is active.
    if (f.active) continue;
    f.active = true;
    f.frame = frame;
    f.placed = place;
    return i;
  }
  return -1;
}

void MuzzleFlashController::Place(Flash& f, float size, bool ahead) {
  const float s = FlashScale(size);
  const RwMatrix* ltm = RwFrameGetLTM(f.frame);
  if (!ltm) return;
  // Heading and pitch are taken from the reversed forward axis, so the shared quads are turned to
  // that direction.
  const RwV3d back{-ltm->at.x, -ltm->at.y, -ltm->at.z};
  const float h = VectorHeading(back);
  const float p = VectorPitch(back);
  float step[16];
  // Each step is multiplied on after the last: scale, pitch about X, heading about Y, then
  // translation. Moving comes last so that the position is neither scaled nor rotated.
  Matrix4Scaling(f.transform, {s, s, s});
  Matrix4RotationX(step, p);
  Matrix4Multiply(f.transform, f.transform, step);
  Matrix4RotationY(step, h);
  Matrix4Multiply(f.transform, f.transform, step);
  RwV3d at = ltm->pos;
  // The offset and lift are added to the world position, so they are distances along the frame's
  // axes that the flash's scale does not change.
  if (ahead) {
    at.x += f.offset * ltm->at.x + kLift * ltm->up.x;
    at.y += f.offset * ltm->at.y + kLift * ltm->up.y;
    at.z += f.offset * ltm->at.z + kLift * ltm->up.z;
  }
  Matrix4Translation(step, at);
  Matrix4Multiply(f.transform, f.transform, step);
}

int32_t MuzzleFlashController::AddFlash(RwFrame* frame, float offset, float size, bool place) {
  if (!frame) return -1;
  const int32_t slot = TakeSlot(frame, place);
  if (slot < 0) return -1;
  Flash& f = flashes_[slot];
  // Stored before Place, which reads f.offset. The size is used only for a placed flash.
  f.offset = offset;
  if (place) Place(f, size, true);
  return slot;
}

int32_t MuzzleFlashController::AddFlashAt(RwFrame* frame, const void* data, bool place, float size) {
  if (!frame || !data) return -1;
  const int32_t slot = TakeSlot(frame, place);
  if (slot < 0) return -1;
  Flash& f = flashes_[slot];
  f.data = data;
  if (place) Place(f, size, false);
  return slot;
}

void MuzzleFlashController::ClearAll() {
  for (Flash& f : flashes_) f.active = false;
}

void MuzzleFlashController::Update(float seconds) {
  if (SessionStalledOrPaused()) return;
  for (Flash& f : flashes_) {
    if (!f.active || !f.on) continue;
    f.timer += seconds;
    // The timer restarts from zero and any overrun is dropped, so one call moves a flash at most
    // one phase: a step of 0.2 seconds takes phase 0 to phase 1, not to the end.
    if (f.phase == 0 || f.phase == 1) {
      if (f.timer < kPhaseSeconds) continue;
      f.timer = 0.0f;
      ++f.phase;
      if (f.phase < 2) continue;
      // A placed flash gives its slot back here, with the phase reset to 0 so that the next user
      // starts on the first frame.
      if (f.placed) {
        f.on = false;
        f.active = false;
        f.phase = 0;
      } else {
        f.phase = -1;
      }
    } else if (f.timer >= f.period) {
      // The pause is over. With the default period of 1.0 the flash rests for about a second, then
      // shows its two frames again.
      f.timer = 0.0f;
      f.phase = 0;
    }
  }
}

void MuzzleFlashController::Render() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  EffectStateBracket bracket(device);
  // Culling is off so that the flat quads show from both sides.
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  for (const Flash& f : flashes_) {
    if (!f.active || !f.on || (f.phase != 0 && f.phase != 1)) continue;
    // Set for each flash because the front quad of the one before leaves the destination blend at
    // ONE. The side quads blend by alpha; the front adds its light to the picture.
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    if (f.placed) SetWorldMatrix(device, f.transform);
    // The phase is the texture index, which is why the test above must keep the pausing value of
    // -1 out. Texture 2, the front, serves both phases.
    SetDeviceTexture(textures_[f.phase]);
    DrawEffectTriangles(device, side_, 8, kCrossedQuadIndices, 12);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    SetDeviceTexture(textures_[2]);
    DrawEffectTriangles(device, front_, 4, kQuadIndices, 6);
  }
}
