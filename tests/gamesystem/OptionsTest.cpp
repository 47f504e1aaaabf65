/*
 * Tests how the game options are saved to options.sav, loaded back, checked and copied into a
 * saved game's set-up record. The fixture makes a new directory current, because LoadOptions and
 * SaveOptions work on options.sav there. A typical test saves the defaults, changes bytes at fixed
 * offsets, loads them into another AIOptionsC and compares its fields and the captured log. What
 * SaveOptions compares against outlives a single AIOptionsC, so the tests that save begin with a
 * load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/ObjectStream.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/GameSystemClasses.h"
#include "gamesystem/ScenarioOptionsStreamer.h"
#include "gamesystem/World.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using TQ_AI::AIOptionsC;

std::vector<uint8_t> ReadAll(const std::string& path) {
  // A file that can't be opened gives an empty vector, the same as an empty file, so callers check
  // the size or existence where the difference matters.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Truncating matters because the cases write files of different lengths to one path; a shorter
  // one must not keep the tail of the last. The stream closes on return, so the bytes are in the
  // file before the next load.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds the number from its lowest byte up, whatever the byte order of the machine: 0x30 0x75 0 0
// gives 0x7530, which is 30000. There is no bounds check, so offset + 3 must lie inside the
// vector; the tests assert the file size first.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// The inverse of Int32At. The value is unsigned so that the shifts are plain; a negative field is
// passed as -1u and stored as four 0xff bytes.
void PutInt32(std::vector<uint8_t>& bytes, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutFloat(std::vector<uint8_t>& bytes, size_t offset, float f) {
  uint32_t v = 0;
  // Copies the bit pattern, not the numeric value, so that a NaN goes into the file unchanged too.
  std::memcpy(&v, &f, 4);
  PutInt32(bytes, offset, v);
}

// Offsets in the default file (names "Player" and "0.0.0.0").
constexpr size_t kFormatVersion = 26;
// Points at the character count of the name; its six characters fill 34 to 39, with no terminator,
// and the next count starts at 40. The offsets from here on hold only while the two names have
// their default lengths: a name one character longer moves all that follows by one byte.
constexpr size_t kPlayerName = 30;
constexpr size_t kJoinAddress = 40;
constexpr size_t kViewDistance = 51;
// One byte within the run of eight display flags at 55 to 62.
constexpr size_t kShowWeather = 59;
constexpr size_t kCameraMin = 63;
constexpr size_t kCameraMax = 67;
// Follows the single bytes at 71 and 72, so the integers from here on are not aligned to four.
constexpr size_t kAutoPauseSeconds = 73;
constexpr size_t kAccuracy = 77;
constexpr size_t kGameSpeed = 81;
// The switches for music and engine sounds take one byte each at 85 and 86, just before this.
constexpr size_t kAmbience = 87;
constexpr size_t kPlayerSide = 93;
constexpr size_t kScoreLevel0 = 97;
constexpr size_t kScoreLevel1 = 101;
constexpr size_t kTimeLimit = 105;
// One of the four one-byte flags at 109 to 112, which are off by default; the delays start right
// after them.
constexpr size_t kShowAllUnits = 111;
constexpr size_t kAirDelay = 113;
constexpr size_t kArtilleryDelay = 117;
constexpr size_t kNavalDelay = 121;

// Each test runs in a fresh install directory of its own.
class OptionsTest : public ::testing::Test {
 protected:
  // The directory must exist before it can become the current one, so dir_ has to stay declared
  // ahead of cwd_. Members are destroyed in reverse, which ends cwd_ while dir_ is still there.
  OptionsTest() : cwd_(dir_.path()) {}
  std::string FilePath() const { return dir_.path() + "/options.sav"; }

  // The default options written to a file of their own.
  std::vector<uint8_t> DefaultFile() {
    // Call this before the test writes a file of its own: with no options.sav present the load
    // leaves the constructor's defaults alone and only resets what SaveOptions compares against.
    // Without that load the save could find nothing changed and write nothing, and the result
    // would be an empty vector.
    AIOptionsC options;
    LoadOptions(&options);  // forgets what an earlier test saved
    SaveOptions(&options);
    return ReadAll(FilePath());
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
};

TEST_F(OptionsTest, DefaultsAreTheGameSettings) {
  AIOptionsC options;
  // Sets one stored field, one set-up field and the name away from their defaults: SetDefaults
  // must put back the first two but leave the value given to SetName.
  options.ShowTrees = false;
  options.ScenarioName = String("x");
  options.SetName(String("kept"));
  options.SetDefaults();
  EXPECT_TRUE(options.ShowTrees);
  EXPECT_EQ(options.ScenarioName, String());
  EXPECT_EQ(options.GetName(), String("kept"));
  EXPECT_EQ(options.PlayerName, String("Player"));
  EXPECT_EQ(options.JoinAddress, String("0.0.0.0"));
  EXPECT_FLOAT_EQ(options.ViewDistance, 100.0f);
  EXPECT_FALSE(options.HighDetailTextures);
  EXPECT_TRUE(options.FrenchVoicesInFrench);
  EXPECT_FALSE(options.GermanVoicesInGerman);
  EXPECT_FALSE(options.OverlayMapShown);
  EXPECT_EQ(options.AutoPauseSeconds, 60);
  EXPECT_EQ(options.AccuracyLevel, 2);
  EXPECT_EQ(options.SideScoreLevel[1], 1);
  EXPECT_EQ(options.NavalSupportDelay, 30000u);
}

// A fresh start without a file keeps the defaults; saving then writes the
// 125-byte file with its fields at their places.
TEST_F(OptionsTest, TheDefaultFileHasItsExactLayout) {
  AIOptionsC options;
  // A value other than the default shows that a load without a file leaves the object alone
  // instead of resetting it.
  options.ShowTrees = false;
  LoadOptions(&options);
  EXPECT_FALSE(options.ShowTrees);
  // Back to the default, since the bytes checked below are those of the default options.
  options.ShowTrees = true;
  options.FormatVersion = 7;  // written as 0 all the same
  SaveOptions(&options);
  const std::vector<uint8_t> file = ReadAll(FilePath());
  ASSERT_EQ(file.size(), 125u);
  EXPECT_EQ(Int32At(file, 0), 1);
  EXPECT_EQ(Int32At(file, 4), 80);
  // The length of the class name that follows at 12: ten characters, ending at 21.
  EXPECT_EQ(Int32At(file, 8), 10);
  EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 22), "AIOptionsC");
  EXPECT_EQ(Int32At(file, 22), 0);
  EXPECT_EQ(Int32At(file, kFormatVersion), 0);
  // Strings are stored as a four-byte count and then the bare characters, so 6 here is followed by
  // "Player" at 34 and the address count at 40.
  EXPECT_EQ(Int32At(file, kPlayerName), 6);
  EXPECT_EQ(std::string(file.begin() + 34, file.begin() + 40), "Player");
  EXPECT_EQ(Int32At(file, kJoinAddress), 7);
  EXPECT_EQ(std::string(file.begin() + 44, file.begin() + 51), "0.0.0.0");
  float view = 0.0f;
  // Copied out by bytes because offset 51 is not aligned for a float.
  std::memcpy(&view, &file[kViewDistance], 4);
  EXPECT_FLOAT_EQ(view, 100.0f);
  // The eight display flags: all on but the high-detail textures.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 55, file.begin() + 63), (std::vector<uint8_t>{0, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(Int32At(file, kCameraMin), 2);
  EXPECT_EQ(Int32At(file, kCameraMax), 100);
  EXPECT_EQ(file[71], 1);  // pause control
  EXPECT_EQ(file[72], 0);  // automatic pause
  EXPECT_EQ(Int32At(file, kAutoPauseSeconds), 60);
  EXPECT_EQ(Int32At(file, kAccuracy), 2);
  EXPECT_EQ(Int32At(file, kGameSpeed), 1);
  EXPECT_EQ(file[85], 1);  // music
  EXPECT_EQ(file[86], 1);  // engine sounds
  EXPECT_EQ(Int32At(file, kAmbience), 1);
  EXPECT_EQ(file[91], 0);  // German voices in German
  EXPECT_EQ(file[92], 1);  // French voices in French
  EXPECT_EQ(Int32At(file, kPlayerSide), 0);
  EXPECT_EQ(Int32At(file, kScoreLevel0), 1);
  EXPECT_EQ(Int32At(file, kScoreLevel1), 1);
  EXPECT_EQ(Int32At(file, kTimeLimit), 0);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 109, file.begin() + 113), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Int32At(file, kAirDelay), 30000);
  EXPECT_EQ(Int32At(file, kArtilleryDelay), 30000);
  EXPECT_EQ(Int32At(file, kNavalDelay), 30000);
  // The stream size leaves out the first eight bytes of the file, so it is 117 here.
  EXPECT_EQ(options.GetStreamSize(), 125 - 8);
}

TEST_F(OptionsTest, EveryStoredFieldRoundTripsAndTheOthersStay) {
  AIOptionsC written;
  // No file exists yet, so this changes no field; it clears what an earlier test left for
  // SaveOptions to compare with.
  LoadOptions(&written);
  written.PlayerName = String("Anna");
  written.JoinAddress = String("192.168.10.2");
  written.ViewDistance = 250.0f;
  written.HighDetailTextures = true;
  written.ShowUnitMarks = false;
  written.ShowCasualtyMarks = false;
  written.ShowWeather = false;
  written.GroupRing = false;
  written.JumpMapShown = false;
  written.OrdersMenuPopUp = false;
  // The numbers chosen here differ from the defaults yet stay inside the load ranges, several
  // right at a limit: 25 is the highest minimum height and 60 the lowest maximum height. A value
  // outside would be clamped on load and not come back equal.
  written.CameraMinHeight = 25;
  written.CameraMaxHeight = 60;
  written.PauseControl = false;
  written.AutoPause = true;
  written.AutoPauseSeconds = 10;
  written.AccuracyLevel = 9;
  written.GameSpeed = 0;
  written.MusicOn = false;
  written.EngineSounds = false;
  written.Ambience = -1;
  written.GermanVoicesInGerman = true;
  written.FrenchVoicesInFrench = false;
  written.PlayerSide = 1;
  written.SideScoreLevel[0] = 0;
  written.SideScoreLevel[1] = 2;
  written.TimeLimit = 2;
  written.MoraleOff = true;
  written.FixedSoldierAttributes = true;
  written.ShowAllUnits = true;
  written.VictoryLocationHold = true;
  written.AirSupportDelay = 1000;
  written.ArtillerySupportDelay = 999000;
  written.NavalSupportDelay = 45000;
  // Not stored.
  written.GameKind = 2;
  written.mapRotation = 3;
  written.SaveName = String("mine");
  SaveOptions(&written);

  AIOptionsC read;
  LoadOptions(&read);
  EXPECT_TRUE(read.StoredFieldsEqual(written));
  EXPECT_EQ(read.PlayerName, String("Anna"));
  EXPECT_EQ(read.JoinAddress, String("192.168.10.2"));
  EXPECT_EQ(read.NavalSupportDelay, 45000u);
  // These three were set on the written object but are not in the file, so the second object still
  // has what its constructor gave it.
  EXPECT_EQ(read.GameKind, 0);
  EXPECT_EQ(read.mapRotation, 0);
  EXPECT_EQ(read.SaveName, String());
}

// Each switch has its byte: switching one off clears that byte alone.
TEST_F(OptionsTest, EachSwitchHasItsOwnByte) {
  struct Case {
    // A pointer to member lets one loop clear a different switch in each case through
    // options.*c.field.
    bool AIOptionsC::*field;
    size_t offset;
  };
  // Lists switches that are on by default. One that is off already, such as HighDetailTextures at
  // 55, would leave the file as it was when set to false and so prove nothing.
  const Case cases[] = {
      {&AIOptionsC::ShowTrees, 56},
      {&AIOptionsC::ShowUnitMarks, 57},
      {&AIOptionsC::ShowCasualtyMarks, 58},
      {&AIOptionsC::ShowWeather, 59},
      {&AIOptionsC::GroupRing, 60},
      {&AIOptionsC::JumpMapShown, 61},
      {&AIOptionsC::OrdersMenuPopUp, 62},
      {&AIOptionsC::PauseControl, 71},
      {&AIOptionsC::MusicOn, 85},
      {&AIOptionsC::EngineSounds, 86},
      {&AIOptionsC::FrenchVoicesInFrench, 92},
  };
  const std::vector<uint8_t> base = DefaultFile();
  for (const Case& c : cases) {
    AIOptionsC options;
    options.*c.field = false;
    SaveOptions(&options);
    std::vector<uint8_t> file = ReadAll(FilePath());
    ASSERT_EQ(file.size(), base.size());
    EXPECT_EQ(file[c.offset], 0) << c.offset;
    // Putting the one byte back must give the default file again, which proves that no other byte
    // changed with it.
    file[c.offset] = 1;
    EXPECT_EQ(file, base) << c.offset;
    // Restores the default file and loads it, so that the next case's save is compared with the
    // defaults and not with this case's options.
    WriteAll(FilePath(), base);
    AIOptionsC reset;
    LoadOptions(&reset);
  }
}

// The load rules bring every stored value into range.
// A value out of range is taken in range, and the log says which field,
// what it held and what is taken; a value in range says nothing.
TEST_F(OptionsTest, StoredValuesAreClampedOnLoad) {
  struct Case {
    const char* what;
    // Changes the raw bytes, so a case can hold values that the setters would never let through.
    std::function<void(std::vector<uint8_t>&)> poke;
    std::function<bool(const AIOptionsC&)> holds;
    const char* line;  // nullptr: the load says nothing
  };
  // NaN is neither below 0 nor above 300, so plain range comparisons would let it pass; the load
  // has to take 0 for it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Out of range does not always mean the nearest limit. Ambience 2 becomes -1 and not 1, a side
  // of 2 becomes 0, a score level of 5 becomes the default 1, and a time limit of -1 becomes 3.
  // The delays are unsigned, so all bits set reads as 4294967295 and is cut to 999000. Values on a
  // limit, such as a naval delay of 999000, pass without a log line.
  const Case cases[] = {
      {"view 450", [](auto& b) { PutFloat(b, kViewDistance, 450.0f); },
       [](auto& o) { return o.ViewDistance == 300.0f; }, "ViewDistance 450 is out of range 0 to 300; 300 is taken"},
      {"view -5", [](auto& b) { PutFloat(b, kViewDistance, -5.0f); }, [](auto& o) { return o.ViewDistance == 0.0f; },
       "ViewDistance -5 is out of range 0 to 300; 0 is taken"},
      {"view NaN", [nan](auto& b) { PutFloat(b, kViewDistance, nan); }, [](auto& o) { return o.ViewDistance == 0.0f; },
       "ViewDistance nan is out of range 0 to 300; 0 is taken"},
      {"camera 1", [](auto& b) { PutInt32(b, kCameraMin, 1); }, [](auto& o) { return o.CameraMinHeight == 2; },
       "CameraMinHeight 1 is out of range 2 to 25; 2 is taken"},
      {"camera 26", [](auto& b) { PutInt32(b, kCameraMin, 26); }, [](auto& o) { return o.CameraMinHeight == 25; },
       "CameraMinHeight 26 is out of range 2 to 25; 25 is taken"},
      {"camera 150", [](auto& b) { PutInt32(b, kCameraMax, 150); }, [](auto& o) { return o.CameraMaxHeight == 100; },
       "CameraMaxHeight 150 is out of range 60 to 100; 100 is taken"},
      {"camera 59", [](auto& b) { PutInt32(b, kCameraMax, 59); }, [](auto& o) { return o.CameraMaxHeight == 60; },
       "CameraMaxHeight 59 is out of range 60 to 100; 60 is taken"},
      {"pause 5", [](auto& b) { PutInt32(b, kAutoPauseSeconds, 5); }, [](auto& o) { return o.AutoPauseSeconds == 10; },
       "AutoPauseSeconds 5 is out of range 10 to 120; 10 is taken"},
      {"pause 500", [](auto& b) { PutInt32(b, kAutoPauseSeconds, 500); },
       [](auto& o) { return o.AutoPauseSeconds == 120; },
       "AutoPauseSeconds 500 is out of range 10 to 120; 120 is taken"},
      {"accuracy -1", [](auto& b) { PutInt32(b, kAccuracy, -1u); }, [](auto& o) { return o.AccuracyLevel == 0; },
       "AccuracyLevel -1 is out of range 0 to 9; 0 is taken"},
      {"accuracy 10", [](auto& b) { PutInt32(b, kAccuracy, 10); }, [](auto& o) { return o.AccuracyLevel == 9; },
       "AccuracyLevel 10 is out of range 0 to 9; 9 is taken"},
      {"speed 3", [](auto& b) { PutInt32(b, kGameSpeed, 3); }, [](auto& o) { return o.GameSpeed == 2; },
       "GameSpeed 3 is out of range 0 to 2; 2 is taken"},
      {"ambience 2", [](auto& b) { PutInt32(b, kAmbience, 2); }, [](auto& o) { return o.Ambience == -1; },
       "Ambience 2 is out of range -1 to 1; -1 is taken"},
      {"ambience -1", [](auto& b) { PutInt32(b, kAmbience, -1u); }, [](auto& o) { return o.Ambience == -1; }, nullptr},
      {"ambience 0", [](auto& b) { PutInt32(b, kAmbience, 0); }, [](auto& o) { return o.Ambience == 0; }, nullptr},
      {"side 2", [](auto& b) { PutInt32(b, kPlayerSide, 2); }, [](auto& o) { return o.PlayerSide == 0; },
       "PlayerSide 2 is out of range 0 to 1; 0 is taken"},
      {"side 1", [](auto& b) { PutInt32(b, kPlayerSide, 1); }, [](auto& o) { return o.PlayerSide == 1; }, nullptr},
      {"score 5", [](auto& b) { PutInt32(b, kScoreLevel0, 5); }, [](auto& o) { return o.SideScoreLevel[0] == 1; },
       "SideScoreLevel[0] 5 is out of range 0 to 2; 1 is taken"},
      {"score 2", [](auto& b) { PutInt32(b, kScoreLevel1, 2); }, [](auto& o) { return o.SideScoreLevel[1] == 2; },
       nullptr},
      {"time 7", [](auto& b) { PutInt32(b, kTimeLimit, 7); }, [](auto& o) { return o.TimeLimit == 3; },
       "TimeLimit 7 is out of range 0 to 3; 3 is taken"},
      {"time -1", [](auto& b) { PutInt32(b, kTimeLimit, -1u); }, [](auto& o) { return o.TimeLimit == 3; },
       "TimeLimit -1 is out of range 0 to 3; 3 is taken"},
      {"air 0", [](auto& b) { PutInt32(b, kAirDelay, 0); }, [](auto& o) { return o.AirSupportDelay == 1000u; },
       "AirSupportDelay 0 is out of range 1000 to 999000; 1000 is taken"},
      {"air all bits", [](auto& b) { PutInt32(b, kAirDelay, 0xffffffffu); },
       [](auto& o) { return o.AirSupportDelay == 999000u; },
       "AirSupportDelay 4294967295 is out of range 1000 to 999000; 999000 is taken"},
      {"artillery 1000000", [](auto& b) { PutInt32(b, kArtilleryDelay, 1000000); },
       [](auto& o) { return o.ArtillerySupportDelay == 999000u; },
       "ArtillerySupportDelay 1000000 is out of range 1000 to 999000; 999000 is taken"},
      {"naval 999000", [](auto& b) { PutInt32(b, kNavalDelay, 999000); },
       [](auto& o) { return o.NavalSupportDelay == 999000u; }, nullptr},
      {"weather off", [](auto& b) { b[kShowWeather] = 0; }, [](auto& o) { return !o.ShowWeather; }, nullptr},
      {"all units", [](auto& b) { b[kShowAllUnits] = 1; }, [](auto& o) { return o.ShowAllUnits; }, nullptr},
      {"version 9", [](auto& b) { PutInt32(b, kFormatVersion, 9); }, [](auto& o) { return o.FormatVersion == 9; },
       nullptr},
  };
  const std::vector<uint8_t> base = DefaultFile();
  // The pokes write at fixed offsets without a check, so a file of another size must stop the test
  // here.
  ASSERT_EQ(base.size(), 125u);
  for (const Case& c : cases) {
    // Each case starts from an unchanged copy, so just one field differs from the defaults and the
    // log can hold at most one complaint.
    std::vector<uint8_t> file = base;
    c.poke(file);
    WriteAll(FilePath(), file);
    AIOptionsC options;
    testing_support::CapturedLog log;
    LoadOptions(&options);
    EXPECT_TRUE(c.holds(options)) << c.what;
    // Compares the whole log text, so an extra line fails the case as surely as a missing one.
    EXPECT_EQ(log.text(), c.line ? "LoadOptions() - " + std::string(c.line) + "\n" : std::string()) << c.what;
  }
}

TEST_F(OptionsTest, DelaySettersClampUnsigned) {
  AIOptionsC options;
  options.SetArtillerySupportDelay(1000000);
  EXPECT_EQ(options.ArtillerySupportDelay, 999000u);
  options.SetAirSupportDelay(0);
  EXPECT_EQ(options.AirSupportDelay, 1000u);
  // As unsigned, -5 is 4294967291 and lands on the upper limit; a signed comparison would have
  // given 1000 instead.
  options.SetNavalSupportDelay(static_cast<uint32_t>(-5));
  EXPECT_EQ(options.NavalSupportDelay, 999000u);
  options.SetNavalSupportDelay(12345);
  EXPECT_EQ(options.NavalSupportDelay, 12345u);
}

TEST_F(OptionsTest, FoldersFollowTheGameKind) {
  struct Case {
    int32_t kind;
    bool saved;
    const char* scenarioFolder;
    const char* saveFolder;
  };
  // Only a battle, kind 0, is tried with the saved flag, which moves its folder under game\save.
  // Kinds outside 0 to 3 give empty folders.
  const Case cases[] = {
      {0, false, "game\\battles\\", ""},
      {0, true, "game\\save\\custombattles\\", ""},
      {1, false, "game\\operations\\", "game\\save\\operations\\"},
      {2, false, "game\\campaigns\\", "game\\save\\campaigns\\"},
      {3, false, "game\\Basic\\", ""},
      {4, false, "", ""},
      {-1, false, "", ""},
  };
  for (const Case& c : cases) {
    AIOptionsC options;
    options.GameKind = c.kind;
    options.SavedGame = c.saved;
    options.SaveName = String("default");
    EXPECT_EQ(options.GetScenarioFolder(), String(c.scenarioFolder)) << c.kind;
    EXPECT_EQ(options.GetSaveFolder(), String(c.saveFolder)) << c.kind;
    // The path is the save folder, the save name and ".sav" joined: kind 1 gives
    // game\save\operations\default.sav, and a kind without a save folder gives just default.sav.
    EXPECT_EQ(options.GetSaveFilePath(), String(c.saveFolder) + String("default.sav")) << c.kind;
  }
  AIOptionsC options;
  EXPECT_EQ(options.GetGameSpeed(), 1);
  options.TimeLimit = 2;
  EXPECT_EQ(options.GetTimeLimitChoice(), 2);
}

// A file that is no options file keeps every setting as it was and says why.
TEST_F(OptionsTest, ABadFileKeepsTheSettings) {
  const std::vector<uint8_t> good = DefaultFile();
  std::vector<uint8_t> otherClass = good;
  // Replaces the name with one of the same length, so the count at 8 stays right and nothing but
  // the class is wrong.
  std::memcpy(&otherClass[12], "AIOptionsD", 10);
  std::vector<uint8_t> badHeader = good;
  badHeader[0] = 0xff;
  std::vector<uint8_t> longName = good;
  // A name count far beyond the data.
  PutInt32(longName, kPlayerName, 0x7fffffff);
  // A file of another record first.
  RegisterGameSystemClasses();
  std::vector<uint8_t> worldFirst;
  {
    ObjectStream other;
    other.Add(new BK_GameSystem::World(String("x.wld")));
    other.Add(new AIOptionsC());
    // The relative name lands in the test's own directory, which the fixture made current, so
    // FilePath() reads the same file.
    ASSERT_TRUE(other.WriteFile(String("options.sav")));
    worldFirst = ReadAll(FilePath());
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* line;     // the options' own line; nullptr: nothing is said
    bool streamSaysWhy;   // the object stream's line before it names the fault
    // Defaults to false so that just the first case has to name it.
    bool absent = false;  // no file at all, as on the first start
  };
  const char* const unread = "options.sav does not read whole (the line above says why)";
  // The cases separate the faults that the options report by themselves (an empty file, a header
  // without a record, a record of another class) from those where the object stream fails first
  // and logs its own line. The header-only case keeps just the first 8 bytes, and one cut drops a
  // single byte, leaving 124.
  const Case cases[] = {
      {"no file", {}, nullptr, false, true},
      {"empty", {}, "options.sav is empty", false},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 8), "options.sav holds no record", false},
      {"cut in the record", std::vector<uint8_t>(good.begin(), good.begin() + 100), unread, true},
      {"cut before the last byte", std::vector<uint8_t>(good.begin(), good.end() - 1), unread, true},
      {"another class", otherClass, unread, true},
      {"bad header", badHeader, unread, true},
      {"name count past the end", longName, unread, true},
      {"garbage", std::vector<uint8_t>(300, 0x5a), unread, true},
      {"a world record first", worldFirst, "options.sav begins with a World record, not the options", false},
  };
  for (const Case& c : cases) {
    if (c.absent) {
      // DefaultFile and the world record above have left a file here, so a first start has to be
      // staged by removing it.
      std::filesystem::remove(FilePath());
    } else {
      WriteAll(FilePath(), c.bytes);
    }
    AIOptionsC options;
    // 7 is a legal height but not the default 2, and "Mine" is not the default name, so a load
    // that fell back to the defaults, or that filled some fields before it failed, would show.
    options.CameraMinHeight = 7;
    options.PlayerName = String("Mine");
    testing_support::CapturedLog log;
    LoadOptions(&options);
    EXPECT_EQ(options.CameraMinHeight, 7) << c.what;
    EXPECT_EQ(options.PlayerName, String("Mine")) << c.what;
    if (c.line) {
      // Searches the log instead of comparing all of it, since the object stream's own line may
      // come before this one.
      EXPECT_TRUE(log.Saw("LoadOptions() - " + std::string(c.line) + "; the current settings are kept\n"))
          << c.what << ": " << log.text();
    } else {
      EXPECT_EQ(log.text(), "") << c.what;
    }
    // Checked in both directions: the stream's line must be there when the options' line points to
    // it, and must be absent otherwise.
    EXPECT_EQ(log.Saw("ObjectStream: "), c.streamSaysWhy) << c.what << ": " << log.text();
  }
}

// Names the lobbies cannot hold are refused: a name over 49 characters
// keeps the current one, an address that is no dotted address becomes
// "0.0.0.0"; the log says which and why.
TEST_F(OptionsTest, NamesFromTheFileMustFitTheLobbies) {
  struct Case {
    std::string name, address;
    const char* expectName;
    const char* expectAddress;
    std::string line;  // all the load says
  };
  // The longest name that is accepted. The cases point into this string, so it has to outlive
  // them.
  const std::string name49(49, 'n');
  const std::string refusedName =
      "LoadOptions() - the player name is 50 characters long, more than 49; the current one is kept\n";
  const auto refusedAddress = [](const std::string& shown) {
    return "LoadOptions() - the join address \"" + shown + "\" is not a dotted address; \"0.0.0.0\" is used\n";
  };
  const Case cases[] = {
      {name49, "10.0.0.1", name49.c_str(), "10.0.0.1", ""},
      {std::string(50, 'n'), "10.0.0.1", "Current", "10.0.0.1", refusedName},
      {"Bo", "255.255.255.255", "Bo", "255.255.255.255", ""},
      {"Bo", "256.1.1.1", "Bo", "0.0.0.0", refusedAddress("256.1.1.1")},
      {"Bo", "1.2.3", "Bo", "0.0.0.0", refusedAddress("1.2.3")},
      {"Bo", "1.2.3.4.5", "Bo", "0.0.0.0", refusedAddress("1.2.3.4.5")},
      {"Bo", "host.example", "Bo", "0.0.0.0", refusedAddress("host.example")},
      {"Bo", "1.2\x1b.3", "Bo", "0.0.0.0", refusedAddress("1.2\\x1b.3")},
      {"Bo", "", "Bo", "0.0.0.0", refusedAddress("")},
      {"", "1.2.3.4", "", "1.2.3.4", ""},
  };
  for (const Case& c : cases) {
    AIOptionsC written;
    testing_support::CapturedLog quiet;
    // From the second case on this reads the previous case's file, which may log a refusal; both
    // names are then overwritten.
    LoadOptions(&written);
    written.PlayerName = String(c.name.c_str());
    written.JoinAddress = String(c.address.c_str());
    // Saving does not check the names, which is how an overlong name or a bad address gets into
    // the file for the load to judge.
    SaveOptions(&written);
    // Drops what the first load logged, so that the text compared below comes from the second load
    // alone.
    quiet.Clear();
    AIOptionsC read;
    read.PlayerName = String("Current");
    // Valid but different from all the addresses in the cases, so it shows whether the load
    // replaced it.
    read.JoinAddress = String("9.9.9.9");
    LoadOptions(&read);
    EXPECT_EQ(read.PlayerName, String(c.expectName)) << c.name << " " << c.address;
    EXPECT_EQ(read.JoinAddress, String(c.expectAddress)) << c.name << " " << c.address;
    EXPECT_EQ(quiet.text(), c.line) << c.name << " " << c.address;
  }
}

// The options are written only when they changed, and through a temporary
// file that never stays behind.
TEST_F(OptionsTest, SavingWritesOnlyWhatChanged) {
  WriteAll(FilePath(), DefaultFile());
  AIOptionsC options;
  LoadOptions(&options);
  // With the file gone, its return or absence tells whether SaveOptions wrote; comparing contents
  // could not tell a skipped write from an equal one.
  std::filesystem::remove(FilePath());
  SaveOptions(&options);
  EXPECT_FALSE(std::filesystem::exists(FilePath())) << "unchanged options are not written again";
  options.MusicOn = false;
  SaveOptions(&options);
  ASSERT_TRUE(std::filesystem::exists(FilePath()));
  // 85 is the music byte. Finding it 0 shows that the change reached the new file.
  EXPECT_EQ(ReadAll(FilePath())[85], 0);
  EXPECT_FALSE(std::filesystem::exists(FilePath() + ".tmp"));
}

// A saved game's snapshot of the set-up: 88 bytes with empty names, the
// fields in their order, read back equal.
TEST_F(OptionsTest, TheSetUpSnapshotCopiesTheGameSetUp) {
  RegisterGameSystemClasses();
  AIOptionsC options;
  ObjectStream empty;
  // Adds a record with the set-up fields to the given stream; nothing is written to options.sav.
  EXPECT_TRUE(options.AddScenarioOptions(empty));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(empty.SerializeToBuffer(bytes));
  EXPECT_EQ(bytes.size(), 88u);

  options.PlayerSide = 1;
  options.SideScoreLevel[1] = 2;
  options.TimeLimit = 3;
  options.ShowAllUnits = true;
  options.GameKind = 1;
  options.AccuracyLevel = 7;
  options.GameSpeed = 2;
  options.ScenarioName = String("Op A");
  options.SaveName = String("default");
  options.NavalSupportDelay = 5000;
  ObjectStream out;
  options.AddScenarioOptions(out);
  // The same vector is filled again and must be replaced, not appended to, as the size check below
  // shows.
  ASSERT_TRUE(out.SerializeToBuffer(bytes));
  // The names add only their characters to the 88 bytes: 4 for "Op A" and 7 for "default", 99 in
  // all. Their counts are already in the 88, because an empty name still stores one.
  EXPECT_EQ(bytes.size(), 88u + 4u + 7u);
  EXPECT_EQ(Int32At(bytes, 32), 1);  // the side, after the two names
  EXPECT_EQ(bytes[50], 1);           // all units shown
  EXPECT_EQ(Int32At(bytes, 52), 1);  // the kind of game
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  // The stream hands back a general object pointer; the cast gives null if the record was rebuilt
  // as another class, and the assertion stops before it is used.
  const auto* back = dynamic_cast<const _ScenarioOptionsStreamer*>(in.GetAt(0));
  ASSERT_NE(back, nullptr);
  // Left alone above, so this is the default level, next to the changed one in the second slot.
  EXPECT_EQ(back->SideScoreLevel[0], 1);
  EXPECT_EQ(back->SideScoreLevel[1], 2);
  EXPECT_EQ(back->TimeLimit, 3);
  EXPECT_EQ(back->AccuracyLevel, 7);
  EXPECT_EQ(back->GameSpeed, 2);
  EXPECT_EQ(back->ScenarioName, String("Op A"));
  EXPECT_EQ(back->ExtraName, String());
  EXPECT_EQ(back->SaveName, String("default"));
  EXPECT_EQ(back->NavalSupportDelay, 5000u);
  const _ScenarioOptionsStreamer fresh;
  // A new record starts with side -1, which the options themselves never take on load, where the
  // range is 0 to 1. A real side therefore comes from AddScenarioOptions or from reading a stream.
  EXPECT_EQ(fresh.PlayerSide, -1);
  EXPECT_EQ(fresh.AirSupportDelay, 30000u);
}

}  // namespace
