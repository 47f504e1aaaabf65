#pragma once
// The battle panel: the bar along the bottom of the battle screen (1024 x 149
// from y 619). It shows the player's groups and the soldiers of the current
// group on their monitors, seven buttons (surrender, start, overlay map,
// briefing and the three supporting-fire calls), the battle clock, the
// weather, the name of the current group and, while an order is placed, the
// order line's length. Every change of the player's selection goes through
// it - monitor clicks, clicks and boxes in the world, Ctrl and the cycling
// keys - so that the monitors, the selection marks and the orders menu keep
// in step. There is one, TheInGamePanel; its operations are static and act
// on it.
#include <cstdint>
#include <map>

#include "battleui/UnitMonitors.h"
#include "core/ObjectRef.h"
#include "core/String.h"
#include "interface/GameWindowClass.h"

namespace TQ_AI {
class SelectList;
}

class InGamePanel : public GameWindowClass {
 public:
  static constexpr int32_t kTop = 619;
  static constexpr int32_t kBlinkMs = 360;
  // Controls by their fixed index; the monitors' parts follow.
  enum Control : int32_t {
    kSurrender = 0,
    kStart = 1,
    kOverlay = 2,
    kBriefing = 3,
    kAirSupport = 4,
    kArtillerySupport = 5,
    kNavalSupport = 6,
    kFirstMonitorControl = 7,
  };

  // One group monitor's parts; all null for an empty slot.
  struct GroupSlot {
    int32_t group = -1;
    ObjectRef back;
    ObjectRef icon;
    ObjectRef orderIcon;
    ObjectRef statusLight;
    ObjectRef warningLight;
    ObjectRef selector;
    ObjectRef highlighter;
    ObjectRef indicators[unitmonitors::kIndicators];
  };
  // One soldier monitor's parts; they stay from the load to the unload and
  // only change picture.
  struct SoldierSlot {
    int32_t soldierIndex = -1;
    String name;
    ObjectRef back;
    ObjectRef moraleBar;
    ObjectRef healthBar;
    ObjectRef weaponPicture;
    ObjectRef ammoType;
    ObjectRef rank;
    ObjectRef grenade;
    ObjectRef smokeGrenade;
    ObjectRef panzerfaust;
  };

  InGamePanel();
  ~InGamePanel() override;

  bool HandleInput(float seconds) override;
  void Render() override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;

  // Shows the panel, or closes it when it is shown (the U key, the toolbar).
  static void Toggle();
  static bool IsShown();
  // The order line's length in metres, shown while an order is placed.
  static void ShowDistance(float metres);
  static void HideDistance();
  // The panel ignores the mouse (the battle is ending).
  static void SetInputLocked(bool locked);
  // The battle clock as the panel shows it: the minutes, and ":" with two
  // digits of seconds.
  static String ClockMinutes(int32_t battleMs);
  static String ClockSeconds(int32_t battleMs);

  // ---- The selection ----
  // A unit clicked in the world, and the cycling keys. A vehicle stands for
  // the next soldier of its group.
  static void SelectSoldier(int32_t soldierIndex);
  // The groups of a box drawn in the world; with Ctrl they join the
  // selection, without they replace it. An empty list changes nothing.
  static void SelectClickedUnit(const TQ_AI::SelectList& groups);
  // A click on group monitor `slot` (0-19), or on the same group's icon on
  // the overlay map.
  static void ClickGroupMonitor(int32_t slot);
  // A click on soldier monitor `slot` (0-11).
  static void ClickSoldierMonitor(int32_t slot);
  // Shows the highlighter of the group's monitor alone; -1 hides them all.
  static void HighlightGroup(int32_t group);
  static void AddGroupToSelection(int32_t group);
  static void RemoveGroupFromSelection(int32_t group);
  // Adds the group, or removes it when it is selected and not the last one.
  static void ToggleGroup(int32_t group);
  // The same for the group of a group monitor; nothing for an empty slot.
  static void AddSlotGroupToSelection(int32_t slot);
  static void ToggleSlotGroup(int32_t slot);
  // The selector frames of the selected groups' monitors.
  static void ShowSelectors();
  static void UpdateGroupCaption();
  // The frame around the monitor of the current soldier.
  static void PlaceSoldierFrame();
  // The orders menu beside the mouse when the current soldier can take an
  // order and the player wants the menu; false when it does not open.
  static bool OpenOrdersMenuAtMouse();
  // The camera follows the current group (soldier); false when it already
  // does or may not.
  static bool FollowCurrentGroup();
  static bool FollowCurrentSoldier();

  // ---- The monitors ----
  // Slot lookups: the group (soldier) a slot shows, -1 for an empty slot or
  // one out of range; the slot showing a group (soldier), -1 none.
  int32_t GroupOfSlot(int32_t slot) const;
  int32_t SoldierOfSlot(int32_t slot) const;
  int32_t SlotOfGroup(int32_t group) const;
  int32_t SlotOfSoldier(int32_t soldierIndex) const;
  // Refills the soldier monitors from the current group.
  void FillSoldierMonitors();
  // One frame of the monitors' pictures.
  void UpdateGroupMonitors();
  void UpdateSoldierMonitors();
  const GroupSlot& GroupMonitor(int32_t slot) const { return groupSlots_[slot]; }
  const SoldierSlot& SoldierMonitor(int32_t slot) const { return soldierSlots_[slot]; }
  // The image a weapon picture id shows on the weapon-picture controls; -1
  // when it was not collected at the load.
  int32_t WeaponPictureImage(int32_t pictureId) const;
  // The frame's rectangle, and whether it is drawn.
  bool SoldierFrameShown(RECT* rect) const;
  // The battle clock and the battle's weather beside it, and each filled
  // soldier monitor's name and rounds (Render draws them).
  void DrawClock();
  void DrawWeather();
  void DrawSoldierTexts();

  uint8_t distanceShown = 0;
  float distance = 0.0f;
  int32_t localSide = -1;
  uint8_t inputLocked = 0;
  uint8_t blinkOn = 0;
  int32_t blinkMs = 0;
  String groupTypeName;
  String groupSecondName;
  ObjectRef selectionFrame;

 private:
  void BuildControls();
  void BuildGroupMonitors();
  void BuildSoldierMonitors();
  void CollectWeaponPictures();
  void ClearGroupMonitors();
  void ClearSoldierMonitors();
  void ActOnControls();
  void DisableExhaustedSupport();
  void DrawCaption();
  // The current group changed: caption and soldier monitors follow.
  void CurrentGroupChanged();

  GroupSlot groupSlots_[unitmonitors::kGroupSlots];
  SoldierSlot soldierSlots_[unitmonitors::kSoldierSlots];
  // Weapon picture id -> image of the weapon-picture controls; made by the
  // load, dropped by the unload.
  std::map<int32_t, int32_t>* weaponPictures_ = nullptr;
};

extern InGamePanel TheInGamePanel;
