#pragma once
// The utility layer (TQ_Util): started once by program start-up and stopped
// once by shutdown. Its start-up seeds the program's two pseudo-random
// generators (platform::Srand/Rand, 0..32767, and RpRandomSeed/RpRandom,
// 0..2^31-1) and takes the default fonts; both machines of a network game
// re-seed the generators later with one shared value, which is what makes
// their draws equal.
#include <cstdint>

#include "core/Object.h"
#include "core/ObjectRef.h"
#include "core/String.h"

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

// The four default fonts of the face "Tahoma": size 5 and 20, regular and
// bold. Screens and panels draw with the last three.
enum DefaultFont : int32_t {
  DefaultFontSmall = 0,
  DefaultFontSmallBold = 1,
  DefaultFontLarge = 2,
  DefaultFontLargeBold = 3,
  DefaultFontCount = 4,
};

// The font manager lives with the interface, above this layer: the program
// hands over its two operations before Initialize. `get` answers the shared
// font of a face, size and style (bit 1 bold), or null when it cannot be
// made; `shutdownManager` stops the manager. Without them no fonts are made.
struct FontManagerCalls {
  Object* (*get)(const String& face, int32_t size, int32_t styleFlags) = nullptr;
  void (*shutdownManager)() = nullptr;
};
void SetFontManagerCalls(FontManagerCalls calls);

// The default font, or null when it could not be made (or `which` is out of range).
Object* GetDefaultFont(int32_t which);

// Creates the Random instance, seeds the run-time library's generator with
// the second of two millisecond readings and the kit's with the first, and
// takes the default fonts. Always true.
bool Initialize();
// Releases the default fonts that are set, stops the font manager and
// deletes the Random instance. Always true.
bool Shutdown();

}  // namespace TQ_Util
