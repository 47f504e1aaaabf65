// The SDL_mixer back end against SDL's dummy audio driver: no sound card,
// but the real mixer. Nothing here depends on how fast the dummy output runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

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

// A stream of `seconds` of quiet PCM in the output's format: long enough
// that it plays on through any test, however fast the dummy output runs.
std::shared_ptr<audio::PcmStream> QuietStream(const audio::PcmFormat& format, int32_t seconds) {
  auto pcm = std::make_shared<audio::PcmStream>();
  pcm->format = format;
  pcm->samples.assign(static_cast<size_t>(format.samplesPerSecond) * format.channels * seconds, 0);
  for (size_t i = 0; i < pcm->samples.size(); ++i) pcm->samples[i] = static_cast<int16_t>((i / 50) % 2 ? 300 : -300);
  return pcm;
}

TEST_F(SdlMixerBackendTest, StreamPlaysOnAChannelNoVoiceTakes) {
  audio::PcmFormat format;
  ASSERT_TRUE(backend_->GetStreamFormat(&format));
  EXPECT_GT(format.samplesPerSecond, 0);
  EXPECT_GT(format.channels, 0);
  auto pcm = QuietStream(format, 30);
  const uint32_t play = backend_->StartStream(pcm, 0);
  ASSERT_NE(play, 0u);
  EXPECT_TRUE(backend_->IsStreamPlaying(play));

  // Every voice channel taken: the next voice finds none, and the stream
  // plays on untouched.
  std::shared_ptr<audio::PreparedSound> sound = backend_->Prepare(MakeWave(1, 8000, 8, 100));
  ASSERT_NE(sound, nullptr);
  std::vector<uint32_t> voices;
  for (uint32_t voice; (voice = backend_->Start(sound, audio::kLoopForever, 0, 0)) != 0 && voices.size() < 100;) {
    voices.push_back(voice);
  }
  EXPECT_EQ(voices.size(), 64u);
  EXPECT_TRUE(backend_->IsStreamPlaying(play));
  for (uint32_t voice : voices) EXPECT_TRUE(backend_->IsPlaying(voice));

  // A new stream play replaces the old; stopping the old one then is ignored.
  const uint32_t again = backend_->StartStream(pcm, pcm->FrameCount() / 2);
  ASSERT_NE(again, 0u);
  EXPECT_NE(again, play);
  EXPECT_FALSE(backend_->IsStreamPlaying(play));
  backend_->StopStream(play);
  EXPECT_TRUE(backend_->IsStreamPlaying(again));
  for (uint32_t voice : voices) EXPECT_TRUE(backend_->IsPlaying(voice));

  // Stopping the stream leaves the voices alone, and the other way round.
  backend_->Stop(voices[0], 0);
  EXPECT_TRUE(backend_->IsStreamPlaying(again));
  backend_->StopStream(again);
  EXPECT_FALSE(backend_->IsStreamPlaying(again));
  EXPECT_TRUE(backend_->IsPlaying(voices[1]));
  // The PCM may go once the stream is stopped.
  EXPECT_EQ(pcm.use_count(), 1);
}

TEST_F(SdlMixerBackendTest, StreamRefusesWhatItCannotPlay) {
  audio::PcmFormat format;
  ASSERT_TRUE(backend_->GetStreamFormat(&format));
  auto pcm = QuietStream(format, 1);
  audio::PcmFormat other = format;
  other.samplesPerSecond += 1;
  EXPECT_EQ(backend_->StartStream(nullptr, 0), 0u);
  EXPECT_EQ(backend_->StartStream(QuietStream(other, 1), 0), 0u) << "not in the output's format";
  EXPECT_EQ(backend_->StartStream(pcm, pcm->FrameCount()), 0u) << "nothing left to play";
  EXPECT_EQ(backend_->StartStream(std::make_shared<audio::PcmStream>(audio::PcmStream{format, {}}), 0), 0u);
  EXPECT_FALSE(backend_->IsStreamPlaying(0));
  backend_->StopStream(12345);

  // Closing ends the stream; a closed output takes none and has no format.
  const uint32_t play = backend_->StartStream(QuietStream(format, 30), 0);
  ASSERT_NE(play, 0u);
  backend_->Close();
  EXPECT_FALSE(backend_->IsStreamPlaying(play));
  EXPECT_FALSE(backend_->GetStreamFormat(&format));
  EXPECT_EQ(backend_->StartStream(pcm, 0), 0u);
  ASSERT_TRUE(backend_->Open());
  EXPECT_FALSE(backend_->IsStreamPlaying(play));
}

}  // namespace
