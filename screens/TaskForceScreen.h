#pragma once
// TaskForceScreen: the last screen before a battle, where each side buys the
// groups it takes into it. On the left the groups on offer with their cost,
// how many are offered and how many of them come free (the player's own
// groups given back); on the right the groups chosen; the points left show
// beside the side switches. A click on an offered row buys one group of the
// type, a click on a chosen row gives one back; a right-click on either
// shows the type's flag, names and description in the information panel.
// Revert brings back what the players manager holds. Next stores both
// players' choices with the players manager, loads the battlefield and goes
// on to the battle; in a network game the two machines first exchange their
// choices (TQ_Net::TaskForceData) and then wait for each other's loading
// (TQ_Net::EventDataLoaded). Back returns to the strategic map, or to the
// training school in a training battle.
//
// The list rules (buying, giving back, paging, loading and storing the
// lists, the other player's choice) are in TaskForceLists.cpp.
#include <cstdint>
#include <string>

#include "core/ObjectRef.h"
#include "interface/GameWindowClass.h"
#include "opponent/GroupList.h"

class TaskForceScreen : public GameWindowClass {
 public:
  static constexpr int32_t kScreenId = 12;
  // Controls.
  static constexpr int32_t kAlliedSide = 0;
  static constexpr int32_t kAxisSide = 1;
  static constexpr int32_t kRevert = 2;
  static constexpr int32_t kBack = 3;
  static constexpr int32_t kNext = 4;
  static constexpr int32_t kOfferedList = 5;
  static constexpr int32_t kOfferedUp = 6;
  static constexpr int32_t kOfferedDown = 7;
  static constexpr int32_t kChosenList = 8;
  static constexpr int32_t kChosenUp = 9;
  static constexpr int32_t kChosenDown = 10;
  static constexpr int32_t kInfoUp = 11;
  static constexpr int32_t kInfoDown = 12;
  static constexpr int32_t kSecondName = 13;
  static constexpr int32_t kNumber = 14;
  static constexpr int32_t kDescription = 15;
  static constexpr int32_t kFlag = 16;
  static constexpr int32_t kControlCount = 17;
  // Choices.
  static constexpr int32_t kNoChoice = -1;
  static constexpr int32_t kChoiceBack = 3;
  static constexpr int32_t kChoiceBattle = 4;
  // The player slots the lists are kept for (0 and 1 are used).
  static constexpr int32_t kSlots = 3;
  // The two list areas: rows 17 pixels apart from y 234 to 610.
  static constexpr int32_t kListTop = 234;
  static constexpr int32_t kListBottom = 610;
  static constexpr int32_t kRowHeight = 17;
  static constexpr int32_t kListRows = (kListBottom - kListTop) / kRowHeight;
  // A force takes 1 to 20 groups into a battle.
  static constexpr int32_t kMaxChosenGroups = 20;

  TaskForceScreen();

  void Load() override;
  void Unload() override;
  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Render() override;

  // ---- The list rules (TaskForceLists.cpp) ----
  // Each player's lists and points from the players manager, except the
  // skipped slot's (2 skips none); the chosen list is the player's force,
  // the offered list his reserve, both without free groups.
  void LoadLists(int32_t skipSlot);
  // Both players' choices to the players manager: free groups not taken
  // back are dropped.
  void StoreLists();
  // The slot whose lists arrive from the other machine in a network game,
  // 2 (none) otherwise.
  static int32_t SkippedSlot();
  // The local player's slot: 1 on a network client, else 0.
  static int32_t LocalSlot();
  static bool NetworkGame();
  // Next is enabled while the local player has 1 to 20 groups chosen.
  void UpdateNextButton();
  // Entry `entry` of the shown player's offered list bought: free while the
  // type has free groups on offer, else for its cost when the points allow.
  // Nothing for another player's lists or an entry that is not there.
  void BuyEntry(int32_t entry);
  // Entry `entry` of the shown player's chosen list given back: a bought
  // group goes back on offer and refunds its cost, a group of the player's
  // own force comes back as a free group.
  void GiveBackEntry(int32_t entry);
  // The entry under the cursor's y in a list of `count` entries shown from
  // `firstRow`; -1 none.
  static int32_t EntryAtCursor(int32_t mouseY, int32_t firstRow, int32_t count);
  // Page up and down of the offered (false) or chosen (true) list.
  void PageUp(bool chosenList);
  void PageDown(bool chosenList);
  // The other machine's choice, for its slot. A choice the purchase rules
  // could not have made is refused and ends the link. A choice that comes
  // before this screen has loaded is checked when it loads: a slow machine
  // may not have handed out this battle's forces yet.
  void SetPlayerTaskForce(const BKAI::GroupList& offeredList, const BKAI::GroupList& chosenList, int32_t pointsLeft);
  // Whether the other machine's choice keeps to the rules against what the
  // players manager holds for its slot `slot`.
  static bool TaskForceKeepsRules(int32_t slot, const BKAI::GroupList& offeredList, const BKAI::GroupList& chosenList,
                                  int32_t pointsLeft);
  // The rule such a choice breaks, for the log; empty when it keeps them.
  static std::string BrokenTaskForceRule(int32_t slot, const BKAI::GroupList& offeredList,
                                         const BKAI::GroupList& chosenList, int32_t pointsLeft);

  // ---- The panel and the sides (TaskForceScreen.cpp) ----
  // The flag, second name, number and description of the group type; -1
  // empties the panel.
  void ShowGroupInfo(int32_t type);
  // The panel shows the first type of the shown player's chosen list, else
  // of his offered list, else nothing.
  void ShowFirstGroupInfo();
  // The lists of the player of `side` shown.
  void ShowSide(int32_t side);

  // ---- What the session and the other screens call ----
  void OnPeerTaskForceReceived();
  void OnPeerDataLoaded();
  void OnOtherPlayerLeft();

  int32_t choice = kNoChoice;
  float switchDelay = 1.0f;
  bool bothTaskForcesIn = false;
  bool dataLoaded = false;
  bool peerLeft = false;
  int32_t shownPlayer = -1;
  ObjectRef listFont;
  ObjectRef pointsFont;
  BKAI::GroupList offered[kSlots];
  BKAI::GroupList chosen[kSlots];
  int32_t points[kSlots] = {0, 0, 0};
  int32_t offeredScroll = 0;
  int32_t chosenScroll = 0;
  bool nextPressed = false;
  bool loadNow = false;
  // The other machine's last choice broke the rules; its arrival does not
  // start the loading.
  bool peerChoiceRefused = false;
  // The other machine's choice that came before the screen loaded.
  bool peerChoicePending = false;
  BKAI::GroupList pendingOffered;
  BKAI::GroupList pendingChosen;
  int32_t pendingPoints = 0;

 private:
  void TakePeerChoice(const BKAI::GroupList& offeredList, const BKAI::GroupList& chosenList, int32_t pointsLeft);
  void BuildControls(int32_t side);
  void ClickNext();
  void HandleListClicks();
  void LoadBattlefield();
  static void LogChosenForces();
  void LeaveNow();
  void DrawLists();
};

extern TaskForceScreen TheTaskForceScreen;
