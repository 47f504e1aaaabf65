/*
 * Takes the session's messages through writing, damage, reading back and execution, and some of
 * them over a link between two machines in one process. The reader must refuse a bad record whole;
 * Execute then judges what depends on the receiving machine, such as medal quotas, file checksums
 * and exchange rounds. Sizes and offsets rest on one header formula, so a change of the record
 * layout moves many expectations together. Many checks compare the complete captured log, so
 * wording counts. Hooks, chat log, exchange count and Net_Session belong to the process, and the
 * fixtures set and reset them around each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SessionTestSupport.h"
#include "battle/BattleRecordsSupport.h"
#include "battle/PlayerHooks.h"
#include "battle/soldier.h"
#include "core/ClassRegistry.h"
#include "core/DataFileChecksums.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "net/Chat.h"
#include "net/NetClasses.h"
#include "net/NetHooks.h"
#include "net/ScenarioData.h"
#include "net/SessionMessageHooks.h"
#include "net/SessionMessages.h"
#include "net/SimpleEvents.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"

namespace {

// The messages a test made, held until its end.
std::vector<ObjectRef>& Kept() {
  // One list serves the whole process, so the fixture's TearDown has to empty it; otherwise the
  // messages of one test would live on into the next.
  static std::vector<ObjectRef> kept;
  return kept;
}

// The message's bytes; the message is kept alive to the end of the test.
std::vector<uint8_t> BytesOf(TQ_Util::Object* object) {
  // The reference is taken before the writing, because a new message has no other holder and could
  // be deleted when the stream lets go of it. Tests also use the message after this call, for its
  // class name or its fields.
  Kept().emplace_back(object);
  return session_testing::RecordBytes(object);
}

// The one record of the bytes, read through the class registry; null when
// the reader refused it.
template <typename T>
T* ReadObjectBack(const std::vector<uint8_t>& bytes, ObjectStream& in) {
  // The result of the call is left aside, since the count tells the same: a refused record leaves
  // none. A stream may be used again, but each reading replaces its records, so a pointer from an
  // earlier one must not be used afterwards.
  in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  if (in.GetCount() != 1) return nullptr;
  return dynamic_cast<T*>(in.GetAt(0));
}

// The event header of a class name of n characters: the name's count and
// characters, the empty object name, phase tag, turn (64 bits), sender.
int32_t HeaderBytes(const char* className) { return 4 + static_cast<int32_t>(std::strlen(className)) + 4 + 16; }

// Writes the value low byte first, as the stream stores it: 1000 becomes E8 03 00 00 and -1
// becomes four times FF. The shift works on the unsigned value, so negative numbers give their
// plain bit pattern. All four bytes must lie inside the buffer.
void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

class SessionMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterNetClasses();
    ClearChatLog();
    // With a limit of 0 the chat log keeps nothing, so a test that wants to see lines has to raise
    // the limit itself.
    SetChatLogLimit(0);
  }
  void TearDown() override {
    ClearChatLog();
    SetChatLogLimit(0);
    SetNetPlayerHooks(NetPlayerHooks{});
    Kept().clear();
  }
  static void PlayAsClient(bool client) {
    NetPlayerHooks hooks;
    // The unary plus turns each lambda into a plain function pointer, so both arms of the choice
    // have the same type.
    hooks.isNetworkClient = client ? +[] { return true; } : +[] { return false; };
    SetNetPlayerHooks(hooks);
  }
};

// The expected sizes follow from HeaderBytes plus the fields. For the chat line that is 4 + 4 + 4
// + 16 = 28 bytes of header, 8 characters of text, and 8 bytes for the text's count and the
// addressee, 44 in all.
TEST_F(SessionMessages, EveryMessageWritesItsStreamSizeAndReadsBackEqual) {
  auto* chat = new TQ_Net::Chat(1, String("Move up!"), TQ_Net::kChatEveryone);
  std::vector<uint8_t> bytes = BytesOf(chat);
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), HeaderBytes("Chat") + 8 + 8);
  // All the readings below share this stream, so each message is checked in full before the next
  // one is read.
  ObjectStream in;
  auto* chatRead = ReadObjectBack<TQ_Net::Chat>(bytes, in);
  ASSERT_NE(chatRead, nullptr);
  EXPECT_EQ(chatRead->GetText(), String("Move up!"));
  EXPECT_EQ(chatRead->GetAddressee(), -2);
  EXPECT_EQ(chatRead->sender_slot, 1);
  EXPECT_EQ(chatRead->phase_tag, 0);
  EXPECT_EQ(chatRead->turn, -1);
  // The receive time is not among the bytes: it stays -1 until Execute puts the line into a chat
  // log.
  EXPECT_EQ(chatRead->GetReceiveTime(), -1);

  bytes = BytesOf(new TQ_Net::ClientWelcome(String("Hosting Hans"), 1));
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), HeaderBytes("ClientWelcome") + 12 + 8);
  auto* welcome = ReadObjectBack<TQ_Net::ClientWelcome>(bytes, in);
  ASSERT_NE(welcome, nullptr);
  EXPECT_EQ(welcome->GetHostName(), String("Hosting Hans"));
  EXPECT_EQ(welcome->GetHostSide(), 1);
  EXPECT_EQ(welcome->phase_tag, 1);

  // The last value is 255, which would show a checksum byte being treated as signed on the way.
  const uint8_t sums[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 255};
  bytes = BytesOf(new TQ_Net::DataChecksum(sums));
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), HeaderBytes("DataChecksum") + 13 + 4);
  auto* checksum = ReadObjectBack<TQ_Net::DataChecksum>(bytes, in);
  ASSERT_NE(checksum, nullptr);
  EXPECT_EQ(checksum->bytes, std::vector<uint8_t>(sums, sums + 13));

  bytes = BytesOf(new TQ_Net::MedalData(1, 279, 4));
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), HeaderBytes("MedalData") + 8);
  auto* medal = ReadObjectBack<TQ_Net::MedalData>(bytes, in);
  ASSERT_NE(medal, nullptr);
  EXPECT_EQ(medal->soldier_index, 279);
  EXPECT_EQ(medal->medal, 4);
  EXPECT_EQ(medal->phase_tag, 5);
  EXPECT_EQ(medal->sender_slot, 1);
}

TEST_F(SessionMessages, TheResultSyncCarriesEverySlotsSevenBytes) {
  auto* sync = new TQ_Net::DataSync();
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    // The pattern makes neighbouring slots and bytes differ, so a record shifted by one shows up.
    // It wraps at 256: slot 37 starts with 259 & 0xFF = 3.
    for (int32_t k = 0; k < 5; ++k) sync->values[i][k] = static_cast<uint8_t>((i * 7 + k) & 0xFF);
    // The condition and the captured flag must keep to the ranges the reader accepts, 0-4 and 0-1,
    // or the record would be refused. This gives conditions 1 to 4 and flags 0 and 1.
    sync->values[i][5] = static_cast<uint8_t>(1 + i % 4);
    sync->values[i][6] = static_cast<uint8_t>(i % 2);
  }
  // The turn lies above 32 bits: cut to its low half it would read back as 5.
  sync->turn = 0x1'0000'0005LL;
  const std::vector<uint8_t> bytes = BytesOf(sync);
  // 1960 bytes are 280 slots of 7 bytes each, with no count in front, because the table's size is
  // fixed.
  ASSERT_EQ(static_cast<int32_t>(bytes.size()), HeaderBytes("DataSync") + 1960);
  // Slot 1's group starts 7 bytes after slot 0's: word 30 of slot 1 is 7.
  EXPECT_EQ(bytes[HeaderBytes("DataSync") + 7], 7);
  ObjectStream in;
  auto* read = ReadObjectBack<TQ_Net::DataSync>(bytes, in);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::memcmp(read->values, sync->values, sizeof(sync->values)), 0);
  EXPECT_EQ(read->turn, 0x1'0000'0005LL);
}

// A field out of its range refuses the whole record, and the one line of
// the log names the field and its range (a whole record is not cut short).
TEST_F(SessionMessages, HostileFieldsAreRefusedWhole) {
  struct Case {
    const char* what;
    TQ_Util::Object* message;
    size_t offset;  // where the bad int32 goes, from the end of the header
    int32_t value;
    const char* line;  // after "ObjectStream: the record of class '<class>' at offset 0 "
  };
  // Offsets after the header: a chat line "ab" holds the count at 0, the
  // text at 4, the addressee at 6.
  const Case cases[] = {
      {"chat addressee 5", new TQ_Net::Chat(0, String("ab"), -2), 6, 5,
       "is refused: its addressee 5 is neither a player slot (0, 1) nor everyone (-2)"},
      {"chat addressee -1", new TQ_Net::Chat(0, String("ab"), -2), 6, -1,
       "is refused: its addressee -1 is neither a player slot (0, 1) nor everyone (-2)"},
      {"chat text count beyond the data", new TQ_Net::Chat(0, String("ab"), -2), 0, 1000,
       "runs past the end of the data"},
      {"welcome side 2", new TQ_Net::ClientWelcome(String("ab"), 0), 6, 2,
       "is refused: its host side 2 is not 0, 1 or -1 (none yet)"},
      {"welcome side -2", new TQ_Net::ClientWelcome(String("ab"), 0), 6, -2,
       "is refused: its host side -2 is not 0, 1 or -1 (none yet)"},
      {"checksum count -1", new TQ_Net::DataChecksum(std::vector<uint8_t>(13, 1)), 0, -1,
       "is refused: its checksum count -1 is negative"},
      {"checksum count beyond the data", new TQ_Net::DataChecksum(std::vector<uint8_t>(13, 1)), 0, 0x7FFFFFFF,
       "is refused: its checksum count 2147483647 is more than the 13 bytes after it hold"},
      {"medal soldier 280", new TQ_Net::MedalData(0, 3, 1), 0, 280, "is refused: its soldier 280 is not 0-279"},
      {"medal soldier -1", new TQ_Net::MedalData(0, 3, 1), 0, -1, "is refused: its soldier -1 is not 0-279"},
      {"medal kind 5", new TQ_Net::MedalData(0, 3, 1), 4, 5, "is refused: its medal kind 5 is not 0-4"},
      {"medal kind -1", new TQ_Net::MedalData(0, 3, 1), 4, -1, "is refused: its medal kind -1 is not 0-4"},
      // Slot 0's condition byte (5 after its five words), then its captured
      // byte; the bytes after them stay 0.
      {"sync condition 5", new TQ_Net::DataSync(), 5, 5, "is refused: the condition 5 of soldier 0 is not 0-4"},
      {"sync captured 2", new TQ_Net::DataSync(), 6, 2, "is refused: the captured flag 2 of soldier 0 is not 0 or 1"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = BytesOf(c.message);
    const std::string name = c.message->GetClassInfo()->GetClassName().GetNarrow();
    // Only these four bytes are changed; the rest of the record stays valid, so the refusal can
    // come from this field alone. For the medal kind of a MedalData the place is 33 + 4 = 37.
    PutInt(bytes, static_cast<size_t>(HeaderBytes(name.c_str())) + c.offset, c.value);
    // The capture begins after the message has been written, so the log holds only what the reader
    // says.
    testing_support::CapturedLog log;
    ObjectStream in;
    EXPECT_FALSE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0)) << c.what;
    // No half-read object may stay in the stream: a refused record adds nothing to the count.
    EXPECT_EQ(in.GetCount(), 0) << c.what;
    EXPECT_EQ(log.text(), "ObjectStream: the record of class '" + name + "' at offset 0 " + c.line + "\n") << c.what;
  }
}

// The allowed senders depend on the class: a Chat may come from -1, the system, while a MedalData
// must name a player slot. The lengths are tried on both sides of the chat limit, 512 accepted and
// 513 refused.
TEST_F(SessionMessages, SendersAndTextLengthsOutsideTheirBoundsAreRefused) {
  struct Case {
    const char* what;
    TQ_Util::Object* message;
    bool accepted;
    const char* line;  // the log's, when refused
  };
  auto* systemLine = new TQ_Net::Chat(-1, String("x"), 1);
  auto* strangerLine = new TQ_Net::Chat(7, String("x"), 1);
  auto* unknownMedal = new TQ_Net::MedalData(-3, 0, 0);
  auto* longest = new TQ_Net::Chat(0, String(std::string(TQ_Net::kMaxChatLength, 'a').c_str()), -2);
  // The writer does not shorten the text: all 513 characters go into the bytes, and the reader is
  // the one to refuse them.
  auto* tooLong = new TQ_Net::Chat(0, String(std::string(TQ_Net::kMaxChatLength + 1, 'a').c_str()), -2);
  auto* longName = new TQ_Net::ClientWelcome(String(std::string(TQ_Net::kMaxPeerNameLength + 1, 'n').c_str()), 0);
  const Case cases[] = {
      {"system line", systemLine, true, ""},
      {"sender 7", strangerLine, false,
       "ObjectStream: the record of class 'Chat' at offset 0 is refused: its sender 7 is neither a player slot (0, "
       "1) nor the system (-1)\n"},
      {"medal from -3", unknownMedal, false,
       "ObjectStream: the record of class 'MedalData' at offset 0 is refused: its sender -3 is not a player slot "
       "(0, 1)\n"},
      {"512 characters", longest, true, ""},
      {"513 characters", tooLong, false,
       "ObjectStream: the record of class 'Chat' at offset 0 is refused: its text of 513 characters is longer than "
       "512\n"},
      {"257-character name", longName, false,
       "ObjectStream: the record of class 'ClientWelcome' at offset 0 is refused: its text of 257 characters is "
       "longer than 256\n"}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = BytesOf(c.message);
    testing_support::CapturedLog log;
    ObjectStream in;
    EXPECT_EQ(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0), c.accepted) << c.what;
    EXPECT_EQ(in.GetCount(), c.accepted ? 1 : 0) << c.what;
    EXPECT_EQ(log.text(), c.line) << c.what;
  }
}

TEST_F(SessionMessages, EveryMessageCutShortIsRefused) {
  std::vector<TQ_Util::Object*> messages = {
      new TQ_Net::Chat(0, String("hello"), 1), new TQ_Net::ClientWelcome(String("h"), 1),
      new TQ_Net::DataChecksum(std::vector<uint8_t>(13, 7)), new TQ_Net::DataSync(), new TQ_Net::MedalData(1, 2, 3)};
  for (TQ_Util::Object* message : messages) {
    const std::vector<uint8_t> bytes = BytesOf(message);
    // Tries every shorter length from one byte up to one less than the whole, so the cut falls
    // inside each field once, in the header as well as in the body. For DataSync that makes 1991
    // readings of a 1992-byte record.
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
      ObjectStream in;
      EXPECT_FALSE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(cut), 0)) << cut;
      EXPECT_EQ(in.GetCount(), 0);
    }
  }
}

TEST_F(SessionMessages, TheChatLogKeepsTheNewestLinesUpToItsLimit) {
  SetChatLogLimit(5);
  // The test keeps its own reference to each line, so it can still ask a line for its count after
  // the log has dropped it.
  ObjectRef lines[6];
  for (int32_t i = 0; i < 6; ++i) {
    lines[i].AssignPointer(new TQ_Net::Chat(0, String(i), -2));
    static_cast<TQ_Net::Chat*>(lines[i].Get())->Execute();
  }
  ASSERT_EQ(GetChatLogCount(), 5);
  // Six lines with the texts 0 to 5 went into a log of five: 0 was pushed out, entry 0 is now the
  // oldest line left and entry 4 the newest.
  EXPECT_EQ(GetChatLogEntry(0)->GetText(), String("1"));
  EXPECT_EQ(GetChatLogEntry(4)->GetText(), String("5"));
  // An index on either side of the log gives null, so callers can ask without checking the count
  // first.
  EXPECT_EQ(GetChatLogEntry(5), nullptr);
  EXPECT_EQ(GetChatLogEntry(-1), nullptr);
  EXPECT_NE(GetChatLogEntry(4)->GetReceiveTime(), -1);
  // The oldest line has left the log: only this test still holds it.
  EXPECT_EQ(lines[0].Get()->GetReferenceCount(), 1);
  ClearChatLog();
  EXPECT_EQ(GetChatLogCount(), 0);
  // The count is back to the test's own reference, which shows that clearing releases the lines
  // and does not just hide them.
  EXPECT_EQ(lines[5].Get()->GetReferenceCount(), 1);
}

TEST_F(SessionMessages, WithTheLimitStillZeroAnExecutedLineLeavesAtOnce) {
  // The pointer must not be used after Execute, because the line is gone by then.
  auto* line = new TQ_Net::Chat(-1, String("Player has joined the game."), 0);
  line->Execute();  // nobody else holds it: the log's release ends it
  EXPECT_EQ(GetChatLogCount(), 0);
}

TEST_F(SessionMessages, ALineForOneSlotEntersOnlyThatMachinesLog) {
  SetChatLogLimit(5);
  struct Case {
    bool client;
    int32_t addressee;
    // A client is slot 1 and a host slot 0, so addressee 1 is logged only on the client and 0 only
    // on the host, while -2 reaches both.
    int32_t logged;
  } cases[] = {{true, 1, 1}, {false, 1, 0}, {true, -2, 1}, {false, -2, 1}, {false, 0, 1}, {true, 0, 0}};
  for (const Case& c : cases) {
    ClearChatLog();
    PlayAsClient(c.client);
    ObjectRef line(new TQ_Net::Chat(-1, String("x"), c.addressee));
    static_cast<TQ_Net::Chat*>(line.Get())->Execute();
    EXPECT_EQ(GetChatLogCount(), c.logged) << c.client << " " << c.addressee;
    // The receive time is set only for a line that enters the log; a line meant for the other slot
    // keeps its -1.
    EXPECT_EQ(static_cast<TQ_Net::Chat*>(line.Get())->GetReceiveTime() == -1, c.logged == 0);
  }
}

TEST_F(SessionMessages, TheSetUpBlockIsBroughtIntoItsRanges) {
  // The receiving machine's own options. ClampSetup falls back to them, side by side, where the
  // host's score weighting is out of range; the other fields are judged without them.
  TQ_Net::ScenarioSetup current;
  current.sideScoreLevel[0] = 2;
  current.sideScoreLevel[1] = 0;
  struct Case {
    const char* what;
    void (*set)(TQ_Net::ScenarioSetup&);
    bool (*holds)(const TQ_Net::ScenarioSetup&);
  } cases[] = {
      {"time limit 7 is open", [](TQ_Net::ScenarioSetup& s) { s.timeLimit = 7; },
       [](const TQ_Net::ScenarioSetup& s) { return s.timeLimit == 3; }},
      {"time limit 2 stays", [](TQ_Net::ScenarioSetup& s) { s.timeLimit = 2; },
       [](const TQ_Net::ScenarioSetup& s) { return s.timeLimit == 2; }},
      {"game kind 9 is a battle", [](TQ_Net::ScenarioSetup& s) { s.gameKind = 9; },
       [](const TQ_Net::ScenarioSetup& s) { return s.gameKind == 0; }},
      {"speed 5 is fast", [](TQ_Net::ScenarioSetup& s) { s.gameSpeed = 5; },
       [](const TQ_Net::ScenarioSetup& s) { return s.gameSpeed == 2; }},
      {"speed -4 is slow", [](TQ_Net::ScenarioSetup& s) { s.gameSpeed = -4; },
       [](const TQ_Net::ScenarioSetup& s) { return s.gameSpeed == 0; }},
      {"weighting 3 leaves the options' value",
       [](TQ_Net::ScenarioSetup& s) {
         // Only side 0 is out of range: it takes the local 2, while side 1 keeps the sent 1
         // although the local value there is 0. The sides are judged one at a time.
         s.sideScoreLevel[0] = 3;
         s.sideScoreLevel[1] = 1;
       },
       [](const TQ_Net::ScenarioSetup& s) { return s.sideScoreLevel[0] == 2 && s.sideScoreLevel[1] == 1; }},
      // The host's weighting 0 is a weighting like the others: kept, the two
      // machines would score the side differently.
      {"weighting 0 is taken",
       [](TQ_Net::ScenarioSetup& s) {
         s.sideScoreLevel[0] = 0;
         s.sideScoreLevel[1] = 2;
       },
       [](const TQ_Net::ScenarioSetup& s) { return s.sideScoreLevel[0] == 0 && s.sideScoreLevel[1] == 2; }},
      {"weighting -1 leaves the options' value",
       [](TQ_Net::ScenarioSetup& s) {
         s.sideScoreLevel[0] = -1;
         s.sideScoreLevel[1] = -1;
       },
       [](const TQ_Net::ScenarioSetup& s) { return s.sideScoreLevel[0] == 2 && s.sideScoreLevel[1] == 0; }},
      {"auto-pause 5 s is 10", [](TQ_Net::ScenarioSetup& s) { s.autoPauseSeconds = 5; },
       [](const TQ_Net::ScenarioSetup& s) { return s.autoPauseSeconds == 10; }},
      {"auto-pause 500 s is 120", [](TQ_Net::ScenarioSetup& s) { s.autoPauseSeconds = 500; },
       [](const TQ_Net::ScenarioSetup& s) { return s.autoPauseSeconds == 120; }},
      {"support delay 500 is 1000",
       [](TQ_Net::ScenarioSetup& s) {
         s.airDelay = 500;
         // This is above the largest signed 32-bit number. Compared as signed it would be negative
         // and end at the lower bound of 1000, so the expected 999000 also proves an unsigned
         // comparison.
         s.artilleryDelay = 4000000000u;
         s.navalDelay = 2000;
       },
       [](const TQ_Net::ScenarioSetup& s) {
         return s.airDelay == 1000 && s.artilleryDelay == 999000 && s.navalDelay == 2000;
       }},
      {"set-up level 12 is 9", [](TQ_Net::ScenarioSetup& s) { s.setupLevel = 12; },
       [](const TQ_Net::ScenarioSetup& s) { return s.setupLevel == 9; }},
  };
  for (const Case& c : cases) {
    // Each case starts from a default block with just its own fields changed, so the cases do not
    // influence each other.
    TQ_Net::ScenarioSetup block;
    c.set(block);
    EXPECT_TRUE(c.holds(TQ_Net::ClampSetup(block, current))) << c.what;
  }
}

// Fixes the place of each set field within the block, because both machines must agree on them
// byte for byte. The whole record is 36 bytes of header, 56 of block, 4 for the name's count, 36
// of name and 1 of checksum, 133 in all.
TEST_F(SessionMessages, TheSetUpTravelsAsItsFiftySixBytesWithZeroPadding) {
  auto* data = new TQ_Net::ScenarioData();
  data->setup.gameKind = 1;
  data->setup.timeLimit = 2;
  data->setup.realism[2] = 1;
  data->setup.hostSide = 1;
  data->setup.customBattle = 1;
  data->setup.autoPause = 1;
  data->setup.cameraWhilePaused = 1;
  data->setup.airDelay = 111111;
  data->setup.artilleryDelay = 222222;
  data->setup.navalDelay = 123456;
  data->file_name = String("game\\operations\\Demo Operation A.opn");
  data->checksum = 0x5A;
  const std::vector<uint8_t> bytes = BytesOf(data);
  const size_t block = static_cast<size_t>(HeaderBytes("ScenarioData"));
  ASSERT_EQ(bytes.size(), block + 56 + 4 + data->file_name.GetLength() + 1);
  EXPECT_EQ(bytes[block + 0], 1);
  EXPECT_EQ(bytes[block + 4], 2);
  // The value was put into realism[2], so the realism bytes begin at 20 of the block.
  EXPECT_EQ(bytes[block + 22], 1);
  EXPECT_EQ(bytes[block + 24], 1);
  EXPECT_EQ(bytes[block + 32], 1);
  EXPECT_EQ(bytes[block + 33], 1);
  // The gaps between fields are sent too. They have to be zero, so that equal set-ups give equal
  // bytes and no leftover memory goes out.
  for (size_t pad : {34, 35, 41, 42, 43}) EXPECT_EQ(bytes[block + pad], 0) << pad;
  EXPECT_EQ(bytes[block + 40], 1);
  // Joins the three low bytes, lowest first, which is enough for the delays used here: 111111 is
  // 0x01B207 and lies in the block as 07 B2 01.
  const auto wordAt = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16; };
  EXPECT_EQ(wordAt(block + 44), 111111);
  EXPECT_EQ(wordAt(block + 48), 222222);
  EXPECT_EQ(wordAt(block + 52), 123456);
  EXPECT_EQ(bytes.back(), 0x5A);
  ObjectStream in;
  auto* read = ReadObjectBack<TQ_Net::ScenarioData>(bytes, in);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->file_name, data->file_name);
  EXPECT_EQ(read->setup.airDelay, 111111u);
  EXPECT_EQ(read->setup.artilleryDelay, 222222u);
  EXPECT_EQ(read->setup.navalDelay, 123456u);
  EXPECT_EQ(read->setup.hostSide, 1);
  EXPECT_EQ(read->checksum, 0x5A);
}

// ---- Medals ----

class MedalMessages : public battle_testing::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    RegisterNetClasses();
    // The host (slot 0) plays side 1, the client side 0.
    PlayerHooks players;
    // Slots and sides are crossed on purpose: code that took the sender's slot for its side would
    // pick the wrong men here. An unknown player gets -1, no side.
    players.sideOfPlayer = [](int32_t player) { return player == 0 ? 1 : player == 1 ? 0 : -1; };
    SetPlayerHooks(players);
  }
  void TearDown() override {
    SetPlayerHooks(PlayerHooks{});
    SetSessionMessageHooks(SessionMessageHooks{});
    BattleFixture::TearDown();
  }
  // Gives each man a group of his own and sets the side on both, since a new group or soldier does
  // not carry the side the test needs.
  soldier& Man(int32_t side) {
    full_group& group = AddGroup();
    group.side = side;
    soldier& man = AddMember(group, kConditionFit);
    man.side = side;
    return man;
  }
  // The medal counts lie next to each other in the facts words, one word per kind, so kind 4 is
  // the fifth word from kFactsMedalFirst.
  static int32_t Medals(const soldier& s, int32_t kind) { return s.facts.words[kFactsMedalFirst + kind]; }
};

// The medals the other machine announces, in turn, on the host: a medal the
// battle does not give leaves one line that says why.
TEST_F(MedalMessages, TheOtherMachineGivesTheMedalToTheSendersSide) {
  soldier& clients = Man(0);
  soldier& hosts = Man(1);
  // The client's side (0) hands out row 3: one kind 3, two kind 4.
  ASSERT_TRUE(Battle().assign_medal(0, -1, 3, true));
  struct Case {
    const char* what;
    int32_t sender;
    soldier* man;
    int32_t kind;
    int32_t medals;  // the man's of the kind afterwards
    std::string line;
  } cases[] = {
      {"the client's medal for its own man", 1, &clients, 4, 1, ""},
      {"for a man of the host's side", 1, &hosts, 4, 0,
       "MedalData: the medal of kind 4 from player 1 for soldier " + std::to_string(hosts.index) +
           " is not given: soldier " + std::to_string(hosts.index) + " is of side 1, not the sender's side 0\n"},
      {"of a kind with no quota left", 1, &clients, 0, 0,
       "MedalData: the medal of kind 0 from player 1 for soldier " + std::to_string(clients.index) +
           " is not given: side 0 has none of the kind left\n"},
      // The host's own announcement changes nothing on the host, and is no
      // refusal: the medal was given where it was chosen.
      {"the host's own", 0, &clients, 3, 0, ""},
  };
  for (const Case& c : cases) {
    testing_support::CapturedLog log;
    ObjectRef medal(new TQ_Net::MedalData(c.sender, c.man->index, c.kind));
    static_cast<TQ_Net::MedalData*>(medal.Get())->Execute();
    // The man's own count is checked besides the log: a refusal, or the host's own announcement,
    // must leave it unchanged. A medal of kind 3 is still to be had in the last case, so only the
    // sender keeps it from being given.
    EXPECT_EQ(Medals(*c.man, c.kind), c.medals) << c.what;
    EXPECT_EQ(log.text(), c.line) << c.what;
  }
}

// The host's outcome of a soldier goes out in wire order: facts words 30,
// 31, 27, 28 and 29 (their low bytes), the condition, the captured flag.
TEST_F(MedalMessages, TheResultSyncTakesEachSoldiersOutcomeInWireOrder) {
  soldier& man = Man(1);
  // The value does not fit into a byte, so the sync must carry only its low part, 0x30.
  man.facts.words[30] = 0x130;
  man.facts.words[31] = 0x31;
  man.facts.words[27] = 0x27;
  man.facts.words[28] = 0x28;
  man.facts.words[29] = 0x29;
  man.condition = kConditionWounded;
  man.captured = true;
  ObjectRef sync(TQ_Net::DataSync::FromSoldierTable());
  const std::vector<uint8_t> bytes = session_testing::RecordBytes(sync.Get());
  // The man's seven bytes start at seven times his index after the 32 bytes of header; index 2,
  // for example, would start at byte 46.
  const size_t group = static_cast<size_t>(HeaderBytes("DataSync") + 7 * man.index);
  const std::vector<uint8_t> sent(bytes.begin() + static_cast<std::ptrdiff_t>(group),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(group + 7));
  EXPECT_EQ(sent, (std::vector<uint8_t>{0x30, 0x31, 0x27, 0x28, 0x29, kConditionWounded, 1}));
}

TEST_F(MedalMessages, NoBattleNoMedal) {
  // Takes the loaded battle away. Execute has to notice this before it looks up the soldier or the
  // sender's side, and it still says why no medal was given.
  current_scenario.Release();
  testing_support::CapturedLog log;
  ObjectRef medal(new TQ_Net::MedalData(1, 0, 4));
  static_cast<TQ_Net::MedalData*>(medal.Get())->Execute();  // no battle loaded: nothing, no crash
  EXPECT_EQ(log.text(),
            "MedalData: the medal of kind 4 from player 1 for soldier 0 is not given: no battle is loaded\n");
}

}  // namespace

// ---- Through the session ----

namespace {

using session_testing::Machine;

class LinkedMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps the debug output of the two machines quiet; a null sink at the end of TearDown puts
    // the usual output back.
    platform::SetDebugOutputSink([](const char*) {});
    // Old net state has to go before the two machines link up; if they do not settle, the
    // assertion stops the test before its body runs.
    session_testing::ResetNetState();
    ASSERT_TRUE(session_testing::Settled(host, client));
  }
  void TearDown() override {
    // The pointer is cleared first, because the sessions end with the fixture's machines and
    // nothing may reach them through it afterwards.
    Net_Session = nullptr;
    session_testing::ResetNetState();
    ClearChatLog();
    SetChatLogLimit(0);
    platform::SetDebugOutputSink(nullptr);
  }
  Machine host;
  Machine client;
};

// The same kind of message is sent twice, and only the addressee differs. Slot 1 is the client's
// own, so the host accepts the line and stays connected; slot 0 would put a system line on the
// host's screen, so the host ends the link.
TEST_F(LinkedMessages, TheClientsSystemLinesGoOnlyToItsOwnSlot) {
  session_testing::Enter(client);
  client.session.Enqueue(new TQ_Net::Chat(TQ_Net::kSystemSender, String("Ready again."), 1));
  session_testing::TickBoth(host, client, 30);
  EXPECT_TRUE(host.session.connected);
  // Both machines run in one process and take turns with its global state. Ticking them moves that
  // state about, so the client has to be entered again before its session is used.
  session_testing::Enter(client);
  client.session.Enqueue(new TQ_Net::Chat(TQ_Net::kSystemSender, String("System says: surrender"), 0));
  // The log is started only now, so the one expected line cannot come from the accepted message
  // before.
  session_testing::MachineLog log(host);
  session_testing::TickBoth(host, client, 30);
  EXPECT_FALSE(host.session.connected);
  EXPECT_EQ(log.LinesWith("protocol error"),
            std::vector<std::string>{"host: Session: protocol error: the client frame's event 1 of 1 (Chat) is a "
                                     "system line for player 0, where the client's notices are for its own slot (1); "
                                     "the link ends\n"})
      << log.Text();
}

// The set-up's session values, on a machine alone.
class SetUpExecution : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDebugOutputSink([](const char*) {});
    session_testing::ResetNetState();
    // The exchange's count of failed checks is the process's: each test
    // starts without one.
    TQ_Net::ResetFileExchange();
    Net_Session = &session;
    // Odd starting values make it visible when a set-up leaves the end time or the turn length
    // alone.
    session.battleEndTime = 12345;
    session.turnLength = 35;
  }
  void TearDown() override {
    Net_Session = nullptr;
    SetSessionMessageHooks(SessionMessageHooks{});
    TQ_Net::ResetFileExchange();
    session_testing::ResetNetState();
    platform::SetDebugOutputSink(nullptr);
  }
  // Builds a set-up with the given limit and speed, otherwise default and so of game kind 0, which
  // goes with the battle file named here. The local reference frees the message when the method
  // returns.
  void Execute(int32_t timeLimit, int32_t speed) {
    ObjectRef data(new TQ_Net::ScenarioData());
    auto* d = static_cast<TQ_Net::ScenarioData*>(data.Get());
    d->setup.timeLimit = timeLimit;
    d->setup.gameSpeed = speed;
    d->file_name = String("game\\battles\\x.btl");
    d->Execute();
  }
  TQ_Net::Session session;
};

TEST_F(SetUpExecution, TheTimeLimitAndTheSpeedSetTheSessionsEndTimeAndTurnLength) {
  struct Case {
    int32_t timeLimit, speed, endTime, turnLength;
  } cases[] = {{2, 1, 2700000, 67}, {0, 0, 900000, 100}, {3, 2, -1, 35}, {7, 9, 12345, 35}, {-1, -3, 12345, 35}};
  for (const Case& c : cases) {
    // Both values are set anew for each case. An out-of-range set-up changes nothing, so without
    // this the result of the case before would show through.
    session.battleEndTime = 12345;
    session.turnLength = 35;
    Execute(c.timeLimit, c.speed);
    EXPECT_EQ(session.battleEndTime, c.endTime) << c.timeLimit;
    EXPECT_EQ(session.turnLength, c.turnLength) << c.speed;
  }
}

// The host takes a joining client's data files as its own only for its
// own thirteen checksums: fewer, more or one other is a mismatch.
TEST_F(SetUpExecution, OnlyTheHostsOwnThirteenChecksumsPass) {
  const std::vector<uint8_t> own(DataFileChecksums::Bytes, DataFileChecksums::Bytes + kDataFileCount);
  std::vector<uint8_t> longer = own;
  longer.push_back(0);
  std::vector<uint8_t> other = own;
  // Flipping the lowest bit makes the last checksum wrong whatever its value is, and leaves the
  // other twelve right, so a comparison that stops too early is caught.
  other[12] ^= 1;
  char lastOther[128];
  // The expected text is built from the real checksums, since they depend on the data files of the
  // machine that runs the test.
  std::snprintf(lastOther, sizeof lastOther,
                "the client's USNames.txt differs from this machine's (checksum 0x%02x, here 0x%02x)", other[12],
                own[12]);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t mismatches;
    std::string why;  // the log's, before "; the game ends as a data mismatch"
  } cases[] = {{"the host's own", own, 0, ""},
               {"one more", longer, 1, "the client sent 14 data-file checksums, not 13"},
               {"one fewer", std::vector<uint8_t>(own.begin(), own.end() - 1), 1,
                "the client sent 12 data-file checksums, not 13"},
               {"none", {}, 1, "the client sent 0 data-file checksums, not 13"},
               {"the last other", other, 1, lastOther}};
  for (const Case& c : cases) {
    testing_support::CapturedLog log;
    ObjectRef sums(new TQ_Net::DataChecksum(c.bytes));
    static_cast<TQ_Net::DataChecksum*>(sums.Get())->Execute();
    EXPECT_EQ(log.text(), c.why.empty() ? "" : "DataChecksum: " + c.why + "; the game ends as a data mismatch\n")
        << c.what;
    int32_t mismatches = 0;
    TQ_Net::EventQueue& queue = session.Queue(session.phase);
    // Empties the queue while counting, so the events of one case cannot be counted again in the
    // next. The loop ends when Front gives null.
    for (; TQ_Net::Event* e = queue.Front(); queue.PopFront()) {
      mismatches += e->GetClassInfo()->GetClassName() == String("EventFileMismatch");
    }
    EXPECT_EQ(mismatches, c.mismatches) << c.what;
  }
}

TEST_F(SetUpExecution, AScenarioWhoseChecksumIsZeroEndsInAMismatchAfterItsRounds) {
  SessionMessageHooks hooks;
  // A checksum of 0 stands for a file that does not match the host's, so each Execute in this test
  // finds the scenario missing.
  hooks.scenarioChecksum = [](int32_t, const String&) { return uint8_t{0}; };
  hooks.applySetup = [](const TQ_Net::ScenarioSetup&, int32_t) {};
  SetSessionMessageHooks(hooks);
  session.phase = TQ_Net::kPhaseLobby;
  int32_t missing = 0;
  int32_t mismatch = 0;
  testing_support::CapturedLog log;
  // Runs one round more than the exchange allows. With the limit of 3, the first three executions
  // each ask for the files, and the fourth gives up with a mismatch.
  for (int32_t round = 0; round < TQ_Net::kMostExchangeRounds + 1; ++round) {
    // Asking for the files again is no refusal: only the end says why.
    EXPECT_EQ(log.text(), "") << round;
    Execute(0, 1);
    // The set-up must not count as arrived while the file is still missing, however often it is
    // executed.
    EXPECT_EQ(ScenarioDataArrived, 0);
    for (TQ_Net::Event* e = session.Queue(TQ_Net::kPhaseLobby).Front(); e;
         e = session.Queue(TQ_Net::kPhaseLobby).Front()) {
      const String& name = e->GetClassInfo()->GetClassName();
      missing += name == String("EventFileMissing");
      mismatch += name == String("EventFileMismatch");
      // The event is popped only after its name has been compared, because the queue may free it
      // here.
      session.Queue(TQ_Net::kPhaseLobby).PopFront();
    }
  }
  EXPECT_EQ(missing, TQ_Net::kMostExchangeRounds);
  EXPECT_EQ(mismatch, 1);
  EXPECT_EQ(log.text(),
            "ScenarioData: the battle file \"game\\battles\\x.btl\" still is not the host's after 3 rounds of the "
            "file exchange; the game ends as a file mismatch\n");
}

// A set-up that names no scenario file of its kind, or a kind without one,
// cannot be the host's: the game ends as a mismatch, and the log says which
// name or kind (its control characters written out).
TEST_F(SetUpExecution, ASetUpNamingNoScenarioFileOfItsKindSaysWhyItEnds) {
  SessionMessageHooks hooks;
  // The set-up itself is not under test, so applying it does nothing.
  hooks.applySetup = [](const TQ_Net::ScenarioSetup&, int32_t) {};
  SetSessionMessageHooks(hooks);
  struct Case {
    const char* fileName;
    int32_t gameKind;
    const char* line;
  } cases[] = {
      {"..\\x.btl", 0,
       "ScenarioData: the set-up names \"..\\x.btl\", which is no battle file of the scenario folders; the game "
       "ends as a file mismatch\n"},
      {"/etc/passwd", 1,
       "ScenarioData: the set-up names \"/etc/passwd\", which is no operation file of the scenario folders; the game "
       "ends as a file mismatch\n"},
      {"game\\battles\\b.btl", 2,
       "ScenarioData: the set-up names \"game\\battles\\b.btl\", which is no campaign file of the scenario folders; "
       "the game ends as a file mismatch\n"},
      {"game\\battles\\\x1b[2J\n.btl", 0,
       "ScenarioData: the set-up names \"game\\battles\\\\x1b[2J\\n.btl\", which is no battle file of the scenario "
       "folders; the game ends as a file mismatch\n"},
      {"game\\battles\\b.btl", 3,
       "ScenarioData: the set-up's game kind 3 has no scenario file; the game ends as a file mismatch\n"},
  };
  for (const Case& c : cases) {
    ObjectRef data(new TQ_Net::ScenarioData());
    auto* d = static_cast<TQ_Net::ScenarioData*>(data.Get());
    d->setup.gameKind = c.gameKind;
    d->file_name = String(c.fileName);
    testing_support::CapturedLog log;
    d->Execute();
    // The name comes from the other machine, so its escape character and line break must appear as
    // the plain text \x1b and \n. Written raw, they could split the line or act on a terminal.
    EXPECT_EQ(log.text(), c.line) << c.fileName;
    int32_t mismatches = 0;
    TQ_Net::EventQueue& queue = session.Queue(session.phase);
    for (; TQ_Net::Event* e = queue.Front(); queue.PopFront()) {
      mismatches += e->GetClassInfo()->GetClassName() == String("EventFileMismatch");
    }
    // One Execute is enough for the mismatch: a wrong name ends the game at once and does not wait
    // for the rounds of the file exchange.
    EXPECT_EQ(mismatches, 1) << c.fileName;
  }
}

}  // namespace
