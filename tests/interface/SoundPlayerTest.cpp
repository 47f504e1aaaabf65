/*
 * Checks how a sound number and a world position become a file name, volume, pan and channel, and
 * what then reaches the audio engine. The fixture opens the engine on a null back end that records
 * voices, so the tests read source, volume and pan back from the last voice. Battle state, camera
 * and options come through hooks that read the fixture's fields, so a test steers the player by
 * assigning to them, and time moves when it adds to nowMs_. The last two tests do without the
 * fixture: one runs with the engine closed, the other reads the demo install's wave files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "interface/Audio.h"
#include "interface/SoundPlayer.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/WaveFile.h"
#include "platform/kit/Random.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Time.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// An eighth of pi is 22.5 degrees, so a full turn is 16 sectors and a quarter turn is 4.
constexpr float kSector = kPi / 8.0f;

// The sound player over the demo install's sounds, with the null back end,
// a test clock, and the battle, camera, screen and options it reads given
// by the test.
class SoundPlayerTest : public ::testing::Test {
 protected:
  // The back end goes in before open_audio so that the engine opens on it, and self_ is set before
  // the hooks that dereference it. If an ASSERT fails here, GoogleTest skips the test body but
  // still runs TearDown.
  void SetUp() override {
    backend_ = audio::UseNullAudioBackend();
    ASSERT_NE(backend_, nullptr);
    // The clock's unit is a thousandth of a millisecond. Widening to 64 bits before the
    // multiplication matters once nowMs_ passes 4294967, where the product no longer fits 32 bits.
    platform::SetTestClock([this] { return uint64_t{nowMs_} * 1000; });
    self_ = this;
    CurrentScreenId = kBattleScreenId;
    SoundListenerHooks listener;
    listener.battleRunning = [] { return self_->running_; };
    listener.cameraPosition = [] { return self_->camera_; };
    listener.cameraYaw = [] { return self_->yaw_; };
    SetSoundListenerHooks(listener);
    SoundOptionHooks options;
    options.musicOn = [] { return self_->musicOn_; };
    options.ambience = [] { return self_->ambience_; };
    options.frenchVoicesInFrench = [] { return self_->french_; };
    options.germanVoicesInGerman = [] { return self_->german_; };
    SetSoundOptionHooks(options);
    ASSERT_EQ(open_audio(nullptr, 24, "Data\\Music", "Data\\Effects", nullptr, 1), 1) << capture_.text();
  }
  // The engine closes first, while its back end and clock are still in place. The hooks and the
  // clock must be cleared as well, because they read a fixture object that is destroyed after each
  // test.
  void TearDown() override {
    close_audio();
    SetSoundListenerHooks({});
    SetSoundOptionHooks({});
    CurrentScreenId = 0;
    platform::ResetTestClock();
    audio::SetBackend(nullptr);
  }

  std::string LastSource() const { return backend_->Last() ? backend_->Last()->source : std::string(); }
  // With no voice at all this gives 12345, which no test expects, so a sound that failed to start
  // cannot pass for one at volume 0.
  int32_t LastVolume() const { return backend_->Last() ? backend_->Last()->volume : 12345; }
  // The pan for a sound ahead of the camera (toward -z) with the camera
  // turned `angle` radians.
  int32_t PanAt(float angle) {
    // Camera minus position is (0, 0, -10), which counts as heading 0, so the pan depends on the
    // angle alone. camera_ and yaw_ stay overwritten after the call.
    camera_ = RwV3d{0.0f, 0.0f, 0.0f};
    yaw_ = angle;
    return player_.PanForPosition(RwV3d{0.0f, 0.0f, 10.0f});
  }

  // The hook sets are plain function pointers: they reach the test through this.
  static inline SoundPlayerTest* self_ = nullptr;
  // The engine and the player use relative names such as Data\Effects, so the current directory
  // has to be the demo install for as long as the fixture lives.
  testing_support::ScopedCurrentDir cd_{TAVO_DEMO_DIR};
  audio::NullAudioBackend* backend_ = nullptr;
  SoundPlayer player_;
  uint32_t nowMs_ = 100000;
  testing_support::CapturedLog capture_;
  bool running_ = true;
  RwV3d camera_{100.0f, 20.0f, 100.0f};
  float yaw_ = 0.0f;
  bool musicOn_ = true;
  int32_t ambience_ = 1;
  bool french_ = true;
  bool german_ = false;
};

// Numbers below 1000 become Snd plus three digits whatever the nationality, as 42 with nationality
// 9 shows. From 1000 on the nationality picks the folder, and for 3 and 4 the French or German
// option chooses between two folders: 1200 with 3 gives Fr when the option is on and FrEng when it
// is off.
TEST_F(SoundPlayerTest, SoundNumbersNameTheirFiles) {
  struct Case {
    int32_t number;
    int32_t nationality;
    bool french, german;
    const char* file;
  };
  const Case cases[] = {
      {1, -1, true, false, "Snd001.wav"},
      {7, -1, true, false, "Snd007.wav"},
      {42, 9, true, false, "Snd042.wav"},
      {512, -1, true, false, "Snd512.wav"},
      {999, -1, true, false, "Snd999.wav"},
      {1000, 0, true, false, "\\Voice\\Amr\\1000.wav"},
      {1004, 1, true, false, "\\Voice\\Brit\\1004.wav"},
      {1100, 2, true, false, "\\Voice\\Can\\1100.wav"},
      {1200, 3, true, false, "\\Voice\\Fr\\1200.wav"},
      {1200, 3, false, false, "\\Voice\\FrEng\\1200.wav"},
      {1000, 4, true, false, "\\Voice\\GerEng\\1000.wav"},
      {1000, 4, true, true, "\\Voice\\Ger\\1000.wav"},
      {12205, 0, true, false, "\\Voice\\Amr\\12205.wav"},
  };
  for (const Case& c : cases) {
    french_ = c.french;
    german_ = c.german;
    std::string file;
    ASSERT_TRUE(SoundPlayer::GetSoundFileName(c.number, c.nationality, &file)) << c.number;
    EXPECT_EQ(file, c.file);
  }
  // The bounds from outside: 12205 is accepted above and 12206 is not, and a voice number needs a
  // nationality from 0 to 4. The file pointer may be null when only the answer is wanted.
  for (auto [number, nationality] : {std::pair{0, 0}, {-5, 0}, {12206, 0}, {1000, 5}, {1000, -1}, {5000, 7}}) {
    EXPECT_FALSE(SoundPlayer::GetSoundFileName(number, nationality, nullptr)) << number << " " << nationality;
  }
}

TEST_F(SoundPlayerTest, PlaysTheNamedFileAtTheDistanceVolume) {
  RwV3d near{110.5f, 0.0f, 95.0f};  // 10 units away in x
  // The differences are 10.5 in x and 5 in z. The larger, cut to a whole 10, costs 12 per unit,
  // which gives -120.
  EXPECT_EQ(player_.PlaySound(7, near, false, false, -1), 1);
  EXPECT_EQ(LastSource(), "Data\\Effects\\Snd007.wav");
  EXPECT_EQ(LastVolume(), -120);

  // Voice names begin with their own backslash, so joining them to the effects folder leaves two
  // in a row in the expected source.
  EXPECT_EQ(player_.PlaySound(1000, near, false, false, 4), 2);
  EXPECT_EQ(LastSource(), "Data\\Effects\\\\Voice\\GerEng\\1000.wav");
  EXPECT_FALSE(capture_.text().find("Could not") != std::string::npos) << capture_.text();
  EXPECT_TRUE(player_.IsPlaying(2));

  // A number the table refuses plays nothing.
  size_t voices = backend_->voices().size();
  EXPECT_EQ(player_.PlaySound(0, near, false, false, 0), -1);
  EXPECT_EQ(player_.PlaySound(12206, near, false, false, 0), -1);
  EXPECT_EQ(player_.PlaySound(1000, near, false, false, 5), -1);
  EXPECT_EQ(backend_->voices().size(), voices);
  // Channel 3 follows 1 and 2 directly, so the three refused calls above used up no channel.
  EXPECT_EQ(player_.PlaySound(300, near, false, false, 5), 3) << "effects ignore the nationality";
}

TEST_F(SoundPlayerTest, DistanceIsTheLargerWholeGroundDifference) {
  // 501 along x, 10 along z, height ignored.
  RwV3d far{601.0f, -300.0f, 110.0f};
  // A distance of 501 is too far for a sound played with false as the third argument. With true it
  // still gets a channel, at 501 * -12 = -6012.
  EXPECT_EQ(player_.PlaySound(5, far, false, false, -1), SoundPlayer::kNoChannel);
  EXPECT_TRUE(backend_->voices().empty());
  EXPECT_EQ(player_.PlaySound(5, far, true, false, -1), 1);
  EXPECT_EQ(LastVolume(), -6012);

  struct Case {
    RwV3d position;
    int32_t volume;
  };
  // Fractions are dropped before the larger difference is taken: 0.9 and 0.9 give 0, 50.7 gives 50
  // and -600, 300.5 gives 300 and -3600, and 399.9 gives 399 and -4788.
  for (Case c : {Case{{100.9f, 0.0f, 99.1f}, 0}, Case{{99.0f, 0.0f, 150.7f}, -600},
                 Case{{-200.5f, 0.0f, 100.0f}, -3600}, Case{{100.0f, 0.0f, -299.9f}, -4788}}) {
    nowMs_ += 2000;
    ASSERT_NE(player_.PlaySound(5, c.position, false, true, -1), SoundPlayer::kNoChannel);
    EXPECT_EQ(LastVolume(), c.volume) << c.position.x << " " << c.position.z;
  }
  // Positions no distance can express count as the farthest.
  nowMs_ += 2000;
  // Converting 1e30 or NaN to an integer is undefined in C++, so these two calls pin down a
  // definite answer for them.
  EXPECT_EQ(player_.PlaySound(5, RwV3d{1e30f, 0.0f, 0.0f}, false, false, -1), SoundPlayer::kNoChannel);
  EXPECT_EQ(player_.PlaySound(5, RwV3d{NAN, 0.0f, 0.0f}, false, false, -1), SoundPlayer::kNoChannel);
}

TEST_F(SoundPlayerTest, PanFollowsSectorsOfTwentyTwoAndAHalfDegrees) {
  struct Case {
    float sectors;  // angle between the camera's yaw and the sound's heading
    int32_t pan;
  };
  // The pan changes at odd sector counts: 0 up to 1, 500 up to 3, 1000 up to 5, then back through
  // 500 to 0 behind the camera, and the same with a minus sign on the other half. Angles outside
  // one turn wrap, so -12 and 20 both act as 4 and give 1000.
  for (Case c : {Case{0.0f, 0}, Case{0.9f, 0}, Case{1.1f, 500}, Case{2.9f, 500}, Case{3.1f, 1000}, Case{4.0f, 1000},
                 Case{5.1f, 500}, Case{7.1f, 0}, Case{8.0f, 0}, Case{9.1f, -500}, Case{11.1f, -1000},
                 Case{12.0f, -1000}, Case{13.1f, -500}, Case{14.9f, -500}, Case{15.1f, 0}, Case{-4.0f, -1000},
                 Case{-12.0f, 1000}, Case{20.0f, 1000}}) {
    EXPECT_EQ(PanAt(c.sectors * kSector), c.pan) << c.sectors;
  }
  // Straight ahead with the camera turned toward the sound, from anywhere.
  camera_ = RwV3d{50.0f, 3.0f, 50.0f};
  // This yaw is 4 sectors and holds for the next three checks. For the second, camera minus
  // position points toward +z, heading 8, and 4 - 8 = -4 gives -1000. A sound at the camera itself
  // has no direction and counts as heading 0, so 4 sectors give 1000.
  yaw_ = kPi / 2.0f;  // heading of (camera - position) for a sound toward -x
  EXPECT_EQ(player_.PanForPosition(RwV3d{0.0f, 0.0f, 50.0f}), 0);
  EXPECT_EQ(player_.PanForPosition(RwV3d{50.0f, 0.0f, 0.0f}), -1000);
  // A sound at the camera itself, and yaws that are no angle at all.
  EXPECT_EQ(player_.PanForPosition(camera_), 1000);
  EXPECT_EQ(PanAt(NAN), 0);
  EXPECT_EQ(PanAt(INFINITY), 0);
  PanAt(1e30f);  // brought into range without stepping forever
}

TEST_F(SoundPlayerTest, PansReachTheChannel) {
  yaw_ = 4.0f * kSector;
  RwV3d ahead{100.0f, 0.0f, 110.0f};  // camera - position points toward -z: heading 0
  ASSERT_EQ(player_.PlaySound(3, ahead, false, false, -1), 1);
  EXPECT_EQ(backend_->Last()->pan, 1000);
}

TEST_F(SoundPlayerTest, NothingPlaysWhileNoBattleRuns) {
  running_ = false;
  EXPECT_EQ(player_.PlaySound(7, camera_, false, false, -1), SoundPlayer::kNoChannel);
  // Number 0 gives -1 during a battle but kNoChannel here, so the battle check comes before the
  // number is looked at. PlayVoice reports the same situation as 0.
  EXPECT_EQ(player_.PlaySound(0, camera_, false, false, -1), SoundPlayer::kNoChannel);
  EXPECT_EQ(player_.PlayVoice(1, 0, camera_, false), 0);
  EXPECT_TRUE(backend_->voices().empty());
  // Without any connection no battle runs either.
  SetSoundListenerHooks({});
  EXPECT_EQ(player_.PlaySound(7, camera_, false, false, -1), SoundPlayer::kNoChannel);
}

// Three variants exist for every voice, but some rows repeat a number: 17 has the same one three
// times, and 44 uses its first again as its third. Voice 0 is all zeros, a number that
// GetSoundFileName refuses.
TEST_F(SoundPlayerTest, VoiceTableRows) {
  struct Row {
    int32_t id;
    int32_t numbers[3];
  };
  const Row rows[] = {
      {0, {0, 0, 0}},           {1, {1000, 1001, 1002}},  {2, {1003, 1004, 1005}},  {16, {1045, 1046, 1047}},
      {17, {1100, 1100, 1100}}, {20, {1103, 1103, 1103}}, {21, {1104, 1105, 1106}}, {22, {1107, 1108, 1109}},
      {29, {1128, 1129, 1130}}, {30, {1131, 1131, 1131}}, {36, {1137, 1137, 1137}}, {37, {1200, 1200, 1200}},
      {43, {1206, 1206, 1206}}, {44, {1116, 1117, 1116}}, {45, {1119, 1120, 1119}}, {46, {1125, 1125, 1125}},
  };
  for (const Row& r : rows) {
    for (int32_t v = 0; v < 3; ++v) EXPECT_EQ(SoundPlayer::GetVoiceSoundNumber(r.id, v), r.numbers[v]) << r.id;
  }
  // Every row follows its rule.
  for (int32_t id = 1; id <= 16; ++id) EXPECT_EQ(SoundPlayer::GetVoiceSoundNumber(id, 2), 1002 + 3 * (id - 1));
  for (int32_t id = 21; id <= 29; ++id) EXPECT_EQ(SoundPlayer::GetVoiceSoundNumber(id, 0), 1104 + 3 * (id - 21));
  for (auto [id, variant] : {std::pair{-1, 0}, {47, 0}, {1, -1}, {1, 3}}) {
    EXPECT_EQ(SoundPlayer::GetVoiceSoundNumber(id, variant), 0);
  }
}

TEST_F(SoundPlayerTest, VoicesPickOneOfThreeRecordingsWithoutTouchingTheBattlesGenerator) {
  // The first three values are noted and the generator is seeded again. If PlayVoice drew from it,
  // the comparison at the end would find the sequence shifted.
  RpRandomSeed(4711);
  uint32_t expected[3] = {RpRandom(), RpRandom(), RpRandom()};
  RpRandomSeed(4711);

  std::set<std::string> heard;
  // Thirty picks make it very unlikely that one of the three recordings is never heard: with even
  // odds, about 3 * (2/3)^30, or 1.6 in 100000.
  for (int i = 0; i < 30; ++i) {
    nowMs_ += 1001;
    int32_t channel = player_.PlayVoice(1, 1, camera_, false);
    ASSERT_GE(channel, 1);
    ASSERT_LE(channel, 23);
    heard.insert(LastSource());
  }
  EXPECT_EQ(heard,
            (std::set<std::string>{"Data\\Effects\\\\Voice\\Brit\\1000.wav", "Data\\Effects\\\\Voice\\Brit\\1001.wav",
                                   "Data\\Effects\\\\Voice\\Brit\\1002.wav"}));
  for (uint32_t value : expected) EXPECT_EQ(RpRandom(), value);
}

TEST_F(SoundPlayerTest, VoicesRefuseWhatTheTableLacksAndStealChannels) {
  EXPECT_EQ(player_.PlayVoice(0, 1, camera_, false), -1) << "voice 0 has no recording";
  EXPECT_EQ(player_.PlayVoice(47, 1, camera_, false), -1);
  EXPECT_EQ(player_.PlayVoice(-1, 1, camera_, false), -1);
  EXPECT_EQ(player_.PlayVoice(5, -1, camera_, false), -1);
  EXPECT_EQ(player_.PlayVoice(5, 5, camera_, false), -1);
  EXPECT_TRUE(backend_->voices().empty());

  // Fills all 23 positional channels, so the next PlaySound finds none free while PlayVoice takes
  // channel 1 from the voice that started first. Voice 30 has the number 1131 in all three
  // variants, which makes its file predictable despite the random pick.
  for (int32_t i = 1; i <= 23; ++i) {
    ASSERT_EQ(player_.PlaySound(600 + i, camera_, true, false, -1), i);
    nowMs_ += 10;
  }
  uint32_t first = backend_->voices().front().id;
  EXPECT_EQ(player_.PlaySound(700, camera_, false, false, -1), SoundPlayer::kNoChannel);
  EXPECT_EQ(player_.PlayVoice(30, 0, camera_, false), 1);
  EXPECT_FALSE(backend_->IsPlaying(first));
  EXPECT_EQ(LastSource(), "Data\\Effects\\\\Voice\\Amr\\1131.wav");
}

TEST_F(SoundPlayerTest, UpdateSoundFollowsAMovingSource) {
  // The distance of 100 gives -1200. Moving to 104 would change the volume by 48 and is not passed
  // on, so the history keeps its one entry; moving to 50 changes it by 600 and is.
  ASSERT_EQ(player_.PlaySound(604, RwV3d{200.0f, 0.0f, 100.0f}, true, false, -1), 1);
  uint32_t voice = backend_->Last()->id;
  EXPECT_EQ(backend_->Find(voice)->volume, -1200);
  player_.UpdateSound(1, RwV3d{204.0f, 0.0f, 100.0f}, true);  // -1248: too small a move
  EXPECT_EQ(backend_->Find(voice)->volumeHistory.size(), 1u);
  player_.UpdateSound(1, RwV3d{150.0f, 0.0f, 100.0f}, true);
  EXPECT_EQ(backend_->Find(voice)->volume, -600);
  player_.UpdateSound(1, RwV3d{150.0f, 0.0f, 100.0f}, false);
  nowMs_ += 50;
  EXPECT_FALSE(player_.IsPlaying(1));
}

TEST_F(SoundPlayerTest, StopSoundAndIsPlayingTakeOnlyPositionalChannels) {
  ASSERT_EQ(player_.PlaySound(604, camera_, true, false, -1), 1);
  SoundPlayer::PlayActivationMusic();
  ASSERT_EQ(is_music_playing(), 1);
  // StopSound returns 0 here and also when it does stop channel 1 below, so the result tells
  // nothing and the test counts the playing voices instead. The two left are the sound and the
  // music.
  for (int32_t channel : {-1, 0, 24, 29, 30, 31}) EXPECT_EQ(player_.StopSound(channel), 0);
  EXPECT_EQ(backend_->Playing().size(), 2u);
  EXPECT_FALSE(player_.IsPlaying(SoundPlayer::kNoChannel));
  EXPECT_FALSE(player_.IsPlaying(-1));
  EXPECT_FALSE(player_.IsPlaying(31));
  EXPECT_EQ(capture_.text().find("Warning"), std::string::npos) << capture_.text();
  EXPECT_TRUE(player_.IsPlaying(1));
  EXPECT_EQ(player_.StopSound(1), 0);
  EXPECT_FALSE(player_.IsPlaying(1));
}

TEST_F(SoundPlayerTest, ActivationMusicDependsOnTheScreenAndTheOptions) {
  struct Case {
    int32_t screen;
    int32_t ambience;
    bool musicOn;
    const char* music;  // null: none
  };
  // On screen 13 the ambience decides and musicOn does not: the second row plays with it off, and
  // the third is silent with it on. The rows for 4 and 10 follow musicOn.
  const Case cases[] = {
      {13, 0, true, "Data\\Music\\birds.wav"},
      {13, 1, false, "Data\\Music\\amb_gunshotsnobirds(lower).wav"},
      {13, -1, true, nullptr},
      {13, 2, true, nullptr},
      {4, 0, true, "Data\\Music\\music0.wav"},
      {10, 1, false, nullptr},
  };
  for (const Case& c : cases) {
    CurrentScreenId = c.screen;
    ambience_ = c.ambience;
    musicOn_ = c.musicOn;
    SoundPlayer::StopAll();
    ASSERT_TRUE(backend_->Playing().empty());
    SoundPlayer::PlayActivationMusic();
    std::vector<const audio::NullVoice*> playing = backend_->Playing();
    if (!c.music) {
      EXPECT_TRUE(playing.empty()) << c.screen << " " << c.ambience;
      EXPECT_EQ(is_music_playing(), 0);
      continue;
    }
    ASSERT_EQ(playing.size(), 1u) << c.screen << " " << c.ambience;
    EXPECT_EQ(playing[0]->source, c.music);
    EXPECT_EQ(playing[0]->loops, audio::kLoopForever);
  }
}

TEST_F(SoundPlayerTest, LosingTheFocusInBattleStopsAllAndRegainingItBringsBackOnlyTheAmbience) {
  ambience_ = 0;
  SoundPlayer::PlayActivationMusic();
  ASSERT_EQ(player_.PlaySound(604, camera_, true, false, -1), 1);
  ASSERT_EQ(player_.PlaySound(605, camera_, true, false, -1), 2);
  ASSERT_EQ(play_sound_2d("ClickA.wav"), 1);
  SoundPlayer::StopAll();
  EXPECT_TRUE(backend_->Playing().empty());
  EXPECT_FALSE(player_.IsPlaying(1));
  // The sounds on channels 1 and 2 and the click do not come back: only a new PlaySound would
  // start them, while the ambience is chosen afresh from the screen and the option.
  SoundPlayer::PlayActivationMusic();
  std::vector<const audio::NullVoice*> playing = backend_->Playing();
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(playing[0]->source, "Data\\Music\\birds.wav");
}

TEST(SoundPlayerWithoutAudio, EveryOperationIsHarmlessWhileTheEngineIsClosed) {
  SoundListenerHooks hooks;
  // A running battle is reported so that the zeros below come from the closed engine and not from
  // the check for a battle.
  hooks.battleRunning = [] { return true; };
  SetSoundListenerHooks(hooks);
  SoundPlayer player;
  RwV3d here{0.0f, 0.0f, 0.0f};
  EXPECT_EQ(player.PlaySound(7, here, false, false, -1), 0);
  EXPECT_EQ(player.PlayVoice(1, 0, here, false), 0);
  EXPECT_EQ(player.UpdateSound(1, here, true), 0);
  EXPECT_EQ(player.StopSound(1), 0);
  EXPECT_FALSE(player.IsPlaying(1));
  SoundPlayer::StopAll();
  SoundPlayer::PlayActivationMusic();
  SetSoundListenerHooks({});
}

// The demo install carries every file the sound player and the engine can ask for.
TEST(SoundDemoData, EverySoundTheGameNamesExistsAndReads) {
  testing_support::ScopedCurrentDir cd(TAVO_DEMO_DIR);
  auto reads = [](const std::string& path) {
    audio::WaveData wave;
    std::string error;
    return audio::LoadWaveFile(path, &wave, &error) == audio::WaveLoad::kLoaded;
  };
  for (const char* music : {"music0.wav", "birds.wav", "amb_gunshotsnobirds(lower).wav"}) {
    EXPECT_TRUE(reads(std::string("Data\\Music\\") + music)) << music;
  }
  for (const char* ui : {"ClickA.wav", "ClickB.wav", "ClickD.wav", "ClickF.wav", "highbeep.wav", "quickstatic.wav"}) {
    EXPECT_TRUE(reads(std::string("Data\\Effects\\") + ui)) << ui;
  }
  std::string file;
  for (int32_t n = 1; n < SoundPlayer::kFirstVoiceSound; ++n) {
    ASSERT_TRUE(SoundPlayer::GetSoundFileName(n, -1, &file));
    EXPECT_TRUE(reads("Data\\Effects\\" + file)) << file;
  }
  // The hooks are plain function pointers, so their lambdas cannot capture the loop variable; a
  // static can be read without a capture.
  static bool native;
  for (bool nativeVoices : {false, true}) {
    native = nativeVoices;
    SoundOptionHooks hooks;
    hooks.frenchVoicesInFrench = [] { return native; };
    hooks.germanVoicesInGerman = [] { return native; };
    SetSoundOptionHooks(hooks);
    // Starts at 1 because voice 0 has no recording. Every variant is looked up under all five
    // nationalities, and the two passes of the outer loop cover both the native and the English
    // folders for 3 and 4.
    for (int32_t id = 1; id < SoundPlayer::kVoiceCount; ++id) {
      for (int32_t variant = 0; variant < 3; ++variant) {
        for (int32_t nationality = 0; nationality < 5; ++nationality) {
          ASSERT_TRUE(SoundPlayer::GetSoundFileName(SoundPlayer::GetVoiceSoundNumber(id, variant), nationality, &file));
          EXPECT_TRUE(reads("Data\\Effects\\" + file)) << file;
        }
      }
    }
  }
  SetSoundOptionHooks({});
}

}  // namespace
