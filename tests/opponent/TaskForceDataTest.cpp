#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/GroupTable.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "opponent/CPlayerManager.h"
#include "opponent/OpponentClasses.h"
#include "opponent/TaskForceData.h"
#include "opponent/TaskForceScreenHooks.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"

namespace {

using BKAI::GroupList;

// What the task-force screen heard.
struct ScreenLog {
  int32_t stored = 0;
  int32_t notified = 0;
  int32_t points = 0;
  int32_t chosenGroups = 0;
};
ScreenLog g_screen;

class TaskForceDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDebugOutputSink([](const char*) {});
    saved_ = Group_data_base;
    table_ = std::make_unique<GroupTable>();
    table_->count = 6;
    for (int32_t i = 0; i < 6; ++i) table_->rows[i].words[kGroupBaseStrength] = 10 * (i + 1);
    Group_data_base = table_.get();
    RegisterOpponentClasses();
    g_screen = ScreenLog{};
    TaskForceScreenHooks hooks;
    hooks.setPlayerTaskForce = [](const GroupList&, const GroupList& chosen, int32_t points) {
      ++g_screen.stored;
      g_screen.points = points;
      g_screen.chosenGroups = chosen.TotalGroups();
    };
    hooks.onPeerTaskForceReceived = [] { ++g_screen.notified; };
    SetTaskForceScreenHooks(hooks);
    // The handshake's flags outlive a test: one that an earlier test left
    // half done (a link that ended before the host's own choice) is
    // completed first, so that each test starts with neither choice seen.
    if (TQ_Net::TaskForceData::OwnChoiceSeen()) Execute(Message(true, 0));
    if (TQ_Net::TaskForceData::OtherChoiceSeen()) Execute(Message(false, 0));
    g_screen = ScreenLog{};
  }
  void TearDown() override {
    SetTaskForceScreenHooks(TaskForceScreenHooks{});
    Group_data_base = saved_;
    platform::SetDebugOutputSink(nullptr);
  }

  static TQ_Net::TaskForceData* Message(bool fromClient, int32_t points) {
    GroupList offered;
    offered.AddGroup(1);
    offered.AddExtraGroup(2);
    GroupList chosen;
    chosen.AddGroup(3);
    chosen.AddGroup(3);
    chosen.AddGroup(5);
    return new TQ_Net::TaskForceData(offered, chosen, points, fromClient);
  }
  // The message's record; the message stays with the caller.
  static std::vector<uint8_t> Bytes(TQ_Net::TaskForceData* message) {
    ObjectStream out;
    out.Add(message);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(out.SerializeToBuffer(bytes));
    return bytes;
  }
  static void Execute(TQ_Util::Object* message) {
    ObjectRef hold(message);
    static_cast<TQ_Net::TaskForceData*>(message)->Execute();
  }

  GroupTable* saved_ = nullptr;
  std::unique_ptr<GroupTable> table_;
};

TEST_F(TaskForceDataTest, AMessageReadsBackFromItsOwnBytesChosenFirst) {
  TQ_Net::TaskForceData* message = Message(true, 450);
  ObjectRef hold(message);
  const std::vector<uint8_t> bytes = Bytes(message);
  ASSERT_EQ(static_cast<int32_t>(bytes.size()), message->GetStreamSize());
  // Header of 13 + 24 bytes, then the chosen list: "GroupList", its empty
  // name, 2 entries (type 3 first).
  const size_t list = 4 + 13 + 4 + 16;
  EXPECT_EQ(bytes[list + 4], 'G');
  EXPECT_EQ(bytes[list + 4 + 9 + 4], 2);
  EXPECT_EQ(bytes[list + 4 + 9 + 4 + 4], 3);
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  auto* read = dynamic_cast<TQ_Net::TaskForceData*>(in.GetAt(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->points, 450);
  EXPECT_EQ(read->from_client, 1);
  EXPECT_EQ(read->chosen.GetCount(3), 2);
  EXPECT_EQ(read->chosen.GetCount(5), 1);
  // Extras are not carried: the offered list went as a copy without them.
  EXPECT_EQ(read->offered.Count(), 2);
  EXPECT_EQ(read->offered.GetCount(1), 1);
  EXPECT_EQ(read->offered.GetCount(2), 0);
  EXPECT_EQ(read->offered.GetExtraCount(2), 0);
}

TEST_F(TaskForceDataTest, EmptyListsTravelAsTheirObjectPartAndACountOfZero) {
  auto* message = new TQ_Net::TaskForceData(GroupList(), GroupList(), 0, false);
  ObjectRef hold(message);
  EXPECT_EQ(message->GetStreamSize(), 4 + 13 + 4 + 16 + 2 * (4 + 9 + 4 + 4) + 8);
}

// A hostile field refuses the whole message, and the log's one line names
// the list and the field.
TEST_F(TaskForceDataTest, HostileListsAndFlagsAreRefused) {
  struct Case {
    const char* what;
    size_t offset;  // from the start of the chosen list's entry count; the
                    // from-client value when past the end
    int32_t value;
    const char* why;  // after "ObjectStream: the record of class 'TaskForceData' at offset 0 is refused: "
  } cases[] = {
      {"entry count 2^31-1", 0, 0x7FFFFFFF,
       "its chosen list: its entry count 2147483647 is not 0-6, the group types there are"},
      {"entry count -1", 0, -1, "its chosen list: its entry count -1 is not 0-6, the group types there are"},
      {"group type 6", 4, 6, "its chosen list: its group type 6 is not a row of the group table (0-5)"},
      {"group type -1", 4, -1, "its chosen list: its group type -1 is not a row of the group table (0-5)"},
      {"group count -5", 8, -5, "its chosen list: its group count -5 (type 3) is not 0-280"},
      {"from client 2", SIZE_MAX, 2, "its from-client value 2 is not 0 or 1"},
  };
  for (const Case& c : cases) {
    TQ_Net::TaskForceData* message = Message(false, 10);
    ObjectRef hold(message);
    std::vector<uint8_t> bytes = Bytes(message);
    const size_t at = c.offset == SIZE_MAX ? bytes.size() - 4 : 4 + 13 + 4 + 16 + 4 + 9 + 4 + c.offset;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
    testing_support::CapturedLog log;
    ObjectStream in;
    EXPECT_FALSE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0)) << c.what;
    EXPECT_EQ(in.GetCount(), 0) << c.what;
    EXPECT_EQ(log.text(),
              std::string("ObjectStream: the record of class 'TaskForceData' at offset 0 is refused: ") + c.why + "\n")
        << c.what;
  }
}

TEST_F(TaskForceDataTest, TheSecondMessageCompletesTheHandshakeOnce) {
  // On the host (not a network client): its own message has from-client 0.
  Execute(Message(false, 100));
  EXPECT_TRUE(TQ_Net::TaskForceData::OwnChoiceSeen());
  EXPECT_EQ(g_screen.notified, 0);
  EXPECT_EQ(g_screen.stored, 0);
  Execute(Message(true, 250));
  EXPECT_EQ(g_screen.stored, 1);
  EXPECT_EQ(g_screen.points, 250);
  EXPECT_EQ(g_screen.chosenGroups, 3);
  EXPECT_EQ(g_screen.notified, 1);
  EXPECT_FALSE(TQ_Net::TaskForceData::OwnChoiceSeen());
  EXPECT_FALSE(TQ_Net::TaskForceData::OtherChoiceSeen());

  // The other's message first: stored at once, the notice waits.
  Execute(Message(true, 75));
  EXPECT_EQ(g_screen.stored, 2);
  EXPECT_EQ(g_screen.points, 75);
  EXPECT_EQ(g_screen.notified, 1);
  Execute(Message(false, 100));
  EXPECT_EQ(g_screen.notified, 2);
  EXPECT_FALSE(TQ_Net::TaskForceData::OtherChoiceSeen());
}

}  // namespace
