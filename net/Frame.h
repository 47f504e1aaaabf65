#pragma once
// Frames and packets. A frame is the batch of events the session executes
// together on one due turn; a packet is what one transport message carries:
// the records of its objects back to back, no header, no count. The whole
// two-player protocol is three messages, each a packet of one object: a
// HostFrame (host to client), a ClientFrame (client to host) and a Ping.
//
// Wire form of a frame after the event header: the number of events (int32)
// and each event's whole record; a client frame then one byte (0).
//
// A frame arrives from the peer, so its reader trusts nothing: the count
// must fit in what is left of the message, every record inside must be a
// registered event class that is not itself a frame, and every record must
// read whole. Anything else fails the stream, and the whole message is
// refused: cutting a frame short would leave the two machines executing
// different events.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjectStream.h"
#include "net/Event.h"
#include "net/EventQueue.h"

namespace TQ_Net {

class Frame : public Event {
 public:
  Frame() = default;
  ~Frame() override = 0;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;
  // The session executes a frame's events, not the frame.
  void Execute() override {}

  Event* Front() const { return events.Front(); }
  bool PopFront() { return events.PopFront(); }
  Event* AddEvent(Event* event) { return events.Push(event); }
  void Clear() { events.Clear(); }
  int32_t Count() const { return events.Count(); }
  Event* At(int32_t index) const { return events.At(index); }

  static const ClassInfo* StaticClassInfo();
  // The factory of "Frame": a frame of no particular kind is never made.
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  // Class names that may never appear inside a frame.
  static bool IsFrameClassName(const String& className);

  EventQueue events;
};

class HostFrame : public Frame {
 public:
  HostFrame() = default;
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();
};

class ClientFrame : public Frame {
 public:
  ClientFrame() = default;
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override { return Frame::GetMemorySize() + 8; }
  int32_t GetStreamSize() const override { return Frame::GetStreamSize() + 1; }
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  // Written and read back; nothing reads it.
  uint8_t extra = 0;
};

// One transport message: the objects it carries, in order.
class Packet : public TQ_Util::Object {
 public:
  // A packet of one object (null adds nothing).
  explicit Packet(TQ_Util::Object* object = nullptr);
  ~Packet() override = default;
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  static const ClassInfo* StaticClassInfo();

  // A packet parsed from a received message. Complete() tells whether every
  // byte of it read as whole records of registered classes; when not,
  // Failure() says why (nothing of it goes to the log: the receiver says
  // what it does with the message).
  static Packet* FromBytes(const uint8_t* bytes, uint32_t size);
  // The object when the packet holds exactly one, else null.
  TQ_Util::Object* GetSingleObject() const { return objects_.GetCount() == 1 ? objects_.GetAt(0) : nullptr; }
  // Serialises every listed object into the packet's buffer; empty when an
  // object wrote other than its stream size.
  const std::vector<uint8_t>& GetBytes();
  int32_t Count() const { return objects_.GetCount(); }
  bool Complete() const { return complete_; }
  const std::string& Failure() const { return failure_; }

 private:
  ObjectStream objects_;
  std::vector<uint8_t> buffer_;
  bool complete_ = true;
  std::string failure_;
};

}  // namespace TQ_Net
