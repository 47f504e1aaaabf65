#include "net/SessionMessages.h"

#include "battle/PlayerHooks.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/ClassRegistry.h"
#include "core/DataFileChecksums.h"
#include "core/ObjectStream.h"
#include "net/MessageSessionLink.h"
#include "net/NetHooks.h"
#include "net/SessionMessageHooks.h"

namespace TQ_Net {

namespace {

// The facts words of the result sync, in wire order.
constexpr int32_t kSyncedWords[] = {30, 31, 27, 28, 29};
constexpr int32_t kConditionByte = 5;
constexpr int32_t kCapturedByte = 6;

bool IsMessagePlayerSlot(int32_t slot) { return slot == 0 || slot == 1; }

}  // namespace

// ---- DataChecksum ----

DataChecksum::DataChecksum() = default;

DataChecksum::DataChecksum(std::span<const uint8_t> checksums)
    : Event(kPhaseAny, -1, -1), bytes(checksums.begin(), checksums.end()) {}

bool DataChecksum::Read(ObjectStream& stream) {
  Event::Read(stream);
  bytes.clear();
  int32_t count = 0;
  stream.ReadInt32(count);
  if (stream.HasFailed()) return false;
  if (count < 0 || static_cast<uint32_t>(count) > stream.GetSize() - stream.GetCursor()) {
    stream.Fail();
    return false;
  }
  bytes.resize(static_cast<size_t>(count));
  for (uint8_t& b : bytes) stream.ReadByte(b);
  return !stream.HasFailed();
}

void DataChecksum::Write(ObjectStream& stream) const {
  Event::Write(stream);
  stream.WriteInt32(static_cast<int32_t>(bytes.size()));
  for (uint8_t b : bytes) stream.WriteByte(b);
}

void DataChecksum::Execute() {
  if (message_session::IsConnectedClient()) return;
  // A count other than 13 cannot be this machine's list: a mismatch, the
  // same on both machines.
  const bool same = bytes.size() == static_cast<size_t>(kDataFileCount) &&
                    DataFileChecksums::Matches(std::span<const uint8_t, kDataFileCount>(bytes.data(), kDataFileCount));
  if (!same) message_session::EnqueueFileMismatch();
}

const ClassInfo* DataChecksum::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "DataChecksum");
  return &info;
}

TQ_Util::Object* DataChecksum::CreateFromStream(ObjectStream& stream) { return CreateAndRead<DataChecksum>(stream); }

int32_t DataChecksum::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// ---- DataSync ----

DataSync::DataSync() = default;

DataSync* DataSync::FromSoldierTable() {
  DataSync* sync = new DataSync();
  sync->phase_tag = kPhaseBattle;
  sync->turn = -1;
  sync->sender_slot = 0;
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    const soldier* s = soldier_table[i];
    if (!s) continue;
    uint8_t* v = sync->values[i];
    for (int32_t k = 0; k < 5; ++k) v[k] = static_cast<uint8_t>(s->facts.words[kSyncedWords[k]] & 0xFF);
    v[kConditionByte] = static_cast<uint8_t>(s->condition & 0xFF);
    v[kCapturedByte] = s->captured ? 1 : 0;
  }
  return sync;
}

bool DataSync::Read(ObjectStream& stream) {
  Event::Read(stream);
  for (auto& slot : values) {
    for (uint8_t& b : slot) stream.ReadByte(b);
  }
  if (stream.HasFailed()) return false;
  for (const auto& slot : values) {
    if (slot[kConditionByte] > kConditionDead || slot[kCapturedByte] > 1) {
      stream.Fail();
      return false;
    }
  }
  return true;
}

void DataSync::Write(ObjectStream& stream) const {
  Event::Write(stream);
  for (const auto& slot : values) {
    for (uint8_t b : slot) stream.WriteByte(b);
  }
}

void DataSync::Execute() {
  if (!message_session::IsConnectedClient()) return;
  GetNetScreenHooks().onBattleEndAcknowledged();
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    soldier* s = soldier_table[i];
    if (!s) continue;
    const uint8_t* v = values[i];
    for (int32_t k = 0; k < 5; ++k) s->facts.words[kSyncedWords[k]] = v[k];
    // The host had no soldier in a slot this machine fills: its condition
    // byte is 0 and the soldier keeps his own.
    if (v[kConditionByte] >= kConditionFit) s->condition = v[kConditionByte];
    s->captured = v[kCapturedByte] != 0;
  }
}

const ClassInfo* DataSync::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "DataSync");
  return &info;
}

TQ_Util::Object* DataSync::CreateFromStream(ObjectStream& stream) { return CreateAndRead<DataSync>(stream); }

int32_t DataSync::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// ---- MedalData ----

MedalData::MedalData() : soldier_index(-1), medal(-1) {}

MedalData::MedalData(int32_t senderSlot, int32_t soldierIndex, int32_t medalKind)
    : Event(5, -1, senderSlot), soldier_index(soldierIndex), medal(medalKind) {}

bool MedalData::Read(ObjectStream& stream) {
  Event::Read(stream);
  stream.ReadInt32(soldier_index);
  stream.ReadInt32(medal);
  if (stream.HasFailed()) return false;
  if (!IsMessagePlayerSlot(sender_slot) || !IsUnitIndex(soldier_index) || medal < 0 || medal >= kMedalKinds) {
    stream.Fail();
    return false;
  }
  return true;
}

void MedalData::Write(ObjectStream& stream) const {
  Event::Write(stream);
  stream.WriteInt32(soldier_index);
  stream.WriteInt32(medal);
}

void MedalData::Execute() {
  const int32_t localSlot = GetNetPlayerHooks().isNetworkClient() ? 1 : 0;
  if (sender_slot == localSlot || !IsMessagePlayerSlot(sender_slot)) return;
  scenario* battle = GetCurrentScenario();
  if (!battle || !IsUnitIndex(soldier_index)) return;
  // The quotas and the soldiers belong to sides; the sender's slot names
  // its player, whose side it is. The award refuses a soldier of the other
  // side.
  const int32_t side = GetPlayerHooks().sideOfPlayer(sender_slot);
  if (battle->get_medals_left(side, medal) > 0) battle->assign_medal(side, soldier_index, medal, true);
}

const ClassInfo* MedalData::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "MedalData");
  return &info;
}

TQ_Util::Object* MedalData::CreateFromStream(ObjectStream& stream) { return CreateAndRead<MedalData>(stream); }

int32_t MedalData::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace TQ_Net
