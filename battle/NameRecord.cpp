/*
 * Puts name blocks back to their empty state by overwriting fields in place.
 */
#include "battle/NameRecord.h"

#include <cstring>

#include "battle/vehicle.h"

void reset_name_record(NameRecord& record) {
  // Zeroing the whole buffer first terminates the seven copied letters and clears the tail of a
  // longer old name.
  std::memset(record.name, 0, sizeof record.name);
  std::memcpy(record.name, "Unknown", 7);
  record.id = -1;
  for (int32_t& member : record.member_lists[0]) member = -1;
  record.word = -1;
  record.words[0] = 0;
  record.words[1] = 0;
  record.words[3] = 0;
  record.flag = false;
  record.last_words[0] = 0;
  record.last_words[1] = 0;
}

void reset_unit_name(vehicle& record) {
  std::memset(record.name, 0, sizeof record.name);
  std::memcpy(record.name, "Unknown", 7);
  record.name_id = -1;
  record.name_words[0] = record.name_words[1] = 0;
  record.name_flags[0] = record.name_flags[1] = false;
}
