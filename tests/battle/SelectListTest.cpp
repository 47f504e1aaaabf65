/*
 * Checks SelectList, a set of group indices in ascending order with a current group and a current
 * soldier, through its methods and its stream form. The current pair depends on the battle: when
 * the current group changes, a soldier of that group is looked up in the global tables. AddGroups
 * gives each group two men, so group g holds soldiers 2g and 2g + 1, and the expected numbers rest
 * on that. Streams are built by hand where a test needs contents that a list would not write
 * itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BattleRecordsSupport.h"
#include "battle/SelectList.h"

namespace {

using battle_testing::BattleFixture;
using battle_testing::Serialize;
using TQ_AI::SelectList;

class SelectListTest : public BattleFixture {
 protected:
  // Groups 0..n-1, each with two fit infantrymen.
  void AddGroups(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      full_group& group = AddGroup();
      AddMember(group, kConditionFit);
      AddMember(group, kConditionFit);
    }
  }

  // Reads one record from the bytes; the list read (null when the read
  // failed) and whether the stream read it whole.
  static SelectList* ReadOne(const std::vector<uint8_t>& bytes, ObjectStream& in, bool* whole) {
    *whole = in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    // The list is reached through the stream, so the caller supplies the stream and keeps it alive
    // while using the list. A failed read leaves no object and gives null.
    return in.GetCount() == 1 ? static_cast<SelectList*>(in.GetAt(0)) : nullptr;
  }
};

// The stream form of a selection: object part "SelectList" with an empty
// name, then n, the indices as given, the current group and soldier.
std::vector<uint8_t> SelectionBytes(int32_t n, const std::vector<int32_t>& indices, int32_t group,
                                    int32_t soldierIndex) {
  std::vector<uint8_t> bytes;
  auto put = [&bytes](int32_t v) {
    // Writes the lowest byte first, so 10 becomes 0A 00 00 00. Going through uint32_t makes -1
    // come out as four FF bytes.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  // Strings are a four-byte length and then the characters with no terminator; the empty name
  // below is a length of 0 alone.
  put(10);
  for (char c : std::string("SelectList")) bytes.push_back(static_cast<uint8_t>(c));
  put(0);
  // The count is written as given and not taken from the vector, so a test can claim more indices
  // than follow.
  put(n);
  for (int32_t index : indices) put(index);
  put(group);
  put(soldierIndex);
  return bytes;
}

TEST_F(SelectListTest, FirstAddedBecomesCurrentAndIndicesAreAscending) {
  AddGroups(10);
  SelectList list;
  EXPECT_TRUE(list.Add(5));
  EXPECT_TRUE(list.Add(2));
  EXPECT_TRUE(list.Add(9));
  EXPECT_TRUE(list.Add(2));  // already selected: nothing changes
  EXPECT_EQ(list.GetCount(), 3);
  // The first group added stays current, although 2 is now the smallest.
  EXPECT_EQ(list.GetCurrentGroupIndex(), 5);
  EXPECT_EQ(list.GetCurrentSoldierIndex(), 10);  // group 5's first member
  EXPECT_EQ(list.GetNth(0), 2);
  EXPECT_EQ(list.GetNth(1), 5);
  EXPECT_EQ(list.GetNth(2), 9);
  // Positions outside the list give -1 at both ends.
  EXPECT_EQ(list.GetNth(3), -1);
  EXPECT_EQ(list.GetNth(-1), -1);
  EXPECT_EQ(list.GetCurrentGroup(), group_table[5]);
  EXPECT_EQ(list.GetCurrentSoldier(), soldier_table[10]);
}

TEST_F(SelectListTest, RemovingTheCurrentGroupMakesTheSmallestCurrent) {
  AddGroups(10);
  SelectList list;
  list.Add(5);
  list.Add(2);
  list.Add(9);
  EXPECT_FALSE(list.Remove(4));
  EXPECT_TRUE(list.Remove(5));
  EXPECT_EQ(list.GetCurrentGroupIndex(), 2);
  // The soldier follows the new current group: group 2 begins at soldier 4.
  EXPECT_EQ(list.GetCurrentSoldierIndex(), 4);
  EXPECT_TRUE(list.Remove(9));
  // Removing a group that is not current leaves the current one alone.
  EXPECT_EQ(list.GetCurrentGroupIndex(), 2);
  EXPECT_TRUE(list.Remove(2));
  EXPECT_EQ(list.GetCurrentGroupIndex(), -1);
  EXPECT_EQ(list.GetCurrentSoldierIndex(), 4);  // unchanged with no current group
}

TEST_F(SelectListTest, CurrentGroupAndSoldierRules) {
  AddGroups(3);
  // The index given to the constructor is selected and made current, so adding group 1 afterwards
  // does not change the current group.
  SelectList list(0);
  list.Add(1);
  EXPECT_FALSE(list.SetCurrentGroup(2));  // not selected
  EXPECT_EQ(list.GetCurrentGroupIndex(), 0);
  EXPECT_TRUE(list.SetCurrentGroup(0));
  EXPECT_FALSE(list.SetCurrentSoldier(2));  // of group 1
  // Three groups of two men use indices 0 to 5, so 6 is the first without a soldier.
  EXPECT_FALSE(list.SetCurrentSoldier(6));  // beyond the soldier count
  EXPECT_TRUE(list.SetCurrentSoldier(1));
  EXPECT_EQ(list.GetCurrentSoldierIndex(), 1);
  EXPECT_TRUE(list.SetCurrentGroup(1));
  // Changing the group drops the chosen soldier 1 and takes the first man of group 1.
  EXPECT_EQ(list.GetCurrentSoldierIndex(), 2);
  // Takes a soldier's index, not a group's: soldier 3 is in group 1, which is selected, and
  // soldier 4 is in group 2, which is not.
  EXPECT_TRUE(list.ContainsGroupOf(3));
  EXPECT_FALSE(list.ContainsGroupOf(4));
  EXPECT_FALSE(list.ContainsGroupOf(-1));
  EXPECT_FALSE(list.ContainsGroupOf(279));
  EXPECT_FALSE(list.ContainsGroupOf(280));
}

TEST_F(SelectListTest, ChosenSoldierSkipsTheRepresentativeAndTheFallen) {
  full_group& vehicleGroup = AddGroup();
  AddMember(vehicleGroup, kConditionFit, 2);  // the representative
  AddMember(vehicleGroup, kConditionDead);
  AddMember(vehicleGroup, kConditionWounded);
  full_group& lost = AddGroup();
  AddMember(lost, kConditionDead, 1);
  AddMember(lost, kConditionIncapacitated);
  AddMember(lost, kConditionDead);
  SelectList list(0);
  // Index 0 is the representative and 1 is dead, so the wounded man at 2 is chosen; a wound does
  // not rule him out.
  EXPECT_EQ(list.GetCurrentSoldierIndex(), 2);
  list.Add(1);
  // Members 3, 4 and 5 are the representative, an incapacitated man and a dead one.
  list.SetCurrentGroup(1);
  // Nobody able: the start member, the one after the representative.
  EXPECT_EQ(list.GetCurrentSoldierIndex(), 4);
}

TEST_F(SelectListTest, WithoutABattleTheCurrentRecordsAreNullAndNoSoldierIsChosen) {
  AddGroups(2);
  current_scenario.Release();
  SelectList list(1);
  EXPECT_EQ(list.GetCurrentGroupIndex(), 1);
  // The index of the group is kept without a battle, but no soldier can be chosen for it.
  EXPECT_EQ(list.GetCurrentSoldierIndex(), -1);
  EXPECT_EQ(list.GetCurrentGroup(), nullptr);
  EXPECT_EQ(list.GetCurrentSoldier(), nullptr);
  EXPECT_FALSE(list.SetCurrentSoldier(2));
  EXPECT_FALSE(list.ContainsGroupOf(0));  // the table slot still holds it, but group 0 is not selected
  EXPECT_TRUE(list.ContainsGroupOf(2));
}

TEST_F(SelectListTest, CopyAssignAndAddAll) {
  AddGroups(8);
  SelectList a(3);
  a.Add(6);
  a.SetCurrentGroup(6);
  SelectList b(a);
  EXPECT_EQ(b.GetCount(), 2);
  EXPECT_EQ(b.GetCurrentGroupIndex(), 6);
  EXPECT_EQ(b.GetCurrentSoldierIndex(), 12);
  SelectList c(1);
  c = a;
  EXPECT_EQ(c.GetNth(0), 3);
  // Assignment replaces the old contents: group 1 is gone, or the count would be 3.
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_EQ(c.GetCurrentGroupIndex(), 6);
  SelectList& same = c;
  // An assignment that cleared its target before copying would lose the selection here.
  c = same;  // assigning to itself changes nothing
  EXPECT_EQ(c.GetCount(), 2);
  SelectList d(1);
  // The result is the union {1, 3, 6}. Unlike Add, this also takes over the other list's current
  // group and soldier.
  d.AddAll(a);
  EXPECT_EQ(d.GetCount(), 3);
  EXPECT_EQ(d.GetCurrentGroupIndex(), 6);
  EXPECT_EQ(d.GetCurrentSoldierIndex(), 12);
}

TEST_F(SelectListTest, WrittenAndReadBackGivesTheSameSelection) {
  AddGroups(10);
  auto* list = new SelectList;
  // Holds a reference for the whole test, as the list is also handed to the stream.
  ObjectRef hold(list);
  list->SetName(String("player"));
  list->Add(7);
  list->Add(1);
  list->Add(4);
  list->SetCurrentGroup(4);
  // Soldier 9 is the second man of group 4, while SetCurrentGroup chose 8. A read that chose
  // afresh instead of keeping the stored soldier would give 8.
  list->SetCurrentSoldier(9);
  std::vector<uint8_t> bytes = Serialize({list});
  EXPECT_EQ(bytes.size(), static_cast<size_t>(list->GetStreamSize()));
  // Length and class name take 4 + 10 bytes, length and \"player\" 4 + 6, the count and the
  // current pair 12, and three indices 12: 48 in all.
  EXPECT_EQ(list->GetStreamSize(), 4 + 10 + 4 + 6 + 12 + 4 * 3);
  ObjectStream in;
  bool whole = false;
  SelectList* back = ReadOne(bytes, in, &whole);
  ASSERT_TRUE(whole);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), String("player"));
  EXPECT_EQ(back->GetCount(), 3);
  EXPECT_EQ(back->GetNth(0), 1);
  EXPECT_EQ(back->GetNth(2), 7);
  EXPECT_EQ(back->GetCurrentGroupIndex(), 4);
  EXPECT_EQ(back->GetCurrentSoldierIndex(), 9);
  EXPECT_EQ(back->GetChecksum(), 0);
}

TEST_F(SelectListTest, ReadRepairsACurrentGroupOrSoldierThatDoesNotFit) {
  AddGroups(10);
  struct Case {
    const char* what;
    std::vector<int32_t> indices;
    int32_t group, soldierIndex;
    int32_t count, current, currentSoldier;
  } cases[] = {
      {"consistent", {2, 5}, 5, 11, 2, 5, 11},
      {"current group not in the set: the first index read", {6, 3}, 8, 17, 2, 6, 12},
      {"soldier of another group: the chosen one", {2, 5}, 2, 11, 2, 2, 4},
      {"group outside the table dropped", {300, 4, -7}, 4, 8, 1, 4, 8},
      {"a group that does not exist in the battle", {12}, 12, 3, 1, 12, -1},
      {"empty set", {}, 4, 8, 0, -1, -1},
  };
  // Repairs can be traced from the numbers: {6, 3} with group 8 falls back to 6, the first index
  // read and not the smallest, and so to soldier 12. With group 2 and soldier 11, who is in group
  // 5, the choice becomes soldier 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes =
        SelectionBytes(static_cast<int32_t>(c.indices.size()), c.indices, c.group, c.soldierIndex);
    ObjectStream in;
    bool whole = false;
    SelectList* back = ReadOne(bytes, in, &whole);
    // A repaired or dropped value does not fail the read; the record still counts as whole.
    EXPECT_TRUE(whole);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCount(), c.count);
    EXPECT_EQ(back->GetCurrentGroupIndex(), c.current);
    EXPECT_EQ(back->GetCurrentSoldierIndex(), c.currentSoldier);
    // Group 12 stays selected although the battle has only ten groups, but it has no record, so
    // null is expected.
    EXPECT_EQ(back->GetCurrentGroup(), c.current >= 0 && c.current < 10 ? group_table[c.current] : nullptr);
  }
}

TEST_F(SelectListTest, ACountThatCannotBeRightFailsTheRead) {
  AddGroups(3);
  // As many indices as the count of 281 claims, so the data is complete and only the size of the
  // count can fail the read.
  std::vector<int32_t> many(281, 1);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"negative count", SelectionBytes(-1, {}, 0, 0)},
      {"count above the group table", SelectionBytes(281, many, 1, 2)},
      {"count past the data", SelectionBytes(1000, {1, 2}, 1, 2)},
      {"count of 2^31 - 1", SelectionBytes(0x7FFFFFFF, {1}, 1, 2)},
      {"cut before the current soldier",
       [] {
         std::vector<uint8_t> b = SelectionBytes(1, {1}, 1, 2);
         // Takes off half of the last four-byte number.
         b.resize(b.size() - 2);
         return b;
       }()},
  };
  // The largest count times four bytes would wrap in 32 bits, so a length check done that way
  // could let it through.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectStream in;
    // Starts as true so that the false below has to come from the read.
    bool whole = true;
    EXPECT_EQ(ReadOne(c.bytes, in, &whole), nullptr);
    EXPECT_FALSE(whole);
    // A record that fails partway is not left in the stream.
    EXPECT_EQ(in.GetCount(), 0);
  }
}

}  // namespace
