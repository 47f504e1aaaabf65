#pragma once
// The map-analysis manager with the battle's ownership map.
#include <cstdint>

#include "platform/kit/Math.h"

namespace BKAI {

class CMapManager {
 public:
  // Once per step while the session is neither stalled nor paused.
  void Update();
  // A battle loads: the analysis starts afresh.
  void Init();
  // The ownership map's size in cells.
  void SetSize(int32_t width, int32_t depth);
  // The battle's victory points and control areas into the map.
  void ImportScenarioPoints();
  void ImportScenarioAreas();
  // The two analysis steps of a battle's start.
  void AnalyseBattleStart();
  // The battle ends: the analysis stops.
  void Shutdown();
  // The victory points the side holds.
  int32_t VictoryPoints(int32_t side) const;

  // Stand-ins until the map analysis is built: the analysis switch does
  // nothing, no point is a deployment square and no side holds every
  // victory location.
  void Activate() {}
  void Deactivate() {}
  bool CanDeployAt(const RwV3d&) const { return false; }
  bool AllVictoryLocationsHeldBy(int32_t) const { return false; }

  int32_t Width() const { return width_; }
  int32_t Depth() const { return depth_; }

 private:
  int32_t width_ = 0;
  int32_t depth_ = 0;
};

}  // namespace BKAI

// The one manager, a static object.
extern BKAI::CMapManager* TheMapManager;
