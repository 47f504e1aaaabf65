#pragma once
// BasicTrainingScreen: the training school menu. Five buttons name the five
// training battles, a picture beside them shows the school under the mouse,
// and the cable-shaped button leads back to the main menu. Choosing a
// school makes its training battle the scenario of the options object and
// opens the task-force screen against the computer.
#include <cstdint>

#include "core/String.h"
#include "interface/GameWindowClass.h"

// The scenario names of the training battles, in button order.
extern const String TrainingSchoolNames[5];

class BasicTrainingScreen : public GameWindowClass {
 public:
  static constexpr int32_t kSchoolCount = 5;
  static constexpr int32_t kPicture = 5;
  static constexpr int32_t kBackButton = 6;
  // The kind of game of a training battle.
  static constexpr int32_t kTrainingGameKind = 3;
  // A training battle lasts at most 15 minutes.
  static constexpr int32_t kTrainingBattleMs = 900000;

  BasicTrainingScreen();

  // The training battle of a school (0-4): the training kind's scenario
  // folder + its name + ".btl"; empty for any other number.
  static String SchoolBattleFile(int32_t school);
  // Makes the school's battle the current campaign and hands its forces and
  // purchase points to the players; false, with nothing chosen, when the
  // battle does not load.
  static bool TakeSchoolBattle(int32_t school);

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Render() override;
  void Load() override;

  int32_t choice = -1;  // -1 none, 0..4 a school, 6 back
  float switchDelay = 1.0f;
};

extern BasicTrainingScreen TheBasicTrainingScreen;
