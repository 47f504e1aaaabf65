/*
 * Flies shot streaks along straight lines through a pool of records and draws the live ones. The
 * constructor prepares one mesh and a texture per weapon class, which the tracers share. AddTracer
 * fills a record. Update passes each active one to Advance, which moves it, retires it at its end
 * point and may start a dirt kick-up there. Render turns the same records into world matrices
 * without changing them. The active flag ties these steps together: a record without it is neither
 * moved nor drawn.
 */
#include "visuals/TracerControllerClass.h"

#include <cmath>

#include "battle/WeaponTable.h"
#include "battle/weapon_instance.h"
#include "core/Geometry.h"
#include "platform/kit/RenderState.h"
#include "visuals/DirtKickupController.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/PlaceOnGround.h"
#include "world/SessionFlagHooks.h"

namespace {

constexpr const char* kName = "Tracers";
constexpr float kSpeedAntiTank = 30.0f;
constexpr float kSpeedFlame = 20.0f;
constexpr float kSpeedOther = 75.0f;
// The kick-up where a tracer lands, and its follow-ups.
constexpr float kKickupSize = 0.5f;
constexpr float kKickupSecondsPerFrame = 0.030303f;
constexpr float kFollowUpInterval = 0.25f;
constexpr float kFollowUpStepX = 1.0f;

struct TextureName {
  const char* name;
  const char* mask;
};
// Indexed by weapon class, so the order of the rows matters, and a row left out at the end would
// leave null names for the constructor to read.
constexpr TextureName kClassTextures[TracerControllerClass::kWeaponClasses] = {
    {"Tracer0", "Tracer0Mask"},                    // 0
    {"Tracer0_rifle", "Tracer0Mask_rifle"},        // 1
    {"Tracer0_rifle", "Tracer0Mask_rifle"},        // 2
    {"Tracer0_sub", "Tracer0Mask_sub"},            // 3
    {"Tracer0_AT", "Tracer0Mask_AT"},              // 4
    {"Tracer0_flame", "Tracer0Mask_flame"},        // 5
    {"Tracer0", "Tracer0Mask"},                    // 6
    {"Tracer0_mg", "Tracer0Mask_mg"},              // 7
    {"Tracer0", "Tracer0Mask"},                    // 8
    {"Tracer0_Tank", "Tracer0Mask_tank"},          // 9
    {"Tracer0", "Tracer0Mask"},                    // 10
    {"Tracer0_pistol", "Tracer0Mask_pistol"},      // 11
    {"Tracer0", "Tracer0Mask"},                    // 12
    {"Tracer0_light_mg", "Tracer0Mask_light_mg"},  // 13
};

float TracerDistance(const RwV3d& a, const RwV3d& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

RwV3d Normalised(const RwV3d& v) {
  RwV3d out{0.0f, 0.0f, 0.0f};
  RwV3dNormalize(&out, &v);
  return out;
}

// Takes off one turn at most, which is enough for a heading with half a turn added: 1.5 pi + pi =
// 2.5 pi becomes 0.5 pi.
float WrapAbove(float angle) { return angle > kTwoPi ? angle - kTwoPi : angle; }

void* TracerStateValue(uintptr_t value) { return reinterpret_cast<void*>(value); }

}  // namespace

TracerControllerClass::TracerControllerClass()
    : Updateable(kUpdatePriority, kName), Renderable(kRenderPriority, kName) {
  MakeCrossedQuads(streak_, kStreakHalfWidth, kStreakLength);
  for (int32_t c = 0; c < kWeaponClasses; ++c) textures_[c] = ReadEffectTexture(kClassTextures[c].name, kClassTextures[c].mask);
}

TracerControllerClass::~TracerControllerClass() {
  for (RwTexture*& texture : textures_) ReleaseEffectTexture(texture);
}

void TracerControllerClass::AddTracer(const RwV3d& from, const RwV3d& to, float, int32_t weaponClass,
                                      weapon_instance* weapon, bool kicksUpDirt) {
  const int32_t slot = FirstFreeSlotOrFirst(tracers_);
  Tracer& t = tracers_[slot];
  // The weapon class comes from the weapon table: one outside the texture
  // table's range is taken as class 0.
  const int32_t cls = (weaponClass >= 0 && weaponClass < kWeaponClasses) ? weaponClass : 0;
  // Each field is written again, because the record may still hold an earlier tracer, even one in
  // flight.
  t.active = true;
  t.start = from;
  t.current = from;
  t.end = to;
  t.weapon_class = cls;
  t.weapon = weapon;
  t.kicks_up_dirt = kicksUpDirt;
  t.speed = cls == kClassAntiTank ? kSpeedAntiTank : (cls == kClassFlame ? kSpeedFlame : kSpeedOther);
  t.progress = 0.0f;
}

void TracerControllerClass::ClearAll() {
  for (Tracer& t : tracers_) t.active = false;
}

void TracerControllerClass::Advance(Tracer& t, float seconds) {
  const float total = TracerDistance(t.end, t.start);
  const float remaining = TracerDistance(t.end, t.current);
  // Measured before the move, so the drawn length lags one update behind the position. With 20
  // units to fly at 75 per second and updates of 0.1 seconds, progress reads 0, 0.375, 0.75, and
  // the third step is cut from 7.5 to the 5 units left. A flight of no length counts as complete,
  // which avoids dividing by zero.
  t.progress = total == 0.0f ? 1.0f : (total - remaining) / total;
  float step = seconds * t.speed;
  if (step > remaining) {
    t.active = false;
    step = remaining;
    if (t.kicks_up_dirt && GameDirtKickups) {
      // The ground placement works on a copy, because t.end is still needed below for the line of
      // flight.
      RwV3d impact = t.end;
      PlaceOnGround(&impact);
      const int32_t k = GameDirtKickups->AddKickup(impact.x, impact.y, impact.z, kKickupSize, 0, kKickupSecondsPerFrame);
      DirtKickupController::Kickup& kickup = GameDirtKickups->Slot(k);
      int32_t rounds = 0;
      if (t.weapon) {
        const weapon_facts* row = WeaponRowAt(t.weapon->weapon);
        rounds = row ? row->words[kWeaponRoundsPerShot] : 0;
      }
      // The kick-up just added stands for the first round: 5 rounds per shot leave 4 to follow.
      kickup.chain_count = t.weapon ? rounds - 1 : 0;
      kickup.chain_interval = kFollowUpInterval;
      kickup.chain_step = {kFollowUpStepX, 0.0f, 0.0f};
    }
  }
  // The position is rebuilt from the start point each time instead of being added to, so rounding
  // cannot push the tracer sideways off its line.
  const RwV3d direction = Normalised({t.end.x - t.start.x, t.end.y - t.start.y, t.end.z - t.start.z});
  const float flown = TracerDistance(t.current, t.start) + step;
  t.current = {t.start.x + flown * direction.x, t.start.y + flown * direction.y, t.start.z + flown * direction.z};
}

void TracerControllerClass::Update(float seconds) {
  if (SessionStalledOrPaused()) return;
  activeCount_ = 0;
  for (Tracer& t : tracers_) {
    if (!t.active) continue;
    Advance(t, seconds);
    if (t.active) ++activeCount_;
  }
}

void TracerControllerClass::Render() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  EffectStateBracket bracket(device);
  // Streaks leave the depth buffer alone, so a transparent quad does not hide what is drawn behind
  // it later.
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, TracerStateValue(0));
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  for (const Tracer& t : tracers_) {
    if (!t.active) continue;
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    const RwV3d& from = t.weapon_class == kClassAntiTank ? t.start : t.current;
    const RwV3d d{t.end.x - from.x, t.end.y - from.y, t.end.z - from.z};
    const float h = VectorHeading(d);
    const float p = VectorPitch(d);
    float world[16];
    float step[16];
    // The matrix is built as scaling, pitch, heading, then place. Scaling comes first so that it
    // stretches the mesh along its own z axis; the place comes last so that the rotations turn the
    // streak about its own origin. Halfway, the factor is 0.5, or 0.25 for flame.
    Matrix4Scaling(world, {1.0f, 1.0f, t.weapon_class == kClassFlame ? t.progress * 0.5f : t.progress});
    Matrix4RotationX(step, p);
    Matrix4Multiply(world, world, step);
    RwV3d place = t.current;
    float angle = h;
    if (t.weapon_class == kClassAntiTank) {
      angle = WrapAbove(h + kPi);
      place = t.start;
    } else if (t.weapon_class == kClassFlame) {
      angle = WrapAbove(h + kPi);
      const RwV3d dir = Normalised({t.end.x - t.start.x, t.end.y - t.start.y, t.end.z - t.start.z});
      // Flame is placed midway between the start and the current point: 10 units flown put it 5
      // units out.
      const float half = TracerDistance(t.current, t.start) * 0.5f;
      place = {t.start.x + half * dir.x, t.start.y + half * dir.y, t.start.z + half * dir.z};
    }
    Matrix4RotationY(step, angle);
    Matrix4Multiply(world, world, step);
    Matrix4Translation(step, place);
    Matrix4Multiply(world, world, step);
    SetWorldMatrix(device, world);
    SetDeviceTexture(textures_[t.weapon_class]);
    DrawEffectTriangles(device, streak_, 8, kCrossedQuadIndices, 12);
  }
}
