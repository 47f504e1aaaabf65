#pragma once
// The soldier roster's fixed tables: the medal pictures and ribbons of the
// five nations, the rank insignia by service and rank, the places of the
// roster icons and member rows, and how a bar picture fills from the
// bottom. Values come from the battle's records (outside input): every
// lookup answers "none" for a nation, kind, service or rank out of range.
#include <cstdint>

#include "core/String.h"
#include "platform/win32/Types.h"

namespace roster {

inline constexpr int32_t kNations = 5;
inline constexpr int32_t kMedalKinds = 6;
// Kind 5, the wound medal, is never given by hand.
inline constexpr int32_t kWoundMedal = 5;
inline constexpr int32_t kRosterSlots = 20;
inline constexpr int32_t kMemberRows = 12;
// Insignia picture slots: 0 none, then eight ranks of seven services.
inline constexpr int32_t kInsigniaSlots = 57;
inline constexpr int32_t kRanks = 8;
// The bars' value range and their picture's side.
inline constexpr int32_t kMostBarValue = 999;
inline constexpr int32_t kBarPictureSide = 22;

// The large medal picture and the ribbon of a nation (0 US, 1 British,
// 2 Canadian, 3 French, 4 German) and kind (0 highest .. 5 wound); null
// outside the tables.
const char* MedalPicture(int32_t nation, int32_t kind);
const char* MedalRibbon(int32_t nation, int32_t kind);

// The insignia slot of a service (0 US, 1 British, 2 Canadian, 3 French,
// 4 German army, 5 SS, 7 paratroops) and rank (0 private .. 7 captain); 0
// (no insignia) for any other service or rank.
int32_t InsigniaSlot(int32_t service, int32_t rank);
// The picture of insignia slot 1..56 ("Ranks\us_pvt.bmp" ..); empty for 0
// and anything outside.
String InsigniaPicture(int32_t slot);

// The top-left corner of roster slot 0..19 (4 columns, 5 rows) and of
// member row 0..11.
POINT RosterSlotCorner(int32_t slot);
POINT MemberRowCorner(int32_t row);

// A condition bar: full and green for a fit man, half and red wounded, a
// quarter and red incapacitated, empty and red otherwise.
struct ConditionBar {
  int32_t value;
  bool green;
};
ConditionBar ConditionBarOf(int32_t condition);

// Where a bar of `value` (0..999) drawn in `area` goes and which part of the
// 22 x 22 picture it shows: the bottom part, in proportion. False (the bar
// drawn whole) for a value outside 0..999.
bool BarFill(const RECT& area, int32_t value, RECT* position, RECT* source);

}  // namespace roster
