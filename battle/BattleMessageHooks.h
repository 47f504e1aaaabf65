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

struct BattleMessageHooks {
  // BattleMessageLog::PostGroupEvent(code, group index) on the current
  // scenario's log.
  void (*postGroupEvent)(int32_t code, int32_t group) = [](int32_t, int32_t) {};
};

void SetBattleMessageHooks(const BattleMessageHooks& hooks);
const BattleMessageHooks& GetBattleMessageHooks();
