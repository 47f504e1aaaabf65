// The video player on a recording device: the centred rectangle, play time
// in whole milliseconds, pictures paced by the gathered play time (which
// picture shows after which update), the end of the video, missing and
// damaged files, and the demo install's intro video.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TextureTestSupport.h"
#include "core/ObjectRef.h"
#include "interface/ScreenVertex.h"
#include "interface/Video.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/kit/RenderState.h"
#include "platform/video/MultiMediaStream.h"
#include "platform/win32/Time.h"
#include "support/TempDir.h"
#include "tools/demodata/AviWriter.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;
using TQ_Util::Video;
using namespace texture_test;

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::ResetRenderStates();
    Video::SetFolder("Videos\\");
    // 15 pictures a second: a frame time of 66.7 ms.
    const std::vector<uint8_t> avi = demodata::DemoVideoAvi(kWidth, kHeight, 6, 15);
    dir_.Write("Videos/clip.avi", std::string(avi.begin(), avi.end()));
  }
  void TearDown() override {
    Video::SetFolder("");
    kit::ResetRenderStates();
  }

  std::vector<const d3d::RecordedCall*> Draws() { return scope_.recorder().Draws(); }

  // The x of the box's left edge in the last drawn picture, -1 when none.
  int32_t BoxLeftOfLastDraw() {
    const std::vector<const d3d::RecordedCall*> draws = Draws();
    if (draws.empty()) return -1;
    IDirectDrawSurface7* picture = draws.back()->textures[0];
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    if (!picture || picture->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return -1;
    const auto* row = static_cast<const uint8_t*>(d.lpSurface) + (kHeight / 2) * d.lPitch;
    int32_t left = -1;
    for (int32_t x = 0; x < kWidth && left < 0; ++x) {
      const uint32_t rgb = (static_cast<uint32_t>(row[x * 4 + 2]) << 16) | (row[x * 4 + 1] << 8) | row[x * 4];
      if (rgb == demodata::kDemoVideoBox) left = x;
    }
    picture->Unlock(nullptr);
    return left;
  }

  TempDir dir_;
  ScopedCurrentDir cd_{dir_.path()};
  RecordingScope scope_;
};

TEST(VideoRect, CentredAtItsOwnSize) {
  struct Case {
    int32_t w, h;
    RECT expected;
  } cases[] = {{320, 240, {352, 264, 672, 504}},
               {321, 241, {352, 264, 673, 505}},
               {160, 120, {432, 324, 592, 444}},
               {1024, 768, {0, 0, 1024, 768}}};
  for (const Case& c : cases) {
    const RECT r = TQ_Util::CentredVideoRect(1024, 768, c.w, c.h);
    EXPECT_EQ(r.left, c.expected.left) << c.w;
    EXPECT_EQ(r.top, c.expected.top) << c.w;
    EXPECT_EQ(r.right, c.expected.right) << c.w;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.w;
  }
}

TEST_F(VideoTest, AdvanceAddsWholeMilliseconds) {
  ObjectRef ref(Video::Open("clip.avi"));
  auto* video = static_cast<Video*>(ref.Get());
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->Advance(0.0349f));
  EXPECT_EQ(video->playTime, 340000);
  video->Advance(0.0f);
  EXPECT_EQ(video->playTime, 340000);
}

TEST_F(VideoTest, OpensAtTheStartWithItsClassAndFrameTime) {
  ObjectRef ref(Video::Open("clip.avi"));
  auto* video = static_cast<Video*>(ref.Get());
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->GetReferenceCount(), 1);  // the caller's reference only
  EXPECT_EQ(video->GetClassInfo()->GetClassName(), String("Video"));
  EXPECT_TRUE(video->IsKindOf(TQ_Util::Object::StaticClassInfo()));
  EXPECT_EQ(video->frameTime, 666667);
  EXPECT_EQ(video->playTime, 0);
  const RECT r = video->PictureRect();
  EXPECT_EQ(r.left, 432);
  EXPECT_EQ(r.top, 324);
  EXPECT_EQ(r.right, 592);
  EXPECT_EQ(r.bottom, 444);
}

TEST_F(VideoTest, UpdatesEvery35MsShowANewPictureEverySecondUpdate) {
  ObjectRef ref(Video::Open("clip.avi"));
  auto* video = static_cast<Video*>(ref.Get());
  ASSERT_NE(video, nullptr);
  // Update k (1-based) after k x 35 ms of frame time: which picture shows
  // (its box starts at x = 20 + 2 x picture), -1 before the first one.
  const int32_t expected[] = {-1, 20, 20, 22, 22, 24, 24, 26};
  for (int32_t k = 0; k < 8; ++k) {
    video->Advance(0.035f);
    EXPECT_TRUE(video->Update()) << k + 1;
    EXPECT_EQ(BoxLeftOfLastDraw(), expected[k]) << "update " << k + 1;
    // A new picture drops the time beyond one frame (70 - 66.7 ms).
    if (k % 2 == 1) {
      EXPECT_EQ(video->playTime, 0) << k + 1;
    }
  }
  // The picture stays on screen between new ones: one draw per update from
  // the first picture on.
  EXPECT_EQ(Draws().size(), 7u);
}

TEST_F(VideoTest, DrawsThePictureCentredAndRestoresTheStates) {
  ObjectRef ref(Video::Open("clip.avi"));
  auto* video = static_cast<Video*>(ref.Get());
  ASSERT_NE(video, nullptr);
  IDirect3DDevice7* device = scope_.device();
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  video->Advance(0.1f);
  ASSERT_TRUE(video->Update());
  const std::vector<const d3d::RecordedCall*> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  const d3d::RecordedCall& call = *draws[0];
  EXPECT_EQ(call.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], static_cast<DWORD>(FALSE));
  ASSERT_EQ(call.numVertices, 4u);
  std::vector<ScreenVertex> v(4);
  std::memcpy(v.data(), call.vertices.data(), sizeof(ScreenVertex) * 4);
  EXPECT_FLOAT_EQ(v[0].x, 431.5f);
  EXPECT_FLOAT_EQ(v[0].y, 323.5f);
  EXPECT_FLOAT_EQ(v[3].x, 591.5f);
  EXPECT_FLOAT_EQ(v[3].y, 443.5f);
  EXPECT_FLOAT_EQ(v[3].u, 1.0f);
  EXPECT_FLOAT_EQ(v[3].v, 1.0f);
  DWORD value = 0;
  device->GetRenderState(D3DRENDERSTATE_CULLMODE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CCW));
  device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(TRUE));
  IDirectDrawSurface7* texture = nullptr;
  device->GetTexture(0, &texture);
  EXPECT_EQ(texture, nullptr);
}

TEST_F(VideoTest, EndsAfterTheLastPictureAndStopsTheStream) {
  ObjectRef ref(Video::Open("clip.avi"));
  auto* video = static_cast<Video*>(ref.Get());
  ASSERT_NE(video, nullptr);
  int32_t playing = 0;
  for (int32_t k = 0; k < 50; ++k) {
    video->Advance(0.1f);
    if (!video->Update()) break;
    ++playing;
  }
  EXPECT_EQ(playing, 6);  // six pictures, then the end
  STREAM_STATE state = STREAMSTATE_RUN;
  ASSERT_EQ(video->multiMediaStream->GetState(&state), S_OK);
  EXPECT_EQ(state, STREAMSTATE_STOP);
  // Further updates keep reporting the end.
  video->Advance(0.1f);
  EXPECT_FALSE(video->Update());
}

// The screen's skip lets go of the last reference while the video plays:
// the video goes with its streams, and its sound stops with them.
TEST_F(VideoTest, ReleasingWhilePlayingSkipsTheRest) {
  // A null sound output, open; the clock stands still, so a sound plays
  // until it is stopped.
  struct SoundOutput {
    SoundOutput() : backend(audio::UseNullAudioBackend()) {
      platform::SetTestClock([] { return uint64_t{7000000}; });
      if (backend) backend->streamFormat = {demodata::kDemoSoundRate, 1};
      open = backend && audio::AcquireOutput();
    }
    ~SoundOutput() {
      if (open) audio::ReleaseOutput();
      audio::SetBackend(nullptr);
      platform::ResetTestClock();
    }
    audio::NullAudioBackend* backend;
    bool open = false;
  } output;
  ASSERT_TRUE(output.open);
  audio::NullAudioBackend& out = *output.backend;
  const std::vector<uint8_t> avi = demodata::DemoVideoAvi(kWidth, kHeight, 6, 15, demodata::kDemoSoundRate);
  dir_.Write("Videos/tone.avi", std::string(avi.begin(), avi.end()));

  ObjectRef ref(Video::Open("tone.avi"));
  auto* video = static_cast<Video*>(ref.Get());
  ASSERT_NE(video, nullptr);
  video->Advance(0.1f);
  EXPECT_TRUE(video->Update());
  ASSERT_EQ(out.streamPlays().size(), 1u);
  const uint32_t sound = out.LastStreamPlay()->id;
  EXPECT_TRUE(out.IsStreamPlaying(sound));
  ref.AssignPointer(nullptr);
  EXPECT_FALSE(out.IsStreamPlaying(sound));
  EXPECT_EQ(out.streamPlays().size(), 1u);  // nothing started again
}

TEST_F(VideoTest, MissingOrDamagedFilesGiveNoVideo) {
  const std::vector<uint8_t> avi = demodata::DemoVideoAvi(kWidth, kHeight, 6, 15);
  dir_.Write("Videos/garbage.avi", std::string(3000, '\x33'));
  dir_.Write("Videos/header.avi", std::string(avi.begin(), avi.begin() + 40));
  dir_.Write("Videos/empty.avi", "");
  for (const char* name : {"missing.avi", "garbage.avi", "header.avi", "empty.avi"}) {
    scope_.capture_.Clear();
    EXPECT_EQ(Video::Open(name), nullptr) << name;
    EXPECT_TRUE(scope_.Logged("Video: ")) << name;
  }
  // Without the folder the name is looked up where it stands.
  Video::SetFolder("");
  EXPECT_EQ(Video::Open("clip.avi"), nullptr);
}

// The headers and the first pictures are there: the video opens, shows what
// it can and ends before its sixth picture, with the stream stopped.
TEST_F(VideoTest, CutShortFileEndsEarlyWithoutCrashing) {
  const std::vector<uint8_t> avi = demodata::DemoVideoAvi(kWidth, kHeight, 6, 15);
  dir_.Write("Videos/cut.avi", std::string(avi.begin(), avi.begin() + static_cast<ptrdiff_t>(avi.size() * 2 / 3)));
  ObjectRef ref(Video::Open("cut.avi"));
  auto* video = static_cast<Video*>(ref.Get());
  ASSERT_NE(video, nullptr);
  int32_t playing = 0;
  for (int32_t k = 0; k < 50; ++k) {
    video->Advance(0.1f);
    if (!video->Update()) break;
    ++playing;
  }
  EXPECT_GE(playing, 1);
  EXPECT_LT(playing, 6);
  STREAM_STATE state = STREAMSTATE_RUN;
  ASSERT_EQ(video->multiMediaStream->GetState(&state), S_OK);
  EXPECT_EQ(state, STREAMSTATE_STOP);
  video->Advance(0.1f);
  EXPECT_FALSE(video->Update());
}

TEST_F(VideoTest, OverlongPathIsRefused) {
  EXPECT_EQ(Video::Open(String(std::string(300, 'v').c_str())), nullptr);
  EXPECT_TRUE(scope_.Logged("Video: path too long"));
}

TEST_F(VideoTest, NoDeviceNoVideo) {
  interface_device_testing::SetDevice(nullptr);
  ASSERT_EQ(TQ_Util::EnvironmentDevice(), nullptr);  // no environment system here
  EXPECT_EQ(Video::Open("clip.avi"), nullptr);
  interface_device_testing::SetDevice(scope_.device());
}

TEST(VideoDemo, IntroVideoOfTheDemoInstallPlaysWithTheWritersColours) {
  const char* env = std::getenv("TAVO_INSTALL_PATH");
  const std::string demo = env && *env ? env : TAVO_DEMO_DIR;
  ScopedCurrentDir cd(demo);
  kit::ResetRenderStates();
  RecordingScope scope;
  Video::SetFolder("Videos\\");
  ObjectRef ref(Video::Open("Video0.avi"));
  auto* video = static_cast<Video*>(ref.Get());
  ASSERT_NE(video, nullptr);
  video->Advance(0.2f);
  ASSERT_TRUE(video->Update());
  const std::vector<const d3d::RecordedCall*> draws = scope.recorder().Draws();
  ASSERT_EQ(draws.size(), 1u);
  IDirectDrawSurface7* picture = draws[0]->textures[0];
  ASSERT_NE(picture, nullptr);
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  ASSERT_EQ(picture->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  auto at = [&d](int32_t x, int32_t y) {
    const uint8_t* p = static_cast<const uint8_t*>(d.lpSurface) + y * d.lPitch + x * 4;
    return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
  };
  EXPECT_EQ(at(5, 5), demodata::kDemoVideoTop);
  EXPECT_EQ(at(5, 115), demodata::kDemoVideoBottom);
  EXPECT_EQ(at(27, 60), demodata::kDemoVideoBox);
  picture->Unlock(nullptr);
  for (const char* name : {"AMMDefeat.avi", "AMDefeat.avi", "AMDraw.avi", "AMVictory.avi", "AMMVictory.avi",
                           "GEMDefeat.avi", "GEDefeat.avi", "GEDraw.avi", "GEVictory.avi", "GEMVictory.avi"}) {
    ObjectRef outcome(Video::Open(name));
    EXPECT_NE(outcome.Get(), nullptr) << name;
  }
  Video::SetFolder("");
}

}  // namespace
