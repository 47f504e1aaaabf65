#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "SessionTestSupport.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "net/NetClasses.h"
#include "net/ScenarioData.h"
#include "net/ScenarioFiles.h"
#include "net/Session.h"
#include "net/SessionMessageHooks.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "support/CapturedLog.h"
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
  const std::vector<uint8_t> bytes = session_testing::RecordBytes(sent);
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

  // The one line the refusal leaves, after "ObjectStream: the record of
  // class 'FileXfer' at offset 0 is refused: ".
  struct Case {
    const char* what;
    const char* path;
    int32_t length;  // written over the true length
    const char* line;
  } cases[] = {
      {"parent folder", "..\\x.btl", 3, "its path \"..\\x.btl\" is no scenario file inside the install directory"},
      {"absolute", "/etc/x", 3, "its path \"/etc/x\" is no scenario file inside the install directory"},
      {"a control character", "game\\battles\\a\x1b[31m.btl", 3,
       "its path \"game\\battles\\a\\x1b[31m.btl\" is no scenario file inside the install directory"},
      {"negative length", "game\\battles\\x.btl", -1, "its length -1 is not 0-1048576"},
      {"length beyond the data", "game\\battles\\x.btl", 4, "its length 4 is more than the 3 bytes after it hold"},
      {"length above the largest file", "game\\battles\\x.btl", TQ_Net::kMaxTransferBytes + 1,
       "its length 1048577 is not 0-1048576"}};
  for (const Case& c : cases) {
    auto* hostile = new TQ_Net::FileXfer();
    ObjectRef keep(hostile);
    hostile->path = String(c.path);
    hostile->bytes = {'a', 'b', 'c'};
    std::vector<uint8_t> data = session_testing::RecordBytes(hostile);
    const size_t lengthAt = data.size() - 3 - 4;
    for (int i = 0; i < 4; ++i) data[lengthAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.length) >> (8 * i));
    testing_support::CapturedLog log;
    ObjectStream read;
    EXPECT_FALSE(read.ReadBuffer(data.data(), static_cast<uint32_t>(data.size()), 0)) << c.what;
    EXPECT_EQ(read.GetCount(), 0) << c.what;
    EXPECT_EQ(log.text(),
              std::string("ObjectStream: the record of class 'FileXfer' at offset 0 is refused: ") + c.line + "\n")
        << c.what;
  }
}

// The sender reads only what the other machine may write: a name leaving
// the install directory (the file is there, outside it) or naming no
// scenario file is refused without opening anything.
TEST_F(FileTransfer, TheSenderReadsNoFileOutsideTheScenarioFolders) {
  testing_support::ScopedCurrentDir cwd(Install());
  std::ofstream(dir_.path() + "/Secret.btl") << "secret";
  std::ofstream(Install() + "/options.sav") << "options";
  std::ofstream(Install() + "/game/battles/Sent.btl") << "sent";
  const std::string absolute = dir_.path() + "/Secret.btl";
  for (const char* path : {"..\\Secret.btl", "game\\battles\\..\\..\\Secret.btl", absolute.c_str(), "options.sav"}) {
    std::vector<uint8_t> bytes = {1};
    EXPECT_FALSE(TQ_Net::ReadTransferFile(String(path), bytes)) << path;
    EXPECT_TRUE(bytes.empty()) << path;
    ObjectRef file(new TQ_Net::FileXfer(String(path)));
    EXPECT_TRUE(static_cast<TQ_Net::FileXfer*>(file.Get())->bytes.empty()) << path;
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(TQ_Net::ReadTransferFile(String("game\\battles\\Sent.btl"), bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "sent");
  // The refusal says what was refused, once, with its one prefix.
  testing_support::CapturedLog log;
  EXPECT_FALSE(TQ_Net::ReadTransferFile(String("options.sav"), bytes));
  EXPECT_EQ(log.text(), "FileXfer: refused to send options.sav: not a scenario file inside the install directory\n");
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

// ---- What a client takes ----

namespace {

bool g_linkUp = false;
// The files the announced scenario names, and whether the set-up's check
// passes.
std::vector<String> g_named;
bool g_checkPasses = false;

// A client's machine whose link to a host stands; the transfers reach it as
// the host's frame runs them.
class ClientTransfer : public FileTransfer {
 protected:
  void SetUp() override {
    FileTransfer::SetUp();
    g_linkUp = true;
    g_named = {String("game\\battles\\Asked.btl")};
    g_checkPasses = false;
    session_.transport.isSessionActive = [] { return g_linkUp; };
    session_.transport.isServer = [] { return false; };
    session_.transport.shutdown = [] { g_linkUp = false; };
    session_.connected = true;
    Net_Session = &session_;
    TQ_Net::ResetFileExchange();
    ScenarioDataArrived = 0;
    SessionMessageHooks hooks;
    hooks.scenarioChecksum = [](int32_t, const String&) { return static_cast<uint8_t>(g_checkPasses ? 7 : 0); };
    hooks.loadScenario = [](int32_t, const String&) { return true; };
    hooks.scenarioFileList = [](int32_t, const String&) { return g_named; };
    SetSessionMessageHooks(hooks);
  }
  void TearDown() override {
    Net_Session = nullptr;
    TQ_Net::ResetFileExchange();
    ScenarioDataArrived = 0;
    SetSessionMessageHooks(SessionMessageHooks{});
    FileTransfer::TearDown();
  }

 public:
  // The host's set-up runs: its check fails (this machine asks for the
  // files) or passes.
  void SetUpRuns(bool passes) {
    g_checkPasses = passes;
    ObjectRef data(new TQ_Net::ScenarioData());
    auto* d = static_cast<TQ_Net::ScenarioData*>(data.Get());
    d->file_name = String("game\\battles\\Asked.btl");
    d->checksum = 7;
    d->Execute();
  }
  // A transfer of `size` bytes runs; whether the link still stands.
  bool Takes(const char* path, size_t size = 3) {
    ObjectRef transfer(new TQ_Net::FileXfer());
    auto* t = static_cast<TQ_Net::FileXfer*>(transfer.Get());
    t->path = String(path);
    t->bytes.assign(size, 'x');
    t->Execute();
    return session_.connected;
  }
  std::string Battles() const { return Install() + "/game/battles/"; }
  bool Written(const char* name) const { return fs::is_regular_file(Battles() + name); }

 protected:
  TQ_Net::Session session_;
};

TEST_F(ClientTransfer, OnlyTheAnswerToItsOwnRequestIsTakenWithinOneAnswersFilesAndBytes) {
  testing_support::ScopedCurrentDir cwd(Install());
  // The log's one line when the link ends: the protocol error that says
  // which file and why.
  const auto ends = [](const std::string& why) { return "Session: protocol error: " + why + "; the link ends\n"; };
  struct Case {
    const char* what;
    void (*run)(ClientTransfer&);
    bool linkStands;
    bool written;  // game\battles\Asked.btl
    uint8_t arrived;
    std::string line;
  } cases[] = {
      {"nothing asked", [](ClientTransfer& t) { t.Takes("game\\battles\\Asked.btl"); }, false, false, 0,
       ends("the host sent the file \"game\\battles\\Asked.btl\", which this machine did not ask for")},
      {"asked",
       [](ClientTransfer& t) {
         t.SetUpRuns(false);
         t.Takes("game\\battles\\Asked.btl");
       },
       true, true, 1, ""},
      {"a file the scenario does not name",
       [](ClientTransfer& t) {
         t.SetUpRuns(false);
         t.Takes("game\\battles\\Other.btl");
       },
       false, false, 0,
       ends("the host sent the file \"game\\battles\\Other.btl\", which its scenario \"game\\battles\\Asked.btl\" "
            "does not name")},
      {"after the set-up that ends the answer",
       [](ClientTransfer& t) {
         t.SetUpRuns(false);
         t.Takes("game\\battles\\Asked.btl");
         t.SetUpRuns(true);
         fs::remove(t.Battles() + "Asked.btl");
         t.Takes("game\\battles\\Asked.btl");
       },
       false, false, 1,
       ends("the host sent the file \"game\\battles\\Asked.btl\", which this machine did not ask for")},
      {"a file that cannot be written",
       [](ClientTransfer& t) {
         fs::create_directories(t.Battles() + "Asked.btl");
         t.SetUpRuns(false);
         t.Takes("game\\battles\\Asked.btl");
       },
       true, false, 0, "FileXfer: cannot write game\\battles\\Asked.btl; the previous file is kept\n"},
      {"one file beyond an answer's count",
       [](ClientTransfer& t) {
         g_named.clear();
         for (int32_t i = 0; i <= TQ_Net::kMostFilesPerExchange; ++i) {
           g_named.emplace_back(("game\\battles\\F" + std::to_string(i) + ".btl").c_str());
         }
         t.SetUpRuns(false);
         for (int32_t i = 0; i < TQ_Net::kMostFilesPerExchange; ++i) EXPECT_TRUE(t.Takes(g_named[i].GetNarrow()));
         t.Takes(g_named.back().GetNarrow());
       },
       false, false, 1, ends("the host sent the file \"game\\battles\\F64.btl\" after the 64 files one answer holds")},
      {"bytes beyond an answer's",
       [](ClientTransfer& t) {
         g_named = {String("game\\battles\\A.btl"), String("game\\battles\\B.btl"), String("game\\battles\\C.btl"),
                    String("game\\battles\\D.btl"), String("game\\battles\\E.btl")};
         t.SetUpRuns(false);
         for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(t.Takes(g_named[i].GetNarrow(), TQ_Net::kMaxTransferBytes));
         t.Takes("game\\battles\\E.btl", 1);
       },
       false, false, 1,
       ends("the host sent the file \"game\\battles\\E.btl\" of 1 bytes beyond the 4194304 bytes one answer "
            "holds")},
  };
  for (const Case& c : cases) {
    fs::remove_all(Install() + "/game/battles");
    fs::create_directories(Install() + "/game/battles");
    platform::ClearPathCache();
    g_linkUp = true;
    session_.connected = true;
    TQ_Net::ResetFileExchange();
    ScenarioDataArrived = 0;
    testing_support::CapturedLog log;
    c.run(*this);
    EXPECT_EQ(log.text(), c.line) << c.what;
    EXPECT_EQ(session_.connected, c.linkStands) << c.what;
    EXPECT_EQ(Written("Asked.btl"), c.written) << c.what;
    EXPECT_EQ(ScenarioDataArrived, c.arrived) << c.what;
  }
}

}  // namespace
