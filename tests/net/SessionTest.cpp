// The lock-step session: its queues and frames on the wire, the timing of a
// game against the computer, the stall, and two machines linked through an
// in-memory transport (join, first frames, orders from both sides, refused
// messages, keep-alive).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SessionTestSupport.h"
#include "battle/scenario.h"
#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"
#include "interface/Audio.h"
#include "net/Chat.h"
#include "net/Frame.h"
#include "net/NetHooks.h"
#include "net/Order.h"
#include "net/Replay.h"
#include "net/ScenarioData.h"
#include "net/SessionMessages.h"
#include "net/SimpleEvents.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/WaveBytes.h"
#include "platform/crt/Random.h"
#include "platform/kit/Random.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using session_testing::Machine;

// Records the turn on which it runs.
std::vector<int64_t> g_executed;
class Marker : public TQ_Net::Event {
 public:
  explicit Marker(int32_t phaseTag = 0) : Event(phaseTag, -1, 0) {}
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  void Execute() override { g_executed.push_back(Net_Session->turn); }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(Event::StaticClassInfo(), "Marker");
    return &info;
  }
};

// How a frame's event reads in an expectation: its class, its sender and,
// for an order, the x of its point (the tests tell their orders apart by it).
std::string Describe(const TQ_Net::Event& event) {
  std::string text =
      std::string(event.GetClassInfo()->GetClassName().GetNarrow()) + " " + std::to_string(event.sender_slot);
  if (const auto* order = dynamic_cast<const TQ_Net::PointOrder*>(&event)) {
    text += " x" + std::to_string(static_cast<int32_t>(order->point.x));
  }
  return text;
}

// The host frames waiting in a machine's inbox, each as its events read.
std::vector<std::vector<std::string>> HostFramesIn(const Machine& machine) {
  std::vector<std::vector<std::string>> frames;
  for (const std::vector<uint8_t>& bytes : machine.inbox) {
    ObjectRef packet(TQ_Net::Packet::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size())));
    auto* frame = dynamic_cast<TQ_Net::HostFrame*>(static_cast<TQ_Net::Packet*>(packet.Get())->GetSingleObject());
    if (!frame) continue;
    std::vector<std::string> events;
    for (int32_t i = 0; i < frame->Count(); ++i) events.push_back(Describe(*frame->At(i)));
    frames.push_back(events);
  }
  return frames;
}

// An order of `slot` whose point's x names it, for the queue of `phaseTag`.
TQ_Net::Event* NamedOrder(int32_t slot, int32_t phaseTag, float x) {
  auto* order = new TQ_Net::OrderMove(slot, TQ_AI::SelectList(1), 1, false, RwV3d{x, 0.0f, 0.0f});
  order->phase_tag = phaseTag;
  return order;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_testing::ResetNetState();
    g_executed.clear();
  }
  void TearDown() override {
    Net_Session = nullptr;
    session_testing::ResetNetState();
  }
};

// ---- Queues ----

TEST_F(SessionTest, QueueHoldsAndReleasesReferences) {
  TQ_Net::EventQueue queue;
  EXPECT_EQ(queue.Push(nullptr), nullptr);
  EXPECT_FALSE(queue.PopFront());
  EXPECT_EQ(queue.Front(), nullptr);
  ObjectRef other(new Marker());
  auto* kept = static_cast<TQ_Net::Event*>(other.Get());
  queue.Push(kept);
  queue.Push(new Marker());
  queue.Push(new Marker());
  EXPECT_EQ(kept->GetReferenceCount(), 2);
  EXPECT_TRUE(queue.PopFront());
  EXPECT_EQ(kept->GetReferenceCount(), 1);
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
}

// ---- Wire form ----

TEST_F(SessionTest, RecordSizesAreTheBytesWritten) {
  TQ_Net::HostFrame host;
  TQ_Net::ClientFrame client;
  TQ_Net::Ping ping(1, 0);
  TQ_Net::SeedRandom seed(7);
  TQ_Net::EventStartGame start(4, 10, 0);
  struct Case {
    TQ_Util::Object* object;
    size_t size;
  } cases[] = {{&host, 37}, {&client, 40}, {&ping, 32}, {&seed, 38}, {&start, 38}};
  for (const Case& c : cases) {
    c.object->AddRef();
    EXPECT_EQ(session_testing::RecordBytes(c.object).size(), c.size)
        << c.object->GetClassInfo()->GetClassName().GetNarrow();
    EXPECT_EQ(static_cast<size_t>(c.object->GetStreamSize()), c.size);
  }
}

TEST_F(SessionTest, FrameReadsBackItsEventsAndHeaders) {
  ObjectRef frame(new TQ_Net::HostFrame());
  auto* host = static_cast<TQ_Net::Frame*>(frame.Get());
  host->turn = (int64_t{1} << 33) + 5;
  host->AddEvent(new TQ_Net::SeedRandom(1234));
  host->AddEvent(new TQ_Net::EventPauseGame(4, -1, -2));
  host->AddEvent(new TQ_Net::OrderSupport(1, 2, true, RwV3d{1.0f, 2.0f, 3.0f}));
  const std::vector<uint8_t> bytes = session_testing::RecordBytes(host);
  ObjectRef packet(TQ_Net::Packet::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size())));
  auto* parsed = static_cast<TQ_Net::Packet*>(packet.Get());
  ASSERT_TRUE(parsed->Complete());
  auto* back = dynamic_cast<TQ_Net::HostFrame*>(parsed->GetSingleObject());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->turn, host->turn);
  ASSERT_EQ(back->Count(), 3);
  EXPECT_EQ(static_cast<TQ_Net::SeedRandom*>(back->At(0))->Seed(), 1234);
  EXPECT_EQ(back->At(1)->sender_slot, -2);
  EXPECT_EQ(static_cast<TQ_Net::OrderSupport*>(back->At(2))->point.z, 3.0f);
}

// Every cut of a valid frame, and a table of hostile frames: refused as a
// whole, never half read, with the reason the receiver logs: which record,
// which field and why (the packet itself logs nothing).
TEST_F(SessionTest, MalformedFramesAreRefusedWhole) {
  testing_support::CapturedLog log;
  ObjectRef frame(new TQ_Net::ClientFrame());
  auto* client = static_cast<TQ_Net::Frame*>(frame.Get());
  client->AddEvent(new TQ_Net::EventPhaseChange(0, -1, 1));
  client->AddEvent(new TQ_Net::OrderMove(1, TQ_AI::SelectList(3), 1, false, RwV3d{}));
  const std::vector<uint8_t> bytes = session_testing::RecordBytes(client);
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    ObjectRef packet(TQ_Net::Packet::FromBytes(bytes.data(), static_cast<uint32_t>(cut)));
    EXPECT_FALSE(static_cast<TQ_Net::Packet*>(packet.Get())->Complete()) << cut;
    EXPECT_FALSE(static_cast<TQ_Net::Packet*>(packet.Get())->Failure().empty()) << cut;
  }
  auto withCount = [](int32_t count, TQ_Util::Object* inner) {
    ObjectStream out;
    TQ_Net::HostFrame shell;
    shell.AddRef();
    std::vector<uint8_t> head = session_testing::RecordBytes(&shell);
    head.resize(head.size() - 4);
    for (int i = 0; i < 4; ++i) head.push_back(static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i)));
    if (inner) {
      std::vector<uint8_t> body = session_testing::RecordBytes(inner);
      head.insert(head.end(), body.begin(), body.end());
    }
    return head;
  };
  ObjectRef nested(new TQ_Net::HostFrame());
  // A seed's record is 38 bytes: the event count must leave room for its
  // events at 25 bytes or more each.
  ObjectRef seed(new TQ_Net::SeedRandom(1));
  ObjectRef welcome(new TQ_Net::ClientWelcome(String("Host"), 7));
  // An unregistered class inside a frame: the seed's class name begins "X".
  std::vector<uint8_t> unknown = withCount(1, seed.Get());
  unknown[4 + 9 + 4 + 16 + 4 + 4] = 'X';
  std::vector<uint8_t> shortSeed = withCount(1, seed.Get());
  shortSeed.pop_back();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* failure;  // after "the record of class 'HostFrame' at offset 0 "
  } cases[] = {
      {"negative count", withCount(-1, nullptr), "is refused: its event count -1 is negative"},
      {"huge count", withCount(0x7fffffff, seed.Get()),
       "is refused: its event count 2147483647 is more than the 38 bytes after it can hold"},
      {"nested frame", withCount(1, nested.Get()),
       "is refused: its event 1 of 1 (HostFrame) is a frame, which never travels inside one"},
      {"count beyond the records", withCount(2, seed.Get()),
       "is refused: its event count 2 is more than the 38 bytes after it can hold"},
      {"unregistered class", unknown, "is refused: its event 1 of 1 is of the unknown class 'XeedRandom'"},
      {"an event refused for its content", withCount(1, welcome.Get()),
       "is refused: its event 1 of 1 (ClientWelcome) is refused: its host side 7 is not 0, 1 or -1 (none yet)"},
      {"an event cut short", shortSeed, "runs past the end of the data"},
  };
  for (const Case& c : cases) {
    ObjectRef packet(TQ_Net::Packet::FromBytes(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
    EXPECT_FALSE(static_cast<TQ_Net::Packet*>(packet.Get())->Complete()) << c.what;
    EXPECT_EQ(static_cast<TQ_Net::Packet*>(packet.Get())->Failure(),
              std::string("the record of class 'HostFrame' at offset 0 ") + c.failure)
        << c.what;
  }
  EXPECT_EQ(log.text(), "");
}

// ---- Timing against the computer ----

// A session alone: every tick merges and executes locally.
class AloneTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    session_testing::InstallFakes(machine);
    session_testing::Enter(machine);
    machine.session.started = true;
  }
  Machine machine;
};

// With a frame executed at the end of the tick at turn D = 10, events
// enqueued during the ticks at D, D+1 and D+2 (before that tick's Update,
// as the frame update enqueues) run 10, 9 and 18 turns later.
TEST_F(AloneTest, EventsRunTenNineAndEighteenTurnsLater) {
  Machine& fresh = machine;
  std::vector<std::pair<int64_t, int64_t>> wanted = {{10, 20}, {11, 20}, {12, 30}};
  for (const auto& w : wanted) {
    const int64_t at = w.first;
    while (fresh.session.turn < at) session_testing::Tick(fresh);
    fresh.session.Enqueue(new Marker());
    session_testing::Tick(fresh);
  }
  while (fresh.session.turn < 35) session_testing::Tick(fresh);
  ASSERT_EQ(g_executed.size(), wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) EXPECT_EQ(g_executed[i], wanted[i].second) << wanted[i].first;
}

TEST_F(AloneTest, WithoutStartTheTurnNeverMoves) {
  machine.session.started = false;
  machine.session.Enqueue(new Marker());
  for (int i = 0; i < 50; ++i) session_testing::Tick(machine);
  EXPECT_EQ(machine.session.turn, 0);
  EXPECT_TRUE(g_executed.empty());
  EXPECT_EQ(machine.session.Queue(0).Count(), 0);  // merged into the first frame, which never runs
}

TEST_F(AloneTest, EventsOfAnotherPhaseWait) {
  TQ_Net::Session& s = machine.session;
  s.phase = TQ_Net::kPhaseBattle;
  s.Enqueue(new Marker(TQ_Net::kPhaseDeployment));
  s.Enqueue(new Marker(-1));
  for (int i = 0; i < 40; ++i) session_testing::Tick(machine);
  EXPECT_TRUE(g_executed.empty());
  EXPECT_EQ(s.Queue(TQ_Net::kPhaseDeployment).Count(), 1);
}

// The phase change sets the turn and the battle clock back; the session
// time runs on.
TEST_F(AloneTest, PhaseChangeResetsTheTurnAndOrdersStampTheDueTurn) {
  TQ_Net::Session& s = machine.session;
  s.sessionTime = 0;
  s.battleClockRunning = true;
  for (int i = 0; i < 25; ++i) session_testing::Tick(machine);
  ASSERT_EQ(s.battleTime, 25 * s.turnLength);
  s.RequestPhase(TQ_Net::kPhaseBattle);
  while (s.phase != TQ_Net::kPhaseBattle) session_testing::Tick(machine);
  EXPECT_EQ(s.dueTurn, 10);
  // The turn that ran the change counts from 0 again.
  EXPECT_EQ(s.turn, 1);
  EXPECT_EQ(s.battleTime, s.turnLength);
  EXPECT_GT(s.sessionTime, 25 * s.turnLength);
  TQ_Net::OrderMove battle(0, TQ_AI::SelectList(1), 0, false, RwV3d{});
  TQ_Net::OrderMove deploy(0, TQ_AI::SelectList(1), 3, false, RwV3d{});
  EXPECT_EQ(battle.turn, s.dueTurn);
  EXPECT_EQ(deploy.turn, 0);
}

// A pause stops the battle clock; the turns and the session time go on.
TEST_F(AloneTest, ThePausedBattleClockStandsStill) {
  TQ_Net::Session& s = machine.session;
  s.battleClockRunning = true;
  for (int i = 0; i < 5; ++i) session_testing::Tick(machine);
  const int32_t battleTime = s.battleTime;
  const int32_t sessionTime = s.sessionTime;
  const int64_t turn = s.turn;
  ASSERT_EQ(battleTime, 5 * s.turnLength);
  s.paused = true;
  for (int i = 0; i < 20; ++i) session_testing::Tick(machine);
  EXPECT_EQ(s.battleTime, battleTime);
  EXPECT_EQ(s.turn, turn + 20);
  EXPECT_EQ(s.sessionTime, sessionTime + 20 * s.turnLength);
  s.paused = false;
  session_testing::Tick(machine);
  EXPECT_EQ(s.battleTime, battleTime + s.turnLength);
}

// The seed event seeds both generators, the run-time library's and the
// rendering kit's, whatever they were drawing before.
TEST_F(SessionTest, ASeedEventReseedsBothGenerators) {
  platform::Srand(4242);
  RpRandomSeed(4242);
  const int32_t wantedRand = platform::Rand();
  const uint32_t wantedKit = RpRandom();
  platform::Srand(1);
  RpRandomSeed(2);
  platform::Rand();
  RpRandom();
  TQ_Net::SeedRandom(4242).Execute();
  EXPECT_EQ(platform::Rand(), wantedRand);
  EXPECT_EQ(RpRandom(), wantedKit);
}

// The turn starts again with every phase; the battle turn starts with the
// deployment and counts on through the battle, so a battle's steps are
// numbered from 1 without a second step under the same number.
TEST_F(AloneTest, TheBattleTurnCountsFromTheDeploymentThroughTheBattle) {
  TQ_Net::Session& s = machine.session;
  auto enterPhase = [&](int32_t phase) {
    s.RequestPhase(phase);
    int64_t lastTurn = s.turn;
    while (s.phase != phase) {
      lastTurn = s.turn;
      session_testing::Tick(machine);
    }
    return lastTurn;
  };
  // A battle before this one.
  enterPhase(TQ_Net::kPhaseBattle);
  for (int i = 0; i < 40; ++i) session_testing::Tick(machine);
  ASSERT_GT(s.battleTurn, 40);

  enterPhase(TQ_Net::kPhaseDeployment);
  EXPECT_EQ(s.turn, 1);
  EXPECT_EQ(s.battleTurn, 1);
  for (int i = 0; i < 25; ++i) session_testing::Tick(machine);
  EXPECT_EQ(s.battleTurn, s.turn);
  const int64_t deploymentTurns = enterPhase(TQ_Net::kPhaseBattle);
  ASSERT_GT(deploymentTurns, 25);
  EXPECT_EQ(s.turn, 1);
  EXPECT_EQ(s.battleTurn, deploymentTurns + 1);
  for (int i = 0; i < 15; ++i) session_testing::Tick(machine);
  EXPECT_EQ(s.battleTurn, deploymentTurns + s.turn);
}

// The phase changes and the pauses are written to the diagnostics, a pause
// and its end with the battle clock they stopped and went on at.
TEST_F(AloneTest, PhaseChangesAndPausesAreWrittenToTheDiagnostics) {
  TQ_Net::Session& s = machine.session;
  testing_support::CapturedLog log;
  s.RequestPhase(TQ_Net::kPhaseBattle);
  while (s.phase != TQ_Net::kPhaseBattle) session_testing::Tick(machine);
  EXPECT_TRUE(log.Saw("Session: phase 4 begins\n")) << log.text();
  current_scenario.AssignPointer(new scenario);
  s.battleTime = 1234;
  TQ_Net::EventPauseGame(TQ_Net::kPhaseBattle, -1, 0).Execute();
  EXPECT_TRUE(s.paused);
  EXPECT_TRUE(log.Saw("Session: paused at battle time 1234 ms\n")) << log.text();
  TQ_Net::EventUnpauseGame(TQ_Net::kPhaseBattle, -1, 0).Execute();
  EXPECT_FALSE(s.paused);
  EXPECT_TRUE(log.Saw("Session: going on at battle time 1234 ms\n")) << log.text();
  current_scenario.Release();
}

// The end of a pause starts the battle's ambience loop of the options again,
// a file of the music folder.
TEST_F(AloneTest, TheAmbienceLoopPlaysAgainAfterAPause) {
  testing_support::TempDir dir;
  const testing_support::ScopedCurrentDir cd(dir.path());
  dir.Write("Data/Music/music0.wav", audio_test::AsString(audio_test::Wave(100)));
  dir.Write("Data/Music/birds.wav", audio_test::AsString(audio_test::Wave(100)));
  dir.Write("Data/Music/amb_gunshotsnobirds(lower).wav", audio_test::AsString(audio_test::Wave(100)));
  audio::NullAudioBackend* backend = audio::UseNullAudioBackend();
  ASSERT_NE(backend, nullptr);
  ASSERT_EQ(open_audio(nullptr, 24, "Data\\Music", "Data\\Effects", nullptr, 1), 1);
  const NetOptionsHooks before = GetNetOptionsHooks();
  current_scenario.AssignPointer(new scenario);
  struct Case {
    int32_t ambience;
    const char* music;  // null: none plays
  } cases[] = {{0, "Data\\Music\\birds.wav"}, {1, "Data\\Music\\amb_gunshotsnobirds(lower).wav"}, {2, nullptr}};
  for (const Case& c : cases) {
    static int32_t ambience;
    ambience = c.ambience;
    NetOptionsHooks hooks = before;
    hooks.ambience = [] { return ambience; };
    SetNetOptionsHooks(hooks);
    testing_support::CapturedLog log;
    const size_t voices = backend->voices().size();
    TQ_Net::EventPauseGame(TQ_Net::kPhaseBattle, -1, 0).Execute();
    TQ_Net::EventUnpauseGame(TQ_Net::kPhaseBattle, -1, 0).Execute();
    EXPECT_EQ(log.text().find("failed"), std::string::npos) << c.ambience << ": " << log.text();
    if (!c.music) {
      EXPECT_EQ(backend->voices().size(), voices) << c.ambience;
      continue;
    }
    ASSERT_EQ(backend->voices().size(), voices + 1) << c.ambience << ": " << log.text();
    EXPECT_EQ(backend->Last()->source, c.music);
  }
  SetNetOptionsHooks(before);
  current_scenario.Release();
  close_audio();
  audio::SetBackend(nullptr);
}

// ---- Two machines ----

class LinkedTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    session_testing::InstallFakes(host);
    session_testing::InstallFakes(client);
    ASSERT_TRUE(session_testing::Link(host, client));
  }
  void Both(int32_t n) { session_testing::TickBoth(host, client, n); }
  Machine host;
  Machine client;
};

// Where each machine was when both players' "continue" ran.
std::vector<std::pair<Machine*, int64_t>> g_continued;

TEST_F(LinkedTest, JoinBringsBothToTheLobbyAndSharesFrames) {
  Both(40);
  EXPECT_EQ(host.session.phase, TQ_Net::kPhaseLobby);
  EXPECT_EQ(client.session.phase, TQ_Net::kPhaseLobby);
  EXPECT_TRUE(host.session.connected);
  EXPECT_TRUE(client.session.connected);
  EXPECT_GT(host.sent, 2);
  EXPECT_GT(client.sent, 2);
  // The same turn on both after the shared phase change.
  EXPECT_LE(std::llabs(host.session.turn - client.session.turn), 10);
}

TEST_F(LinkedTest, HandshakeCompletesOnTheSameTurnOnBoth) {
  g_continued.clear();
  NetScreenHooks screens;
  screens.onBothPlayersContinue = [] { g_continued.emplace_back(session_testing::Current(), Net_Session->turn); };
  SetNetScreenHooks(screens);
  Both(40);
  session_testing::Enter(host);
  host.session.Enqueue(new TQ_Net::EventContinueOp(0, -1, 0));
  Both(15);
  EXPECT_TRUE(g_continued.empty());
  session_testing::Enter(client);
  client.session.Enqueue(new TQ_Net::EventContinueOp(0, -1, 1));
  Both(40);
  ASSERT_EQ(g_continued.size(), 2u);
  EXPECT_EQ(g_continued[0].second, g_continued[1].second);
  EXPECT_NE(g_continued[0].first, g_continued[1].first);
}

TEST_F(LinkedTest, LateHostFrameStallsAtTheDueTurnAndResumes) {
  Both(40);
  host.holdOutgoing = true;
  for (int i = 0; i < 30; ++i) session_testing::TickBoth(host, client, 1);
  TQ_Net::Session& c = client.session;
  EXPECT_TRUE(c.stalled);
  EXPECT_EQ(c.turn, c.dueTurn);
  const int64_t stoppedAt = c.turn;
  session_testing::Tick(client);
  EXPECT_EQ(c.turn, stoppedAt);
  host.holdOutgoing = false;
  while (!host.heldBack.empty()) {
    client.inbox.push_back(host.heldBack.front());
    host.heldBack.pop_front();
  }
  session_testing::Tick(client);
  EXPECT_FALSE(c.stalled);
  EXPECT_EQ(c.turn, stoppedAt + 1);
}

// A frame of the wrong kind for the side that receives it is dropped whole:
// a host frame that reached the host, a client frame that reached the
// client. Its chat line never runs, and the link goes on.
TEST_F(LinkedTest, AFrameOfTheOtherSideIsDropped) {
  struct Case {
    const char* what;
    bool toHost;
  } cases[] = {{"a host frame at the host", true}, {"a client frame at the client", false}};
  SetChatLogLimit(100);
  Both(40);
  for (const Case& c : cases) {
    ClearChatLog();
    ObjectRef stray(c.toHost ? static_cast<TQ_Net::Frame*>(new TQ_Net::HostFrame())
                             : static_cast<TQ_Net::Frame*>(new TQ_Net::ClientFrame()));
    static_cast<TQ_Net::Frame*>(stray.Get())->AddEvent(new TQ_Net::Chat(1, String("stray"), TQ_Net::kChatEveryone));
    Machine& receiver = c.toHost ? host : client;
    const std::vector<uint8_t> bytes = session_testing::RecordBytes(stray.Get());
    receiver.inbox.push_front(bytes);
    const int64_t battleTurn = receiver.session.battleTurn;
    Both(40);
    EXPECT_EQ(std::find(receiver.inbox.begin(), receiver.inbox.end(), bytes), receiver.inbox.end()) << c.what;
    for (int32_t i = 0; i < GetChatLogCount(); ++i) {
      EXPECT_NE(GetChatLogEntry(i)->GetText(), String("stray")) << c.what;
    }
    EXPECT_TRUE(host.session.connected) << c.what;
    EXPECT_TRUE(client.session.connected) << c.what;
    EXPECT_GT(receiver.session.battleTurn, battleTurn + 30) << c.what;
  }
  ClearChatLog();
  SetChatLogLimit(0);
}

// What goes into a host frame, and in what order, decides what both
// machines do alike: the host's queue-0 events with the frame's new seed
// last among them, the host's events of the phase, then the client frame's
// events (its queue-0 events, then its phase events). Both machines running
// the same wrong order would not show in their hashes.
TEST_F(LinkedTest, AHostFrameHoldsTheHostsEventsTheSeedThenTheClients) {
  Both(40);
  ASSERT_EQ(host.session.phase, TQ_Net::kPhaseLobby);
  // Each machine's phase event is queued before its queue-0 events. The
  // client's go out in its next frame.
  session_testing::Enter(client);
  client.session.Enqueue(NamedOrder(1, TQ_Net::kPhaseLobby, 2));
  client.session.Enqueue(NamedOrder(1, 0, 1));
  for (int32_t i = 0; i < 40 && client.session.Queue(0).Count() > 0; ++i) Both(1);
  ASSERT_EQ(client.session.Queue(TQ_Net::kPhaseLobby).Count(), 0);
  // That frame waits at the host, which merges its own with it.
  session_testing::Enter(host);
  host.session.Enqueue(NamedOrder(0, TQ_Net::kPhaseLobby, 12));
  host.session.Enqueue(NamedOrder(0, 0, 10));
  host.session.Enqueue(NamedOrder(0, 0, 11));
  std::vector<std::vector<std::string>> frames;
  for (int32_t i = 0; i < 20; ++i) {
    session_testing::Tick(host);
    for (const auto& frame : HostFramesIn(client)) frames.push_back(frame);
    session_testing::Tick(client);
  }
  const std::vector<std::string> wanted = {"OrderMove 0 x10", "OrderMove 0 x11", "SeedRandom -1",
                                           "OrderMove 0 x12", "OrderMove 1 x1",  "OrderMove 1 x2"};
  bool seen = false;
  for (const auto& frame : frames) {
    if (std::find(frame.begin(), frame.end(), "OrderMove 0 x10") == frame.end()) continue;
    seen = true;
    EXPECT_EQ(frame, wanted);
  }
  EXPECT_TRUE(seen);
}

// The host's join queues, in queue 0, its phase request, the chat line that
// the client joined and the seed: the first shared host frame runs them in
// that order, then the frame's own seed, then the client's phase request and
// data checksums from its first client frame. The welcome waits in queue 1
// for the first frame of the lobby.
TEST_F(LinkedTest, TheFirstSharedFrameRunsTheJoinInItsOrder) {
  std::vector<std::vector<std::string>> frames;
  for (int32_t i = 0; i < 40; ++i) {
    session_testing::Tick(host);
    for (const auto& frame : HostFramesIn(client)) frames.push_back(frame);
    session_testing::Tick(client);
  }
  ASSERT_GE(frames.size(), 2u);
  const std::vector<std::string> first = {"EventPhaseChange 0", "Chat -1",        "SeedRandom -1", "SeedRandom -1",
                                          "EventPhaseChange 1", "DataChecksum -1"};
  EXPECT_EQ(frames[0], first);
  const std::vector<std::string> second = {"SeedRandom -1", "ClientWelcome -1"};
  EXPECT_EQ(frames[1], second);
}

// A join sets the host's frame-ready flag: at its next due turn the host
// runs its own last frame, as the client does, rather than stand until the
// client's first frame. Seen on a host whose turn moves (a battle was played
// since the program started) and that has just run a frame of its own.
TEST_F(SessionTest, AJoinLetsTheHostRunItsLastFrameAtItsNextDueTurn) {
  Machine host;
  Machine client;
  session_testing::Pair(host, client);
  session_testing::Enter(host);
  ASSERT_TRUE(host.session.Host());
  host.session.started = true;
  while (!(host.session.turn > 20 && host.session.turn == host.session.dueTurn - 9)) session_testing::Tick(host);
  ASSERT_FALSE(host.session.frameReady);
  const int64_t due = host.session.dueTurn;
  session_testing::Enter(client);
  ASSERT_TRUE(client.session.Join("127.0.0.1"));
  client.holdOutgoing = true;  // no client frame comes
  session_testing::Tick(host);
  EXPECT_TRUE(host.session.connected);
  EXPECT_TRUE(host.session.frameReady);
  for (int32_t i = 0; i < 15; ++i) session_testing::Tick(host);
  EXPECT_EQ(host.session.dueTurn, due + host.session.frameInterval);
  EXPECT_GT(host.session.turn, due);
}

// A seed from the client would choose the shared random numbers: the host
// ends the link before anything of that frame runs.
TEST_F(LinkedTest, ForbiddenClientEventEndsTheLink) {
  static int32_t shown = 0;
  shown = 0;
  NetScreenHooks screens;
  screens.showMessageBox = [](int32_t text, int32_t, void (*)(), void (*)()) { shown = text; };
  SetNetScreenHooks(screens);
  Both(40);
  session_testing::Enter(client);
  client.session.Enqueue(new TQ_Net::SeedRandom(99));
  platform::Srand(5);
  const int32_t before = platform::Rand();
  session_testing::MachineLog log(host);
  Both(30);
  EXPECT_EQ(log.LinesWith("protocol error"),
            std::vector<std::string>{"host: Session: protocol error: the client frame's event 1 of 1 (SeedRandom) "
                                     "is an event the client may not send; the link ends\n"})
      << log.Text();
  EXPECT_FALSE(host.session.connected);
  EXPECT_FALSE(host.active);
  EXPECT_EQ(shown, 65);
  platform::Srand(5);
  EXPECT_EQ(platform::Rand(), before);
}

// The scenario selection makes single battles (game kind 0): a client whose
// link to the host is lost there is told, as in an operation, and OK takes
// it back to the multiplayer set-up; it is not left on a screen whose host
// has gone.
TEST_F(LinkedTest, ALostLinkInASingleBattleIsToldToThePlayer) {
  static int32_t shown = 0;
  static void (*onOk)() = nullptr;
  shown = 0;
  onOk = nullptr;
  NetScreenHooks screens;
  screens.showMessageBox = [](int32_t text, int32_t, void (*ok)(), void (*)()) {
    shown = text;
    onOk = ok;
  };
  screens.otherPlayerLeft = [] {};
  SetNetScreenHooks(screens);
  Both(40);
  session_testing::Enter(client);
  client.session.OnConnectionLost();
  EXPECT_EQ(shown, 65);
  EXPECT_EQ(onOk, GetNetScreenHooks().otherPlayerLeft);
  EXPECT_FALSE(client.active);
  EXPECT_FALSE(client.session.connected);
  // At the debriefing the game is over already: no box.
  shown = 0;
  session_testing::Enter(host);
  host.session.phase = TQ_Net::kPhaseDebriefing;
  host.session.OnConnectionLost();
  EXPECT_EQ(shown, 0);
}

// A client that leaves without a word (its program went back to the set-up
// screen before its leaving went out): the host is told and ends its side
// of the link at once, as when it runs the client's leaving.
TEST_F(LinkedTest, AClientThatLeftEndsTheHostsLinkToo) {
  static int32_t shown = 0;
  shown = 0;
  NetScreenHooks screens;
  screens.showMessageBox = [](int32_t text, int32_t, void (*)(), void (*)()) { shown = text; };
  SetNetScreenHooks(screens);
  Both(40);
  session_testing::Enter(client);
  client.session.Disconnect();
  host.notifications.push_back(kLinkPlayerLeft);
  Both(2);
  EXPECT_EQ(shown, 63);
  EXPECT_FALSE(host.session.connected);
  EXPECT_FALSE(host.active);
}

// The client speaks for its own slot only. Its computer places both sides'
// deployment, so a deployment move may carry the host's slot; no other order
// may: the host ends the link before anything of that frame runs.
TEST_F(SessionTest, AClientOrderUnderTheHostsSlotEndsTheLinkUnlessItIsADeploymentMove) {
  struct Case {
    const char* what;
    int32_t slot;
    int32_t kind;  // an OrderMove's, or -1 for a fire order
    bool linked;
    const char* line;  // the host's protocol error, if any
  } cases[] = {
      {"a march for the host", 0, 1, false,
       "host: Session: protocol error: the client frame's event 1 of 1 (OrderMove) is a move of kind 1 under the "
       "host's slot 0, which only a deployment move (3) may carry; the link ends\n"},
      {"a fire order for the host", 0, -1, false,
       "host: Session: protocol error: the client frame's event 1 of 1 (OrderAttackLocation) is sent under slot 0, "
       "not the client's own (1); the link ends\n"},
      {"a deployment move for the host's side", 0, 3, true, nullptr},
      {"a march of its own", 1, 1, true, nullptr},
  };
  for (const Case& c : cases) {
    session_testing::ResetNetState();
    Machine host;
    Machine client;
    ASSERT_TRUE(session_testing::Settled(host, client)) << c.what;
    session_testing::Enter(client);
    TQ_Net::Event* order = c.kind < 0 ? static_cast<TQ_Net::Event*>(new TQ_Net::OrderAttackLocation(
                                            c.slot, TQ_AI::SelectList(1), 0, false, RwV3d{}))
                                      : new TQ_Net::OrderMove(c.slot, TQ_AI::SelectList(1), c.kind, false, RwV3d{});
    order->phase_tag = 0;  // runs in the lobby
    client.session.Enqueue(order);
    const int32_t hostSent = host.sent;
    session_testing::MachineLog log(host);
    session_testing::TickBoth(host, client, 30);
    EXPECT_EQ(log.LinesWith("protocol error"), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
        << c.what << ":\n"
        << log.Text();
    EXPECT_EQ(host.session.connected, c.linked) << c.what;
    EXPECT_EQ(host.active, c.linked) << c.what;
    if (c.linked) {
      EXPECT_GT(host.sent, hostSent + 1) << c.what;
    }
    Net_Session = nullptr;
  }
}

// The client speaks for its own slot only: an event of its frame under any
// other slot ends the link (a handshake from slot 0 would answer for the
// host).
TEST_F(SessionTest, AClientEventUnderAnySlotButItsOwnEndsTheLink) {
  struct Case {
    int32_t slot;
    bool linkStands;
  } cases[] = {{1, true}, {0, false}, {2, false}, {255, false}, {-1, false}, {-2, false}};
  for (const Case& c : cases) {
    Machine host;
    Machine client;
    ASSERT_TRUE(session_testing::Settled(host, client));
    session_testing::Enter(client);
    client.session.Enqueue(new TQ_Net::EventContinueOp(0, -1, c.slot));
    session_testing::MachineLog log(host);
    session_testing::TickBoth(host, client, 30);
    EXPECT_EQ(host.session.connected, c.linkStands) << c.slot;
    const std::vector<std::string> line = {
        "host: Session: protocol error: the client frame's event 1 of 1 (EventContinueOp) is sent under slot " +
        std::to_string(c.slot) + ", not the client's own (1); the link ends\n"};
    EXPECT_EQ(log.LinesWith("protocol error"), c.linkStands ? std::vector<std::string>{} : line) << c.slot << ":\n"
                                                                                                 << log.Text();
    Net_Session = nullptr;
    session_testing::ResetNetState();
  }
}

// A frame that cannot go out, larger than the link carries or refused by
// it, ends the link with its text on the machine that built it: the peer
// would wait for it for ever, and the game froze.
TEST_F(SessionTest, AFrameThatCannotBeSentEndsTheLink) {
  struct Case {
    const char* what;
    bool fromHost;
    bool tooLarge;  // else the link refuses it
  } cases[] = {{"the host's frame, too large", true, true},
               {"the host's frame, refused", true, false},
               {"the client's frame, too large", false, true},
               {"the client's frame, refused", false, false}};
  static int32_t shown = 0;
  for (const Case& c : cases) {
    Machine host;
    Machine client;
    NetScreenHooks screens;
    screens.showMessageBox = [](int32_t text, int32_t, void (*)(), void (*)()) { shown = text; };
    SetNetScreenHooks(screens);
    shown = 0;
    ASSERT_TRUE(session_testing::Settled(host, client));
    Machine& sender = c.fromHost ? host : client;
    session_testing::Enter(sender);
    if (c.tooLarge) {
      auto* large = new TQ_Net::FileXfer();
      large->phase_tag = TQ_Net::kPhaseAny;
      large->path = String("game\\battles\\Large.btl");
      large->bytes.assign(static_cast<size_t>(kLargestLinkMessage), 'x');
      sender.session.Enqueue(large);
    } else {
      sender.session.transport.serverSendAll = [](const uint8_t*, int32_t) { return false; };
      sender.session.transport.clientSend = [](const uint8_t*, int32_t) { return false; };
    }
    session_testing::TickBoth(host, client, 30);
    EXPECT_FALSE(sender.session.connected) << c.what;
    EXPECT_FALSE(sender.active) << c.what;
    EXPECT_EQ(shown, 65) << c.what;
    EXPECT_LT(sender.bytesSent, kLargestLinkMessage) << c.what;
    Net_Session = nullptr;
    session_testing::ResetNetState();
  }
}

TEST_F(LinkedTest, GarbageMessageEndsTheLink) {
  Both(40);
  host.inbox.push_back({5, 0, 0, 0, 'H', 'o', 's', 't', 'F', 0xff});
  Both(30);
  EXPECT_FALSE(host.session.connected);
}

// Everything the peer sends that the receiver refuses or drops leaves one
// line in the receiver's log that names it and why: a record refused for
// its content is not called cut short, and nothing goes without a word.
TEST_F(SessionTest, WhatThePeerSendsAndTheReceiverDropsIsLoggedOnceWithItsCause) {
  const auto frameOf = [](TQ_Net::Frame* frame, TQ_Net::Event* event) {
    ObjectRef hold(frame);
    frame->AddEvent(event);
    return session_testing::RecordBytes(frame);
  };
  const auto twice = [](TQ_Util::Object* object) {
    ObjectRef hold(object);
    std::vector<uint8_t> bytes = session_testing::RecordBytes(object);
    const std::vector<uint8_t> one = bytes;
    bytes.insert(bytes.end(), one.begin(), one.end());
    return bytes;
  };
  const auto alone = [](TQ_Util::Object* object) {
    ObjectRef hold(object);
    return session_testing::RecordBytes(object);
  };
  const String overlong(std::string(TQ_Net::kMaxChatLength + 1, 'a').c_str());
  struct Case {
    const char* what;
    bool toHost;
    std::vector<uint8_t> bytes;
    std::string line;
    bool linkStands;
  } cases[] = {
      {"two records in one message", true, twice(new TQ_Net::Ping(1, 1)),
       "host: Session: a message of 2 records from the peer is dropped: one travels alone\n", true},
      {"a chat line outside a frame", false, alone(new TQ_Net::Chat(0, String("hi"), TQ_Net::kChatEveryone)),
       "client: Session: a Chat from the peer is dropped: only frames and pings travel on their own\n", true},
      {"a host frame at the host", true, frameOf(new TQ_Net::HostFrame(), new TQ_Net::EventPauseGame(0, -1, 1)),
       "host: Session: a HostFrame from the peer is dropped: the host takes client frames only\n", true},
      {"a client frame at the client", false, frameOf(new TQ_Net::ClientFrame(), new TQ_Net::EventPauseGame(0, -1, 0)),
       "client: Session: a ClientFrame from the peer is dropped: the client takes host frames only\n", true},
      {"a ping under the receiver's own slot", true, alone(new TQ_Net::Ping(1, 0)),
       "host: Session: a ping from the peer under this machine's own slot 0 is dropped unanswered\n", true},
      {"an empty message", false, {}, "client: Session: an empty message from the peer is dropped\n", true},
      {"a host side out of its range", false,
       frameOf(new TQ_Net::HostFrame(), new TQ_Net::ClientWelcome(String("Host"), 7)),
       "client: Session: protocol error: the peer's message does not read: the record of class 'HostFrame' at "
       "offset 0 is refused: its event 1 of 1 (ClientWelcome) is refused: its host side 7 is not 0, 1 or -1 (none "
       "yet); the link ends\n",
       false},
      {"an overlong chat line", true, frameOf(new TQ_Net::ClientFrame(), new TQ_Net::Chat(1, overlong, -2)),
       "host: Session: protocol error: the peer's message does not read: the record of class 'ClientFrame' at "
       "offset 0 is refused: its event 1 of 1 (Chat) is refused: its text of 513 characters is longer than 512; "
       "the link ends\n",
       false},
      {"a medal kind out of its range", true, frameOf(new TQ_Net::ClientFrame(), new TQ_Net::MedalData(1, 3, 9)),
       "host: Session: protocol error: the peer's message does not read: the record of class 'ClientFrame' at "
       "offset 0 is refused: its event 1 of 1 (MedalData) is refused: its medal kind 9 is not 0-4; the link ends\n",
       false},
      {"a class nobody registered",
       true,
       {5, 0, 0, 0, 'H', 'o', 's', 't', 'F', 0xff},
       "host: Session: protocol error: the peer's message does not read: unknown class 'HostF' at offset 0; the "
       "link ends\n",
       false},
      {"a client frame cut short", true,
       [&] {
         std::vector<uint8_t> bytes = frameOf(new TQ_Net::ClientFrame(), new TQ_Net::EventPauseGame(0, -1, 1));
         bytes.pop_back();
         return bytes;
       }(),
       "host: Session: protocol error: the peer's message does not read: the record of class 'ClientFrame' at "
       "offset 0 runs past the end of the data; the link ends\n",
       false},
  };
  for (const Case& c : cases) {
    session_testing::ResetNetState();
    Machine host;
    Machine client;
    ASSERT_TRUE(session_testing::Settled(host, client)) << c.what;
    session_testing::MachineLog log(host);
    Machine& receiver = c.toHost ? host : client;
    receiver.inbox.push_back(c.bytes);
    session_testing::TickBoth(host, client, 30);
    // The one line of the receiver that speaks of the message.
    const std::string tag = c.toHost ? "host: " : "client: ";
    std::vector<std::string> said;
    for (const std::string& line : log.Lines()) {
      if (line.rfind(tag, 0) == 0 &&
          (line.find("dropped") != std::string::npos || line.find("refused") != std::string::npos ||
           line.find("protocol error") != std::string::npos)) {
        said.push_back(line);
      }
    }
    EXPECT_EQ(said, std::vector<std::string>{c.line}) << c.what << ":\n" << log.Text();
    EXPECT_EQ(receiver.session.connected, c.linkStands) << c.what;
    Net_Session = nullptr;
  }
}

// Every link the program ends says why in the log, once, on the machine
// that ends it; a machine without a link says nothing.
TEST_F(SessionTest, EveryLinkTheProgramEndsSaysWhy) {
  struct Case {
    const char* what;
    bool onHost;
    void (*run)(Machine& machine);
    std::string line;
  } cases[] = {
      {"the client quits", true, [](Machine&) { TQ_Net::EventPlayerQuit(0, -1, 1).Execute(); },
       "host: Session: the link ends: the client quit the game\n"},
      {"the host quits", false, [](Machine&) { TQ_Net::EventPlayerQuit(0, -1, 0).Execute(); },
       "client: Session: the link ends: the host quit the game\n"},
      {"the host ends the game", false, [](Machine&) { TQ_Net::EventEndGame(0, -1, 0).Execute(); },
       "client: Session: the link ends: the host ended the game\n"},
      {"the client cancels its wait", true, [](Machine&) { TQ_Net::EventClientCanceled(0, -1, 1).Execute(); },
       "host: Session: the link ends: the client cancelled its wait for the host\n"},
      {"this client cancels its wait", false, [](Machine&) { TQ_Net::EventClientCanceled(0, -1, 1).Execute(); },
       "client: Session: the link ends: this machine cancelled its wait for the host\n"},
      {"the files differ", true, [](Machine&) { TQ_Net::EventFileMismatch(0, -1, -1).Execute(); },
       "host: Session: the link ends: the files of the two machines do not match\n"},
      {"the transport loses the link", false, [](Machine& m) { m.session.OnConnectionLost(); },
       "client: Session: the link ends: the transport lost the connection to the peer\n"},
      {"the client vanishes", true,
       [](Machine& m) {
         m.notifications.push_back(kLinkPlayerLeft);
         session_testing::Tick(m);
       },
       "host: Session: the link ends: the client \"Client\" left the game\n"},
      {"the player leaves the screen", false, [](Machine& m) { m.session.Disconnect("the player left"); },
       "client: Session: the link ends: the player left\n"},
      {"no link to end", false,
       [](Machine& m) {
         m.session.Disconnect("the first time");
         m.session.Disconnect("the second time");
       },
       "client: Session: the link ends: the first time\n"},
  };
  for (const Case& c : cases) {
    session_testing::ResetNetState();
    Machine host;
    Machine client;
    ASSERT_TRUE(session_testing::Settled(host, client)) << c.what;
    Machine& machine = c.onHost ? host : client;
    session_testing::Enter(machine);
    session_testing::MachineLog log(host);
    c.run(machine);
    EXPECT_EQ(log.LinesWith("the link ends"), std::vector<std::string>{c.line}) << c.what << ":\n" << log.Text();
    EXPECT_FALSE(machine.session.connected) << c.what;
    Net_Session = nullptr;
  }
}

// An event of a host frame that breaks the protocol on the client (a file
// it did not ask for) ends the link there, and nothing more of that frame
// runs: the chat line after it enters the host's log only.
TEST_F(LinkedTest, NothingOfAFrameRunsAfterTheEventThatEndedTheLink) {
  SetChatLogLimit(100);
  ClearChatLog();
  TQ_Net::ResetFileExchange();
  Both(40);
  session_testing::Enter(host);
  auto* unasked = new TQ_Net::FileXfer();
  unasked->phase_tag = TQ_Net::kPhaseAny;
  unasked->path = String("game\\battles\\Unasked.btl");
  unasked->bytes.assign(3, 'x');
  host.session.Enqueue(unasked);
  host.session.Enqueue(new TQ_Net::Chat(0, String("after the file"), TQ_Net::kChatEveryone));
  Both(30);
  EXPECT_FALSE(client.session.connected);
  int32_t lines = 0;
  for (int32_t i = 0; i < GetChatLogCount(); ++i) lines += GetChatLogEntry(i)->GetText() == String("after the file");
  EXPECT_EQ(lines, 1);
  ClearChatLog();
  SetChatLogLimit(0);
  TQ_Net::ResetFileExchange();
}

// What each of the lobby's events does on the host and on the client of a
// linked game: the client's screens follow the host's, the host's stay
// where they are; a player who quits is "the client" on the host and "the
// host" on the client. The host is never taken for a connected client.
TEST_F(SessionTest, TheLobbyEventsActOnTheClientAndNeverTakeTheHostForIt) {
  struct Seen {
    int32_t box = 0;  // the text of the last message box shown
    int32_t lobby = 0;
    int32_t nextScreen = 0;
    bool operator==(const Seen&) const = default;
  };
  static Seen seen;
  struct Case {
    const char* what;
    void (*run)(int32_t otherSlot);
    Seen onHost;
    Seen onClient;
  } cases[] = {
      {"the host enters the scenario screen",
       [](int32_t slot) { TQ_Net::EventHostToScenario(0, -1, slot).Execute(); },
       {},
       {61, 0, 0}},
      {"the host's next screen",
       [](int32_t slot) { TQ_Net::EventJoinToNextScreen(0, -1, slot).Execute(); },
       {},
       {0, 0, 1}},
      {"the host changes the scenario",
       [](int32_t slot) { TQ_Net::EventScenarioChange(0, -1, slot).Execute(); },
       {},
       {61, 1, 0}},
      {"the host goes back", [](int32_t slot) { TQ_Net::EventScenarioBack(0, -1, slot).Execute(); }, {}, {0, 1, 0}},
      {"the other player quits",
       [](int32_t slot) { TQ_Net::EventPlayerQuit(0, -1, slot).Execute(); },
       {63, 0, 0},
       {62, 0, 0}},
  };
  for (const Case& c : cases) {
    for (const bool onHost : {true, false}) {
      session_testing::ResetNetState();
      Machine host;
      Machine client;
      session_testing::Pair(host, client);
      ASSERT_TRUE(session_testing::Link(host, client)) << c.what;
      host.network = client.network = true;
      NetScreenHooks screens;
      screens.showMessageBox = [](int32_t text, int32_t, void (*)(), void (*)()) { seen.box = text; };
      screens.returnToClientLobby = [] { ++seen.lobby; };
      screens.onJoinToNextScreen = [] { ++seen.nextScreen; };
      SetNetScreenHooks(screens);
      session_testing::Enter(onHost ? host : client);
      ASSERT_EQ(Net_Session->transport.isServer(), onHost) << c.what;
      seen = Seen{};
      c.run(onHost ? 1 : 0);
      const Seen& wanted = onHost ? c.onHost : c.onClient;
      EXPECT_TRUE(seen == wanted) << c.what << (onHost ? " on the host: " : " on the client: ") << seen.box << " "
                                  << seen.lobby << " " << seen.nextScreen;
      Net_Session = nullptr;
    }
  }
}

// A client whose turn moves on its own (a battle was played since the
// program started) joins right after executing a local frame: it waits for
// a host frame while the host waits for its client frame, unless the client
// sends its first frame at once.
TEST_F(SessionTest, JoinAfterABattleStillExchangesFrames) {
  Machine host;
  Machine client;
  session_testing::Pair(host, client);
  session_testing::Enter(host);
  ASSERT_TRUE(host.session.Host());
  client.session.started = true;
  while (client.session.turn != 11) session_testing::Tick(client);
  ASSERT_FALSE(client.session.frameReady);
  session_testing::Enter(client);
  ASSERT_TRUE(client.session.Join("127.0.0.1"));
  session_testing::TickBoth(host, client, 60);
  EXPECT_EQ(host.session.phase, TQ_Net::kPhaseLobby);
  EXPECT_EQ(client.session.phase, TQ_Net::kPhaseLobby);
  EXPECT_GT(host.sent, 2);
}

// The multiplayer set-up screen asks for its phase before there is a link,
// under the slot of a game without a peer (the host's). The client that
// joins next must not send that request over the new link: the host would
// take it for the client speaking as the host and end the link.
TEST_F(SessionTest, APhaseAskedForBeforeTheJoinDoesNotGoToTheHost) {
  Machine host;
  Machine client;
  session_testing::Pair(host, client);
  session_testing::Enter(client);
  client.session.RequestPhase(TQ_Net::kPhaseSetUp);
  session_testing::Enter(host);
  host.session.RequestPhase(TQ_Net::kPhaseSetUp);
  ASSERT_TRUE(host.session.Host());
  session_testing::Enter(client);
  ASSERT_TRUE(client.session.Join("127.0.0.1"));
  session_testing::TickBoth(host, client, 60);
  EXPECT_TRUE(host.session.connected);
  EXPECT_TRUE(client.session.connected);
  EXPECT_EQ(host.session.phase, TQ_Net::kPhaseLobby);
  EXPECT_EQ(client.session.phase, TQ_Net::kPhaseLobby);
}

// ---- Keep-alive ----

uint32_t g_now = 0;

// Ticks the client alone until it waits for the host's frame.
void UntilClientWaits(Machine& client) {
  for (int i = 0; i < 40 && !client.session.stalled; ++i) session_testing::Tick(client);
}

TEST_F(LinkedTest, KeepAlivePingsAtThirtySecondsAndLosesAtSixty) {
  TQ_Net::SetKeepAliveClock([] { return g_now; });
  static int32_t shown = 0;
  shown = 0;
  NetScreenHooks screens;
  screens.showMessageBox = [](int32_t text, int32_t, void (*)(), void (*)()) { shown = text; };
  SetNetScreenHooks(screens);
  g_now = 0xFFFF0000u;  // the watch runs across the clock's wrap
  Both(40);
  // The host goes silent (or drips a byte now and then, which makes no
  // whole message): the client waits for its frame and starts a watch.
  session_testing::MachineLog log(host);
  UntilClientWaits(client);
  ASSERT_TRUE(client.session.stalled);
  ASSERT_TRUE(TQ_Net::KeepAlive().pingPending);
  const int32_t sentBefore = client.sent;
  g_now += 29999;
  session_testing::Tick(client);
  EXPECT_EQ(client.sent, sentBefore);
  g_now += 1;
  session_testing::Tick(client);
  EXPECT_EQ(client.sent, sentBefore + 1);  // the ping
  EXPECT_TRUE(client.session.connected);
  // The second interval runs from the ping.
  g_now += 29999;
  session_testing::Tick(client);
  EXPECT_TRUE(client.session.connected);
  EXPECT_EQ(client.sent, sentBefore + 1);
  g_now += 1;
  session_testing::Tick(client);
  EXPECT_FALSE(client.session.connected);
  EXPECT_EQ(shown, 65);
  EXPECT_EQ(log.LinesWith("the link ends"),
            std::vector<std::string>{"client: Session: the link ends: the peer answered no ping for 60 s\n"})
      << log.Text();

  // A second link after the loss detects its own loss.
  shown = 0;
  session_testing::Enter(client);
  ASSERT_TRUE(client.session.Join("127.0.0.1"));
  Both(40);
  EXPECT_TRUE(client.session.connected);
  UntilClientWaits(client);
  g_now += 30000;
  session_testing::Tick(client);
  EXPECT_TRUE(client.session.connected);
  g_now += 30000;
  session_testing::Tick(client);
  EXPECT_FALSE(client.session.connected);
  EXPECT_EQ(shown, 65);
}

TEST_F(LinkedTest, PingIsEchoedAndEchoClearsTheWatch) {
  Both(40);
  host.holdOutgoing = true;
  Both(30);  // the client waits; its keep-alive starts a watch period
  ASSERT_TRUE(TQ_Net::KeepAlive().pingPending);
  ObjectRef echo(new TQ_Net::Ping(-1, 0));
  client.inbox.push_back(session_testing::RecordBytes(echo.Get()));
  session_testing::Tick(client);
  EXPECT_FALSE(TQ_Net::KeepAlive().pingPending);
  // A ping from the other slot comes back as an echo with its header.
  ObjectRef ping(new TQ_Net::Ping(3, 0));
  client.inbox.push_back(session_testing::RecordBytes(ping.Get()));
  client.holdOutgoing = true;
  session_testing::Tick(client);
  ASSERT_EQ(client.heldBack.size(), 1u);
  ObjectRef back(
      TQ_Net::Packet::FromBytes(client.heldBack[0].data(), static_cast<uint32_t>(client.heldBack[0].size())));
  auto* answer = dynamic_cast<TQ_Net::Ping*>(static_cast<TQ_Net::Packet*>(back.Get())->GetSingleObject());
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->Counter(), -1);
  EXPECT_EQ(answer->sender_slot, 0);
}

// ---- Replay ----

TEST_F(AloneTest, ReplayKeepsOnlyOrders) {
  TQ_Net::Replay::Add(new TQ_Net::OrderSupport(0, 1, false, RwV3d{1.0f, 0.0f, 1.0f}));
  auto* twice = new TQ_Net::OrderMove(0, TQ_AI::SelectList(2), 1, false, RwV3d{});
  EXPECT_TRUE(TQ_Net::Replay::Add(twice));
  EXPECT_FALSE(TQ_Net::Replay::Add(twice));
  const String file("replay_test.rpl");
  ASSERT_TRUE(TQ_Net::Replay::Save(file));
  // A file with a seed slipped between the orders.
  ObjectStream hostile;
  hostile.Add(new TQ_Net::OrderSupport(0, 2, false, RwV3d{}));
  hostile.Add(new TQ_Net::SeedRandom(3));
  hostile.Add(new TQ_Net::OrderDefend(0, TQ_AI::SelectList(1)));
  ASSERT_TRUE(hostile.WriteFile(String("replay_hostile.rpl")));
  machine.session.ReplayList().Clear();
  ASSERT_TRUE(TQ_Net::Replay::Load(file));
  EXPECT_EQ(machine.session.ReplayList().GetCount(), 2);
  ASSERT_TRUE(TQ_Net::Replay::Load(String("replay_hostile.rpl")));
  EXPECT_EQ(machine.session.ReplayList().GetCount(), 2);
  EXPECT_FALSE(TQ_Net::Replay::Load(String("no_such_replay.rpl")));
  EXPECT_EQ(machine.session.ReplayList().GetCount(), 2);
  TQ_Net::EventQueue queue;
  queue.Push(new Marker());
  TQ_Net::Replay::CopyToQueue(queue, TQ_Net::kPhaseBattle);
  EXPECT_EQ(queue.Count(), 2);
  std::remove("replay_test.rpl");
  std::remove("replay_hostile.rpl");
}

// A march given during the deployment is recorded twice: the battle order
// and its deployment copy. Run again, each runs in its own phase only, as
// when it was given, not twice in each.
TEST_F(AloneTest, ARunReplayPutsEachOrderIntoTheQueueOfItsOwnPhase) {
  auto* march = new TQ_Net::OrderMove(0, TQ_AI::SelectList(2), 1, false, RwV3d{5.0f, 0.0f, 5.0f});
  ASSERT_EQ(march->phase_tag, TQ_Net::kPhaseBattle);
  auto* copy = new TQ_Net::OrderMove(*march);
  copy->phase_tag = TQ_Net::kPhaseDeployment;
  auto* placement = new TQ_Net::OrderMove(1, TQ_AI::SelectList(3), 3, false, RwV3d{});
  ASSERT_EQ(placement->phase_tag, TQ_Net::kPhaseDeployment);
  ASSERT_TRUE(TQ_Net::Replay::Add(placement));
  ASSERT_TRUE(TQ_Net::Replay::Add(march));
  ASSERT_TRUE(TQ_Net::Replay::Add(copy));
  TQ_Net::EventQueue deployment;
  TQ_Net::EventQueue battle;
  battle.Push(new Marker());
  EXPECT_TRUE(TQ_Net::Replay::CopyToQueue(deployment, TQ_Net::kPhaseDeployment));
  EXPECT_TRUE(TQ_Net::Replay::CopyToQueue(battle, TQ_Net::kPhaseBattle));
  ASSERT_EQ(deployment.Count(), 2);
  EXPECT_EQ(deployment.At(0), placement);
  EXPECT_EQ(deployment.At(1), copy);
  ASSERT_EQ(battle.Count(), 1);
  EXPECT_EQ(battle.At(0), march);
  // The orders a filter names (here the other slot's placement) stay out.
  EXPECT_TRUE(TQ_Net::Replay::CopyToQueue(deployment, TQ_Net::kPhaseDeployment,
                                          [](const TQ_Net::Order& order) { return order.sender_slot == 1; }));
  ASSERT_EQ(deployment.Count(), 1);
  EXPECT_EQ(deployment.At(0), copy);
}

// ---- Handshakes ----

TEST_F(AloneTest, HandshakesActAtOnceAgainstTheComputerAndIgnoreBadSlots) {
  static int32_t continued = 0;
  continued = 0;
  NetScreenHooks screens;
  screens.onBothPlayersContinue = [] { ++continued; };
  SetNetScreenHooks(screens);
  TQ_Net::EventContinueOp alone(0, -1, 0);
  alone.Execute();
  EXPECT_EQ(continued, 1);
  machine.network = true;
  TQ_Net::EventContinueOp bad(0, -1, 7);
  bad.Execute();
  TQ_Net::EventContinueOp bad2(0, -1, -3);
  bad2.Execute();
  EXPECT_EQ(continued, 1);
  TQ_Net::EventContinueOp first(0, -1, 0);
  first.Execute();
  EXPECT_EQ(continued, 1);
  TQ_Net::EventContinueOp second(0, -1, 1);
  second.Execute();
  EXPECT_EQ(continued, 2);
  // A completed pair starts again empty: one side's word is not enough.
  TQ_Net::EventContinueOp third(0, -1, 0);
  third.Execute();
  EXPECT_EQ(continued, 2);
  TQ_Net::EventContinueOp fourth(0, -1, 1);
  fourth.Execute();
  EXPECT_EQ(continued, 3);
}

}  // namespace
