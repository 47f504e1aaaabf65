// The battle run through the lock-step session: alone (the session of this
// process against nobody), or over a real link to a battle run in another
// process, each machine giving the orders of its own side.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <random>
#include <thread>

#include "battle/scenario.h"
#include "core/AppStep.h"
#include "core/BattleClock.h"
#include "net/NetHooks.h"
#include "net/NetSystem.h"
#include "net/Order.h"
#include "net/Replay.h"
#include "net/Session.h"
#include "support/battlerun/BattleRun.h"

namespace battle_run {

namespace {

using Clock = std::chrono::steady_clock;

// Messages held back by the slow-network wrapper, in the order sent.
struct Delayed {
  Clock::time_point due;
  std::vector<uint8_t> bytes;
  bool fromServer;
};
std::deque<Delayed> g_delayed;
int32_t g_maxDelayMs = 0;
Clock::time_point g_lastDue;
std::mt19937 g_delayDraws;
LinkTraffic g_traffic;
// The program's screen hooks while a linked run shows its boxes on stderr.
NetScreenHooks g_screensBefore;

void FlushDelayed() {
  const Clock::time_point now = Clock::now();
  while (!g_delayed.empty() && g_delayed.front().due <= now) {
    Delayed message = std::move(g_delayed.front());
    g_delayed.pop_front();
    const int32_t size = static_cast<int32_t>(message.bytes.size());
    if (message.fromServer) {
      server_send_all(message.bytes.data(), size);
    } else {
      client_send(message.bytes.data(), size);
    }
  }
}

bool SendLater(bool fromServer, const uint8_t* bytes, int32_t size) {
  g_traffic.messages += 1;
  g_traffic.bytes += size;
  if (g_maxDelayMs <= 0) return fromServer ? server_send_all(bytes, size) : client_send(bytes, size);
  std::uniform_int_distribution<int32_t> delay(0, g_maxDelayMs);
  Clock::time_point due = Clock::now() + std::chrono::milliseconds(delay(g_delayDraws));
  if (due < g_lastDue) due = g_lastDue;
  g_lastDue = due;
  g_delayed.push_back(Delayed{due, std::vector<uint8_t>(bytes, bytes + size), fromServer});
  return true;
}

void InstallTrafficWrapper(int32_t maxDelayMs) {
  g_delayed.clear();
  g_maxDelayMs = maxDelayMs;
  g_lastDue = Clock::now();
  g_delayDraws.seed(static_cast<uint32_t>(::getpid()));
  g_traffic = LinkTraffic{};
  TQ_Net::SessionTransport& t = Net_Session->transport;
  t.serverSendAll = [](const uint8_t* bytes, int32_t size) { return SendLater(true, bytes, size); };
  t.clientSend = [](const uint8_t* bytes, int32_t size) { return SendLater(false, bytes, size); };
  t.poll = [] {
    FlushDelayed();
    dp_poll();
  };
}

bool Linked(RunMode mode) { return mode == RunMode::Host || mode == RunMode::Client; }

// How long the two programs wait for each other to start, join and begin:
// a safety net for a run gone wrong, long enough for two programs starting
// side by side under the sanitizers on a loaded machine.
constexpr int32_t kPatienceSeconds = 120;

// Ticks the session until `done` holds; false after `seconds`.
template <typename Done>
bool TickUntil(Done done, int32_t seconds) {
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    UpdateNetSystem();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

const LinkTraffic& Traffic() { return g_traffic; }

bool BattleRun::Link(std::string* whyNot) {
  auto refuse = [whyNot](const char* why) {
    if (whyNot) *whyNot = why;
    return false;
  };
  if (!Net_Session) return refuse("the program has no session");
  TQ_Net::Session& session = *Net_Session;
  session.ReplayList().Clear();
  if (!Linked(settings_.mode)) return true;
  if (!dp_startup()) return refuse("the transport did not start");
  // What the player would be told goes to stderr.
  g_screensBefore = GetNetScreenHooks();
  NetScreenHooks screens = g_screensBefore;
  screens.showMessageBox = [](int32_t text, int32_t, void (*)(), void (*)()) {
    std::fprintf(stderr, "battle_run: message box: text %d\n", text);
  };
  SetNetScreenHooks(screens);
  InstallTrafficWrapper(settings_.maxDelayMs);
  session.connectionSettings.port = settings_.port;
  if (settings_.mode == RunMode::Host) {
    if (!session.Host()) return refuse("hosting failed");
    if (!TickUntil([&] { return session.connected; }, kPatienceSeconds)) return refuse("no client joined");
  } else {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(kPatienceSeconds);
    while (!session.Join(settings_.hostAddress.c_str())) {
      if (Clock::now() > end) return refuse("no host answered");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  // Both players' lobby requests run in the first shared frame.
  if (!TickUntil([&] { return session.phase == TQ_Net::kPhaseLobby; }, kPatienceSeconds)) {
    return refuse("the link did not start");
  }
  return true;
}

bool BattleRun::BeginThroughSession(std::string* whyNot) {
  TQ_Net::Session& session = *Net_Session;
  session.SetTurnLength(kTurnMs);
  RegisterBattleClock(&session);
  if (!Linked(settings_.mode)) {
    session.phase = TQ_Net::kPhaseBattle;
    session.ResetTurnCounter();
    session.Queue(TQ_Net::kPhaseDeployment).Clear();
    session.Queue(TQ_Net::kPhaseBattle).Clear();
    session.started = true;
    session.frameReady = false;
    session.paused = false;
    session.battleClockRunning = true;
    GetCurrentScenario()->begin_battle();
    if (!settings_.replayFile.empty()) {
      if (!TQ_Net::Replay::Load(String(settings_.replayFile.c_str()))) {
        if (whyNot) *whyNot = "the replay did not load";
        return false;
      }
      ObjectStream& list = session.ReplayList();
      for (int32_t i = 0; i < list.GetCount(); ++i) replayOrders_.emplace_back(list.GetAt(static_cast<uint32_t>(i)));
    }
    return true;
  }
  if (settings_.deploymentTurns > 0 && !DeployThroughSession(whyNot)) return false;
  // Both machines' start runs in one frame: the battle begins on both on
  // the same turn.
  session.SendStartGame();
  if (!TickUntil([&] { return session.battleClockRunning || !session.connected; }, 60) || !session.connected) {
    if (whyNot) *whyNot = "the battle did not start on both machines";
    return false;
  }
  return true;
}

// Both machines enter the deployment phase in one frame and run its turns
// in lock-step, each giving its own side's orders of the deployment.
bool BattleRun::DeployThroughSession(std::string* whyNot) {
  TQ_Net::Session& session = *Net_Session;
  session.RequestPhase(TQ_Net::kPhaseDeployment);
  if (!TickUntil([&] { return session.phase == TQ_Net::kPhaseDeployment || !session.connected; },
                 kPatienceSeconds) ||
      !session.connected) {
    if (whyNot) *whyNot = "the deployment did not begin on both machines";
    return false;
  }
  App_StepMs = kTurnMs;
  App_StepSeconds = static_cast<float>(kTurnMs) * 0.001f;
  deploying_ = true;
  while (deploymentTurn_ < settings_.deploymentTurns) {
    if (!SessionStep()) {
      deploying_ = false;
      if (whyNot) *whyNot = "the link was lost during the deployment";
      return false;
    }
  }
  deploying_ = false;
  return true;
}

void BattleRun::HandHeldOrders() {
  TQ_Net::Session& session = *Net_Session;
  if (session.frameReady && settings_.mode != RunMode::Client) return;
  for (ObjectRef& held : heldOrders_) {
    auto* order = static_cast<TQ_Net::Order*>(held.Get());
    order->turn = session.dueTurn;
    session.Enqueue(order);
    TQ_Net::Replay::Add(order);
  }
  heldOrders_.clear();
  // A replay's orders go into the frame of the turn they were stamped for.
  while (!replayOrders_.empty() && !session.frameReady) {
    auto* order = static_cast<TQ_Net::Order*>(replayOrders_.front().Get());
    if (order->turn > session.dueTurn) break;
    session.Enqueue(order);
    replayOrders_.erase(replayOrders_.begin());
  }
}

bool BattleRun::SessionStep() {
  TQ_Net::Session& session = *Net_Session;
  const bool linked = Linked(settings_.mode);
  for (;;) {
    if (linked && !session.connected) {
      linkHeld_ = false;
      over_ = true;
      return false;
    }
    const bool step = !session.stalled;
    if (step) {
      GiveOrdersDue();
      SimulateTurn();
    }
    HandHeldOrders();
    UpdateNetSystem();
    if (step) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void BattleRun::EndLink() {
  TQ_Net::Session& session = *Net_Session;
  heldOrders_.clear();
  replayOrders_.clear();
  if (Linked(settings_.mode)) {
    // The peer may still need this machine's last frames.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(1500);
    while (Clock::now() < end && session.connected) {
      UpdateNetSystem();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FlushDelayed();
    if (session.transport.isSessionActive()) session.Disconnect();
    session.transport = TQ_Net::SessionTransport{};
    SetNetScreenHooks(g_screensBefore);
  }
  session.battleClockRunning = false;
  session.Queue(TQ_Net::kPhaseDeployment).Clear();
  session.Queue(TQ_Net::kPhaseBattle).Clear();
  UnregisterBattleClock(&session);
}

}  // namespace battle_run
