#pragma once
// _ScenarioOptionsStreamer: the snapshot of the game set-up a saved game
// carries ("_ScenarioOptionsStreamer"): side, score levels, time limit,
// realism switches, kind of game, accuracy, speed, the three names and the
// support delays, each a copy of the options field of the same name. Saved
// games write and read it; nothing applies it back to the options.
#include <cstdint>

#include "core/Object.h"
#include "core/String.h"

class ObjectStream;

namespace TQ_AI {
class AIOptionsC;
}

class _ScenarioOptionsStreamer : public TQ_Util::Object {
 public:
  _ScenarioOptionsStreamer() = default;
  // A copy of the options' set-up fields.
  explicit _ScenarioOptionsStreamer(const TQ_AI::AIOptionsC& options);

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  int32_t PlayerSide = -1;
  int32_t SideScoreLevel[2] = {-1, -1};
  int32_t TimeLimit = -1;
  bool MoraleOff = false;
  bool FixedSoldierAttributes = false;
  bool ShowAllUnits = false;
  bool VictoryLocationHold = false;
  int32_t GameKind = -1;
  int32_t AccuracyLevel = -1;
  int32_t GameSpeed = -1;
  String ScenarioName;
  String ExtraName;
  String SaveName;
  uint32_t AirSupportDelay = 30000;
  uint32_t ArtillerySupportDelay = 30000;
  uint32_t NavalSupportDelay = 30000;
};
