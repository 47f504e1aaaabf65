/*
 * Shows one side's groups as a grid of icons and, for the selected group, rows of its men with
 * bars, kill counts and medal ribbons, and lets the local player award medals. Load builds the
 * controls and selects the first group; a selection is kept as a slot and a group index, from
 * which the men are looked up again whenever they are needed. Clicks change the shown side, group
 * or medal kind, and Render draws bars, ribbons and numbers over the controls from the current
 * battle data. The back button starts a fade and a delay, and Update changes the screen when the
 * delay has run out.
 */
#include "screens/RosterScreen.h"

#include <string>

#include "battle/GroupTable.h"
#include "battle/UnitTable.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/UtilityLayer.h"
#include "interface/Audio.h"
#include "interface/InterfaceControllerClass.h"
#include "net/Session.h"
#include "net/SessionMessages.h"
#include "opponent/CPlayerManager.h"
#include "screens/DebriefingScreen.h"
#include "screens/ScreenControls.h"

SoldierDetailScreen TheSoldierDetailScreen;

namespace {

constexpr float kRosterFadeSeconds = 0.4f;
// Slightly longer than the fade (0.45 against 0.4 seconds), so the fade has its full time before
// Update swaps the screen.
constexpr float kRosterLeaveDelay = 0.45f;
constexpr int32_t kColourKey = front_end::kColourKey;
constexpr const char* kMedalArrowSound = "ClickB.wav";
constexpr RECT kMedalPictureRect{30, 251, 167, 397};

// The soldier's facts words the rows show.
constexpr int32_t kMorale = 9;
constexpr int32_t kMarksmanship = 10;
constexpr int32_t kAttribute3 = 11;
constexpr int32_t kAttribute4 = 12;
constexpr int32_t kExperience = 13;
constexpr int32_t kSkill = 14;
// The change words are used for their sign alone: it picks the colour of the bar, while the bar's
// length comes from the matching value word above.
constexpr int32_t kExperienceChange = 46;
constexpr int32_t kMoraleChange = 47;
constexpr int32_t kAttribute3Change = 48;
constexpr int32_t kSkillChange = 49;
constexpr int32_t kMarksmanshipChange = 50;
// The row shows three numbers from these five tallies: the first two vehicle words added together,
// the third by itself, and soldiers plus officers.
constexpr int32_t kVehicleKills1 = kFactsTallyFirst;
constexpr int32_t kVehicleKills2 = kFactsTallyFirst + 1;
constexpr int32_t kVehicleKills3 = kFactsTallyFirst + 2;
constexpr int32_t kKilledSoldiers = kFactsTallyFirst + 3;
constexpr int32_t kKilledOfficers = kFactsTallyFirst + 4;

// The order is the nation number: ShowGroupInfo uses a group type's nationality directly as the
// image index, so 0 must stay the US flag and 4 the German one.
constexpr const char* kFlags[roster::kNations] = {"Gizmos\\US_Flag.bmp", "Gizmos\\British_Flag.bmp",
                                                  "Gizmos\\Canadien_Flag.bmp", "Gizmos\\French_Flag.bmp",
                                                  "Gizmos\\German_Flag.bmp"};

// A network client is player slot 1; a host, or a game without a player manager, is slot 0.
int32_t RosterLocalSlot() { return ThePlayerManager && ThePlayerManager->IsNetworkClient() ? 1 : 0; }

// A player slot and a side are different numbers that need not agree; they are taken as equal only
// when there is no player manager to ask.
int32_t SideOfSlot(int32_t slot) { return ThePlayerManager ? ThePlayerManager->SideOfPlayer(slot) : slot; }

// Gives null for a type that is not a table row, -1 included, so callers test the result instead
// of the number.
const group_facts* TypeRow(int32_t type) { return IsGroupTableRow(type) ? &Group_data_base->rows[type] : nullptr; }

// The icon of a group type is named by its type number.
String GroupIconPicture(int32_t side, int32_t type) {
  // The number in the file name is the row's type code word, not the row index passed in. An
  // unknown type or a side other than 0 and 1 gives an empty string, which BuildRoster turns into
  // a null picture name.
  const group_facts* row = TypeRow(type);
  if (!row || (side != 0 && side != 1)) return String();
  const std::string folder = side == 0 ? "USGroupIcons\\" : "GEGroupIcons\\";
  return String((folder + std::to_string(row->words[kGroupTypeCode]) + ".bmp").c_str());
}

// The men a group type is made of.
int32_t TypeMemberCount(const group_facts& row) {
  int32_t count = 0;
  for (int32_t i = 0; i < kGroupUnitSlotCount; ++i) {
    // Zero and negative values are empty places: slot values 5, 0, 7 with the rest zero count as 2
    // men.
    if (row.words[kGroupSlotValues + i] > 0) ++count;
  }
  return count;
}

// Null can mean an index out of range or an empty table entry, so callers have to test for it.
const full_group* GroupAt(int32_t index) { return IsUnitIndex(index) ? group_table[index] : nullptr; }

// The weapon a man carries: slot 0's, else slot 1's; the slot, -1 none.
int32_t CarriedWeaponSlot(const soldier& man) {
  // Weapon index 0 counts as carried; a negative index alone means an empty slot.
  if (man.weapon_index(0) >= 0) return 0;
  if (man.weapon_index(1) >= 0) return 1;
  return -1;
}

TQ_UI::TextEdit* MakeInfoText(const RECT& rect, int32_t alignment) {
  front_end::TextFieldLook look;
  look.font = TQ_Util::DefaultFontLargeBold;
  look.scale = 0.3f;
  look.alignment = alignment;
  look.enabled = false;
  return front_end::MakeTextField(rect, String(), look);
}

// The cast is unchecked, so this may be used just on references that LoadMedalPictures fills with
// bitmaps.
TQ_Util::Bitmap* AsBitmap(const ObjectRef& ref) { return static_cast<TQ_Util::Bitmap*>(ref.Get()); }

// The colour stays on the font object after the call. The large bold font is used in black for the
// medal stock and in white for the kill counts, so the colour is set before each use.
void SetFontColour(TQ_Util::Font2* font, uint32_t argb) {
  if (font) font->colour = argb;
}

TQ_Util::Font2* Font(int32_t which) { return front_end::DefaultFont(which); }

}  // namespace

SoldierDetailScreen::SoldierDetailScreen() : GameWindowClass(false) {
  style = StyleModal | StyleShowsCursor;
  // Group index 0 is a real group, so an empty roster slot is marked with -1.
  for (auto& side : RosterGroup) {
    for (int32_t& group : side) group = -1;
  }
}

// Indexes are handed out in call order from NextControlIndex, which Load must first set past the
// fixed controls, or the new control would take the place of one of them.
int32_t SoldierDetailScreen::AddControl(TQ_UI::Gadget* control) {
  const int32_t index = NextControlIndex++;
  SetGadget(index, control);
  return index;
}

// ShownSlot holds a player slot, so code that needs a side goes through this conversion instead of
// using it directly.
int32_t SoldierDetailScreen::ShownSide() const { return SideOfSlot(ShownSlot); }

void SoldierDetailScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  WeaponImageMap.clear();
  // Weapon-table entry 0 never has a picture.
  WeaponImageMap[0] = 0;
  MedalKind = 0;
  LeaveDelay = 1.0f;
  // -1 means the player is staying; a value of 0 or more blocks input and lets Update count down
  // the delay.
  PendingScreen = -1;
  SetBitmap(0, "SoldierDetail\\Soldier_Detail_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  ShownSlot = RosterLocalSlot();

  for (int32_t side = 0; side < 2; ++side) {
    auto* button = new TQ_UI::Switch();
    button->SetRect(side == 0 ? RECT{800, 180, 850, 229} : RECT{868, 180, 918, 229});
    const String picture(side == 0 ? "Gizmos\\Side_Selection_0.bmp" : "Gizmos\\Side_Selection_1.bmp");
    button->SetImage(TQ_UI::Switch::kOn, picture, 0);
    // The shown side's button is switched on and disabled at once, so that state needs the picture
    // too.
    button->SetImage(TQ_UI::Switch::kOnDisabled, picture, 0);
    // The control index of a side button is the side number itself; SetSideButtons and
    // HandleClicks rely on this.
    SetGadget(side, button);
  }
  SetGadget(kPreviousMedal, front_end::MakeButton(RECT{64, 400, 99, 428}, {1}, "Gizmos\\Scroll_Arrow_L.bmp", 0, nullptr,
                                                  kMedalArrowSound));
  SetGadget(kNextMedal, front_end::MakeButton(RECT{101, 400, 136, 428}, {1}, "Gizmos\\Scroll_Arrow_R.bmp", 0, nullptr,
                                              kMedalArrowSound));
  SetGadget(kBack, front_end::MakeButton(RECT{269, 665, 351, 708}, {1, 2}, "Gizmos\\Back_Arrow.bmp", 0,
                                         front_end::kHoverSound));
  SetGadget(kScrollUp, front_end::MakeButton(RECT{981, 496, 1006, 532}, {1}, "Gizmos\\Scroll_Arrow_Up.bmp"));
  SetGadget(kScrollDown, front_end::MakeButton(RECT{981, 534, 1006, 570}, {1}, "Gizmos\\Scroll_Arrow_Down.bmp"));
  SetGadget(kTypeName, MakeInfoText(RECT{839, 459, 958, 471}, 0));
  SetGadget(kTypeSize, MakeInfoText(RECT{850, 471, 863, 479}, 1));
  SetGadget(kDescription, MakeInfoText(RECT{803, 488, 962, 612}, 0));
  SetGadget(kFlag, front_end::MakePicture(RECT{930, 463, 962, 482},
                                          {kFlags[0], kFlags[1], kFlags[2], kFlags[3], kFlags[4]}, 0));
  // Must come before the builders below, which number their controls from here through AddControl.
  // Setting it on each load makes the numbering start afresh.
  NextControlIndex = kFixedControls;

  BuildRoster();
  BuildMemberRows();
  BuildSelectorsAndButtons();
  LoadMedalPictures();

  MemberNames.clear();
  SetSideButtons(ShownSide());
  // ShowSide hides the selection frames, so it has to run before SelectGroup shows one. Both need
  // the icons and rows from the builders above.
  ShowSide(ShownSide());
  SelectGroup(0);
  StartFade(false, kRosterFadeSeconds);
  loaded = 1;
}

// The shown side's button is on and disabled, the other off and enabled, so a click can only ask
// for the side not on view.
void SoldierDetailScreen::SetSideButtons(int32_t side) {
  for (int32_t s = 0; s < 2; ++s) {
    TQ_UI::Gadget* button = GetGadget(s);
    if (!button) continue;
    if (s == side) {
      button->SetImageIndex(TQ_UI::Switch::kOn);
      button->Disable();
    } else {
      button->Enable();
      button->SetImageIndex(TQ_UI::Switch::kOff);
    }
  }
}

// Walks the groups in index order with a separate slot counter for each side, so slots fill
// without gaps: groups of sides 0, 1, 0 land in slot 0 of side 0, slot 0 of side 1 and slot 1 of
// side 0. Both sides use the same screen corners, and ShowSide decides which icons are visible.
void SoldierDetailScreen::BuildRoster() {
  const scenario* battle = GetCurrentScenario();
  int32_t next[2] = {0, 0};
  for (int32_t g = 0; battle && g < battle->num_groups && IsUnitIndex(g); ++g) {
    const full_group* group = group_table[g];
    if (!group || (group->side != 0 && group->side != 1)) continue;
    const int32_t side = group->side;
    const int32_t slot = next[side];
    // The grid of this side is full; the loop goes on because the other side may still have room.
    if (slot >= roster::kRosterSlots) continue;
    next[side] = slot + 1;
    const POINT corner = roster::RosterSlotCorner(slot);
    const String icon = GroupIconPicture(side, group->name_record.id);
    TQ_UI::Gadget* control = front_end::MakePicture(RECT{corner.x, corner.y, corner.x + 38, corner.y + 31},
                                                    {icon.IsEmpty() ? nullptr : icon.GetNarrow()}, 0);
    AddControl(control);
    // RosterGroup and GroupIcons are filled together under the same side and slot, so a clicked
    // icon leads straight to its group index.
    RosterGroup[side][slot] = g;
    GroupIcons[side][slot] = control;
  }
}

void SoldierDetailScreen::BuildMemberRows() {
  for (int32_t r = 0; r < roster::kMemberRows; ++r) {
    const POINT p = roster::MemberRowCorner(r);
    StatsFields[r] = front_end::MakePicture(RECT{p.x, p.y, p.x + 560, p.y + 29}, {"SoldierDetail\\Stats_Field.bmp"}, 0);
    AddControl(StatsFields[r]);
    auto* badge = new TQ_UI::Gadget();
    badge->SetRect(RECT{p.x + 4, p.y + 5, p.x + 13, p.y + 23});
    badge->SetImageCount(roster::kInsigniaSlots);
    // Image slot 0 is left without a picture, so the loop begins at 1.
    for (int32_t slot = 1; slot < roster::kInsigniaSlots; ++slot)
      badge->SetImage(slot, roster::InsigniaPicture(slot), 0);
    badge->fixedImage = 1;
    RankBadges[r] = badge;
    AddControl(badge);
  }
  for (int32_t r = 0; r < roster::kMemberRows; ++r) {
    auto* picture = new TQ_UI::Gadget();
    picture->fixedImage = 1;
    WeaponPictures[r] = picture;
    AddControl(picture);
  }
  // Every weapon the battle's men carry gets the next picture slot.
  const scenario* battle = GetCurrentScenario();
  for (int32_t i = 0; battle && i < battle->num_soldiers && IsUnitIndex(i); ++i) {
    const soldier* man = soldier_table[i];
    if (!man || man->is_vehicle_unit()) continue;
    const int32_t slot = CarriedWeaponSlot(*man);
    if (slot < 0) continue;
    const int32_t weapon = man->weapon_index(slot);
    // A weapon carried by several men is loaded once. Weapon 0 is skipped here as well, because
    // Load has already put it in the map.
    if (WeaponImageMap.count(weapon)) continue;
    // The map's size is the next free image number: with just weapon 0 in it the first new weapon
    // gets image 1, the next one 2.
    const int32_t image = static_cast<int32_t>(WeaponImageMap.size());
    WeaponImageMap[weapon] = image;
    const String file(("Guns\\" + std::to_string(man->get_weapon_picture_id(slot)) + ".bmp").c_str());
    // The picture goes to the gadget of each row under the same image number, so FillMemberRows
    // can show any mapped weapon in any row by setting an index.
    for (TQ_UI::Gadget* picture : WeaponPictures) picture->SetImage(image, file, 0);
  }
  for (int32_t r = 0; r < roster::kMemberRows; ++r) {
    const POINT p = roster::MemberRowCorner(r);
    WeaponPictures[r]->SetImageIndex(0);
    WeaponPictures[r]->SetRect(RECT{p.x + 16, p.y + 11, p.x + 121, p.y + 26});
  }
}

void SoldierDetailScreen::BuildSelectorsAndButtons() {
  for (int32_t i = 0; i < roster::kRosterSlots; ++i) {
    const POINT c = roster::RosterSlotCorner(i);
    TQ_UI::Gadget* frame =
        front_end::MakePicture(RECT{c.x, c.y, c.x + 38, c.y + 31}, {"InGame\\Selector.bmp"}, 0, kColourKey);
    // The frame covers the same 38 by 31 rectangle as the group's icon. It stays disabled because
    // HandleClicks reads the click from the icon.
    frame->Disable();
    frame->Hide();
    SelectorMarks[i] = frame;
    AddControl(frame);
  }
  for (int32_t r = 0; r < roster::kMemberRows; ++r) {
    const POINT p = roster::MemberRowCorner(r);
    // The button is given no picture: it is the click area over the place where DrawMemberRow
    // draws the man's ribbons.
    auto* button = new TQ_UI::Button();
    button->SetRect(RECT{p.x + 453, p.y, p.x + 555, p.y + 28});
    MedalButtons[r] = button;
    AddControl(button);
  }
}

void SoldierDetailScreen::LoadMedalPictures() {
  for (int32_t nation = 0; nation < roster::kNations; ++nation) {
    for (int32_t kind = 0; kind < roster::kMedalKinds; ++kind) {
      // Pictures and ribbons share this flat index, and Render and DrawMemberRow compute it the
      // same way: kind 0 of nation 1 follows directly after the last kind of nation 0.
      const int32_t i = nation * roster::kMedalKinds + kind;
      auto* picture = new TQ_Util::Bitmap(String(roster::MedalPicture(nation, kind)), 0, String());
      // Medal pictures have one fixed place, so it is set once here; ribbons get theirs each time
      // they are drawn.
      picture->SetPositionRect(kMedalPictureRect);
      MedalPictures[i].AssignPointer(picture);
      MedalRibbons[i].AssignPointer(new TQ_Util::Bitmap(String(roster::MedalRibbon(nation, kind)), 0, String()));
    }
  }
  // These four bitmaps are shared by the bars of all rows; DrawBar moves and crops them anew
  // before each draw.
  BlueBlock.AssignPointer(new TQ_Util::Bitmap(String("Gizmos\\Blue_Block.bmp"), 0, String()));
  GreenBlock.AssignPointer(new TQ_Util::Bitmap(String("Gizmos\\Green_Block.bmp"), 0, String()));
  RedBlock.AssignPointer(new TQ_Util::Bitmap(String("Gizmos\\Red_Block.bmp"), 0, String()));
  SurrenderPicture.AssignPointer(new TQ_Util::Bitmap(String("Gizmos\\Surrender_Icon.bmp"), 0, String()));
}

void SoldierDetailScreen::ShowSide(int32_t side) {
  for (int32_t s = 0; s < 2; ++s) {
    for (TQ_UI::Gadget* icon : GroupIcons[s]) {
      // BuildRoster fills the slots without gaps, so the first null icon ends this side's list.
      if (!icon) break;
      if (s == side) {
        icon->Enable();
        icon->Show();
      } else {
        icon->Disable();
        icon->Hide();
      }
    }
  }
  for (int32_t i = 0; i < roster::kRosterSlots; ++i) ShowSelector(i, false);
}

void SoldierDetailScreen::ShowSelector(int32_t slot, bool shown) {
  // A slot of -1 is accepted and ignored, which lets SelectGroup hide the old frame even when
  // nothing was selected before.
  if (slot < 0 || slot >= roster::kRosterSlots || !SelectorMarks[slot]) return;
  if (shown) {
    SelectorMarks[slot]->Show();
  } else {
    SelectorMarks[slot]->Hide();
  }
}

void SoldierDetailScreen::SelectGroup(int32_t slot) {
  const int32_t side = ShownSide();
  if ((side != 0 && side != 1) || slot < 0 || slot >= roster::kRosterSlots) return;
  // A slot without a group returns before any selection state is touched.
  if (RosterGroup[side][slot] == -1 || !GroupIcons[side][slot]) return;
  // The old frame is hidden before the new one is shown; in the other order, selecting the same
  // slot again would leave its frame hidden.
  ShowSelector(SelectedSlot, false);
  ShowSelector(slot, true);
  SelectedSlot = slot;
  SelectedGroup = RosterGroup[side][slot];
  const full_group* group = GroupAt(SelectedGroup);
  SelectedGroupType = group ? group->name_record.id : -1;
  // The rows are found through SelectedSlot and SelectedGroup, so both must be set before this
  // call.
  FillMemberRows();
  ShowGroupInfo(SelectedGroupType);
}

// The group is looked up by index on each call and no pointer is kept; null means no selection or
// no such group.
const full_group* SoldierDetailScreen::Selected() const { return SelectedSlot >= 0 ? GroupAt(SelectedGroup) : nullptr; }

// Row numbers count men and pass over vehicles: in a chain of vehicle, man A, man B, row 0 is A
// and row 1 is B. Null means the group has fewer men than that, or that no group is selected.
soldier* SoldierDetailScreen::MemberOfRow(int32_t row) const {
  const full_group* group = Selected();
  if (!group || row < 0 || row >= roster::kMemberRows) return nullptr;
  int32_t shown = 0;
  int32_t walked = 0;
  // The walk stops after kUnitTableSize steps, so a chain that loops back on itself cannot hang
  // the screen.
  for (soldier* man = group->first_member; man && walked < kUnitTableSize; man = man->next_in_group, ++walked) {
    if (man->is_vehicle_unit()) continue;
    if (shown == row) return man;
    ++shown;
  }
  return nullptr;
}

// Hides the rows first and then shows those that have a man, so nothing remains from a larger
// group selected before. MemberCount ends as the number of rows in use and is the limit for
// drawing and for medal clicks.
void SoldierDetailScreen::FillMemberRows() {
  MemberCount = 0;
  MemberNames.clear();
  for (int32_t r = 0; r < roster::kMemberRows; ++r) {
    StatsFields[r]->Hide();
    WeaponPictures[r]->Hide();
    RankBadges[r]->Hide();
  }
  const int32_t side = ShownSide();
  for (int32_t r = 0; r < roster::kMemberRows; ++r) {
    const soldier* man = MemberOfRow(r);
    if (!man) break;
    ++MemberCount;
    StatsFields[r]->Show();
    // A man whose side is not the shown one gets an empty name and neither badge nor weapon. The
    // empty entry keeps each index in MemberNames equal to its row number.
    if (man->side != side) {
      MemberNames.emplace_back();
      continue;
    }
    MemberNames.push_back(man->get_name().ToUpper());
    RankBadges[r]->SetImageIndex(roster::InsigniaSlot(man->variant, man->facts.words[kUnitFactsRank]));
    RankBadges[r]->Show();
    const int32_t slot = CarriedWeaponSlot(*man);
    const auto weapon = slot >= 0 ? WeaponImageMap.find(man->weapon_index(slot)) : WeaponImageMap.end();
    // Without a weapon, or with one that has no map entry, the picture stays hidden as the first
    // loop left it.
    if (weapon != WeaponImageMap.end()) {
      WeaponPictures[r]->SetImageIndex(weapon->second);
      WeaponPictures[r]->Show();
    }
  }
}

// The texts describe the group type, not the group as it stands: the size is the number of filled
// slots in the type's table row, whatever has become of the men since.
void SoldierDetailScreen::ShowGroupInfo(int32_t type) {
  auto* name = front_end::Control<TQ_UI::TextEdit>(*this, kTypeName);
  auto* size = front_end::Control<TQ_UI::TextEdit>(*this, kTypeSize);
  auto* description = front_end::Control<TQ_UI::TextEdit>(*this, kDescription);
  TQ_UI::Gadget* flag = GetGadget(kFlag);
  const group_facts* row = TypeRow(type);
  if (!row) {
    name->SetText(String(), true);
    size->SetText(String(), true);
    description->SetText(String(), true);
    description->SetFirstLine(0);
    flag->Hide();
    return;
  }
  const int32_t nation = row->words[kGroupNationality];
  if (nation >= 0 && nation < roster::kNations) flag->SetImageIndex(nation);
  flag->Show();
  name->SetText(GetGroupSecondName(type), true);
  size->SetText(String(TypeMemberCount(*row)), true);
  description->SetText(GetGroupDescription(type), true);
  // Back to the top, as the scroll position of the previous description may lie beyond the end of
  // this one.
  description->SetFirstLine(0);
}

// Takes the nationality from the group itself, while the flag uses that of the type's row. -1
// means that neither the medal picture nor ribbons are drawn.
int32_t SoldierDetailScreen::SelectedNation() const {
  const full_group* group = Selected();
  if (!group || SelectedGroupType < 0) return -1;
  return group->nationality >= 0 && group->nationality < roster::kNations ? group->nationality : -1;
}

bool SoldierDetailScreen::HandleInput(float seconds) {
  // Input is dropped during a fade and once leaving has begun, so a second click on the back
  // button cannot restart the delay.
  if (IsFading() || PendingScreen >= 0) return false;
  const bool result = GameWindowClass::HandleInput(seconds);
  HandleClicks();
  return result;
}

void SoldierDetailScreen::HandleClicks() {
  for (int32_t side = 0; side < 2; ++side) {
    if (!front_end::Clicked(*this, side) || ShownSide() == side) continue;
    const int32_t player = ThePlayerManager ? ThePlayerManager->PlayerOfSide(side) : side;
    // The side is stored as a player slot, which ShownSide later turns back into a side; if no
    // player has this side, the side number itself is used.
    ShownSlot = player >= 0 ? player : side;
    SetSideButtons(side);
    MedalKind = 0;
    ShowSide(side);
    SelectGroup(0);
  }
  // Adding the number of kinds before taking the remainder keeps the value from going negative:
  // from kind 0 the step goes round to the last kind.
  if (front_end::Clicked(*this, kPreviousMedal))
    MedalKind = (MedalKind + roster::kMedalKinds - 1) % roster::kMedalKinds;
  if (front_end::Clicked(*this, kNextMedal)) MedalKind = (MedalKind + 1) % roster::kMedalKinds;
  // The click just records the target and starts the fade; the screen is changed later, in Update.
  if (front_end::Clicked(*this, kBack)) {
    PendingScreen = kToDebriefing;
    LeaveDelay = kRosterLeaveDelay;
    StartFade(true, kRosterFadeSeconds);
  }
  auto* description = front_end::Control<TQ_UI::TextEdit>(*this, kDescription);
  if (front_end::Clicked(*this, kScrollUp) && description->GetFirstLine() > 0) {
    description->SetFirstLine(description->GetFirstLine() - 1);
  }
  // The last allowed first line is the line count less the visible lines: with 10 lines and 6
  // visible, scrolling stops at 4. A text that fits does not scroll down.
  if (front_end::Clicked(*this, kScrollDown) &&
      description->GetFirstLine() < description->GetLineCount() - description->GetVisibleLineCount()) {
    description->SetFirstLine(description->GetFirstLine() + 1);
  }
  // Read again here because a side button handled above may have changed the shown side in this
  // same call.
  const int32_t side = ShownSide();
  for (int32_t slot = 0; (side == 0 || side == 1) && slot < roster::kRosterSlots; ++slot) {
    if (GroupIcons[side][slot] && GroupIcons[side][slot]->clicked) SelectGroup(slot);
  }
  // Rows past MemberCount have no man, so clicks on their buttons are ignored.
  for (int32_t r = 0; r < MemberCount; ++r) {
    if (MedalButtons[r]->clicked) Award(r);
  }
}

void SoldierDetailScreen::Award(int32_t row) {
  // A player decorates his own men only, and wounds are not his to give.
  if (ShownSlot != RosterLocalSlot() || MedalKind == roster::kWoundMedal) return;
  scenario* battle = GetCurrentScenario();
  const soldier* man = MemberOfRow(row);
  if (!battle || !man) return;
  const int32_t kind = MedalKind;
  // With none of this kind left, nothing is assigned here and no message is queued for the other
  // machine.
  if (battle->get_medals_left(man->side, kind) < 1) return;
  // Render reads the medal stock and the man's medal words each frame, so no row has to be
  // refilled after this.
  battle->assign_medal(man->side, man->index, kind, true);
  // The other machine applies the award on its turn, also when this one
  // refused it (he holds that medal already).
  if (Net_Session) Net_Session->Enqueue(new TQ_Net::MedalData(RosterLocalSlot(), man->index, kind));
}

void SoldierDetailScreen::Update(float seconds) {
  // Copied before the base Update gets a chance to change the flag; that first frame is not taken
  // off the delay.
  const bool firstAfterPush = firstFrame != 0;
  GameWindowClass::Update(seconds);
  update_music();
  if (PendingScreen < 0) return;
  if (!firstAfterPush) LeaveDelay -= seconds;
  if (LeaveDelay > 0.0f || !TheScreenStack) return;
  // Emptying the stack first leaves the debriefing as the one screen on it. PendingScreen can
  // still be read on the next line because Unload does not reset it; Load does.
  TheScreenStack->PopAll();
  if (PendingScreen == kToDebriefing) TheScreenStack->Push(&TheDebriefingScreen);
}

// The order is the layering: controls first, then the medal picture, bars, ribbons and numbers,
// and the fade last so that it covers them too.
void SoldierDetailScreen::Render() {
  GameWindowClass::Render();
  const int32_t nation = SelectedNation();
  if (nation >= 0) {
    if (TQ_Util::Bitmap* medal = AsBitmap(MedalPictures[nation * roster::kMedalKinds + MedalKind])) medal->Draw(0);
  }
  DrawMemberRows();
  const scenario* battle = GetCurrentScenario();
  // The stock is that of the shown side, which may be the opponent's, and 0 when there is no
  // battle.
  const int32_t left = battle ? battle->get_medals_left(ShownSide(), MedalKind) : 0;
  if (TQ_Util::Font2* font = Font(TQ_Util::DefaultFontLargeBold)) {
    SetFontColour(font, 0xFF000000u);
    font->DrawText(String(left), 50, 386, 0.4f, 0.4f, TQ_Util::Font2DrawCentre | TQ_Util::Font2DrawLinear);
  }
  RenderFade();
}

void SoldierDetailScreen::DrawMemberRows() {
  if (!Selected()) return;
  for (int32_t r = 0; r < MemberCount; ++r) {
    if (const soldier* man = MemberOfRow(r)) DrawMemberRow(*man, r);
  }
}

// The bar area is 22 by 22 pixels, 3 below the row's top: left 100 and top 200 give 100, 203 to
// 122, 225. BarFill gets this area and the whole picture as starting values and adjusts both to
// the bar's value.
void SoldierDetailScreen::DrawBar(TQ_Util::Bitmap* picture, int32_t left, int32_t top, int32_t value) {
  if (!picture) return;
  const RECT area{left, top + 3, left + 22, top + 25};
  RECT position = area;
  RECT source{0, 0, roster::kBarPictureSide, roster::kBarPictureSide};
  roster::BarFill(area, value, &position, &source);
  picture->SetPositionRect(position);
  picture->SetSourceRect(source);
  picture->Draw(0);
}

void SoldierDetailScreen::DrawMemberRow(const soldier& man, int32_t row) {
  const POINT p = roster::MemberRowCorner(row);
  const int32_t* w = man.facts.words;
  if (row < static_cast<int32_t>(MemberNames.size())) {
    if (TQ_Util::Font2* font = Font(TQ_Util::DefaultFontSmallBold)) {
      SetFontColour(font, 0xFF000000u);
      font->DrawText(MemberNames[static_cast<size_t>(row)], p.x + 24, p.y + 1, 1.0f, 1.0f, TQ_Util::Font2DrawLinear);
    }
  }
  const int32_t nation = SelectedNation();
  int32_t ribbonLeft = p.x + 455;
  for (int32_t kind = 0; nation >= 0 && kind < roster::kMedalKinds; ++kind) {
    TQ_Util::Bitmap* ribbon = AsBitmap(MedalRibbons[nation * roster::kMedalKinds + kind]);
    // A kind the man does not have takes no space, so his ribbons stand side by side. Several
    // medals of one kind still give one ribbon.
    if (w[kFactsMedalFirst + kind] < 1 || !ribbon) continue;
    ribbon->SetPositionRect(RECT{ribbonLeft, p.y + 4, ribbonLeft + 14, p.y + 25});
    ribbon->Draw(0);
    // A ribbon is 14 wide and the step 17, which leaves 3 pixels between: with the row at x 100
    // the first starts at 555, the second at 572.
    ribbonLeft += 17;
  }
  // Blue marks a value that rose, red one that fell and green one that did not change.
  const auto byChange = [this](int32_t change) {
    return AsBitmap(change > 0 ? BlueBlock : change < 0 ? RedBlock : GreenBlock);
  };
  const roster::ConditionBar condition = roster::ConditionBarOf(man.condition);
  DrawBar(AsBitmap(condition.green ? GreenBlock : RedBlock), p.x + 123, p.y, condition.value);
  DrawBar(byChange(w[kExperienceChange]), p.x + 149, p.y, w[kExperience]);
  // For a man who surrendered or was captured, the surrender picture at the highest bar value
  // takes the place of the morale bar.
  if (man.surrendered || man.captured) {
    DrawBar(AsBitmap(SurrenderPicture), p.x + 175, p.y, roster::kMostBarValue);
  } else {
    DrawBar(byChange(w[kMoraleChange]), p.x + 175, p.y, w[kMorale]);
  }
  DrawBar(byChange(w[kMarksmanshipChange]), p.x + 201, p.y, w[kMarksmanship]);
  DrawBar(byChange(w[kAttribute3Change]), p.x + 227, p.y, w[kAttribute3]);
  // No change word is read for this value, so its bar is green whatever the value is.
  DrawBar(AsBitmap(GreenBlock), p.x + 253, p.y, w[kAttribute4]);
  DrawBar(byChange(w[kSkillChange]), p.x + 279, p.y, w[kSkill]);
  if (TQ_Util::Font2* font = Font(TQ_Util::DefaultFontLargeBold)) {
    SetFontColour(font, 0xFFFFFFFFu);
    const int32_t flags = TQ_Util::Font2DrawCentre | TQ_Util::Font2DrawLinear;
    // The three columns are soldiers plus officers, the first two vehicle tallies together, and
    // the third vehicle tally: vehicle tallies of 2, 1 and 4 show as 3 and 4.
    font->DrawText(String(w[kKilledSoldiers] + w[kKilledOfficers]), p.x + 346, p.y + 16, 0.4f, 0.4f, flags);
    font->DrawText(String(w[kVehicleKills1] + w[kVehicleKills2]), p.x + 394, p.y + 16, 0.4f, 0.4f, flags);
    font->DrawText(String(w[kVehicleKills3]), p.x + 442, p.y + 16, 0.4f, 0.4f, flags);
  }
}

void SoldierDetailScreen::Unload() {
  // The base part runs only after a completed Load, while the clearing below runs either way and
  // does no harm on members that are already empty.
  if (loaded) GameWindowClass::Unload();
  BlueBlock.Release();
  GreenBlock.Release();
  RedBlock.Release();
  SurrenderPicture.Release();
  for (ObjectRef& ref : MedalPictures) ref.Release();
  for (ObjectRef& ref : MedalRibbons) ref.Release();
  for (auto& side : RosterGroup) {
    for (int32_t& group : side) group = -1;
  }
  // These arrays hold plain pointers to controls handed to the base window, so they are cleared
  // once it has been unloaded; ShowSide and ShowSelector test for the nulls.
  for (auto& side : GroupIcons) {
    for (TQ_UI::Gadget*& icon : side) icon = nullptr;
  }
  for (int32_t i = 0; i < roster::kRosterSlots; ++i) SelectorMarks[i] = nullptr;
  for (int32_t r = 0; r < roster::kMemberRows; ++r) {
    StatsFields[r] = WeaponPictures[r] = RankBadges[r] = MedalButtons[r] = nullptr;
  }
  MemberNames.clear();
  // With no selection Selected returns null, so no rows are drawn until SelectGroup succeeds after
  // the next Load.
  SelectedSlot = -1;
  SelectedGroup = -1;
  SelectedGroupType = -1;
  // Zero keeps the click loop in HandleClicks away from the medal button pointers cleared above.
  MemberCount = 0;
  WeaponImageMap.clear();
}
