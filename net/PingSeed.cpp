/*
 * Gives two events a shared one-int32 stream form and holds the process-wide state beside them:
 * the last seed drawn here, the keep-alive watch and its clock. SeedRandom::Execute and
 * SeedGameRandom both go through SeedBoth, so one seed value sets up both generators the same way.
 */
#include "net/PingSeed.h"

#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"
#include "core/PerformanceTimer.h"
#include "platform/crt/Random.h"
#include "platform/kit/Random.h"

namespace TQ_Net {

int32_t GameSeed = 0;

namespace {

KeepAliveState g_keepAlive;
uint32_t (*g_nowMs)() = [] { return GetTimeMs(); };

void SeedBoth(int32_t seed) {
  platform::Srand(static_cast<uint32_t>(seed));
  RpRandomSeed(static_cast<uint32_t>(seed));
}

}  // namespace

IntEvent::~IntEvent() = default;

bool IntEvent::Read(ObjectStream& stream) {
  Event::Read(stream);
  stream.ReadInt32(value_);
  // Asked once, after header and value, so a failure in either read counts.
  return !stream.HasFailed();
}

void IntEvent::Write(ObjectStream& stream) const {
  Event::Write(stream);
  stream.WriteInt32(value_);
}

const ClassInfo* Ping::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "Ping");
  return &info;
}

TQ_Util::Object* Ping::CreateFromStream(ObjectStream& stream) { return CreateAndRead<Ping>(stream); }

int32_t Ping::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// GameSeed is not touched here: it keeps the seed drawn locally.
void SeedRandom::Execute() { SeedBoth(value_); }

const ClassInfo* SeedRandom::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "SeedRandom");
  return &info;
}

TQ_Util::Object* SeedRandom::CreateFromStream(ObjectStream& stream) { return CreateAndRead<SeedRandom>(stream); }

int32_t SeedRandom::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

void SeedGameRandom() {
  GameSeed = static_cast<int32_t>(PerformanceTimer::GetMilliseconds());
  // Seeds from the narrowed int32, so a SeedRandom carrying GameSeed repeats this seeding exactly.
  SeedBoth(GameSeed);
}

KeepAliveState& KeepAlive() { return g_keepAlive; }

// markMs goes back to 0, not to the present time; the clock function stays as set.
void ResetKeepAlive() { g_keepAlive = KeepAliveState{}; }

void SetKeepAliveClock(uint32_t (*nowMs)()) {
  g_nowMs = nowMs ? nowMs : [] { return GetTimeMs(); };
}

uint32_t KeepAliveNowMs() { return g_nowMs(); }

}  // namespace TQ_Net
