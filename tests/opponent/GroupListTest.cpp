/*
 * Checks GroupList, a list with one entry per group type that counts groups and extras separately,
 * both in memory and in its stream form. The fixture points the global Group_data_base at a
 * six-row table before each test, because that table decides which types are valid and what they
 * cost. Tests build lists from triples and compare them as triples, so entry order is checked
 * along with the numbers. For the stream tests a list is wrapped in a holder object and
 * serialised, then the bytes are read back whole, altered or cut short.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/GroupTable.h"
#include "core/ClassRegistry.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "opponent/GroupList.h"
#include "support/CapturedLog.h"

namespace {

using BKAI::GroupList;

// The defaulted comparison lets EXPECT_EQ compare whole vectors of entries in one step.
struct Triple {
  int32_t type, count, extra;
  bool operator==(const Triple&) const = default;
};

// Keeps the list's own order, so a test that compares the result also fixes where new entries go
// and what order is left after a removal.
std::vector<Triple> EntriesOf(const GroupList& list) {
  std::vector<Triple> out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const GroupList::Entry* e = list.GetEntry(i);
    out.push_back({e->type, e->count, e->extra});
  }
  return out;
}

// A list owner as players and messages are: it writes the list as its own
// record and reads it back after dropping the class name in front of it.
class ListHolder : public TQ_Util::Object {
 public:
  GroupList list;
  bool readResult = false;
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& s) override {
    Object::Read(s);
    String className;
    // The list writes its class name ahead of its own fields, and list.Read expects to start after
    // it. Without this read, the name's length and letters would be taken for the list's fields.
    s.ReadString(className);
    readResult = list.Read(s);
    // Passing the list's result on is what makes ReadBuffer fail for the whole record when the
    // list is refused.
    return readResult;
  }
  void Write(ObjectStream& s) const override {
    Object::Write(s);
    list.Write(s);
  }
  int32_t GetStreamSize() const override { return Object::GetStreamSize() + list.GetStreamSize(); }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "GroupListHolder");
    return &info;
  }
  static TQ_Util::Object* CreateFromStream(ObjectStream& s) { return CreateAndRead<ListHolder>(s); }
};

// Six group types costing 50, 30, 80, 30, 10 and 60 points.
class GroupListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Group_data_base;
    table_ = std::make_unique<GroupTable>();
    // Types 1 and 3 both cost 30, which gives the cheapest-entry test its tie.
    const int32_t costs[] = {50, 30, 80, 30, 10, 60};
    table_->count = 6;
    for (int32_t i = 0; i < 6; ++i) table_->rows[i].words[kGroupBaseStrength] = costs[i];
    Group_data_base = table_.get();
    // Reading a buffer creates the holder from the class name in the record, so the class has to
    // be registered first.
    ClassRegistry::Register(ListHolder::StaticClassInfo(), &ListHolder::CreateFromStream);
  }
  // Runs before table_ is destroyed, so the global pointer never outlives the table it points to.
  void TearDown() override { Group_data_base = saved_; }

  // Goes through the public add calls and ignores their results, so the triples must use types 0
  // to 5 and counts within the entry limit. A triple with both numbers zero makes no entry.
  static GroupList Make(const std::vector<Triple>& entries) {
    GroupList list;
    for (const Triple& t : entries) {
      for (int32_t i = 0; i < t.count; ++i) list.AddGroup(t.type);
      for (int32_t i = 0; i < t.extra; ++i) list.AddExtraGroup(t.type);
    }
    return list;
  }

  static std::vector<uint8_t> Bytes(const GroupList& list) {
    auto* holder = new ListHolder();
    holder->list = list;
    ObjectStream out;
    out.Add(holder);
    std::vector<uint8_t> bytes;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(out.SerializeToBuffer(bytes));
    return bytes;
  }

 private:
  GroupTable* saved_ = nullptr;
  std::unique_ptr<GroupTable> table_;
};

TEST_F(GroupListTest, AddingKeepsOneEntryPerTypeAndExtrasApart) {
  GroupList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(list.AddGroup(5));
  EXPECT_EQ(EntriesOf(list), (std::vector<Triple>{{5, 1, 0}}));
  list.AddGroup(5);
  EXPECT_EQ(EntriesOf(list), (std::vector<Triple>{{5, 2, 0}}));
  list.AddExtraGroup(5);
  EXPECT_EQ(EntriesOf(list), (std::vector<Triple>{{5, 2, 1}}));
  list.AddExtraGroup(1);
  EXPECT_EQ(EntriesOf(list), (std::vector<Triple>{{5, 2, 1}, {1, 0, 1}}));
  EXPECT_EQ(list.GetCount(5), 2);
  EXPECT_EQ(list.GetExtraCount(5), 1);
  EXPECT_EQ(list.GetCount(3), 0);
  EXPECT_EQ(list.GetExtraCount(3), 0);
  // Extras stay out of the total: the entries hold 2 + 0 groups, and the two extras are not added.
  EXPECT_EQ(list.TotalGroups(), 2);
}

// An entry takes no more groups (or extras) of its type than a stream
// carries, so whatever a list holds is written and read back.
TEST_F(GroupListTest, AnEntryTakesNoMoreThanAStreamCarries) {
  GroupList list;
  for (int32_t i = 0; i < GroupList::kMaxGroupsPerEntry; ++i) {
    ASSERT_TRUE(list.AddGroup(5)) << i;
    ASSERT_TRUE(list.AddExtraGroup(5)) << i;
  }
  EXPECT_FALSE(list.AddGroup(5));
  EXPECT_FALSE(list.AddExtraGroup(5));
  EXPECT_EQ(EntriesOf(list), (std::vector<Triple>{{5, GroupList::kMaxGroupsPerEntry, GroupList::kMaxGroupsPerEntry}}));
  // The limit belongs to the entry, not to the list: with type 5 full, another type is still
  // accepted.
  EXPECT_TRUE(list.AddGroup(1));
}

TEST_F(GroupListTest, TypesOutsideTheGroupTableAreRefused) {
  GroupList list = Make({{2, 1, 0}});
  // The table has six rows, so 6 is the first type past its end.
  for (int32_t type : {-1, 6, 499, 500, INT32_MIN}) {
    EXPECT_FALSE(list.AddGroup(type)) << type;
    EXPECT_FALSE(list.AddExtraGroup(type)) << type;
    EXPECT_FALSE(list.RemoveGroup(type)) << type;
    EXPECT_EQ(GroupList::ValueOfType(type), 0) << type;
  }
  EXPECT_EQ(EntriesOf(list), (std::vector<Triple>{{2, 1, 0}}));
}

TEST_F(GroupListTest, RemovingTakesTheExtraFirstAndDropsEmptyEntries) {
  struct Case {
    std::vector<Triple> before;
    int32_t type;
    bool result;
    std::vector<Triple> after;
  };
  // An entry goes only when both its numbers reach zero: {5, 2, 1} becomes {5, 2, 0} and stays,
  // while {5, 0, 1} disappears. Type 4 is a valid row but not in the list, so removing it reports
  // false.
  const Case cases[] = {
      {{{5, 2, 1}}, 5, true, {{5, 2, 0}}},
      {{{5, 1, 0}}, 5, true, {}},
      {{{5, 0, 1}, {3, 1, 0}}, 5, true, {{3, 1, 0}}},
      {{{1, 1, 0}, {5, 1, 0}, {3, 1, 0}}, 5, true, {{1, 1, 0}, {3, 1, 0}}},
      {{{5, 1, 0}}, 4, false, {{5, 1, 0}}},
      {{{5, 1, 0}}, -3, false, {{5, 1, 0}}},
  };
  for (const Case& c : cases) {
    GroupList list = Make(c.before);
    EXPECT_EQ(list.RemoveGroup(c.type), c.result) << c.type;
    EXPECT_EQ(EntriesOf(list), c.after) << c.type;
  }
}

TEST_F(GroupListTest, ClearExtrasAssignAndAddAll) {
  GroupList list = Make({{3, 0, 2}, {4, 1, 1}});
  list.ClearExtras();
  EXPECT_EQ(EntriesOf(list), (std::vector<Triple>{{4, 1, 0}}));

  const GroupList source = Make({{3, 2, 1}});
  GroupList assigned = Make({{1, 4, 0}});
  // Assign replaces the old entries and leaves extras behind, so {3, 2, 1} arrives as {3, 2, 0}.
  // AddAll below does carry them.
  assigned.Assign(source);
  EXPECT_EQ(EntriesOf(assigned), (std::vector<Triple>{{3, 2, 0}}));
  // Assigning a list to itself must not empty it, as clearing the target before copying would.
  assigned.Assign(assigned);
  EXPECT_EQ(EntriesOf(assigned), (std::vector<Triple>{{3, 2, 0}}));

  GroupList added;
  added.AddAll(source);
  EXPECT_EQ(EntriesOf(added), (std::vector<Triple>{{3, 2, 1}}));
  added.AddAll(Make({{1, 1, 0}, {3, 1, 0}}));
  EXPECT_EQ(EntriesOf(added), (std::vector<Triple>{{3, 3, 1}, {1, 1, 0}}));
  // Adding a list to itself doubles it exactly once, although the source changes during the call.
  added.AddAll(added);
  EXPECT_EQ(EntriesOf(added), (std::vector<Triple>{{3, 6, 2}, {1, 2, 0}}));
  added.Clear();
  EXPECT_TRUE(added.IsEmpty());
}

TEST_F(GroupListTest, ValuesComeFromTheGroupTable) {
  const GroupList list = Make({{0, 2, 3}, {2, 1, 0}});
  EXPECT_EQ(GroupList::ValueOfType(2), 80);
  // Extras cost nothing: 2 x 50 + 80.
  EXPECT_EQ(list.TotalValue(), 180);
}

TEST_F(GroupListTest, CheapestEntryTakesTheFirstOnATie) {
  const GroupList empty;
  // An empty list still yields an entry that can be dereferenced, with -1 in each field.
  const GroupList::Entry* none = empty.CheapestEntry();
  EXPECT_EQ((Triple{none->type, none->count, none->extra}), (Triple{-1, -1, -1}));
  // The price of one group counts, not the entry's total: 50, 30 and 30 tie types 3 and 1, and
  // type 3 comes first in the list. By totals (50, 60, 30) type 1 would win.
  const GroupList tie = Make({{0, 1, 0}, {3, 2, 0}, {1, 1, 0}});
  EXPECT_EQ(tie.CheapestEntry()->type, 3);
  const GroupList cheap = Make({{2, 1, 0}, {4, 1, 0}, {1, 1, 0}});
  EXPECT_EQ(cheap.CheapestEntry()->type, 4);
}

TEST_F(GroupListTest, StreamFormRoundTrips) {
  GroupList list = Make({{3, 2, 1}, {0, 1, 0}, {5, 0, 4}});
  list.SetName(String("force"));
  const std::vector<uint8_t> bytes = Bytes(list);
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  const auto* back = static_cast<ListHolder*>(in.GetAt(0));
  EXPECT_EQ(EntriesOf(back->list), EntriesOf(list));
  EXPECT_EQ(back->list.GetName(), String("force"));
  // Length and "GroupList", length and "force", the entry count, then three entries of three
  // 4-byte numbers: 62 bytes.
  EXPECT_EQ(list.GetStreamSize(), 4 + 9 + 4 + 5 + 4 + 36);
}

TEST_F(GroupListTest, AnEmptyListWritesTheObjectPartAndAZero) {
  const std::vector<uint8_t> bytes = Bytes(GroupList());
  // Holder record: "GroupListHolder" and an empty name; then "GroupList",
  // an empty name and the count 0.
  const size_t holderPart = 4 + 15 + 4;
  ASSERT_EQ(bytes.size(), holderPart + 4 + 9 + 4 + 4);
  const std::vector<uint8_t> tail(bytes.begin() + holderPart, bytes.end());
  const std::vector<uint8_t> expected = {9,   0,   0, 0, 'G', 'r', 'o', 'u', 'p', 'L', 'i',
                                         's', 't', 0, 0, 0,   0,   0,   0,   0,   0};
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(GroupList().GetStreamSize(), 21);
}

// A list from a peer or a saved game indexes the group table: a count or
// type out of range would reach past it, a huge count would exhaust memory.
TEST_F(GroupListTest, HostileListsAreRefusedWithADiagnostic) {
  struct Case {
    const char* what;
    std::vector<int32_t> fields;  // count, then triples
    const char* diagnostic;
  };
  const Case cases[] = {
      {"negative count", {-1}, "entry count -1"},
      {"more entries than types", {7, 0, 1, 0, 1, 1, 0, 2, 1, 0, 3, 1, 0, 4, 1, 0, 5, 1, 0, 0, 1, 0}, "entry count 7"},
      {"huge count", {0x7fffffff}, "entry count 2147483647"},
      {"count beyond the data", {3, 0, 1, 0}, "entry count 3"},
      {"type past the table", {1, 6, 1, 0}, "group type 6"},
      {"negative type", {1, -1, 1, 0}, "group type -1"},
      {"negative groups", {1, 2, -1, 0}, "group count -1"},
      {"too many groups", {1, 2, 281, 0}, "group count 281"},
      {"too many extras", {2, 2, 1, 0, 3, 1, 281}, "extra count 281"},
  };
  for (const Case& c : cases) {
    // The bytes before the count stay well formed, so only the fields added below can cause the
    // refusal.
    std::vector<uint8_t> bytes = Bytes(GroupList());
    bytes.resize(bytes.size() - 4);  // the empty list's count
    for (int32_t v : c.fields)
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    testing_support::CapturedLog log;
    ObjectStream in;
    EXPECT_FALSE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0)) << c.what;
    // A refused record leaves no half-read object in the stream.
    EXPECT_EQ(in.GetCount(), 0) << c.what;
    EXPECT_TRUE(log.Saw(c.diagnostic)) << c.what << ": " << log.text();
  }
}

TEST_F(GroupListTest, ATruncatedListIsRefusedAtEveryLength) {
  const std::vector<uint8_t> bytes = Bytes(Make({{3, 2, 1}, {0, 1, 0}}));
  testing_support::CapturedLog quiet;
  // Stops one byte short of the full size, since the complete record is valid.
  for (size_t length = 1; length < bytes.size(); ++length) {
    ObjectStream in;
    EXPECT_FALSE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(length), 0)) << length;
  }
}

TEST_F(GroupListTest, TheClassIsAGroupListWithoutAFactory) {
  EXPECT_EQ(GroupList::StaticClassInfo()->GetClassName(), String("GroupList"));
  EXPECT_EQ(GroupList::StaticClassInfo()->GetParent(), TQ_Util::Object::StaticClassInfo());
  // With no factory registered, a stream cannot create a bare GroupList by name, which is why
  // these tests wrap it in a holder.
  EXPECT_EQ(ClassRegistry::Find(String("GroupList")), nullptr);
  EXPECT_EQ(GroupList().GetMemorySize(), 36 + 16);
}

}  // namespace
