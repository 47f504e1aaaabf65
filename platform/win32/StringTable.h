#pragma once
// The string table compiled into the program from the text source under
// tools/demodata. Entries are sorted by id.
#include <cstddef>
#include <cstdint>

namespace platform {

struct StringTableEntry {
  int32_t id;
  const char16_t* text;
};

extern const StringTableEntry kGameStrings[];
extern const size_t kGameStringCount;

}  // namespace platform
