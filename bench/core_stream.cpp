// Object-stream throughput: writing and reading many small records, the shape
// of a network frame full of events or a saved battle full of soldiers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "core/ObjectStream.h"
#include "support/StreamTestClasses.h"

namespace {

// About 50 bytes on the wire: the stream tests' subclass record, with a
// name, a label and a few numbers.
using SmallRecord = streamtest::ChildRecord;

void Fill(ObjectStream& stream, int count) {
  for (int i = 0; i < count; ++i) {
    auto* r = new SmallRecord;
    r->SetName(String("Rifle ") + String(int32_t{i}));
    r->number = i % 280;
    r->flag = 3;
    r->label = String("OrderMove");
    r->turn = 1000 + i;
    r->weight = static_cast<float>(i) * 2.5f;
    stream.Add(r);
  }
}

void BM_StreamWrite(benchmark::State& state) {
  ObjectStream stream;
  Fill(stream, static_cast<int>(state.range(0)));
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    stream.SerializeToBuffer(bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_StreamWrite)->Arg(1000)->Arg(10000);

void BM_StreamRead(benchmark::State& state) {
  SmallRecord::RegisterClass();
  ObjectStream source;
  Fill(source, static_cast<int>(state.range(0)));
  std::vector<uint8_t> bytes;
  source.SerializeToBuffer(bytes);
  ObjectStream stream;
  for (auto _ : state) {
    bool ok = stream.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_StreamRead)->Arg(1000)->Arg(10000);

}  // namespace
