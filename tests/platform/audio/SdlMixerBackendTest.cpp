// The SDL_mixer back end against SDL's dummy audio driver: no sound card,
// but the real mixer. Nothing here depends on how fast the dummy output runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/WaveBytes.h"

namespace {

using namespace audio_test;

audio::WaveData MakeWave(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t ms) {
  std::vector<uint8_t> bytes = Wave(ms, channels, rate, bits);
  audio::WaveData wave;
  std::string error;
  EXPECT_TRUE(audio::ParseWave(bytes.data(), bytes.size(), &wave, &error)) << error;
  wave.source = "test.wav";
  return wave;
}

class SdlMixerBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    backend_ = audio::CreateSdlMixerBackend();
    if (!backend_->Open()) GTEST_SKIP() << "no SDL audio output, not even the dummy one";
  }
  void TearDown() override { backend_->Close(); }
  std::unique_ptr<audio::AudioBackend> backend_;
};

TEST_F(SdlMixerBackendTest, PlaysStopsAndTracksVoices) {
  for (const audio::WaveData& wave : {MakeWave(1, 8000, 8, 200), MakeWave(2, 22050, 16, 200)}) {
    std::shared_ptr<audio::PreparedSound> sound = backend_->Prepare(wave);
    ASSERT_NE(sound, nullptr);
    uint32_t voice = backend_->Start(sound, audio::kLoopForever, -600, 1000);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(backend_->IsPlaying(voice));
    backend_->SetLevels(voice, -9600, -10000);
    backend_->SetLevels(voice, 0, 0);
    EXPECT_TRUE(backend_->IsPlaying(voice));
    backend_->Stop(voice, 0);
    EXPECT_FALSE(backend_->IsPlaying(voice));
    // A stale voice is left alone by everything.
    backend_->Stop(voice, 0);
    backend_->SetLevels(voice, 0, 0);
  }
}

TEST_F(SdlMixerBackendTest, VoiceIdsAreNotReusedWhenChannelsAre) {
  std::shared_ptr<audio::PreparedSound> sound = backend_->Prepare(MakeWave(1, 8000, 8, 100));
  ASSERT_NE(sound, nullptr);
  uint32_t first = backend_->Start(sound, audio::kLoopForever, 0, 0);
  backend_->Stop(first, 0);
  uint32_t second = backend_->Start(sound, audio::kLoopForever, 0, 0);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  // Stopping the old voice does not touch the new one on the same channel.
  backend_->Stop(first, 0);
  EXPECT_TRUE(backend_->IsPlaying(second));
  // Releasing the last reference of a playing sound is safe.
  sound.reset();
  backend_->Stop(second, 0);
}

TEST_F(SdlMixerBackendTest, SoundsPreparedBeforeAReopenDoNotStart) {
  std::shared_ptr<audio::PreparedSound> sound = backend_->Prepare(MakeWave(1, 8000, 8, 100));
  ASSERT_NE(sound, nullptr);
  uint32_t voice = backend_->Start(sound, audio::kLoopForever, 0, 0);
  backend_->Close();
  EXPECT_FALSE(backend_->IsPlaying(voice));
  EXPECT_EQ(backend_->Prepare(MakeWave(1, 8000, 8, 100)), nullptr);
  EXPECT_EQ(backend_->Start(sound, 0, 0, 0), 0u);
  ASSERT_TRUE(backend_->Open());
  EXPECT_EQ(backend_->Start(sound, 0, 0, 0), 0u);
  EXPECT_EQ(backend_->Start(nullptr, 0, 0, 0), 0u);
}

}  // namespace
