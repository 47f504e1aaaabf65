/*
 * Builds .wav images in memory, mostly from the chunk helpers, and checks what the parser makes of
 * them. Well-formed images must give the right format, frame count and length, and malformed ones
 * a refusal that begins with a known reason and leaves no samples. Sound data cut short or of
 * unknown length is treated apart: the whole frames present are kept. The last test goes through
 * real files in a temporary directory, to check path lookup and the three load results.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/WaveBytes.h"
#include "platform/audio/WaveFile.h"
#include "support/TempDir.h"

namespace {

using namespace audio_test;

bool Parse(const std::vector<uint8_t>& bytes, audio::WaveData* wave, std::string* error) {
  return audio::ParseWave(bytes.data(), bytes.size(), wave, error);
}

TEST(WaveFile, ReadsEightBitMono) {
  audio::WaveData wave;
  std::string error;
  ASSERT_TRUE(Parse(Wave(250), &wave, &error)) << error;
  EXPECT_EQ(wave.channels, 1);
  EXPECT_EQ(wave.samplesPerSecond, 8000u);
  EXPECT_EQ(wave.bitsPerSample, 8);
  // One byte per frame: 8000 x 250 / 1000 = 2000 frames.
  EXPECT_EQ(wave.FrameCount(), 2000u);
  EXPECT_EQ(wave.DurationMs(), 250u);
}

TEST(WaveFile, ReadsSixteenBitStereoAndRoundsTheLengthUp) {
  audio::WaveData wave;
  std::string error;
  ASSERT_TRUE(Parse(Wave(10, 2, 22050, 16), &wave, &error)) << error;
  EXPECT_EQ(wave.BytesPerFrame(), 4u);
  // 22050 x 10 / 1000 = 220.5, which Wave cuts to 220 whole frames.
  EXPECT_EQ(wave.FrameCount(), 220u);
  EXPECT_EQ(wave.DurationMs(), 10u);  // 220 / 22050 s = 9.98 ms
}

TEST(WaveFile, SkipsOtherChunksWithTheirPadByteAndDropsAPartialFrame) {
  std::vector<uint8_t> chunks;
  PutChunk(chunks, "LIST", {1, 2, 3});  // odd length: one pad byte follows
  PutChunk(chunks, "fmt ", FmtBody(2, 8000, 16));
  PutChunk(chunks, "data", std::vector<uint8_t>(10, 0));  // two frames and a half
  audio::WaveData wave;
  std::string error;
  ASSERT_TRUE(Parse(Riff(chunks), &wave, &error)) << error;
  // A frame is 2 channels x 2 bytes = 4 bytes, so 8 of the 10 bytes are kept and the odd half
  // frame goes.
  EXPECT_EQ(wave.samples.size(), 8u);
  EXPECT_EQ(wave.FrameCount(), 2u);
}

TEST(WaveFile, ReadsTheExtensibleFormWithPcmSamples) {
  std::vector<uint8_t> fmt = FmtBody(1, 8000, 16, 0xFFFE);
  // The 16 bytes from FmtBody and this 2-byte count make 18; the 22 it announces bring the body to
  // 40.
  PutU16(fmt, 22);   // extra bytes
  PutU16(fmt, 16);   // valid bits
  PutU32(fmt, 0x4);  // channel mask
  PutU16(fmt, 1);    // sub-format: PCM
  // Only 26 bytes are written so far. The rest of the sub-format identifier stays zero, so the
  // file is accepted only if the reader goes by the identifier's leading coding number.
  fmt.resize(40, 0);
  std::vector<uint8_t> chunks;
  PutChunk(chunks, "fmt ", fmt);
  PutChunk(chunks, "data", std::vector<uint8_t>(16, 0));
  audio::WaveData wave;
  std::string error;
  ASSERT_TRUE(Parse(Riff(chunks), &wave, &error)) << error;
  EXPECT_EQ(wave.FrameCount(), 8u);
}

// One malformed image. `what` labels it in failure messages; `reason` is only the beginning of the
// expected error, so a case may leave out a tail that varies.
struct BadWave {
  const char* what;
  std::vector<uint8_t> bytes;
  const char* reason;
};

// Wraps a format body and sound data, in the order the reader needs, with true declared sizes, so
// that a case fails for what is wrong in `fmt` or `data` and not for the framing.
std::vector<uint8_t> WithFmt(const std::vector<uint8_t>& fmt, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunks;
  PutChunk(chunks, "fmt ", fmt);
  PutChunk(chunks, "data", data);
  return Riff(chunks);
}

std::vector<BadWave> BadWaves() {
  std::vector<BadWave> cases;
  std::vector<uint8_t> good = Wave(20);
  cases.push_back({"empty", {}, "too short for a RIFF header"});
  // Eight bytes hold the RIFF tag and the size, but the header runs to 12 with the WAVE tag.
  cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 8), "too short for a RIFF header"});
  std::vector<uint8_t> notRiff = good;
  notRiff[0] = 'X';
  cases.push_back({"not RIFF", notRiff, "not a RIFF WAVE file"});
  std::vector<uint8_t> notWave = good;
  // Offset 8 is the first letter of "WAVE", after the 4-byte tag and the 4-byte size.
  notWave[8] = 'A';
  cases.push_back({"not WAVE", notWave, "not a RIFF WAVE file"});
  cases.push_back({"no chunks", Riff({}), "no format chunk"});
  {
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", FmtBody(1, 8000, 8));
    cases.push_back({"no data chunk", Riff(chunks), "no sound data"});
  }
  {
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "data", std::vector<uint8_t>(8, 0));
    PutChunk(chunks, "fmt ", FmtBody(1, 8000, 8));
    cases.push_back({"data before format", Riff(chunks), "sound data before the format chunk"});
  }
  std::vector<uint8_t> shortFmt = FmtBody(1, 8000, 8);
  // A plain body is 16 bytes; cutting it to 14 loses the bits per sample.
  shortFmt.resize(14);
  cases.push_back({"short format", WithFmt(shortFmt, {1, 2}), "format chunk too short"});
  cases.push_back(
      {"unknown coding", WithFmt(FmtBody(1, 8000, 8, 0x55), {1, 2}), "not a sound coding the reader takes"});
  cases.push_back({"adpcm of 8 bits", WithFmt(FmtBody(1, 8000, 8, 2), {1, 2}), "not 4 bits per ADPCM sample"});
  cases.push_back({"64-bit floats", WithFmt(FmtBody(1, 8000, 64, 3), std::vector<uint8_t>(8, 0)),
                   "not 32-bit floating-point samples"});
  cases.push_back({"16-bit a-law", WithFmt(FmtBody(1, 8000, 16, 6), {1, 2}), "not 8 bits per A-law or mu-law sample"});
  {
    // MS ADPCM without the coefficients its header must carry.
    std::vector<uint8_t> fmt = FmtBody(1, 8000, 4, 2);
    // The block size sits at offset 12, low byte first. FmtBody works it out as channels x (bits /
    // 8), which is 0 for 4 bits, so a usable size has to be written in for the missing
    // coefficients to be the fault found.
    fmt[12] = 64;  // block size
    cases.push_back(
        {"adpcm without coefficients", WithFmt(fmt, std::vector<uint8_t>(64, 0)), "cannot decode the samples ("});
  }
  {
    std::vector<uint8_t> fmt = FmtBody(1, 8000, 4, 0x11);
    // FmtBody already gives 0 here, since 4 / 8 is 0 in whole numbers; the line states the value
    // the case depends on.
    fmt[12] = 0;
    cases.push_back({"adpcm blocks of 0 bytes", WithFmt(fmt, {1, 2}), "block size does not match"});
  }
  cases.push_back({"three channels", WithFmt(FmtBody(3, 8000, 8), {1, 2, 3}), "not one or two channels"});
  cases.push_back({"no channels", WithFmt(FmtBody(0, 8000, 8), {1, 2}), "not one or two channels"});
  cases.push_back({"20 bits", WithFmt(FmtBody(1, 8000, 20), {1, 2, 3}), "not 8, 16, 24 or 32 bits per sample"});
  // A 24-bit mono frame takes 3 bytes, one more than the data has.
  cases.push_back({"24 bits, no whole frame", WithFmt(FmtBody(1, 8000, 24), {1, 2}), "no sound data"});
  cases.push_back({"rate 0", WithFmt(FmtBody(1, 0, 8), {1, 2}), "sample rate out of range"});
  cases.push_back({"rate too high", WithFmt(FmtBody(1, 400000, 8), {1, 2}), "sample rate out of range"});
  std::vector<uint8_t> badBlock = FmtBody(2, 8000, 16);
  // Two channels of 16 bits need blocks of 4 bytes, so 3 contradicts the other fields.
  badBlock[12] = 3;
  cases.push_back({"block size", WithFmt(badBlock, {1, 2, 3, 4}), "block size does not match"});
  cases.push_back({"empty data", WithFmt(FmtBody(1, 8000, 8), {}), "no sound data"});
  // The odd length gets a pad byte, so 4 bytes follow the chunk header, as many as one frame. The
  // reader must go by the declared 3 and not count the pad.
  cases.push_back({"less than a frame", WithFmt(FmtBody(2, 8000, 16), {1, 2, 3}), "no sound data"});
  {
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", FmtBody(1, 8000, 16));
    // Giving the size by hand also leaves out the pad byte, so a single byte is left for a 2-byte
    // frame.
    PutChunk(chunks, "data", {1}, 0xFFFFFFFFu);
    cases.push_back({"unknown data size, less than a frame", Riff(chunks), "no sound data"});
  }
  {
    std::vector<uint8_t> chunks;
    // Running past the end of the file is forgiven for sound data only; a format chunk that does
    // so is refused.
    PutChunk(chunks, "fmt ", FmtBody(1, 8000, 8), 0x7FFFFFF0u);
    cases.push_back({"format size beyond the file", Riff(chunks), "format chunk cut short"});
  }
  {
    std::vector<uint8_t> chunks;
    // The size is close to the 32-bit limit: added to an offset in 32 bits it would wrap to a
    // small number and seem to fit.
    PutChunk(chunks, "LIST", {1, 2}, 0xFFFFFFF0u);
    cases.push_back({"other chunk beyond the file", Riff(chunks), "chunk cut short"});
  }
  return cases;
}

TEST(WaveFile, RefusesMalformedFilesWithAReason) {
  // Each case gets a fresh wave, so samples found afterwards can only come from the refused parse.
  for (const BadWave& c : BadWaves()) {
    audio::WaveData wave;
    std::string error;
    EXPECT_FALSE(Parse(c.bytes, &wave, &error)) << c.what;
    // SDL's refusals carry SDL's own words after ours.
    EXPECT_EQ(error.substr(0, std::string(c.reason).size()), c.reason) << c.what << ": " << error;
    EXPECT_TRUE(wave.samples.empty()) << c.what;
  }
}

// A file cut before its first whole frame is refused; one cut later plays
// the whole frames it has, as a file written to a pipe does.
TEST(WaveFile, EveryCutOfAGoodFileIsRefusedOrKeepsItsWholeFrames) {
  std::vector<uint8_t> good = Wave(5, 2, 8000, 16);
  const size_t dataStart = good.size() - 160;  // 40 frames of 4 bytes
  for (size_t size = 0; size < good.size(); ++size) {
    audio::WaveData wave;
    std::string error;
    // Passes the full buffer with a shorter length, so the sizes stored in the headers still
    // describe the uncut file.
    const bool read = audio::ParseWave(good.data(), size, &wave, &error);
    // The first whole frame is complete 4 bytes into the data; any shorter cut, through the
    // headers or that frame, must fail with a reason.
    if (size < dataStart + 4) {
      EXPECT_FALSE(read) << size;
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_TRUE(read) << size << ": " << error;
      // Rounds down to whole frames: 7 bytes of data give 7 / 4 * 4 = 4.
      EXPECT_EQ(wave.samples.size(), (size - dataStart) / 4 * 4) << size;
      EXPECT_TRUE(std::equal(wave.samples.begin(), wave.samples.end(), good.begin() + dataStart)) << size;
    }
  }
}

// A data chunk stating 0xFFFFFFFF bytes, or more than the file has, was
// written where the length was not known: it runs to the end of the file.
TEST(WaveFile, DataOfUnknownOrTooLargeSizeRunsToTheEnd) {
  // Even 11 is more than the 5 bytes present. No pad byte is added when the size is given, so the
  // data ends exactly at the 5.
  for (uint32_t declared : {0xFFFFFFFFu, 0x7FFFF000u, 11u}) {
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", FmtBody(1, 8000, 8));
    PutChunk(chunks, "data", {1, 2, 3, 4, 5}, declared);
    audio::WaveData wave;
    std::string error;
    ASSERT_TRUE(Parse(Riff(chunks), &wave, &error)) << declared << ": " << error;
    EXPECT_EQ(wave.samples, (std::vector<uint8_t>{1, 2, 3, 4, 5})) << declared;
  }
}

TEST(WaveFile, LoadsByGamePathAndTellsMissingFromMalformed) {
  testing_support::TempDir dir;
  // The paths below are relative, so the loads depend on this directory. Declared after `dir`, it
  // is destroyed before it.
  testing_support::ScopedCurrentDir cd(dir.path());
  dir.Write("Data/Effects/Snd007.wav", AsString(Wave(100)));
  // Both header tags are right, but the 4 bytes after them cannot hold a chunk's 8-byte header.
  dir.Write("Data/Effects/bad.wav", "RIFF....WAVEjunk");

  audio::WaveData wave;
  std::string error;
  // Differs from the written name in letter case and separators, and must still find the file.
  EXPECT_EQ(audio::LoadWaveFile("data\\EFFECTS\\snd007.WAV", &wave, &error), audio::WaveLoad::kLoaded);
  // The source keeps the path as the caller spelled it, not the name on disk.
  EXPECT_EQ(wave.source, "data\\EFFECTS\\snd007.WAV");
  EXPECT_EQ(wave.DurationMs(), 100u);

  EXPECT_EQ(audio::LoadWaveFile("Data\\Effects\\Snd008.wav", &wave, &error), audio::WaveLoad::kNotFound);
  // A directory counts as not found rather than malformed.
  EXPECT_EQ(audio::LoadWaveFile("Data\\Effects", &wave, &error), audio::WaveLoad::kNotFound);
  EXPECT_EQ(audio::LoadWaveFile("Data\\Effects\\bad.wav", &wave, &error), audio::WaveLoad::kMalformed);
  // The earlier good result is left as it was.
  EXPECT_EQ(wave.source, "data\\EFFECTS\\snd007.WAV");
}

}  // namespace
