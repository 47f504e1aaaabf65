#pragma once
// TracerControllerClass: the glowing streaks shots leave, from the muzzle to
// the aim point at a speed set by the weapon class; a tracer that lands may
// kick up dirt (DirtKickupController). A fixed pool of 64; a new tracer takes
// the first free record and replaces record 0 when all are busy. Drawn as
// two crossed additive quads that stretch as the tracer flies. The
// environment creates it at start-up (EnvLib_Tracers); fire control starts
// tracers.
#include <cstdint>

#include "core/Renderable.h"
#include "core/Updateable.h"
#include "platform/kit/Math.h"
#include "platform/kit/Texture.h"
#include "visuals/EffectDrawing.h"

struct weapon_instance;

class TracerControllerClass : public Updateable, public Renderable {
 public:
  static constexpr int32_t kUpdatePriority = 0;
  static constexpr int32_t kRenderPriority = -889;
  static constexpr int32_t kTracers = 64;
  static constexpr int32_t kWeaponClasses = 14;
  static constexpr float kStreakLength = 28.8f;
  static constexpr float kStreakHalfWidth = 0.72f;
  // Weapon classes with their own flight.
  static constexpr int32_t kClassAntiTank = 4;
  static constexpr int32_t kClassFlame = 5;

  struct Tracer {
    bool active = false;
    bool kicks_up_dirt = false;
    // Fraction of the way travelled, 0-1, worked out at the start of each update.
    float progress = 0.0f;
    RwV3d start{0.0f, 0.0f, 0.0f};
    RwV3d end{0.0f, 0.0f, 0.0f};
    RwV3d current{0.0f, 0.0f, 0.0f};
    weapon_instance* weapon = nullptr;
    // World units per second.
    float speed = 0.0f;
    int32_t weapon_class = 0;
  };

  TracerControllerClass();
  ~TracerControllerClass() override;

  // A tracer from `from` to `to` at its class's speed (30 for class 4, 20
  // for class 5, else 75); `speedArgument` is not used. A class outside
  // 0-13 flies and draws as class 0.
  void AddTracer(const RwV3d& from, const RwV3d& to, float speedArgument, int32_t weaponClass,
                 weapon_instance* weapon, bool kicksUpDirt);
  // Every record inactive (world unload).
  void ClearAll();

  // Nothing while the session is stalled or paused.
  void Update(float seconds) override;
  void Render() override;
  // The tracers still flying after the last update, times 4.
  int32_t Query() override { return activeCount_ * 4; }

  Tracer& Record(int32_t i) { return tracers_[i]; }
  const Tracer& Record(int32_t i) const { return tracers_[i]; }
  int32_t ActiveCount() const { return activeCount_; }
  RwTexture* ClassTexture(int32_t weaponClass) const { return textures_[weaponClass]; }

 private:
  void Advance(Tracer& t, float seconds);

  Tracer tracers_[kTracers];
  int32_t activeCount_ = 0;
  RwTexture* textures_[kWeaponClasses] = {};
  EffectVertex streak_[8];
};
