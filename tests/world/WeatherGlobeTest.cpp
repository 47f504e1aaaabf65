// The weather globe: the battle's weather picks rain, snow or nothing; the
// frames up to the first missing one (at most 20); the three switches that
// must all be on for a draw; one frame per drawn frame; the wind's tilt,
// the scale's alpha and filtering, and the device states put back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "interface/Texture.h"
#include "tests/world/SceneryFiles.h"
#include "tests/world/WorldTestSupport.h"
#include "world/EnvironmentSystem.h"
#include "world/TreeSettings.h"
#include "world/WeatherGlobeClass.h"
#include "world/WeatherGlobeHooks.h"

namespace {

int32_t g_weather = 0;
bool g_option = true;

class WeatherGlobe : public world_testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    texture_testing::ResetManager();
    ASSERT_TRUE(StartEnvironment(false));
    ASSERT_TRUE(Copy("models/world/weather_globe_rain_0.dff", "models/World/weather_globe_rain_0.dff"));
    for (const char* kind : {"rain", "snow"}) {
      for (int32_t n = 0; n < 3; ++n) CopyFrame(kind, n, n);
    }
    g_weather = 0;
    g_option = true;
    WeatherGlobeHooks hooks;
    hooks.scenarioWeather = [] { return g_weather; };
    hooks.weatherGlobeOption = [] { return g_option; };
    SetWeatherGlobeHooks(hooks);
  }
  void TearDown() override {
    globe_.reset();
    SetWeatherGlobeHooks({});
    TreeWindDirection = 0;
    texture_testing::ResetManager();
    WorldTest::TearDown();
  }
  bool Copy(const std::string& from, const std::string& to) {
    return world_testing::CopyDemoFile(dir_->path(), from, to);
  }
  // Frame `to` of a kind, copied from the demo's frame `from` with its mask.
  void CopyFrame(const std::string& kind, int32_t from, int32_t to) {
    // The demo's own folder, and the game's spelling of it in the copy.
    const std::string demo = "textures/weatherGlobe/globe_" + kind + "_";
    const std::string stem = "Textures/weatherGlobe/globe_" + kind + "_";
    ASSERT_TRUE(Copy(demo + std::to_string(from) + ".bmp", stem + std::to_string(to) + ".bmp"));
    ASSERT_TRUE(Copy(demo + std::to_string(from) + "MASK.bmp", stem + std::to_string(to) + "MASK.bmp"));
  }
  WeatherGlobeClass& Make(int32_t weather) {
    g_weather = weather;
    globe_ = std::make_unique<WeatherGlobeClass>();
    return *globe_;
  }
  std::vector<const d3d::RecordedCall*> Draw() {
    Recorder().calls.clear();
    globe_->Render();
    return Recorder().Draws();
  }

  std::unique_ptr<WeatherGlobeClass> globe_;
};

TEST_F(WeatherGlobe, RainAndSnowComeFromTheBattlesWeatherAndNothingElseDoes) {
  struct Case {
    int32_t weather, kind;
    bool active;
  };
  const Case cases[] = {{1, 1, true},  {5, 2, true},  {0, 0, false}, {2, 0, false},
                        {3, 0, false}, {4, 0, false}, {6, 0, false}, {-1, 0, false}};
  for (const Case& c : cases) {
    WeatherGlobeShown = false;
    WeatherGlobeScale = 7.0f;
    WeatherGlobeClass& g = Make(c.weather);
    EXPECT_EQ(g.Kind(), c.kind) << c.weather;
    EXPECT_EQ(WeatherGlobeActive, c.active) << c.weather;
    EXPECT_EQ(g.Mesh() != nullptr, c.active) << c.weather;
    EXPECT_EQ(g.FrameCount(), c.active ? 3 : 0) << c.weather;
    EXPECT_TRUE(WeatherGlobeShown);
    EXPECT_FLOAT_EQ(WeatherGlobeScale, 1.0f);
  }
  EXPECT_EQ(static_cast<Renderable&>(*globe_).Priority(), 300);
  EXPECT_STREQ(static_cast<Renderable&>(*globe_).Name(), "WGlobe");
}

TEST_F(WeatherGlobe, SnowShowsTheSnowFramesOnTheRainGlobe) {
  WeatherGlobeClass& g = Make(5);
  ASSERT_EQ(g.FrameCount(), 3);
  auto* frame = static_cast<TQ_Util::Texture*>(g.Frame(0));
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(frame->fileName().GetNarrow(), std::string());
  EXPECT_NE(std::string(frame->fileName().GetNarrow()).find("globe_snow_0"), std::string::npos);
  EXPECT_NE(g.Mesh(), nullptr);
}

TEST_F(WeatherGlobe, FramesStopAtTheFirstMissingOneAndAtTwenty) {
  // Frame 4 is missing: 5 and 6 are not looked for.
  for (int32_t n = 5; n < 7; ++n) CopyFrame("rain", 0, n);
  CopyFrame("rain", 0, 3);
  EXPECT_EQ(Make(1).FrameCount(), 4);
  globe_.reset();
  for (int32_t n = 4; n < 24; ++n) CopyFrame("rain", 0, n);
  EXPECT_EQ(Make(1).FrameCount(), 20);
}

TEST_F(WeatherGlobe, ItIsDrawnOnlyWithAllThreeSwitchesOnAndShowsTheNextFrameEachTime) {
  WeatherGlobeClass& g = Make(1);
  EXPECT_EQ(Draw().size(), 1u);
  EXPECT_EQ(g.CurrentFrame(), 1);
  g_option = false;
  EXPECT_TRUE(Draw().empty());
  g_option = true;
  WeatherGlobeShown = false;
  EXPECT_TRUE(Draw().empty());
  WeatherGlobeShown = true;
  WeatherGlobeActive = false;
  EXPECT_TRUE(Draw().empty());
  EXPECT_EQ(g.CurrentFrame(), 1);
  WeatherGlobeActive = true;
  auto* second = static_cast<TQ_Util::Texture*>(g.Frame(1));
  EXPECT_EQ(Draw()[0]->textures[0], second->surface());
  Draw();
  EXPECT_EQ(g.CurrentFrame(), 0);  // wrapped after the third
  // No weather: nothing, whatever the switches.
  Make(0);
  WeatherGlobeActive = true;
  EXPECT_TRUE(Draw().empty());
}

TEST_F(WeatherGlobe, TheGlobeStandsAroundTheViewerTiltedTowardsTheWind) {
  Make(1);
  SetViewerPosition(100.0f, 20.0f, 300.0f);
  // The rotation's rows (the globe's x, y and z axes in the world), worked
  // by hand for yaw a, pitch sin(a) x pi/4 and roll -cos(a) x pi/4 with
  // row vectors (roll, then pitch, then yaw). At 90 degrees: pitch pi/4,
  // roll 0; at 0: roll -pi/4 alone; at 180: roll pi/4, then a half turn.
  constexpr float h = 0.70710678f;
  struct Case {
    int32_t wind;
    float rows[3][3];
  } cases[] = {{90, {{0.0f, 0.0f, -1.0f}, {h, h, 0.0f}, {h, -h, 0.0f}}},
               {0, {{h, -h, 0.0f}, {h, h, 0.0f}, {0.0f, 0.0f, 1.0f}}},
               {180, {{-h, h, 0.0f}, {h, h, 0.0f}, {0.0f, 0.0f, -1.0f}}}};
  for (float scale : {1.0f, 2.0f}) {
    WeatherGlobeScale = scale;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "wind " << c.wind << " scale " << scale);
      TreeWindDirection = c.wind;
      const auto draws = Draw();
      ASSERT_EQ(draws.size(), 1u);
      const D3DMATRIX& m = draws[0]->world;
      const float got[3][3] = {{m._11, m._12, m._13}, {m._21, m._22, m._23}, {m._31, m._32, m._33}};
      for (int32_t r = 0; r < 3; ++r) {
        for (int32_t k = 0; k < 3; ++k) EXPECT_NEAR(got[r][k], scale * c.rows[r][k], 1e-5f) << r << "," << k;
      }
      // Scaled and turned about the globe's own centre, then moved to the
      // viewer: the translation is not scaled.
      EXPECT_FLOAT_EQ(m._41, 100.0f);
      EXPECT_FLOAT_EQ(m._42, 20.0f);
      EXPECT_FLOAT_EQ(m._43, 300.0f);
      EXPECT_FLOAT_EQ(m._44, 1.0f);
    }
  }
  WeatherGlobeScale = 1.0f;
}

TEST_F(WeatherGlobe, ScaleOneModulatesAlphaAnyOtherTakesItFromTheStageInputWithPointFiltering) {
  Make(1);
  auto draws = Draw();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_ALPHAOP], static_cast<DWORD>(D3DTOP_MODULATE));
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_ALPHAARG1], static_cast<DWORD>(D3DTA_TEXTURE));
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_ALPHAARG2], static_cast<DWORD>(D3DTA_DIFFUSE));
  EXPECT_EQ(draws[0]->renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(draws[0]->renderStates[D3DRENDERSTATE_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
  WeatherGlobeScale = 0.5f;
  draws = Draw();
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_ALPHAARG1], static_cast<DWORD>(D3DTA_CURRENT));
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_MAGFILTER], static_cast<DWORD>(D3DTFG_POINT));
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_MINFILTER], static_cast<DWORD>(D3DTFN_POINT));
  WeatherGlobeScale = 1.0f;
  draws = Draw();
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_ALPHAARG1], static_cast<DWORD>(D3DTA_TEXTURE));
}

TEST_F(WeatherGlobe, TheDeviceIsLeftAsItWasBesidesCullingAndTheFilter) {
  Make(1);
  IDirect3DDevice7* device = EnvLib_Device;
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  D3DMATRIX before{};
  before._11 = before._22 = before._33 = before._44 = 1.0f;
  before._41 = 9.0f;
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &before);
  ASSERT_EQ(Draw().size(), 1u);
  DWORD value = 0;
  device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(FALSE));
  device->GetRenderState(D3DRENDERSTATE_SRCBLEND, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_ONE));
  device->GetTextureStageState(0, D3DTSS_ALPHAOP, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_SELECTARG2));
  device->GetRenderState(D3DRENDERSTATE_CULLMODE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CW));
  D3DMATRIX after{};
  device->GetTransform(D3DTRANSFORMSTATE_WORLD, &after);
  EXPECT_FLOAT_EQ(after._41, 9.0f);
}

}  // namespace
