#include "battle/full_group.h"

#include "battle/UnitTables.h"
#include "battle/XorChecksum.h"
#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"

full_group::full_group(const full_group& other) : TQ_Util::Object(other), full_group_fields(other) {
  next_group = nullptr;
  first_team = nullptr;
  first_member = nullptr;
  for (Waypoint& waypoint : path) waypoint = Waypoint();
  waypoint_count = 0;
  combat_timer = Stopwatch(static_cast<uint32_t>(-1));
  seen_by_enemy_alert = 0;
  attacked_until_time = 0;
  orders = AIGroupOrderList();
}

template <typename Out>
void full_group::WriteFields(Out& out) const {
  out.WriteInt32(0);
  out.WriteInt32(group_id);
  out.WriteInt32(own_index);
  out.WriteInt32(initial_count);
}

bool full_group::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  int32_t index = -1;
  int32_t count = -1;
  stream.ReadInt32(version);
  stream.ReadInt32(group_id);
  stream.ReadInt32(index);
  stream.ReadInt32(count);
  if (index < -1 || index >= kUnitTableSize || count < -1 || count > kUnitTableSize) {
    // Both are used as table bounds when a saved battle is rebuilt.
    stream.Fail();
    return false;
  }
  own_index = index;
  initial_count = count;
  return !stream.HasFailed();
}

void full_group::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  WriteFields(stream);
}

int32_t full_group::GetMemorySize() const {
  return TQ_Util::Object::GetMemorySize() + static_cast<int32_t>(sizeof(full_group_fields));
}

uint8_t full_group::GetChecksum() const {
  static const uint8_t classNameSum = XorChecksum::OfString(StaticClassInfo()->GetClassName());
  XorChecksum sum;
  sum.WriteObjectPart(classNameSum, *this);
  WriteFields(sum);
  return sum.Get();
}

const ClassInfo* full_group::StaticClassInfo() {
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "full_group");
  return &info;
}

TQ_Util::Object* full_group::CreateFromStream(ObjectStream& stream) { return CreateAndRead<full_group>(stream); }

int32_t full_group::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }
