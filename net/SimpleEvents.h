#pragma once
// Events with nothing but their header. Stand-in until the session's events
// are built: they do nothing when they execute.
#include <cstdint>

#include "net/Event.h"

namespace TQ_Net {

template <int32_t K>
class SimpleEvent : public Event {
 public:
  SimpleEvent() = default;
  SimpleEvent(int32_t phaseTag, int64_t turn, int32_t senderSlot) : Event(phaseTag, turn, senderSlot) {}
};

using EventPauseGame = SimpleEvent<1>;
using EventUnpauseGame = SimpleEvent<2>;
using EventSurrender = SimpleEvent<3>;
using EventStartInGameFade = SimpleEvent<8>;
using EventEndBattle = SimpleEvent<14>;

}  // namespace TQ_Net
