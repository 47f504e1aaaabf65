#pragma once
// The kinds of a soldier's actions: what its action queue holds and what its
// current action is. The animation plays the current action; movement,
// fire control, hits and the team queue them.
#include <cstdint>

inline constexpr int32_t kActionNone = 0;
inline constexpr int32_t kActionRest = 1;
inline constexpr int32_t kActionRestAim = 2;
inline constexpr int32_t kActionCower = 3;
inline constexpr int32_t kActionTurn = 4;
inline constexpr int32_t kActionAim = 12;
inline constexpr int32_t kActionFire = 13;
inline constexpr int32_t kActionSurrender = 14;
inline constexpr int32_t kActionReload = 16;
inline constexpr int32_t kActionMoveSlow = 20;
inline constexpr int32_t kActionMove = 21;
inline constexpr int32_t kActionMoveFast = 22;
inline constexpr int32_t kActionCloseCombat = 23;
// A vehicle's representative: immobilised; destroyed or bailed out.
inline constexpr int32_t kActionImmobile = 24;
inline constexpr int32_t kActionBailOut = 25;
inline constexpr int32_t kActionDeath = 26;

// Animation requests an insert carries.
inline constexpr int32_t kRequestTurning = 208;
inline constexpr int32_t kRequestStanceTransition = 210;

// surrender_state of a surrendered soldier: its queue takes only death.
inline constexpr int32_t kSurrendered = 6;

// The relative animations of walking and running: a soldier playing one is
// on the move.
constexpr bool IsMovingAnimation(int32_t rel) {
  return rel == 2 || rel == 15 || rel == 19 || rel == 25 || (rel >= 138 && rel <= 143);
}

// Moving, at any of the three paces.
constexpr bool IsMoveAction(int32_t action) { return action >= kActionMoveSlow && action <= kActionMoveFast; }

// Turning or moving.
constexpr bool IsTurnOrMoveAction(int32_t action) { return action == kActionTurn || IsMoveAction(action); }
