/*
 * Checks how game paths, written with backslashes and in any case, become the spelling found on
 * the host's disk, and which names count as staying inside the install directory. The resolver
 * keeps folder listings in a cache, so many tests look a name up first to fill it, then change the
 * folder and look again. What drops a listing is the point of those tests: a file created through
 * OpenGameFile or CreateFileA, a changed folder time, or ClearPathCache. The last test needs no
 * files and only compares verdicts and reasons.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/win32/FileApi.h"
#include "platform/win32/Files.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

TEST(ResolveGamePath, MatchesEveryComponentIgnoringCaseAndBackslashes) {
  TempDir dir;
  dir.Write("Data/Base/Mini_data.txt", "x");
  ScopedCurrentDir cd(dir.path());
  struct Case {
    const char* gamePath;
    const char* hostPath;
  };
  // Besides the case, the separators change: every backslash becomes a slash and a doubled one
  // becomes single, while a leading "./" and a closing slash are kept.
  const Case cases[] = {
      {"data\\base\\MINI_DATA.TXT", "Data/Base/Mini_data.txt"},
      {"Data\\Base\\Mini_data.txt", "Data/Base/Mini_data.txt"},
      {"Data/BASE/mini_data.txt", "Data/Base/Mini_data.txt"},
      {".\\data\\\\base\\mini_data.txt", "./Data/Base/Mini_data.txt"},
      // A missing tail is kept as written so that new files can be created.
      {"DATA\\New\\File.txt", "Data/New/File.txt"},
      {"data\\base\\", "Data/Base/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ResolveGamePath(c.gamePath), c.hostPath) << c.gamePath;
  EXPECT_EQ(platform::ResolveGamePath(dir.path() + "\\DATA\\base"), dir.path() + "/Data/Base");
  FILE* f = platform::OpenGameFile("DATA\\BASE\\mini_data.TXT", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

// The three files can exist side by side only on a file system that tells case apart. For b.TXT no
// spelling is exact, so B.TXT wins: 'B' (0x42) sorts before 'b' (0x62), and then 'T' before 't'.
TEST(ResolveGamePath, NamesThatDifferOnlyByCaseResolveTheSameWayEveryTime) {
  TempDir dir;
  dir.Write("Maps/b.txt", "1");
  dir.Write("Maps/B.TXT", "2");
  dir.Write("Maps/B.txt", "3");
  ScopedCurrentDir cd(dir.path());
  // The second pass starts with an empty cache, so the choice must not depend on what was looked
  // up before.
  for (int pass = 0; pass < 2; ++pass) {
    // The exact spelling wins; otherwise the byte-wise smallest name.
    EXPECT_EQ(platform::ResolveGamePath("maps\\b.txt"), "Maps/b.txt");
    EXPECT_EQ(platform::ResolveGamePath("maps\\B.txt"), "Maps/B.txt");
    EXPECT_EQ(platform::ResolveGamePath("maps\\b.TXT"), "Maps/B.TXT");
    platform::ClearPathCache();
  }
}

TEST(ResolveGamePath, SeesFilesCreatedAfterTheFolderWasListed) {
  TempDir dir;
  dir.Write("Data/Base/first.txt", "1");
  ScopedCurrentDir cd(dir.path());
  EXPECT_EQ(platform::ResolveGamePath("data\\base\\FIRST.txt"), "Data/Base/first.txt");

  // Through our own layer: the folder's listing is dropped at once.
  FILE* f = platform::OpenGameFile("Data\\Base\\Second.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(platform::ResolveGamePath("DATA\\BASE\\SECOND.TXT"), "Data/Base/Second.txt");

  // By another program: a miss reads the changed folder again.
  dir.Write("Data/Base/Third.txt", "3");
  EXPECT_EQ(platform::ResolveGamePath("data\\base\\third.TXT"), "Data/Base/Third.txt");
  // Here the folder itself is new, so the miss already happens in the listing of Data, one level
  // higher.
  dir.Write("Data/Extra/Fourth.txt", "4");
  EXPECT_EQ(platform::ResolveGamePath("data\\extra\\fourth.txt"), "Data/Extra/Fourth.txt");
}

// Sets a folder's modification time far into the past, so that its cached
// listing counts as settled.
void MakeFolderLookOld(const std::string& folder) {
  // utimensat takes the access time first and the modification time second. A failed ASSERT leaves
  // only this helper, and the calling test runs on.
  struct timespec times[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

TEST(ResolveGamePath, SettledListingsAreServedFromTheCacheUntilDropped) {
  TempDir dir;
  dir.Write("Save/old.sav", "1");
  ScopedCurrentDir cd(dir.path());
  const std::string folder = dir.path() + "/Save";
  MakeFolderLookOld(folder);
  // This lookup fills the cache with a listing that holds old.sav alone.
  EXPECT_EQ(platform::ResolveGamePath("SAVE\\OLD.SAV"), "Save/old.sav");

  // Another program adds a file and the folder's time stays what it was: the
  // cached listing does not know the file...
  dir.Write("Save/Other.sav", "2");
  MakeFolderLookOld(folder);
  // The folder is still matched, but the unknown file name counts as a missing tail and keeps the
  // case it was asked in.
  EXPECT_EQ(platform::ResolveGamePath("save\\other.sav"), "Save/other.sav");
  // ...until the cache is cleared.
  platform::ClearPathCache();
  EXPECT_EQ(platform::ResolveGamePath("save\\other.sav"), "Save/Other.sav");

  // A file created through our own layer drops the folder's listing at once.
  MakeFolderLookOld(folder);
  // Caches the listing again, so that there is one for the next creation to drop.
  EXPECT_EQ(platform::ResolveGamePath("save\\old.sav"), "Save/old.sav");
  FILE* f = platform::OpenGameFile("SAVE\\Mine.sav", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // Putting the old time back hides the change from any look at the folder's time: only the drop
  // made by OpenGameFile can bring Mine.sav to light. The same holds for CreateFileA below.
  MakeFolderLookOld(folder);
  EXPECT_EQ(platform::ResolveGamePath("save\\MINE.SAV"), "Save/Mine.sav");
  HANDLE h = CreateFileA("save\\Made.sav", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  MakeFolderLookOld(folder);
  EXPECT_EQ(platform::ResolveGamePath("SAVE\\made.SAV"), "Save/Made.sav");
}

TEST(ResolveGamePath, ClearPathCacheForgetsRenamedEntries) {
  TempDir dir;
  dir.Write("Art/Old.bmp", "x");
  ScopedCurrentDir cd(dir.path());
  EXPECT_EQ(platform::ResolveGamePath("art\\old.BMP"), "Art/Old.bmp");
  // The rename goes straight to the file system, past the platform layer, so nothing there drops
  // the listing before the explicit clear.
  std::filesystem::rename(dir.path() + "/Art/Old.bmp", dir.path() + "/Art/OLD.bmp");
  platform::ClearPathCache();
  EXPECT_EQ(platform::ResolveGamePath("art\\old.BMP"), "Art/OLD.bmp");
}

// Both folders answer to the same relative path but spell it differently. The cache is not cleared
// between them, so a listing remembered for the first must not serve the second.
TEST(ResolveGamePath, CachedListingsFollowTheCurrentDirectory) {
  TempDir one, two;
  one.Write("Data/Alpha.txt", "1");
  two.Write("DATA/alpha.TXT", "2");
  {
    ScopedCurrentDir cd(one.path());
    EXPECT_EQ(platform::ResolveGamePath("data\\alpha.txt"), "Data/Alpha.txt");
  }
  ScopedCurrentDir cd(two.path());
  EXPECT_EQ(platform::ResolveGamePath("data\\alpha.txt"), "DATA/alpha.TXT");
}

TEST(IsSafeRelativeGamePath, RefusesNamesThatLeaveTheInstallDirectory) {
  struct Case {
    std::string name;
    bool safe;
    const char* why;  // the reason a refused name is given; nullptr for a safe one
  };
  const char* const leaves = "leaves the install directory";
  const char* const control = "holds a control character";
  // Depth decides between the two ".." reasons: Data\..\..\etc climbs above the start and leaves,
  // while Data/../x ends inside and is refused only for going up. Dots within a longer name, as in
  // ..hidden, are accepted. A colon after a leading drive letter leaves; one further on has its
  // own reason. The explicit length 3 keeps the NUL in a\0b, which would otherwise end the name at
  // "a". The last case has two faults, and leaving is the one reported.
  const Case cases[] = {
      {"Data\\Base\\GE_Units.txt", true, nullptr},
      {"maps/town.bsp", true, nullptr},
      {"Data\\..hidden\\x..y.txt", true, nullptr},
      {".\\Data\\x.txt", true, nullptr},
      {"", false, "is empty"},
      {"..\\secret.txt", false, leaves},
      {"Data\\..\\..\\etc\\passwd", false, leaves},
      {".\\..\\x", false, leaves},
      {"Data/../x", false, "goes up a folder with \"..\""},
      {"Data\\..", false, "goes up a folder with \"..\""},
      {"\\etc\\passwd", false, leaves},
      {"/etc/passwd", false, leaves},
      {"\\\\server\\share\\x", false, leaves},
      {"C:\\Windows\\x.ini", false, leaves},
      {"c:x.ini", false, leaves},
      {"Data\\x:y.txt", false, "holds a ':'"},
      {std::string("a\0b", 3), false, control},
      {"a\nb", false, control},
      {"Data\\\x1b[2Jx.txt", false, control},
      {"Data\\x\x7f.txt", false, control},
      {"..\\\x1b[2Jx.txt", false, leaves},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsSafeRelativeGamePath(c.name), c.safe) << c.name;
    const char* why = platform::WhyUnsafeGamePath(c.name);
    // A null reason becomes "(safe)" on both sides, because a std::string cannot be built from a
    // null pointer.
    EXPECT_EQ(why ? std::string(why) : std::string("(safe)"), c.why ? std::string(c.why) : std::string("(safe)"))
        << c.name;
  }
}

}  // namespace
