// A row of the demo models read from the demo install directory, placed,
// posed and drawn lit and textured through the kit's OpenGL back end. The
// frame is left under the build folder (pixel-tests/demo_models_row.png)
// for a person to look at; the test checks that every model drew something
// where it stands and that the textures and lights show.
#include <gtest/gtest.h>

#include <vector>

#include "core/Updateable.h"
#include "platform/kit/ChunkTestHelpers.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Image.h"
#include "platform/kit/Light.h"
#include "platform/kit/UserData.h"
#include "platform/kit/World.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "world/AtomicTextPlugin.h"
#include "world/ClumpWrapperClass.h"
#include "world/DeferredAtomics.h"
#include "world/EnvironmentSystem.h"
#include "world/TreeSettings.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

constexpr RwRGBA kSky{90, 120, 160, 255};

struct Placed {
  const char* file;
  int32_t mode;
  RwV3d position;
  float heading;  // radians
  const char* animation;
  float animationTime;
};

constexpr RwV3d kEye{0, 4, -20};

// Left to right as seen from the camera (the camera's right is world -x).
// The tank is read as the game reads tanks: its hidden collision box is
// not drawn.
const Placed kRow[] = {
    {"models\\unit_dff\\1001.dff", -1, {3.2f, 0, -12}, 0.3f, "models\\rifle\\043.anm", 0.3f},
    {"models\\unit_dff\\12001.dff", -1, {2.0f, 0, -12}, -0.4f, "models\\sub\\515.anm", 0.4f},
    {"models\\vehicle\\9001.dff", 2, {7.5f, 0, 2}, 0.6f, "models\\vehicle\\9001.anm", 0.0f},
    {"models\\vehicle\\9121.dff", -1, {0.5f, 0, -6}, -0.5f, nullptr, 0.0f},
    {"models\\Buildings\\house_a_01.dff", -1, {-4.0f, 0, 4}, 0.4f, nullptr, 0.0f},
    {"models\\world_objects\\tree_oak.dff", 101, {-9.0f, 0, -2}, 0.0f, nullptr, 0.0f},
    {"models\\vflags\\vflag_01.dff", -1, {-2.8f, 0, -12}, 3.0f, "models\\vflags\\vflag_01.anm", 0.4f},
};

class ModelPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_.attachMorePlugins = [] {
      RpHAnimPluginAttach();
      RpUserDataPluginAttach();
      AtomicTextPlugin::Attach();
    };
    OPEN_PIXEL_HARNESS_OR_SKIP(harness_);
    RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
    RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
    RwImageSetPath("textures\\;textures\\buildings\\;textures\\Models\\;textures\\Trees\\;textures\\Water\\");
    EnvLib_World = harness_.world();
    UpdatePass = 0;
    // The demo settings file's tree levels: the trees' see-through leaves
    // are sorted, and the nearest level is drawn within 30 units.
    TreeLodLevelCount = 4;
    const float levels[4] = {30, 60, 90, 120};
    for (int32_t k = 0; k < 4; ++k) TreeLodDistanceSq[k] = levels[k] * levels[k];
  }
  void TearDown() override {
    for (ClumpWrapperClass* w : models_) {
      if (w->Animation()) RpHAnimAnimationDestroy(w->Animation());
      w->RemoveFromWorld();
      delete w;
    }
    for (RpLight* l : lights_) {
      RpWorldRemoveLight(harness_.world(), l);
      RwFrame* f = RpLightGetFrame(l);
      RpLightDestroy(l);
      if (f) RwFrameDestroy(f);
    }
    EnvLib_World = nullptr;
    RwImageSetPath("");
    tree_settings_testing::Reset();
    harness_.Close();
  }

  void AddLight(RwInt32 type, RwRGBAReal colour, const RwV3d& axis, float degrees) {
    RpLight* l = RpLightCreate(type);
    RpLightSetColor(l, &colour);
    RwFrame* f = RwFrameCreate();
    RwFrameRotate(f, &axis, degrees, rwCOMBINEREPLACE);
    RpLightSetFrame(l, f);
    RpWorldAddLight(harness_.world(), l);
    lights_.push_back(l);
  }

  PixelHarness harness_;
  kittest::CapturedDiagnostics quiet_;
  testing_support::ScopedCurrentDir inDemo_{TAVO_DEMO_DIR};
  std::vector<ClumpWrapperClass*> models_;
  std::vector<RpLight*> lights_;
};

bool IsSky(const Rgba& p) {
  return std::abs(p.r - kSky.red) < 6 && std::abs(p.g - kSky.green) < 6 && std::abs(p.b - kSky.blue) < 6;
}

TEST_F(ModelPixels, ARowOfDemoModelsIsDrawnLitAndTextured) {
  AddLight(rpLIGHTAMBIENT, {0.35f, 0.35f, 0.35f, 1}, {1, 0, 0}, 0);
  // Sun from above, the camera's side and a little from the right.
  AddLight(rpLIGHTDIRECTIONAL, {0.75f, 0.72f, 0.65f, 1}, {1, 0.3f, 0}, 50);
  for (const Placed& p : kRow) {
    auto* w = new ClumpWrapperClass;
    models_.push_back(w);
    ASSERT_TRUE(w->LoadClump(p.file, p.mode)) << p.file;
    w->SetPosition(p.position);
    // Heading 0 faces -z, towards the camera.
    w->SetHeading(p.heading);
    w->Update(0.035f);
    if (p.animation) {
      ASSERT_TRUE(w->SetAnimationFromFile(p.animation)) << p.animation;
      ASSERT_NE(w->Hierarchy(), nullptr) << p.file;
      RpHAnimHierarchyAddAnimTime(w->Hierarchy(), p.animationTime);
      RpHAnimHierarchyUpdateMatrices(w->Hierarchy());
    }
  }
  harness_.LookAt(kEye, {0, 2.0f, 0});
  ASSERT_TRUE(harness_.BeginFrame(kSky));
  RpWorldRender(harness_.world());
  // As the frame does: the see-through parts (the tree's leaves) after the
  // opaque world.
  DrawDeferredAtomics();
  harness_.EndFrame();
  ASSERT_TRUE(harness_.ReadBack());
  const std::string png = harness_.WritePng("demo_models_row");
  EXPECT_FALSE(png.empty());

  // Every model covers pixels in its column of the screen (the camera's
  // view window is 0.7 wide at distance 1; world -x is the screen's right).
  for (const Placed& p : kRow) {
    const float distance = p.position.z - kEye.z;
    const int32_t column = static_cast<int32_t>(512.0f - p.position.x / (0.7f * distance) * 512.0f);
    int32_t covered = 0;
    for (int32_t y = 100; y < 760; y += 4) {
      for (int32_t dx = -12; dx <= 12; dx += 4) covered += IsSky(harness_.Pixel(column + dx, y)) ? 0 : 1;
    }
    EXPECT_GT(covered, 10) << p.file << " at column " << column;
  }
  // Lit faces differ from the same material's shadowed ones: the picture is
  // not flat.
  int32_t distinct = 0;
  for (int32_t y = 300; y < 700; y += 20) {
    Rgba last = harness_.Pixel(0, y);
    for (int32_t x = 0; x < 1024; x += 3) {
      const Rgba p = harness_.Pixel(x, y);
      if (std::abs(p.r - last.r) + std::abs(p.g - last.g) + std::abs(p.b - last.b) > 20) ++distinct;
      last = p;
    }
  }
  EXPECT_GT(distinct, 100);
}

}  // namespace
