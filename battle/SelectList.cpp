/*
 * Keeps an ascending set of group indices with one current group and one current soldier. Add,
 * Remove and SetCurrentGroup pick a soldier through ChooseCurrentSoldier when they change the
 * current group, while assignment and AddAll copy both indices as they stand. Only indices are
 * stored, and they are looked up in the battle's tables at each use, so the answers depend on the
 * battle loaded at that moment. Read rebuilds the set through the same calls, so the battle's
 * groups and soldiers should be in place before it runs.
 */
#include "battle/SelectList.h"

#include <string>

#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"

namespace TQ_AI {

namespace {

soldier* SoldierAt(int32_t index) {
  const scenario* battle = GetCurrentScenario();
  // The index must lie below both the battle's soldier count and the table's fixed size.
  if (!battle || index < 0 || index >= battle->num_soldiers || index >= kUnitTableSize) return nullptr;
  return soldier_table[index];
}

bool IsAble(const soldier& member) {
  return member.condition == kConditionFit || member.condition == kConditionWounded;
}

}  // namespace

SelectList::SelectList(int32_t group) {
  if (group != -1) Add(group);
}

SelectList& SelectList::operator=(const SelectList& other) {
  // Clear would empty the source too if the list were assigned to itself.
  if (this == &other) return *this;
  Clear();
  groups_.insert(other.groups_.begin(), other.groups_.end());
  current_group_ = other.current_group_;
  current_soldier_ = other.current_soldier_;
  return *this;
}

void SelectList::AddAll(const SelectList& other) {
  if (this == &other) return;
  groups_.insert(other.groups_.begin(), other.groups_.end());
  current_group_ = other.current_group_;
  current_soldier_ = other.current_soldier_;
}

int32_t SelectList::GetNth(int32_t n) const {
  if (n < 0) return -1;
  for (int32_t group : groups_) {
    // Counts n down along the set: with groups 3, 7 and 9, n = 1 passes 3 and returns 7.
    if (n-- == 0) return group;
  }
  return -1;
}

bool SelectList::ContainsGroupOf(int32_t soldierIndex) const {
  if (soldierIndex == -1 || !IsUnitIndex(soldierIndex)) return false;
  const soldier* member = soldier_table[soldierIndex];
  return member && Contains(member->group);
}

full_group* SelectList::GetCurrentGroup() const { return BattleGroup(current_group_); }

soldier* SelectList::GetCurrentSoldier() const { return SoldierAt(current_soldier_); }

// The index is not checked against the group table here; Read does that before it calls.
bool SelectList::Add(int32_t group) {
  if (Contains(group)) return true;
  if (groups_.empty()) {
    current_group_ = group;
    ChooseCurrentSoldier();
  }
  groups_.insert(group);
  return true;
}

bool SelectList::Remove(int32_t group) {
  if (!Contains(group)) return false;
  groups_.erase(group);
  if (group == current_group_) {
    current_group_ = groups_.empty() ? -1 : *groups_.begin();
    ChooseCurrentSoldier();
  }
  return true;
}

void SelectList::Clear() {
  groups_.clear();
  current_group_ = -1;
  current_soldier_ = -1;
}

bool SelectList::SetCurrentGroup(int32_t group) {
  if (group == current_group_) return true;
  if (!Contains(group)) return false;
  current_group_ = group;
  ChooseCurrentSoldier();
  return true;
}

bool SelectList::SetCurrentSoldier(int32_t soldierIndex) {
  if (soldierIndex == current_soldier_) return true;
  const soldier* member = SoldierAt(soldierIndex);
  // Keeps the rule that a soldier set by hand belongs to the current group.
  if (!member || member->group != current_group_) return false;
  current_soldier_ = soldierIndex;
  return true;
}

void SelectList::ChooseCurrentSoldier() {
  if (!GetCurrentScenario()) {
    current_soldier_ = -1;
    return;
  }
  const full_group* group = BattleGroup(current_group_);
  if (!group) return;
  const soldier* start = group->first_member;
  if (start && start->is_vehicle_unit()) start = start->next_in_group;
  // A group without members (or only its representative) keeps its soldier.
  if (!start) return;
  for (const soldier* member = start; member; member = member->next_in_group) {
    if (IsAble(*member)) {
      current_soldier_ = member->index;
      return;
    }
  }
  // Nobody is fit or wounded, so the start member stands in whatever its condition.
  current_soldier_ = start->index;
}

bool SelectList::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  int32_t count = 0;
  stream.ReadInt32(count);
  // Cleared before the count is checked, so a refused read leaves an empty selection.
  Clear();
  uint32_t left = stream.GetSize() - stream.GetCursor();
  if (count < 0 || count > kUnitTableSize) {
    stream.Refuse("its selection's count " + std::to_string(count) + " is not 0-" + std::to_string(kUnitTableSize));
    return false;
  }
  // Dividing the bytes left avoids overflow in the count: 10 bytes left allow at most 2 indices.
  if (static_cast<uint32_t>(count) > left / 4) {
    stream.Refuse("its selection's count " + std::to_string(count) + " is more than the " + std::to_string(left) +
                  " bytes after it hold");
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t group = -1;
    stream.ReadInt32(group);
    // A dropped index has still been read, so the fields after it stay aligned.
    if (IsUnitIndex(group)) Add(group);
  }
  int32_t storedGroup = -1;
  int32_t storedSoldier = -1;
  stream.ReadInt32(storedGroup);
  stream.ReadInt32(storedSoldier);
  // Tested only after both stored values are read, so the cursor has passed them even for an empty
  // set.
  if (groups_.empty()) return false;
  // The result is ignored: if the stored group is not in the set, the first index added stays
  // current, and the stored soldier must then fit that group.
  SetCurrentGroup(storedGroup);
  return SetCurrentSoldier(storedSoldier);
}

void SelectList::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  stream.WriteInt32(GetCount());
  for (int32_t group : groups_) stream.WriteInt32(group);
  stream.WriteInt32(current_group_);
  stream.WriteInt32(current_soldier_);
}

int32_t SelectList::GetMemorySize() const { return TQ_Util::Object::GetMemorySize() + 8 + 4 * GetCount(); }

// The 12 bytes are the count and the two current indices; three groups make 24 beyond the object
// part. Keep this in step with Write.
int32_t SelectList::GetStreamSize() const { return TQ_Util::Object::GetStreamSize() + 12 + 4 * GetCount(); }

const ClassInfo* SelectList::StaticClassInfo() {
  // One static record gives the class a single address, so class checks can compare pointers.
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "SelectList");
  return &info;
}

TQ_Util::Object* SelectList::CreateFromStream(ObjectStream& stream) { return CreateAndRead<SelectList>(stream); }

int32_t SelectList::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace TQ_AI

TQ_AI::SelectList PlayerSelection;
