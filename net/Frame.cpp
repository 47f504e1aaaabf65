/*
 * Reads, writes and measures frames, and wraps objects into the packets a transport message
 * carries. On receipt, Packet::FromBytes has its object stream rebuild each object by class name;
 * a frame's factory then calls Read, which looks up and reads the nested events one by one. Once
 * read, the frame's queue holds a reference to each event. Write and GetStreamSize must change
 * together with Read, because both machines depend on the same byte layout and a packet is left
 * empty when the written size differs from the announced one.
 */
#include "net/Frame.h"

#include <string>

#include "core/ClassRegistry.h"
#include "core/LogText.h"

namespace TQ_Net {

namespace {

// The smallest event record: a one-letter class name, the empty name and
// the header.
constexpr uint32_t kSmallestEventRecord = 4 + 1 + 4 + Event::kHeaderBytes;

// Frees an object the reader made and nobody holds.
void Discard(TQ_Util::Object* object) {
  // Raising the count from 0 to 1 and dropping it again makes Release destroy the object. One that
  // already has a holder is left to that holder.
  if (object && object->GetReferenceCount() == 0) {
    object->AddRef();
    object->Release();
  }
}

}  // namespace

Frame::~Frame() = default;

bool Frame::IsFrameClassName(const String& className) {
  return className == String("Frame") || className == String("HostFrame") || className == String("ClientFrame");
}

bool Frame::Read(ObjectStream& stream) {
  Event::Read(stream);
  int32_t count = 0;
  stream.ReadInt32(count);
  // Emptied before the failure test, so a frame that is read again never keeps events of its
  // earlier content.
  events.Clear();
  if (stream.HasFailed()) return false;
  // The smallest record is 4 + 1 + 4 + 16 = 25 bytes. With 60 bytes left, 60 / 25 gives 2, so a
  // count of 3 is refused before any event is made. Dividing the remainder, instead of multiplying
  // the count, cannot overflow.
  const uint32_t left = stream.GetSize() - stream.GetCursor();
  if (count < 0 || static_cast<uint32_t>(count) > left / kSmallestEventRecord) {
    stream.Refuse(
        "its event count " + std::to_string(count) +
        (count < 0 ? " is negative" : " is more than the " + std::to_string(left) + " bytes after it can hold"));
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Which of the frame's events, for the reason of a refusal.
    const std::string which = "its event " + std::to_string(i + 1) + " of " + std::to_string(count);
    String className;
    if (!stream.ReadString(className)) break;
    // Tested by name before the factory runs, so a nested frame is never built and reading cannot
    // recurse into further frames.
    if (IsFrameClassName(className)) {
      stream.Refuse(which + " (" + LogText(className, 64) + ") is a frame, which never travels inside one");
      break;
    }
    ObjectFactory factory = ClassRegistry::Find(className);
    if (!factory) {
      stream.Refuse(which + " is of the unknown class '" + LogText(className, 64) + "'");
      break;
    }
    TQ_Util::Object* object = factory(stream);
    // The three tests run in this order because IsKindOf needs an object. After Discard the
    // pointer may be stale, so the branches below compare it with null but do not follow it. A
    // reason the event itself gave is kept, with its position in the frame put in front.
    if (!object || stream.HasFailed() || !object->IsKindOf(Event::StaticClassInfo())) {
      Discard(object);
      if (!object) {
        stream.Refuse(which + " (" + LogText(className, 64) + ") is of a class that cannot be read");
      } else if (!stream.GetRefusal().empty()) {
        stream.Refuse(which + " (" + LogText(className, 64) + ") is refused: " + stream.GetRefusal());
      } else if (!stream.HasFailed()) {
        stream.Refuse(which + " (" + LogText(className, 64) + ") is no event");
      }
      // Otherwise the event ran past the end of the data, and so did the frame.
      break;
    }
    // The kind test above makes this cast valid. The queue takes the first reference, so from here
    // Clear is enough to free the event.
    AddEvent(static_cast<Event*>(object));
  }
  // Each break above arrives here with the stream failed. The events read so far are released, so
  // a failed read leaves an empty frame.
  if (stream.HasFailed()) {
    events.Clear();
    return false;
  }
  return true;
}

void Frame::Write(ObjectStream& stream) const {
  Event::Write(stream);
  stream.WriteInt32(Count());
  // Write is virtual, so each event puts down its own class name and all its fields. Read relies
  // on that name to find the factory.
  for (int32_t i = 0; i < Count(); ++i) At(i)->Write(stream);
}

int32_t Frame::GetMemorySize() const {
  int32_t size = Event::GetMemorySize() + 48;
  for (int32_t i = 0; i < Count(); ++i) size += At(i)->GetMemorySize();
  return size;
}

// Must equal exactly what Write emits: the header part, 4 bytes for the count, then each event's
// own size.
int32_t Frame::GetStreamSize() const {
  int32_t size = Event::GetStreamSize() + 4;
  for (int32_t i = 0; i < Count(); ++i) size += At(i)->GetStreamSize();
  return size;
}

const ClassInfo* Frame::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "Frame");
  return &info;
}

TQ_Util::Object* Frame::CreateFromStream(ObjectStream&) { return nullptr; }

int32_t Frame::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

const ClassInfo* HostFrame::StaticClassInfo() {
  static const ClassInfo info(Frame::StaticClassInfo(), "HostFrame");
  return &info;
}

TQ_Util::Object* HostFrame::CreateFromStream(ObjectStream& stream) { return CreateAndRead<HostFrame>(stream); }

int32_t HostFrame::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

bool ClientFrame::Read(ObjectStream& stream) {
  // The result is ignored because the stream's state, tested at the end, covers both the frame and
  // the trailing byte.
  Frame::Read(stream);
  stream.ReadByte(extra);
  return !stream.HasFailed();
}

void ClientFrame::Write(ObjectStream& stream) const {
  Frame::Write(stream);
  stream.WriteByte(extra);
}

const ClassInfo* ClientFrame::StaticClassInfo() {
  static const ClassInfo info(Frame::StaticClassInfo(), "ClientFrame");
  return &info;
}

TQ_Util::Object* ClientFrame::CreateFromStream(ObjectStream& stream) { return CreateAndRead<ClientFrame>(stream); }

int32_t ClientFrame::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

Packet::Packet(TQ_Util::Object* object) {
  if (object) objects_.Add(object);
}

const ClassInfo* Packet::StaticClassInfo() {
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "Packet");
  return &info;
}

Packet* Packet::FromBytes(const uint8_t* bytes, uint32_t size) {
  // The packet is returned even when parsing fails, never null, so the caller has to ask
  // Complete() before using its objects. It is returned without a reference of its own.
  Packet* packet = new Packet();
  packet->complete_ = packet->objects_.ReadBuffer(bytes, size, 0, &packet->failure_);
  return packet;
}

const std::vector<uint8_t>& Packet::GetBytes() {
  // Rebuilt on each call, so bytes obtained from an earlier call do not survive the next one. The
  // second clear keeps a partly written message from being sent.
  buffer_.clear();
  if (!objects_.SerializeToBuffer(buffer_)) buffer_.clear();
  return buffer_;
}

}  // namespace TQ_Net
