#pragma once
// The map-analysis manager: owns the battle's ownership map and is the one
// door to it. The battle loader sizes it and fills it from the battle, the
// battle start prepares it, the frame update ticks it, the battle screen
// switches it on and off and asks it about deployment and victory
// locations, and the computer opponent takes the map itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "opponent/COwnershipMap.h"

namespace BKAI {

class CMapManager {
 public:
  CMapManager();
  ~CMapManager();
  CMapManager(const CMapManager&) = delete;
  CMapManager& operator=(const CMapManager&) = delete;

  // A fresh ownership map, active; true.
  bool Init();
  // No map until the next Init.
  void Shutdown();
  // Once per step while the session is neither stalled nor paused: the
  // map's analysis while active.
  void Update();

  // The map's size and its cells; false for a size the map refuses (below
  // 1 or beyond kMaxSide squares on a side).
  bool SetSize(int32_t width, int32_t height);
  static constexpr int32_t kMaxSide = 1000;
  // Whether (x, z) is a square of the map.
  bool HasSquare(int32_t x, int32_t z) const;
  int32_t Width() const { return map_ ? map_->Width() : 0; }
  int32_t Height() const { return map_ ? map_->Height() : 0; }
  CMapCell GetCell(int32_t x, int32_t y) const;
  std::vector<CMapCell> CopyCells() const;
  // The cells in place (none without a map): what a reader that only looks
  // takes, every frame, instead of a copy.
  const std::vector<CMapCell>& Cells() const;
  // Null without a map.
  COwnershipMap* GetOwnershipMap() const { return map_; }

  // The current battle's control locations, side 0's first; false without
  // a current campaign or without control locations.
  bool ImportControlAreas();
  bool ImportArea(int32_t x, int32_t z, int32_t value, int32_t side);
  // The current battle's victory locations, each held at first by the area
  // owner of its square; false without a current campaign.
  bool ImportVictoryLocations();
  int32_t QueryOwnership(int32_t x, int32_t y) const;
  void SetVictoryLocation(int32_t x, int32_t z, int32_t holder, int32_t control, int32_t points);
  bool AddVictoryLocation(int32_t x, int32_t z, int32_t points, int32_t side);
  void ClearVictoryLocation(int32_t x, int32_t z);

  void ComputeCellCorners();
  void BuildFrontiers();
  void ShowOwnership();
  void HideOwnership();
  void Activate();
  void Deactivate();
  // The point is in the local side's area, or free deployment is on.
  bool CanDeployAt(const RwV3d& point) const;
  bool AllVictoryLocationsHeldBy(int32_t side) const;
  int32_t VictoryPoints(int32_t side) const;

  bool IsActive() const { return active_; }

 private:
  bool active_ = false;
  std::vector<std::unique_ptr<CMap>> layers_;
  COwnershipMap* map_ = nullptr;
};

}  // namespace BKAI

// The one manager, a static object.
extern BKAI::CMapManager* TheMapManager;
