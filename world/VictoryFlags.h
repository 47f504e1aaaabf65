#pragma once
// The victory flags: one animated flag model on each victory location of
// the battle, showing which side holds it and whether it is worth more than
// 2 points. The battle-file load reads the locations in; the battle start
// places the flags, seeds the danger map with their owners, closes the
// ground around them to vehicles and loads the models. Every step of a
// running battle each flag asks the danger map who holds its ground; a
// change is told to the battle's message log and swaps the model. Created
// at battle start and freed at battle end (TheVictoryFlags). Main thread
// only; the update runs inside the lock-step simulation step.
#include <cstdint>

#include "world/VictoryFlagRecord.h"

class VictoryFlags {
 public:
  static constexpr int32_t kMaxFlags = 40;
  // A location's square measures 10 x 10 units: 4 x 4 terrain cells, one
  // danger cell.
  static constexpr float kSquareSize = 10.0f;
  // Battle message codes.
  static constexpr int32_t kMessageCaptured = 2;
  static constexpr int32_t kMessageLost = 3;

  // Each record's heading drawn from the kit's generator, in record order.
  VictoryFlags();
  // Destroys the models and their animations.
  ~VictoryFlags();
  VictoryFlags(const VictoryFlags&) = delete;
  VictoryFlags& operator=(const VictoryFlags&) = delete;

  // The current battle's victory locations, at most 40, with the owners the
  // computer opponent's map gives them. Nothing without a current campaign.
  // Always 0.
  int32_t LoadFromBattle();
  // Places every flag on its square, writes its owner into the danger map,
  // closes the 3 x 3 terrain cells around it to vehicles, then loads the
  // models. Squares outside the danger map are placed but stamp nothing.
  void StampTiles();
  void LoadAllFlagModels();
  // "models\vflags\vflag_<owner digit><1 when worth more than 2 points, else
  // 0>.dff", placed and turned; and its ".anm".
  bool LoadFlagModel(int32_t i);
  bool LoadFlagAnimation(int32_t i);
  // Once per step of the battle: while it runs, the owners from the danger
  // map, with their messages and models; always, the waving and turning.
  // `side`, the local player's, is not used.
  void Update(int32_t side);

  VictoryFlagRecord flags[kMaxFlags];
  int32_t count = 0;
};

// The battle's flags; null outside a battle.
extern VictoryFlags* TheVictoryFlags;
