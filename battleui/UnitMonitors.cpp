// The unit monitors of the battle panel: the picture rules, and how the
// panel builds its monitors, fills the soldier monitors from the current
// group, updates every part each frame and draws the soldiers' texts.
#include "battleui/UnitMonitors.h"

#include <string>

#include "battle/AIGroupOrder.h"
#include "battle/GroupTable.h"
#include "battle/SelectList.h"
#include "battle/UnitTable.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/InGamePanel.h"
#include "core/UtilityLayer.h"
#include "interface/Font2.h"
#include "interface/Gadget.h"
#include "interface/InputControllerClass.h"
#include "interface/Texture.h"

namespace unitmonitors {

namespace {

// Left edges of the four soldier monitor columns. The steps between them are 109, 108 and 108
// pixels, so SoldierSlotOrigin looks them up instead of multiplying.
constexpr int32_t kSoldierColumnX[4] = {590, 699, 807, 915};
// Indexed by the block number that RankFile gets back from an image number, so the order here has
// to match the service numbers RankImage takes.
constexpr const char* kRankBlocks[7] = {"us", "br", "cn", "fr", "h", "ss", "fj"};
constexpr const char* kRankNames[8] = {"pvt", "cpl", "sgt", "ssgt", "msgt", "2lt", "1lt", "cpt"};
constexpr int32_t kStaffSergeant = 3;
// The services with their own block of insignia; service 7 wears the last.
constexpr int32_t kRankBlockCount = 7;
// Services 0-3 (US, British, Canadian, French) show a staff sergeant with
// the sergeant's insignia.
constexpr int32_t kLastServiceWithoutStaffSergeant = 3;

}  // namespace

// Slots fill row by row, five to a row. Slot 7 is column 2 of row 1, so its origin is (7 + 172,
// 629 + 34) = (179, 663).
POINT GroupSlotOrigin(int32_t slot) { return POINT{7 + 86 * (slot % 5), 629 + 34 * (slot / 5)}; }

// Four slots to a row. Slot 6 is column 2 of row 1, which gives (807, 675).
POINT SoldierSlotOrigin(int32_t slot) { return POINT{kSoldierColumnX[slot % 4], 629 + 46 * (slot / 4)}; }

// Offset of member light k from its group monitor's origin, six lights to a row. Light 8 lands at
// (54, 6). The lights are 6 x 6, so two rows end at y 12, exactly where the status light begins; a
// third row would run into it.
POINT IndicatorOffset(int32_t k) { return POINT{40 + 7 * (k % 6), 6 * (k / 6)}; }

// The results are image numbers of a part built from kOrderIconFiles, where image n shows entry n
// - 1. Kinds without a case, including the -1 passed for a group that is not in action, give the
// empty image 0.
int32_t OrderIconImage(int32_t orderKind) {
  switch (orderKind) {
    case kOrderMoveAssault:
      return 1;
    case kOrderMove:
      return 2;
    case kOrderSneak:
      return 3;
    case kOrderDefend:
      return 4;
    case kOrderAmbush:
      return 5;
    case kOrderHide:
      return 6;
    case kOrderFireSmoke:
      return 8;
    case kOrderAttackGroup:
    case kOrderFireAtPoint:
      return 7;
    default:
      return 0;
  }
}

// Picks the image of the status light from kStatusLightFiles. While the group has strength left
// its morale decides: strength 3 of 12 with morale mode 1 gives image 2, yellow. With no strength
// left the morale is ignored and the group's state decides.
int32_t StatusLightImage(int32_t strength, int32_t fullStrength, int32_t moraleMode, int32_t groupState) {
  constexpr int32_t kGreen = 1, kYellow = 2, kBlue = 3, kRed = 4, kWhite = 5, kDarkBlue = 6;
  // The equality test also sends a group whose strength and full strength are both zero down the
  // morale path.
  if (strength == fullStrength || strength > 0) {
    switch (moraleMode) {
      case 0:
        return kGreen;
      case 1:  // broken
        return kYellow;
      case 2:  // berserk
        return kRed;
      case 4:  // surrendered
        return kWhite;
      default:  // routed, destroyed
        return kBlue;
    }
  }
  return groupState == kGroupSurrendered ? kWhite : kDarkBlue;
}

// The condition value doubles as the image number, so the condition constants must stay in step
// with the file order of kIndicatorFiles and kHealthBarFiles. A value outside the range shows the
// empty image.
int32_t IndicatorImage(int32_t condition) {
  return condition >= kConditionFit && condition <= kConditionDead ? condition : 0;
}

int32_t HealthBarImage(int32_t condition) { return IndicatorImage(condition); }

// Death outranks morale: a dead soldier gets bar 8 whatever his level. Otherwise levels 0 to 6 map
// to images 1 to 7, and a level outside that range leaves the bar empty.
int32_t MoraleBarImage(int32_t condition, int32_t moraleLevel) {
  constexpr int32_t kDeadBar = 8;
  if (condition == kConditionDead) return kDeadBar;
  return moraleLevel >= 0 && moraleLevel <= 6 ? moraleLevel + 1 : 0;
}

// Numbers the insignia as blocks of eight ranks, starting at 1 so that 0 can mean no insignia.
// Service 1 with rank 3 is shown as rank 2, giving 8 * 1 + 2 + 1 = 11. RankFile reverses this
// numbering, so the two must change together.
int32_t RankImage(int32_t service, int32_t rank) {
  if (service < 0 || service > 7 || rank < 0 || rank > 7) return 0;
  const int32_t block = service < kRankBlockCount ? service : kRankBlockCount - 1;
  const int32_t shown = service <= kLastServiceWithoutStaffSergeant && rank == kStaffSergeant ? rank - 1 : rank;
  return 8 * block + shown + 1;
}

// Undoes the numbering of RankImage: image 11 is block 1, rank 2, which names "Ranks\br_sgt.bmp".
// A number outside the range gives an empty name.
String RankFile(int32_t image) {
  if (image < 1 || image > kRankImages) return String();
  const int32_t block = (image - 1) / 8;
  const int32_t rank = (image - 1) % 8;
  return String((std::string("Ranks\\") + kRankBlocks[block] + "_" + kRankNames[rank] + ".bmp").c_str());
}

// Shifts the type by one because image 0 is the empty one: type 0 shows the first entry of
// kAmmoTypeFiles.
int32_t AmmoTypeImage(int32_t type) { return type >= 0 && type < kSoldierAmmoTypes ? type + 1 : 0; }

// Takes the soldier's active type if one is set, then the type of his fire data, then type 0, so
// the result is never negative. The ammo picture and the round count both use it, which keeps them
// talking about the same type.
int32_t ShownAmmoType(const soldier& unit) {
  if (unit.active_ammo_type >= 0) return unit.active_ammo_type;
  if (unit.fire.ammo >= 0) return unit.fire.ammo;
  return 0;
}

}  // namespace unitmonitors

using namespace unitmonitors;

namespace {

constexpr const char* kIndicatorFiles[4] = {"Gizmos\\green_ind.bmp", "Gizmos\\orange_ind.bmp", "Gizmos\\red_ind.bmp",
                                            "Gizmos\\black_ind.bmp"};
constexpr const char* kOrderIconFiles[8] = {
    "Gizmos\\assault_icon.bmp", "Gizmos\\march_icon.bmp", "Gizmos\\caution_icon.bmp", "Gizmos\\defend_icon.bmp",
    "Gizmos\\ambush_icon.bmp",  "Gizmos\\hide_icon.bmp",  "Gizmos\\fire_icon.bmp",    "Gizmos\\smoke_icon.bmp"};
// Entries 3 and 6 are the same file, so the blue and dark blue results of StatusLightImage look
// alike on screen although their numbers differ.
constexpr const char* kStatusLightFiles[6] = {"Gizmos\\status_light_g.bmp", "Gizmos\\status_light_y.bmp",
                                              "Gizmos\\status_light_b.bmp", "Gizmos\\status_light_r.bmp",
                                              "Gizmos\\status_light_w.bmp", "Gizmos\\status_light_b.bmp"};
// Images 1 to 7 follow the morale levels 0 to 6 and image 8 is the bar of a dead soldier, which
// uses the same red file as level 6.
constexpr const char* kMoraleBarFiles[8] = {"Gizmos\\D-blue_M.bmp",  "Gizmos\\L-blue_M.bmp", "Gizmos\\D-green_M.bmp",
                                            "Gizmos\\L-green_M.bmp", "Gizmos\\yellow_M.bmp", "Gizmos\\orange_M.bmp",
                                            "Gizmos\\red_M.bmp",     "Gizmos\\red_M.bmp"};
constexpr const char* kHealthBarFiles[4] = {"Gizmos\\green_health.bmp", "Gizmos\\orange_health.bmp",
                                            "Gizmos\\red_health.bmp", "Gizmos\\black_health.bmp"};
constexpr const char* kAmmoTypeFiles[5] = {"Gizmos\\AP.bmp", "Gizmos\\HE.bmp", "Gizmos\\HT.bmp", "Gizmos\\SK.bmp",
                                           "Gizmos\\SC.bmp"};
constexpr int32_t kColourKey = TQ_Util::TextureFlagColourKey;
constexpr int32_t kGrenadeSlot = 3;

// A part at `origin` + (dx, dy) of size w x h whose images 1.. are `files`
// (image 0 empty), showing image 0.
template <size_t N>
TQ_UI::Gadget* NewPart(const POINT& origin, int32_t dx, int32_t dy, int32_t w, int32_t h,
                       const char* const (&files)[N]) {
  auto* part = new TQ_UI::Gadget;
  // One more image than there are files, because image 0 stays unset. File i therefore becomes
  // image i + 1, the numbering the picture rules return.
  part->SetImageCount(static_cast<int32_t>(N) + 1);
  part->SetRect(RECT{origin.x + dx, origin.y + dy, origin.x + dx + w, origin.y + dy + h});
  for (size_t i = 0; i < N; ++i) part->SetImage(static_cast<int32_t>(i) + 1, String(files[i]), 0);
  part->SetImageIndex(0);
  return part;
}

// A part with one picture in image `slot`.
TQ_UI::Gadget* NewSinglePart(const POINT& origin, int32_t dx, int32_t dy, int32_t w, int32_t h, const char* file,
                             int32_t slot, int32_t flags) {
  auto* part = new TQ_UI::Gadget;
  // The slot decides how the part starts. With slot 0 the picture is the image selected below;
  // with slot 1 image 0 stays unset, so the part is blank until ShowImage selects image 1.
  part->SetImageCount(slot + 1);
  part->SetRect(RECT{origin.x + dx, origin.y + dy, origin.x + dx + w, origin.y + dy + h});
  part->SetImage(slot, String(file), flags);
  part->SetImageIndex(0);
  return part;
}

void ShowImage(const ObjectRef& ref, int32_t image) {
  // A reference without a part is skipped, so the update code can address parts that were not
  // built for a slot, such as lights beyond the group's size.
  if (TQ_UI::Gadget* part = PartOf(ref)) part->SetImageIndex(image);
}

const group_facts* TypeRow(const full_group& group) {
  // Checks the id before indexing the table. Callers must handle null: the build then makes no
  // icon, and the soldier monitors show no insignia.
  return IsGroupTableRow(group.name_record.id) ? &Group_data_base->rows[group.name_record.id] : nullptr;
}

// The members a group's monitors show, in member order: no vehicle's
// representative, nobody of another side. At most `limit`.
template <typename F>
void ForEachShownMember(const full_group& group, int32_t side, int32_t limit, F f) {
  // Counts the members that pass the filter, not the position in the list, so the numbers handed
  // to f have no gaps and can serve directly as slot or light numbers.
  int32_t k = 0;
  for (soldier* member = group.first_member; member && k < limit; member = member->next_in_group) {
    if (member->is_vehicle_unit() || member->side != side) continue;
    f(k, *member);
    ++k;
  }
}

}  // namespace

// ---- Slot lookups ----

int32_t InGamePanel::GroupOfSlot(int32_t slot) const {
  return slot >= 0 && slot < kGroupSlots ? groupSlots_[slot].group : -1;
}

int32_t InGamePanel::SoldierOfSlot(int32_t slot) const {
  return slot >= 0 && slot < kSoldierSlots ? soldierSlots_[slot].soldierIndex : -1;
}

int32_t InGamePanel::SlotOfGroup(int32_t group) const {
  // Empty slots hold -1, so without this test a search for -1 would find the first empty slot.
  if (group < 0) return -1;
  for (int32_t slot = 0; slot < kGroupSlots; ++slot) {
    if (groupSlots_[slot].group == group) return slot;
  }
  return -1;
}

int32_t InGamePanel::SlotOfSoldier(int32_t soldierIndex) const {
  // A negative index marks an empty soldier monitor and must not match one.
  if (soldierIndex < 0) return -1;
  for (int32_t slot = 0; slot < kSoldierSlots; ++slot) {
    if (soldierSlots_[slot].soldierIndex == soldierIndex) return slot;
  }
  return -1;
}

int32_t InGamePanel::WeaponPictureImage(int32_t pictureId) const {
  // Returns -1 for a picture that was not collected, which is distinct from the blank image 0.
  // UpdateSoldierMonitors relies on the difference to hide the ammo type as well.
  if (!weaponPictures_) return -1;
  const auto found = weaponPictures_->find(pictureId);
  return found == weaponPictures_->end() ? -1 : found->second;
}

// ---- Building and clearing ----

void InGamePanel::BuildGroupMonitors() {
  const scenario* battle = GetCurrentScenario();
  if (!battle || battle->num_groups <= 0) return;
  // The local side's groups in table order; more than twenty get no monitor.
  int32_t filled = 0;
  // Slots are filled from 0 without gaps, and each keeps the group's table index, not its rank
  // among the side's groups. UpdateGroupMonitors depends on this, since it stops at the first
  // empty slot.
  for (int32_t i = 0; i < battle->num_groups && i < kUnitTableSize && filled < kGroupSlots; ++i) {
    const full_group* group = group_table[i];
    if (group && group->side == localSide) groupSlots_[filled++].group = i;
  }
  for (int32_t slot = 0; slot < filled; ++slot) {
    auto* back = NewSinglePart(GroupSlotOrigin(slot), 0, 0, kGroupMonitorWidth, kGroupMonitorHeight,
                               "InGame\\Group_Monitor.bmp", 0, 0);
    // The back starts disabled and hidden. The next loop turns it on once the group's icon has
    // been made, so a group without a type row keeps a hidden back.
    back->Disable();
    back->Hide();
    back->SetClickSound(String("ClickD.wav"));
    groupSlots_[slot].back.AssignPointer(back);
    AppendGadget(back);
  }
  // Parts are added kind by kind across the slots rather than monitor by monitor. This puts the
  // icons after the backs in the panel's gadget list, and the selection frames that cover the
  // icons last.
  for (int32_t slot = 0; slot < filled; ++slot) {
    const full_group* group = battleui::BattleGroup(groupSlots_[slot].group);
    const group_facts* type = group ? TypeRow(*group) : nullptr;
    if (!type || (group->side != 0 && group->side != 1)) continue;
    const std::string file = std::string(group->side == 0 ? "USGroupIcons\\" : "GEGroupIcons\\") +
                             std::to_string(type->words[kGroupIconNumber]) + ".bmp";
    auto* icon = NewSinglePart(GroupSlotOrigin(slot), 0, 0, 38, kGroupMonitorHeight, file.c_str(), 0, 0);
    groupSlots_[slot].icon.AssignPointer(icon);
    AppendGadget(icon);
    PartOf(groupSlots_[slot].back)->Enable();
    PartOf(groupSlots_[slot].back)->Show();
  }
  for (int32_t slot = 0; slot < filled; ++slot) {
    const full_group* group = battleui::BattleGroup(groupSlots_[slot].group);
    if (!group) continue;
    // The member count of a vehicle group includes the vehicle's own representative, which has no
    // light. A count of 6 gives 5 lights, in line with the members ForEachShownMember skips.
    const int32_t members = group->member_count - (group->is_vehicle_group() ? 1 : 0);
    const POINT origin = GroupSlotOrigin(slot);
    for (int32_t k = 0; k < members && k < kIndicators; ++k) {
      const POINT offset = IndicatorOffset(k);
      auto* light = NewPart(origin, offset.x, offset.y, 6, 6, kIndicatorFiles);
      groupSlots_[slot].indicators[k].AssignPointer(light);
      AppendGadget(light);
    }
  }
  for (int32_t slot = 0; slot < filled; ++slot) {
    auto* part = NewPart(GroupSlotOrigin(slot), 61, 22, 22, 9, kOrderIconFiles);
    groupSlots_[slot].orderIcon.AssignPointer(part);
    AppendGadget(part);
  }
  for (int32_t slot = 0; slot < filled; ++slot) {
    auto* part = NewPart(GroupSlotOrigin(slot), 38, 12, 45, 10, kStatusLightFiles);
    groupSlots_[slot].statusLight.AssignPointer(part);
    AppendGadget(part);
  }
  for (int32_t slot = 0; slot < filled; ++slot) {
    if (!battleui::BattleGroup(groupSlots_[slot].group)) continue;
    // The picture sits in image 1, so the light is blank until UpdateGroupMonitors selects that
    // image for a group under fire.
    auto* part = NewSinglePart(GroupSlotOrigin(slot), 38, 22, 22, 9, "Gizmos\\Warning_1.bmp", 1, 0);
    groupSlots_[slot].warningLight.AssignPointer(part);
    AppendGadget(part);
  }
  for (int32_t slot = 0; slot < filled; ++slot) {
    const POINT origin = GroupSlotOrigin(slot);
    // Both frames cover the 38 pixels of the icon and use the colour key, so keyed pixels leave
    // the icon visible. They start hidden and disabled.
    auto* selector = NewSinglePart(origin, 0, 0, 38, kGroupMonitorHeight, "InGame\\Selector.bmp", 0, kColourKey);
    auto* highlighter = NewSinglePart(origin, 0, 0, 38, kGroupMonitorHeight, "InGame\\Highlighter.bmp", 0, kColourKey);
    for (TQ_UI::Gadget* frame : {selector, highlighter}) {
      frame->Disable();
      frame->Hide();
    }
    groupSlots_[slot].selector.AssignPointer(selector);
    groupSlots_[slot].highlighter.AssignPointer(highlighter);
    AppendGadget(selector);
    AppendGadget(highlighter);
  }
}

void InGamePanel::BuildSoldierMonitors() {
  for (int32_t slot = 0; slot < kSoldierSlots; ++slot) {
    // The picture is image 1 and image 0 stays empty, so a monitor without a soldier shows no
    // back. FillSoldierMonitors switches between the two.
    auto* back = NewSinglePart(SoldierSlotOrigin(slot), 0, 0, kSoldierMonitorWidth, kSoldierMonitorHeight,
                               "InGame\\Soldier_Monitor.bmp", 1, 0);
    back->Disable();
    back->SetClickSound(String("ClickD.wav"));
    soldierSlots_[slot].back.AssignPointer(back);
    AppendGadget(back);
  }
  const char* grenade = localSide == 1 ? "Gizmos\\GE_Grenade.bmp" : "Gizmos\\US_Grenade.bmp";
  String rankNames[kRankImages];
  // The names are worked out once and reused for each slot's rank control. Name i goes into image
  // i + 1, so a result of RankImage can be used as the image number unchanged.
  for (int32_t i = 0; i < kRankImages; ++i) rankNames[i] = RankFile(i + 1);
  for (int32_t slot = 0; slot < kSoldierSlots; ++slot) {
    SoldierSlot& s = soldierSlots_[slot];
    const POINT origin = SoldierSlotOrigin(slot);
    s.moraleBar.AssignPointer(NewPart(origin, 55, 9, 50, 10, kMoraleBarFiles));
    s.healthBar.AssignPointer(NewPart(origin, 16, 9, 39, 10, kHealthBarFiles));
    auto* rank = new TQ_UI::Gadget;
    rank->SetImageCount(kRankImages + 1);
    rank->SetRect(RECT{origin.x, origin.y, origin.x + 9, origin.y + 18});
    for (int32_t i = 0; i < kRankImages; ++i) rank->SetImage(i + 1, rankNames[i], 0);
    rank->SetImageIndex(0);
    s.rank.AssignPointer(rank);
    s.grenade.AssignPointer(NewSinglePart(origin, 67, 34, 22, 9, grenade, 1, 0));
    s.smokeGrenade.AssignPointer(NewSinglePart(origin, 89, 34, 16, 9, "Gizmos\\Smoke_Grenade.bmp", 1, 0));
    s.panzerfaust.AssignPointer(NewSinglePart(origin, 40, 34, 26, 9, "Gizmos\\Panzerfaust.bmp", 1, 0));
    for (ObjectRef* part : {&s.moraleBar, &s.healthBar, &s.rank, &s.grenade, &s.smokeGrenade, &s.panzerfaust}) {
      AppendGadget(PartOf(*part));
    }
  }
  for (SoldierSlot& s : soldierSlots_) {
    auto* picture = new TQ_UI::Gadget;
    picture->SetImageCount(1);
    s.weaponPicture.AssignPointer(picture);
    AppendGadget(picture);
  }
  // Must come after the loop that creates the picture controls, because it adds images to the
  // control of each slot and does not check for a missing one.
  CollectWeaponPictures();
  for (int32_t slot = 0; slot < kSoldierSlots; ++slot) {
    const POINT origin = SoldierSlotOrigin(slot);
    TQ_UI::Gadget* picture = PartOf(soldierSlots_[slot].weaponPicture);
    picture->SetImageIndex(0);
    picture->SetRect(RECT{origin.x, origin.y + 19, origin.x + kSoldierMonitorWidth, origin.y + 34});
  }
  for (int32_t slot = 0; slot < kSoldierSlots; ++slot) {
    auto* part = NewPart(SoldierSlotOrigin(slot), 0, 34, 14, 9, kAmmoTypeFiles);
    soldierSlots_[slot].ammoType.AssignPointer(part);
    AppendGadget(part);
  }
}

// Every weapon picture the local side carries at the start, once each, as
// images 1, 2 ... of every weapon-picture control.
void InGamePanel::CollectWeaponPictures() {
  const scenario* battle = GetCurrentScenario();
  if (!battle || !weaponPictures_) return;
  // Image 0 is kept for showing no weapon.
  int32_t next = 1;
  for (int32_t i = 0; i < battle->num_soldiers && i < kUnitTableSize; ++i) {
    const soldier* unit = soldier_table[i];
    if (!unit || unit->side != localSide) continue;
    for (int32_t slot = 0; slot < kSoldierWeaponSlots; ++slot) {
      if (unit->weapon_index(slot) == -1) continue;
      const int32_t id = unit->get_weapon_picture_id(slot);
      // Soldiers who carry the same weapon share one image. The third distinct picture becomes
      // image 3, and the image count of each control is raised to 4 to hold it.
      if (weaponPictures_->count(id)) continue;
      const String file((std::string("Guns\\") + std::to_string(id) + ".bmp").c_str());
      for (SoldierSlot& s : soldierSlots_) {
        TQ_UI::Gadget* picture = PartOf(s.weaponPicture);
        picture->SetImageCount(next + 1);
        picture->SetImage(next, file, 0);
      }
      (*weaponPictures_)[id] = next++;
    }
  }
}

void InGamePanel::ClearGroupMonitors() {
  // Assigning a fresh slot resets the group index and the part references together, so a field
  // added to GroupSlot later is reset here too.
  for (GroupSlot& slot : groupSlots_) slot = GroupSlot{};
}

void InGamePanel::ClearSoldierMonitors() {
  for (SoldierSlot& slot : soldierSlots_) slot = SoldierSlot{};
}

// ---- Filling ----

void InGamePanel::FillSoldierMonitors() {
  const full_group* group = PlayerSelection.GetCurrentGroup();
  // Ends up as the number of monitors in use. It stays 0 without a current group, and the second
  // loop then clears each monitor.
  int32_t filled = 0;
  if (group) {
    ForEachShownMember(*group, localSide, kSoldierSlots, [this, &filled](int32_t k, const soldier& member) {
      SoldierSlot& s = soldierSlots_[k];
      // The index is stored rather than the pointer; the per-frame update and the text drawing
      // look the soldier up again from it.
      s.soldierIndex = member.index;
      if (TQ_UI::Gadget* back = PartOf(s.back)) {
        back->Enable();
        back->SetImageIndex(1);
      }
      filled = k + 1;
    });
  }
  for (int32_t slot = filled; slot < kSoldierSlots; ++slot) {
    SoldierSlot& s = soldierSlots_[slot];
    s.soldierIndex = -1;
    if (TQ_UI::Gadget* back = PartOf(s.back)) {
      back->Disable();
      back->SetImageIndex(0);
    }
  }
  const group_facts* type = group ? TypeRow(*group) : nullptr;
  // The service comes from the group's type, so the members share it. Without a type row it is -1,
  // for which RankImage returns the empty image.
  const int32_t service = type ? type->words[kGroupVariant] : -1;
  for (SoldierSlot& s : soldierSlots_) {
    const soldier* unit = battleui::BattleSoldier(s.soldierIndex);
    // Upper case is applied once here, so DrawSoldierTexts can draw the stored name as it is. An
    // unused monitor gets an empty name.
    s.name = unit ? unit->get_name().ToUpper() : String();
    if (s.soldierIndex < 0) ShowImage(s.rank, 0);
    if (unit) ShowImage(s.rank, RankImage(service, unit->facts.words[kUnitFactsRank]));
  }
  soldier* current = PlayerSelection.GetCurrentSoldier();
  // The picked unit changes only when there is a group, a current soldier and an input controller;
  // otherwise the earlier one stays.
  if (group && current && TheInputController) {
    // A vehicle group's orders are anchored at the vehicle.
    TheInputController->SetPickedUnit(group->is_infantry_group() ? current : group->first_member);
  }
}

// ---- The frame's updates ----

void InGamePanel::UpdateGroupMonitors() {
  for (int32_t slot = 0; slot < kGroupSlots && groupSlots_[slot].group >= 0; ++slot) {
    GroupSlot& monitor = groupSlots_[slot];
    const full_group* group = battleui::BattleGroup(monitor.group);
    if (!group) continue;
    // Read without touching the battle's order list: the panel is not part
    // of the lock-step simulation.
    AIGroupOrder order;
    // Stays -1, and so shows no icon, unless the group is in action. A group in action without a
    // current order counts as defending and shows image 4.
    int32_t kind = -1;
    if (group->state == kGroupInAction) kind = group->peek_current_order(order) ? order.kind : kOrderDefend;
    ShowImage(monitor.orderIcon, OrderIconImage(kind));
    ShowImage(monitor.statusLight, StatusLightImage(group->effective_strength, group->base_strength,
                                                    group->orders.morale.level, group->state));
    // The blink phase belongs to the panel, so the warning lights of the groups under fire go on
    // and off together.
    ShowImage(monitor.warningLight, group->under_fire && blinkOn ? 1 : 0);
    // Uses the same filter as the soldier monitors, so light k and soldier monitor k stand for the
    // same member.
    ForEachShownMember(*group, localSide, kIndicators, [&monitor](int32_t k, const soldier& member) {
      ShowImage(monitor.indicators[k], IndicatorImage(member.condition));
    });
  }
}

void InGamePanel::UpdateSoldierMonitors() {
  for (SoldierSlot& s : soldierSlots_) {
    // Blanks the parts that this function drives. The back and the rank are missing from the list
    // because FillSoldierMonitors sets them when the group is filled in.
    if (s.soldierIndex < 0) {
      for (ObjectRef* part :
           {&s.moraleBar, &s.healthBar, &s.grenade, &s.smokeGrenade, &s.panzerfaust, &s.weaponPicture, &s.ammoType}) {
        ShowImage(*part, 0);
      }
      continue;
    }
    const soldier* unit = battleui::BattleSoldier(s.soldierIndex);
    if (!unit) continue;
    ShowImage(s.moraleBar, MoraleBarImage(unit->condition, unit->morale_level));
    ShowImage(s.healthBar, HealthBarImage(unit->condition));
    // Entries 1 and 2 of this magazine share the one grenade picture, and entry 3 has the smoke
    // grenade picture. Counts of 0, 2 and 0 in entries 1 to 3 show the grenade alone.
    const int32_t* grenades = unit->magazines[kGrenadeSlot];
    ShowImage(s.grenade, grenades[1] > 0 || grenades[2] > 0 ? 1 : 0);
    ShowImage(s.smokeGrenade, grenades[3] > 0 ? 1 : 0);
    ShowImage(s.panzerfaust, unit->has_panzerfaust() ? 1 : 0);
    const int32_t weaponSlot = unit->get_active_weapon_slot();
    const int32_t pictureId = weaponSlot <= -1 ? -1 : unit->get_weapon_picture_id(weaponSlot);
    // Keeps two cases apart: no picture id gives the blank image 0, while an id that was not
    // collected at the start gives -1.
    const int32_t image = pictureId == -1 ? 0 : WeaponPictureImage(pictureId);
    ShowImage(s.weaponPicture, image < 0 ? 0 : image);
    // A weapon picked up later shows neither its picture nor its rounds' type.
    ShowImage(s.ammoType, image < 0 ? 0 : AmmoTypeImage(ShownAmmoType(*unit)));
  }
}

// ---- Texts ----

void InGamePanel::DrawSoldierTexts() {
  auto* font = static_cast<TQ_Util::Font2*>(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontSmallBold));
  if (!font) return;
  constexpr int32_t kTextFlags = TQ_Util::Font2DrawLinear;
  // Stopping at the first empty slot is enough because FillSoldierMonitors numbers the used
  // monitors from 0 without gaps.
  for (int32_t slot = 0; slot < kSoldierSlots && soldierSlots_[slot].soldierIndex >= 0; ++slot) {
    const SoldierSlot& s = soldierSlots_[slot];
    if (!battleui::BattleSoldier(s.soldierIndex) || s.name.IsEmpty()) continue;
    const POINT origin = SoldierSlotOrigin(slot);
    // The colour is state of the shared font, and the second loop sets it to white, so it has to
    // be set again before names are drawn.
    font->colour = 0xFF000000;
    font->DrawText(s.name, origin.x + 55, origin.y + 4, 1.0f, 1.0f, kTextFlags | TQ_Util::Font2DrawCentre);
  }
  for (int32_t slot = 0; slot < kSoldierSlots && soldierSlots_[slot].soldierIndex >= 0; ++slot) {
    const soldier* unit = battleui::BattleSoldier(soldierSlots_[slot].soldierIndex);
    if (!unit) continue;
    const int32_t weaponSlot = unit->get_active_weapon_slot();
    // Without an active weapon there is no slot to count rounds for, so no number is drawn.
    if (weaponSlot == -1) continue;
    const POINT origin = SoldierSlotOrigin(slot);
    font->colour = 0xFFFFFFFF;
    // Right alignment ends the number at x + 38, just short of the panzerfaust picture at x + 40.
    // Longer numbers grow left, towards the ammo type picture that ends at x + 14.
    font->DrawText(String(unit->count_rounds(weaponSlot, ShownAmmoType(*unit))), origin.x + 38, origin.y + 34, 1.0f,
                   1.0f, kTextFlags | TQ_Util::Font2DrawRight);
  }
}
