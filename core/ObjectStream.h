#pragma once
// ObjectStream: turns a list of TQ_Util::Objects into bytes and back, in two
// forms: the object-list file (options, saved games, replays) and the buffer
// form that is the body of every network packet.
//
// It owns one counted reference to each listed object. While writing it owns
// the output buffer until SerializeToBuffer hands it over; while reading it
// only borrows the caller's bytes.
//
// Everything it reads comes from outside (a file or a peer): every field read
// is checked against the end of the data. A read that would run past the end
// fails the stream: it returns false and zero values from then on, and the
// record being read is dropped, so no half-read object is ever listed. A
// record whose fields read whole but hold what its class cannot take (a
// value out of its range, a path outside the install) is refused the same
// way, with its reason, so that the log names the field rather than calling
// the record cut short.
//
// Object-list file: int32 1, int32 80, then records back to back. A record is
// the class name, the object name (both stream strings) and the class fields.
// A stream string is an int32 count (<= 0: empty, no bytes) and that many
// code page 1252 bytes. Integers are little-endian.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/String.h"

namespace TQ_Util {
class Object;
}

class ObjectStream {
 public:
  ObjectStream() = default;
  ~ObjectStream();
  ObjectStream(const ObjectStream&) = delete;
  ObjectStream& operator=(const ObjectStream&) = delete;

  // Appends the object with one added reference; false for null or an object
  // already listed.
  bool Add(TQ_Util::Object* object);
  // Releases every listed object and empties the list.
  void Clear();
  int32_t GetCount() const { return static_cast<int32_t>(objects_.size()); }
  // The object at `index`, or null when the index is not below the count.
  TQ_Util::Object* GetAt(uint32_t index) const { return index < objects_.size() ? objects_[index] : nullptr; }
  // The sum of GetStreamSize over the list.
  int32_t GetTotalStreamSize() const;

  // Writes every listed object's record, in list order, into a buffer of
  // exactly GetTotalStreamSize bytes and hands it over. False (and an empty
  // buffer) when an object writes a different number of bytes than its
  // GetStreamSize promised.
  bool SerializeToBuffer(std::vector<uint8_t>& buffer);
  // Writes the object-list file. The bytes go to a temporary file beside the
  // target, which replaces the target only once everything was written, so a
  // failed write never destroys the previous file. False on any error.
  bool WriteFile(const String& path);
  // Reads an object-list file into the list. False when the file is missing,
  // shorter than 8 bytes or fails the header check (the list is then left as
  // it was), and false when the records stop early (an unknown class, an
  // abstract class, a truncated record), keeping the objects read before the
  // failing record. With `acceptPartial`, a file whose header passed reads as
  // true even when its records stop early.
  bool ReadFile(const String& path, bool acceptPartial = false);
  // Clears the list, then reads records from `start` to `size`. False when a
  // record names a class that is not registered (or an abstract one), runs
  // past the end or is refused for its content; the objects read before it
  // stay listed. The bytes are only borrowed for the duration of the call.
  // Why the reading stopped goes to the debug log, or, when `failure` is
  // given, there instead, for a caller that reports it in its own line.
  bool ReadBuffer(const uint8_t* buffer, uint32_t size, uint32_t start, std::string* failure = nullptr);

  // Field forms, used by the classes' Read and Write.
  void WriteString(const String& text);
  bool ReadString(String& text);
  void WriteInt32(int32_t value);
  void WriteByte(uint8_t value);
  // 64-bit values: 8 bytes, low word first.
  void WriteInt64(int64_t value);
  // Floats: their 32 bits, little-endian.
  void WriteFloat(float value);
  bool ReadInt32(int32_t& value);
  bool ReadByte(uint8_t& value);
  bool ReadInt64(int64_t& value);
  bool ReadFloat(float& value);

  // True once a read or write ran past the end of the data, or a record was
  // refused.
  bool HasFailed() const { return failed_; }
  // Fails the stream as a read past the end does, so that the reader drops
  // the record.
  void Fail();
  // Fails the stream for a record whose fields read whole but cannot be
  // taken; `why` names the field, its value and what it should be ("its
  // medal kind 7 is not 0-4"). A record that holds records calls it again
  // to say which of them was refused, which replaces the reason; a stream
  // that ran out of data keeps that as its reason.
  void Refuse(const std::string& why);
  // Why the last record was refused; empty when it was not.
  const std::string& GetRefusal() const { return refusal_; }
  // After the data ran out inside a field or a held record: says where, the
  // innermost first. The record reading the field names it ("the file
  // name"), each record holding that one adds itself ("the battle of entry
  // 0", then "operation 1"), and the log says the record runs past the end
  // of the data "in the file name of the battle of entry 0 of operation 1".
  // Nothing on a stream that has not run out.
  void PlaceCut(const std::string& where);
  uint32_t GetCursor() const { return cursor_; }
  uint32_t GetSize() const { return size_; }

 private:
  bool Take(void* out, uint32_t count);
  void Put(const void* in, uint32_t count);

  std::vector<TQ_Util::Object*> objects_;
  std::unordered_set<const TQ_Util::Object*> listed_;
  const uint8_t* readBuffer_ = nullptr;
  uint8_t* writeBuffer_ = nullptr;
  uint32_t size_ = 0;
  uint32_t cursor_ = 0;
  bool failed_ = false;
  std::string refusal_;
  std::string cut_;
};

// The primitives as free functions, the form the record classes call.
inline void StreamWriteInt32(ObjectStream& stream, int32_t value) { stream.WriteInt32(value); }
inline void StreamWriteByte(ObjectStream& stream, uint8_t value) { stream.WriteByte(value); }
inline bool StreamReadInt32(ObjectStream& stream, int32_t& value) { return stream.ReadInt32(value); }
inline bool StreamReadByte(ObjectStream& stream, uint8_t& value) { return stream.ReadByte(value); }

// The file's size from the file system; 0 when it does not exist.
int32_t FileSizeByName(const String& path);
// Whether the path names a file (not a folder) that exists: with
// FileSizeByName, it tells an empty file from none.
bool FileExistsByName(const String& path);
