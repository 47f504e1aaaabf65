#pragma once
// One building: a placed model from "models\Buildings\" whose atomics carry
// number tags in their user data (walls facing one of four sides, roof
// pieces), its place in the building table and the id it stamps into the
// element grid over its ground, its damage (the model swapped for its
// damaged variants, the base name followed by "d", the state and ".dff", as
// blast damage adds up past its style's thresholds) and the cut-away flag
// that hides near walls and the roof. The table and the operations on all
// buildings are in world/Buildings.h.
#include <cstdint>

#include "platform/kit/Atomic.h"
#include "platform/kit/Math.h"
#include "world/ClumpWrapperClass.h"

class BuildingClass {
 public:
  // The parts the cut-away reads: the first ten atomics of the model.
  static constexpr int32_t kMaxParts = 10;
  static constexpr int32_t kMaxDamageState = 9;
  static constexpr int32_t kStyles = 3;

  // One atomic of the model with its tags.
  struct Part {
    RpAtomic* atomic = nullptr;
    int32_t tag = -1;        // walls 0-39 (ten to a side), roof 50-59
    int32_t secondTag = -1;  // ten times the building's damage style
    int32_t valid = 0;
    float facing = 0.0f;  // radians in [0, 2 pi); 0 for a part that is no wall
  };

  BuildingClass() = default;
  // The model leaves the kit world with the building.
  ~BuildingClass();
  BuildingClass(const BuildingClass&) = delete;
  BuildingClass& operator=(const BuildingClass&) = delete;

  // Solid when the path is one of the models whose walls are never cut away.
  void CheckSolidModel(const char* path);
  // The parts from the model's atomics in the kit's order and their tags,
  // the style from the second tags, the radius, and each wall's facing.
  void CollectParts();
  // The state the model's name says it is in (the last character after a
  // letter: "...d2" is state 2, with the damage that led into it), and the
  // highest state with a model file after it.
  void FindDamageStates();
  // The model of the state `steps` on (at most the last; reaching it turns
  // the ground to ruin). False when the building is in its last state.
  bool AdvanceDamageState(int32_t steps);
  // Marks the terrain under the building on fire; -1 in the last state, in
  // style 2 and when the building was never stamped; else `fire`.
  int32_t SetOnFire(int32_t fire);
  // The ground under the building becomes its ruin terrain.
  void ClearTiles();
  // Stamps `tileId` over the building-ground region under the building;
  // nothing when its footprint holds no building ground.
  void RegisterInTiles(int32_t tileId);

  // The building-ground cell nearest the middle of the footprint squares
  // (the first found in squares of growing side up to k); false when none.
  bool FindGroundCell(int32_t* x, int32_t* z) const;
  // Side of the square the footprint searches and fire and ruin cover.
  int32_t FootprintSide() const;

  Part parts[kMaxParts];
  RwV3d position{0.0f, 0.0f, 0.0f};  // the world file's position, raised
  float heading = 0.0f;
  float radius = 0.0f;
  float floorHeight = 0.0f;
  ClumpWrapperClass model;
  int32_t partCount = 0;
  int32_t slot = 0;
  bool showInterior = false;
  bool hasDamageStates = false;
  int32_t damage = 0;
  int32_t damageState = 0;
  int32_t lastDamageState = 0;
  int32_t style = 0;
  int32_t fire = 0;
  int32_t tileId = -1;  // -1 until stamped, so that no cell finds it before
  int32_t tileByte = 0;
  bool solid = false;
};
