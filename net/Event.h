#pragma once
// TQ_Net::Event: everything that must happen alike on both machines of a
// game (an order, a pause, a phase change, a seed ...) is an event: a
// serialisable object with a small header (the session queue it belongs to,
// the turn it was stamped for, the player slot that sent it) and Execute,
// which performs it on this machine. Abstract: only its subclasses are made.
//
// Wire form after the object part (class name, then the empty name): phase
// tag (int32), turn (int64, low word first), sender slot (int32): 16 bytes.
#include <cstdint>

#include "core/Object.h"

namespace TQ_Net {

// Session queues by phase tag; -1: not to be queued.
inline constexpr int32_t kPhaseAny = 0;
inline constexpr int32_t kPhaseDeployment = 3;
inline constexpr int32_t kPhaseBattle = 4;

class Event : public TQ_Util::Object {
 public:
  // The factories' header: phase tag -1, turn -2 (not stamped), sender -3.
  Event(int32_t phaseTag = -1, int64_t turn = -2, int32_t senderSlot = -3);
  // A new event (no references, empty name) with the other's header.
  Event(const Event& other);
  Event& operator=(const Event&) = delete;
  ~Event() override = 0;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override { return TQ_Util::Object::GetMemorySize() + 24; }
  int32_t GetStreamSize() const override { return TQ_Util::Object::GetStreamSize() + kHeaderBytes; }
  // Performs the event on this machine; the base does nothing.
  virtual void Execute() {}
  // The player slot the event acts for: its sender slot, unless its content
  // names the player itself (the host holds a client to its own slot).
  virtual int32_t SpeaksFor() const { return sender_slot; }

  static const ClassInfo* StaticClassInfo();

  static constexpr int32_t kHeaderBytes = 16;

  // The session queue (0 any phase, 1-5 the phases), -1 none.
  int32_t phase_tag;
  // The turn it was stamped for; -1 unscheduled, -2 not stamped.
  int64_t turn;
  // 0 the host or the only player, 1 the network client, -1 the session.
  int32_t sender_slot;
};

}  // namespace TQ_Net
