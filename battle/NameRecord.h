#pragma once
// NameRecord: the name block that every team and group carries (77 words):
// the name text, the id of what it names, and two member lists that nothing
// in the battle reads. A group's record holds its type's name and, as id,
// its row in the group table.
#include <cstdint>

inline constexpr int32_t kNameRecordTextBytes = 28;
inline constexpr int32_t kNameRecordListLength = 30;

struct NameRecord {
  // Code page 1252, NUL-terminated; "Unknown" after a reset.
  char name[kNameRecordTextBytes] = {};
  int32_t id = -1;
  int32_t further_word = -1;
  int32_t member_lists[2][kNameRecordListLength];
  int32_t word = 0;
  int32_t words[4] = {-1, -1, -1, -1};
  bool flag = false;
  int32_t last_words[2] = {-1, -1};

  NameRecord() {
    for (auto& list : member_lists) {
      for (int32_t& member : list) member = -1;
    }
  }
};

// The empty state of a team's or group's name record: name "Unknown", id -1,
// the first member list -1, the word after the lists -1, the first, second
// and fourth of the four words 0, the flag false and the last two words 0.
// The word after the id, the second list and the third of the four words
// keep their values.
void reset_name_record(NameRecord& record);

struct vehicle;
// A vehicle's name record: "Unknown", id -1, the two words after it 0 and
// both flags false.
void reset_unit_name(vehicle& record);
