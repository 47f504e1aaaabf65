// Feeds arbitrary bytes to the object-list reader: first as a file image
// (header check, then records from offset 8), then as a packet body (records
// from offset 0). Whatever was read must write back and read again to the
// same objects. Besides the stream tests' records it reads the battle
// records of saved battles and order events: "scenario", "full_group",
// "soldier" and "SelectList", and the five order events ("OrderMove",
// "OrderAttackGroup", "OrderAttackLocation", "OrderDefend", "OrderSupport").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "battle/BattleClasses.h"
#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "core/ObjectStream.h"
#include "net/NetClasses.h"
#include "net/Order.h"
#include "platform/win32/Debug.h"
#include "support/StreamTestClasses.h"

namespace {

// A record that carries a nested record by class name, the way orders carry
// their selection.
class FuzzHolder : public TQ_Util::Object {
 public:
  streamtest::Record inner;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& s) override {
    Object::Read(s);
    String className;
    s.ReadString(className);
    return inner.Read(s);
  }
  void Write(ObjectStream& s) const override {
    Object::Write(s);
    inner.Write(s);
  }
  int32_t GetStreamSize() const override { return Object::GetStreamSize() + inner.GetStreamSize(); }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "FuzzHolder");
    return &info;
  }
  static TQ_Util::Object* CreateFromStream(ObjectStream& s) { return CreateAndRead<FuzzHolder>(s); }
};

void RoundTrip(ObjectStream& read) {
  std::vector<uint8_t> bytes;
  if (!read.SerializeToBuffer(bytes)) std::abort();
  ObjectStream again;
  if (!again.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0)) std::abort();
  if (again.GetCount() != read.GetCount()) std::abort();
  std::vector<uint8_t> second;
  if (!again.SerializeToBuffer(second) || second != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetDebugOutputSink([](const char*) {});
  // The stream tests' records: one with a field of every form, and a subclass.
  streamtest::RegisterTestClasses();
  ClassRegistry::Register(FuzzHolder::StaticClassInfo(), &FuzzHolder::CreateFromStream);
  RegisterBattleClasses();
  RegisterNetClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  // An exact-size copy, so any read past the end is caught.
  std::vector<uint8_t> copy(data, data + size);
  const uint8_t* bytes = copy.empty() ? nullptr : copy.data();
  uint32_t n = static_cast<uint32_t>(size);
  ObjectStream stream;
  if (n >= 8 && bytes[0] < 10 && bytes[4] < 100) {
    stream.ReadBuffer(bytes, n, 8);
    RoundTrip(stream);
  }
  stream.ReadBuffer(bytes, n, 0);
  RoundTrip(stream);
  return 0;
}
