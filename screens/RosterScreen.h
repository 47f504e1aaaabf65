#pragma once
// SoldierDetailScreen: the soldier roster and medals, opened from the
// debriefing with the ended battle still loaded. It shows one side's groups
// as a grid of icons and the men of the selected group in rows: name, rank
// insignia, weapon, condition and six attribute bars, kills and the
// ribbons of the medals each man holds, with the group's names,
// description and flag. The player picks a medal kind with two arrows and
// gives it to a man of his own side by clicking his row; every award draws
// on the battle's quota and goes to the other machine. Back returns to the
// debriefing.
//
// The roster holds 20 groups a side and 12 men a group: a side's further
// groups and a group's further men are not shown.
#include <cstdint>
#include <map>
#include <vector>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "interface/GameWindowClass.h"
#include "screens/RosterTables.h"

class full_group;
class soldier;

class SoldierDetailScreen : public GameWindowClass {
 public:
  // Fixed controls.
  static constexpr int32_t kSide0Button = 0;
  static constexpr int32_t kSide1Button = 1;
  static constexpr int32_t kPreviousMedal = 2;
  static constexpr int32_t kNextMedal = 3;
  static constexpr int32_t kBack = 4;
  static constexpr int32_t kScrollUp = 5;
  static constexpr int32_t kScrollDown = 6;
  static constexpr int32_t kTypeName = 7;
  static constexpr int32_t kTypeSize = 8;
  static constexpr int32_t kDescription = 9;
  static constexpr int32_t kFlag = 10;
  static constexpr int32_t kFixedControls = 11;
  // PendingScreen: back to the debriefing.
  static constexpr int32_t kToDebriefing = 4;

  SoldierDetailScreen();

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Render() override;
  void Load() override;
  void Unload() override;

  // The man shown in row r of the selected group (vehicles skipped); null
  // when the row is empty.
  soldier* MemberOfRow(int32_t row) const;
  // The shown side: the side of ShownSlot's player.
  int32_t ShownSide() const;
  // A click on row r: the medal of MedalKind to that man (below).
  void Award(int32_t row);
  void SelectGroup(int32_t slot);
  void ShowSide(int32_t side);

  float LeaveDelay = 1.0f;
  int32_t PendingScreen = -1;
  int32_t MedalKind = 0;
  int32_t ShownSlot = 0;
  int32_t NextControlIndex = 0;
  ObjectRef BlueBlock;
  ObjectRef GreenBlock;
  ObjectRef RedBlock;
  ObjectRef SurrenderPicture;
  ObjectRef MedalPictures[roster::kNations * roster::kMedalKinds];
  ObjectRef MedalRibbons[roster::kNations * roster::kMedalKinds];
  int32_t RosterGroup[2][roster::kRosterSlots];
  TQ_UI::Gadget* SelectorMarks[roster::kRosterSlots] = {};
  TQ_UI::Gadget* GroupIcons[2][roster::kRosterSlots] = {};
  std::vector<String> MemberNames;
  TQ_UI::Gadget* StatsFields[roster::kMemberRows] = {};
  TQ_UI::Gadget* WeaponPictures[roster::kMemberRows] = {};
  TQ_UI::Gadget* RankBadges[roster::kMemberRows] = {};
  TQ_UI::Gadget* MedalButtons[roster::kMemberRows] = {};
  int32_t SelectedSlot = -1;
  std::map<int32_t, int32_t> WeaponImageMap;
  int32_t MemberCount = 0;
  int32_t SelectedGroup = -1;
  int32_t SelectedGroupType = -1;

 private:
  int32_t AddControl(TQ_UI::Gadget* control);
  void SetSideButtons(int32_t side);
  void BuildRoster();
  void BuildMemberRows();
  void BuildSelectorsAndButtons();
  void LoadMedalPictures();
  void ShowSelector(int32_t slot, bool shown);
  void FillMemberRows();
  void ShowGroupInfo(int32_t type);
  void DrawMemberRows();
  void DrawMemberRow(const soldier& man, int32_t row);
  void DrawBar(TQ_Util::Bitmap* picture, int32_t left, int32_t top, int32_t value);
  void HandleClicks();
  const full_group* Selected() const;
  int32_t SelectedNation() const;
};

extern SoldierDetailScreen TheSoldierDetailScreen;
