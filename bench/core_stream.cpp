// Object-stream throughput: writing and reading many small records, the shape
// of a network frame full of events or a saved battle full of soldiers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "core/ObjectStream.h"

namespace {

// About 50 bytes on the wire: a name, a label and a few numbers.
class SmallRecord : public TQ_Util::Object {
 public:
  int32_t group = 0;
  int32_t kind = 0;
  uint8_t flag = 0;
  String label;
  int64_t turn = 0;
  float x = 0.0f;
  float z = 0.0f;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& s) override {
    Object::Read(s);
    s.ReadInt32(group);
    s.ReadInt32(kind);
    s.ReadByte(flag);
    s.ReadString(label);
    s.ReadInt64(turn);
    s.ReadFloat(x);
    return s.ReadFloat(z);
  }
  void Write(ObjectStream& s) const override {
    Object::Write(s);
    s.WriteInt32(group);
    s.WriteInt32(kind);
    s.WriteByte(flag);
    s.WriteString(label);
    s.WriteInt64(turn);
    s.WriteFloat(x);
    s.WriteFloat(z);
  }
  int32_t GetStreamSize() const override {
    return Object::GetStreamSize() + 4 + 4 + 1 + 4 + static_cast<int32_t>(label.GetLength()) + 8 + 4 + 4;
  }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "SmallRecord");
    return &info;
  }
  static TQ_Util::Object* CreateFromStream(ObjectStream& s) { return CreateAndRead<SmallRecord>(s); }
};

void Fill(ObjectStream& stream, int count) {
  for (int i = 0; i < count; ++i) {
    auto* r = new SmallRecord;
    r->SetName(String("Rifle ") + String(int32_t{i}));
    r->group = i % 280;
    r->kind = 3;
    r->label = String("OrderMove");
    r->turn = 1000 + i;
    r->x = static_cast<float>(i) * 2.5f;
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
  ClassRegistry::Register(SmallRecord::StaticClassInfo(), &SmallRecord::CreateFromStream);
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
