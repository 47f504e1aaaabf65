#pragma once
// BKAI::GroupList: a force composition - how many groups of each group type
// (a row of Group_data_base) a side has, may buy or has chosen. Players,
// campaign records, messages and screens hold one and read and write it in
// their own Read and Write; the class has no factory, so a stream never
// creates a free-standing list.
//
// Stream form: the object part ("GroupList" and the name), the number of
// entries, then type, count and extra of each entry (int32 each).
#include <cstdint>
#include <vector>

#include "battle/UnitTables.h"
#include "core/Object.h"

class ObjectStream;

namespace BKAI {

class GroupList : public TQ_Util::Object {
 public:
  // One group type of the list. `extra` counts further groups of the type
  // held apart from `count`: the task-force screen offers a player's own
  // groups back through it, and choosing one of those costs nothing.
  struct Entry {
    int32_t type;
    int32_t count;
    int32_t extra;
  };

  // The most groups of one type an entry read from a stream may hold, in
  // count and in extra alike: a battle holds no more groups than its unit
  // table holds soldiers, so a larger number from a file or a peer is a
  // fault, not a force.
  static constexpr int32_t kMaxGroupsPerEntry = kUnitTableSize;

  GroupList() = default;
  GroupList(const GroupList& other) = default;
  GroupList& operator=(const GroupList& other) = default;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // The object part, the entry count and the entries. The list is emptied
  // first. A count outside 0 .. number of group types (or beyond the data),
  // a type outside the group table, or a count or extra outside
  // 0 .. kMaxGroupsPerEntry fails the stream and leaves the list empty.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;
  static const ClassInfo* StaticClassInfo();

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  bool IsEmpty() const { return entries_.empty(); }
  // Entry i; the caller keeps 0 <= i < Count().
  Entry* GetEntry(int32_t i) { return &entries_[static_cast<size_t>(i)]; }
  const Entry* GetEntry(int32_t i) const { return &entries_[static_cast<size_t>(i)]; }
  // The count (extra) of the first entry of the type; 0 when there is none.
  int32_t GetCount(int32_t type) const;
  int32_t GetExtraCount(int32_t type) const;
  // The sum of the counts (extras not included).
  int32_t TotalGroups() const;
  // The purchase cost in points of one group of the type; 0 for a type
  // outside the group table.
  static int32_t ValueOfType(int32_t type);
  // The sum over the entries of count x ValueOfType(type).
  int32_t TotalValue() const;
  // The entry whose type costs least, the first on a tie; the shared
  // constant entry {-1, -1, -1} when the list is empty.
  const Entry* CheapestEntry() const;

  // False for a type outside the group table; otherwise the type's entry
  // gets one more group (or {type, 1, 0} is appended).
  bool AddGroup(int32_t type);
  // The same for the extra ({type, 0, 1} appended).
  bool AddExtraGroup(int32_t type);
  // Takes one group from the first entry of the type: an extra first, else
  // a counted one. False outside the table, without an entry of the type or
  // when the entry holds neither. An entry left with neither is removed.
  bool RemoveGroup(int32_t type);
  // Every extra becomes 0 and entries left without groups go.
  void ClearExtras();
  void Clear() { entries_.clear(); }
  // The other list's entries, in order, each with extra 0.
  void Assign(const GroupList& other);
  // Every group of the other list added, counted and extra alike.
  void AddAll(const GroupList& other);

 private:
  Entry* Find(int32_t type);
  const Entry* Find(int32_t type) const;

  std::vector<Entry> entries_;
};

}  // namespace BKAI
