// The saved battle state: the surviving groups of an operation's battle,
// kept in the saved game and handed to the next battle's groups of the same
// group id.
#include <string>

#include "battle/EndOfBattle.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/ClassInfo.h"
#include "core/ObjectStream.h"

namespace {

bool IsSavedClass(const TQ_Util::Object* object, const ClassInfo* info) {
  return object && object->GetClassInfo() == info;
}

// Formed for the developer; a misplaced record is skipped without a word to
// the player.
std::string MisplacedRecord(const char* expected, const TQ_Util::Object* found) {
  return std::string("Expected class ") + expected + ", found class " +
         (found ? found->GetClassInfo()->GetClassName().GetNarrow() : "");
}

}  // namespace

bool scenario::save_to_archive(ObjectStream& stream) {
  int32_t n = 0;
  for (const full_group* copy = after_battle_groups; copy; copy = copy->next_group) n += copy->state == kGroupInAction;
  saved_group_count = n;
  stream.Add(this);
  bool result = true;
  for (full_group* copy = after_battle_groups; copy; copy = copy->next_group) {
    if (copy->state != kGroupInAction) continue;
    stream.Add(copy);
    int32_t added = 0;
    for (soldier* m = copy->first_member; m; m = m->next_in_group) {
      if (m->unit_kind != kUnitKindInfantry) continue;
      if ((m->condition >= kConditionWounded && m->condition <= kConditionDead) || m->captured) result = false;
      stream.Add(m);
      ++added;
    }
    if (added != copy->initial_count) result = false;
  }
  return result;
}

full_group* scenario::load_from_archive(const String& fileName) {
  ObjectStream stream;
  // The groups before a record the reader cannot take are still rebuilt.
  stream.ReadFile(fileName, true);
  return rebuild_from_archive(stream);
}

full_group* scenario::rebuild_from_archive(const ObjectStream& stream) {
  const int32_t count = stream.GetCount();
  int32_t i = 0;
  while (i < count && !IsSavedClass(stream.GetAt(static_cast<uint32_t>(i)), scenario::StaticClassInfo())) ++i;
  if (i == count) return nullptr;
  const int32_t groups = static_cast<const scenario*>(stream.GetAt(static_cast<uint32_t>(i)))->num_groups;
  full_group* head = nullptr;
  full_group** tail = &head;
  int32_t taken = 0;
  for (++i; i < count && taken < groups;) {
    TQ_Util::Object* object = stream.GetAt(static_cast<uint32_t>(i++));
    if (!IsSavedClass(object, full_group::StaticClassInfo())) {
      MisplacedRecord("full_group", object);
      continue;
    }
    full_group* group = static_cast<full_group*>(object);
    // The stream's reference goes with the stream; the chain holds its own.
    group->AddRef();
    group->next_group = nullptr;
    group->first_member = nullptr;
    *tail = group;
    tail = &group->next_group;
    ++taken;
    soldier** link = &group->first_member;
    for (int32_t linked = 0; linked < group->initial_count && i < count;) {
      TQ_Util::Object* member = stream.GetAt(static_cast<uint32_t>(i++));
      if (!IsSavedClass(member, soldier::StaticClassInfo())) {
        MisplacedRecord("soldier", member);
        continue;
      }
      soldier* man = static_cast<soldier*>(member);
      man->AddRef();
      man->next_in_group = nullptr;
      *link = man;
      link = &man->next_in_group;
      ++linked;
    }
  }
  return head;
}

full_group* scenario::take_saved_group(full_group** chain, int32_t groupId) {
  if (!chain) return nullptr;
  for (full_group** link = chain; *link; link = &(*link)->next_group) {
    full_group* group = *link;
    if (group->group_id != groupId) continue;
    *link = group->next_group;
    group->next_group = nullptr;
    return group;
  }
  return nullptr;
}
