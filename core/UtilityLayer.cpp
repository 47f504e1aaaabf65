#include "core/UtilityLayer.h"

#include "platform/crt/Random.h"
#include "platform/kit/Random.h"
#include "platform/win32/Time.h"

namespace TQ_Util {

namespace {

// NOT YET CONNECTED: the default fonts. Start-up is meant to take four shared
// fonts of the face "Tahoma" from the font manager (TQ_Util::Font2::Get):
// size 5, size 5 bold, size 20 and size 20 bold, in that order; shutdown
// releases those that are set and stops the manager (Font2::ShutdownManager).
// The font manager does not exist yet, so both steps do nothing for now.
void TakeDefaultFonts() {}
void ReleaseDefaultFonts() {}

}  // namespace

Random* Random::Instance = nullptr;

const ClassInfo* Random::GetClassInfo() const { return StaticClassInfo(); }

const ClassInfo* Random::StaticClassInfo() {
  static const ClassInfo info(Object::StaticClassInfo(), "Random");
  return &info;
}

bool Initialize() {
  delete Random::Instance;
  Random::Instance = new Random;
  // Two successive readings; start-up re-seeds both generators later anyway.
  const uint32_t first = timeGetTime();
  const uint32_t second = timeGetTime();
  platform::Srand(second);
  RpRandomSeed(first);
  TakeDefaultFonts();
  return true;
}

bool Shutdown() {
  ReleaseDefaultFonts();
  delete Random::Instance;
  Random::Instance = nullptr;
  return true;
}

}  // namespace TQ_Util
