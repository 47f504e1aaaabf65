#pragma once
// The small messages that carry state between the two machines at fixed
// moments: the joining client's data checksums (DataChecksum), the host's
// outcome of every soldier when a battle has ended (DataSync) and a medal
// given on the debriefing (MedalData). Each is executed on both machines and
// decides by the machine's role whether to act.
//
// Wire forms after the event header:
// - DataChecksum: count (int32), then count bytes.
// - DataSync: 280 groups of 7 bytes, soldier-table slot 0 first: the low
//   bytes of facts words 30, 31, 27, 28 and 29, the condition, the captured
//   flag (1,960 bytes). A slot without a soldier carries 0 in all seven.
// - MedalData: soldier (int32), medal kind (int32).
#include <cstdint>
#include <span>
#include <vector>

#include "battle/UnitTables.h"
#include "net/Event.h"

namespace TQ_Net {

class DataChecksum : public Event {
 public:
  // The factory's message: default header, no bytes.
  DataChecksum();
  // Phase tag 0, unscheduled, sent by the session (-1), with the bytes.
  explicit DataChecksum(std::span<const uint8_t> checksums);

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // A negative count, or one beyond the bytes that follow, fails the stream.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override { return Event::GetMemorySize() + 8 + static_cast<int32_t>(bytes.size()); }
  int32_t GetStreamSize() const override { return Event::GetStreamSize() + static_cast<int32_t>(bytes.size()) + 4; }
  // On the host (or alone): bytes that are not this machine's 13 data-file
  // checksums - a different byte or a different count - end the game on
  // both machines (EventFileMismatch).
  void Execute() override;

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  std::vector<uint8_t> bytes;
};

class DataSync : public Event {
 public:
  static constexpr int32_t kBytesPerSoldier = 7;
  static constexpr int32_t kPayloadBytes = kUnitTableSize * kBytesPerSoldier;

  // The factory's message: default header, every byte 0.
  DataSync();
  // Phase tag 4, unscheduled, sent by the host (0); the bytes from this
  // machine's soldier table.
  static DataSync* FromSoldierTable();

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // A condition above 4 or a captured byte above 1 fails the stream.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override { return Event::GetMemorySize() + kPayloadBytes; }
  int32_t GetStreamSize() const override { return Event::GetStreamSize() + kPayloadBytes; }
  // On a connected client: the battle screen hears that the end is
  // confirmed, then every slot holding a soldier takes the host's values.
  void Execute() override;

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  // Per slot: the five facts words' low bytes, condition, captured.
  uint8_t values[kUnitTableSize][kBytesPerSoldier] = {};
};

class MedalData : public Event {
 public:
  // Medal kinds 0-4 travel.
  static constexpr int32_t kMedalKinds = 5;

  // The factory's message: default header, soldier and medal -1.
  MedalData();
  // Phase tag 5 (debriefing), unscheduled, from the awarding player's slot.
  MedalData(int32_t senderSlot, int32_t soldierIndex, int32_t medalKind);

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // A sender that is not a player slot, a soldier outside the soldier table
  // or a medal kind outside 0-4 fails the stream.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override { return Event::GetMemorySize() + 8; }
  int32_t GetStreamSize() const override { return Event::GetStreamSize() + 8; }
  // On the other machine than the sender's: the medal is given when the
  // sender's side still has one of the kind to give and the soldier is one
  // of that side's.
  void Execute() override;

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  int32_t soldier_index;
  int32_t medal;
};

}  // namespace TQ_Net
