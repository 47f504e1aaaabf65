/*
 * Saves a list of counted objects as consecutive records and rebuilds the list from them. Writing
 * measures every object, lets each one write itself into a buffer of exactly that size, and puts a
 * header in front for files. Reading takes a class name, asks the registry for its factory and
 * lets the factory continue at the same cursor. Both directions share the cursor, the size and a
 * failure flag that stays set until the next pass, so callers may check once after several fields.
 * A record carries no length of its own, so reading stops at the first one it cannot handle.
 */
#include "core/ObjectStream.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "core/ClassRegistry.h"
#include "core/Cp1252.h"
#include "core/LogText.h"
#include "core/Object.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

namespace {

// Two 32-bit words stand in front of the records.
constexpr uint32_t kHeaderSize = 8;
// The low bytes of both words must stay below the reader's limits, or ReadFile turns away files
// written here: 1 is below 10 and 80 is below 100.
constexpr int32_t kHeaderWord1 = 1;
constexpr int32_t kHeaderWord2 = 80;
// The reader looks only at the low byte of each header word.
constexpr uint8_t kHeaderByte0Limit = 10;
constexpr uint8_t kHeaderByte4Limit = 100;

// A name from outside input, made safe to print: at most 64 characters,
// control characters escaped.
std::string Printable(const String& text) { return LogText(text, 64); }

void Report(const std::string& message) { OutputDebugStringA((message + "\n").c_str()); }

// An object the reader created and nobody holds yet.
void DiscardUnowned(TQ_Util::Object* object) {
  if (object && object->GetReferenceCount() == 0) delete object;
}

}  // namespace

ObjectStream::~ObjectStream() { Clear(); }

// The list holds one reference per object, which Clear gives back. Null and duplicates are refused
// without touching the count.
bool ObjectStream::Add(TQ_Util::Object* object) {
  if (!object || listed_.count(object)) return false;
  objects_.push_back(object);
  listed_.insert(object);
  object->AddRef();
  return true;
}

void ObjectStream::Clear() {
  std::vector<TQ_Util::Object*> objects;
  // The members are emptied before anything is released, so a destructor that reaches this stream
  // finds an empty list.
  objects.swap(objects_);
  listed_.clear();
  for (TQ_Util::Object* object : objects) object->Release();
}

int32_t ObjectStream::GetTotalStreamSize() const {
  // Summed in 64 bits so that many objects cannot overflow; the result stops at INT32_MAX. The
  // file header is not included.
  int64_t total = 0;
  for (const TQ_Util::Object* object : objects_) total += object->GetStreamSize();
  return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

bool ObjectStream::SerializeToBuffer(std::vector<uint8_t>& buffer) {
  buffer.clear();
  // The sizes are kept so that each record can be checked against what its object announced. With
  // sizes 17 and 30 the buffer has 47 bytes and the second record must start at 17.
  std::vector<int32_t> sizes;
  sizes.reserve(objects_.size());
  int64_t total = 0;
  for (const TQ_Util::Object* object : objects_) {
    int32_t size = object->GetStreamSize();
    if (size < 0) {
      Report("ObjectStream: class " + Printable(object->GetClassInfo()->GetClassName()) +
             " reports a negative stream size");
      return false;
    }
    sizes.push_back(size);
    total += size;
  }
  if (total > INT32_MAX) {
    Report("ObjectStream: the objects are too large to write");
    return false;
  }
  buffer.resize(static_cast<size_t>(total));
  // Points into the caller's vector, which must not be resized until the pass ends.
  writeBuffer_ = buffer.data();
  readBuffer_ = nullptr;
  size_ = static_cast<uint32_t>(total);
  cursor_ = 0;
  failed_ = false;
  bool ok = true;
  for (size_t i = 0; i < objects_.size() && ok; ++i) {
    uint32_t before = cursor_;
    objects_[i]->Write(*this);
    // A class whose Write disagrees with its GetStreamSize would shift every
    // later record; the writers never pass the buffer's end.
    if (failed_ || cursor_ - before != static_cast<uint32_t>(sizes[i])) {
      Report("ObjectStream: class " + Printable(objects_[i]->GetClassInfo()->GetClassName()) +
             " wrote a different number of bytes than its stream size");
      ok = false;
    }
  }
  // The buffer belongs to the caller, so no pointer to it is kept; later writes outside a pass
  // fail.
  writeBuffer_ = nullptr;
  size_ = 0;
  cursor_ = 0;
  if (!ok) buffer.clear();
  return ok;
}

bool ObjectStream::WriteFile(const String& path) {
  std::vector<uint8_t> body;
  // Serialising comes first, so an object that cannot be written leaves the disk untouched.
  if (!SerializeToBuffer(body)) return false;
  uint8_t header[kHeaderSize];
  for (int i = 0; i < 4; ++i) {
    // Least significant byte first: 80 is stored as 50 00 00 00 in hexadecimal.
    header[i] = static_cast<uint8_t>(static_cast<uint32_t>(kHeaderWord1) >> (8 * i));
    header[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(kHeaderWord2) >> (8 * i));
  }
  std::string target = platform::ResolveGamePath(path.GetNarrow());
  // The data goes to a neighbouring file, and the target changes only in the final rename, after
  // every write has succeeded.
  std::string temporary = target + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    Report("ObjectStream: cannot create " + Printable(path));
    return false;
  }
  bool ok = std::fwrite(header, 1, kHeaderSize, file) == kHeaderSize;
  // An empty list is valid and gives a file of just the header.
  if (ok && !body.empty()) ok = std::fwrite(body.data(), 1, body.size(), file) == body.size();
  // Buffered data may reach the disk only here, so a full disk can first show in the flush or the
  // close. The close runs even after an earlier error.
  if (std::fflush(file) != 0) ok = false;
  if (std::fclose(file) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    std::remove(temporary.c_str());
    Report("ObjectStream: cannot write " + Printable(path) + "; the previous file is kept");
  }
  return ok;
}

// Failures before ReadBuffer leave the current list as it was. With acceptPartial a damaged file
// still counts as read, and the objects before the damage stay listed.
bool ObjectStream::ReadFile(const String& path, bool acceptPartial) {
  int32_t size = FileSizeByName(path);
  // A size of 0 also stands for a missing file and is not reported; 1 to 7 bytes are.
  if (size < static_cast<int32_t>(kHeaderSize)) {
    if (size > 0) Report("ObjectStream: " + Printable(path) + " is too short for an object-list file");
    return false;
  }
  FILE* file = platform::OpenGameFile(path.GetNarrow(), "rb");
  if (!file) return false;
  std::vector<uint8_t> data(static_cast<size_t>(size));
  size_t got = std::fread(data.data(), 1, data.size(), file);
  std::fclose(file);
  if (got != data.size()) {
    Report("ObjectStream: cannot read " + Printable(path));
    return false;
  }
  if (data[0] >= kHeaderByte0Limit || data[4] >= kHeaderByte4Limit) {
    Report("ObjectStream: " + Printable(path) + " is not an object-list file");
    return false;
  }
  // Starting at the header size, instead of passing a shifted pointer, makes reported offsets
  // count from the start of the file.
  bool complete = ReadBuffer(data.data(), static_cast<uint32_t>(data.size()), kHeaderSize);
  return complete || acceptPartial;
}

bool ObjectStream::ReadBuffer(const uint8_t* buffer, uint32_t size, uint32_t start, std::string* failure) {
  // The old objects are released even if the arguments are then refused.
  Clear();
  if (failure) failure->clear();
  // Gives the reason to the caller if it asked for one, otherwise to the debug output. It returns
  // false so that it can be assigned to ok directly.
  auto stop = [failure](const std::string& why) {
    if (failure) {
      *failure = why;
    } else {
      Report("ObjectStream: " + why);
    }
    return false;
  };
  // Refusing a start past the end establishes cursor_ <= size_. The bounds checks subtract the two
  // as unsigned numbers and would wrap without it.
  if ((!buffer && size > 0) || start > size) return stop("no data to read");
  readBuffer_ = buffer;
  writeBuffer_ = nullptr;
  size_ = size;
  cursor_ = start;
  failed_ = false;
  refusal_.clear();
  cut_.clear();
  bool ok = true;
  // Each pass consumes at least the four bytes of a string length or stops, so the loop ends.
  // Objects added before a stop remain listed.
  while (ok && cursor_ < size_) {
    uint32_t recordStart = cursor_;
    String className;
    if (!ReadString(className)) {
      ok = stop("the record at offset " + std::to_string(recordStart) + " is cut short");
      break;
    }
    ObjectFactory factory = ClassRegistry::Find(className);
    // Without the class the length of its fields is unknown, so the next record cannot be found.
    if (!factory) {
      ok = stop("unknown class '" + Printable(className) + "' at offset " + std::to_string(recordStart));
      break;
    }
    TQ_Util::Object* object = factory(*this);
    if (!object) {
      // An abstract class: its fields cannot be skipped, so nothing after
      // it can be read safely.
      ok = stop("class '" + Printable(className) + "' at offset " + std::to_string(recordStart) + " cannot be read");
      break;
    }
    // A factory may return an object although its data ran out, so the flag is checked before the
    // object is listed.
    if (failed_) {
      DiscardUnowned(object);
      const std::string record =
          "the record of class '" + Printable(className) + "' at offset " + std::to_string(recordStart);
      // A refusal explains more than a cut, so it is named first.
      ok = stop(!refusal_.empty() ? record + " is refused: " + refusal_
                                  : record + " runs past the end of the data" + (cut_.empty() ? "" : " in " + cut_));
      break;
    }
    if (!Add(object)) {
      if (!listed_.count(object)) DiscardUnowned(object);
      ok = stop("class '" + Printable(className) + "' gave an object that is already listed");
      break;
    }
  }
  readBuffer_ = nullptr;
  return ok;
}

void ObjectStream::Fail() { failed_ = true; }

// Meant to be called from the inner field outward: "the name" followed by "item 3" gives "the name
// of item 3". It does nothing while the stream is intact or after a refusal.
void ObjectStream::PlaceCut(const std::string& where) {
  if (!failed_ || !refusal_.empty()) return;
  cut_ = cut_.empty() ? where : cut_ + " of " + where;
}

void ObjectStream::Refuse(const std::string& why) {
  // A stream that ran out of data was cut short, whatever its zeros hold.
  if (failed_ && refusal_.empty()) return;
  failed_ = true;
  // A later refusal replaces the earlier text.
  refusal_ = why;
}

// All or nothing: on failure the output is zeroed and the cursor stays. The count is compared with
// the bytes left, since cursor_ + count could overflow; with size 10 and cursor 8, a request for 4
// fails against 2.
bool ObjectStream::Take(void* out, uint32_t count) {
  if (failed_ || !readBuffer_ || count > size_ - cursor_) {
    Fail();
    std::memset(out, 0, count);
    return false;
  }
  std::memcpy(out, readBuffer_ + cursor_, count);
  cursor_ += count;
  return true;
}

// Returns nothing: a write that does not fit sets the flag, which SerializeToBuffer checks after
// each object.
void ObjectStream::Put(const void* in, uint32_t count) {
  if (failed_ || !writeBuffer_ || count > size_ - cursor_) {
    Fail();
    return;
  }
  std::memcpy(writeBuffer_ + cursor_, in, count);
  cursor_ += count;
}

// Stores the length and then one code page 1252 byte per character, which is why stream sizes use
// 4 + GetLength().
void ObjectStream::WriteString(const String& text) {
  uint32_t count = text.GetLength();
  WriteInt32(static_cast<int32_t>(count));
  if (count == 0 || failed_) return;
  if (!writeBuffer_ || count > size_ - cursor_) {
    Fail();
    return;
  }
  uint8_t* out = writeBuffer_ + cursor_;
  for (uint32_t i = 0; i < count; ++i) cp1252::FromUnicode(text[i], out[i]);
  cursor_ += count;
}

bool ObjectStream::ReadString(String& text) {
  int32_t count = 0;
  if (!ReadInt32(count)) {
    text = String();
    return false;
  }
  // Zero and negative lengths both read as an empty text and count as success.
  if (count < 1) {
    text = String();
    return true;
  }
  // Checked before the text is built, so a damaged length cannot cause a huge allocation or a read
  // past the end.
  if (static_cast<uint32_t>(count) > size_ - cursor_) {
    Fail();
    text = String();
    return false;
  }
  const char* bytes = reinterpret_cast<const char*>(readBuffer_ + cursor_);
  // A zero byte ends the text early; the cursor still passes every byte.
  const void* zero = std::memchr(bytes, 0, static_cast<size_t>(count));
  // For a count of 5 and the bytes a, b, 0, c, d the text is "ab" and the cursor moves by 5.
  uint32_t length = zero ? static_cast<uint32_t>(static_cast<const char*>(zero) - bytes) : static_cast<uint32_t>(count);
  text = String(bytes, length);
  cursor_ += static_cast<uint32_t>(count);
  return true;
}

void ObjectStream::WriteInt32(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  // Shifts fix the order to low byte first on any machine: 258 is written as 2, 1, 0, 0.
  uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                      static_cast<uint8_t>(v >> 24)};
  Put(bytes, 4);
}

void ObjectStream::WriteByte(uint8_t value) { Put(&value, 1); }

void ObjectStream::WriteInt64(int64_t value) {
  uint64_t v = static_cast<uint64_t>(value);
  // Low half first, to match ReadInt64.
  WriteInt32(static_cast<int32_t>(static_cast<uint32_t>(v)));
  WriteInt32(static_cast<int32_t>(static_cast<uint32_t>(v >> 32)));
}

// The bits travel unchanged, so negative zero survives the round trip.
void ObjectStream::WriteFloat(float value) { WriteInt32(std::bit_cast<int32_t>(value)); }

bool ObjectStream::ReadInt32(int32_t& value) {
  uint8_t bytes[4];
  bool ok = Take(bytes, 4);
  // Widened to unsigned before shifting, so a high byte of 0x80 or more does not shift into a sign
  // bit. After a failed Take the bytes are zero and so is the value.
  value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                               static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  return ok;
}

bool ObjectStream::ReadByte(uint8_t& value) { return Take(&value, 1); }

bool ObjectStream::ReadInt64(int64_t& value) {
  // Both halves or nothing: a value cut in the middle reads as 0.
  if (failed_ || !readBuffer_ || size_ - cursor_ < 8) {
    uint8_t sink[8];
    // This call is bound to fail; it sets the failure flag without consuming the bytes that are
    // left.
    Take(sink, 8);
    value = 0;
    return false;
  }
  int32_t low = 0;
  int32_t high = 0;
  ReadInt32(low);
  ReadInt32(high);
  // The low half passes through uint32_t to prevent sign extension: high 0 and low -1 give
  // 4294967295.
  value = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 | static_cast<uint32_t>(low));
  return true;
}

bool ObjectStream::ReadFloat(float& value) {
  int32_t bits = 0;
  bool ok = ReadInt32(bits);
  value = std::bit_cast<float>(bits);
  return ok;
}

bool FileExistsByName(const String& path) {
  std::error_code error;
  // The error_code form does not throw for a bad path; errors and directories answer false.
  return std::filesystem::is_regular_file(platform::ResolveGamePath(path.GetNarrow()), error);
}

// 0 means missing, not a regular file, unreadable or empty; larger sizes stop at INT32_MAX.
int32_t FileSizeByName(const String& path) {
  std::error_code error;
  std::filesystem::path host(platform::ResolveGamePath(path.GetNarrow()));
  if (!std::filesystem::is_regular_file(host, error)) return 0;
  uintmax_t size = std::filesystem::file_size(host, error);
  if (error) return 0;
  return size > static_cast<uintmax_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
}
