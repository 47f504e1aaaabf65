/*
 * Holds the header values shared by events and moves them to and from an object stream.
 */
#include "net/Event.h"

#include "core/ObjectStream.h"

namespace TQ_Net {

Event::Event(int32_t phaseTag, int64_t turnStamp, int32_t senderSlot)
    : phase_tag(phaseTag), turn(turnStamp), sender_slot(senderSlot) {}

// The base is built afresh rather than copied, so only the three header values carry over.
Event::Event(const Event& other)
    : TQ_Util::Object(), phase_tag(other.phase_tag), turn(other.turn), sender_slot(other.sender_slot) {}

Event::~Event() = default;

// Fields are read in the order Write puts them; derived classes read theirs afterwards.
bool Event::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  stream.ReadInt32(phase_tag);
  stream.ReadInt64(turn);
  stream.ReadInt32(sender_slot);
  return !stream.HasFailed();
}

void Event::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  stream.WriteInt32(phase_tag);
  stream.WriteInt64(turn);
  stream.WriteInt32(sender_slot);
}

const ClassInfo* Event::StaticClassInfo() {
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "Event");
  return &info;
}

}  // namespace TQ_Net
