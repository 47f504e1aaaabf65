// A video's sound decoded whole into PCM of the output's format: the known
// tone of generated .avi files, converted formats, the size limit, and files
// without sound or with a damaged or cut-short sound stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/video/VideoSound.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"
#include "tools/demodata/AviWriter.h"

namespace {

using testing_support::TempDir;

constexpr int32_t kVideoFrames = 15;
constexpr int32_t kFps = 10;
constexpr int32_t kSoundRate = demodata::kDemoSoundRate;
const int64_t kToneLength = demodata::DemoToneLength(kSoundRate, kVideoFrames, kFps);  // 33075

// Where the sound stream's format record (after "auds" ... "strf" <size>)
// starts in a file from DemoVideoAvi.
size_t SoundFormatAt(const std::vector<uint8_t>& avi) {
  const std::string text(avi.begin(), avi.end());
  const size_t auds = text.find("auds");
  const size_t strf = text.find("strf", auds);
  EXPECT_NE(auds, std::string::npos);
  EXPECT_NE(strf, std::string::npos);
  return strf + 8;
}

class VideoSoundTest : public ::testing::Test {
 protected:
  void SetUp() override { avi_ = demodata::DemoVideoAvi(160, 120, kVideoFrames, kFps, kSoundRate); }

  std::string Put(const char* name, const std::vector<uint8_t>& bytes) {
    dir_.Write(name, std::string(bytes.begin(), bytes.end()));
    return dir_.path() + "/" + name;
  }

  TempDir dir_;
  std::vector<uint8_t> avi_;
  testing_support::CapturedLog capture_;
};

TEST_F(VideoSoundTest, DecodesTheToneUnchangedInItsOwnFormat) {
  auto pcm = video::DecodeVideoSound(Put("tone.avi", avi_), audio::PcmFormat{kSoundRate, 1});
  ASSERT_NE(pcm, nullptr) << capture_.text();
  EXPECT_EQ(pcm->format, (audio::PcmFormat{kSoundRate, 1}));
  ASSERT_EQ(static_cast<int64_t>(pcm->FrameCount()), kToneLength);
  for (int64_t i : {int64_t{0}, int64_t{5}, int64_t{12}, int64_t{2205}, int64_t{17001}, kToneLength - 1}) {
    EXPECT_EQ(pcm->samples[static_cast<size_t>(i)], demodata::DemoToneSample(kSoundRate, i)) << i;
  }
  // A quarter period of 440 Hz in: near the tone's crest.
  EXPECT_NEAR(pcm->samples[12], demodata::kDemoToneAmplitude, 100);
  EXPECT_EQ(capture_.text(), "");
}

TEST_F(VideoSoundTest, ConvertsToTheOutputsRateAndChannels) {
  auto pcm = video::DecodeVideoSound(Put("tone.avi", avi_), audio::PcmFormat{44100, 2});
  ASSERT_NE(pcm, nullptr) << capture_.text();
  EXPECT_EQ(pcm->format, (audio::PcmFormat{44100, 2}));
  // Twice the frames, give or take the resampler's edges.
  EXPECT_NEAR(static_cast<double>(pcm->FrameCount()), 2.0 * kToneLength, 64.0);
  // Both sides carry the tone, each at half its power (the mono sound spread
  // over two sides): crests of amplitude / sqrt(2).
  int32_t crest = 0;
  for (size_t frame = 20000; frame < 30000; ++frame) {
    EXPECT_EQ(pcm->samples[2 * frame], pcm->samples[2 * frame + 1]) << frame;
    crest = std::max<int32_t>(crest, std::abs(pcm->samples[2 * frame]));
  }
  EXPECT_NEAR(crest, demodata::kDemoToneAmplitude / std::sqrt(2.0), 100);
}

TEST_F(VideoSoundTest, SoundBeyondTheLimitIsDropped) {
  auto pcm = video::DecodeVideoSound(Put("tone.avi", avi_), audio::PcmFormat{kSoundRate, 1}, 10000);
  ASSERT_NE(pcm, nullptr);
  EXPECT_EQ(pcm->FrameCount(), 5000u);
  EXPECT_EQ(pcm->samples[4999], demodata::DemoToneSample(kSoundRate, 4999));
  EXPECT_NE(capture_.text().find("Video: the sound of "), std::string::npos) << capture_.text();
  EXPECT_NE(capture_.text().find("the rest is not played"), std::string::npos);
}

TEST_F(VideoSoundTest, CutShortSoundKeepsWhatIsThere) {
  std::vector<uint8_t> cut = avi_;
  cut.resize(cut.size() / 2);
  auto pcm = video::DecodeVideoSound(Put("cut.avi", cut), audio::PcmFormat{kSoundRate, 1});
  ASSERT_NE(pcm, nullptr) << capture_.text();
  EXPECT_GT(pcm->FrameCount(), 0u);
  EXPECT_LT(static_cast<int64_t>(pcm->FrameCount()), kToneLength);
  EXPECT_EQ(pcm->samples[100], demodata::DemoToneSample(kSoundRate, 100));
}

// Each file plays silent: no PCM, and a diagnostic naming the file.
TEST_F(VideoSoundTest, NoSoundOrAnUndecodableOneGivesNothing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"silent.avi", demodata::DemoVideoAvi(160, 120, kVideoFrames, kFps)});
  std::vector<uint8_t> unknownCodec = avi_;
  unknownCodec[SoundFormatAt(avi_)] = 0x77;  // a format tag no decoder knows
  unknownCodec[SoundFormatAt(avi_) + 1] = 0x77;
  cases.push_back({"codec.avi", unknownCodec});
  std::vector<uint8_t> noChannels = avi_;
  noChannels[SoundFormatAt(avi_) + 2] = 0;
  cases.push_back({"channels.avi", noChannels});
  std::vector<uint8_t> noRate = avi_;
  for (int i = 4; i < 8; ++i) noRate[SoundFormatAt(avi_) + i] = 0;
  cases.push_back({"rate.avi", noRate});
  std::vector<uint8_t> noSamples = avi_;  // the headers only: no sound chunk at all
  noSamples.resize(SoundFormatAt(avi_) + 200);
  cases.push_back({"headers.avi", noSamples});
  cases.push_back({"missing.avi", {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture_.Clear();
    std::string path = c.bytes.empty() ? dir_.path() + "/" + c.name : Put(c.name, c.bytes);
    EXPECT_EQ(video::DecodeVideoSound(path, audio::PcmFormat{kSoundRate, 1}), nullptr);
    EXPECT_NE(capture_.text().find("Video: "), std::string::npos);
    EXPECT_NE(capture_.text().find(c.name), std::string::npos) << capture_.text();
  }
}

TEST_F(VideoSoundTest, OutputFormatsOutOfRangeAreRefused) {
  const std::string path = Put("tone.avi", avi_);
  for (audio::PcmFormat format :
       {audio::PcmFormat{0, 2}, audio::PcmFormat{44100, 0}, audio::PcmFormat{44100, 99}, audio::PcmFormat{-5, 1}}) {
    EXPECT_EQ(video::DecodeVideoSound(path, format), nullptr);
  }
}

// Bytes flipped in turn, every 7th through the headers and every 2999th
// through the pictures and samples: each file gives sound or none, and
// never overruns.
TEST_F(VideoSoundTest, FlippedBytesAnywhereGiveSoundOrNothing) {
  const std::string text(avi_.begin(), avi_.end());
  const size_t movi = text.find("movi");
  ASSERT_NE(movi, std::string::npos);
  for (size_t at = 0; at < avi_.size(); at += at < movi ? 7 : 2999) {
    std::vector<uint8_t> damaged = avi_;
    damaged[at] = static_cast<uint8_t>(damaged[at] ^ 0xFF);
    auto pcm = video::DecodeVideoSound(Put("damaged.avi", damaged), audio::PcmFormat{kSoundRate, 2});
    if (pcm) {
      EXPECT_GT(pcm->FrameCount(), 0u) << at;
      EXPECT_LE(pcm->samples.size(), video::kMaxVideoSoundBytes / 2) << at;
    }
  }
}

// The demo install's videos carry the tone.
TEST_F(VideoSoundTest, DemoVideosHaveSound) {
  const char* env = std::getenv("TAVO_INSTALL_PATH");
  const std::string demo = env && *env ? env : TAVO_DEMO_DIR;
  for (const char* name : {"Video0.avi", "GEVictory.avi"}) {
    auto pcm = video::DecodeVideoSound(demo + "/Videos/" + name, audio::PcmFormat{kSoundRate, 1});
    ASSERT_NE(pcm, nullptr) << name << capture_.text();
    EXPECT_EQ(static_cast<int64_t>(pcm->FrameCount()), kToneLength) << name;
    EXPECT_EQ(pcm->samples[12], demodata::DemoToneSample(kSoundRate, 12)) << name;
  }
}

}  // namespace
