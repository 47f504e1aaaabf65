/*
 * Drives the audio functions against a recording backend, with small wave files in a temporary
 * directory and a clock the tests move by hand. A play call picks a slot, loads the file into it
 * and starts a voice, so the tests check the returned number, the log and the backend's voices
 * together. Slot 0 is music, 1 to 23 are positional and 24 to 29 are interface sounds;
 * kAudioSlots, 30, stands for no slot. Audio must be open before a sound can play. The last test
 * runs the same calls over SDL, without the test clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "interface/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/WaveBytes.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Time.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using namespace audio_test;

constexpr uint32_t kStartMs = 100000;

class AudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = audio::UseNullAudioBackend();
    ASSERT_NE(backend_, nullptr);
    // The clock is in microseconds. Widening comes before the multiplication because 0xFFFFFF00
    // ms, used by the wrap test, times 1000 does not fit in 32 bits. The lambda captures the
    // fixture, so TearDown has to remove it.
    platform::SetTestClock([this] { return uint64_t{nowMs_} * 1000; });
    dir_.Write("Data/Music/music0.wav", AsString(Wave(100)));
    dir_.Write("Data/Music/music1.wav", AsString(Wave(100)));
    dir_.Write("Data/Music/birds.wav", AsString(Wave(100)));
    dir_.Write("Data/Effects/Snd001.wav", AsString(Wave(100)));
    dir_.Write("Data/Effects/long.wav", AsString(Wave(3000)));
    dir_.Write("Data/Effects/ClickA.wav", AsString(Wave(50)));
    std::vector<uint8_t> cut = Wave(100);
    cut.resize(30);  // inside the format chunk
    dir_.Write("Data/Effects/truncated.wav", AsString(cut));
    // The length is given because the text holds zero bytes, at which construction from a plain
    // pointer would stop. The format chunk declares only two bytes.
    dir_.Write("Data/Effects/corrupt.wav", std::string("RIFF\x10\0\0\0WAVEfmt \x02\0\0\0xx", 22));
    dir_.Write("Data/Effects/empty.wav", "");
  }
  // Audio is closed while its backend is still installed. A test that has closed it already does
  // no harm, since a second close just returns 0.
  void TearDown() override {
    close_audio();
    platform::ResetTestClock();
    audio::SetBackend(nullptr);
  }

  void Open(int32_t channels = 24, int32_t debug = 1) {
    ASSERT_EQ(open_audio(nullptr, channels, "Data\\Music", "Data\\Effects", nullptr, debug), 1) << capture_.text();
  }
  // The newline pins the end of the logged line but not its start, so text ahead of the message
  // does not matter.
  bool Logged(const std::string& line) const { return capture_.text().find(line + "\n") != std::string::npos; }
  // Positional sounds of `file` on every free positional slot, one per 10 ms.
  void FillPositional(const char* file, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      // Slots are handed out from 1 upward, so all positional slots must be free here. The fourth
      // argument makes the sound loop, which keeps its slot taken. The 10 ms steps give each slot
      // its own start time, which decides the order of stealing.
      ASSERT_EQ(play_sound_3d(file, 10, 0, 1, 0), i + 1);
      nowMs_ += 10;
    }
  }
  // 12345 matches no volume checked here, so a test without a voice fails instead of reading
  // through a null pointer.
  int32_t VolumeOfLast() const { return backend_->Last() ? backend_->Last()->volume : 12345; }

  testing_support::TempDir dir_;
  // Declared after dir_ because it needs its path; members are destroyed in reverse, so the change
  // of directory ends first.
  testing_support::ScopedCurrentDir cd_{dir_.path()};
  audio::NullAudioBackend* backend_ = nullptr;
  // Kept at 32 bits so that a test can let the millisecond count wrap.
  uint32_t nowMs_ = kStartMs;
  testing_support::CapturedLog capture_;
};

TEST_F(AudioEngineTest, OpensWithItsMessagesAndClosesForGood) {
  Open();
  for (const char* line :
       {"Begin open_audio()", "Begin get_number_of_music_files() search for music files.",
        "get_number_of_music_files() located file music0.wav.", "get_number_of_music_files() located file music1.wav.",
        "...get_number_of_music_files() located 2 music files.", "open_audio() succesfully initialized music manager.",
        "open_audio() succesfully created music audiopath #0.", "open_audio() succesfully created audiopath #23.",
        "open_audio() succesfully retrieved s3d buffer #23.", "...open_audio() succeeded.",
        "......1 music channel available.", "......6 2d channels available.", "......23 3d channels available."}) {
    EXPECT_TRUE(Logged(line)) << line;
  }
  // The folder holds three files, but birds.wav is not counted: music files are told by their
  // names. It can still be played by name.
  EXPECT_EQ(get_number_of_music_files(), 2);
  ASSERT_EQ(play_sound_3d("long.wav", 0, 0, 1, 0), 1);

  EXPECT_EQ(close_audio(), 1);
  EXPECT_TRUE(Logged("Begin close_audio()."));
  EXPECT_TRUE(Logged("...close_audio() succeeded."));
  EXPECT_TRUE(backend_->Playing().empty());
  EXPECT_FALSE(audio::IsOutputOpen());
  // Everything afterwards is a harmless no-op.
  EXPECT_EQ(close_audio(), 0);
  EXPECT_EQ(play_sound_2d("ClickA.wav"), 0);
  EXPECT_EQ(play_sound_3d("Snd001.wav", 0, 0, 0, 0), 0);
  EXPECT_EQ(play_music("music0.wav"), 0);
  EXPECT_EQ(update_music(), 0);
  EXPECT_EQ(is_segment_playing(1), 0);
  EXPECT_EQ(clear_sound_segments(), 1);
  // The list keeps ended voices too, so a size of 1 shows that no call after closing started
  // another.
  EXPECT_EQ(backend_->voices().size(), 1u);
}

TEST_F(AudioEngineTest, WithoutFoldersMusicFilesOrOutputTheGameRunsSilently) {
  struct Case {
    const char* music;
    const char* effects;
    bool failOutput;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "Data\\Effects", false, "...open_audio() failed, no paths"},
      {"", "Data\\Effects", false, "...open_audio() failed, no paths"},
      {"Data\\Music", "", false, "...open_audio() failed, no paths"},
      {"Data\\NoMusic", "Data\\Effects", false, "...open_audio() failed, no music files found."},
      {"Data\\Effects", "Data\\Effects", false, "...open_audio() failed, no music files found."},
      {"Data\\Music", "Data\\Effects", true, "open_audio() failed, could not init music manager."},
  };
  for (const Case& c : cases) {
    capture_.Clear();
    // True in the last case alone; the others have to fail on their folders while the output would
    // open.
    backend_->failOpen = c.failOutput;
    EXPECT_EQ(open_audio(nullptr, 24, c.music, c.effects, "music0.wav", 1), 0) << c.message;
    EXPECT_TRUE(Logged(c.message)) << capture_.text();
    EXPECT_FALSE(Logged("...open_audio() succeeded."));
    EXPECT_FALSE(audio::IsOutputOpen());
    EXPECT_EQ(play_music("music0.wav"), 0);
    EXPECT_EQ(play_sound_2d("ClickA.wav"), 0);
    EXPECT_EQ(play_sound_3d("Snd001.wav", 0, 0, 1, 1), 0);
    EXPECT_EQ(update_music(), 0);
    EXPECT_EQ(is_music_playing(), 0);
    EXPECT_EQ(stop_music(), 0);
    EXPECT_EQ(clear_sound_segments(), 1);
    EXPECT_TRUE(backend_->voices().empty());
  }
}

TEST_F(AudioEngineTest, TheDebugFlagSilencesTheMessages) {
  Open(24, 0);
  EXPECT_EQ(play_sound_2d("missing.wav"), 0);
  // Only the platform's own note on the file remains.
  EXPECT_EQ(capture_.text().find("open_audio"), std::string::npos);
  EXPECT_EQ(capture_.text().find("Could not create segment"), std::string::npos);
}

TEST_F(AudioEngineTest, ChannelCountIsClampedToTwoToTwentyFour) {
  ASSERT_EQ(open_audio(nullptr, 50, "Data\\Music", "Data\\Effects", nullptr, 1), 1);
  EXPECT_TRUE(Logged("......23 3d channels available."));
  close_audio();
  capture_.Clear();
  // One channel becomes two: path 0 for music and path 1 for a single positional sound, so the
  // second looping sound below finds no slot.
  ASSERT_EQ(open_audio(nullptr, 1, "Data\\Music", "Data\\Effects", nullptr, 1), 1);
  EXPECT_TRUE(Logged("......1 3d channels available."));
  EXPECT_EQ(play_sound_3d("long.wav", 0, 0, 1, 0), 1);
  EXPECT_EQ(play_sound_3d("long.wav", 0, 0, 1, 0), kAudioSlots);
  // Paths beyond the opened channels do not exist.
  EXPECT_EQ(load_segment_wav_file("Data\\Effects", "Snd001.wav", 5, 5), 0);
  EXPECT_TRUE(Logged("Warning, invalid audiopath #5!"));
  // Loading asks only for an existing path, and path 0 exists, so slot 5 is filled. Playing then
  // fails because a positional slot needs a buffer of its own.
  ASSERT_EQ(load_segment_wav_file("Data\\Effects", "Snd001.wav", 5, 0), 1);
  EXPECT_EQ(play_segment(0, 5, 0, 0, 0), 0) << "slot 5 has no buffer for its pan";
}

TEST_F(AudioEngineTest, AFirstMusicFileStartsAtOpening) {
  ASSERT_EQ(open_audio(nullptr, 24, "Data\\Music", "Data\\Effects", "birds.wav", 1), 1);
  EXPECT_TRUE(Logged("play_music(birds.wav)"));
  EXPECT_TRUE(Logged("...play_music() succeeded."));
  ASSERT_NE(backend_->Last(), nullptr);
  EXPECT_EQ(backend_->Last()->source, "Data\\Music\\birds.wav");
  EXPECT_EQ(backend_->Last()->loops, audio::kLoopForever);
}

TEST_F(AudioEngineTest, FreeSlotsAreEmptyOnesThenEndedOnesPastTheirFirstSecond) {
  Open();
  EXPECT_EQ(find_free_segment(1, 24, 0), 1);
  ASSERT_EQ(play_sound_3d("Snd001.wav", 0, 0, 0, 0), 1);
  nowMs_ += 500;  // the 100 ms sound has ended, but the slot stays busy for a second
  EXPECT_EQ(is_segment_playing(1), 0);
  EXPECT_EQ(find_free_segment(1, 24, 0), 2);
  nowMs_ += 500;  // exactly 1000 ms
  EXPECT_EQ(find_free_segment(1, 24, 0), 2);
  nowMs_ += 1;
  EXPECT_EQ(find_free_segment(1, 24, 0), 1);

  // A sound still playing after its first second keeps its slot.
  ASSERT_EQ(play_sound_3d("long.wav", 0, 0, 0, 0), 1);
  // At 2000 ms the 3000 ms sound still plays; at 3000 ms it has ended and its first second is long
  // over.
  nowMs_ += 2000;
  EXPECT_EQ(find_free_segment(1, 24, 0), 2);
  nowMs_ += 1000;
  EXPECT_EQ(find_free_segment(1, 24, 0), 1);

  // Bounds that name no slot range find nothing.
  EXPECT_EQ(find_free_segment(-1, 24, 1), kAudioSlots);
  EXPECT_EQ(find_free_segment(1, 31, 1), kAudioSlots);
  EXPECT_EQ(find_free_segment(5, 5, 1), kAudioSlots);
}

TEST_F(AudioEngineTest, TheBusySecondHoldsAcrossTheTimerWrap) {
  nowMs_ = 0xFFFFFF00u;
  Open();
  ASSERT_EQ(play_sound_3d("Snd001.wav", 0, 0, 0, 0), 1);
  nowMs_ = 0x100;  // 512 ms later
  EXPECT_EQ(find_free_segment(1, 24, 0), 2);
  // The sum wraps to 745. The elapsed time has to be an unsigned 32-bit difference: 745 -
  // 0xFFFFFF00 gives 1001, which is right across the wrap.
  nowMs_ = 0xFFFFFF00u + 1001;
  EXPECT_EQ(find_free_segment(1, 24, 0), 1);
}

TEST_F(AudioEngineTest, SixInterfaceSoundsWithinASecondAndTheSeventhIsNotPlayed) {
  Open();
  for (int32_t i = 0; i < kAudio2dChannels; ++i) {
    EXPECT_EQ(play_sound_2d("ClickA.wav"), 1) << i;
    nowMs_ += 100;
  }
  // At 600 ms all six 50 ms clicks have ended, yet none has had its full second. The search gives
  // 30, which the loader rejects, hence the message.
  EXPECT_EQ(play_sound_2d("ClickA.wav"), 0);
  EXPECT_TRUE(Logged("Warning, invalid segment #30! (load_segment_wav_file)"));
  EXPECT_EQ(backend_->voices().size(), 6u);
  for (const audio::NullVoice& v : backend_->voices()) {
    EXPECT_EQ(v.volume, 0);
    EXPECT_EQ(v.pan, 0);
    EXPECT_EQ(v.loops, 0);
  }
  // Now at 1100 ms, slot 24 is past its second, while slot 25, started at 100 ms, is at exactly
  // 1000 and still busy.
  nowMs_ += 500;  // the first has had its second
  EXPECT_EQ(play_sound_2d("ClickA.wav"), 1);
}

TEST_F(AudioEngineTest, PositionalChannelsAreStolenFromTheEarliestOnlyWhenAsked) {
  Open();
  FillPositional("long.wav", 23);
  EXPECT_EQ(play_sound_3d("Snd001.wav", 10, 0, 0, 0), kAudioSlots);
  EXPECT_EQ(backend_->Playing().size(), 23u);
  uint32_t firstVoice = backend_->voices().front().id;

  EXPECT_EQ(play_sound_3d("Snd001.wav", 10, 0, 0, 1), 1);
  EXPECT_FALSE(backend_->IsPlaying(firstVoice));
  EXPECT_EQ(backend_->Last()->source, "Data\\Effects\\Snd001.wav");
  EXPECT_EQ(backend_->Playing().size(), 23u);
  // Slot 2 is now the earliest.
  nowMs_ += 10;
  // Slot 1 got a new start time of 230 ms when it was taken over, which puts slot 2 with its 10 ms
  // first.
  EXPECT_EQ(play_sound_3d("Snd001.wav", 10, 0, 0, 1), 2);
}

TEST_F(AudioEngineTest, VolumeFallsTwelveHundredthsOfADecibelPerUnitOfDistance) {
  Open();
  // A sound that does not loop is dropped beyond 500 units, whereas the looping one below starts
  // at 501 with 501 * 12 = 6012.
  EXPECT_EQ(play_sound_3d("Snd001.wav", 501, 0, 0, 0), kAudioSlots);
  EXPECT_TRUE(backend_->voices().empty());
  ASSERT_EQ(play_sound_3d("Snd001.wav", 500, 0, 0, 0), 1);
  EXPECT_EQ(VolumeOfLast(), -6000);
  ASSERT_EQ(play_sound_3d("long.wav", 501, 0, 1, 0), 2);
  EXPECT_EQ(VolumeOfLast(), -6012);
  ASSERT_EQ(play_sound_3d("long.wav", 100, 1000, 0, 0), 3);
  EXPECT_EQ(VolumeOfLast(), -1200);
  EXPECT_EQ(backend_->Last()->pan, 1000);
  // Far looping sounds go quiet, not wrong.
  ASSERT_EQ(play_sound_3d("long.wav", 5000, 0, 1, 0), 4);
  EXPECT_EQ(VolumeOfLast(), -9600);
  // Volume stops at -9600, reached at distance 800. INT32_MAX * 12 does not fit in 32 bits, so the
  // distance must be limited or widened before the product is taken.
  ASSERT_EQ(play_sound_3d("long.wav", INT32_MAX, 0, 1, 0), 5);
  EXPECT_EQ(VolumeOfLast(), -9600);
}

TEST_F(AudioEngineTest, ASoundAtTheListenerPlaysAtFullVolumeWhateverItsChannelHadBefore) {
  Open();
  ASSERT_EQ(play_sound_3d("Snd001.wav", 400, 0, 0, 0), 1);
  EXPECT_EQ(VolumeOfLast(), -4800);
  nowMs_ += 1001;
  // The channel was last set to -4800, so full volume, 0, has to be set explicitly like other
  // levels.
  ASSERT_EQ(play_sound_3d("Snd001.wav", 0, 0, 0, 0), 1);
  EXPECT_EQ(VolumeOfLast(), 0);
}

TEST_F(AudioEngineTest, UpdatesApplyOnlyMovesOfMoreThanFifty) {
  Open();
  ASSERT_EQ(play_sound_3d("long.wav", 100, 500, 1, 0), 1);
  const audio::NullVoice* voice = backend_->Last();
  uint32_t id = voice->id;
  capture_.Clear();
  // The sound started at volume -1200 and pan 500. Both updates differ by exactly 50, which is
  // ignored yet answered with 1. Since -1250 and -1150 are 100 apart, the second also shows that
  // an ignored update does not become the value to compare with.
  EXPECT_EQ(update_segment(1, -1250, 550, 1), 1);
  EXPECT_EQ(update_segment(1, -1150, 450, 1), 1);
  EXPECT_EQ(backend_->Find(id)->volumeHistory.size(), 1u);
  EXPECT_FALSE(Logged("updated segment #1."));

  EXPECT_EQ(update_segment(1, -1251, 500, 1), 1);
  EXPECT_EQ(backend_->Find(id)->volume, -1251);
  EXPECT_TRUE(Logged("updated segment #1."));
  EXPECT_EQ(update_sound_3d(1, 100, 551, 1), 1);  // the pan alone moved by 51
  EXPECT_EQ(backend_->Find(id)->pan, 551);
  // Distance 100 gives -1200, itself 51 away from the -1251 applied before, so the volume changes
  // as well.
  EXPECT_EQ(backend_->Find(id)->volume, -1200);

  // Not playing: ends at the next beat.
  EXPECT_EQ(update_sound_3d(1, 100, 551, 0), 1);
  EXPECT_TRUE(backend_->IsPlaying(id));
  nowMs_ += 50;
  EXPECT_FALSE(backend_->IsPlaying(id));
}

TEST_F(AudioEngineTest, UpdatesOfSlotsWithoutTheirOwnPathAreRefused) {
  Open();
  // 24 is a valid slot, but paths end at 23, so an interface slot cannot be updated; 30 is no slot
  // at all.
  EXPECT_EQ(update_segment(24, -100, 0, 1), 0);
  EXPECT_TRUE(Logged("Warning, invalid audiopath #24!"));
  EXPECT_EQ(update_segment(30, -100, 0, 1), 0);
  EXPECT_TRUE(Logged("Warning, invalid segment #30! (update_segment)"));
  EXPECT_EQ(update_segment(2, -100, 0, 1), 0) << "an empty slot";
  // update_sound_3d answers 1 whenever the module is open.
  EXPECT_EQ(update_sound_3d(30, 10, 0, 1), 1);
}

TEST_F(AudioEngineTest, StopSound3dActsOnPositionalSlotsOnly) {
  Open();
  ASSERT_EQ(play_music("music0.wav"), 1);
  ASSERT_EQ(play_sound_3d("long.wav", 0, 0, 1, 0), 1);
  // Slot 0 is music, 24 the first interface slot and 30 out of range; each answers 0 and both
  // voices play on.
  EXPECT_EQ(stop_sound_3d(0), 0);
  EXPECT_EQ(stop_sound_3d(24), 0);
  EXPECT_EQ(stop_sound_3d(30), 0);
  EXPECT_EQ(backend_->Playing().size(), 2u);
  EXPECT_EQ(stop_sound_3d(1), 1);
  EXPECT_EQ(is_segment_playing(1), 0);
  EXPECT_EQ(is_segment_playing(0), 1);
  EXPECT_EQ(stop_sound_3d(5), 1) << "an empty positional slot";
}

TEST_F(AudioEngineTest, MusicCountsAsPlayingForSixSecondsAndRestartsWhenLost) {
  Open();
  ASSERT_EQ(play_music("birds.wav"), 1);
  EXPECT_TRUE(Logged("play_music(birds.wav)"));
  EXPECT_TRUE(Logged("...play_music() succeeded."));
  uint32_t voice = backend_->Last()->id;
  EXPECT_EQ(backend_->Last()->volume, 0);
  EXPECT_EQ(is_music_playing(), 1);

  // The slot query looks at the voice and turns 0 at once, while is_music_playing keeps answering
  // 1 for a lost voice until more than 6000 ms have passed since the start.
  backend_->Lose(voice);  // the output dropped it right away
  EXPECT_EQ(is_segment_playing(0), 0);
  nowMs_ += 6000;
  EXPECT_EQ(is_music_playing(), 1) << "within the grace period";
  EXPECT_EQ(update_music(), 1);
  EXPECT_EQ(backend_->Last()->id, voice) << "nothing restarted yet";
  nowMs_ += 1;
  EXPECT_EQ(is_music_playing(), 0);
  EXPECT_EQ(update_music(), 1);
  // The lost file was birds.wav, yet the restart plays music0.wav and begins a new grace period.
  ASSERT_NE(backend_->Last()->id, voice);
  EXPECT_EQ(backend_->Last()->source, "Data\\Music\\music0.wav") << "the menu music comes back";
  EXPECT_EQ(is_music_playing(), 1);

  // Stopped music stays stopped.
  EXPECT_EQ(stop_music(), 1);
  EXPECT_TRUE(backend_->Playing().empty());
  nowMs_ += 10000;
  EXPECT_EQ(is_music_playing(), 0);
  size_t voices = backend_->voices().size();
  EXPECT_EQ(update_music(), 1);
  EXPECT_EQ(backend_->voices().size(), voices);
}

TEST_F(AudioEngineTest, MissingTruncatedOrCorruptFilesAreRefusedByName) {
  Open();
  struct Case {
    const char* file;
    const char* reason;
  };
  for (Case c : {Case{"missing.wav", "file not found"}, Case{"truncated.wav", "format chunk cut short"},
                 Case{"corrupt.wav", "format chunk"}, Case{"empty.wav", "too short for a RIFF header"}}) {
    capture_.Clear();
    std::string path = std::string("Data\\Effects\\") + c.file;
    EXPECT_EQ(play_sound_2d(c.file), 0) << c.file;
    EXPECT_TRUE(Logged("Could not create segment #24 from " + path + ".")) << capture_.text();
    EXPECT_NE(capture_.text().find("Audio: cannot load \"" + path + "\": " + c.reason), std::string::npos)
        << capture_.text();

    // A positional sound still names its slot; the slot plays nothing and is free again.
    EXPECT_EQ(play_sound_3d(c.file, 0, 0, 1, 0), 1) << c.file;
    EXPECT_EQ(is_segment_playing(1), 0);
    // The clock has not moved, so a slot whose file failed to load skips the busy second.
    EXPECT_EQ(find_free_segment(1, 24, 0), 1);
  }
  EXPECT_TRUE(backend_->voices().empty());

  capture_.Clear();
  EXPECT_EQ(play_music("missing.wav"), 0);
  EXPECT_TRUE(Logged("...could not load music segment."));
  EXPECT_TRUE(Logged("...play_music() failed."));
  EXPECT_EQ(is_music_playing(), 0);
}

TEST_F(AudioEngineTest, NamesReachingOutsideTheInstallDirectoryAreRefused) {
  Open();
  // One name climbs out through its parent folders, one carries a drive and one a control
  // character. The log check ends at "from" and so leaves open how the name itself is printed.
  for (const char* file : {"..\\..\\secret.wav", "C:\\x.wav", "a\x01.wav"}) {
    capture_.Clear();
    EXPECT_EQ(play_sound_2d(file), 0) << file;
    EXPECT_NE(capture_.text().find("Could not create segment #24 from"), std::string::npos) << file;
  }
  EXPECT_EQ(play_sound_2d(nullptr), 0);
  EXPECT_EQ(play_music(nullptr), 0);
  EXPECT_TRUE(backend_->voices().empty());
}

TEST_F(AudioEngineTest, SlotAndPathNumbersAreChecked) {
  Open();
  // Valid slots are 0 to 29 and valid paths 0 to 23. The play_segment call on slot 3 with path 3
  // has both in range and fails only because nothing is loaded.
  EXPECT_EQ(load_segment_wav_file("Data\\Effects", "Snd001.wav", -1, 0), 0);
  EXPECT_TRUE(Logged("Warning, invalid segment #-1! (load_segment_wav_file)"));
  EXPECT_EQ(load_segment_wav_file("Data\\Effects", "Snd001.wav", 3, 24), 0);
  EXPECT_TRUE(Logged("Warning, invalid audiopath #24!"));
  EXPECT_EQ(play_segment(0, 31, 0, 0, 0), 0);
  EXPECT_TRUE(Logged("Warning, invalid segment #31! (play_segment)"));
  EXPECT_EQ(play_segment(0, 3, -2, 0, 0), 0);
  EXPECT_TRUE(Logged("Warning, invalid audiopath #-2!"));
  EXPECT_EQ(play_segment(0, 3, 3, 0, 0), 0) << "an empty slot";
  EXPECT_EQ(clear_segment(30), 0);
  EXPECT_TRUE(Logged("Warning, invalid segment #30! (clear_segment)"));
  EXPECT_EQ(is_segment_playing(-1), 0);
  EXPECT_TRUE(Logged("Warning, invalid segment #-1! (is_segment_playing)"));
  EXPECT_TRUE(backend_->voices().empty());
}

TEST_F(AudioEngineTest, ClearingSoundSegmentsLeavesTheMusic) {
  Open();
  ASSERT_EQ(play_music("music0.wav"), 1);
  ASSERT_EQ(play_sound_3d("long.wav", 0, 0, 1, 0), 1);
  ASSERT_EQ(play_sound_2d("ClickA.wav"), 1);
  EXPECT_EQ(clear_sound_segments(), 1);
  ASSERT_EQ(backend_->Playing().size(), 1u);
  EXPECT_EQ(backend_->Playing()[0]->source, "Data\\Music\\music0.wav");
  // No time has passed, so clearing frees a slot without waiting for its busy second.
  EXPECT_EQ(find_free_segment(1, 24, 0), 1) << "a cleared slot is free again";
}

// The whole engine over SDL_mixer on SDL's dummy driver and the demo install.
TEST(AudioEngineOnSdl, OpensPlaysAndClosesOnTheDummyDriver) {
  // The final 0 keeps a driver already chosen in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ASSERT_TRUE(audio::SetBackend(nullptr));
  testing_support::ScopedCurrentDir cd(TAVO_DEMO_DIR);
  if (!open_audio(nullptr, 24, "Data\\Music", "Data\\Effects", "music0.wav", 0)) {
    GTEST_SKIP() << "no SDL audio output, not even the dummy one";
  }
  // The checks from here on are EXPECT, so close_audio still runs when one of them fails.
  EXPECT_EQ(is_segment_playing(0), 1);
  EXPECT_EQ(play_sound_2d("ClickA.wav"), 1);
  EXPECT_EQ(play_sound_3d("Snd604.wav", 100, -500, 1, 0), 1);
  EXPECT_EQ(is_segment_playing(1), 1);
  EXPECT_EQ(update_sound_3d(1, 300, 1000, 1), 1);
  EXPECT_EQ(stop_sound_3d(1), 1);
  EXPECT_EQ(is_segment_playing(1), 0);
  EXPECT_EQ(stop_music(), 1);
  EXPECT_EQ(close_audio(), 1);
  EXPECT_FALSE(audio::IsOutputOpen());
}

}  // namespace
