#pragma once
// ShellHole: the craters and scorch marks explosions leave on the ground for
// the rest of a battle. Up to 2,000 flat decals drawn before the kit's
// world; a new hole takes the next free decal and is refused once 2,000 are
// in use (none is ever overwritten). The crater texture is drawn from the
// kit's generator, in the same order on both machines. Made when a battle
// starts (TheShellHole) and deleted when it ends.
#include <cstdint>

#include "core/Renderable.h"
#include "platform/kit/Math.h"
#include "platform/kit/Texture.h"
#include "visuals/EffectDrawing.h"

class ShellHole : public Renderable {
 public:
  static constexpr int32_t kRenderPriority = -891;
  static constexpr int32_t kDecals = 2000;
  static constexpr int32_t kTextures = 5;
  // Blast_A, Blast_B, Blast_C, Burn_a twice.
  static constexpr int32_t kBlastC = 2;
  static constexpr int32_t kBurn = 3;
  // An explosion's size becomes a decal's size by this factor.
  static constexpr float kSizeFactor = 0.21276596f;

  struct Decal {
    RwV3d position{0.0f, 0.0f, 0.0f};
    bool active = false;
    int32_t texture = 0;
    float size = 0.0f;
    // Radians about the vertical axis.
    float heading = 0.0f;
  };

  ShellHole();
  ~ShellHole() override;

  // A decal at the position: without `burn` Blast_A or Blast_B by the kit's
  // generator; with it Blast_C, or a Burn_a scorch for kind 2 (fire). Its
  // slot, or -1 when 2,000 are in use.
  int32_t AddHole(const RwV3d& position, int32_t kind, float heading, float size, bool burn);
  // Finds the next free slot for the hole after the one being added.
  void FindFreeSlot();

  // Only while a battle world is loaded and a decal exists.
  void Render() override;
  int32_t Query() override { return 0; }

  int32_t Count() const { return count_; }
  int32_t NextSlot() const { return next_; }
  const Decal& Slot(int32_t i) const { return decals_[i]; }

 private:
  Decal decals_[kDecals];
  int32_t count_ = 0;
  int32_t next_ = 0;
  RwTexture* textures_[kTextures] = {};
  EffectVertex quad_[4];
};

// The battle's decals; null outside a battle.
extern ShellHole* TheShellHole;
