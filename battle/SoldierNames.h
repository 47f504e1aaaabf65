#pragma once
// The soldier-name lists, one per nationality (0 American, 1 British,
// 2 Canadian, 3 French, 4 German), from which a name is drawn whenever a
// soldier joins a team, and SoldierNameUse, which remembers the names drawn
// so that a second draw avoids them once. A list file is read anew for every
// name drawn.
#include <cstdint>

inline constexpr int32_t kSoldierNameSize = 26;  // 25 characters + 0
inline constexpr int32_t kSoldierNameUseSize = 1000;
inline constexpr int32_t kNameListCount = 5;

// Bit n of byte k: name number k (1-999) has been drawn from list n.
extern uint8_t SoldierNameUse[kSoldierNameUseSize];

// Forgets every drawn name.
void ResetNameUse();

// The file of a name list ("usnames.txt" ... "genames.txt"; any list outside
// 0-3 is the German one).
const char* NameListFile(int32_t list);

// Writes a name of at most 25 characters, terminated, into `out`; "Unknown"
// when the list cannot be read or holds no name at the drawn place. Draws
// from the rendering kit's random generator.
void PickSoldierName(int32_t list, char out[kSoldierNameSize]);
