#pragma once
// The pieces of debris that explosions throw.
class ExplosionDebris {
 public:
  // Once per step of a running battle.
  static void Update();
};
