/*
 * Builds, reads, writes and carries out three messages: data-file checksums, soldier outcomes and
 * medals. Read takes the fields in the order Write puts them and refuses values out of range
 * through the stream. Execute first looks at this machine's role: checksums are judged unless it
 * is a connected client, outcomes are taken over only by a connected client, and a medal is acted
 * on only away from its sender. Refused checksums and medals go to the debug output with a reason
 * worked out by the helpers at the top.
 */
#include "net/SessionMessages.h"

#include <cstdio>
#include <string>
#include <vector>

#include "battle/PlayerHooks.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/ClassRegistry.h"
#include "core/DataFileChecksums.h"
#include "core/GameHeaderStatics.h"
#include "core/ObjectStream.h"
#include "net/MessageSessionLink.h"
#include "net/NetHooks.h"
#include "net/SessionMessageHooks.h"
#include "platform/win32/Debug.h"

namespace TQ_Net {

namespace {

// The facts words of the result sync, in wire order.
constexpr int32_t kSyncedWords[] = {30, 31, 27, 28, 29};
// Indexes 0-4 of a soldier's seven bytes are the facts words, so these two follow at 5 and 6.
// Moving them changes the wire form on both machines.
constexpr int32_t kConditionByte = 5;
constexpr int32_t kCapturedByte = 6;

bool IsMessagePlayerSlot(int32_t slot) { return slot == 0 || slot == 1; }

void ReportRefusal(const char* message, const std::string& text) {
  OutputDebugStringA((std::string(message) + ": " + text + "\n").c_str());
}

// Two digits at least, so 10 gives "0x0a"; with its terminator that takes five of the eight
// characters.
std::string HexByte(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", byte);
  return text;
}

// Why a client's checksums are not this machine's: the first file that
// differs, or a count that cannot be the thirteen.
std::string ChecksumMismatch(const std::vector<uint8_t>& bytes) {
  // The count is settled first because the loop below reads a byte for each data file and would
  // run past a shorter list.
  if (bytes.size() != static_cast<size_t>(kDataFileCount)) {
    return "the client sent " + std::to_string(bytes.size()) + " data-file checksums, not " +
           std::to_string(kDataFileCount);
  }
  for (int32_t i = 0; i < kDataFileCount; ++i) {
    if (bytes[static_cast<size_t>(i)] == DataFileChecksums::Bytes[i]) continue;
    return std::string("the client's ") + DataFileNames[i].GetNarrow() + " differs from this machine's (checksum " +
           HexByte(bytes[static_cast<size_t>(i)]) + ", here " + HexByte(DataFileChecksums::Bytes[i]) + ")";
  }
  // Equal lists end here, as the loop returns at the first difference.
  return "the client's data-file checksums differ from this machine's";
}

// Why the award of a medal the battle refused did not happen, read from the
// soldier as the award reads him.
std::string MedalRefusal(const scenario& battle, int32_t side, int32_t index) {
  // Only the upper bound is tested here; Execute has already passed the index through IsUnitIndex
  // before it asks for a reason.
  const soldier* s = index < battle.num_soldiers ? soldier_table[index] : nullptr;
  const std::string who = "soldier " + std::to_string(index);
  if (!s) return who + " is not in the battle";
  if (s->side != side)
    return who + " is of side " + std::to_string(s->side) + ", not the sender's side " + std::to_string(side);
  if (s->unit_kind != kUnitKindInfantry) return who + " is no infantryman";
  // Reached by elimination: the soldier exists, is of the right side and is infantry, and Execute
  // has already found a medal of the kind left.
  return "side " + std::to_string(side) + " has made all the awards it may";
}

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
  if (count < 0) {
    stream.Refuse("its checksum count " + std::to_string(count) + " is negative");
    return false;
  }
  const uint32_t left = stream.GetSize() - stream.GetCursor();
  // Checked before the resize, so that a wrong count cannot ask for memory the message does not
  // back. With 12 bytes left, a count of 13 is refused and a count of 12 is read.
  if (static_cast<uint32_t>(count) > left) {
    stream.Refuse("its checksum count " + std::to_string(count) + " is more than the " + std::to_string(left) +
                  " bytes after it hold");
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

// The size is compared before the span is made: a span of fixed length must cover exactly that
// many bytes, and the && keeps a shorter or longer list from reaching it.
void DataChecksum::Execute() {
  if (message_session::IsConnectedClient()) return;
  // A count other than 13 cannot be this machine's list: a mismatch, the
  // same on both machines.
  const bool same = bytes.size() == static_cast<size_t>(kDataFileCount) &&
                    DataFileChecksums::Matches(std::span<const uint8_t, kDataFileCount>(bytes.data(), kDataFileCount));
  if (same) return;
  ReportRefusal("DataChecksum", ChecksumMismatch(bytes) + "; the game ends as a data mismatch");
  // The mismatch is queued as an event of its own; its handler, OnEventFileMismatch, disconnects
  // and tells the player.
  message_session::EnqueueFileMismatch();
}

const ClassInfo* DataChecksum::StaticClassInfo() {
  // Built on the first call and at the same address ever after, so class infos can be compared by
  // pointer.
  static const ClassInfo info(Event::StaticClassInfo(), "DataChecksum");
  return &info;
}

TQ_Util::Object* DataChecksum::CreateFromStream(ObjectStream& stream) { return CreateAndRead<DataChecksum>(stream); }

int32_t DataChecksum::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// ---- DataSync ----

DataSync::DataSync() = default;

// Returns a new object that the caller must take over. Empty table slots are skipped and keep the
// zeros the array starts with.
DataSync* DataSync::FromSoldierTable() {
  DataSync* sync = new DataSync();
  sync->phase_tag = kPhaseBattle;
  sync->turn = -1;
  sync->sender_slot = 0;
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    const soldier* s = soldier_table[i];
    if (!s) continue;
    uint8_t* v = sync->values[i];
    // Only the low byte of each word travels: 200 arrives as 200, but 260 arrives as 4.
    for (int32_t k = 0; k < 5; ++k) v[k] = static_cast<uint8_t>(s->facts.words[kSyncedWords[k]] & 0xFF);
    v[kConditionByte] = static_cast<uint8_t>(s->condition & 0xFF);
    v[kCapturedByte] = s->captured ? 1 : 0;
  }
  return sync;
}

// Reads the whole block before judging it, so a short message fails as such and not over a
// half-filled slot. The facts bytes have no range to break; only the condition and the captured
// flag are checked.
bool DataSync::Read(ObjectStream& stream) {
  Event::Read(stream);
  for (auto& slot : values) {
    for (uint8_t& b : slot) stream.ReadByte(b);
  }
  if (stream.HasFailed()) return false;
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    const uint8_t* slot = values[i];
    if (slot[kConditionByte] > kConditionDead) {
      stream.Refuse("the condition " + std::to_string(slot[kConditionByte]) + " of soldier " + std::to_string(i) +
                    " is not 0-" + std::to_string(kConditionDead));
      return false;
    }
    if (slot[kCapturedByte] > 1) {
      stream.Refuse("the captured flag " + std::to_string(slot[kCapturedByte]) + " of soldier " + std::to_string(i) +
                    " is not 0 or 1");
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
  // The screen hears of the end before the loop changes any soldier.
  GetNetScreenHooks().onBattleEndAcknowledged();
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    soldier* s = soldier_table[i];
    if (!s) continue;
    const uint8_t* v = values[i];
    // The word is replaced, not added to, so running the same sync twice leaves the same result.
    // The order of kSyncedWords ties byte k to the same word as in FromSoldierTable.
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

// The checks form one chain, so just the first bad field is named. A soldier index of 280 is
// refused, as the table's slots run from 0 to 279.
bool MedalData::Read(ObjectStream& stream) {
  Event::Read(stream);
  stream.ReadInt32(soldier_index);
  stream.ReadInt32(medal);
  if (stream.HasFailed()) return false;
  if (!IsMessagePlayerSlot(sender_slot)) {
    stream.Refuse("its sender " + std::to_string(sender_slot) + " is not a player slot (0, 1)");
  } else if (!IsUnitIndex(soldier_index)) {
    stream.Refuse("its soldier " + std::to_string(soldier_index) + " is not 0-" + std::to_string(kUnitTableSize - 1));
  } else if (medal < 0 || medal >= kMedalKinds) {
    stream.Refuse("its medal kind " + std::to_string(medal) + " is not 0-" + std::to_string(kMedalKinds - 1));
  }
  // A refusal above fails the stream, so this one test covers both short and refused messages.
  return !stream.HasFailed();
}

void MedalData::Write(ObjectStream& stream) const {
  Event::Write(stream);
  stream.WriteInt32(soldier_index);
  stream.WriteInt32(medal);
}

void MedalData::Execute() {
  // Slot 1 is the client's and slot 0 the host's. A medal from slot 1 is therefore skipped on the
  // client and handled on the host.
  const int32_t localSlot = GetNetPlayerHooks().isNetworkClient() ? 1 : 0;
  // The sender's own copy: its medal was given where it was chosen.
  if (sender_slot == localSlot) return;
  const std::string medalOf = "the medal of kind " + std::to_string(medal) + " from player " +
                              std::to_string(sender_slot) + " for soldier " + std::to_string(soldier_index);
  scenario* battle = GetCurrentScenario();
  // The slot and the index are tested again although Read did so, because the constructor takes
  // them unchecked.
  if (!battle || !IsMessagePlayerSlot(sender_slot) || !IsUnitIndex(soldier_index)) {
    ReportRefusal("MedalData",
                  medalOf + " is not given: " + (battle ? "no such player or soldier" : "no battle is loaded"));
    return;
  }
  // The quotas and the soldiers belong to sides; the sender's slot names
  // its player, whose side it is. The award refuses a soldier of the other
  // side.
  const int32_t side = GetPlayerHooks().sideOfPlayer(sender_slot);
  // The quota is asked first so that the log can tell an exhausted kind from a refusal by
  // assign_medal, whose reason MedalRefusal then works out.
  if (battle->get_medals_left(side, medal) <= 0) {
    ReportRefusal("MedalData", medalOf + " is not given: side " + std::to_string(side) + " has none of the kind left");
  } else if (!battle->assign_medal(side, soldier_index, medal, true)) {
    ReportRefusal("MedalData", medalOf + " is not given: " + MedalRefusal(*battle, side, soldier_index));
  }
}

const ClassInfo* MedalData::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "MedalData");
  return &info;
}

TQ_Util::Object* MedalData::CreateFromStream(ObjectStream& stream) { return CreateAndRead<MedalData>(stream); }

int32_t MedalData::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace TQ_Net
