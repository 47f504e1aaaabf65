#pragma once
// The utility layer (TQ_Util): started once by program start-up and stopped
// once by shutdown. Its start-up seeds the program's two pseudo-random
// generators (platform::Srand/Rand, 0..32767, and RpRandomSeed/RpRandom,
// 0..2^31-1) and takes the default fonts; both machines of a network game
// re-seed the generators later with one shared value, which is what makes
// their draws equal.
#include "core/Object.h"

namespace TQ_Util {

// Random: the object that stands for the two generators while the utility
// layer runs (one instance, Random::Instance). It carries no state: the
// generators are the run-time library's and the rendering kit's. It is not
// registered for streams.
class Random : public Object {
 public:
  ~Random() override = default;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  // The one instance between Initialize and Shutdown; null otherwise.
  static Random* Instance;
};

// Creates the Random instance, seeds the run-time library's generator with
// the second of two millisecond readings and the kit's with the first, and
// takes the default fonts. Always true.
bool Initialize();
// Releases the default fonts and deletes the Random instance. Always true.
bool Shutdown();

}  // namespace TQ_Util
