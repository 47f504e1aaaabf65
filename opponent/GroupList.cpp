/*
 * Keeps a side's groups in a vector that AddGroup and AddExtraGroup hold to one entry per type:
 * both look the type up with Find and append only when it is missing. RemoveGroup undoes them and
 * drops an entry once nothing is left in it. Read replaces the whole list from a stream and checks
 * the ranges of what arrives; Write and GetStreamSize must stay in step with its layout. Costs
 * come from the global group table, not from the entries, so totals are worked out afresh at each
 * call.
 */
#include "opponent/GroupList.h"

#include <string>

#include "battle/GroupTable.h"
#include "core/ObjectStream.h"

namespace BKAI {

namespace {

const GroupList::Entry kNoEntry = {-1, -1, -1};

// Without a loaded table this is 0, and Read then accepts an empty list alone.
int32_t GroupTypeCount() { return Group_data_base ? Group_data_base->count : 0; }

// The limit itself is allowed, matching AddGroup, which stops once a count has reached it.
bool IsGroupNumber(int32_t value) { return value >= 0 && value <= GroupList::kMaxGroupsPerEntry; }

}  // namespace

// The result points into the vector, so an append or erase can leave it dangling; use it before
// the list changes.
GroupList::Entry* GroupList::Find(int32_t type) {
  for (Entry& entry : entries_)
    if (entry.type == type) return &entry;
  return nullptr;
}

const GroupList::Entry* GroupList::Find(int32_t type) const {
  for (const Entry& entry : entries_)
    if (entry.type == type) return &entry;
  return nullptr;
}

int32_t GroupList::GetCount(int32_t type) const {
  const Entry* entry = Find(type);
  return entry ? entry->count : 0;
}

int32_t GroupList::GetExtraCount(int32_t type) const {
  const Entry* entry = Find(type);
  return entry ? entry->extra : 0;
}

int32_t GroupList::TotalGroups() const {
  int32_t total = 0;
  for (const Entry& entry : entries_) total += entry.count;
  return total;
}

int32_t GroupList::ValueOfType(int32_t type) {
  return IsGroupTableRow(type) ? Group_data_base->rows[type].words[kGroupBaseStrength] : 0;
}

int32_t GroupList::TotalValue() const {
  int32_t total = 0;
  // Extras add nothing: {type, 2, 1} at 30 points a group adds 60, not 90.
  for (const Entry& entry : entries_) total += entry.count * ValueOfType(entry.type);
  return total;
}

const GroupList::Entry* GroupList::CheapestEntry() const {
  const Entry* cheapest = nullptr;
  for (const Entry& entry : entries_)
    if (!cheapest || ValueOfType(entry.type) < ValueOfType(cheapest->type)) cheapest = &entry;
  return cheapest ? cheapest : &kNoEntry;
}

bool GroupList::AddGroup(int32_t type) {
  if (!IsGroupTableRow(type)) return false;
  // A list holds no more of a type than a stream may carry (a battle file of
  // many ids of one type would otherwise make a battle no saved game reads).
  if (Entry* entry = Find(type)) {
    if (entry->count >= kMaxGroupsPerEntry) return false;
    ++entry->count;
  } else
    entries_.push_back({type, 1, 0});
  return true;
}

bool GroupList::AddExtraGroup(int32_t type) {
  if (!IsGroupTableRow(type)) return false;
  if (Entry* entry = Find(type)) {
    if (entry->extra >= kMaxGroupsPerEntry) return false;
    ++entry->extra;
  } else
    entries_.push_back({type, 0, 1});
  return true;
}

bool GroupList::RemoveGroup(int32_t type) {
  if (!IsGroupTableRow(type)) return false;
  Entry* entry = Find(type);
  if (!entry) return false;
  // For example, {4, 1, 1} first becomes {4, 1, 0}; the next call takes the last group and the
  // entry is erased.
  if (entry->extra >= 1)
    --entry->extra;
  else if (entry->count >= 1)
    --entry->count;
  else
    return false;
  if (entry->count == 0 && entry->extra == 0) entries_.erase(entries_.begin() + (entry - entries_.data()));
  return true;
}

void GroupList::ClearExtras() {
  std::vector<Entry> kept;
  kept.reserve(entries_.size());
  for (const Entry& entry : entries_)
    if (entry.count != 0) kept.push_back({entry.type, entry.count, 0});
  entries_.swap(kept);
}

void GroupList::Assign(const GroupList& other) {
  // Without this, clearing the entries would empty the source too.
  if (&other == this) return;
  entries_.clear();
  for (const Entry& entry : other.entries_) entries_.push_back({entry.type, entry.count, 0});
}

void GroupList::AddAll(const GroupList& other) {
  // A copy first: adding a list to itself must not walk entries it grows.
  const std::vector<Entry> source = other.entries_;
  for (const Entry& entry : source) {
    // Adding one group at a time puts each through the table check and the cap of AddGroup.
    for (int32_t i = 0; i < entry.count; ++i) AddGroup(entry.type);
    for (int32_t i = 0; i < entry.extra; ++i) AddExtraGroup(entry.type);
  }
}

bool GroupList::Read(ObjectStream& stream) {
  entries_.clear();
  TQ_Util::Object::Read(stream);
  int32_t count = 0;
  if (!stream.ReadInt32(count)) return false;
  const uint32_t left = stream.GetSize() - stream.GetCursor();
  if (count < 0 || count > GroupTypeCount()) {
    stream.Refuse("its entry count " + std::to_string(count) + " is not 0-" + std::to_string(GroupTypeCount()) +
                  ", the group types there are");
    return false;
  }
  // An entry takes three int32, 12 bytes: with 30 bytes left, 2 entries fit and a count of 3 is
  // refused. This comes before the reserve, so a bad count cannot ask for memory the data does not
  // justify.
  if (static_cast<uint32_t>(count) > left / 12) {
    stream.Refuse("its entry count " + std::to_string(count) + " is more than the " + std::to_string(left) +
                  " bytes after it hold");
    return false;
  }
  entries_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Entry entry = {0, 0, 0};
    stream.ReadInt32(entry.type);
    stream.ReadInt32(entry.count);
    stream.ReadInt32(entry.extra);
    std::string fault;
    const std::string ofType =
        " (type " + std::to_string(entry.type) + ") is not 0-" + std::to_string(kMaxGroupsPerEntry);
    if (!IsGroupTableRow(entry.type)) {
      fault = "its group type " + std::to_string(entry.type) + " is not a row of the group table (0-" +
              std::to_string(GroupTypeCount() - 1) + ")";
    } else if (!IsGroupNumber(entry.count)) {
      fault = "its group count " + std::to_string(entry.count) + ofType;
    } else if (!IsGroupNumber(entry.extra)) {
      fault = "its extra count " + std::to_string(entry.extra) + ofType;
    }
    // Entries already read go too, so a refused list is empty rather than half filled.
    if (!fault.empty()) {
      entries_.clear();
      stream.Refuse(fault);
      return false;
    }
    entries_.push_back(entry);
  }
  // The reads in the loop are not checked one by one; a failure there shows up here.
  return !stream.HasFailed();
}

void GroupList::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  stream.WriteInt32(Count());
  for (const Entry& entry : entries_) {
    stream.WriteInt32(entry.type);
    stream.WriteInt32(entry.count);
    stream.WriteInt32(entry.extra);
  }
}

int32_t GroupList::GetMemorySize() const { return TQ_Util::Object::GetMemorySize() + 16; }

// The entry count takes 4 bytes, so 3 entries add 40 bytes to the object part.
int32_t GroupList::GetStreamSize() const { return TQ_Util::Object::GetStreamSize() + 4 + 12 * Count(); }

const ClassInfo* GroupList::StaticClassInfo() {
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "GroupList");
  return &info;
}

}  // namespace BKAI
