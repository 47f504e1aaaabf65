/*
 * Turns nation, medal, service and rank numbers into picture names, and roster slots and bar
 * values into rectangles, using constant tables and arithmetic without any changing state.
 * Insignia take two steps: InsigniaSlot packs a service and a rank into one number and
 * InsigniaPicture unpacks it into a file name, so both must keep the same packing. The values
 * ConditionBarOf gives lie inside the range BarFill accepts.
 */
#include "screens/RosterTables.h"

#include <string>

namespace roster {

namespace {

// By nation, then kind 0 (highest) to 5 (wound).
constexpr const char* kMedalPictures[kNations][kMedalKinds] = {
    {"Medals\\A_MOH.bmp", "Medals\\A_DSC.bmp", "Medals\\A_Silver_Star.bmp", "Medals\\A_Bronze_Star.bmp",
     "Medals\\A_Army_Comm.bmp", "Medals\\A_Purple_Heart.bmp"},
    {"Medals\\BR_Victoria_Cross.bmp", "Medals\\BR_DCM.bmp", "Medals\\BR_Military_Cross.bmp",
     "Medals\\BR_Military_Medal.bmp", "Medals\\BR_FG_Star.bmp", "Medals\\BR_1939_45.bmp"},
    {"Medals\\CA_Victoria_Cross.bmp", "Medals\\CA_DCM.bmp", "Medals\\CA_Military_Medal.bmp", "Medals\\CA_1935_45.bmp",
     "Medals\\CA_FG_Star.bmp", "Medals\\CA_GRV.bmp"},
    {"Medals\\FR_Legion.bmp", "Medals\\FR_Croix.bmp", "Medals\\FR_Comb_Cross.bmp", "Medals\\FR_Free_Vol.bmp",
     "Medals\\FR_WW2_Com.bmp", "Medals\\FR_Wound.bmp"},
    {"Medals\\G_Knights_Cross.bmp", "Medals\\G_German_Cross.bmp", "Medals\\G_Inf_Assault_Badge.bmp",
     "Medals\\G_IronCross_1.bmp", "Medals\\G_IronCross_2.bmp", "Medals\\G_Wound_Badge.bmp"},
};

// The Canadian kind 3 ribbon and the French wound ribbon's doubled ending
// are the files' own names.
constexpr const char* kMedalRibbons[kNations][kMedalKinds] = {
    {"Medals\\Mini_MOH.bmp", "Medals\\Mini_DSC.bmp", "Medals\\Mini_SS.bmp", "Medals\\Mini_BS.bmp",
     "Medals\\Mini_ArmyC.bmp", "Medals\\Mini_PH.bmp"},
    {"Medals\\Mini_VC.bmp", "Medals\\Mini_BR_DSM.bmp", "Medals\\Mini_Military_Cross.bmp",
     "Medals\\Mini_Military_Medal.bmp", "Medals\\Mini_FR_GE_Star.bmp", "Medals\\Mini_1939_45.bmp"},
    {"Medals\\Mini_VC.bmp", "Medals\\Mini_BR_DSM.bmp", "Medals\\Mini_Military_Medal.bmp", "Medals\\Mini_1939_45.bmp",
     "Medals\\Mini_FR_GE_Star.bmp", "Medals\\Mini_GRV.bmp"},
    {"Medals\\Mini_Legion.bmp", "Medals\\Mini_Croix.bmp", "Medals\\Mini_Comb_Cross.bmp", "Medals\\Mini_Free_French.bmp",
     "Medals\\Mini_WW2_Comm.bmp", "Medals\\Mini_WoundBar.bmp.bmp"},
    {"Medals\\Mini_KC.bmp", "Medals\\Mini_GC.bmp", "Medals\\Mini_AB.bmp", "Medals\\Mini_IC1.bmp",
     "Medals\\Mini_IC2.bmp", "Medals\\Mini_WB.bmp"},
};

// The insignia block of each service, -1 for a service without insignia.
constexpr int32_t kServiceBlocks[8] = {0, 1, 2, 3, 4, 5, -1, 6};
constexpr int32_t kAlliedServices = 4;
constexpr int32_t kStaffSergeant = 3;
constexpr int32_t kSergeant = 2;
// Indexed by insignia block, not by service number: service 7 has block 6 and so the prefix "fj".
constexpr const char* kServicePrefixes[7] = {"us", "br", "cn", "fr", "h", "ss", "fj"};
constexpr const char* kRankSuffixes[kRanks] = {"pvt", "cpl", "sgt", "ssgt", "msgt", "2lt", "1lt", "cpt"};

constexpr int32_t kRosterColumns[4] = {801, 842, 883, 924};
constexpr int32_t kRosterRows[5] = {250, 285, 319, 353, 387};

// Both numbers are signed, so the lower bounds need their own test before either one indexes a
// table.
bool InTable(int32_t nation, int32_t kind) {
  return nation >= 0 && nation < kNations && kind >= 0 && kind < kMedalKinds;
}

}  // namespace

const char* MedalPicture(int32_t nation, int32_t kind) {
  return InTable(nation, kind) ? kMedalPictures[nation][kind] : nullptr;
}

const char* MedalRibbon(int32_t nation, int32_t kind) {
  return InTable(nation, kind) ? kMedalRibbons[nation][kind] : nullptr;
}

// Slot 0 is kept for "no insignia", so the packed numbers start at 1. A British staff sergeant
// (service 1, rank 3) is shown as rank 2 and gets 1 + 1 * 8 + 2 = 11; service 7 with rank 7 gets 1
// + 6 * 8 + 7 = 56, the last slot.
int32_t InsigniaSlot(int32_t service, int32_t rank) {
  if (service < 0 || service >= 8 || rank < 0 || rank >= kRanks) return 0;
  const int32_t block = kServiceBlocks[service];
  if (block < 0) return 0;
  // The Allied staff sergeant wears the sergeant's stripes.
  const int32_t shown = service < kAlliedServices && rank == kStaffSergeant ? kSergeant : rank;
  return 1 + block * kRanks + shown;
}

String InsigniaPicture(int32_t slot) {
  if (slot < 1 || slot >= kInsigniaSlots) return String();
  // Takes off the 1 added for the empty slot, then splits: slot 11 gives block 10 / 8 = 1 and rank
  // 10 % 8 = 2, the British sergeant.
  const int32_t block = (slot - 1) / kRanks;
  const int32_t rank = (slot - 1) % kRanks;
  return String((std::string("Ranks\\") + kServicePrefixes[block] + "_" + kRankSuffixes[rank] + ".bmp").c_str());
}

POINT RosterSlotCorner(int32_t slot) {
  if (slot < 0 || slot >= kRosterSlots) return POINT{0, 0};
  // Slots run row by row: slot 6 is column 2 of row 1, at (883, 285).
  return POINT{kRosterColumns[slot % 4], kRosterRows[slot / 4]};
}

// The row is used as given, so the caller keeps it within 0..11; row 11 starts at 253 + 31 * 11 =
// 594.
POINT MemberRowCorner(int32_t row) { return POINT{214, 253 + 31 * row}; }

ConditionBar ConditionBarOf(int32_t condition) {
  switch (condition) {
    case 1:
      return {kMostBarValue, true};
    case 2:
      return {499, false};
    case 3:
      return {249, false};
    default:
      return {0, false};
  }
}

// On false neither output is written, so the caller must not read them then.
bool BarFill(const RECT& area, int32_t value, RECT* position, RECT* source) {
  if (value < 0 || value > kMostBarValue) return false;
  const double f = static_cast<double>(value) / kMostBarValue;
  *position = area;
  // Place and picture are cut by the same share, which keeps the picture's scale. For value 499 in
  // an area 22 high, the bar starts 10 above the bottom and the source at picture row 11.
  position->top = area.bottom - static_cast<int32_t>((area.bottom - area.top) * f);
  *source = RECT{0, static_cast<int32_t>((1.0 - f) * kBarPictureSide), kBarPictureSide, kBarPictureSide};
  return true;
}

}  // namespace roster
