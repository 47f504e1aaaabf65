/*
 * Checks the shared constant texts, file names and texture folders, the texts of the string table,
 * class registration and the local address. The expected values are written out here in full, so a
 * changed text or a changed order in a list fails a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ClassRegistry.h"
#include "core/GameHeaderStatics.h"

namespace {

// Statics of another source file built from the shared ones see them built.
const String kOptionsPath = String("Saves\\") + OptionsFileName;
// Built before main from two shared statics. Were those not yet constructed at this point, the
// path would come out without their text.
const String kFirstDataFile = DataBaseDir + DataFileNames[0];

TEST(GameHeaderStatics, Values) {
  EXPECT_EQ(kOptionsPath, String("Saves\\options.sav"));
  EXPECT_EQ(kFirstDataFile, String("Data\\Base\\3D_Elements.txt"));
  EXPECT_EQ(UninitializedText, String("UNINITIALIZED STRING"));
  EXPECT_EQ(DefaultPlayerName, String("Player"));
  EXPECT_EQ(DefaultHostAddress, String("0.0.0.0"));
  EXPECT_EQ(OptionsFileName, String("options.sav"));
  EXPECT_EQ(DataBaseDir, String("Data\\Base\\"));
}

// The order matters as much as the names: the checksum table is filled by the same index, so
// swapping two names would move their sums.
TEST(GameHeaderStatics, DataFileNamesInChecksumOrder) {
  const char* expected[kDataFileCount] = {"3D_Elements.txt", "animdatabase.azz", "GE_Groups.txt",  "GE_Units.txt",
                                          "GE_Vehicle.txt",  "GE_Weapons.txt",   "Mini_data.txt",  "US_Groups.txt",
                                          "US_Units.txt",    "US_Vehicle.txt",   "US_Weapons.txt", "GENames.txt",
                                          "USNames.txt"};
  for (int i = 0; i < kDataFileCount; ++i) EXPECT_EQ(DataFileNames[i], String(expected[i])) << i;
}

TEST(GameHeaderStatics, TexturePathsOfBothDetailLevels) {
  const char* folders[] = {"", "effects\\", "buildings\\", "Interface\\", "Models\\", "Sky\\", "Trees\\", "Water\\"};
  // The first two entries are the menu folders, the same in both lists; the folders of a detail
  // level begin at index 2.
  for (const String* list : {TexturePathsLow, TexturePathsHigh}) {
    EXPECT_EQ(list[0], String("menus\\"));
    EXPECT_EQ(list[1], String("menus\\Fonts\\"));
  }
  for (int i = 0; i < 8; ++i) {
    // For i = 1 this is entry 3: "textureslr\\effects\\" in the low list and "textures\\effects\\"
    // in the high one.
    EXPECT_EQ(TexturePathsLow[i + 2], String("textureslr\\") + folders[i]) << i;
    EXPECT_EQ(TexturePathsHigh[i + 2], String("textures\\") + folders[i]) << i;
  }
}

TEST(GameHeaderStatics, RegisteringAllClassesTwiceChangesNothing) {
  RegisterCoreClasses();
  // Counted after the first call, so the test holds whether or not the classes were registered
  // before it ran.
  int32_t count = ClassRegistry::GetCount();
  EXPECT_NE(ClassRegistry::Find(String("Object")), nullptr);
  RegisterCoreClasses();
  EXPECT_EQ(ClassRegistry::GetCount(), count);
}

// Several ids carry the same text, such as 45 and 48. Each is looked up by itself, so none may be
// dropped as a duplicate.
TEST(GameHeaderStatics, StaticScreenTextsAreInTheStringTable) {
  struct Case {
    uint32_t id;
    const char* text;
  } cases[] = {
      {18, "The selected scenario file is corrupt and cannot be used."},
      {45, "System"},
      {46, "Initializing TCP/IP. Please Wait."},
      {47, "Failed to create game session."},
      {48, "System"},
      {49, "Initializing TCP/IP. Please Wait."},
      {50, "Failed to create game session."},
      {51, "Please enter an IP address."},
      {52, "Please enter a name."},
      {53, "Initializing TCP/IP. Please Wait."},
      {54, "Failed to create game session."},
      {55, "Game full, failed to join."},
      {56, "Failed to join game session."},
      {57, "Waiting for remote player..."},
      {58, "Loading Battlefield..."},
      {69, "Please enter a valid IP address"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadResourceString(nullptr, c.id), String(c.text)) << c.id;
}

TEST(GameHeaderStatics, LocalIpAddressIsADottedQuadOrEmpty) {
  String address = GetLocalIpAddress();
  // The result depends on the machine the test runs on, and one without an address is accepted.
  // Otherwise only the shape is checked: digits and three dots.
  if (address.IsEmpty()) return;
  std::string text = address.GetNarrow();
  int dots = 0;
  for (char c : text) {
    if (c == '.') {
      ++dots;
    } else {
      EXPECT_TRUE(c >= '0' && c <= '9') << text;
    }
  }
  EXPECT_EQ(dots, 3) << text;
}

}  // namespace
