// The .wav reader on sounds as sox and ffmpeg write them (checked in under
// tests/data/, with the command that made each): coded samples decoded to
// 16 bits and compared, sample for sample, with a decode of the same file
// made once by the other tool and stored beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/WaveFile.h"
#include "support/TestData.h"

namespace {

using testing_support::ReadTestData;

std::vector<int16_t> Samples16(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return out;
}

struct Fixture {
  const char* name;
  uint16_t channels;
  uint32_t rate;
};

TEST(WaveFileFixtures, CodedSoundsMatchTheirReferenceDecode) {
  // sox writes a pipe's data chunk as 0x7FFFF000 bytes long, ffmpeg as
  // 0xFFFFFFFF: both run to the end of the file.
  const Fixture fixtures[] = {
      {"ms_adpcm_sox.wav", 1, 8000},      {"ima_adpcm_sox.wav", 1, 8000}, {"ms_adpcm_ffmpeg.wav", 2, 11025},
      {"ima_adpcm_ffmpeg.wav", 2, 11025}, {"pcm24_sox.wav", 1, 8000},     {"pcm32_sox.wav", 1, 8000},
      {"float32_sox.wav", 1, 8000},       {"alaw_sox.wav", 1, 8000},      {"mulaw_sox.wav", 1, 8000},
      {"pipe_sox.wav", 1, 8000},          {"pipe_ffmpeg.wav", 1, 8000},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    const std::vector<uint8_t> file = ReadTestData(f.name);
    const std::vector<int16_t> reference = Samples16(ReadTestData(std::string(f.name) + ".s16"));
    audio::WaveData wave;
    std::string error;
    ASSERT_TRUE(audio::ParseWave(file.data(), file.size(), &wave, &error)) << error;
    EXPECT_EQ(wave.channels, f.channels);
    EXPECT_EQ(wave.samplesPerSecond, f.rate);
    EXPECT_EQ(wave.bitsPerSample, 16);
    const std::vector<int16_t> got = Samples16(wave.samples);
    ASSERT_EQ(got.size(), reference.size());
    int32_t wrong = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      if (got[i] != reference[i] && ++wrong <= 3) {
        ADD_FAILURE() << "sample " << i << " is " << got[i] << ", reference " << reference[i];
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
