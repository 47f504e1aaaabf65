#pragma once
// TQ_AI::SelectList: a set of groups chosen together, one of them the current
// group (the reference group of an order) and one soldier of it the current
// soldier. The player's selection, a box selection and every order event
// hold one; it travels in object streams and over the network
// ("SelectList": the count, the indices ascending, the current group and the
// current soldier: 12 + 4n bytes).
#include <cstdint>
#include <set>

#include "core/Object.h"

class ObjectStream;
class full_group;
class soldier;

namespace TQ_AI {

class SelectList : public TQ_Util::Object {
 public:
  SelectList() = default;
  // The empty selection, then Add(group) unless it is -1.
  explicit SelectList(int32_t group);
  SelectList(const SelectList& other) = default;
  // Nothing for itself; otherwise Clear, every index of the other inserted
  // (without Add's current-group rule), its current group and soldier taken.
  SelectList& operator=(const SelectList& other);

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // The object part; the count; the set emptied and each index added with
  // Add; then, when the set is not empty, the stored current group and
  // soldier applied with SetCurrentGroup and SetCurrentSoldier, so a current
  // group outside the set gives way to the first index read and a soldier of
  // another group to the chosen one. A count below 0, above the group table
  // or beyond the data fails the read; indices outside the group table are
  // dropped. Returns SetCurrentSoldier's result (false for an empty set).
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  // Inserts every index of the other (no current-group rule) and takes its
  // current group and soldier; nothing for itself.
  void AddAll(const SelectList& other);

  // The n-th index in ascending order, -1 past the end.
  int32_t GetNth(int32_t n) const;
  int32_t GetCount() const { return static_cast<int32_t>(groups_.size()); }
  bool Contains(int32_t group) const { return groups_.count(group) != 0; }
  // The soldier's slot holds a soldier whose group is selected.
  bool ContainsGroupOf(int32_t soldierIndex) const;
  // The current group's record; null when it is -1, no battle is loaded or
  // the index is not below the battle's group count.
  full_group* GetCurrentGroup() const;
  // The same for the current soldier against the soldier count.
  soldier* GetCurrentSoldier() const;
  int32_t GetCurrentGroupIndex() const { return current_group_; }
  int32_t GetCurrentSoldierIndex() const { return current_soldier_; }

  // True. Nothing changes for a selected index. Into an empty set the index
  // comes as the current group, with a current soldier chosen.
  bool Add(int32_t group);
  // False when not selected. Removing the current group makes the smallest
  // remaining index current (-1 when none) and chooses a soldier.
  bool Remove(int32_t group);
  void Clear();
  // True when already current; false when not selected; otherwise it
  // becomes current and a soldier is chosen.
  bool SetCurrentGroup(int32_t group);
  // True when already current. False without a battle, for an index outside
  // the soldier count, an empty slot or a soldier of another group.
  bool SetCurrentSoldier(int32_t soldierIndex);

 private:
  // After the current group changed: the group's first fit or wounded
  // member from its first (its second when the first is a vehicle's
  // representative), else that start member.
  void ChooseCurrentSoldier();

  int32_t current_group_ = -1;
  int32_t current_soldier_ = -1;
  std::set<int32_t> groups_;
};

}  // namespace TQ_AI

// The local player's one selection: the battle panel's selection operations
// write it; the markers, the order entry and every order read it.
extern TQ_AI::SelectList PlayerSelection;
