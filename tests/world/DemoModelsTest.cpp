// The demo install directory's models and animations, as the game reads
// them: every file reads, every animation fits the hierarchy of the models
// that play it, and the names and tags the game looks for are there.
#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/kit/UserData.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoModels.h"
#include "world/ModelTestSupport.h"

namespace {

namespace fs = std::filesystem;
using modeltest::ModelTest;

// Nodes of the hierarchy of a model, 0 without one.
int32_t NodesOf(RpClump* clump) {
  RpHAnimHierarchy* h = RpHAnimFrameFindHierarchy(RpClumpGetFrame(clump));
  return h ? h->numNodes : 0;
}

// The node count the animations of a folder (or file stem) are made for.
int32_t ExpectedNodes(const std::string& path) {
  if (path.find("vflags") != std::string::npos) return 4;
  if (path.find("vehicle") != std::string::npos) return 1;
  if (path.find("22002") != std::string::npos || path.find("26666") != std::string::npos) return 1;
  if (path.size() > 5 && path.compare(path.size() - 5, 5, "b.anm") == 0) return 1;
  return demodata::kSoldierBones;
}

TEST_F(ModelTest, EveryDemoModelAndAnimationReadsAndFitsItsModels) {
  testing_support::ScopedCurrentDir inDemo(TAVO_DEMO_DIR);
  int32_t models = 0, animations = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator("models")) {
    if (!e.is_regular_file()) continue;
    const std::string path = e.path().string();
    SCOPED_TRACE(path);
    const std::string ext = e.path().extension().string();
    if (ext == ".dff" || ext == ".DFF") {
      RpClump* clump = ReadClumpFromFile(path.c_str(), nullptr);
      ASSERT_NE(clump, nullptr);
      EXPECT_GT(RpClumpGetNumAtomics(clump), 0);
      const bool animated = path.find("unit_dff") != std::string::npos || path.find("vehicle") != std::string::npos ||
                            path.find("vflags") != std::string::npos || path.find("models/22") == 0;
      if (animated) {
        EXPECT_EQ(NodesOf(clump), ExpectedNodes(path));
      }
      RpClumpDestroy(clump);
      ++models;
    } else if (ext == ".anm") {
      RpHAnimAnimation* a = RpHAnimAnimationRead(path.c_str());
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(RpHAnimAnimationGetNumNodes(a), ExpectedNodes(path));
      RpHAnimAnimationDestroy(a);
      ++animations;
    }
  }
  EXPECT_GT(models, 230);
  EXPECT_GT(animations, 1100);
}

// Every record of the demo animation table has its file, by the rule the
// unit loader names them: the set's folder, the record in three digits.
TEST_F(ModelTest, EveryAnimationRecordHasItsFile) {
  testing_support::ScopedCurrentDir inDemo(TAVO_DEMO_DIR);
  const std::map<int32_t, std::string> sets = {{0, "rifle"},    {500, "sub"},      {1500, "pistol"},
                                               {2000, "light"}, {4000, "bazooka"}, {4500, "mortar"}};
  for (const auto& [base, folder] : sets) {
    for (int32_t n = 0; n <= 211; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, "models/%s/%03d.anm", folder.c_str(), base + n);
      EXPECT_TRUE(fs::exists(name)) << name;
    }
  }
  for (int32_t id = 9000; id < 9150; ++id) EXPECT_TRUE(fs::exists("models/vehicle/" + std::to_string(id) + ".anm"));
  for (const char* fixed : {"models/rifle/031.anm", "models/rifle/004.anm", "models/rifle/050.anm"}) {
    EXPECT_TRUE(fs::exists(fixed)) << fixed;
  }
}

// The texts the unit loader patches and the tags the vehicle set-up reads.
TEST_F(ModelTest, SoldiersAndVehiclesCarryTheNamesAndTagsTheGameReads) {
  for (int32_t side = 0; side < 2; ++side) {
    RpClump* soldier = demodata::BuildSoldier(side);
    std::vector<uint8_t> bytes = demodata::WriteClump(soldier);
    RpClumpDestroy(soldier);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find(side == 0 ? "us_skin_export" : "ge_skin_export"), std::string::npos);
    EXPECT_NE(text.find("TQ_face_export"), std::string::npos);
  }
  RpClump* tank = demodata::BuildTank(1);
  std::vector<std::string> tags;
  std::vector<RwFrame*> stack{RpClumpGetFrame(tank)};
  while (!stack.empty()) {
    RwFrame* f = stack.back();
    stack.pop_back();
    for (RwFrame* c = f->child; c; c = c->next) stack.push_back(c);
    if (RwFrameGetUserDataArrayCount(f) > 0) {
      const char* s = RpUserDataArrayGetString(RwFrameGetUserDataArray(f, 0), 0);
      tags.push_back(s ? s : "");
    }
  }
  for (const char* wanted : {"100 0 360", "200", "2000", "1 0.5", "505 12041", "500 12042", "510", "511"}) {
    EXPECT_NE(std::find(tags.begin(), tags.end(), wanted), tags.end()) << wanted;
  }
  RpClumpDestroy(tank);
}

}  // namespace
