#pragma once
// The soldier marks: small textured squares under or above the soldiers (a
// nation mark under each soldier of a selected group, the command areas
// while the show-all key is held, pointers above the current soldier, blood
// marks under the fallen), drawn once per frame after the marker elements.
// It also keeps the pool of one-frame marker elements the group order
// display borrows. One per loaded battle world.
#include <cstdint>

#include "core/ObjectRef.h"
#include "core/Renderable.h"
#include "visuals/EffectDrawing.h"
#include "visuals/MarkerElement.h"

class soldier;

// The options' mark switches, which live with the options above the battle.
struct MarkOptionHooks {
  bool (*fallenMarks)() = [] { return true; };      // ShowCasualtyMarks: blood under the fallen
  bool (*allSoldierMarks)() = [] { return true; };  // ShowUnitMarks: every soldier's nation mark
  bool (*groupCounter)() = [] { return true; };     // GroupRing: the groups' mark counters run
};
void SetMarkOptionHooks(const MarkOptionHooks& hooks);
const MarkOptionHooks& GetMarkOptionHooks();

// The battle panel's group monitors, which live in the in-battle interface:
// the marks ask it each frame to highlight the monitor of the group under
// the mouse (-1 first, to clear the highlight). The program fills it with
// InGamePanel::HighlightGroup; without a panel nothing is highlighted.
struct SoldierMonitorHooks {
  void (*refreshSoldierMonitors)(int32_t group) = [](int32_t) {};
};
void SetSoldierMonitorHooks(const SoldierMonitorHooks& hooks);
const SoldierMonitorHooks& GetSoldierMonitorHooks();

// What one mark request comes to for a soldier: the texture, the square's
// scale, how high it is lifted, and how it lies (fallen: flat under the
// body, drawn over it; upright: standing up toward the camera; else flat,
// turned with the soldier).
struct SoldierMarkLayout {
  bool drawn = false;
  int32_t texture = -1;
  RwV3d scale{1.0f, 1.0f, 1.0f};
  float lift = 0.0f;
  bool fallen = false;
  bool upright = false;
};

class SoldierDataGraphicsController : public Renderable {
 public:
  static constexpr int32_t kPriority = 127;
  static constexpr int32_t kPoolSize = 6096;
  static constexpr int32_t kTextureCount = 50;
  // Requests of DrawSoldierMark besides a texture index.
  static constexpr int32_t kOwnMark = 0;
  static constexpr int32_t kSelectedMark = 16;
  static constexpr int32_t kOtherSideMark = 17;
  static constexpr int32_t kViewerSideMark = 18;
  static constexpr int32_t kVehicleShadow = 15;
  static constexpr int32_t kFirstPointer = 41;

  SoldierDataGraphicsController();
  ~SoldierDataGraphicsController() override;

  void Render() override;
  int32_t Query() override { return 0; }

  // A new one-frame element of the texture from a to b in the next pool
  // slot; null (nothing drawn, a diagnostic once a frame) when the pool is
  // full or there is no element controller.
  MarkerElement* BorrowElement(int32_t textureIndex, const RwV3d& a, const RwV3d& b);
  // Drops every pooled element; the pool is empty afterwards.
  void ReleaseElements();
  int32_t PoolCount() const { return poolCount_; }
  MarkerElement* PoolElement(int32_t i) const;

  void DrawMarks();
  void DrawSoldierMark(soldier& unit, int32_t mark, float lift);
  // The choice DrawSoldierMark draws: the skips, the soldier's mark frame
  // advanced, the texture, scale and lift. Nothing drawn for a skip.
  static SoldierMarkLayout ChooseSoldierMark(soldier& unit, int32_t mark, float lift);
  // The group's mark counter runs 1, 2, 3, 4, 1 ...
  static void AdvanceGroupCounter(soldier& unit, int32_t group);

  RwTexture* GetTexture(int32_t index) const;
  const EffectVertex* Square() const { return square_; }

 private:
  ObjectRef pool_[kPoolSize];
  int32_t poolCount_ = 0;
  bool poolFullReported_ = false;
  EffectVertex square_[4];
  RwTexture* textures_[kTextureCount] = {};
};

// A size value of the vehicle the soldier stands for (its class record's
// word, read as a float: 25 across, 26 along); 0 without a vehicle.
float VehicleSizeValue(const soldier& unit, int32_t word);

// Made by the battle-world load, deleted by its unload; null otherwise.
extern SoldierDataGraphicsController* TheSoldierMarkers;
