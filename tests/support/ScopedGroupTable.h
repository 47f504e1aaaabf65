#pragma once
// A group table whose row i carries the group-type id ids[i] (every other
// field 0), made the game's table (Group_data_base) for the object's life;
// the table in use before comes back at its end.
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "battle/GroupTable.h"

namespace testing_support {

class ScopedGroupTable {
 public:
  explicit ScopedGroupTable(std::initializer_list<int32_t> ids)
      : saved_(Group_data_base), table_(std::make_unique<GroupTable>()) {
    for (int32_t id : ids) table_->rows[table_->count++].words[kGroupId] = id;
    Group_data_base = table_.get();
  }
  ~ScopedGroupTable() { Group_data_base = saved_; }
  ScopedGroupTable(const ScopedGroupTable&) = delete;
  ScopedGroupTable& operator=(const ScopedGroupTable&) = delete;

 private:
  GroupTable* saved_;
  std::unique_ptr<GroupTable> table_;
};

}  // namespace testing_support
