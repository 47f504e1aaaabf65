#pragma once
// What the battle records post to the battle's message log, which the
// in-battle interface owns: the program fills this hook set at start-up. The
// stand-ins post nothing.
#include <cstdint>

// Group message codes the battle model posts.
inline constexpr int32_t kMessageBroken = 11;
inline constexpr int32_t kMessageRouted = 12;
inline constexpr int32_t kMessageRallied = 13;
inline constexpr int32_t kMessageSurrendered = 14;
inline constexpr int32_t kMessageBerserk = 15;
inline constexpr int32_t kMessageNoLongerBerserk = 16;
inline constexpr int32_t kMessageUnderFire = 19;
inline constexpr int32_t kMessageMine = 21;
inline constexpr int32_t kMessageAtObjective = 22;
inline constexpr int32_t kMessageDefending = 23;
inline constexpr int32_t kMessageAmbushing = 24;
inline constexpr int32_t kMessageHiding = 25;

// Soldier message codes.
inline constexpr int32_t kMessageWounded = 35;
inline constexpr int32_t kMessageIncapacitated = 36;
inline constexpr int32_t kMessageKilled = 37;
inline constexpr int32_t kMessageLowOnAmmunition = 38;
inline constexpr int32_t kMessageOutOfAmmunition = 39;
// Vehicle message codes.
inline constexpr int32_t kMessageVehicleDamaged = 40;
inline constexpr int32_t kMessageVehicleImmobilised = 41;
inline constexpr int32_t kMessageVehicleDestroyed = 42;
// Battle-wide message codes: support on its way.
inline constexpr int32_t kMessageArtilleryComing = 8;
inline constexpr int32_t kMessageAirComing = 9;
inline constexpr int32_t kMessageNavalComing = 10;

struct BattleMessageHooks {
  // BattleMessageLog::PostGroupEvent(code, group index) on the current
  // scenario's log.
  void (*postGroupEvent)(int32_t code, int32_t group) = [](int32_t, int32_t) {};
  // BattleMessageLog::PostSoldierEvent(code, soldier index).
  void (*postSoldierEvent)(int32_t code, int32_t soldier) = [](int32_t, int32_t) {};
  // BattleMessageLog::PostVehicleEvent(code, vehicle index).
  void (*postVehicleEvent)(int32_t code, int32_t vehicle) = [](int32_t, int32_t) {};
  // BattleMessageLog::PostBattleEvent(code, side), side -1 every side.
  void (*postBattleEvent)(int32_t code, int32_t side) = [](int32_t, int32_t) {};
};

void SetBattleMessageHooks(const BattleMessageHooks& hooks);
const BattleMessageHooks& GetBattleMessageHooks();
