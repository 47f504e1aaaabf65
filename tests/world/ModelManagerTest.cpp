// The model manager: world objects placed without collision parts, never in
// a segment query's hits, deleted by Clear; marked models hidden beyond 50
// units of the viewer, also while paused.
#include <fstream>

#include "platform/kit/World.h"
#include "support/TempDir.h"
#include "world/EnvironmentSystem.h"
#include "world/ModelManager.h"
#include "world/ModelTestSupport.h"
#include "world/SessionFlagHooks.h"

namespace {

// The test writes its own crate.dff into a temporary directory made current for the test, so
// AddModel finds it by bare name. dir_ has to be declared before inDir_, whose initializer reads
// its path.
class ModelManagerTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    // RwBBox takes the upper corner first, then the lower one.
    RwBBox box{{1000, 1000, 1000}, {-1000, -1000, -1000}};
    world_ = RpWorldCreate(&box);
    EnvLib_World = world_;
    demodata::ModelBuilder b;
    b.AddPart({0, 0, 0}, modeltest::BoxGeometry(1, modeltest::Colour(1, 1, 1)));
    RpClump* clump = b.Take();
    std::vector<uint8_t> bytes = demodata::WriteClump(clump);
    RpClumpDestroy(clump);
    // The unnamed stream closes at the end of this statement, so the whole file is on disk before
    // a test body reads it.
    std::ofstream("crate.dff", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override {
    // Clear takes the models out of the world, so it has to run while world_ still exists.
    ModelManager::Clear();
    // The hooks and the viewer position outlive the fixture; a leftover paused hook would reach
    // later tests.
    SetSessionFlagHooks({});
    SetViewerPosition(0, 0, 0);
    EnvLib_World = nullptr;
    RpWorldDestroy(world_);
  }

  RpWorld* world_ = nullptr;
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir inDir_{dir_.path()};
};

TEST_F(ModelManagerTest, WorldObjectsArePlacedWithoutPartsAndNeverHit) {
  ASSERT_TRUE(ModelManager::AddModel(String("crate.dff"), {5, 0, 0}, 1.0f));
  ASSERT_TRUE(ModelManager::AddModel(String("crate.dff"), {-5, 0, 0}, 0.0f));
  ClumpWrapperClass* newest = ModelManager::Models();
  ASSERT_NE(newest, nullptr);
  // New models go to the front of the list: the head is the one at x = -5, and managerNext leads
  // to the one added before it.
  EXPECT_FLOAT_EQ(newest->GetPosition().x, -5);
  EXPECT_FLOAT_EQ(newest->managerNext->GetHeading(), 1.0f);
  EXPECT_EQ(newest->PartCount(), 0);
  EXPECT_EQ(newest->Mask(), 0);
  EXPECT_FALSE(newest->managerHideable);
  EXPECT_EQ(RpWorldGetNumClumps(world_), 2);
  newest->Update(0.035f);
  // The segment runs along x at height 0.5 through both boxes (half size 1, at x = 5 and -5), so
  // only the missing parts explain the lack of a hit.
  EXPECT_FALSE(Collideable::FindAgainstLineAll({-20, 0.5f, 0}, {20, 0.5f, 0}, -1));
  EXPECT_EQ(CollisionHitCount, 0);
  // A model that cannot be read is dropped.
  EXPECT_FALSE(ModelManager::AddModel(String("missing.dff"), {0, 0, 0}, 0));
  EXPECT_EQ(RpWorldGetNumClumps(world_), 2);
  ModelManager::Clear();
  EXPECT_EQ(ModelManager::Models(), nullptr);
  EXPECT_EQ(RpWorldGetNumClumps(world_), 0);
}

TEST_F(ModelManagerTest, AMarkedModelIsShownUpTo50UnitsFromTheViewerAlsoWhilePaused) {
  ASSERT_TRUE(ModelManager::AddModel(String("crate.dff"), {0, 0, 0}, 0));
  ClumpWrapperClass* model = ModelManager::Models();
  model->managerHideable = true;
  SessionFlagHooks session;
  session.paused = [] { return true; };
  SetSessionFlagHooks(session);
  RpAtomic* atomic = model->Clump()->atomics[0];
  struct Case {
    float distance;
    RwUInt32 flags;
  };
  // The limit is inclusive: 50 shows the model and 50.001 clears its flags. The last case, at 10,
  // proves that a hidden model comes back.
  for (const Case& c : {Case{50.0f, rpATOMICRENDER | rpATOMICCOLLISIONTEST}, Case{50.001f, 0},
                        Case{10.0f, rpATOMICRENDER | rpATOMICCOLLISIONTEST}}) {
    SetViewerPosition(c.distance, 0, 0);
    // Running only the manager's own updateable keeps other updates from affecting the flags.
    for (Updateable* u = Updateable::Head(); u; u = u->Next()) {
      if (std::string(u->Name()) == "ModelManageUpdate") u->Update(0.035f);
    }
    EXPECT_EQ(RpAtomicGetFlags(atomic), c.flags) << c.distance;
  }
  // A model not marked is never touched.
  model->managerHideable = false;
  // Neither outcome above writes the render flag alone, so any write by the manager would show.
  RpAtomicSetFlags(atomic, rpATOMICRENDER);
  SetViewerPosition(500, 0, 0);
  UpdateAll(0.035f, 1);
  EXPECT_EQ(RpAtomicGetFlags(atomic), static_cast<RwUInt32>(rpATOMICRENDER));
}

TEST_F(ModelManagerTest, AWrapperDeletedElsewhereLeavesTheManagersList) {
  ASSERT_TRUE(ModelManager::AddModel(String("crate.dff"), {0, 0, 0}, 0));
  ASSERT_TRUE(ModelManager::AddModel(String("crate.dff"), {1, 0, 0}, 0));
  // This deletes the wrappers without going through the manager. The Clear that follows must then
  // cope with an empty list.
  CleanupAllClumps();
  EXPECT_EQ(ModelManager::Models(), nullptr);
  ModelManager::Clear();
}

}  // namespace
