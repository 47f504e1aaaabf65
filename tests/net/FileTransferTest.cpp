#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "net/NetClasses.h"
#include "net/ScenarioData.h"
#include "net/ScenarioFiles.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Every file and folder below the directory, as relative paths.
std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    names.insert(fs::relative(entry.path(), root).generic_string());
  }
  return names;
}

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDebugOutputSink([](const char*) {});
    platform::ClearPathCache();
    RegisterNetClasses();
    fs::create_directories(dir_.path() + "/install/game/battles");
  }
  void TearDown() override {
    platform::ClearPathCache();
    platform::SetDebugOutputSink(nullptr);
  }
  std::string Install() const { return dir_.path() + "/install"; }

  testing_support::TempDir dir_;
};

TEST(TransferPaths, OnlyTheScenarioFoldersWithTheirOwnExtensions) {
  struct Case {
    const char* path;
    bool accepted;
  } cases[] = {
      {"game\\battles\\Demo Scenario One.btl", true},
      {"GAME\\Battles\\x.BTL", true},
      {"game/battles/x.btl", true},
      {"game\\save\\custombattles\\mine.btl", true},
      {"game\\operations\\Demo Operation A.opn", true},
      {"game\\operations\\sub\\deeper\\x.opn", true},
      {"game\\campaigns\\Demo Campaign.cmp", true},
      {"game\\battles\\x.opn", false},
      {"game\\operations\\x.btl", false},
      {"game\\battles\\x.exe", false},
      {"game\\battles\\.btl", false},
      {"game\\battles\\", false},
      {"game\\save\\x.btl", false},
      {"data\\base\\x.btl", false},
      {"options.sav", false},
      {"..\\x", false},
      {"..\\game\\battles\\x.btl", false},
      {"game\\battles\\..\\..\\x.btl", false},
      {"game\\battles\\.\\x.btl", false},
      {"game\\battles\\\\x.btl", false},
      {"C:\\x", false},
      {"C:game\\battles\\x.btl", false},
      {"\\game\\battles\\x.btl", false},
      {"/etc/x", false},
      {"/game/battles/x.btl", false},
      {"", false},
      {"game\\battles\\a\tb.btl", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TQ_Net::IsTransferablePath(String(c.path)), c.accepted) << c.path;
  }
  const std::string longName = "game\\battles\\" + std::string(300, 'a') + ".btl";
  EXPECT_FALSE(TQ_Net::IsTransferablePath(String(longName.c_str())));
  EXPECT_TRUE(TQ_Net::IsScenarioPathOfKind(String("game\\campaigns\\c.cmp"), 2));
  EXPECT_FALSE(TQ_Net::IsScenarioPathOfKind(String("game\\campaigns\\c.cmp"), 1));
  EXPECT_FALSE(TQ_Net::IsScenarioPathOfKind(String("game\\battles\\b.btl"), 3));
}

TEST_F(FileTransfer, HostilePathsWriteNothingAnywhere) {
  testing_support::ScopedCurrentDir cwd(Install());
  const std::set<std::string> before = Tree(dir_.path());
  const char* hostile[] = {"..\\x", "C:\\x",   "/etc/x",          "game\\battles\\..\\..\\x",
                           "",      "\\x.btl", "..\\install.btl", "game\\battles\\..\\..\\..\\escape.btl"};
  const std::vector<uint8_t> bytes = {'b', 'a', 'd'};
  for (const char* path : hostile) {
    EXPECT_FALSE(TQ_Net::WriteTransferFile(String(path), bytes)) << path;
  }
  EXPECT_FALSE(TQ_Net::WriteTransferFile(String(("game\\battles\\" + std::string(300, 'a') + ".btl").c_str()), bytes));
  EXPECT_EQ(Tree(dir_.path()), before);
}

TEST_F(FileTransfer, AFileThreeFoldersDeepCreatesItsFoldersAndIsWrittenWhole) {
  testing_support::ScopedCurrentDir cwd(Install());
  const std::vector<uint8_t> bytes = {'[', 'E', ']', '\n', 0, 255};
  ASSERT_TRUE(TQ_Net::WriteTransferFile(String("game\\operations\\war\\front\\Demo Operation A.opn"), bytes));
  EXPECT_TRUE(fs::is_directory(Install() + "/game/operations"));
  EXPECT_TRUE(fs::is_directory(Install() + "/game/operations/war/front"));
  EXPECT_EQ(Content(Install() + "/game/operations/war/front/Demo Operation A.opn"),
            std::string(bytes.begin(), bytes.end()));
  // Nothing but the file itself is left: no temporary beside it.
  EXPECT_EQ(Tree(Install() + "/game/operations/war/front"), std::set<std::string>{"Demo Operation A.opn"});
}

TEST_F(FileTransfer, AnExistingFileIsReplacedAndAnEmptyFileIsWritten) {
  testing_support::ScopedCurrentDir cwd(Install());
  std::ofstream(Install() + "/game/battles/Old.btl") << "old content, longer than the new";
  ASSERT_TRUE(TQ_Net::WriteTransferFile(String("game\\battles\\old.btl"), std::vector<uint8_t>{'n'}));
  // The game's paths take any letter case: the existing file is the target.
  EXPECT_EQ(Content(Install() + "/game/battles/Old.btl"), "n");
  ASSERT_TRUE(TQ_Net::WriteTransferFile(String("game\\battles\\Empty.btl"), {}));
  EXPECT_TRUE(fs::exists(Install() + "/game/battles/Empty.btl"));
  EXPECT_EQ(fs::file_size(Install() + "/game/battles/Empty.btl"), 0u);
}

TEST_F(FileTransfer, AFailedWriteKeepsThePreviousFileAndReportsIt) {
  testing_support::ScopedCurrentDir cwd(Install());
  // A folder where the file should go: the rename cannot replace it.
  fs::create_directories(Install() + "/game/battles/Blocked.btl");
  EXPECT_FALSE(TQ_Net::WriteTransferFile(String("game\\battles\\Blocked.btl"), std::vector<uint8_t>{'x'}));
  EXPECT_TRUE(fs::is_directory(Install() + "/game/battles/Blocked.btl"));
  EXPECT_EQ(Tree(Install() + "/game/battles"), std::set<std::string>{"Blocked.btl"});
  // A file where a folder should be.
  std::ofstream(Install() + "/game/campaigns") << "not a folder";
  EXPECT_FALSE(TQ_Net::WriteTransferFile(String("game\\campaigns\\c.cmp"), std::vector<uint8_t>{'x'}));
  EXPECT_EQ(Content(Install() + "/game/campaigns"), "not a folder");
}

TEST_F(FileTransfer, TheTransferMessageCarriesTheWholeFileAndRefusesHostileOnes) {
  testing_support::ScopedCurrentDir cwd(Install());
  std::ofstream(Install() + "/game/battles/Sent.btl") << "[ENVIRONMENT]\nWORLDFILE = \"w\"\n";
  auto* sent = new TQ_Net::FileXfer(String("game\\battles\\Sent.btl"));
  ObjectRef hold(sent);
  EXPECT_EQ(std::string(sent->bytes.begin(), sent->bytes.end()), "[ENVIRONMENT]\nWORLDFILE = \"w\"\n");
  ObjectStream out;
  out.Add(sent);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(out.SerializeToBuffer(bytes));
  ASSERT_EQ(static_cast<int32_t>(bytes.size()), sent->GetStreamSize());
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  auto* read = dynamic_cast<TQ_Net::FileXfer*>(in.GetAt(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->bytes, sent->bytes);
  EXPECT_EQ(read->path, sent->path);

  // A file that cannot be read travels empty.
  ObjectRef missing(new TQ_Net::FileXfer(String("game\\battles\\Missing.btl")));
  EXPECT_TRUE(static_cast<TQ_Net::FileXfer*>(missing.Get())->bytes.empty());

  struct Case {
    const char* what;
    const char* path;
    int32_t length;  // written over the true length
  } cases[] = {{"parent folder", "..\\x.btl", 3},
               {"absolute", "/etc/x", 3},
               {"negative length", "game\\battles\\x.btl", -1},
               {"length beyond the data", "game\\battles\\x.btl", 4},
               {"length above the largest file", "game\\battles\\x.btl", TQ_Net::kMaxTransferBytes + 1}};
  for (const Case& c : cases) {
    auto* hostile = new TQ_Net::FileXfer();
    ObjectRef keep(hostile);
    hostile->path = String(c.path);
    hostile->bytes = {'a', 'b', 'c'};
    ObjectStream write;
    write.Add(hostile);
    std::vector<uint8_t> data;
    ASSERT_TRUE(write.SerializeToBuffer(data));
    const size_t lengthAt = data.size() - 3 - 4;
    for (int i = 0; i < 4; ++i) data[lengthAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.length) >> (8 * i));
    ObjectStream read;
    EXPECT_FALSE(read.ReadBuffer(data.data(), static_cast<uint32_t>(data.size()), 0)) << c.what;
    EXPECT_EQ(read.GetCount(), 0) << c.what;
  }
}

TEST_F(FileTransfer, AFileAboveTheLargestTransferIsSentEmpty) {
  testing_support::ScopedCurrentDir cwd(Install());
  {
    std::ofstream big(Install() + "/game/battles/Big.btl", std::ios::binary);
    big << std::string(static_cast<size_t>(TQ_Net::kMaxTransferBytes) + 1, 'x');
  }
  std::vector<uint8_t> bytes = {1};
  EXPECT_FALSE(TQ_Net::ReadTransferFile(String("game\\battles\\Big.btl"), bytes));
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
