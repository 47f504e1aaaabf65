// The multimedia-stream stand-in on generated .avi files: format and frame
// time, pictures converted into 32- and 16-bit surfaces with known colours,
// the end of the stream, rewinding, and missing, cut-short and damaged files;
// the sound started and stopped on the output's stream with the stream's
// state, and videos that play silent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/NullAudioBackend.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/video/MultiMediaStream.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Time.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "tools/demodata/AviWriter.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
constexpr int32_t kFrames = 15;
constexpr int32_t kRate = demodata::kDemoSoundRate;

std::string AviText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class MultiMediaStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IDirectDrawSurface7* target = nullptr;
    ASSERT_EQ(recording_.device()->GetRenderTarget(&target), D3D_OK);
    ASSERT_EQ(target->GetDDInterface(reinterpret_cast<void**>(&dd_)), DD_OK);
    target->Release();
    avi_ = demodata::DemoVideoAvi(kWidth, kHeight, kFrames, 10);
    dir_.Write("Videos/clip.avi", AviText(avi_));
  }
  void TearDown() override {
    Reset();
    if (dd_) dd_->Release();
    if (output_) {
      audio::ReleaseOutput();
      audio::SetBackend(nullptr);
      platform::ResetTestClock();
    }
  }

  // Selects a null sound output taking PCM in `format`, opened when `open`;
  // the clock stands still, so a sound plays until it is stopped.
  audio::NullAudioBackend* UseSoundOutput(audio::PcmFormat format, bool open = true) {
    output_ = audio::UseNullAudioBackend();
    EXPECT_NE(output_, nullptr);
    if (!output_) return nullptr;
    output_->streamFormat = format;
    platform::SetTestClock([] { return uint64_t{7000000}; });
    if (open) {
      EXPECT_TRUE(audio::AcquireOutput());
    }
    return output_;
  }

  // Lets go of the stream, its sample and the surface.
  void Reset() {
    if (sample_) sample_->Release();
    if (video_) video_->Release();
    if (stream_) stream_->Release();
    if (surface_) surface_->Release();
    sample_ = nullptr;
    video_ = nullptr;
    stream_ = nullptr;
    surface_ = nullptr;
  }

  // Opens `file` (a game path) as the game's video player does; false when any
  // step fails.
  bool Open(const char16_t* file, DWORD audioFlags = AMMSF_ADDDEFAULTRENDERER) {
    if (CreateAMMultiMediaStream(&stream_) != S_OK) return false;
    if (stream_->Initialize(STREAMTYPE_READ, 0, nullptr) != S_OK) return false;
    if (stream_->AddMediaStream(dd_, &MSPID_PrimaryVideo, 0, nullptr) != S_OK) return false;
    if (stream_->AddMediaStream(nullptr, &MSPID_PrimaryAudio, audioFlags, nullptr) != S_OK) return false;
    if (stream_->OpenFile(file, 0) != S_OK) return false;
    IMediaStream* media = nullptr;
    if (stream_->GetMediaStream(MSPID_PrimaryVideo, &media) != S_OK) return false;
    const HRESULT hr = media->QueryInterface(IID_IDirectDrawMediaStream, reinterpret_cast<void**>(&video_));
    media->Release();
    return hr == S_OK;
  }

  IDirectDrawSurface7* MakeSurface(DWORD w, DWORD h, const DDPIXELFORMAT& format) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddpfPixelFormat = format;
    d.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }

  bool Start(const RECT* rect, const DDPIXELFORMAT& format, DWORD w = kWidth, DWORD h = kHeight) {
    surface_ = MakeSurface(w, h, format);
    if (!surface_ || video_->CreateSample(surface_, rect, 0, &sample_) != S_OK) return false;
    return stream_->Seek(0) == S_OK && stream_->SetState(STREAMSTATE_RUN) == S_OK;
  }

  // The surface's pixel (x, y) as 0xRRGGBB.
  uint32_t Pixel(int32_t x, int32_t y) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    EXPECT_EQ(surface_->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const auto* row = static_cast<const uint8_t*>(d.lpSurface) + y * d.lPitch;
    uint32_t value = 0;
    if (d.ddpfPixelFormat.dwRGBBitCount == 32) {
      const uint8_t* p = row + x * 4;
      value = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
    } else {
      const uint32_t p = row[x * 2] | (row[x * 2 + 1] << 8);
      uint8_t rgba[4];
      d3d::PixelToRgba(d.ddpfPixelFormat, p, rgba);
      value = (static_cast<uint32_t>(rgba[0]) << 16) | (static_cast<uint32_t>(rgba[1]) << 8) | rgba[2];
    }
    surface_->Unlock(nullptr);
    return value;
  }

  // Updates until the sample reports anything but S_OK; the pictures shown.
  int32_t PlayToEnd(HRESULT* last) {
    int32_t pictures = 0;
    HRESULT hr;
    while ((hr = sample_->Update(0, nullptr, nullptr, 0)) == S_OK && pictures < 1000) ++pictures;
    *last = hr;
    return pictures;
  }

  d3d::RecordingDevice recording_;
  IDirectDraw7* dd_ = nullptr;
  TempDir dir_;
  ScopedCurrentDir cwd_{dir_.path()};
  std::vector<uint8_t> avi_;
  testing_support::CapturedLog capture_;
  IAMMultiMediaStream* stream_ = nullptr;
  IDirectDrawMediaStream* video_ = nullptr;
  IDirectDrawStreamSample* sample_ = nullptr;
  IDirectDrawSurface7* surface_ = nullptr;
  audio::NullAudioBackend* output_ = nullptr;
};

TEST_F(MultiMediaStreamTest, ReportsSizeAndFrameTimeOfTheFile) {
  ASSERT_TRUE(Open(u"videos\\CLIP.AVI"));  // any case, "\" separators
  DDSURFACEDESC2 format{};
  ASSERT_EQ(video_->GetFormat(&format, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(format.dwWidth, static_cast<DWORD>(kWidth));
  EXPECT_EQ(format.dwHeight, static_cast<DWORD>(kHeight));
  STREAM_TIME frameTime = 0;
  ASSERT_EQ(video_->GetTimePerFrame(&frameTime), S_OK);
  EXPECT_EQ(frameTime, 1000000);  // 10 per second in 100 ns units
}

TEST_F(MultiMediaStreamTest, FirstPictureHasTheWritersColoursIn32And16Bits) {
  struct Case {
    DDPIXELFORMAT format;
    int32_t tolerance;  // per channel: 565 keeps only the top bits
  } cases[] = {{d3d::PixelFormatX888(), 0}, {d3d::PixelFormat565(), 8}};
  const uint32_t top = demodata::kDemoVideoTop, bottom = demodata::kDemoVideoBottom, box = demodata::kDemoVideoBox;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.dwRGBBitCount);
    auto near = [&c](uint32_t got, uint32_t want) {
      for (int shift = 0; shift < 24; shift += 8) {
        const int32_t d = static_cast<int32_t>((got >> shift) & 0xFF) - static_cast<int32_t>((want >> shift) & 0xFF);
        if (d > c.tolerance || d < -c.tolerance) return false;
      }
      return true;
    };
    Reset();
    ASSERT_TRUE(Open(u"Videos\\clip.avi"));
    ASSERT_TRUE(Start(nullptr, c.format));
    ASSERT_EQ(sample_->Update(0, nullptr, nullptr, 0), S_OK);
    EXPECT_TRUE(near(Pixel(0, 0), top)) << std::hex << Pixel(0, 0);
    EXPECT_TRUE(near(Pixel(kWidth - 1, kHeight / 2 - 16), top));
    EXPECT_TRUE(near(Pixel(0, kHeight - 1), bottom)) << std::hex << Pixel(0, kHeight - 1);
    // The box of frame 0: 15 pixels a side from (20, 53).
    EXPECT_TRUE(near(Pixel(20, 53), box)) << std::hex << Pixel(20, 53);
    EXPECT_TRUE(near(Pixel(34, 67), box)) << std::hex << Pixel(34, 67);
    EXPECT_TRUE(near(Pixel(35, 60), bottom));
    EXPECT_TRUE(near(Pixel(19, 55), top));
    // The second picture's box moved right by two pixels.
    ASSERT_EQ(sample_->Update(0, nullptr, nullptr, 0), S_OK);
    EXPECT_TRUE(near(Pixel(21, 61), bottom));
    EXPECT_TRUE(near(Pixel(36, 61), box));
  }
}

TEST_F(MultiMediaStreamTest, EndsAfterTheLastPictureAndRewinds) {
  ASSERT_TRUE(Open(u"Videos\\clip.avi"));
  ASSERT_TRUE(Start(nullptr, d3d::PixelFormatX888()));
  HRESULT last = S_OK;
  EXPECT_EQ(PlayToEnd(&last), kFrames);
  EXPECT_EQ(last, MS_S_ENDOFSTREAM);
  EXPECT_EQ(sample_->Update(0, nullptr, nullptr, 0), MS_S_ENDOFSTREAM);
  ASSERT_EQ(stream_->Seek(0), S_OK);
  EXPECT_EQ(PlayToEnd(&last), kFrames);
}

// Raw 8-bit palette pictures as ffmpeg writes them: the container gives the
// palette only with the first packet, so the rewind the player makes before
// its first picture must not skip it. Every pixel of the first picture, and
// of the first picture after a real rewind, is compared with ffmpeg's own
// decode of the file.
TEST_F(MultiMediaStreamTest, RawPalettePicturesKeepTheirPaletteThroughTheFirstRewind) {
  const std::vector<uint8_t> file = testing_support::ReadTestData("raw_pal8.avi");
  const std::vector<uint8_t> reference = testing_support::ReadTestData("raw_pal8.avi.bgra");
  constexpr int32_t kW = 32, kH = 24;
  ASSERT_EQ(reference.size(), static_cast<size_t>(kW * kH * 4));
  dir_.Write("Videos/pal8.avi", AviText(file));
  ASSERT_TRUE(Open(u"Videos\\pal8.avi"));
  ASSERT_TRUE(Start(nullptr, d3d::PixelFormatX888(), kW, kH));  // Seek(0) first, as the player does
  auto expectFirstPicture = [&] {
    int32_t wrong = 0;
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) {
        const uint8_t* p = &reference[static_cast<size_t>((y * kW + x) * 4)];
        const uint32_t want = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
        if (Pixel(x, y) != want && ++wrong <= 3) ADD_FAILURE() << x << "," << y << ": " << std::hex << Pixel(x, y);
      }
    }
    EXPECT_EQ(wrong, 0);
  };
  ASSERT_EQ(sample_->Update(0, nullptr, nullptr, 0), S_OK);
  expectFirstPicture();
  HRESULT last = S_OK;
  EXPECT_EQ(PlayToEnd(&last), 1);
  EXPECT_EQ(last, MS_S_ENDOFSTREAM);
  ASSERT_EQ(stream_->Seek(0), S_OK);
  ASSERT_EQ(sample_->Update(0, nullptr, nullptr, 0), S_OK);
  expectFirstPicture();
}

TEST_F(MultiMediaStreamTest, StoppedStreamGivesNoPictures) {
  ASSERT_TRUE(Open(u"Videos\\clip.avi"));
  ASSERT_TRUE(Start(nullptr, d3d::PixelFormatX888()));
  ASSERT_EQ(stream_->SetState(STREAMSTATE_STOP), S_OK);
  EXPECT_EQ(sample_->Update(0, nullptr, nullptr, 0), MS_E_NOTRUNNING);
  // Only synchronous updates.
  ASSERT_EQ(stream_->SetState(STREAMSTATE_RUN), S_OK);
  int event = 0;
  EXPECT_EQ(sample_->Update(0, &event, nullptr, 0), E_INVALIDARG);
}

TEST_F(MultiMediaStreamTest, RectanglePartlyOffTheSurfaceWritesOnlyTheVisiblePart) {
  ASSERT_TRUE(Open(u"Videos\\clip.avi"));
  // A 160 x 120 picture centred on a 100 x 80 surface: (-30, -20)-(130, 100).
  const RECT rect{-30, -20, 130, 100};
  ASSERT_TRUE(Start(&rect, d3d::PixelFormatX888(), 100, 80));
  ASSERT_EQ(sample_->Update(0, nullptr, nullptr, 0), S_OK);
  // Surface (x, y) shows picture (x + 30, y + 20); the box covers picture
  // (20..34, 53..67), so surface (0..4, 33..47).
  EXPECT_EQ(Pixel(0, 0), demodata::kDemoVideoTop);
  EXPECT_EQ(Pixel(99, 79), demodata::kDemoVideoBottom);
  EXPECT_EQ(Pixel(0, 33), demodata::kDemoVideoBox);
  EXPECT_EQ(Pixel(4, 47), demodata::kDemoVideoBox);
  EXPECT_EQ(Pixel(5, 40), demodata::kDemoVideoBottom);
}

TEST_F(MultiMediaStreamTest, MissingOrDamagedFilesFailToOpen) {
  const std::vector<uint8_t> avi = demodata::DemoVideoAvi(kWidth, kHeight, kFrames, 10);
  std::string garbage(4000, '\x5A');
  std::string header = AviText(avi).substr(0, 12);  // "RIFF....AVI " and nothing else
  dir_.Write("Videos/garbage.avi", garbage);
  dir_.Write("Videos/header.avi", header);
  dir_.Write("Videos/empty.avi", "");
  const char16_t* names[] = {u"Videos\\missing.avi", u"Videos\\garbage.avi", u"Videos\\header.avi",
                             u"Videos\\empty.avi"};
  for (const char16_t* name : names) {
    Reset();
    capture_.Clear();
    EXPECT_FALSE(Open(name));
    EXPECT_NE(capture_.text().find("Video: "), std::string::npos);
  }
}

TEST_F(MultiMediaStreamTest, CutShortOrScrambledFilesEndWithoutOverrun) {
  std::string cut = AviText(avi_).substr(0, avi_.size() / 2);
  std::string scrambled = AviText(avi_);
  // Scramble the picture data (after the headers and the palette).
  for (size_t i = 1400; i < scrambled.size() - 400; i += 7) scrambled[i] = static_cast<char>(scrambled[i] * 31 + 7);
  dir_.Write("Videos/cut.avi", cut);
  dir_.Write("Videos/scrambled.avi", scrambled);
  for (const char16_t* name : {u"Videos\\cut.avi", u"Videos\\scrambled.avi"}) {
    Reset();
    if (!Open(name)) continue;  // refusing it is fine too
    ASSERT_TRUE(Start(nullptr, d3d::PixelFormatX888()));
    HRESULT last = S_OK;
    const int32_t pictures = PlayToEnd(&last);
    EXPECT_LE(pictures, kFrames);
    EXPECT_NE(last, S_OK);
  }
}

// Every 61st byte flipped in turn, headers included (sizes, picture size,
// palette, index): each file is refused or plays to an end, never overruns.
TEST_F(MultiMediaStreamTest, FlippedBytesAnywhereAreRefusedOrEndCleanly) {
  for (size_t at = 0; at < avi_.size(); at += 61) {
    std::string damaged = AviText(avi_);
    damaged[at] = static_cast<char>(damaged[at] ^ 0xFF);
    dir_.Write("Videos/damaged.avi", damaged);
    Reset();
    if (!Open(u"Videos\\damaged.avi")) continue;
    DDSURFACEDESC2 format{};
    ASSERT_EQ(video_->GetFormat(&format, nullptr, nullptr, nullptr), S_OK);
    ASSERT_TRUE(Start(nullptr, d3d::PixelFormatX888(), format.dwWidth, format.dwHeight)) << at;
    HRESULT last = S_OK;
    EXPECT_LT(PlayToEnd(&last), 1000) << at;
  }
}

TEST_F(MultiMediaStreamTest, OverlongPathIsRefused) {
  std::u16string name(300, u'a');
  EXPECT_FALSE(Open(name.c_str()));
}

// The sound of a video with sound.

TEST_F(MultiMediaStreamTest, RunStopAndSeekStartAndStopTheSound) {
  audio::NullAudioBackend* out = UseSoundOutput({kRate, 1});
  ASSERT_NE(out, nullptr);
  dir_.Write("Videos/tone.avi", AviText(demodata::DemoVideoAvi(kWidth, kHeight, kFrames, 10, kRate)));
  ASSERT_TRUE(Open(u"Videos\\tone.avi"));
  EXPECT_TRUE(out->streamPlays().empty()) << "opened, not running yet";
  ASSERT_TRUE(Start(nullptr, d3d::PixelFormatX888()));

  // The whole tone, as written, from its start.
  ASSERT_EQ(out->streamPlays().size(), 1u);
  const audio::NullStreamPlay first = *out->LastStreamPlay();
  EXPECT_EQ(first.fromFrame, 0u);
  ASSERT_NE(first.pcm, nullptr);
  EXPECT_EQ(static_cast<int64_t>(first.pcm->FrameCount()), demodata::DemoToneLength(kRate, kFrames, 10));
  EXPECT_EQ(first.pcm->samples[12], demodata::DemoToneSample(kRate, 12));
  EXPECT_EQ(first.pcm->samples[20000], demodata::DemoToneSample(kRate, 20000));
  EXPECT_TRUE(out->IsStreamPlaying(first.id));
  EXPECT_EQ(stream_->SetState(STREAMSTATE_RUN), S_OK);
  EXPECT_EQ(out->streamPlays().size(), 1u) << "running again does not restart the sound";

  // Three pictures in, stopping stops the sound; running again starts it
  // at the pictures' time (0.3 s).
  for (int i = 0; i < 3; ++i) ASSERT_EQ(sample_->Update(0, nullptr, nullptr, 0), S_OK);
  ASSERT_EQ(stream_->SetState(STREAMSTATE_STOP), S_OK);
  EXPECT_FALSE(out->IsStreamPlaying(first.id));
  ASSERT_EQ(stream_->SetState(STREAMSTATE_RUN), S_OK);
  ASSERT_EQ(out->streamPlays().size(), 2u);
  const audio::NullStreamPlay resumed = *out->LastStreamPlay();
  EXPECT_EQ(resumed.fromFrame, static_cast<size_t>(3 * kRate / 10));
  EXPECT_EQ(resumed.pcm, first.pcm) << "decoded once, at opening";
  EXPECT_TRUE(out->IsStreamPlaying(resumed.id));

  // Back to the start while running: the sound starts again from 0.
  ASSERT_EQ(stream_->Seek(0), S_OK);
  EXPECT_FALSE(out->IsStreamPlaying(resumed.id));
  ASSERT_EQ(out->streamPlays().size(), 3u);
  EXPECT_EQ(out->LastStreamPlay()->fromFrame, 0u);
  EXPECT_TRUE(out->IsStreamPlaying(out->LastStreamPlay()->id));

  // The pictures are those of a video without sound.
  HRESULT last = S_OK;
  EXPECT_EQ(PlayToEnd(&last), kFrames);
  EXPECT_EQ(last, MS_S_ENDOFSTREAM);

  // Releasing the multimedia stream ends the sound, though the sample
  // still holds on to the file.
  const uint32_t playing = out->LastStreamPlay()->id;
  video_->Release();
  video_ = nullptr;
  stream_->Release();
  stream_ = nullptr;
  EXPECT_FALSE(out->IsStreamPlaying(playing));
  EXPECT_EQ(out->streamPlays().size(), 3u);
}

// The game opens its sound output after the first video has started: the
// sound joins in at the next picture, from that picture's time.
TEST_F(MultiMediaStreamTest, SoundJoinsWhenTheOutputOpensLater) {
  audio::NullAudioBackend* out = UseSoundOutput({kRate, 1}, false);
  ASSERT_NE(out, nullptr);
  dir_.Write("Videos/tone.avi", AviText(demodata::DemoVideoAvi(kWidth, kHeight, kFrames, 10, kRate)));
  ASSERT_TRUE(Open(u"Videos\\tone.avi"));
  ASSERT_TRUE(Start(nullptr, d3d::PixelFormatX888()));
  for (int i = 0; i < 2; ++i) ASSERT_EQ(sample_->Update(0, nullptr, nullptr, 0), S_OK);
  EXPECT_TRUE(out->streamPlays().empty());
  EXPECT_NE(capture_.text().find("no sound output yet"), std::string::npos) << capture_.text();

  ASSERT_TRUE(audio::AcquireOutput());
  ASSERT_EQ(sample_->Update(0, nullptr, nullptr, 0), S_OK);
  ASSERT_EQ(out->streamPlays().size(), 1u);
  EXPECT_EQ(out->LastStreamPlay()->fromFrame, static_cast<size_t>(3 * kRate / 10));
  EXPECT_TRUE(out->IsStreamPlaying(out->LastStreamPlay()->id));
  ASSERT_EQ(sample_->Update(0, nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(out->streamPlays().size(), 1u) << "decoded and started once";
}

TEST_F(MultiMediaStreamTest, SoundIsMadeInTheOutputsFormat) {
  audio::NullAudioBackend* out = UseSoundOutput({44100, 2});
  ASSERT_NE(out, nullptr);
  dir_.Write("Videos/tone.avi", AviText(demodata::DemoVideoAvi(kWidth, kHeight, kFrames, 10, kRate)));
  ASSERT_TRUE(Open(u"Videos\\tone.avi"));
  ASSERT_TRUE(Start(nullptr, d3d::PixelFormatX888()));
  ASSERT_NE(out->LastStreamPlay(), nullptr);
  const audio::PcmStream& pcm = *out->LastStreamPlay()->pcm;
  EXPECT_EQ(pcm.format, (audio::PcmFormat{44100, 2}));
  EXPECT_NEAR(static_cast<double>(pcm.FrameCount()), 2.0 * demodata::DemoToneLength(kRate, kFrames, 10), 64.0);
  EXPECT_EQ(out->LastStreamPlay()->durationMs, pcm.FrameCount() * 1000 / 44100);
}

// Two videos share the output's one stream: the newer sound takes it, and
// stopping the older video leaves the newer one's sound alone.
TEST_F(MultiMediaStreamTest, AnotherVideoTakesTheSoundOver) {
  audio::NullAudioBackend* out = UseSoundOutput({kRate, 1});
  ASSERT_NE(out, nullptr);
  dir_.Write("Videos/tone.avi", AviText(demodata::DemoVideoAvi(kWidth, kHeight, kFrames, 10, kRate)));
  ASSERT_TRUE(Open(u"Videos\\tone.avi"));
  IAMMultiMediaStream* other = nullptr;
  ASSERT_EQ(CreateAMMultiMediaStream(&other), S_OK);
  ASSERT_EQ(other->Initialize(STREAMTYPE_READ, 0, nullptr), S_OK);
  ASSERT_EQ(other->AddMediaStream(nullptr, &MSPID_PrimaryAudio, AMMSF_ADDDEFAULTRENDERER, nullptr), S_OK);
  EXPECT_EQ(other->AddMediaStream(nullptr, &MSPID_PrimaryAudio, AMMSF_ADDDEFAULTRENDERER, nullptr), E_INVALIDARG);
  ASSERT_EQ(other->OpenFile(u"Videos\\tone.avi", 0), S_OK);

  ASSERT_EQ(stream_->SetState(STREAMSTATE_RUN), S_OK);
  const uint32_t mine = out->LastStreamPlay()->id;
  ASSERT_EQ(other->SetState(STREAMSTATE_RUN), S_OK);
  const uint32_t theirs = out->LastStreamPlay()->id;
  EXPECT_FALSE(out->IsStreamPlaying(mine));
  EXPECT_TRUE(out->IsStreamPlaying(theirs));
  ASSERT_EQ(stream_->SetState(STREAMSTATE_STOP), S_OK);
  EXPECT_TRUE(out->IsStreamPlaying(theirs));
  other->Release();
  EXPECT_FALSE(out->IsStreamPlaying(theirs));
}

// Each video plays all its pictures without sound, and says why.
TEST_F(MultiMediaStreamTest, VideosWithoutAPlayableSoundPlaySilent) {
  std::vector<uint8_t> unknownCodec = demodata::DemoVideoAvi(kWidth, kHeight, kFrames, 10, kRate);
  const std::string text = AviText(unknownCodec);
  const size_t formatTag = text.find("strf", text.find("auds")) + 8;
  ASSERT_LT(formatTag, unknownCodec.size());
  unknownCodec[formatTag] = 0x77;  // a sound format no decoder knows
  unknownCodec[formatTag + 1] = 0x77;
  dir_.Write("Videos/codec.avi", AviText(unknownCodec));
  dir_.Write("Videos/tone.avi", AviText(demodata::DemoVideoAvi(kWidth, kHeight, kFrames, 10, kRate)));
  struct Case {
    const char* what;
    const char16_t* file;
    DWORD audioFlags;
    bool outputOpen;
    const char* diagnostic;  // null: none expected
  } cases[] = {
      {"no sound track", u"Videos\\clip.avi", AMMSF_ADDDEFAULTRENDERER, true, "has no sound"},
      {"undecodable sound", u"Videos\\codec.avi", AMMSF_ADDDEFAULTRENDERER, true, "no decoder for the sound"},
      {"no renderer", u"Videos\\tone.avi", 0, true, nullptr},
      {"no sound output", u"Videos\\tone.avi", AMMSF_ADDDEFAULTRENDERER, false, "no sound output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    audio::ReleaseOutput();
    audio::NullAudioBackend* out = UseSoundOutput({kRate, 1}, c.outputOpen);
    ASSERT_NE(out, nullptr);
    capture_.Clear();
    ASSERT_TRUE(Open(c.file, c.audioFlags));
    ASSERT_TRUE(Start(nullptr, d3d::PixelFormatX888()));
    HRESULT last = S_OK;
    EXPECT_EQ(PlayToEnd(&last), kFrames);
    EXPECT_EQ(last, MS_S_ENDOFSTREAM);
    ASSERT_EQ(stream_->Seek(0), S_OK);
    EXPECT_TRUE(out->streamPlays().empty());
    if (c.diagnostic) {
      EXPECT_NE(capture_.text().find(std::string("Video: ")), std::string::npos) << capture_.text();
      EXPECT_NE(capture_.text().find(c.diagnostic), std::string::npos) << capture_.text();
    } else {
      EXPECT_EQ(capture_.text(), "");
    }
  }
}

// A file cut short plays the pictures and the sound that are there.
TEST_F(MultiMediaStreamTest, CutShortVideoPlaysWhatSoundIsThere) {
  audio::NullAudioBackend* out = UseSoundOutput({kRate, 1});
  ASSERT_NE(out, nullptr);
  const std::vector<uint8_t> avi = demodata::DemoVideoAvi(kWidth, kHeight, kFrames, 10, kRate);
  dir_.Write("Videos/cut.avi", AviText(avi).substr(0, avi.size() / 2));
  ASSERT_TRUE(Open(u"Videos\\cut.avi"));
  ASSERT_TRUE(Start(nullptr, d3d::PixelFormatX888()));
  ASSERT_NE(out->LastStreamPlay(), nullptr);
  EXPECT_LT(static_cast<int64_t>(out->LastStreamPlay()->pcm->FrameCount()),
            demodata::DemoToneLength(kRate, kFrames, 10));
  HRESULT last = S_OK;
  const int32_t pictures = PlayToEnd(&last);
  EXPECT_GT(pictures, 0);
  EXPECT_LT(pictures, kFrames);
  EXPECT_EQ(last, MS_S_ENDOFSTREAM);
  // Running from past the end of the sound plays none.
  ASSERT_EQ(stream_->SetState(STREAMSTATE_STOP), S_OK);
  ASSERT_EQ(stream_->SetState(STREAMSTATE_RUN), S_OK);
  EXPECT_FALSE(out->IsStreamPlaying(out->LastStreamPlay()->id));
}

// The same through SDL_mixer on its dummy driver: the sound goes onto the
// mixer's stream channel while the video runs. (A fresh back end numbers its
// stream plays from 1; the video is 20 s long, far longer than the test.)
TEST_F(MultiMediaStreamTest, SoundPlaysThroughTheMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ASSERT_TRUE(audio::SetBackend(audio::CreateSdlMixerBackend()));
  if (!audio::AcquireOutput()) {
    audio::SetBackend(nullptr);
    GTEST_SKIP() << "no SDL audio output, not even the dummy one";
  }
  dir_.Write("Videos/tone.avi", AviText(demodata::DemoVideoAvi(kWidth, kHeight, 20, 1, kRate)));
  const bool opened = Open(u"Videos\\tone.avi") && Start(nullptr, d3d::PixelFormatX888());
  EXPECT_TRUE(opened) << capture_.text();
  if (opened) {
    EXPECT_TRUE(audio::Backend().IsStreamPlaying(1)) << capture_.text();
    ASSERT_EQ(sample_->Update(0, nullptr, nullptr, 0), S_OK);
    ASSERT_EQ(stream_->SetState(STREAMSTATE_STOP), S_OK);
    EXPECT_FALSE(audio::Backend().IsStreamPlaying(1));
    ASSERT_EQ(stream_->SetState(STREAMSTATE_RUN), S_OK);
    EXPECT_TRUE(audio::Backend().IsStreamPlaying(2));
    Reset();
    EXPECT_FALSE(audio::Backend().IsStreamPlaying(2));
  }
  audio::ReleaseOutput();
  audio::SetBackend(nullptr);
}

}  // namespace
