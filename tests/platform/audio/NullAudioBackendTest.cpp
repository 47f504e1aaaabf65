// The null back end's record of the stream: what was started, from where,
// for how long on the test clock, and what ended it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/NullAudioBackend.h"
#include "platform/win32/Time.h"

namespace {

// Holds an opened back end under a clock the tests move by hand, so stream ends can be checked to
// the millisecond without waiting.
class NullAudioBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock hands out microseconds while nowMs_ counts milliseconds, hence the factor of 1000.
    platform::SetTestClock([this] { return nowMs_ * 1000; });
    ASSERT_TRUE(backend_.Open());
  }
  // The clock's lambda captures this, so it must be taken out before the fixture is destroyed.
  void TearDown() override { platform::ResetTestClock(); }

  // One second of PCM in the back end's stream format.
  std::shared_ptr<audio::PcmStream> Second() {
    auto pcm = std::make_shared<audio::PcmStream>();
    pcm->format = backend_.streamFormat;
    // Samples are counted per channel, not per frame: 44100 x 2 = 88200 for the format these tests
    // expect.
    pcm->samples.assign(static_cast<size_t>(pcm->format.samplesPerSecond * pcm->format.channels), 0);
    return pcm;
  }

  uint64_t nowMs_ = 1000;
  audio::NullAudioBackend backend_;
};

TEST_F(NullAudioBackendTest, StreamPlaysItsLengthFromWhereItStarts) {
  audio::PcmFormat format;
  ASSERT_TRUE(backend_.GetStreamFormat(&format));
  EXPECT_EQ(format, (audio::PcmFormat{44100, 2}));
  auto pcm = Second();
  const uint32_t play = backend_.StartStream(pcm, 11025);  // a quarter in
  ASSERT_NE(play, 0u);
  const audio::NullStreamPlay* record = backend_.LastStreamPlay();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->pcm, pcm);
  EXPECT_EQ(record->fromFrame, 11025u);
  // (44100 - 11025) / 44100 s = 0.75 s left to play.
  EXPECT_EQ(record->durationMs, 750u);
  // The end is exclusive: at 749 ms the stream still plays, at 750 ms it is over.
  nowMs_ += 749;
  EXPECT_TRUE(backend_.IsStreamPlaying(play));
  nowMs_ += 1;
  EXPECT_FALSE(backend_.IsStreamPlaying(play));
  EXPECT_FALSE(backend_.LastStreamPlay()->stopped) << "it ended by itself";
}

TEST_F(NullAudioBackendTest, StreamIsStoppedReplacedOrClosed) {
  const uint32_t first = backend_.StartStream(Second(), 0);
  const uint32_t second = backend_.StartStream(Second(), 0);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_FALSE(backend_.IsStreamPlaying(first));
  EXPECT_TRUE(backend_.streamPlays()[0].stopped);
  backend_.StopStream(first);  // already replaced: ignored
  EXPECT_TRUE(backend_.IsStreamPlaying(second));
  backend_.StopStream(second);
  EXPECT_FALSE(backend_.IsStreamPlaying(second));
  // The clock never moves in this test, so the stop carries the starting time.
  EXPECT_EQ(backend_.streamPlays()[1].stopMs, 1000u);

  const uint32_t third = backend_.StartStream(Second(), 0);
  backend_.Close();
  EXPECT_FALSE(backend_.IsStreamPlaying(third));
  audio::PcmFormat format;
  EXPECT_FALSE(backend_.GetStreamFormat(&format));
  EXPECT_EQ(backend_.StartStream(Second(), 0), 0u);
}

TEST_F(NullAudioBackendTest, StreamRefusesWhatItCannotPlay) {
  auto pcm = Second();
  auto mono = Second();
  // Only the stated format changes; the samples stay as they were, so the refusal must come from
  // comparing formats.
  mono->format.channels = 1;
  EXPECT_EQ(backend_.StartStream(nullptr, 0), 0u);
  EXPECT_EQ(backend_.StartStream(mono, 0), 0u);
  // FrameCount() is one past the last frame, which leaves nothing to play.
  EXPECT_EQ(backend_.StartStream(pcm, pcm->FrameCount()), 0u);
  backend_.failStart = true;
  EXPECT_EQ(backend_.StartStream(pcm, 0), 0u);
  // A refused start must leave no record behind.
  EXPECT_TRUE(backend_.streamPlays().empty());
}

}  // namespace
