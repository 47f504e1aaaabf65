/*
 * Tests how a list of objects is turned into bytes and back, in memory and as a file. Most tests
 * either serialise objects made with new or build the bytes by hand with the Append helpers, then
 * read them with a second ObjectStream and compare fields, counts and the captured log. A record
 * is its class name, its object name and then its fields; a file puts an eight-byte header before
 * the records. Damaged input is checked for two things: that the read fails, and which objects
 * stay listed afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "core/ObjectStream.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"
#include "support/StreamSizeCheck.h"
#include "support/StreamTestClasses.h"
#include "support/TempDir.h"

namespace {

using streamtest::ChildRecord;
using streamtest::Record;
using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Writes the low byte first whatever the host's byte order. The cast to unsigned keeps the shifts
// of a negative value well defined.
void AppendInt32(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The stream's string form: a four-byte count, then the characters with no closing zero. "Record"
// takes 4 + 6 = 10 bytes.
void AppendString(std::vector<uint8_t>& out, const std::string& s) {
  AppendInt32(out, static_cast<int32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

// The same eight bytes that FileRoundTrip expects WriteFile to put at the start of a file.
std::vector<uint8_t> Header() { return Bytes({1, 0, 0, 0, 80, 0, 0, 0}); }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ObjectStreamTest : public ::testing::Test {
 protected:
  // Reading looks a class up by the name in the data, so the classes must be registered before a
  // test reads anything.
  void SetUp() override { streamtest::RegisterTestClasses(); }

  // The diagnostics of the test so far.
  testing_support::CapturedLog capture_;

  // Two records: a Record and a ChildRecord with every field set.
  std::vector<uint8_t> TwoRecordBuffer() {
    auto* a = new Record;
    a->SetName(String("Alpha"));
    a->number = -123456;
    a->flag = 0xFE;
    // Two of these characters lie above 0x7F, so the round trip also shows that such bytes survive
    // unchanged.
    a->label = String("caf\xE9 \x80");
    // Too large for 32 bits, so a reader that lost or swapped one half would give another number.
    a->turn = -5000000000LL;
    a->weight = 2.5f;
    auto* b = new ChildRecord;
    b->SetName(String("Bravo"));
    b->extra = 99;
    ObjectStream out;
    // New objects start with a count of 0 and the stream takes the only reference to each, so
    // nothing here releases them.
    out.Add(a);
    out.Add(b);
    std::vector<uint8_t> bytes;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(out.SerializeToBuffer(bytes));
    return bytes;
  }
};

TEST_F(ObjectStreamTest, AddRefusesNullAndDuplicatesAndCountsOnce) {
  ObjectStream s;
  auto* r = new Record;
  // The test's own reference keeps the object alive through Clear; without it the count check
  // after Clear would read a destroyed object.
  r->AddRef();
  EXPECT_FALSE(s.Add(nullptr));
  EXPECT_TRUE(s.Add(r));
  EXPECT_FALSE(s.Add(r));
  // One reference is the test's and one the stream's. The refused second Add took none.
  EXPECT_EQ(r->GetReferenceCount(), 2);
  EXPECT_EQ(s.GetCount(), 1);
  EXPECT_EQ(s.GetAt(0), r);
  EXPECT_EQ(s.GetAt(1), nullptr);
  EXPECT_EQ(s.GetAt(0xFFFFFFFFu), nullptr);
  s.Clear();
  EXPECT_EQ(s.GetCount(), 0);
  EXPECT_EQ(r->GetReferenceCount(), 1);
  EXPECT_TRUE(s.Add(r));  // listed again after a clear
  // The stream holds a reference again, so this brings the count from 2 to 1 and leaves the object
  // to the stream.
  r->Release();
}

TEST_F(ObjectStreamTest, SerializeWritesExactlyTheTotalStreamSize) {
  ObjectStream out;
  auto* r = new Record;
  r->label = String("xyz");
  out.Add(r);
  out.Add(new ChildRecord);
  // The total is the plain sum of the records: a buffer has no header, which belongs to the file
  // form alone.
  EXPECT_EQ(out.GetTotalStreamSize(), r->GetStreamSize() + out.GetAt(1)->GetStreamSize());
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(out.SerializeToBuffer(bytes));
  EXPECT_EQ(bytes.size(), static_cast<size_t>(out.GetTotalStreamSize()));
  // The objects stay listed after serialising.
  EXPECT_EQ(out.GetCount(), 2);
}

TEST_F(ObjectStreamTest, EveryRegisteredClassWritesItsStreamSize) {
  streamtest::ExpectEveryRegisteredClassWritesItsStreamSize();
}

TEST_F(ObjectStreamTest, AClassWhoseWriteDisagreesWithItsSizeFailsCleanly) {
  ObjectStream out;
  out.Add(new Record);
  out.Add(new streamtest::Liar);
  // The old contents show that a failed serialise empties the caller's vector instead of leaving
  // stale or partial bytes in it.
  std::vector<uint8_t> bytes = {1, 2, 3};
  EXPECT_FALSE(out.SerializeToBuffer(bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(capture_.text().find("Liar"), std::string::npos);
}

// An unregistered class that promises room for a string's count but not its
// characters; it notes whether the stream had failed once the string was
// written.
class StringLiar : public TQ_Util::Object {
 public:
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // The base part is 4 + 10 for the class name and 4 for the empty object name, so 22 bytes are
  // promised. Write needs 7 more for the characters of "overrun".
  int32_t GetStreamSize() const override { return Object::GetStreamSize() + 4; }
  void Write(ObjectStream& s) const override {
    Object::Write(s);
    s.WriteString(String("overrun"));
    failedAfterString = s.HasFailed();
  }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "StringLiar");
    return &info;
  }
  // Mutable because Write is const and still has to record what it saw.
  mutable bool failedAfterString = false;
};

TEST_F(ObjectStreamTest, AStringPastTheBuffersEndIsRefusedBeforeItIsWritten) {
  ObjectStream out;
  auto* liar = new StringLiar;
  // Keeps the object readable after the failed serialise and through Clear, whatever the stream
  // lets go of.
  liar->AddRef();
  out.Add(liar);
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(out.SerializeToBuffer(bytes));
  // The count fitted; the characters did not, and the stream failed there
  // rather than writing them past the end.
  EXPECT_TRUE(liar->failedAfterString);
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(capture_.text().find("StringLiar"), std::string::npos);
  out.Clear();
  liar->Release();
}

TEST_F(ObjectStreamTest, BufferRoundTripKeepsOrderClassesAndFields) {
  std::vector<uint8_t> bytes = TwoRecordBuffer();
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  ASSERT_EQ(in.GetCount(), 2);
  auto* a = in.GetAt(0);
  auto* b = in.GetAt(1);
  // The class must be confirmed before the static_casts below, which check nothing themselves.
  // Each class has one ClassInfo, so comparing addresses is enough.
  ASSERT_EQ(a->GetClassInfo(), Record::StaticClassInfo());
  ASSERT_EQ(b->GetClassInfo(), ChildRecord::StaticClassInfo());
  auto* ra = static_cast<Record*>(a);
  EXPECT_EQ(ra->GetName(), String("Alpha"));
  EXPECT_EQ(ra->number, -123456);
  EXPECT_EQ(ra->flag, 0xFE);
  EXPECT_EQ(ra->label, String("caf\xE9 \x80"));
  EXPECT_EQ(ra->turn, -5000000000LL);
  EXPECT_EQ(ra->weight, 2.5f);
  auto* rb = static_cast<ChildRecord*>(b);
  EXPECT_EQ(rb->GetName(), String("Bravo"));
  EXPECT_EQ(rb->extra, 99);
  // TwoRecordBuffer never sets the child's inherited number, so this is its default.
  EXPECT_EQ(rb->number, -1);
}

TEST_F(ObjectStreamTest, FieldFormsAreLittleEndianWithLowWordFirst) {
  auto* r = new Record;
  r->number = 0x01020304;
  r->flag = 0xAB;
  r->turn = 0x0102030405060708LL;
  r->weight = 1.0f;  // 0x3F800000
  ObjectStream out;
  out.Add(r);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(out.SerializeToBuffer(bytes));
  std::vector<uint8_t> expected;
  AppendString(expected, "Record");
  AppendInt32(expected, 0);
  // In order: number (4, 3, 2, 1), flag (0xAB), the count of the empty label (four zeros), turn
  // from its lowest byte 8 up to 1, then weight, 0x3F800000 with its low byte first.
  for (int v : {4, 3, 2, 1, 0xAB, 0, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0x80, 0x3F}) {
    expected.push_back(static_cast<uint8_t>(v));
  }
  EXPECT_EQ(bytes, expected);
}

TEST_F(ObjectStreamTest, StringCountsOfZeroOrLessAreEmptyAndConsumeOnlyTheCount) {
  // The fields after the name show where the cursor went. If it moved by anything but the four
  // count bytes, number would not be 5 nor flag 1.
  for (int32_t count : {0, -1, INT32_MIN}) {
    std::vector<uint8_t> bytes;
    AppendString(bytes, "Record");
    AppendInt32(bytes, count);  // the name
    AppendInt32(bytes, 5);      // number
    bytes.push_back(1);         // flag
    AppendInt32(bytes, 0);      // label
    // Eight bytes for turn and four for weight.
    for (int i = 0; i < 12; ++i) bytes.push_back(0);
    ObjectStream in;
    ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0)) << count;
    ASSERT_EQ(in.GetCount(), 1);
    auto* r = static_cast<Record*>(in.GetAt(0));
    EXPECT_TRUE(r->GetName().IsEmpty());
    EXPECT_EQ(r->number, 5);
    EXPECT_EQ(r->flag, 1);
  }
}

TEST_F(ObjectStreamTest, AZeroByteEndsTheTextButTheCursorPassesAllBytes) {
  std::vector<uint8_t> bytes;
  AppendString(bytes, "Record");
  // The length is given because a string built from the bare literal would end at the zero and
  // lose "cd". The count in the data is 5, so number is found only if all five bytes are passed,
  // though the name keeps just two.
  AppendString(bytes, std::string("ab\0cd", 5));
  AppendInt32(bytes, 77);
  bytes.push_back(0);
  AppendInt32(bytes, 0);
  for (int i = 0; i < 12; ++i) bytes.push_back(0);
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  auto* r = static_cast<Record*>(in.GetAt(0));
  EXPECT_EQ(r->GetName(), String("ab"));
  EXPECT_EQ(r->number, 77);
}

TEST_F(ObjectStreamTest, UnknownClassStopsTheReadAndKeepsWhatCameBefore) {
  std::vector<uint8_t> bytes = TwoRecordBuffer();
  // Class name 10, object name 9, number 4, flag 1, label 10, turn 8 and weight 4 make 46 bytes.
  // The sum must change whenever Record's fields or the values in TwoRecordBuffer do; the next
  // check catches a wrong one.
  size_t second = 4 + 6 + 4 + 5 + 4 + 1 + 4 + 6 + 8 + 4;  // end of the first record
  ASSERT_EQ(bytes[second], 11);                           // "ChildRecord"
  // Steps over the four count bytes to the first letter, so the length stays right and only the
  // lookup of the name fails.
  bytes[second + 4] = 'X';
  ObjectStream in;
  EXPECT_FALSE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  EXPECT_EQ(in.GetCount(), 1);
  EXPECT_NE(capture_.text().find("unknown class 'XhildRecord'"), std::string::npos);
}

TEST_F(ObjectStreamTest, AnAbstractClassRecordIsAFailure) {
  std::vector<uint8_t> bytes;
  // The data is well formed, but no object can be made for this class, so the read fails and lists
  // nothing.
  AppendString(bytes, "Object");
  AppendString(bytes, "name");
  ObjectStream in;
  EXPECT_FALSE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  EXPECT_EQ(in.GetCount(), 0);
}

TEST_F(ObjectStreamTest, BadArgumentsAreRefused) {
  uint8_t one = 0;
  ObjectStream in;
  EXPECT_FALSE(in.ReadBuffer(nullptr, 4, 0));
  // An offset beyond the size is refused, while one equal to the size, as in the last call, is a
  // valid read of nothing. Null is likewise accepted only with a size of 0.
  EXPECT_FALSE(in.ReadBuffer(&one, 1, 2));
  EXPECT_TRUE(in.ReadBuffer(nullptr, 0, 0));
  EXPECT_TRUE(in.ReadBuffer(&one, 1, 1));
  EXPECT_EQ(in.GetCount(), 0);
}

TEST_F(ObjectStreamTest, ReadBufferClearsThePreviousList) {
  std::vector<uint8_t> bytes = TwoRecordBuffer();
  ObjectStream in;
  bool destroyed = false;
  // Needs no class info of its own, since it is never serialised; it only reports its destruction.
  struct Gone : TQ_Util::Object {
    bool* flag;
    explicit Gone(bool* f) : flag(f) {}
    ~Gone() override { *flag = true; }
  };
  // The stream holds the sole reference, so the flag is set only if the read really lets go of the
  // old list.
  in.Add(new Gone(&destroyed));
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(in.GetCount(), 2);
}

// Cut a valid buffer at every length: each read ends cleanly, with only the
// complete records before the cut listed, and never reads past the end (the
// copy is exactly as long as the cut, so the sanitizer build sees any overrun).
TEST_F(ObjectStreamTest, TruncationSweepFailsCleanlyAtEveryOffset) {
  std::vector<uint8_t> bytes = TwoRecordBuffer();
  const size_t firstEnd = 4 + 6 + 4 + 5 + 4 + 1 + 4 + 6 + 8 + 4;
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    ObjectStream in;
    // An empty vector's data pointer may or may not be null, so the empty cut passes null
    // explicitly.
    bool ok = in.ReadBuffer(part.empty() ? nullptr : part.data(), static_cast<uint32_t>(cut), 0);
    // Only these two cuts fall between records: 0 holds none and 46 exactly one. At 45 or 47 a
    // record is incomplete and the read has to fail.
    if (cut == 0 || cut == firstEnd) {
      EXPECT_TRUE(ok) << cut;
    } else {
      EXPECT_FALSE(ok) << cut;
    }
    // The first record stays listed even when the second one fails, so the count depends on the
    // cut and not on the result.
    EXPECT_EQ(in.GetCount(), cut >= firstEnd ? 1 : 0) << cut;
    EXPECT_LE(in.GetCursor(), cut);
  }
}

TEST_F(ObjectStreamTest, AHugeStringCountIsRefusedWithoutAllocating) {
  std::vector<uint8_t> bytes;
  AppendString(bytes, "Record");
  // Promises 2147483647 characters where one byte follows. The count has to be checked against the
  // bytes left, and the message gives the offset where the record starts, not that of the string.
  AppendInt32(bytes, INT32_MAX);
  bytes.push_back('a');
  ObjectStream in;
  EXPECT_FALSE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  EXPECT_EQ(in.GetCount(), 0);
  EXPECT_NE(capture_.text().find("'Record' at offset 0 runs past the end"), std::string::npos);
}

// A record whose reader refuses it for a field it read whole: the log (or
// the caller, when it asks for the reason) names the record and the field.
// One cut short is reported as such, whatever its reader makes of the zeros.
class Measured : public TQ_Util::Object {
 public:
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& stream) override {
    TQ_Util::Object::Read(stream);
    stream.ReadInt32(value);
    // A failed ReadInt32 leaves 0 here, so a record that was cut short also gets to this call.
    // Refuse must then keep the earlier failure, which the last case of the test below checks by
    // its exact message.
    if (value <= 0) stream.Refuse("its value " + std::to_string(value) + " is not above 0");
    return !stream.HasFailed();
  }
  void Write(ObjectStream& stream) const override {
    TQ_Util::Object::Write(stream);
    stream.WriteInt32(value);
  }
  // Must match Write. The base size covers both names and the 4 is for value.
  int32_t GetStreamSize() const override { return TQ_Util::Object::GetStreamSize() + 4; }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "Measured");
    return &info;
  }
  int32_t value = 0;
};

TEST_F(ObjectStreamTest, ARecordRefusedForItsContentIsNotCalledCutShort) {
  // Has to come before the first read, and nothing here undoes it, so the class stays registered
  // for tests that run later in the same process.
  ClassRegistry::Register(Measured::StaticClassInfo(), &CreateAndRead<Measured>);
  // "Measured", the empty name, the value: 16 bytes a record.
  const auto record = [](int32_t value) {
    std::vector<uint8_t> bytes;
    AppendString(bytes, "Measured");
    AppendInt32(bytes, 0);
    AppendInt32(bytes, value);
    return bytes;
  };
  // A good record followed by a refused one. The first takes 4 + 8 + 4 + 4 = 20 bytes, which is
  // the offset that the expected message names.
  std::vector<uint8_t> secondRefused = record(4);
  const std::vector<uint8_t> refused = record(-7);
  secondRefused.insert(secondRefused.end(), refused.begin(), refused.end());
  std::vector<uint8_t> cut = record(3);
  // Takes one byte off the value, leaving three of its four.
  cut.pop_back();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t objects;
    const char* failure;
  } cases[] = {
      {"a value it takes", record(5), 1, ""},
      {"a value it refuses", record(-7), 0,
       "the record of class 'Measured' at offset 0 is refused: its value -7 is not above 0"},
      {"the second record refused", secondRefused, 1,
       "the record of class 'Measured' at offset 20 is refused: its value -7 is not above 0"},
      {"a record cut short", cut, 0, "the record of class 'Measured' at offset 0 runs past the end of the data"},
  };
  for (const Case& c : cases) {
    capture_.Clear();
    ObjectStream in;
    // An empty failure text marks a case that must succeed, so the expected result is whether its
    // first character is the closing zero.
    EXPECT_EQ(in.ReadBuffer(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 0), *c.failure == 0) << c.what;
    EXPECT_EQ(in.GetCount(), c.objects) << c.what;
    EXPECT_EQ(capture_.text(), *c.failure ? "ObjectStream: " + std::string(c.failure) + "\n" : "") << c.what;
    // A caller that reports it itself gets the reason, and the log nothing.
    capture_.Clear();
    // Filled beforehand to show that the call replaces the text in every case, with an empty one
    // on success.
    std::string failure = "stale";
    ObjectStream quiet;
    quiet.ReadBuffer(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 0, &failure);
    EXPECT_EQ(failure, c.failure) << c.what;
    EXPECT_EQ(capture_.text(), "") << c.what;
  }
}

TEST_F(ObjectStreamTest, FailedReadsGiveZeroValues) {
  uint8_t four[4] = {1, 2, 3, 4};
  ObjectStream in;
  ASSERT_FALSE(in.ReadBuffer(four, 4, 0));  // count 0x04030201 > remaining
  // The values start away from zero, so the checks below can tell a cleared value from one that
  // was left untouched.
  int32_t i = 9;
  int64_t l = 9;
  uint8_t b = 9;
  float f = 9;
  String s("x");
  EXPECT_FALSE(in.ReadInt32(i));
  EXPECT_FALSE(in.ReadInt64(l));
  EXPECT_FALSE(in.ReadByte(b));
  EXPECT_FALSE(in.ReadFloat(f));
  EXPECT_FALSE(in.ReadString(s));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_TRUE(in.HasFailed());
}

TEST_F(ObjectStreamTest, WritesOutsideSerialisingFail) {
  ObjectStream s;
  // Outside SerializeToBuffer or WriteFile there is no buffer to write into, so the write marks
  // the stream as failed.
  s.WriteInt32(1);
  EXPECT_TRUE(s.HasFailed());
}

// --- The object-list file.

TEST_F(ObjectStreamTest, FileRoundTrip) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  auto* a = new Record;
  a->SetName(String("first"));
  a->number = 1;
  auto* b = new ChildRecord;
  b->extra = -4;
  {
    // The writer ends with this block, so what is checked later comes from the file alone. The
    // pointers a and b are not used after it.
    ObjectStream out;
    out.Add(a);
    out.Add(b);
    ASSERT_TRUE(out.WriteFile(String("game.sav")));
  }
  std::string raw = ReadWhole(dir.path() + "/game.sav");
  ASSERT_GE(raw.size(), 8u);
  // The length is passed because the text contains zeros. 0x50 is 80, so these are the bytes of
  // Header().
  EXPECT_EQ(raw.substr(0, 8), std::string("\x01\0\0\0\x50\0\0\0", 8));
  ObjectStream in;
  // Written in lower case and opened in upper case: the name has to be found whatever its case,
  // also where the file system tells them apart.
  ASSERT_TRUE(in.ReadFile(String("GAME.SAV")));
  ASSERT_EQ(in.GetCount(), 2);
  EXPECT_EQ(in.GetAt(0)->GetName(), String("first"));
  EXPECT_EQ(static_cast<Record*>(in.GetAt(0))->number, 1);
  EXPECT_EQ(static_cast<ChildRecord*>(in.GetAt(1))->extra, -4);
  // WriteFile goes through a temporary file with this name, which must be gone once it has
  // succeeded.
  EXPECT_FALSE(std::ifstream(dir.path() + "/game.sav.tmp").good());
}

TEST_F(ObjectStreamTest, AnEmptyStreamWritesAnEightByteFileThatReadsEmpty) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  ObjectStream out;
  ASSERT_TRUE(out.WriteFile(String("empty.sav")));
  EXPECT_EQ(FileSizeByName(String("empty.sav")), 8);
  ObjectStream in;
  // A file with no records is still a successful read, so it replaces the list and this record
  // goes.
  in.Add(new Record);
  EXPECT_TRUE(in.ReadFile(String("empty.sav")));
  EXPECT_EQ(in.GetCount(), 0);
}

TEST_F(ObjectStreamTest, HeaderCheckLooksOnlyAtBytesZeroAndFour) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  struct Case {
    std::vector<uint8_t> header;
    bool ok;
  } cases[] = {
      {Bytes({1, 0, 0, 0, 80, 0, 0, 0}), true},    {Bytes({9, 0xFF, 0xFF, 0xFF, 99, 0xFF, 0xFF, 0xFF}), true},
      {Bytes({10, 0, 0, 0, 80, 0, 0, 0}), false},  {Bytes({1, 0, 0, 0, 100, 0, 0, 0}), false},
      {Bytes({0xFF, 0, 0, 0, 0, 0, 0, 0}), false}, {Bytes({0, 0, 0, 0, 0, 0, 0, 0}), true},
  };
  // Both bytes have only an upper bound: 9 passes and 10 fails at byte 0, 99 passes and 100 fails
  // at byte 4. 0xFF fails, so the bytes are compared as unsigned. The 0xFF filler in the second
  // case shows that the other six are ignored.
  for (const Case& c : cases) {
    WriteWhole(dir.path() + "/h.sav", c.header);
    ObjectStream in;
    EXPECT_EQ(in.ReadFile(String("h.sav")), c.ok) << int(c.header[0]) << "/" << int(c.header[4]);
  }
}

TEST_F(ObjectStreamTest, MissingShortOrUnreadableFilesLeaveTheListAlone) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  // One byte less than the header needs.
  WriteWhole(dir.path() + "/short.sav", Bytes({1, 0, 0, 0, 80, 0, 0}));
  WriteWhole(dir.path() + "/bad.sav", Bytes({10, 0, 0, 0, 80, 0, 0, 0}));
  ObjectStream in;
  auto* kept = new Record;
  in.Add(kept);
  // These reads all fail before any record is reached, so the list must not be cleared first. A
  // failure further in, as in the partial file test, does replace it.
  EXPECT_FALSE(in.ReadFile(String("missing.sav")));
  EXPECT_FALSE(in.ReadFile(String("short.sav")));
  EXPECT_FALSE(in.ReadFile(String("bad.sav")));
  EXPECT_FALSE(in.ReadFile(String(".")));  // a directory
  ASSERT_EQ(in.GetCount(), 1);
  EXPECT_EQ(in.GetAt(0), kept);
  // A missing file and an empty one both give 0, so the size alone cannot tell whether a file
  // exists.
  EXPECT_EQ(FileSizeByName(String("missing.sav")), 0);
  EXPECT_EQ(FileSizeByName(String("SHORT.SAV")), 7);
  // An empty file is one, unlike a missing name or a directory.
  WriteWhole(dir.path() + "/empty.sav", {});
  EXPECT_EQ(FileSizeByName(String("empty.sav")), 0);
  EXPECT_TRUE(FileExistsByName(String("EMPTY.sav")));
  EXPECT_TRUE(FileExistsByName(String("short.sav")));
  EXPECT_FALSE(FileExistsByName(String("missing.sav")));
  EXPECT_FALSE(FileExistsByName(String(".")));
}

TEST_F(ObjectStreamTest, PartialFilesAreAFailureUnlessTheCallerAcceptsThem) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  std::vector<uint8_t> file = Header();
  std::vector<uint8_t> body = TwoRecordBuffer();
  file.insert(file.end(), body.begin(), body.end());
  // The eight header bytes plus the 46 of the first record.
  size_t second = 8 + 4 + 6 + 4 + 5 + 4 + 1 + 4 + 6 + 8 + 4;
  file[second + 4] = 'X';  // the second record's class is now unknown
  WriteWhole(dir.path() + "/p.sav", file);
  ObjectStream strict;
  // Strict mode changes the result and not the list: the read reports failure, yet the record
  // before the unknown one is kept.
  EXPECT_FALSE(strict.ReadFile(String("p.sav")));
  EXPECT_EQ(strict.GetCount(), 1);
  ObjectStream lenient;
  EXPECT_TRUE(lenient.ReadFile(String("p.sav"), true));
  EXPECT_EQ(lenient.GetCount(), 1);
  // A cut record is dropped in both modes.
  file.resize(file.size() - 1);
  // Puts the class name right again, so the missing last byte is the only thing wrong with the
  // file.
  file[second + 4] = 'C';
  WriteWhole(dir.path() + "/p.sav", file);
  EXPECT_TRUE(lenient.ReadFile(String("p.sav"), true));
  EXPECT_EQ(lenient.GetCount(), 1);
}

TEST_F(ObjectStreamTest, AFailedWriteKeepsThePreviousFile) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  {
    ObjectStream out;
    out.Add(new Record);
    ASSERT_TRUE(out.WriteFile(String("keep.sav")));
  }
  std::string before = ReadWhole(dir.path() + "/keep.sav");
  {
    ObjectStream bad;
    // Fails while being serialised, so the existing file must not have been touched by then.
    bad.Add(new streamtest::Liar);
    EXPECT_FALSE(bad.WriteFile(String("keep.sav")));
  }
  EXPECT_EQ(ReadWhole(dir.path() + "/keep.sav"), before);
  {
    // The temporary file cannot be created: a directory stands in its way.
    std::filesystem::create_directory(dir.path() + "/keep.sav.tmp");
    ObjectStream out;
    // A record that serialises properly, so the blocked temporary name is the only cause of
    // failure.
    out.Add(new ChildRecord);
    EXPECT_FALSE(out.WriteFile(String("keep.sav")));
  }
  EXPECT_EQ(ReadWhole(dir.path() + "/keep.sav"), before);
  // The message gives the name the caller asked for, without the temporary ending.
  EXPECT_NE(capture_.text().find("cannot create keep.sav"), std::string::npos);
  ObjectStream none;
  EXPECT_FALSE(none.WriteFile(String("no\\such\\folder\\x.sav")));
}

}  // namespace
