/*
 * Looks a string up by binary search in the id-sorted table and copies as much as fits.
 */
#include "platform/win32/Resources.h"

#include <algorithm>

#include "platform/win32/StringTable.h"

int LoadStringW(HINSTANCE, UINT id, WCHAR* buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) return 0;
  buffer[0] = 0;
  const platform::StringTableEntry* begin = platform::kGameStrings;
  const platform::StringTableEntry* end = begin + platform::kGameStringCount;
  // Compared as 64 bits, so an id of 0x80000000 or more cannot match a negative table id.
  const auto* it = std::lower_bound(begin, end, static_cast<int64_t>(id),
                                    [](const platform::StringTableEntry& e, int64_t v) { return e.id < v; });
  if (it == end || it->id != static_cast<int64_t>(id)) return 0;
  int n = 0;
  while (it->text[n] && n < bufferMax - 1) {
    buffer[n] = it->text[n];
    ++n;
  }
  buffer[n] = 0;
  return n;
}
