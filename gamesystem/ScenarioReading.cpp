#include "gamesystem/ScenarioReading.h"

#include <algorithm>
#include <cstdio>

#include "platform/win32/Debug.h"

namespace BK_GameSystem {

String NumberedKey(const char* prefix, int32_t number) {
  char key[64];
  std::snprintf(key, sizeof(key), "%s%d", prefix, number);
  return String(key);
}

int32_t KeysToRead(const ParserClass& parser, int32_t count) {
  const ParserClass::Section* section = parser.GetCurrentSection();
  return std::min(count, section ? section->value_count : 0);
}

bool RefuseRecord(ObjectStream& stream, const char* className, const char* what, int32_t value) {
  char text[160];
  std::snprintf(text, sizeof(text), "%s::Read() - refused: %s %d\n", className, what, value);
  OutputDebugStringA(text);
  stream.Fail();
  return false;
}

bool CountFits(const ObjectStream& stream, int32_t count, uint32_t bytes) {
  return count >= 0 && static_cast<uint32_t>(count) <= (stream.GetSize() - stream.GetCursor()) / bytes;
}

int32_t TextBytes(const String& text) { return 4 + static_cast<int32_t>(text.GetLength()); }

}  // namespace BK_GameSystem
