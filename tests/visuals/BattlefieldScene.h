/*
 * Builds a small battle in the game's own global tables, so that the drawing code finds soldiers,
 * a tank and running effects as it would in play. The constructor prepares the ground first, then
 * the lights, the soldiers, the tank and last the effects, because each position is looked up on
 * the ground and the muzzle flash needs the tank's gun frame. After that the caller steps the
 * scene with Update, may refill finished effects with KeepEffectsRunning, and calls Draw for a
 * frame. The destructor takes the scene's entries and pointers out of the globals again.
 */
#pragma once
// A battlefield for the unit and effect drawing tests and benchmarks:
// soldiers of both sides in rows (posed by the animation code from the demo
// database and models), a tank, and the effect controllers with tracers, a
// muzzle flash, explosions and smoke emitters running, about a centre point.
// With a loaded world (GameLandSystem and GameElementMap set) everything
// stands on its terrain; without one on flat ground of its own. The caller
// has the kit open with the model plug-ins, the demo install as the current
// directory, the game database loaded and EnvLib_World / EnvLib_Device set.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Light.h"
#include "platform/kit/World.h"
#include "visuals/DirtKickupController.h"
#include "visuals/EffectDrawing.h"
#include "visuals/GrenadeExplosionController.h"
#include "visuals/MuzzleFlashController.h"
#include "visuals/ShellHole.h"
#include "visuals/SmokeController.h"
#include "visuals/TracerControllerClass.h"
#include "world/ClumpWrapperClass.h"
#include "world/ElementMapClass.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/PlaceOnGround.h"
#include "world/RenderPasses.h"

namespace scene {

// The stance is stored on the soldier before the request is handed to play_animation.
struct Pose {
  int32_t stance;
  int32_t request;
  float time;  // seconds into the animation
};

// Keep one scene alive at a time: it fills soldier_table and group_table from index 0 and takes
// vehicle_table[0], so a second scene would overwrite the first one's entries.
class BattlefieldScene {
 public:
  // Half the side of the flat ground, which spans -150 to 150 in x and z about the world origin.
  // The centre passed to the constructor moves the units and effects but not this ground.
  static constexpr float kGroundHalf = 150.0f;

  // `soldierCount` soldiers (half of each side) in rows before the tank.
  explicit BattlefieldScene(int32_t soldierCount, const RwV3d& centre = {0.0f, 0.0f, 0.0f})
      : centre_(centre), onTerrain_(GameLandSystem && GameElementMap) {
    if (onTerrain_) {
      GridFrame.SetCameraBoundsFromLand();
    } else {
      GridFrame.origin = {-kGroundHalf, 0, -kGroundHalf};
      GridFrame.cellSize = GridFrameRecord::kCellSize;
      GridFrame.inverseCellSize = GridFrameRecord::kInverseCellSize;
      map_.Init(120, 120, -kGroundHalf, 0.0f, -kGroundHalf);
      for (int32_t r = 0; r < 120; ++r)
        for (int32_t c = 0; c < 120; ++c) map_.GetCell(c, r)->type = 1;
      // The global now points into this object, so the destructor has to clear it.
      GameElementMap = &map_;
    }
    GameDirtKickups = &dirt;
    TheShellHole = &holes;
    App_WorldLoaded = true;
    AddLights();
    static const Pose kPoses[] = {{2, 1, 0.5f}, {1, 43, 0.3f}, {0, 28, 0.4f}, {2, 19, 0.4f},
                                  {1, 2, 0.2f}, {2, 46, 1.2f}, {1, 60, 0.5f}, {2, 113, 0.6f}};
    // Sides alternate along each row of 16. Soldier 17 is side 1, row 1, column 1, so x = (1 -
    // 7.5) * 1.6 + 0.4 = -10.0 and z = -6 - 2.2 = -8.2. As there are eight poses, side 0 gets the
    // even entries of kPoses and side 1 the odd ones.
    for (int32_t i = 0; i < soldierCount; ++i) {
      const int32_t side = i % 2;
      const int32_t row = i / 16;
      const int32_t column = i % 16;
      const float x = (static_cast<float>(column) - 7.5f) * 1.6f + (side ? 0.4f : 0.0f);
      const float z = -6.0f - static_cast<float>(row) * 2.2f;
      AddSoldier(side, At(x, 0.0f, z), side ? 0.4f : -0.3f, kPoses[i % 8]);
    }
    // Comes before StartEffects, since StartFlash takes its frame from the vehicle made here.
    AddTank(At(2.0f, 0.0f, 8.0f), 3.6f);
    StartEffects();
  }

  ~BattlefieldScene() {
    // Each table entry is cleared before the scene gives up its reference, so the tables don't
    // keep a pointer to a soldier that may be gone. The vehicle itself outlives this loop, as
    // vehicle_ is freed after the destructor body.
    for (soldier* s : soldiers_) {
      soldier_table[s->index] = nullptr;
      s->Release();
    }
    for (int32_t i = 0; i < static_cast<int32_t>(groups_.size()); ++i) {
      group_table[i] = nullptr;
      groups_[static_cast<size_t>(i)]->Release();
    }
    vehicle_table[0] = nullptr;
    for (RpLight* l : lights_) {
      RpWorldRemoveLight(EnvLib_World, l);
      // The frame is fetched while the light still exists; destroying a light doesn't destroy its
      // frame, so that is done separately.
      RwFrame* f = RpLightGetFrame(l);
      RpLightDestroy(l);
      if (f) RwFrameDestroy(f);
    }
    // Loaded terrain belongs to the caller and its map stays set.
    if (!onTerrain_) GameElementMap = nullptr;
    GameDirtKickups = nullptr;
    TheShellHole = nullptr;
    App_WorldLoaded = false;
  }

  // One tick of the animation and the effects.
  void Update(float seconds) {
    UpdateAnimation(seconds);
    UpdateEffects(seconds);
  }
  void UpdateAnimation(float seconds) {
    // update_animation takes no argument, so the step length is passed through this global and
    // must be set before the loop.
    App_StepSeconds = seconds;
    for (soldier* s : soldiers_) {
      s->update_animation();
      s->advance_animation(0.0f);
      // As the movement step does once it has placed the model.
      s->anim.last_applied_frame = s->anim.frame_index;
    }
  }
  void UpdateEffects(float seconds) {
    tracers.Update(seconds);
    flashes.Update(seconds);
    dirt.Update(seconds);
    explosions.Update(seconds);
    smokes.Update(seconds);
  }

  // Keeps the effects running: a fresh tracer for every one that landed, an
  // explosion for every one that ended, the flash switched on again.
  void KeepEffectsRunning() {
    // Going upward means that the lower records are in use again by the time record i is refilled.
    // AddTracer(i) relies on the new tracer landing in record i, because it edits that record
    // afterwards.
    for (int32_t i = 0; i < TracerControllerClass::kTracers; ++i) {
      if (!tracers.Record(i).active) AddTracer(i);
    }
    for (int32_t i = 0; i < GrenadeExplosionController::kSlots; ++i) {
      if (!explosions.Slot(i).active) AddExplosion(i);
    }
    // A negative flash_ means that the last start failed or found no gun frame, and it isn't tried
    // again here.
    if (flash_ >= 0 && !flashes.Record(flash_).active) StartFlash();
    for (int32_t i = 0; i < SmokeController::kEmitters; ++i) {
      if (!smokes.Slot(i).running) AddSmoke(i);
    }
  }

  // Ground, the pass before the world, the world, the pass after it.
  void Draw(IDirect3DDevice7* device) {
    if (!onTerrain_) DrawGround(device);
    device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFFFFFFFFu);
    RenderPassBeforeWorld();
    RpWorldRender(EnvLib_World);
    // Set again so that the second pass starts from full ambient whatever the world render left
    // behind.
    device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFFFFFFFFu);
    RenderPassAfterWorld();
  }

  // A point of the scene: the centre plus the offset, on the ground.
  RwV3d At(float x, float lift, float z) const {
    // Needs the grid frame and element map to be ready. The lift is added after PlaceOnGround, so
    // it counts from the ground and not from the centre's height.
    RwV3d p{centre_.x + x, centre_.y, centre_.z + z};
    PlaceOnGround(&p);
    p.y += lift;
    return p;
  }

  // Includes the tank's unit as the last entry, so the size is soldierCount + 1.
  const std::vector<soldier*>& Soldiers() const { return soldiers_; }
  soldier* Tank() const { return tank_; }

  TracerControllerClass tracers;
  MuzzleFlashController flashes;
  DirtKickupController dirt;
  GrenadeExplosionController explosions;
  SmokeController smokes;
  ShellHole holes;

 private:
  full_group& NewGroup(int32_t nationality) {
    auto* g = new full_group;
    g->AddRef();
    // The index equals the position in groups_, which the destructor uses to clear group_table.
    g->own_index = static_cast<int32_t>(groups_.size());
    g->nationality = nationality;
    group_table[g->own_index] = g;
    groups_.push_back(g);
    return *g;
  }

  soldier* NewSoldier(int32_t side) {
    // A side's group is made with its first soldier. This works because side 0 comes first: the
    // group index is the side number, and a first soldier of side 1 would get group 0.
    full_group& g = groups_.size() <= static_cast<size_t>(side) ? NewGroup(side == 0 ? 0 : 4) : *groups_[side];
    auto* s = new soldier;
    s->AddRef();
    s->index = static_cast<int32_t>(soldiers_.size());
    s->group = g.own_index;
    s->side = side;
    s->condition = kConditionFit;
    s->spotted = true;
    s->model_shown = true;  // drawn by the fog of war
    s->active_weapon_slot = 0;
    soldier_table[s->index] = s;
    soldiers_.push_back(s);
    return s;
  }

  void Place(soldier* s, const RwV3d& at, float heading) {
    ClumpWrapperClass* w = s->models[s->current_model];
    // A unit without a wrapper for its current model is left unplaced.
    if (!w) return;
    w->SetPosition(at);
    w->SetHeading(heading);
    w->Update(0.035f);
  }

  void AddSoldier(int32_t side, const RwV3d& at, float heading, const Pose& pose) {
    soldier* s = NewSoldier(side);
    s->anim_set = side == 0 ? 0 : 1;
    s->model_number = side == 0 ? 1001 : 12001;
    s->anim.stance = pose.stance;
    s->play_animation(pose.request, -1);
    // Turns the animation id into a number relative to the soldier's own base index.
    s->anim.current_anim_number = s->anim.current_anim_id - s->base_anim_index();
    s->current_action = -1;
    Place(s, at, heading);
    // The clock is set after play_animation has chosen the animation, and the zero step below then
    // works from exactly this time.
    s->anim.step_time = pose.time;
    s->anim.anim_time = pose.time;
    s->advance_animation(0.0f);
  }

  void AddTank(const RwV3d& at, float heading) {
    // The tank is a soldier record of side 0 tied to a vehicle. Record, vehicle and table slot 0
    // are linked in both directions before the animation is started.
    soldier* s = NewSoldier(0);
    s->unit_kind = 2;
    vehicle_ = std::make_unique<vehicle>();
    vehicle_->facts = Vehicle_data_base->rows[0];
    vehicle_->vehicle_index = 0;
    vehicle_->unit = s->index;
    vehicle_->unit_soldier = s;
    s->vehicle = 0;
    vehicle_table[0] = vehicle_.get();
    s->anim.stance = 1;
    s->play_animation(1, -1);
    s->anim.current_anim_number = 1;
    s->current_action = -1;
    Place(s, at, heading);
    s->advance_animation(0.0f);
    tank_ = s;
  }

  void AddLights() {
    // The colour is taken by value because RpLightSetColor wants its address. Each light gets its
    // own frame, whose rotation gives a directional light its direction.
    auto add = [this](RwInt32 type, RwRGBAReal colour, const RwV3d& axis, float degrees) {
      RpLight* l = RpLightCreate(type);
      RpLightSetColor(l, &colour);
      RwFrame* f = RwFrameCreate();
      RwFrameRotate(f, &axis, degrees, rwCOMBINEREPLACE);
      RpLightSetFrame(l, f);
      RpWorldAddLight(EnvLib_World, l);
      lights_.push_back(l);
    };
    add(rpLIGHTAMBIENT, {0.4f, 0.4f, 0.4f, 1}, {1, 0, 0}, 0);
    add(rpLIGHTDIRECTIONAL, {0.75f, 0.72f, 0.65f, 1}, {1, 0.3f, 0}, 50);
  }

  void AddTracer(int32_t i) {
    // Fire from the soldiers' rows toward the far side and back.
    const float lane = static_cast<float>(i % 16) - 7.5f;
    // Tracers go in blocks of 16, outgoing and returning in turn. Tracer 20 has lane 4 - 7.5 =
    // -3.5 and is returning, from x offset -5.25, z 30 to x offset -1.2, z -20.
    const bool outgoing = (i / 16) % 2 == 0;
    const RwV3d from = At(lane * 1.5f, 1.2f, outgoing ? -8.0f : 30.0f);
    const RwV3d to = At(lane * 1.2f + 3.0f, 0.5f, outgoing ? 40.0f : -20.0f);
    const int32_t classes[4] = {1, 7, 3, 9};
    tracers.AddTracer(from, to, 100.0f, classes[i % 4], nullptr, true);
    // Moves the tracer a quarter of the way along, so an outgoing one starts at z offset -8 + 48 *
    // 0.25 = 4 instead of at the muzzle.
    tracers.Record(i).current = {from.x + (to.x - from.x) * 0.25f, from.y + (to.y - from.y) * 0.25f,
                                 from.z + (to.z - from.z) * 0.25f};
  }

  void AddExplosion(int32_t i) {
    // Five to a row: slot 7 gives x = 2 * 7 - 14 = 0 and z = 22 + 6 = 28.
    const float x = static_cast<float>(i % 5) * 7.0f - 14.0f;
    const float z = 22.0f + static_cast<float>(i / 5) * 6.0f;
    const RwV3d p = At(x, 1.5f, z);
    explosions.AddExplosion(0, p.x, p.y, p.z, 4.0f, i % 4 == 2 ? 2 : 1, 0.5f, true, 1.0f / 15.0f);
  }

  void AddSmoke(int32_t i) {
    // Emitter 0 burns, emitters 1, 4, 7 and so on give white smoke, and the rest use type 0.
    const int32_t type = i == 0 ? SmokeController::kFire : (i % 3 == 1 ? SmokeController::kWhiteSmoke : 0);
    const RwV3d p = At(-18.0f + static_cast<float>(i % 5) * 9.0f, 0.0f, 45.0f + static_cast<float>(i / 5) * 8.0f);
    smokes.AddSmoke(12, p.x, p.y, p.z, 4.0f, 400, 2.0f, 6.0f, type);
  }

  void StartFlash() {
    RwFrame* gun = vehicle_ ? vehicle_->model_links.mounts[4].frame : nullptr;
    if (!gun) return;
    flash_ = flashes.AddFlash(gun, 0.0f, 20.0f, true);
    // A negative result means no flash was added, so there is no record to set up.
    if (flash_ < 0) return;
    flashes.Record(flash_).period = 0.0125f;
    flashes.Record(flash_).on = true;
  }

  void StartEffects() {
    for (int32_t i = 0; i < TracerControllerClass::kTracers; ++i) AddTracer(i);
    for (int32_t i = 0; i < GrenadeExplosionController::kSlots; ++i) AddExplosion(i);
    for (int32_t i = 0; i < SmokeController::kEmitters; ++i) AddSmoke(i);
    StartFlash();
  }

  void DrawGround(IDirect3DDevice7* device) {
    EffectStateBracket bracket(device);
    D3DMATERIAL7 grass{};
    grass.diffuse = {0.33f, 0.45f, 0.22f, 1.0f};
    grass.ambient = {0.33f, 0.45f, 0.22f, 1.0f};
    device->SetMaterial(&grass);
    device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFFFFFFFFu);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
    // With culling off, the winding of the two triangles and the side they are seen from don't
    // matter.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, nullptr);
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SetWorldMatrix(device, identity);
    const float h = kGroundHalf;
    const EffectVertex ground[4] = {{-h, 0, -h, 0, 1, 0, 0, 0},
                                    {h, 0, -h, 0, 1, 0, 1, 0},
                                    {-h, 0, h, 0, 1, 0, 0, 1},
                                    {h, 0, h, 0, 1, 0, 1, 1}};
    DrawEffectTriangles(device, ground, 4, kQuadIndices, 6);
  }

  RwV3d centre_;
  // Fixed at construction, because GameElementMap is set in both cases afterwards and can no
  // longer tell them apart.
  bool onTerrain_;
  ElementMapClass map_;
  std::vector<soldier*> soldiers_;
  std::vector<full_group*> groups_;
  // Owned here, while vehicle_table[0] and the tank's record just refer to it. The unique_ptr also
  // stops the scene from being copied, which matters as globals point at its members.
  std::unique_ptr<vehicle> vehicle_;
  soldier* tank_ = nullptr;
  std::vector<RpLight*> lights_;
  int32_t flash_ = -1;
};

}  // namespace scene
