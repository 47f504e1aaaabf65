#pragma once
// Two small mechanisms of the lock-step session. The keep-alive notices a
// dead link while the session waits for a frame: after 30 s without an echo
// it pings the peer, and when a second 30 s bring no echo either the link is
// lost. The shared seed keeps both machines' random draws alike: the host
// draws a new seed for every frame it builds and both machines reseed at the
// same point of the same frame.
//
// Ping and SeedRandom each add one int32 after the event header.
#include <cstdint>

#include "net/Event.h"

namespace TQ_Net {

// Both add one int32 to the event: one stream form for the two.
class IntEvent : public Event {
 public:
  IntEvent(int32_t phaseTag, int64_t turn, int32_t senderSlot, int32_t value)
      : Event(phaseTag, turn, senderSlot), value_(value) {}
  ~IntEvent() override = 0;
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override { return Event::GetMemorySize() + 8; }
  int32_t GetStreamSize() const override { return Event::GetStreamSize() + 4; }

 protected:
  int32_t value_;
};

// Sent at once, one per packet, never queued: phase tag 0, turn -1, the
// local slot. The counter is the ping's number (1, 2 ...) or -1 for an echo.
class Ping : public IntEvent {
 public:
  // The factory's: default header, counter -1.
  Ping() : IntEvent(-1, -2, -3, -1) {}
  Ping(int32_t counter, int32_t senderSlot) : IntEvent(0, -1, senderSlot, counter) {}
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  int32_t Counter() const { return value_; }
  void SetCounter(int32_t counter) { value_ = counter; }
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();
};

// Travels inside a host frame: phase tag 0, turn -1, sender -1. Executing it
// seeds the run-time generator and the rendering kit's with the seed.
class SeedRandom : public IntEvent {
 public:
  // The factory's: default header, seed 0.
  SeedRandom() : IntEvent(-1, -2, -3, 0) {}
  explicit SeedRandom(int32_t seed) : IntEvent(0, -1, -1, seed) {}
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  void Execute() override;
  int32_t Seed() const { return value_; }
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();
};

// The last seed drawn in this process.
extern int32_t GameSeed;
// Seeds both generators with a seed from the performance-counter clock
// (program start).
void SeedGameRandom();

// The keep-alive's state (one per process).
struct KeepAliveState {
  bool pingPending = false;
  int32_t silentIntervals = 0;
  uint32_t markMs = 0;
};
KeepAliveState& KeepAlive();
// A fresh watch period; every new link (host, join, disconnect) starts one,
// so a link after a lost one still detects its own loss.
void ResetKeepAlive();
// The keep-alive's wall clock in ms; the tests put a clock of their own.
void SetKeepAliveClock(uint32_t (*nowMs)());
uint32_t KeepAliveNowMs();

inline constexpr uint32_t kKeepAliveIntervalMs = 30000;

}  // namespace TQ_Net
