// The buildings: the buildings chunk made into the table with the default
// house for names that name nothing, the parts and their tags, the damage
// states from the model names and files, blasts that swap the model and turn
// the ground to ruin, fire, the building ids stamped into the element grid
// and the lookups that read them, and the cut-away from a low camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/Random.h"
#include "platform/kit/World.h"
#include "platform/win32/Files.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoModels.h"
#include "tools/demodata/ModelBuilder.h"
#include "tools/demodata/ModelWriter.h"
#include "tools/demodata/WorldFileWriter.h"
#include "world/BuildingBattleHooks.h"
#include "world/Buildings.h"
#include "world/ElementMapClass.h"
#include "world/ElementTable.h"
#include "world/EnvironmentSystem.h"
#include "world/GridFrame.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileStream.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int32_t kCells = 40;  // 100 x 100 units
// Element types of the test table.
constexpr uint8_t kOpen = 0;
constexpr uint8_t kHouseGround = 20;
constexpr uint8_t kRuin = 30;
constexpr uint8_t kBoundary = 29;

std::vector<std::pair<int32_t, int32_t>> g_fire;
std::vector<std::vector<int32_t>> g_ruin;
std::vector<int32_t> g_occupied;

class Buildings : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearPathCache();
    WriteModel("models/Buildings/house_a_01.dff", demodata::BuildHouse(0, 0));
    WriteModel("models/Buildings/house_a_01d1.dff", demodata::BuildHouse(1, 0));
    WriteModel("models/Buildings/house_a_01d2.dff", demodata::BuildHouse(2, 0));
    WriteModel("models/Buildings/house_b_01.dff", demodata::BuildHouse(0, 1));
    WriteModel("models/Buildings/house_c_01d2.dff", demodata::BuildHouse(2, 0));
    WriteModel("models/Buildings/house_c_01d3.dff", demodata::BuildHouse(2, 0));
    WriteModel("models/Buildings/house_kp_01.DFF", demodata::BuildHouse(0, 2));

    table_.assign(kElementTableCapacity, element_record{});
    elements_data_base = table_.data();
    for (uint8_t t : {kHouseGround, kBoundary}) table_[t].words[kElementFlags] = kElementBuildingGround;
    table_[kHouseGround].words[kElementRuinType] = kRuin;
    EnvLib_ElementMap = &map_;
    map_.Init(kCells, kCells, 0, 0, 0);
    for (int32_t x = 0; x < kCells; ++x) {
      for (int32_t z = 0; z < kCells; ++z) map_.GetCell(x, z)->type = kOpen;
    }
    GridFrame.SetBounds(1, 1, kCells, kCells, RwV3d{0, 0, 0});
    RwBBox box{{1000, 1000, 1000}, {-1000, -1000, -1000}};
    world_ = RpWorldCreate(&box);
    EnvLib_World = world_;

    g_fire.clear();
    g_ruin.clear();
    g_occupied.clear();
    BuildingBattleHooks hooks;
    hooks.setCellOnFire = [](int32_t x, int32_t z) { g_fire.emplace_back(x, z); };
    hooks.setCellTerrainType = [](int32_t x, int32_t z, int32_t type) { g_ruin.push_back({x, z, type}); };
    hooks.markOccupiedBuildings = [](void (*mark)(int32_t)) {
      for (int32_t b : g_occupied) mark(b);
    };
    SetBuildingBattleHooks(hooks);
  }
  void TearDown() override {
    ClearAllBuildings();
    HoveredBuilding = -1;
    SetBuildingBattleHooks({});
    EnvLib_World = nullptr;
    RpWorldDestroy(world_);
    EnvLib_ElementMap = nullptr;
    elements_data_base = nullptr;
    platform::ClearPathCache();
  }

  static void WriteModel(const std::string& path, RpClump* clump) {
    const std::vector<uint8_t> bytes = demodata::WriteAndDestroy(clump);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Reads a buildings chunk of these records.
  bool Read(const std::vector<demodata::PlacedObjectData>& records) {
    demodata::WorldFileWriter w;
    demodata::WritePlacedObjectsChunk(w, kChunkBuildings, records);
    demodata::WriteEndChunk(w);
    const std::vector<uint8_t>& bytes = w.Bytes();
    std::ofstream("b.wld", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    platform::ClearPathCache();
    WorldFileStream stream("b.wld", "rb");
    WorldFileReader reader(&stream, nullptr);
    return reader.Parse();
  }
  static demodata::PlacedObjectData House(const std::string& file, float x, float z, float heading = 0.0f) {
    return demodata::PlacedObjectData{"models\\" + file, heading, x, 1.0f, z};
  }
  // Building ground over the cells [x0, x1) x [z0, z1).
  void Ground(int32_t x0, int32_t x1, int32_t z0, int32_t z1, uint8_t type = kHouseGround) {
    for (int32_t x = x0; x < x1; ++x) {
      for (int32_t z = z0; z < z1; ++z) map_.GetCell(x, z)->type = type;
    }
  }
  static int32_t Tile(int32_t x, int32_t z) { return x * kCells + z; }
  static bool Hidden(const BuildingClass::Part& p) { return RpAtomicGetFlags(p.atomic) == 0; }

  demodata::ModelKit kit_;
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir inDir_{dir_.path()};
  testing_support::CapturedLog log_;
  std::vector<element_record> table_;
  ElementMapClass map_;
  RpWorld* world_ = nullptr;
};

TEST_F(Buildings, TheChunkMakesTheTableWithTheDefaultHouseForNamesThatNameNothing) {
  ASSERT_TRUE(Read({House("house_a_01.dff", 20, 30, 0.5f),
                    House("nothing_here.dff", 60, 30),
                    {"models\\", 0, 5, 1, 5},
                    House("house_kp_01.DFF", 80, 80)}));
  ASSERT_EQ(BuildingCount, 4);
  const BuildingClass& a = *BuildingTable[0];
  EXPECT_EQ(a.slot, 0);
  EXPECT_FLOAT_EQ(a.position.y, 1.36f);
  EXPECT_FLOAT_EQ(a.floorHeight, 1.56f);
  EXPECT_FLOAT_EQ(a.heading, 0.5f);
  EXPECT_FLOAT_EQ(a.model.GetPosition().y, 1.36f);
  EXPECT_FLOAT_EQ(a.model.GetHeading(), 0.5f);
  EXPECT_EQ(a.model.Mask(), kCollideBuilding);
  EXPECT_STREQ(a.model.Name(), "models\\Buildings\\house_a_01.dff");
  EXPECT_TRUE(a.model.Flags() & ClumpWrapperClass::kInWorld);
  EXPECT_FALSE(a.solid);
  EXPECT_EQ(a.fire, 0);
  EXPECT_EQ(a.damageState, 0);
  EXPECT_EQ(a.lastDamageState, 2);
  EXPECT_TRUE(a.hasDamageStates);
  EXPECT_GT(a.radius, 4.0f);
  for (int32_t i : {1, 2}) {
    EXPECT_STREQ(BuildingTable[i]->model.Name(), "models\\buildings\\house_a_01.dff") << i;
    EXPECT_EQ(BuildingTable[i]->lastDamageState, 2);
  }
  EXPECT_TRUE(log_.Saw("Building 1 stands in as the default house"));
  EXPECT_TRUE(BuildingTable[3]->solid);
  EXPECT_EQ(BuildingTable[3]->style, 2);
  EXPECT_FALSE(BuildingTable[3]->hasDamageStates);
  EXPECT_EQ(RpWorldGetNumClumps(world_), 4);
  ClearAllBuildings();
  EXPECT_EQ(BuildingCount, 0);
  EXPECT_EQ(BuildingTable[0], nullptr);
  EXPECT_EQ(RpWorldGetNumClumps(world_), 0);
}

TEST_F(Buildings, RecordsPastTheHundredthAreReadAndLeftOut) {
  std::vector<demodata::PlacedObjectData> many(102, House("house_b_01.dff", 50, 50));
  ASSERT_TRUE(Read(many));
  EXPECT_EQ(BuildingCount, 100);
  EXPECT_TRUE(log_.Saw("102 buildings: those past the 100th are left out"));
}

// Walls face out of the side their tag names, turned by the heading; roof
// pieces and untagged parts face 0; the second tag gives the style.
TEST_F(Buildings, PartsCarryTheirTagsAndFacings) {
  ASSERT_TRUE(Read({House("house_b_01.dff", 50, 50, 4.0f)}));
  const BuildingClass& b = *BuildingTable[0];
  ASSERT_EQ(b.partCount, 8);  // four walls, a floor, two roof slopes, a ridge
  EXPECT_EQ(b.style, 1);
  const int32_t tags[8] = {0, 10, 20, 30, -1, 50, 51, 52};
  const float facing[8] = {4.0f + kPi, 4.0f + 1.5f * kPi - 2 * kPi, 4.0f, 4.0f + 0.5f * kPi, 0, 0, 0, 0};
  for (int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.parts[i].tag, tags[i]);
    EXPECT_EQ(b.parts[i].secondTag, tags[i] == -1 ? -1 : 10);
    EXPECT_NEAR(b.parts[i].facing, std::fmod(facing[i], 2 * kPi), 1e-5f);
    EXPECT_EQ(b.parts[i].valid, 1);
    EXPECT_NE(b.parts[i].atomic, nullptr);
  }
}

TEST_F(Buildings, OnlyTheFirstTenAtomicsBecomeParts) {
  demodata::ModelBuilder builder;
  for (int32_t i = 0; i < 12; ++i) {
    RwFrame* f = builder.AddFrame(nullptr, {static_cast<float>(i), 0, 0});
    demodata::ModelBuilder::TagText(f, std::to_string(i) + " 5");
    demodata::MeshBuilder mesh;
    mesh.AddMaterial(demodata::MakeMaterial({200, 200, 200, 255}));
    mesh.Box({0, 0, 0}, {0.4f, 0.4f, 0.4f});
    builder.AddAtomic(f, mesh.Build());
  }
  WriteModel("models/Buildings/shed.dff", builder.Take());
  ASSERT_TRUE(Read({House("shed.dff", 50, 50)}));
  const BuildingClass& b = *BuildingTable[0];
  EXPECT_EQ(b.partCount, 10);
  EXPECT_EQ(b.parts[9].tag, 9);
  EXPECT_EQ(b.style, 0);
}

// "...d2" is a building in state 2, with the damage that led into it, whose
// later states are the files after it.
TEST_F(Buildings, TheModelNameGivesTheStartingState) {
  ASSERT_TRUE(Read({House("house_c_01d2.dff", 50, 50), House("house_a_01d1.dff", 20, 20)}));
  const BuildingClass& c = *BuildingTable[0];
  EXPECT_EQ(c.damageState, 2);
  EXPECT_EQ(c.damage, 100);
  EXPECT_EQ(c.lastDamageState, 3);
  EXPECT_TRUE(c.hasDamageStates);
  const BuildingClass& a = *BuildingTable[1];
  EXPECT_EQ(a.damageState, 1);
  EXPECT_EQ(a.damage, 40);
  EXPECT_EQ(a.lastDamageState, 2);
}

// A blast of 45 on a style-0 building in state 0 (threshold 40) loads its
// state-1 model; 10 more (55) stay below 100; the last state turns the
// ground to ruin, and past it a blast cannot change the model.
TEST_F(Buildings, BlastsAdvanceTheDamageStates) {
  Ground(14, 30, 14, 30);
  ASSERT_TRUE(Read({House("house_a_01.dff", 52.5f, 52.5f)}));
  RegisterBuildingsInTileMap();
  BuildingClass& b = *BuildingTable[0];
  const RwV3d at{53, 2, 52};
  EXPECT_EQ(DamageNearestBuilding(at, 45.0f, 0), 0);
  EXPECT_EQ(b.damageState, 1);
  EXPECT_STREQ(b.model.Name(), "models\\Buildings\\house_a_01d1.dff");
  EXPECT_EQ(b.model.Mask(), kCollideBuilding);
  EXPECT_TRUE(b.model.Flags() & ClumpWrapperClass::kInWorld);
  EXPECT_EQ(b.partCount, 6);  // four walls, the floor, the rubble
  EXPECT_EQ(DamageNearestBuilding(at, 10.0f, 0), 1);
  EXPECT_EQ(b.damage, 55);
  EXPECT_EQ(b.damageState, 1);
  EXPECT_TRUE(g_ruin.empty());
  EXPECT_EQ(DamageNearestBuilding(at, 50.5f, 0), 0);  // 105 > 100
  EXPECT_EQ(b.damageState, 2);
  EXPECT_STREQ(b.model.Name(), "models\\Buildings\\house_a_01d2.dff");
  const auto k = static_cast<size_t>(b.FootprintSide());
  ASSERT_EQ(g_ruin.size(), k * k);  // the k x k square under it, all its ground
  for (const std::vector<int32_t>& cell : g_ruin) EXPECT_EQ(cell[2], kRuin);
  EXPECT_EQ(DamageNearestBuilding(at, 500.0f, 0), -1);
  EXPECT_EQ(b.damageState, 2);
  // Missed, or hit with nothing: 1.
  EXPECT_EQ(DamageNearestBuilding({90, 2, 90}, 45.0f, 1), 1);
  EXPECT_EQ(DamageNearestBuilding(at, 0.0f, 0), 1);
}

TEST_F(Buildings, FireMarksTheGroundUnlessInTheLastStateOrOfStyleTwo) {
  Ground(14, 30, 14, 30);
  Ground(2, 6, 2, 6);
  ASSERT_TRUE(Read({House("house_a_01.dff", 52.5f, 52.5f), House("house_kp_01.DFF", 10, 10)}));
  RegisterBuildingsInTileMap();
  EXPECT_EQ(DamageNearestBuilding({52, 2, 53}, 0.0f, 3), 0);
  EXPECT_EQ(BuildingTable[0]->fire, 3);
  const auto k = static_cast<size_t>(BuildingTable[0]->FootprintSide());
  ASSERT_EQ(g_fire.size(), k * k);
  for (auto [x, z] : g_fire) EXPECT_EQ(map_.GetCell(x, z)->building, 1);
  g_fire.clear();
  EXPECT_EQ(BuildingTable[1]->SetOnFire(2), -1);  // style 2
  BuildingTable[0]->damageState = BuildingTable[0]->lastDamageState;
  EXPECT_EQ(BuildingTable[0]->SetOnFire(2), -1);
  EXPECT_TRUE(g_fire.empty());
}

// Each building's id goes over the building ground around it; two
// buildings on touching ground become one region of the second id, unless
// a type-29 cell parts them. A building without ground under its footprint
// is stamped nowhere and found nowhere.
TEST_F(Buildings, StampsAndLookups) {
  Ground(4, 10, 4, 8);
  Ground(10, 16, 4, 8);
  Ground(4, 10, 20, 24);
  Ground(10, 11, 20, 24, kBoundary);
  Ground(11, 17, 20, 24);
  ASSERT_TRUE(
      Read({House("house_b_01.dff", 17.5f, 15), House("house_b_01.dff", 32.5f, 15), House("house_b_01.dff", 17.5f, 55),
            House("house_b_01.dff", 35, 55), House("house_b_01.dff", 80, 80)}));
  EXPECT_EQ(FindBuildingIdAtTile(Tile(5, 5)), -1);  // before the stamps
  EXPECT_EQ(RegisterBuildingsInTileMap(), 5);
  // Merged: the second stamp took the first building's ground too.
  EXPECT_EQ(map_.GetCell(5, 5)->building, 2);
  EXPECT_EQ(map_.GetCell(15, 7)->building, 2);
  EXPECT_EQ(FindBuildingIdAtTile(Tile(5, 5)), 1);
  // Parted by the boundary cells.
  EXPECT_EQ(map_.GetCell(5, 21)->building, 3);
  EXPECT_EQ(map_.GetCell(12, 21)->building, 4);
  EXPECT_EQ(FindBuildingIdAtTile(Tile(5, 21)), 2);
  EXPECT_EQ(FindBuildingIdAtTile(Tile(16, 23)), 3);
  EXPECT_EQ(BuildingTable[4]->tileId, -1);
  EXPECT_EQ(FindBuildingIdAtTile(Tile(32, 32)), -1);
  // Points: by their cell; only on building ground for the hovered one.
  EXPECT_EQ(FindBuildingAtPoint({13, 0, 53}), 2);
  EXPECT_EQ(FindBuildingAtPoint({-1, 0, 53}), -1);
  EXPECT_EQ(FindBuildingAtPoint({100.5f, 0, 53}), -1);
  EXPECT_EQ(FindBuildingAtTile(Tile(5, 21)), 2);
  map_.GetCell(6, 21)->type = kOpen;  // its byte stays
  EXPECT_EQ(FindBuildingIdAtTile(Tile(6, 21)), 2);
  EXPECT_EQ(FindBuildingAtTile(Tile(6, 21)), -1);
  SetHoveredBuildingAt({16, 0, 53});
  EXPECT_EQ(HoveredBuilding, -1);  // not building ground: unchanged
  SetHoveredBuildingAt({13, 0, 53});
  EXPECT_EQ(HoveredBuilding, 2);
  EXPECT_FLOAT_EQ(BuildingFloorHeight(2), 1.56f);
  EXPECT_EQ(BuildingFloorHeight(7), 0.0f);
  EXPECT_EQ(FindBuildingIdAtTile(-1), -1);
  EXPECT_EQ(FindBuildingIdAtTile(kCells * kCells), -1);
}

// Points on the grid's first and last cells find the buildings there; a point
// off the grid on either axis finds nothing, also where the other axis lies
// on a building's ground.
TEST_F(Buildings, PointsOffTheGridFindNoBuilding) {
  Ground(0, 4, 0, 4);
  Ground(36, 40, 36, 40);
  ASSERT_TRUE(Read({House("house_b_01.dff", 5.0f, 5.0f), House("house_b_01.dff", 95.0f, 95.0f)}));
  ASSERT_EQ(RegisterBuildingsInTileMap(), 2);
  struct Case {
    float x, z;
    int32_t building;
  } cases[] = {{0.0f, 0.0f, 0},     {5.0f, 0.0f, 0},     {0.0f, 5.0f, 0},    {99.9f, 99.9f, 1},
               {5.0f, -0.1f, -1},   {-0.1f, 5.0f, -1},   {5.0f, -3.0f, -1},  {-3.0f, 5.0f, -1},
               {95.0f, 100.0f, -1}, {100.0f, 95.0f, -1}, {95.0f, 103.0f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
    EXPECT_EQ(FindBuildingAtPoint({c.x, 0.0f, c.z}), c.building);
    HoveredBuilding = -1;
    SetHoveredBuildingAt({c.x, 0.0f, c.z});
    EXPECT_EQ(HoveredBuilding, c.building);
  }
}

// From a low camera a building with the player's soldier inside hides the
// walls facing within 90 degrees of the view, and its roof at any pitch;
// one without hides the walls facing 1.7817963 or more away, unless it is
// solid or the camera stands over it; a high camera hides nothing else.
TEST_F(Buildings, TheCutAwayFromALowCamera) {
  ASSERT_TRUE(
      Read({House("house_a_01.dff", 20, 20), House("house_kp_01.DFF", 50, 50), House("house_b_01.dff", 80, 80)}));
  // Walls 0, 10, 20, 30 face pi, 3 pi / 2, 0, pi / 2; seen from yaw 0.2
  // they differ from the view by 2.94, 1.77, 0.2 and 1.37.
  struct Case {
    float pitch;
    std::vector<int32_t> occupied;
    int32_t cameraBuilding;
    int32_t hovered;
    std::vector<bool> hiddenA;  // walls 0, 10, 20, 30 then the roof of building 0
    std::vector<bool> hiddenKp;
  };
  const Case cases[] = {
      {0.3f, {0}, -1, -1, {false, false, true, true, true}, {false, false, false, false, false}},
      {0.3f, {}, -1, -1, {true, false, false, false, false}, {false, false, false, false, false}},
      {0.3f, {}, 0, -1, {false, false, false, false, false}, {false, false, false, false, false}},
      {0.7f, {0}, -1, -1, {false, false, false, false, true}, {false, false, false, false, false}},
      {0.7f, {}, -1, 1, {false, false, false, false, false}, {false, false, false, false, true}},
      {0.3f, {}, -1, 1, {true, false, false, false, false}, {false, false, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " hovered " << c.hovered << " camera over "
                                    << c.cameraBuilding << " occupied " << c.occupied.size());
    g_occupied = c.occupied;
    HoveredBuilding = c.hovered;
    UpdateBuildingCutaway(0.2f, c.pitch, c.cameraBuilding);
    EXPECT_EQ(HoveredBuilding, -1);
    for (int32_t k = 0; k < 5; ++k) {
      const int32_t part = k < 4 ? k : 5;
      EXPECT_EQ(Hidden(BuildingTable[0]->parts[part]), c.hiddenA[static_cast<size_t>(k)]) << "part " << part;
      EXPECT_EQ(Hidden(BuildingTable[1]->parts[part]), c.hiddenKp[static_cast<size_t>(k)]) << "solid part " << part;
    }
    EXPECT_FALSE(Hidden(BuildingTable[0]->parts[4]));  // the floor
  }
}

}  // namespace
