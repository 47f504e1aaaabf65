#pragma once
// GameScreen: the scenario selection. The player chooses the battle from a
// scrolled list with a preview of its jump map, and sets up the game: the
// side to play, a score level per side, four realism switches with their
// meter, the accuracy level, the arrival delays of artillery, air and naval
// support, the game speed, automatic pause, control during a pause and the
// time limit. Every setting goes into the options object at once (speed and
// time limit into the session too). The mission strip above the list
// chooses among single battles, operations and campaigns, whose files fill
// the list. Next leads to the strategic map, the
// map-view tab to the battle's ground, Back to the main menu. On a network
// client every setting is locked: the host chooses.
#include <cstdint>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "interface/GameWindowClass.h"

// The list rows that fit the list area, computed at Load.
extern int32_t VisibleRows;

class GameScreen : public GameWindowClass {
 public:
  static constexpr int32_t kScreenId = 8;
  static constexpr int32_t kMaxEntries = 100;
  // Controls.
  static constexpr int32_t kAlliedSide = 0;
  static constexpr int32_t kAxisSide = 1;
  static constexpr int32_t kAlliedScore = 2;
  static constexpr int32_t kAxisScore = 3;
  static constexpr int32_t kFixedAttributes = 4;
  static constexpr int32_t kMoraleOff = 5;
  static constexpr int32_t kShowAllUnits = 6;
  static constexpr int32_t kVictoryHold = 7;
  static constexpr int32_t kRealismMeter = 8;
  static constexpr int32_t kAccuracyText = 9;
  static constexpr int32_t kAccuracyUp = 10;
  static constexpr int32_t kAccuracyDown = 11;
  static constexpr int32_t kArtilleryText = 12;  // then up, down; air and naval follow
  static constexpr int32_t kAirText = 15;
  static constexpr int32_t kNavalText = 18;
  static constexpr int32_t kBackButton = 21;
  static constexpr int32_t kNextButton = 22;
  static constexpr int32_t kSpeed = 23;
  static constexpr int32_t kList = 24;
  static constexpr int32_t kPageUp = 25;
  static constexpr int32_t kPageDown = 26;
  static constexpr int32_t kAutoPause = 27;
  static constexpr int32_t kAutoPauseText = 28;
  static constexpr int32_t kAutoPauseUp = 29;
  static constexpr int32_t kAutoPauseDown = 30;
  static constexpr int32_t kPauseControl = 31;
  static constexpr int32_t kTimeDial = 32;
  static constexpr int32_t kJumpMap = 33;
  static constexpr int32_t kMapViewTab = 34;
  static constexpr int32_t kMissionType = 35;
  static constexpr int32_t kSavedGameFlag = 36;
  static constexpr int32_t kControlCount = 37;
  // The list area.
  static constexpr RECT kListRect{319, 250, 688, 506};

  GameScreen();

  // The support delay, in seconds, after an up or down click.
  static int32_t DelayStepUp(int32_t seconds);
  static int32_t DelayStepDown(int32_t seconds);
  // The automatic-pause interval after an up or down click.
  static int32_t AutoPauseStepUp(int32_t seconds);
  static int32_t AutoPauseStepDown(int32_t seconds);
  // The delay stored for a typed text: below 5 seconds becomes 1; in ms,
  // within the options' bounds.
  static uint32_t TypedDelayMs(const String& typed);
  // The meter's picture: the number of the realism switches that are off.
  static int32_t RealismLevel(bool fixedAttributes, bool moraleOff, bool showAllUnits, bool victoryHold);
  // The time-dial quarter under (x, y), -1 outside the dial's quarters.
  static int32_t DialQuarterAt(int32_t x, int32_t y);

  // Takes the screen down because the other player left.
  void OnOtherPlayerLeft();

  bool HandleInput(float seconds) override;
  bool HandleText(float seconds) override;
  void Render() override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;

  bool Leaving = false;
  bool NextChosen = false;
  bool BackChosen = false;
  bool MapViewChosen = false;
  float LeaveDelay = 0.0f;
  bool IsClient = false;
  bool OtherPlayerLeft = false;
  int32_t SelectedRow = 0;
  int32_t FirstRow = 0;
  int32_t EntryCount = 0;
  String Entries[kMaxEntries];
  ObjectRef ListFont;

 private:
  void CreateControls();
  void FillScenarioList();
  void LoadSelectedScenario();
  void UpdateNextButtons();
  void RefreshControls();
  void DrawScenarioList();
  // The list's row pitch in pixels.
  int32_t RowPitch() const;
  bool Locked() const;
  void SetSides(int32_t side);
  void ShowSide(int32_t side);
  void ClickDelay(int32_t text, bool up);
  void ClickAutoPause(bool up);
  void ClickList();
  void PageUp();
  void PageDown();
  void ClickDial();
  void ClickMissionType();
  void ClickSavedBattles(bool wasOn);
  void ReadTypedDelays();
  void StartLeaving();
  void ClickNext(bool mapView);
  void ClickBack();
  void LeaveNow();
};

extern GameScreen TheGameScreen;
