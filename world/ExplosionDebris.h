#pragma once
// The pieces of debris that explosions throw: 30 short-lived animated
// models, reused. The five debris models and their five animations
// ("models\vflags\exp_debree_0<1..5>.dff" and ".anm") are read into memory
// once, when the set is made at battle start, so that a spawn never touches
// a file. Freed at battle end (TheExplosionDebris). Main thread only; the
// update runs inside the lock-step simulation step.
#include <cstdint>

#include "platform/kit/Stream.h"
#include "world/DebrisPiece.h"

class ExplosionDebris {
 public:
  static constexpr int32_t kPieces = 30;
  static constexpr int32_t kKinds = 5;
  static constexpr float kLifetime = 2.01f;

  // Reads the ten files.
  ExplosionDebris();
  // Frees the files' bytes, then the pieces' models and animations.
  ~ExplosionDebris();
  ExplosionDebris(const ExplosionDebris&) = delete;
  ExplosionDebris& operator=(const ExplosionDebris&) = delete;

  // The five model files, then the five animation files.
  void LoadFiles();
  // Starts the first free piece at `position` with model `model` and
  // animation `animation` (0-4). True also when every piece is in use
  // (nothing is spawned); false when the model or animation cannot be read
  // from its block (or names none), and then the piece stays free.
  bool Spawn(const RwV3d& position, float size, int32_t model, int32_t animation);
  // The piece leaves the world and its model is unloaded.
  void RetirePiece(int32_t i);
  // Once per step of the battle: every piece in use ages, and is retired
  // when its lifetime is up or animated at its size otherwise.
  void Update();

  RwMemory modelFiles[kKinds] = {};
  RwMemory animationFiles[kKinds] = {};
  DebrisPiece pieces[kPieces];
};

// The bytes of debris file `index` (0-4), model or animation, in a new
// block of the file's length + 20 (zeros after the file); `size` is set to
// that length. Null, with the file helper's message, when it cannot be
// opened.
uint8_t* ReadDebrisFile(bool isModel, int32_t index, int32_t* size);

// The battle's debris; null outside a battle.
extern ExplosionDebris* TheExplosionDebris;
