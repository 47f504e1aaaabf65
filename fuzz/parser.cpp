// Sectioned text files are outside input: any bytes must parse without a
// crash, an overrun or a hang, and the lookups afterwards must stay safe.
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/ParserClass.h"
#include "platform/win32/Debug.h"

namespace {

// The input goes to an in-memory file, reopened by its /proc path: nothing is
// left behind however the run ends.
const std::string& InputPath() {
  static const std::string path = [] {
    const int fd = ::memfd_create("fuzz-parser", 0);
    if (fd < 0) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    platform::SetDebugOutputSink([](const char*) {});
    return true;
  }();
  (void)quiet;

  FILE* file = std::fopen(InputPath().c_str(), "wb");  // truncates
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  ParserClass parser;
  if (!parser.ParseFile(String(InputPath().c_str()))) return 0;
  for (const char* section : {"TREES", "WEATHER", "S", "A"}) {
    if (!parser.SetKey(section)) continue;
    for (const char* key : {"COUNT", "NAME", "POS", "K"}) {
      if (const ParserClass::Value* value = parser.GetValue(key)) {
        volatile float sink = value->float_value + value->x + value->y + value->z;
        volatile uint32_t length = value->text.GetLength() + value->name.GetLength();
        (void)sink;
        (void)length;
      }
    }
  }
  // Every section and value is reachable and counted right.
  int32_t sections = 0;
  for (const ParserClass::Section* s = parser.GetSections(); s; s = s->next) {
    int32_t values = 0;
    for (const ParserClass::Value* v = s->values; v; v = v->next) ++values;
    if (values != s->value_count) std::abort();
    ++sections;
  }
  if (sections != parser.GetSectionCount()) std::abort();
  return 0;
}
