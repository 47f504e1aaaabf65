// Parsing speed of sectioned text files (battle, campaign and settings
// files), in bytes of file per second, file reading included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/ParserClass.h"
#include "platform/win32/Debug.h"

namespace {

// A file of typical lines (sections of numbers, quoted texts and vectors),
// about as large as the largest battle definitions.
std::string MakeFile(size_t targetBytes, const char* lineEnd) {
  std::string text;
  for (int section = 0; text.size() < targetBytes; ++section) {
    text += "# section " + std::to_string(section) + lineEnd;
    text += "[SECTION_" + std::to_string(section) + "]" + lineEnd;
    for (int i = 0; i < 20; ++i) {
      text += "COUNT_" + std::to_string(i) + " = " + std::to_string(section * 31 + i) + lineEnd;
      text += "SCALE_" + std::to_string(i) + " = 1.25" + lineEnd;
      text += "NAME_" + std::to_string(i) + " = \"Hill " + std::to_string(100 + i) + "\"" + lineEnd;
      text += "POS_" + std::to_string(i) + " = <10.5 " + std::to_string(i) + " -3.25>" + lineEnd;
    }
  }
  return text;
}

void ParseSectionedFile(benchmark::State& state, const char* lineEnd) {
  platform::SetDebugOutputSink([](const char*) {});
  char path[] = "/tmp/bench-parser-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  ::close(fd);
  const std::string text = MakeFile(512 << 10, lineEnd);
  FILE* file = std::fopen(path, "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);

  const String gamePath(path);
  for (auto _ : state) {
    ParserClass parser;
    benchmark::DoNotOptimize(parser.ParseFile(gamePath));
    benchmark::DoNotOptimize(parser.GetSectionCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  std::remove(path);
  platform::SetDebugOutputSink(nullptr);
}

void BM_ParseLf(benchmark::State& state) { ParseSectionedFile(state, "\n"); }
void BM_ParseCrLf(benchmark::State& state) { ParseSectionedFile(state, "\r\n"); }

BENCHMARK(BM_ParseLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCrLf)->Unit(benchmark::kMillisecond);

}  // namespace
