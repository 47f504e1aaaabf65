// The multiplayer set-up screen and the two lobbies on the demo install,
// with the session's transport replaced by one the test answers for: the
// address and name rules, the order of the set-up screen's refusals, the
// host and join failures, the host's Next following the link, the chat
// entry, the client lobby moving on only with the host's set-up, the
// command-line client whose joins all fail, and every multiplayer screen
// taken back to the set-up screen when the other player leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScreenFlowSupport.h"
#include "battle/GameDatabase.h"
#include "battle/GroupTable.h"
#include "battleui/InGameScreen.h"
#include "core/ObjectRef.h"
#include "interface/CurrentScreenId.h"
#include "net/Chat.h"
#include "net/ScenarioData.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "net/Transport.h"
#include "opponent/CPlayerManager.h"
#include "screens/ChosenCampaign.h"
#include "screens/GameScreen.h"
#include "screens/LobbyScreen.h"
#include "screens/MPHostScreen.h"
#include "screens/MPJoinScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/ScreenControls.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using screens_test::ScreenFlowTest;

// The rule counts groups and checks characters, not values: there must be exactly four non-empty
// runs of digits parted by dots, and no run has an upper limit.
TEST(MultiplayerRules, AnAddressIsFourGroupsOfDigits) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {{"192.168.0.1", true}, {"999.0.0.12345", true}, {"255.255.255.255", true},
                        {"0.0.0.0", true},     {"192.168..1", false},   {"1.2.3", false},
                        {"1.2.3.", false},     {"1.2.3.4.5", false},    {"a.b.c.d", false},
                        {"", false},           {".1.2.3", false},       {"1.2.3.4 ", false},
                        {"1,2,3,4", false},    {"1.2.3.-4", false}};
  // The quotes around the text keep the empty case and the trailing space readable in a failure
  // message.
  for (const Case& c : cases) EXPECT_EQ(IsValidIpAddress(String(c.text)), c.valid) << '"' << c.text << '"';
}

// Slots 0 and 1 are looked up among the players, -1 stands for the label passed as the third
// argument, and another sender gives an empty string instead of a line without a name.
TEST(MultiplayerRules, AChatLineNamesItsSenderAndAStrangersLineIsDropped) {
  ThePlayerManager->CreatePlayers();
  ThePlayerManager->SetPlayerName(0, String("Hank"));
  ThePlayerManager->SetPlayerName(1, String("Cleo"));
  const String system("System");
  EXPECT_EQ(LobbyScreen::ChatLineText(0, String("hello"), system), String("Hank: hello"));
  EXPECT_EQ(LobbyScreen::ChatLineText(1, String("hi"), system), String("Cleo: hi"));
  EXPECT_EQ(LobbyScreen::ChatLineText(-1, String("Cleo has joined the game."), system),
            String("System: Cleo has joined the game."));
  // These lie just past the two players, just below the -1 of system lines, and far outside the
  // range, so both ends of the slot check are covered.
  for (int32_t stranger : {2, -2, 1000000}) {
    EXPECT_EQ(LobbyScreen::ChatLineText(stranger, String("x"), system), String()) << stranger;
  }
}

// The name is cut to its first ten characters, so "Bartholomew-the-third" is kept as "Bartholome",
// and an empty name is accepted. Only the address can make the call fail.
TEST(MultiplayerRules, TheCommandLineNameIsCutAndAnAddressMustBeOne) {
  MPJoinScreen& lobby = TheMPJoinScreen;
  EXPECT_TRUE(lobby.TakeCommandLine("Bartholomew-the-third", "255.255.255.255"));
  EXPECT_TRUE(lobby.CommandLinePending);
  EXPECT_EQ(lobby.CommandLineName, "Bartholome");
  EXPECT_EQ(lobby.CommandLineAddress, "255.255.255.255");
  EXPECT_TRUE(lobby.TakeCommandLine("", "127.0.0.1"));
  EXPECT_EQ(lobby.CommandLineName, "");
  // The first bad address comes right after an accepted one, so it also shows that a refusal
  // clears the pending flag left by the earlier call.
  for (const char* bad : {"1.2.3", "localhost", "", "1.2.3.4.5"}) {
    EXPECT_FALSE(lobby.TakeCommandLine("Cleo", bad)) << bad;
    EXPECT_FALSE(lobby.CommandLinePending) << bad;
  }
  EXPECT_FALSE(lobby.TakeCommandLine("Cleo", nullptr));
}

// What the fake transport answers and counts.
struct FakeLink {
  // The result of the next attempt to host; the active and server flags take the same value.
  bool hostWorks = true;
  bool joinWorks = true;
  // Handed out as the transport's last error, which the set-up screen turns into the text for a
  // failed join.
  int32_t joinError = 0;
  bool active = false;
  bool server = false;
  // Counts attempts, failed ones included, so a test can tell when a join was tried and how often.
  int32_t joins = 0;
};
// A global, so the transport's lambdas can reach it without capturing anything. The fixture resets
// it for each test.
FakeLink g_link;

// Stands in for the network without a peer: sends succeed and go nowhere, and nothing ever
// arrives. Tests therefore look at what waits in the session's queues, and act out the other
// machine by calling the handlers or setting the session's fields themselves.
TQ_Net::SessionTransport FakeTransport() {
  TQ_Net::SessionTransport t;
  t.poll = [] {};
  t.isSessionActive = [] { return g_link.active; };
  t.isServer = [] { return g_link.server; };
  t.serverSendAll = [](const uint8_t*, int32_t) { return true; };
  t.clientSend = [](const uint8_t*, int32_t) { return true; };
  t.serverPop = [](int32_t, int32_t&, std::vector<uint8_t>&, int32_t&) { return false; };
  t.clientPop = [](int32_t, int32_t&, std::vector<uint8_t>&, int32_t&) { return false; };
  // Hosting makes the link active and a server in one step, while a failure leaves both false. The
  // callback is dropped, so no client is ever announced through it.
  t.serverHost = [](const char*, const ConnectionSettings&, int32_t, const char*, const char*, SessionCallback) {
    g_link.active = g_link.server = g_link.hostWorks;
    return g_link.hostWorks;
  };
  t.clientConnect = [](const char*, const char*, int32_t, const char*, const uint8_t*, int32_t) {
    // Counted before the outcome is decided, so a refused join shows up too.
    ++g_link.joins;
    g_link.active = g_link.joinWorks;
    return g_link.joinWorks;
  };
  // Ignored as well, which is why tests set the session's connected flag by hand.
  t.clientSetCallback = [](SessionCallback) {};
  t.clientLastError = [] { return g_link.joinError; };
  // Ends the link but keeps the join count and the chosen answers, so they stay valid across a
  // failed try.
  t.shutdown = [] { g_link.active = g_link.server = false; };
  return t;
}

// The screens, the player manager and the options of play are globals that outlive a test, so the
// constructor brings them to a known state and the destructor puts them back. The members are
// built in the order declared: the directory must exist before it is filled with links and
// entered.
class MultiplayerScreensTest : public ScreenFlowTest {
 protected:
  MultiplayerScreensTest() : demo_(DemoView(dir_)) {
    CreateEmptyGameTables();
    LoadGameDatabase();
    ReleaseChosenCampaign();
    // Without this, the join count or a refusal set by an earlier test would carry over.
    g_link = FakeLink{};
    session_.transport = FakeTransport();
    Net_Session = &session_;
    ThePlayerManager->CreatePlayers();
    ThePlayerManager->SetupVersusComputer();
    ScenarioDataArrived = 0;
  }
  // The screens leave the stack first, while the session and the game tables they may use still
  // exist. The session pointer is then cleared, because the session is a member and dies right
  // after this body.
  ~MultiplayerScreensTest() override {
    stack_.PopAll();
    ReleaseChosenCampaign();
    Net_Session = nullptr;
    ThePlayerManager->SetupVersusComputer();
    // A pending command line left in a lobby would make the next test that shows it start hosting
    // or joining by itself.
    TheMPHostScreen.CommandLinePending = false;
    TheMPJoinScreen.CommandLinePending = false;
    ScenarioDataArrived = 0;
    ClearChatLog();
    FreeGameTables();
  }
  // Fills the temporary directory with links to the demo's folders and returns its path. It is
  // static because it runs while the fixture's members are still being built. A link that cannot
  // be made is passed over here, so the trouble would only show later, when something is loaded.
  static std::string DemoView(const testing_support::TempDir& dir) {
    for (const char* folder : {"game", "models", "menus", "Data", "textures", "textureslr"}) {
      std::error_code ignored;
      std::filesystem::create_directory_symlink(std::filesystem::path(TAVO_DEMO_DIR) / folder,
                                                dir.path() + "/" + folder, ignored);
    }
    return dir.path();
  }
  // Half a second of frames lets the screen settle before it is used. Tests that must see a
  // screen's very first frames push it on the stack directly instead.
  void Show(GameWindowClass* screen) {
    stack_.Push(screen);
    Wait(0.5f);
  }
  // Frames until `screen` is on top (at most two seconds).
  bool ReachTop(GameWindowClass* screen) {
    // Sixty frames make the two seconds, at thirty a second. The screen is checked before each
    // frame, so none runs when it is already on top.
    for (int32_t i = 0; i < 60 && Top() != screen; ++i) Frame();
    return Top() == screen;
  }
  // The box's text once one is open (a few frames at most).
  std::string BoxText() {
    // When a box is already open its text is returned without running a frame, so a caller
    // expecting a new text must first run the frames that replace the old one.
    for (int32_t i = 0; i < 30 && !MessageBoxScreen::IsOpen(); ++i) Frame();
    // The placeholder keeps the text of an earlier box, still held by the global, from passing as
    // a current one.
    return MessageBoxScreen::IsOpen() ? TheMessageBoxScreen.messageText.GetNarrow() : "(no box)";
  }
  // Clicks a fixed point of the screen, so the box must be open; otherwise the click lands on
  // whatever is beneath.
  void ClickOk() { Click(512, 437); }
  // The events of `cls` waiting in the queue of `phaseTag`.
  std::vector<TQ_Net::Event*> Queued(int32_t phaseTag, const ClassInfo* cls) {
    std::vector<TQ_Net::Event*> found;
    TQ_Net::EventQueue& queue = session_.Queue(phaseTag);
    for (int32_t i = 0; i < queue.Count(); ++i) {
      if (queue.At(i)->GetClassInfo() == cls) found.push_back(queue.At(i));
    }
    return found;
  }
  std::vector<TQ_Net::Chat*> QueuedChat() {
    std::vector<TQ_Net::Chat*> lines;
    // Chat is looked for in queue 0, whatever the session's phase. The cast holds because only
    // events of exactly this class come back.
    for (TQ_Net::Event* e : Queued(0, TQ_Net::Chat::StaticClassInfo())) lines.push_back(static_cast<TQ_Net::Chat*>(e));
    return lines;
  }
  TQ_UI::TextEdit* Field(GameWindowClass& screen, int32_t i) {
    // The cast is unchecked, so the index must be that of a text entry.
    return static_cast<TQ_UI::TextEdit*>(screen.GetGadget(i));
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir demo_;
  TQ_Net::Session session_;
};

// Every control of the set-up screen and of both lobbies at its rectangle,
// with the picture slots it fills: the arrows light on hover and darken when
// pressed (slots 2 and 1), the switch shows its picture only when on. The
// name and address entries are wide enough for a ten-letter name and the
// longest dotted address.
TEST_F(MultiplayerScreensTest, EachScreensControlsStandAtTheirRectanglesWithTheirPictures) {
  const std::vector<int32_t> pressedAndHover{1, 2};
  struct Screen {
    const char* name;
    GameWindowClass* window;
    std::vector<screen_test::ControlRow> table;
  };
  const Screen screens[] = {
      {"set-up",
       &TheMultiplayerScreen,
       {
           {.index = 0, .rects = {{418, 360, 552, 441}}, .pictures = std::vector<int32_t>{1}},
           {.index = 1, .rects = {{669, 665, 751, 708}}, .pictures = pressedAndHover},
           {.index = 2, .rects = {{269, 665, 351, 708}}, .pictures = pressedAndHover},
           {.index = 3, .rects = {{414, 245, 648, 270}}, .enabled = true},
           {.index = 4, .rects = {{390, 513, 650, 537}}, .enabled = false},
       }},
      {"host lobby",
       &TheMPHostScreen,
       {
           {.index = 0, .rects = {{669, 665, 751, 708}}, .enabled = false, .pictures = pressedAndHover},
           {.index = 1, .rects = {{269, 665, 351, 708}}, .pictures = pressedAndHover},
           {.index = 2, .rects = {{213, 595, 800, 614}}, .enabled = true},
       }},
      {"client lobby",
       &TheMPJoinScreen,
       {
           {.index = 0, .rects = {{269, 665, 351, 708}}, .pictures = pressedAndHover},
           {.index = 1, .rects = {{213, 595, 800, 614}}, .enabled = true},
       }},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    // Each screen is shown alone, so a screen from the round before cannot be the one on top.
    stack_.PopAll();
    Show(s.window);
    ASSERT_EQ(Top(), s.window);
    screen_test::ExpectControlTable(*s.window, s.table);
  }
}

TEST_F(MultiplayerScreensTest, TheSetUpScreenRefusesEntriesInTheirOrder) {
  options_.JoinAddress = String("10.0.0.7");
  Show(&TheMultiplayerScreen);
  EXPECT_EQ(CurrentScreenId, MultiplayerScreen::kScreenId);
  ASSERT_FALSE(MessageBoxScreen::IsOpen()) << TheMessageBoxScreen.messageText.GetNarrow();
  EXPECT_TRUE(TheMultiplayerScreen.HostSelected);
  EXPECT_FALSE(Field(TheMultiplayerScreen, MultiplayerScreen::kAddressField)->enabled);

  // Joining: the field shows the options' address and takes typing.
  ClickControlOf(TheMultiplayerScreen, MultiplayerScreen::kJoinSwitch);
  EXPECT_FALSE(TheMultiplayerScreen.HostSelected);
  EXPECT_EQ(TextOf(TheMultiplayerScreen, MultiplayerScreen::kAddressField), String("10.0.0.7"));
  EXPECT_TRUE(Field(TheMultiplayerScreen, MultiplayerScreen::kAddressField)->enabled);

  struct Case {
    const char* address;
    const char* name;
    const char* text;
  };
  // The address is judged before the name, and emptiness before form. In the second row both
  // entries are bad, yet the box speaks of the address; only the last row, whose address passes,
  // gets as far as the missing name.
  const Case cases[] = {{"", "", "Please enter an IP address."},
                        {"1.2.3", "", "Please enter a valid IP address"},
                        {"192.168..1", "Cleo", "Please enter a valid IP address"},
                        {"999.0.0.12345", "", "Please enter a name."}};
  for (const Case& c : cases) {
    Field(TheMultiplayerScreen, MultiplayerScreen::kAddressField)->SetText(String(c.address), true);
    Field(TheMultiplayerScreen, MultiplayerScreen::kNameField)->SetText(String(c.name), true);
    ClickControlOf(TheMultiplayerScreen, MultiplayerScreen::kNextButton);
    EXPECT_EQ(BoxText(), c.text) << c.address << " / " << c.name;
    ClickOk();
    // Gives the box time to close, so the next round's text cannot be read from this one.
    Wait(1.1f);
    EXPECT_FALSE(MessageBoxScreen::IsOpen());
    EXPECT_EQ(Top(), &TheMultiplayerScreen) << "the player stays with the entries kept";
    EXPECT_EQ(TextOf(TheMultiplayerScreen, MultiplayerScreen::kAddressField), String(c.address));
  }
  // Every refusal comes before the transport is touched.
  EXPECT_EQ(g_link.joins, 0);

  // Hosting again: what was typed is kept in the options.
  ClickControlOf(TheMultiplayerScreen, MultiplayerScreen::kJoinSwitch);
  EXPECT_TRUE(TheMultiplayerScreen.HostSelected);
  // This is the address of the last case, the one that was well formed.
  EXPECT_EQ(options_.JoinAddress, String("999.0.0.12345"));
  EXPECT_FALSE(Field(TheMultiplayerScreen, MultiplayerScreen::kAddressField)->enabled);
}

TEST_F(MultiplayerScreensTest, AFailedJoinSaysWhyAndLetsThePlayerTryAgain) {
  struct Case {
    int32_t error;
    const char* text;
  };
  const Case cases[] = {{kSessionFullCode, "Game full, failed to join."}, {0, "Failed to join game session."}};
  Show(&TheMultiplayerScreen);
  ClickControlOf(TheMultiplayerScreen, MultiplayerScreen::kJoinSwitch);
  Field(TheMultiplayerScreen, MultiplayerScreen::kAddressField)->SetText(String("127.0.0.1"), true);
  Field(TheMultiplayerScreen, MultiplayerScreen::kNameField)->SetText(String("Cleo"), true);
  // Stays off for both rounds; only the error code differs, and it alone picks the text.
  g_link.joinWorks = false;
  for (const Case& c : cases) {
    g_link.joinError = c.error;
    // The counter runs on through both rounds, so each compares with its own starting value.
    const int32_t joinsBefore = g_link.joins;
    ClickControlOf(TheMultiplayerScreen, MultiplayerScreen::kNextButton);
    // The waiting box is up before the blocking join.
    EXPECT_EQ(BoxText(), "Initializing TCP/IP. Please Wait.");
    EXPECT_EQ(g_link.joins, joinsBefore);
    Frames(3);
    // Exactly one more: the set-up screen does not repeat a failed join by itself.
    EXPECT_EQ(g_link.joins, joinsBefore + 1);
    EXPECT_EQ(BoxText(), c.text);
    // The choice is taken back after the failure, which leaves the screen ready for the next
    // round's press of Next.
    EXPECT_EQ(TheMultiplayerScreen.Choice, -1);
    ClickOk();
    Wait(1.1f);
  }
  // Both entries reach the options although no join succeeded.
  EXPECT_EQ(options_.PlayerName, String("Cleo"));
  EXPECT_EQ(options_.JoinAddress, String("127.0.0.1"));
  EXPECT_EQ(Top(), &TheMultiplayerScreen);
}

// The host's Next button is driven by the session's connected flag, looked at again on each frame,
// so every change of the flag below needs one frame before the button is checked.
TEST_F(MultiplayerScreensTest, TheHostsNextFollowsTheLinkAndTheChatEntrySendsItsLine) {
  Show(&TheMultiplayerScreen);
  Field(TheMultiplayerScreen, MultiplayerScreen::kNameField)->SetText(String("Hank"), true);
  ClickControlOf(TheMultiplayerScreen, MultiplayerScreen::kNextButton);
  ASSERT_TRUE(ReachTop(&TheMPHostScreen));
  Wait(0.5f);
  EXPECT_EQ(CurrentScreenId, MPHostScreen::kScreenId);
  TQ_UI::Gadget* next = TheMPHostScreen.GetGadget(MPHostScreen::kNextButton);
  EXPECT_FALSE(next->enabled) << "no client yet";
  session_.connected = true;
  Frame();
  EXPECT_TRUE(next->enabled);
  session_.connected = false;
  Frame();
  EXPECT_FALSE(next->enabled) << "the client left";

  Type(u"hello there");
  EXPECT_EQ(TextOf(TheMPHostScreen, MPHostScreen::kChatEntryIndex), String("hello there"));
  // An empty text with a key list presses just the key, leaving the typed line to be sent.
  Type(u"", {front_end::kKeyEnter});
  EXPECT_EQ(TextOf(TheMPHostScreen, MPHostScreen::kChatEntryIndex), String());
  std::vector<TQ_Net::Chat*> lines = QueuedChat();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->GetText(), String("hello there"));
  EXPECT_EQ(lines[0]->GetAddressee(), TQ_Net::kChatEveryone);
  EXPECT_EQ(lines[0]->sender_slot, 0);
  // Enter on an empty entry sends nothing; Escape empties it.
  Type(u"", {front_end::kKeyEnter});
  Type(u"oops");
  Type(u"", {front_end::kKeyEscape});
  EXPECT_EQ(TextOf(TheMPHostScreen, MPHostScreen::kChatEntryIndex), String());
  // Still the one line from before: neither the empty Enter nor the abandoned text added another.
  EXPECT_EQ(QueuedChat().size(), 1u);

  // With a client, Next tells it the host moves on and opens the scenario
  // selection here.
  session_.connected = true;
  Frame();
  ASSERT_TRUE(next->enabled);
  ClickControlOf(TheMPHostScreen, MPHostScreen::kNextButton);
  // This event goes into the queue of the session's current phase, unlike chat, which is always
  // looked up in queue 0.
  EXPECT_EQ(Queued(session_.phase, TQ_Net::EventHostToScenario::StaticClassInfo()).size(), 1u);
  EXPECT_TRUE(ReachTop(&TheGameScreen));
  EXPECT_FALSE(TheMPHostScreen.ReadyForGame);
}

// The lobby writes each chat line to the log once. The line and the name in
// it come from the other machine: their control characters (a line break
// that would forge a line of the log, an escape sequence for the terminal
// that shows it) are written out, and the rest stays as it was.
TEST_F(MultiplayerScreensTest, TheLobbyLogsEachChatLineWithItsControlCharactersWrittenOut) {
  Show(&TheMPHostScreen);
  ASSERT_EQ(Top(), &TheMPHostScreen);
  // The expected lines hold a doubled backslash, so the single escape byte of "\x1b[31m" must come
  // out as the four visible characters \x1b, with "[31m" untouched. In a new case, mind that a hex
  // escape runs on through every following hex digit: "\x02z" works only because z is not one.
  struct Case {
    const char* name;
    const char* text;
    const char* line;
  } cases[] = {
      {"Cleo", "hello from Cleo", "MPHostScreen chat: Cleo: hello from Cleo\n"},
      {"Cleo", "red\x1b[31m alert\x1b[0m", "MPHostScreen chat: Cleo: red\\x1b[31m alert\\x1b[0m\n"},
      {"Cleo", "two\nMPHostScreen chat: System: forged",
       "MPHostScreen chat: Cleo: two\\nMPHostScreen chat: System: forged\n"},
      {"Ev\til\r", "a\x7f\x02z", "MPHostScreen chat: Ev\\til\\r: a\\x7f\\x02z\n"},
  };
  for (const Case& c : cases) {
    // The lines are sent from slot 1, so the name under test has to be that player's. The third
    // round needs no hostile name, the last one covers it.
    ThePlayerManager->SetPlayerName(1, String(c.name));
    testing_support::CapturedLog log;
    ObjectRef line(new TQ_Net::Chat(1, String(c.text), TQ_Net::kChatEveryone));
    // Executing the event directly acts out its arrival from the client, since the fake transport
    // delivers nothing.
    static_cast<TQ_Net::Chat*>(line.Get())->Execute();
    Frame();
    // The second frame would catch a lobby that logs the same line again on each frame.
    Frame();
    std::vector<std::string> said;
    for (const std::string& write : log.writes()) {
      if (write.rfind("MPHostScreen chat: ", 0) == 0) said.push_back(write);
    }
    // Comparing with a list of one checks the text and the count together.
    EXPECT_EQ(said, std::vector<std::string>{c.line}) << c.text;
  }
}

TEST_F(MultiplayerScreensTest, TheHostLobbysBackTellsAConnectedClientAndLeadsToTheSetUp) {
  for (const bool connected : {true, false}) {
    SCOPED_TRACE(connected ? "a client there" : "no client");
    stack_.PopAll();
    // Drops the quit event of the first round, which would otherwise be counted in the round that
    // expects none.
    session_.Queue(0).Clear();
    session_.connected = connected;
    Show(&TheMPHostScreen);
    ClickControlOf(TheMPHostScreen, MPHostScreen::kBackButton);
    const std::vector<TQ_Net::Event*> quits = Queued(0, TQ_Net::EventPlayerQuit::StaticClassInfo());
    // An assertion, because the first element is read below.
    ASSERT_EQ(quits.size(), connected ? 1u : 0u);
    if (connected) {
      EXPECT_EQ(quits[0]->turn, -1);
      EXPECT_EQ(quits[0]->sender_slot, 0);
    }
    EXPECT_TRUE(ReachTop(&TheMultiplayerScreen));
    EXPECT_FALSE(TheMPHostScreen.ReadyForGame);
  }
}

// Two things are needed, the host's move and the arrival of the set-up, and they may come in
// either order. The first visit has the move before the data, the second the data before the move.
TEST_F(MultiplayerScreensTest, TheClientLobbyMovesOnOnlyWithTheHostsMoveAndSetUp) {
  Show(&TheMPJoinScreen);
  EXPECT_EQ(CurrentScreenId, MPJoinScreen::kScreenId);
  TheMPJoinScreen.OnJoinToNextScreen();
  Wait(1.5f);
  EXPECT_EQ(Top(), &TheMPJoinScreen) << "the set-up has not arrived";
  ScenarioDataArrived = 1;
  EXPECT_TRUE(ReachTop(&TheGameScreen));

  // A second visit fades out again.
  stack_.PopAll();
  ScenarioDataArrived = 0;
  Show(&TheMPJoinScreen);
  // The lobby is one global object, so showing it has to clear what the first visit left; a stale
  // move would send it on as soon as the data is there.
  EXPECT_FALSE(TheMPJoinScreen.HostMovedOn);
  EXPECT_FALSE(TheMPJoinScreen.MoveOnFadeStarted);
  ScenarioDataArrived = 1;
  Wait(1.0f);
  EXPECT_EQ(Top(), &TheMPJoinScreen) << "the set-up alone does not move the lobby on";
  TheMPJoinScreen.OnJoinToNextScreen();
  Frame();
  EXPECT_TRUE(TheMPJoinScreen.MoveOnFadeStarted);
  EXPECT_TRUE(ReachTop(&TheGameScreen));
}

// A host named on the command line opens its session once the wait box is
// up, as the player's name.
TEST_F(MultiplayerScreensTest, ACommandLineHostOpensItsSessionAfterTheWaitBox) {
  ASSERT_TRUE(TheMPHostScreen.TakeCommandLine("Anna", "127.0.0.1"));
  // Pushed directly, as the half second that Show runs would go past the moment when the box is up
  // and the session not yet open.
  stack_.Push(&TheMPHostScreen);
  EXPECT_EQ(BoxText(), "Initializing TCP/IP. Please Wait.");
  EXPECT_FALSE(g_link.server);
  // Stops at the first frame that opens the session, and gives up after ten.
  for (int32_t i = 0; i < 10 && !g_link.server; ++i) Frame();
  EXPECT_TRUE(g_link.server);
  EXPECT_TRUE(g_link.active);
  EXPECT_EQ(options_.PlayerName, String("Anna"));
}

TEST_F(MultiplayerScreensTest, ACommandLineClientWhoseJoinsAllFailIsToldAndStartsOver) {
  ASSERT_TRUE(TheMPJoinScreen.TakeCommandLine("Cleo", "127.0.0.1"));
  g_link.joinWorks = false;
  stack_.Push(&TheMPJoinScreen);
  EXPECT_EQ(BoxText(), "Initializing TCP/IP. Please Wait.");
  EXPECT_EQ(g_link.joins, 0);
  for (int32_t i = 0; i < 10 && g_link.joins == 0; ++i) Frame();
  // The loop ends after the first frame in which a join was tried, so finding the full number here
  // means that all attempts are made within that one frame.
  EXPECT_EQ(g_link.joins, LobbyScreen::kJoinAttempts);
  EXPECT_EQ(options_.PlayerName, String("Cleo"));
  // The waiting box is still open at this point and its text would be returned at once, so the
  // frames that swap in the failure text must run first.
  Frames(2);
  EXPECT_EQ(BoxText(), "Failed to create game session.");
  ClickOk();
  EXPECT_TRUE(ReachTop(&TheMultiplayerScreen));
  EXPECT_FALSE(ThePlayerManager->IsNetworkGame());
}

TEST_F(MultiplayerScreensTest, WhenTheOtherPlayerLeavesEveryMultiplayerScreenReturnsToTheSetUp) {
  GameWindowClass* const screens[] = {&TheMultiplayerScreen, &TheMPHostScreen, &TheMPJoinScreen, &TheGameScreen};
  for (GameWindowClass* screen : screens) {
    stack_.PopAll();
    Show(screen);
    // Makes the game a network game after the screen is shown, so the check below proves that the
    // departure ended it.
    ThePlayerManager->SetupHost();
    HandleOtherPlayerLeft();
    EXPECT_FALSE(ThePlayerManager->IsNetworkGame()) << CurrentScreenId;
    EXPECT_TRUE(screen->IsFading());
    Wait(0.3f);
    if (screen != &TheMultiplayerScreen) {
      EXPECT_TRUE(ReachTop(&TheMultiplayerScreen)) << CurrentScreenId;
    } else {
      // The set-up screen starts over: shown afresh, once on the stack.
      for (int32_t i = 0; i < 30 && TheMultiplayerScreen.ReturnRequested; ++i) Frame();
      EXPECT_FALSE(TheMultiplayerScreen.ReturnRequested);
      EXPECT_EQ(Top(), &TheMultiplayerScreen);
      // Takes one entry off. A screen pushed twice would still be on top, while a single one
      // leaves the stack empty; it is then put back for the checks that follow.
      stack_.Remove(&TheMultiplayerScreen);
      EXPECT_EQ(Top(), nullptr) << "pushed twice";
      stack_.Push(&TheMultiplayerScreen);
    }
    Wait(0.6f);
    EXPECT_EQ(CurrentScreenId, MultiplayerScreen::kScreenId);
  }
  // In a battle the battle screen is told: its next frame leads on.
  stack_.PopAll();
  // The battle screen is never put on the stack: setting the current id is enough for the
  // departure to be sent to it as a flag.
  CurrentScreenId = InGameScreen::kScreenId;
  TheInGameScreen.peerLeft = false;
  ThePlayerManager->SetupHost();
  HandleOtherPlayerLeft();
  EXPECT_TRUE(TheInGameScreen.peerLeft);
  EXPECT_FALSE(ThePlayerManager->IsNetworkGame());
  // The flag sits in a global screen and the fixture does not reset it, so it is cleared here for
  // later tests.
  TheInGameScreen.peerLeft = false;
}

}  // namespace
