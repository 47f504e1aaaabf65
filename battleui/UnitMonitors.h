#pragma once
// The battle panel's two banks of unit monitors: where each monitor sits and
// which picture each of its parts shows for the state of its group or
// soldier. Every part is a plain control whose image 0 is empty, so image 0
// hides the part. The panel (InGamePanel) builds, fills and updates them.
#include <cstdint>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "interface/Gadget.h"
#include "platform/win32/Types.h"

class soldier;

namespace unitmonitors {

inline constexpr int32_t kGroupSlots = 20;
inline constexpr int32_t kSoldierSlots = 12;
// One soldier light per member; a group shows at most twelve.
inline constexpr int32_t kIndicators = 12;

// Group monitor: 83 x 31, five columns and four rows.
inline constexpr int32_t kGroupMonitorWidth = 83;
inline constexpr int32_t kGroupMonitorHeight = 31;
// Soldier monitor: 105 x 43, four columns and three rows.
inline constexpr int32_t kSoldierMonitorWidth = 105;
inline constexpr int32_t kSoldierMonitorHeight = 43;

// Rank insignia: seven blocks of eight ranks, images 1-56.
inline constexpr int32_t kRankImages = 56;

// The top-left corner of a group monitor (slot 0-19) and of a soldier
// monitor (slot 0-11).
POINT GroupSlotOrigin(int32_t slot);
POINT SoldierSlotOrigin(int32_t slot);
// A soldier light's offset inside its group monitor (k 0-11): six to a row.
POINT IndicatorOffset(int32_t k);

// Order icon from the kind of the order the group carries out (-1 out of
// action): assault 1, march 2, caution 3, defend 4, ambush 5, hide 6, fire 7,
// smoke 8.
int32_t OrderIconImage(int32_t orderKind);
// Status light from the group's strength, full strength, morale mode and
// state: green 1, yellow 2, blue 3, red 4, white 5, the dark blue of a group
// with nothing left 6.
int32_t StatusLightImage(int32_t strength, int32_t fullStrength, int32_t moraleMode, int32_t groupState);
// A soldier light from the soldier's condition: green, orange, red, black.
int32_t IndicatorImage(int32_t condition);
// Health bar from the condition (1-4), 0 for any other.
int32_t HealthBarImage(int32_t condition);
// Morale bar from the condition and the morale level 0-6; the dead show red.
int32_t MoraleBarImage(int32_t condition, int32_t moraleLevel);
// Rank insignia from the service of the group's type (0-7) and the rank
// (0-7); 0 outside. The first four services have no staff sergeant's
// insignia of their own: theirs shows the sergeant's.
int32_t RankImage(int32_t service, int32_t rank);
// The picture file of rank image 1-56 ("Ranks\us_pvt.bmp" ...); empty outside.
String RankFile(int32_t image);
// Ammunition-type icon of ammunition type 0-4 (AP, HE, HT, SK, SC).
int32_t AmmoTypeImage(int32_t type);
// The ammunition type a soldier's monitor shows: the forced type, else the
// type in use, else 0.
int32_t ShownAmmoType(const soldier& unit);

// The control a monitor part's reference holds; null for none.
inline TQ_UI::Gadget* PartOf(const ObjectRef& ref) { return static_cast<TQ_UI::Gadget*>(ref.Get()); }

}  // namespace unitmonitors
