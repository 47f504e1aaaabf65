#pragma once
// The map-analysis manager with the battle's ownership map.
namespace BKAI {

class CMapManager {
 public:
  // Once per step while the session is neither stalled nor paused.
  void Update();
};

}  // namespace BKAI

// The one manager, a static object.
extern BKAI::CMapManager* TheMapManager;
