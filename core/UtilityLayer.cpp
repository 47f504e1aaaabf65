/*
 * Sets up and tears down the random generators' seeds, the Random instance and the default fonts.
 * SetFontManagerCalls has to come before Initialize, which fetches the fonts through it into slots
 * that GetDefaultFont reads. Shutdown empties those slots again.
 */
#include "core/UtilityLayer.h"

#include "platform/crt/Random.h"
#include "platform/kit/Random.h"
#include "platform/win32/Time.h"

namespace TQ_Util {

namespace {

struct DefaultFontRow {
  int32_t size;
  int32_t styleFlags;
};
// Rows stand in DefaultFont order, as the index is shared: DefaultFontLarge (2) is size 20 with
// flags 0.
constexpr DefaultFontRow kDefaultFontRows[DefaultFontCount] = {{5, 0}, {5, 1}, {20, 0}, {20, 1}};

FontManagerCalls g_fontManager;
ObjectRef g_defaultFonts[DefaultFontCount];

void TakeDefaultFonts() {
  if (!g_fontManager.get) return;
  const String face("Tahoma");
  for (int32_t i = 0; i < DefaultFontCount; ++i) {
    // The previous font there, if another, loses its reference.
    g_defaultFonts[i].AssignPointer(g_fontManager.get(face, kDefaultFontRows[i].size, kDefaultFontRows[i].styleFlags));
  }
}

void ReleaseDefaultFonts() {
  // The references are given up before the manager that supplied the fonts is stopped.
  for (ObjectRef& font : g_defaultFonts) font.Release();
  if (g_fontManager.shutdownManager) g_fontManager.shutdownManager();
}

}  // namespace

void SetFontManagerCalls(FontManagerCalls calls) { g_fontManager = calls; }

Object* GetDefaultFont(int32_t which) {
  if (which < 0 || which >= DefaultFontCount) return nullptr;
  return g_defaultFonts[which].Get();
}

Random* Random::Instance = nullptr;

const ClassInfo* Random::GetClassInfo() const { return StaticClassInfo(); }

const ClassInfo* Random::StaticClassInfo() {
  static const ClassInfo info(Object::StaticClassInfo(), "Random");
  return &info;
}

bool Initialize() {
  // A repeated Initialize replaces the instance; on the first call the pointer is null and delete
  // does nothing.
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
