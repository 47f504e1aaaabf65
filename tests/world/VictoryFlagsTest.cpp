// The victory flags and the explosion debris: the locations read in with
// their owners, the flags placed on their squares with the danger map and
// the vehicles' ground seeded, the owners followed with their messages and
// models, the waving and turning; the debris files read once, thirty pieces
// spawned from memory, grown old and retired.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/AppStep.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Random.h"
#include "platform/kit/World.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoModels.h"
#include "tools/demodata/ModelBuilder.h"
#include "tools/demodata/ModelWriter.h"
#include "world/EnvironmentSystem.h"
#include "world/ExplosionDebris.h"
#include "world/VictoryFlagHooks.h"
#include "world/VictoryFlags.h"

namespace {

// Squares as the battle lists them, not world units. An owner of -1 stands for a square the map
// knows no owner for.
struct Location {
  int32_t x, z, points, owner;
};

// What the hooks answer and what they were told.
std::vector<Location> g_locations;
// When false, the location count is answered as -1, which LoadFromBattle must treat as no flags.
bool g_campaign = true;
// Owners are asked for again only while this is true; tests set it after placing the flags to
// start the polling.
bool g_running = false;
// The one owner answered for whichever danger cell is asked about, so flags inside the danger map
// all change hands together.
int32_t g_heldFlags = 0;
// When false, the owner query reports failure but still writes g_heldFlags, so a caller that
// ignored the result would show up.
bool g_mapKnown = true;
// Danger cell and owner in the order they were set. The owner passes through a uint8_t, so -1 is
// recorded as 255.
std::vector<std::pair<int32_t, int32_t>> g_dangerOwners;
// Terrain cells as x and z, in the order they were closed; the stamping test compares that order
// too.
std::vector<std::pair<int32_t, int32_t>> g_closed;
// Event code and side, oldest first.
std::vector<std::pair<int32_t, int32_t>> g_messages;

// A relative path lands in the test's temporary directory, which is the current one while the
// fixture lives. The stream is a temporary, so the file is flushed and closed before the function
// returns.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds a small install in a temporary directory, an empty world and hooks that answer from the
// globals above. Tests create their VictoryFlags or ExplosionDebris as locals, after SetUp has
// written the files and before TearDown destroys the world.
class FlagsAndDebris : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six flag models: the first digit is the owner shown, with 2 for neutral, and the second is 1
    // for the major variant. Owner 2 and major 1 give vflag_21.
    for (int32_t owner = 0; owner < 3; ++owner) {
      for (int32_t major = 0; major < 2; ++major) {
        const std::string stem = "models/vflags/vflag_" + std::to_string(owner) + std::to_string(major);
        WriteFile(stem + ".dff", demodata::WriteAndDestroy(demodata::BuildVictoryFlag(owner, major == 1)));
        WriteFile(stem + ".anm", demodata::WriteAndDestroy(demodata::BuildFlagClip()));
      }
    }
    for (int32_t i = 0; i < 5; ++i) {
      // File numbers start at 1 while block indices start at 0: index 2 is exp_debree_03.
      const std::string stem = "models/vflags/exp_debree_0" + std::to_string(i + 1);
      WriteFile(stem + ".dff", demodata::WriteAndDestroy(demodata::BuildDebris(i)));
      WriteFile(stem + ".anm", demodata::WriteAndDestroy(demodata::BuildDebrisClip(i)));
    }
    // Each test has its own directory, so paths remembered from an earlier one must not be used
    // here.
    platform::ClearPathCache();
    // RwBBox takes the upper corner first, then the lower one.
    RwBBox box{{1000, 1000, 1000}, {-1000, -1000, -1000}};
    world_ = RpWorldCreate(&box);
    EnvLib_World = world_;
    // Expected clip times and lifetimes below count in steps of this length: five updates make 0.5
    // seconds.
    App_StepSeconds = 0.1f;

    // These globals outlive the fixture, so what one test leaves behind must be reset before the
    // next.
    g_locations.clear();
    g_campaign = true;
    g_running = false;
    g_heldFlags = 0;
    g_mapKnown = true;
    g_dangerOwners.clear();
    g_closed.clear();
    g_messages.clear();
    VictoryFlagHooks hooks;
    hooks.locationCount = [] { return g_campaign ? static_cast<int32_t>(g_locations.size()) : -1; };
    hooks.location = [](int32_t i, int32_t* x, int32_t* z, int32_t* points) {
      const Location& l = g_locations[static_cast<size_t>(i)];
      *x = l.x;
      *z = l.z;
      *points = l.points;
      return true;
    };
    // The first match wins, so a list that repeats a square gives every copy the first one's
    // owner.
    hooks.queryOwnership = [](int32_t x, int32_t z) {
      for (const Location& l : g_locations) {
        if (l.x == x && l.z == z) return l.owner;
      }
      return -1;
    };
    // Four terrain cells make one flag square, so 16 cells give squares 0 to 3 each way and a flag
    // on square 4 lies outside.
    hooks.terrainGridSize = [](int32_t* w, int32_t* d) {
      *w = 16;  // a danger map of 4 x 4
      *d = 16;
      return true;
    };
    hooks.setDangerOwner = [](int32_t cell, uint8_t owner) { g_dangerOwners.emplace_back(cell, owner); };
    hooks.resolveOwner = [](int32_t, int32_t* owner) {
      *owner = g_heldFlags;
      return g_mapKnown;
    };
    hooks.closeCellToVehicles = [](int32_t x, int32_t z) { g_closed.emplace_back(x, z); };
    hooks.battleRunning = [] { return g_running; };
    hooks.postBattleEvent = [](int32_t code, int32_t side) { g_messages.emplace_back(code, side); };
    SetVictoryFlagHooks(hooks);
    // The hook captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    platform::SetMessageBoxHook([this](const platform::MessageBoxRecord& box) {
      boxes_.push_back(box.text);
      return 1;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook(nullptr);
    SetVictoryFlagHooks({});
    // Cleared before the world is destroyed, so the global never points at a freed world.
    EnvLib_World = nullptr;
    RpWorldDestroy(world_);
    platform::ClearPathCache();
  }

  // Flags read in and placed.
  static void Place(VictoryFlags& flags, std::vector<Location> locations) {
    // The order matters: loading leaves plain square numbers in the positions, and stamping turns
    // them into world positions and needs the loaded owners and points.
    g_locations = std::move(locations);
    flags.LoadFromBattle();
    flags.StampTiles();
  }

  demodata::ModelKit kit_;
  // Declared before inDir_, so on destruction the old current directory is restored first and the
  // temporary one is removed after.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir inDir_{dir_.path()};
  testing_support::CapturedLog log_;
  std::vector<std::string> boxes_;
  RpWorld* world_ = nullptr;
};

// The generator is seeded twice with the same value: once to work out the expected headings, once
// for the constructor, which must take one draw per flag in index order and none before them.
TEST_F(FlagsAndDebris, EachFlagTakesAHeadingFromTheKitGenerator) {
  RpRandomSeed(5);
  std::vector<float> want;
  for (int32_t i = 0; i < VictoryFlags::kMaxFlags; ++i) {
    // The heading is a full turn divided by 1 to 200. A remainder of 0 counts as 200, which avoids
    // dividing by zero: a draw of 400 gives about 0.0314 radians, a draw of 401 gives 6.283.
    const uint32_t r = RpRandom() % 200;
    want.push_back(6.2831855f / static_cast<float>(r == 0 ? 200 : r));
  }
  RpRandomSeed(5);
  VictoryFlags flags;
  for (int32_t i = 0; i < VictoryFlags::kMaxFlags; ++i) EXPECT_FLOAT_EQ(flags.flags[i].heading, want[i]) << i;
  EXPECT_EQ(flags.count, 0);
  EXPECT_EQ(flags.flags[0].points, -1);
  EXPECT_EQ(flags.flags[0].owner, -1);
}

TEST_F(FlagsAndDebris, LocationsAreReadWithTheOwnersTheMapGives) {
  VictoryFlags flags;
  g_campaign = false;
  g_locations = {{1, 2, 3, 0}};
  EXPECT_EQ(flags.LoadFromBattle(), 0);
  EXPECT_EQ(flags.count, 0);  // no campaign: no flags

  g_campaign = true;
  // Loading again starts over rather than adding to the list. The positions checked below are
  // still square numbers, since nothing has been stamped.
  g_locations = {{1, 2, 3, 0}, {3, 0, 1, 1}, {0, 3, 2, -1}};
  flags.LoadFromBattle();
  ASSERT_EQ(flags.count, 3);
  EXPECT_FLOAT_EQ(flags.flags[0].position.x, 1.0f);
  EXPECT_FLOAT_EQ(flags.flags[0].position.z, 2.0f);
  EXPECT_EQ(flags.flags[0].points, 3);
  EXPECT_EQ(flags.flags[1].owner, 1);
  EXPECT_EQ(flags.flags[1].displayedOwner, 1);
  // Unknown to the map: the neutral flag is shown.
  EXPECT_EQ(flags.flags[2].owner, -1);
  EXPECT_EQ(flags.flags[2].displayedOwner, 2);

  // More locations than the array holds must not run past its end; the count stops at kMaxFlags.
  g_locations.assign(45, Location{1, 1, 1, 0});
  flags.LoadFromBattle();
  EXPECT_EQ(flags.count, VictoryFlags::kMaxFlags);
}

// Each flag stands in the middle of its 10-unit square, 1 unit below the
// ground, with its owner in the danger cell and the 3 x 3 terrain cells
// around it closed to vehicles; a square outside the danger map seeds
// nothing. The model's last digit says whether it is worth more than 2.
TEST_F(FlagsAndDebris, StampingPlacesTheFlagsAndSeedsTheGrids) {
  VictoryFlags flags;
  Place(flags, {{1, 2, 3, 0}, {3, 0, 2, -1}, {4, 1, 1, 1}});
  ASSERT_EQ(flags.count, 3);
  const VictoryFlagRecord& a = flags.flags[0];
  // Square 1 spans 10 to 20, so its middle is 15; square 2 gives 25.
  EXPECT_FLOAT_EQ(a.position.x, 15.0f);
  EXPECT_FLOAT_EQ(a.position.z, 25.0f);
  EXPECT_FLOAT_EQ(a.position.y, -1.0f);  // no land: the ground stays at 0
  // The cell index is x times the map's depth of 4, plus z. Square (3, 0) therefore gives 12, and
  // x = 4 is off the map and gives -1.
  EXPECT_EQ(a.dangerCell, 4 * 1 + 2);
  EXPECT_EQ(flags.flags[1].dangerCell, 12);
  EXPECT_EQ(flags.flags[2].dangerCell, -1);
  // Only the two flags inside the map appear, and the unknown owner -1 arrives as the byte 255.
  const std::vector<std::pair<int32_t, int32_t>> owners = {{6, 0}, {12, 255}};
  EXPECT_EQ(g_dangerOwners, owners);
  std::vector<std::pair<int32_t, int32_t>> closed;
  // The middle terrain cell is the square times 4, plus 2: square (1, 2) has its middle at (6,
  // 10), so x runs from 5 to 7 and z from 9 to 11.
  for (int32_t x = 5; x <= 7; ++x) {
    for (int32_t z = 9; z <= 11; ++z) closed.emplace_back(x, z);
  }
  for (int32_t x = 13; x <= 15; ++x) {
    for (int32_t z = 1; z <= 3; ++z) closed.emplace_back(x, z);
  }
  EXPECT_EQ(g_closed, closed);
  // Worth 3 and held by side 0 gives 01. The next flag is worth exactly 2, which is not above the
  // limit, and has no known owner, so it shows the neutral 20.
  EXPECT_STREQ(a.model.Name(), "models\\vflags\\vflag_01.dff");
  EXPECT_STREQ(flags.flags[1].model.Name(), "models\\vflags\\vflag_20.dff");
  EXPECT_STREQ(flags.flags[2].model.Name(), "models\\vflags\\vflag_10.dff");
  for (int32_t i = 0; i < 3; ++i) {
    const VictoryFlagRecord& f = flags.flags[i];
    EXPECT_TRUE(f.model.Flags() & ClumpWrapperClass::kInWorld) << i;
    EXPECT_EQ(f.model.Mask(), 0) << i;
    EXPECT_NE(f.animation, nullptr) << i;
    EXPECT_NE(f.hierarchy, nullptr) << i;
    EXPECT_FLOAT_EQ(f.model.GetPosition().x, f.position.x);
    EXPECT_FLOAT_EQ(f.model.GetHeading(), f.heading);
  }
  // The flag outside the danger map still gets its model in the world; only the seeding is skipped
  // for it.
  EXPECT_EQ(RpWorldGetNumClumps(world_), 3);
}

// Messages: "lost" (3) for a side that held it, "captured" (2) for a side
// that holds it now, nothing for neither (2) or nothing known (-1, or the
// tie rule's -2); the model follows in the same step.
TEST_F(FlagsAndDebris, OwnersFollowTheDangerMapWithTheirMessagesAndModels) {
  // Owner before and after one update, with the messages in the order they must come: the loser's
  // before the captor's.
  struct Case {
    int32_t from, to;
    std::vector<std::pair<int32_t, int32_t>> messages;
    const char* model;
  };
  const Case cases[] = {
      {0, 1, {{3, 0}, {2, 1}}, "vflag_10.dff"},
      {2, 0, {{2, 0}}, "vflag_00.dff"},
      {0, 2, {{3, 0}}, "vflag_20.dff"},
      {-1, 0, {{2, 0}}, "vflag_00.dff"},
      {0, -1, {{3, 0}}, "vflag_20.dff"},
      {1, -2, {{3, 1}}, "vflag_20.dff"},
      {1, 1, {}, "vflag_10.dff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    VictoryFlags flags;
    Place(flags, {{1, 1, 1, c.from}});
    // From the second case on the battle is already running while the flags are placed, so the
    // list is emptied to hold only what Update posts.
    g_messages.clear();
    g_running = true;
    g_heldFlags = c.to;
    flags.Update(0);
    EXPECT_EQ(g_messages, c.messages);
    // The owner is stored as answered, even -1 or -2; only the model falls back to the neutral
    // one.
    EXPECT_EQ(flags.flags[0].owner, c.to);
    EXPECT_EQ(std::string(flags.flags[0].model.Name()), std::string("models\\vflags\\") + c.model);
    EXPECT_NE(flags.flags[0].hierarchy, nullptr);
    g_messages.clear();
    // The first update stored the new owner, so the same answer is no longer a change and must not
    // post again.
    flags.Update(0);  // nothing changes twice
    EXPECT_TRUE(g_messages.empty());
  }
}

TEST_F(FlagsAndDebris, BeforeTheBattleRunsTheFlagsOnlyWaveAndTurn) {
  VictoryFlags flags;
  Place(flags, {{1, 1, 1, 0}, {2, 2, 3, 1}});
  // Differs from the first flag's owner, so a poll before the battle starts would be noticed.
  g_heldFlags = 1;
  const float heading = flags.flags[0].heading;
  for (int32_t step = 0; step < 5; ++step) flags.Update(0);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(flags.flags[0].owner, 0);
  // Each update turns a flag by 0.02 radians, and the model's heading has to follow the record's.
  EXPECT_NEAR(flags.flags[0].heading, heading + 5 * 0.02f, 1e-5f);
  EXPECT_NEAR(flags.flags[0].model.GetHeading(), heading + 5 * 0.02f, 1e-5f);
  EXPECT_NEAR(RpHAnimHierarchyGetCurrentAnimTime(flags.flags[1].hierarchy), 0.5f, 1e-5f);
  // A danger map that cannot answer leaves the owner.
  g_running = true;
  // The query still writes side 1 here, but its false result must keep the old owner 0.
  g_mapKnown = false;
  flags.Update(0);
  EXPECT_EQ(flags.flags[0].owner, 0);
}

TEST_F(FlagsAndDebris, AFlagWithoutItsFilesOnlyTurns) {
  // The first flag, worth 3, loses its model, and the second, worth 1, loses only its clip. The
  // first then has no clump, and the second has a clump that cannot wave.
  std::filesystem::remove("models/vflags/vflag_01.dff");
  std::filesystem::remove("models/vflags/vflag_00.anm");
  platform::ClearPathCache();
  VictoryFlags flags;
  Place(flags, {{1, 1, 3, 0}, {2, 2, 1, 0}});
  EXPECT_EQ(flags.flags[0].model.Clump(), nullptr);
  EXPECT_EQ(flags.flags[0].hierarchy, nullptr);
  EXPECT_NE(flags.flags[1].model.Clump(), nullptr);
  EXPECT_EQ(flags.flags[1].hierarchy, nullptr);
  const float heading = flags.flags[1].heading;
  g_running = true;
  g_heldFlags = 1;  // both change hands: their models are loaded again
  flags.Update(0);
  flags.Update(0);
  // Two updates of 0.02 each: neither a missing clip nor the change of model disturbs the turning.
  EXPECT_NEAR(flags.flags[1].heading, heading + 0.04f, 1e-5f);
  // Side 1's files are all present, so the flag that began without a model gains one that waves.
  EXPECT_NE(flags.flags[0].hierarchy, nullptr);
}

TEST_F(FlagsAndDebris, DebrisLivesTwentyStepsOf100Ms) {
  ExplosionDebris debris;
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_NE(debris.modelFiles[i].start, nullptr);
    EXPECT_GT(debris.animationFiles[i].length, 20u);
  }
  // The arguments are position, size, model index and animation index; the two indices are chosen
  // independently.
  ASSERT_TRUE(debris.Spawn({10, 2, 10}, 8.0f, 2, 3));
  const DebrisPiece& p = debris.pieces[0];
  ASSERT_TRUE(p.active);
  // The extra 0.01 leaves a remainder after twenty steps of 0.1, so rounding cannot end the piece
  // a step early; the twenty-first update retires it.
  EXPECT_FLOAT_EQ(p.lifetime, 2.01f);
  EXPECT_EQ(p.model.Mask(), 0);
  EXPECT_FLOAT_EQ(p.model.GetPosition().x, 10.0f);
  EXPECT_NE(p.hierarchy, nullptr);
  EXPECT_EQ(RpWorldGetNumClumps(world_), 1);
  debris.Update();
  EXPECT_NEAR(RpHAnimHierarchyGetCurrentAnimTime(p.hierarchy), 0.1f, 1e-5f);
  for (int32_t step = 2; step <= 20; ++step) {
    debris.Update();
    ASSERT_TRUE(p.active) << step;
  }
  debris.Update();
  EXPECT_FALSE(p.active);
  // Retiring drops the clump, which also takes it out of the world, as the count below shows.
  EXPECT_EQ(p.model.Clump(), nullptr);
  EXPECT_NE(p.animation, nullptr);  // kept until the next spawn
  EXPECT_EQ(RpWorldGetNumClumps(world_), 0);
  // The blocks stay for the next spawn, which takes the same piece.
  ASSERT_TRUE(debris.Spawn({0, 0, 0}, 4.0f, 2, 0));
  EXPECT_TRUE(debris.pieces[0].active);
}

TEST_F(FlagsAndDebris, TheUpdateDrawsAPieceAtAnEighthOfItsSize) {
  ExplosionDebris debris;
  ASSERT_TRUE(debris.Spawn({0, 0, 0}, 4.0f, 0, 0));
  RwFrame* frame = RpClumpGetFrame(debris.pieces[0].model.Clump());
  // Resetting the frame leaves only what the single update applies to be measured: size 4 divided
  // by 8 is a scale of 0.5 on each axis.
  RwFrameSetIdentity(frame);
  debris.Update();
  const RwMatrix* m = RwFrameGetMatrix(frame);
  EXPECT_FLOAT_EQ(m->right.x, 0.5f);
  EXPECT_FLOAT_EQ(m->up.y, 0.5f);
  EXPECT_FLOAT_EQ(m->at.z, 0.5f);
}

TEST_F(FlagsAndDebris, ThirtyPiecesAtMostAndNothingFromWhatCannotBeRead) {
  ExplosionDebris debris;
  for (int32_t i = 0; i < 30; ++i) ASSERT_TRUE(debris.Spawn({0, 0, 0}, 1.0f, i % 5, i % 5));
  EXPECT_EQ(RpWorldGetNumClumps(world_), 30);
  // With all thirty pieces active the call still returns true but adds nothing, so true does not
  // prove that a piece appeared.
  EXPECT_TRUE(debris.Spawn({0, 0, 0}, 1.0f, 0, 0));
  EXPECT_EQ(RpWorldGetNumClumps(world_), 30);
  for (int32_t i = 0; i < 30; ++i) EXPECT_TRUE(debris.pieces[i].active);

  // Frees a slot, so the two refusals below come from the model index 5 and the animation index
  // -1, not from a full list. Valid indices are 0 to 4.
  debris.RetirePiece(4);
  EXPECT_FALSE(debris.Spawn({0, 0, 0}, 1.0f, 5, 0));
  EXPECT_FALSE(debris.Spawn({0, 0, 0}, 1.0f, 0, -1));
  EXPECT_FALSE(debris.pieces[4].active);
}

TEST_F(FlagsAndDebris, AMissingDebrisFileLeavesItsBlockEmpty) {
  // The constructor reads the files, so the removal must come before it.
  std::filesystem::remove("models/vflags/exp_debree_03.dff");
  platform::ClearPathCache();
  ExplosionDebris debris;
  EXPECT_EQ(debris.modelFiles[2].start, nullptr);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("exp_debree_03.dff"), std::string::npos);
  // The failed spawn must leave the first piece inactive, and the blocks that were read remain
  // usable, as the last spawn shows.
  EXPECT_FALSE(debris.Spawn({0, 0, 0}, 1.0f, 2, 0));
  EXPECT_FALSE(debris.pieces[0].active);
  EXPECT_TRUE(debris.Spawn({0, 0, 0}, 1.0f, 1, 0));
}

}  // namespace
