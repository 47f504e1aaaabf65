/*
 * Runs the music interfaces against a back end that makes no sound but keeps a record of its
 * voices, under a clock the tests move by hand. The order of calls matters: InitAudio opens the
 * output, a path is made, a file is loaded as a segment, the segment is downloaded, and only then
 * can it play on an active path. The tests follow that order or break it on purpose, and read the
 * outcome from the return codes, the back end's voices and the log. The fixture releases what is
 * left and closes the output before it takes the back end away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/DirectMusic.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/WaveBytes.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Time.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using namespace audio_test;

// T must be the interface that iid names, because the void pointer is cast without a check. The
// caller owns the object and must release it; on failure the result is null.
template <typename T>
T* Create(const GUID& classId, REFIID iid) {
  void* object = nullptr;
  EXPECT_EQ(DirectMusicCreateInstance(classId, iid, &object), S_OK);
  return static_cast<T*>(object);
}

class DirectMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = audio::UseNullAudioBackend();
    ASSERT_NE(backend_, nullptr);
    // Tests count in milliseconds, the clock in microseconds.
    platform::SetTestClock([this] { return nowMs_ * 1000; });
    // This sound lasts 100 milliseconds, the figure behind the playing times below.
    dir_.Write("Data/Effects/short.wav", AsString(Wave(100)));
    std::vector<uint8_t> cut = Wave(100);
    cut.resize(30);  // inside the format chunk
    dir_.Write("Data/Effects/bad.wav", AsString(cut));
    loader_ = Create<IDirectMusicLoader8>(CLSID_DirectMusicLoader, IID_IDirectMusicLoader8);
    performance_ = Create<IDirectMusicPerformance8>(CLSID_DirectMusicPerformance, IID_IDirectMusicPerformance8);
  }
  void TearDown() override {
    if (segment_) segment_->Release();
    if (path_) path_->Release();
    // Comes before the back end is removed, since SetBackend refuses while the output is open.
    // Some tests have closed down already, so a second call has to be harmless.
    performance_->CloseDown();
    performance_->Release();
    loader_->Release();
    platform::ResetTestClock();
    audio::SetBackend(nullptr);
  }

  // Left out of SetUp so that tests can try a failing InitAudio first.
  void StartUp() {
    ASSERT_EQ(performance_->InitAudio(nullptr, DMUS_APATH_SHARED_STEREOPLUSREVERB, 128, DMUS_AUDIOF_ALL), S_OK);
    ASSERT_EQ(performance_->CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, 8, TRUE, &path_), S_OK);
  }

  HRESULT Load(const char* file, IDirectMusicSegment8** segment) {
    std::string name = dir_.path() + "/" + file;
    // Widens byte by byte, which is right only for plain ASCII paths.
    std::u16string wide(name.begin(), name.end());
    return loader_->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, wide.c_str(),
                                       reinterpret_cast<void**>(segment));
  }

  // Leaves the segment ready to play; needs the path from StartUp. TearDown releases it.
  void LoadShort() {
    ASSERT_EQ(Load("Data/Effects/short.wav", &segment_), S_OK);
    ASSERT_EQ(segment_->Download(path_), S_OK);
  }

  testing_support::TempDir dir_;
  audio::NullAudioBackend* backend_ = nullptr;
  uint64_t nowMs_ = 50000;
  testing_support::CapturedLog capture_;
  IDirectMusicLoader8* loader_ = nullptr;
  IDirectMusicPerformance8* performance_ = nullptr;
  IDirectMusicAudioPath8* path_ = nullptr;
  IDirectMusicSegment8* segment_ = nullptr;
};

TEST_F(DirectMusicTest, CreatesOnlyTheLoaderAndThePerformance) {
  // Starts as a non-null value to show that a refused call sets it to null.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(DirectMusicCreateInstance(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(DirectMusicCreateInstance(CLSID_DirectMusicLoader, IID_IDirectMusicPerformance8, &object), E_NOINTERFACE);
  EXPECT_EQ(DirectMusicCreateInstance(CLSID_DirectMusicLoader, IID_IDirectMusicLoader8, nullptr), E_POINTER);
}

TEST_F(DirectMusicTest, OnePerformanceHoldsTheOutput) {
  backend_->failOpen = true;
  EXPECT_EQ(performance_->InitAudio(nullptr, DMUS_APATH_SHARED_STEREOPLUSREVERB, 128, DMUS_AUDIOF_ALL), E_FAIL);
  backend_->failOpen = false;
  // The failed opening leaves nothing behind: the same performance can start up once the device
  // works.
  StartUp();
  EXPECT_EQ(performance_->InitAudio(nullptr, 0, 128, 0), DMUS_E_ALREADY_INITED);
  EXPECT_FALSE(audio::SetBackend(nullptr)) << "no change of back end while the output is open";

  auto* second = Create<IDirectMusicPerformance8>(CLSID_DirectMusicPerformance, IID_IDirectMusicPerformance8);
  // The output is still held by the first performance, so another cannot open it.
  EXPECT_EQ(second->InitAudio(nullptr, 0, 128, 0), E_FAIL);
  second->Release();

  EXPECT_EQ(performance_->CloseDown(), S_OK);
  EXPECT_FALSE(backend_->isOpen());
  EXPECT_FALSE(audio::IsOutputOpen());
}

TEST_F(DirectMusicTest, LoaderRefusesMissingAndMalformedFilesNamingThem) {
  StartUp();
  // Again not null at first, so the checks prove that a failed load clears it.
  IDirectMusicSegment8* segment = reinterpret_cast<IDirectMusicSegment8*>(1);
  EXPECT_EQ(Load("Data/Effects/none.wav", &segment), DMUS_E_LOADER_FAILEDOPEN);
  EXPECT_EQ(segment, nullptr);
  // The return code does not say which file was at fault, so the log has to.
  EXPECT_NE(capture_.text().find("none.wav\": file not found"), std::string::npos) << capture_.text();
  EXPECT_EQ(Load("Data/Effects/bad.wav", &segment), DMUS_E_UNSUPPORTED_STREAM);
  EXPECT_EQ(segment, nullptr);
  EXPECT_NE(capture_.text().find("bad.wav\": format chunk cut short"), std::string::npos) << capture_.text();

  void* object = nullptr;
  EXPECT_EQ(loader_->LoadObjectFromFile(CLSID_DirectMusicLoader, IID_IDirectMusicSegment8, u"x.wav", &object),
            E_NOINTERFACE);
  EXPECT_EQ(loader_->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, nullptr, &object),
            E_POINTER);
}

TEST_F(DirectMusicTest, ASegmentPlaysOnlyOnceDownloaded) {
  StartUp();
  ASSERT_EQ(Load("Data/Effects/short.wav", &segment_), S_OK);
  DirectMusicObject* config = nullptr;
  EXPECT_EQ(segment_->GetAudioPathConfig(&config), DMUS_E_NO_AUDIOPATH_CONFIG);
  // Loading alone is not enough: until Download, both playing and unloading are refused.
  EXPECT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, path_), DMUS_E_NOT_DOWNLOADED);
  EXPECT_EQ(segment_->Unload(path_), DMUS_E_NOT_DOWNLOADED);
  ASSERT_EQ(segment_->Download(path_), S_OK);
  ASSERT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY | DMUS_SEGF_DEFAULT, path_), S_OK);
  ASSERT_NE(backend_->Last(), nullptr);
  EXPECT_NE(backend_->Last()->source.find("short.wav"), std::string::npos);
  EXPECT_EQ(performance_->IsPlaying(segment_), S_OK);
  // One millisecond before the end it still plays; at exactly 100 it has finished.
  nowMs_ += 99;
  EXPECT_EQ(performance_->IsPlaying(segment_), S_OK);
  nowMs_ += 1;
  EXPECT_EQ(performance_->IsPlaying(segment_), S_FALSE);
}

TEST_F(DirectMusicTest, RepeatsSetHowOftenTheSegmentPlays) {
  StartUp();
  LoadShort();
  // Repeats come on top of the first playing: 2 means three times, 300 milliseconds in all.
  ASSERT_EQ(segment_->SetRepeats(2), S_OK);
  ASSERT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, path_), S_OK);
  nowMs_ += 299;
  EXPECT_EQ(performance_->IsPlaying(segment_), S_OK);
  nowMs_ += 1;
  EXPECT_EQ(performance_->IsPlaying(segment_), S_FALSE);

  ASSERT_EQ(segment_->SetRepeats(DMUS_SEG_REPEAT_INFINITE), S_OK);
  ASSERT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, path_), S_OK);
  EXPECT_EQ(backend_->Last()->loops, audio::kLoopForever);
  // An hour later it must still be playing.
  nowMs_ += 3600 * 1000;
  EXPECT_EQ(performance_->IsPlaying(segment_), S_OK);
}

TEST_F(DirectMusicTest, StopActsAtOnceOrFadesForTheNextBeat) {
  StartUp();
  LoadShort();
  segment_->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
  ASSERT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, path_), S_OK);
  // With the beat flag the sound fades, so it still counts as playing right after the call and
  // ends once kBeatFadeMs has passed.
  ASSERT_EQ(performance_->Stop(segment_, DMUS_SEGF_BEAT), S_OK);
  EXPECT_EQ(performance_->IsPlaying(segment_), S_OK);
  nowMs_ += kBeatFadeMs;
  EXPECT_EQ(performance_->IsPlaying(segment_), S_FALSE);

  ASSERT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, path_), S_OK);
  // A segment can sound more than once at a time; one Stop without flags ends both voices at once.
  ASSERT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, path_), S_OK);
  EXPECT_EQ(backend_->Playing().size(), 2u);
  ASSERT_EQ(performance_->Stop(segment_, 0), S_OK);
  EXPECT_EQ(performance_->IsPlaying(segment_), S_FALSE);
  EXPECT_TRUE(backend_->Playing().empty());
}

TEST_F(DirectMusicTest, PathVolumeIsClampedAndFollowsPlayingSounds) {
  StartUp();
  LoadShort();
  segment_->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
  // Set before playing, so the new voice has to start at the path's volume.
  ASSERT_EQ(path_->SetVolume(-1200, 0), S_OK);
  ASSERT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, path_), S_OK);
  uint32_t voice = backend_->Last()->id;
  EXPECT_EQ(backend_->Find(voice)->volume, -1200);

  struct Case {
    LONG asked;
    LONG applied;
  };
  // The range is -9600 to 0, in hundredths of a decibel. Values outside move to the nearer end and
  // still return S_OK: 300 becomes 0, -20000 becomes -9600. Each change reaches the voice already
  // playing.
  for (Case c : {Case{-6012, -6012}, Case{-20000, -9600}, Case{300, 0}, Case{INT32_MIN, -9600}}) {
    ASSERT_EQ(path_->SetVolume(c.asked, 0), S_OK);
    EXPECT_EQ(path_->volume(), c.applied);
    EXPECT_EQ(backend_->Find(voice)->volume, c.applied) << c.asked;
  }
}

TEST_F(DirectMusicTest, TheBufferCarriesThePathsPan) {
  StartUp();
  LoadShort();
  IDirectSoundBuffer8* buffer = nullptr;
  // Only the path's buffer stage can be asked for, and below only through the sound buffer
  // interface.
  EXPECT_EQ(path_->GetObjectInPath(DMUS_PCHANNEL_ALL, 0x2000, 0, GUID_All_Objects, 0, IID_IDirectSoundBuffer8,
                                   reinterpret_cast<void**>(&buffer)),
            DMUS_E_NOT_FOUND);
  EXPECT_EQ(path_->GetObjectInPath(DMUS_PCHANNEL_ALL, DMUS_PATH_BUFFER, 0, GUID_All_Objects, 0,
                                   IID_IDirectMusicSegment8, reinterpret_cast<void**>(&buffer)),
            E_NOINTERFACE);
  ASSERT_EQ(path_->GetObjectInPath(DMUS_PCHANNEL_ALL, DMUS_PATH_BUFFER, 0, GUID_All_Objects, 0, IID_IDirectSoundBuffer8,
                                   reinterpret_cast<void**>(&buffer)),
            S_OK);
  // Kept by the path for sounds started later; the second SetPan shows that a playing one follows
  // too.
  ASSERT_EQ(buffer->SetPan(500), S_OK);
  segment_->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
  ASSERT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, path_), S_OK);
  EXPECT_EQ(backend_->Last()->pan, 500);
  ASSERT_EQ(buffer->SetPan(-1000), S_OK);
  EXPECT_EQ(backend_->Last()->pan, -1000);
  // Unlike the volume, a pan beyond 10000 either way is refused and not clamped, and the earlier
  // -1000 stays.
  EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetPan(-10001), DSERR_INVALIDPARAM);
  LONG pan = 0;
  ASSERT_EQ(buffer->GetPan(&pan), S_OK);
  EXPECT_EQ(pan, -1000);

  // The buffer outlives its path harmlessly.
  path_->Activate(FALSE);
  // Switching the path off has stopped its looping sound.
  EXPECT_TRUE(backend_->Playing().empty());
  path_->Release();
  // Null, so that TearDown does not release it again.
  path_ = nullptr;
  EXPECT_EQ(buffer->SetPan(200), S_OK);
  buffer->Release();
}

TEST_F(DirectMusicTest, InactivePathsAndUnknownPathTypesAreRefused) {
  StartUp();
  LoadShort();
  IDirectMusicAudioPath8* idle = nullptr;
  // The FALSE creates the path switched off; it exists but nothing may play on it.
  ASSERT_EQ(performance_->CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, 8, FALSE, &idle), S_OK);
  EXPECT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, idle), DMUS_E_AUDIOPATH_INACTIVE);
  idle->Release();
  // No such path type. The pointer still holds the released path, so the call must set it to null.
  EXPECT_EQ(performance_->CreateStandardAudioPath(99, 8, TRUE, &idle), E_INVALIDARG);
  EXPECT_EQ(idle, nullptr);
  // The default path takes a null path.
  EXPECT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, nullptr), S_OK);
}

TEST_F(DirectMusicTest, CloseDownStopsEverythingAndLaterCallsFailCleanly) {
  StartUp();
  LoadShort();
  segment_->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
  ASSERT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, path_), S_OK);
  // Ends the looping sound as well; after this the performance answers DMUS_E_NOT_INIT, while the
  // path and the segment remain valid objects to call and release.
  ASSERT_EQ(performance_->CloseDown(), S_OK);
  EXPECT_TRUE(backend_->Playing().empty());
  EXPECT_EQ(performance_->PlaySegmentEx(segment_, DMUS_SEGF_SECONDARY, path_), DMUS_E_NOT_INIT);
  EXPECT_EQ(performance_->IsPlaying(segment_), DMUS_E_NOT_INIT);
  // The path only keeps the value, so this succeeds without an output.
  EXPECT_EQ(path_->SetVolume(-100, 0), S_OK);
  IDirectMusicSegment8* other = nullptr;
  // Loading reads the file and needs no output; Download does, and is refused.
  ASSERT_EQ(Load("Data/Effects/short.wav", &other), S_OK);
  EXPECT_EQ(other->Download(path_), DMUS_E_NOT_INIT);
  other->Release();
}

}  // namespace
