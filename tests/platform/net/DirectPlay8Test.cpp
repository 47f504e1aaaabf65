// The DirectPlay stand-in over real sockets on 127.0.0.1: search, join and
// refusal, guaranteed order, loss of a peer by every route, malformed
// streams, and that handlers run on the link's own thread.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/DirectPlay8.h"
#include "platform/net/WireFormat.h"
#include "platform/win32/Debug.h"

using namespace platform::net;

namespace {

constexpr GUID kApp = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
// Differs from kApp in the last byte alone, so telling them apart takes a comparison of the whole
// identifier.
constexpr GUID kOtherApp = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};

// One handler call as the recorder saw it. Only the fields that belong to the message's id are
// filled; the others keep their defaults, so `result` is meaningful for completions only.
struct LinkEvent {
  DWORD id = 0;
  DPNID player = 0;
  std::vector<uint8_t> bytes;
  void* context = nullptr;
  HRESULT result = DPN_OK;
  DWORD maxPlayers = 0;
  DWORD currentPlayers = 0;
  std::thread::id thread;
};

// Records every handler call.
class Recorder {
 public:
  // Static, so that it can be passed as a plain function; `context` brings the recorder back. It
  // answers DPN_OK to whatever arrives, which also accepts a client asking to connect. The event
  // is built first and the lock held for the append alone, to delay the link's thread as little as
  // possible.
  static HRESULT Handler(void* context, DWORD id, void* message) {
    auto* self = static_cast<Recorder*>(context);
    LinkEvent seen;
    seen.id = id;
    seen.thread = std::this_thread::get_id();
    switch (id) {
      case DPN_MSGID_RECEIVE: {
        const auto* m = static_cast<DPNMSG_RECEIVE*>(message);
        seen.player = m->dpnidSender;
        // The payload is copied, so the event does not depend on the message buffer after the
        // handler returns.
        seen.bytes.assign(m->pReceiveData, m->pReceiveData + m->dwReceiveDataSize);
        break;
      }
      case DPN_MSGID_CREATE_PLAYER:
        seen.player = static_cast<DPNMSG_CREATE_PLAYER*>(message)->dpnidPlayer;
        break;
      case DPN_MSGID_DESTROY_PLAYER:
        seen.player = static_cast<DPNMSG_DESTROY_PLAYER*>(message)->dpnidPlayer;
        break;
      case DPN_MSGID_SEND_COMPLETE:
        seen.context = static_cast<DPNMSG_SEND_COMPLETE*>(message)->pvUserContext;
        seen.result = static_cast<DPNMSG_SEND_COMPLETE*>(message)->hResultCode;
        break;
      case DPN_MSGID_CONNECT_COMPLETE:
        seen.result = static_cast<DPNMSG_CONNECT_COMPLETE*>(message)->hResultCode;
        break;
      case DPN_MSGID_ENUM_HOSTS_RESPONSE: {
        const auto* m = static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(message);
        seen.maxPlayers = m->pApplicationDescription->dwMaxPlayers;
        seen.currentPlayers = m->pApplicationDescription->dwCurrentPlayers;
        break;
      }
      // Other messages, such as the connect indication and the end of a session, are recorded by
      // id and thread alone.
      default:
        break;
    }
    std::lock_guard<std::mutex> guard(self->lock_);
    self->seen_.push_back(std::move(seen));
    return DPN_OK;
  }

  // Returns a copy, so a test can walk through the events while link threads go on appending.
  std::vector<LinkEvent> Snapshot() {
    std::lock_guard<std::mutex> guard(lock_);
    return seen_;
  }
  // Counts in place: a copy of every message would hold the link's thread
  // up for longer than its time-out.
  size_t Count(DWORD id) {
    std::lock_guard<std::mutex> guard(lock_);
    size_t n = 0;
    for (const LinkEvent& s : seen_) n += s.id == id ? 1 : 0;
    return n;
  }
  // Polls until `count` messages of `id` arrived; false when they did not
  // within `seconds`, a safety net only: a loaded machine may bring them late.
  bool WaitFor(DWORD id, size_t count, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The lock is held inside Count only and is free during the sleep, so handlers can record
    // meanwhile.
    while (Count(id) < count) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

 private:
  std::mutex lock_;
  std::vector<LinkEvent> seen_;
};

// Longer than any wait of a loaded machine: the tests end links by closing
// them, and only the tests of the time-outs themselves make them short.
constexpr uint32_t kPatientMs = 60000;

// Gives a test an initialised server with its recorder, which hosts only once HostSession is
// called. Joins go to `port_`, which HostSession sets and one test points at a listener of its
// own.
class DirectPlay8Link : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDirectPlay8Timings(Timings());
    ASSERT_EQ(server_.Initialize(&host_, Recorder::Handler, 0), DPN_OK);
  }
  // The timings are shared by the whole process, so a test that shortened them must not leave them
  // to the next.
  void TearDown() override { SetDirectPlay8Timings(DirectPlay8Timings{}); }

  // Frequent searches and heartbeats; joins and quiet links given all the
  // time a loaded machine may need. A link or a connect takes the timings
  // set when its object is initialised.
  static DirectPlay8Timings Timings() {
    DirectPlay8Timings timings;
    timings.enumRetryMs = 100;
    timings.connectTimeoutMs = kPatientMs;
    timings.heartbeatMs = 40;
    timings.linkTimeoutMs = kPatientMs;
    timings.hostBindAddress = "127.0.0.1";
    return timings;
  }

  // Hosts a two-player session on a free port of 127.0.0.1.
  void HostSession(DWORD maxPlayers = 2) {
    DPN_APPLICATION_DESC description;
    description.guidApplication = kApp;
    description.dwMaxPlayers = maxPlayers;
    // Starts from the process id so that test processes running side by side seldom try the same
    // ports: process 4005 starts at 21000 + 5 * 8 = 21040. The highest start is 21000 + 3999 * 8 =
    // 52992. Being static, it moves on from session to session within one process.
    static uint16_t next = static_cast<uint16_t>(21000 + (getpid() % 4000) * 8);
    for (int attempt = 0; attempt < 50; ++attempt) {
      // The port is advanced before hosting is tried, so one that is taken is not tried again.
      port_ = next++;
      if (server_.Host(description, port_) == DPN_OK) return;
    }
    FAIL() << "no free port to host on";
  }

  // Returns the result of the connect, which is the host's verdict or a time-out. The recorder is
  // handed to the client as its context, so callers declare it before the client and it is
  // destroyed after it.
  HRESULT Join(DirectPlay8Client& client, Recorder& recorder, const GUID& app = kApp) {
    EXPECT_EQ(client.Initialize(&recorder, Recorder::Handler, 0), DPN_OK);
    // Set before connecting; the host is later asked for this name.
    client.SetClientInfo("joiner");
    DPN_APPLICATION_DESC description;
    description.guidApplication = app;
    return client.Connect(description, "127.0.0.1", port_);
  }

  // Declared before the server, which holds a pointer to it: the server is destroyed first, while
  // its recorder still exists.
  Recorder host_;
  DirectPlay8Server server_;
  uint16_t port_ = 0;
};

// A raw socket linked to the host that has not asked to join.
int RawConnect(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  // The descriptor is closed on failure, so callers have nothing to release when they get -1.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A raw socket joined to the host as the real client would, for peers that
// misbehave or vanish.
int RawJoin(uint16_t port, const GUID& app) {
  const int fd = RawConnect(port);
  if (fd < 0) return -1;
  // Sends the join request without waiting for the reply. A caller that needs the player to exist
  // waits for the host to record its creation.
  const std::vector<uint8_t> body = EncodeJoinRequest(JoinRequest{app, "raw"});
  const std::vector<uint8_t> message = EncodeWire(WireKind::JoinRequest, body.data(), body.size());
  // With MSG_NOSIGNAL a link already closed makes the send fail; otherwise it would raise SIGPIPE
  // and end the test process.
  if (send(fd, message.data(), message.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(message.size())) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST_F(DirectPlay8Link, SearchFindsTheHostAndIgnoresAnotherApplication) {
  HostSession();
  Recorder found;
  DirectPlay8Client client;
  ASSERT_EQ(client.Initialize(&found, Recorder::Handler, 0), DPN_OK);
  // A search returns DPN_OK whether or not a host answered; answers show up only as recorded
  // messages.
  ASSERT_EQ(client.EnumHosts(kOtherApp, "127.0.0.1", port_, 200), DPN_OK);
  EXPECT_EQ(found.Count(DPN_MSGID_ENUM_HOSTS_RESPONSE), 0u);
  // Searched again until the answer comes: a loaded machine may answer late.
  for (int search = 0; search < 300 && found.Count(DPN_MSGID_ENUM_HOSTS_RESPONSE) == 0; ++search) {
    ASSERT_EQ(client.EnumHosts(kApp, "127.0.0.1", port_, 200), DPN_OK);
  }
  // Exactly one: the loop stops after the first search that was answered, and that search must not
  // report the same host twice.
  ASSERT_EQ(found.Count(DPN_MSGID_ENUM_HOSTS_RESPONSE), 1u);
  const LinkEvent answer = found.Snapshot().back();
  EXPECT_EQ(answer.maxPlayers, 2u);
  // The host itself counts as a player, so a session nobody has joined shows 1 of 2.
  EXPECT_EQ(answer.currentPlayers, 1u);
  EXPECT_NE(answer.thread, std::this_thread::get_id());
}

TEST_F(DirectPlay8Link, SearchOfASilentAddressEndsAtItsTimeOut) {
  Recorder found;
  DirectPlay8Client client;
  ASSERT_EQ(client.Initialize(&found, Recorder::Handler, 0), DPN_OK);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.EnumHosts(kApp, "127.0.0.1", 9, 250), DPN_OK);
  const auto took = std::chrono::steady_clock::now() - start;
  // The bound is 10 ms under the 250 ms asked for, to allow for rounding between clocks.
  EXPECT_GE(took, std::chrono::milliseconds(240));
  // Ended by its own time-out, not by the caller's margin after it.
  EXPECT_LT(took, std::chrono::seconds(30));
  EXPECT_EQ(found.Count(DPN_MSGID_ENUM_HOSTS_RESPONSE), 0u);
}

TEST_F(DirectPlay8Link, ConnectToAListenerThatNeverAnswersTimesOut) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  // The port was left at zero, so the system picks a free one; getsockname reads it back below.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // Nothing ever calls accept. The system completes the TCP connection by itself for a listening
  // socket, so the client gets through and then waits for a join answer that does not come.
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t size = sizeof(address);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  DirectPlay8Timings timings = Timings();
  timings.connectTimeoutMs = 400;
  // Has to come before Join, which initialises the client and so fixes its timings.
  SetDirectPlay8Timings(timings);
  Recorder joiner;
  DirectPlay8Client client;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Join(client, joiner), DPNERR_TIMEDOUT);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(390));
  // Its own time-out, far short of the patient one.
  EXPECT_LT(took, std::chrono::milliseconds(kPatientMs / 2));
  // The failed join leaves no connection behind, so a send is refused at once.
  EXPECT_EQ(client.Send(reinterpret_cast<const uint8_t*>("abcdefgh"), 8, 0, nullptr, DPNSEND_GUARANTEED),
            DPNERR_NOCONNECTION);
  close(listener);
}

TEST_F(DirectPlay8Link, HostPlayerFirstThenTheClientThenItsMessagesAndAThirdIsRefused) {
  HostSession();
  Recorder joiner;
  DirectPlay8Client client;
  ASSERT_EQ(Join(client, joiner), DPN_OK);
  EXPECT_EQ(joiner.Count(DPN_MSGID_CONNECT_COMPLETE), 1u);
  const uint8_t hello[8] = {'h', 'e', 'l', 'l', 'o', 0, 0, 0};
  ASSERT_EQ(client.Send(hello, 8, 0, nullptr, DPNSEND_GUARANTEED), DPNSUCCESS_PENDING);
  // The message is the last thing to happen, so once it is recorded the snapshot below holds what
  // led up to it, in order.
  ASSERT_TRUE(host_.WaitFor(DPN_MSGID_RECEIVE, 1));
  const std::vector<LinkEvent> seen = host_.Snapshot();
  ASSERT_GE(seen.size(), 3u);
  // Hosting creates the host's own player first. The client then appears twice, as a request to
  // connect and as a player once accepted.
  EXPECT_EQ(seen[0].id, DPN_MSGID_CREATE_PLAYER);
  EXPECT_EQ(seen[1].id, DPN_MSGID_INDICATE_CONNECT);
  EXPECT_EQ(seen[2].id, DPN_MSGID_CREATE_PLAYER);
  EXPECT_NE(seen[0].player, seen[2].player);
  EXPECT_EQ(seen.back().id, DPN_MSGID_RECEIVE);
  EXPECT_EQ(seen.back().player, seen[2].player);
  std::string name;
  std::string url;
  EXPECT_EQ(server_.GetClientInfo(seen[2].player, name), DPN_OK);
  EXPECT_EQ(name, "joiner");
  EXPECT_EQ(server_.GetClientAddress(seen[2].player, url), DPN_OK);
  EXPECT_NE(url.find("hostname=127.0.0.1;"), std::string::npos) << url;

  Recorder third;
  DirectPlay8Client late;
  // The limit of 2 includes the host, so the host and the first client already fill the session.
  EXPECT_EQ(Join(late, third), DPNERR_SESSIONFULL);
  // The refused client never became a player: the count is still the host and the first client.
  EXPECT_EQ(host_.Count(DPN_MSGID_CREATE_PLAYER), 2u);
  // This covers the host's own player too, whose creation is reported from a link thread and not
  // from inside the call to Host.
  for (const LinkEvent& s : host_.Snapshot()) EXPECT_NE(s.thread, std::this_thread::get_id());
}

TEST_F(DirectPlay8Link, GuaranteedSendsArriveWholeAndInOrderBothWays) {
  HostSession();
  Recorder joiner;
  DirectPlay8Client client;
  ASSERT_EQ(Join(client, joiner), DPN_OK);
  ASSERT_TRUE(host_.WaitFor(DPN_MSGID_CREATE_PLAYER, 2));
  // Index 2 is the client's player, after the host's own player and the connect indication.
  const DPNID player = host_.Snapshot()[2].player;
  constexpr int kMany = 2000;
  std::vector<uint8_t> big(3 * 1024 * 1024);
  // A running pattern modulo 256, 3, 10, 17 and so on, so that a lost or doubled byte shows in the
  // comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + 3);
  for (int i = 0; i < kMany; ++i) {
    const uint32_t n = static_cast<uint32_t>(i);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&n);
    // The 3 MiB message goes in before number 1000, so the small ones behind it would overtake it
    // if order were not kept.
    if (i == kMany / 2) {
      // The address of `big` serves as the context that tells this completion from the numbered
      // ones.
      ASSERT_EQ(server_.SendTo(player, big.data(), static_cast<DWORD>(big.size()), 0, &big, 0), DPNSUCCESS_PENDING);
      ASSERT_EQ(client.Send(big.data(), static_cast<DWORD>(big.size()), 0, nullptr, 0), DPNSUCCESS_PENDING);
    }
    // The contexts run from 1 to 2000; adding 1 keeps the first from being null.
    ASSERT_EQ(server_.SendTo(player, bytes, 4, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)), 0),
              DPNSUCCESS_PENDING);
    ASSERT_EQ(client.Send(bytes, 4, 0, nullptr, 0), DPNSUCCESS_PENDING);
  }
  // 2001 messages: the 2000 numbers and the big one.
  ASSERT_TRUE(joiner.WaitFor(DPN_MSGID_RECEIVE, kMany + 1))
      << joiner.Count(DPN_MSGID_RECEIVE) << " received, " << joiner.Count(DPN_MSGID_TERMINATE_SESSION)
      << " terminated; host: " << host_.Count(DPN_MSGID_DESTROY_PLAYER) << " destroyed, "
      << host_.Count(DPN_MSGID_RECEIVE) << " received";
  ASSERT_TRUE(host_.WaitFor(DPN_MSGID_RECEIVE, kMany + 1));
  ASSERT_TRUE(host_.WaitFor(DPN_MSGID_SEND_COMPLETE, kMany + 1));
  for (Recorder* side : {&joiner, &host_}) {
    int next = 0;
    for (const LinkEvent& s : side->Snapshot()) {
      if (s.id != DPN_MSGID_RECEIVE) continue;
      // The big message is known by its size. It must arrive when 1000 is the next number due, and
      // it does not advance the count.
      if (s.bytes.size() == big.size()) {
        EXPECT_EQ(next, kMany / 2);
        EXPECT_TRUE(s.bytes == big);
        continue;
      }
      ASSERT_EQ(s.bytes.size(), 4u);
      uint32_t n = 0;
      std::memcpy(&n, s.bytes.data(), 4);
      EXPECT_EQ(n, static_cast<uint32_t>(next++));
    }
    // Without this, a side that had lost its last numbers would pass the loop unnoticed.
    EXPECT_EQ(next, kMany);
  }
  // Completions must come in the order of the sends as well: 1, 2, 3 and so on, leaving out the
  // big message.
  uintptr_t expected = 1;
  for (const LinkEvent& s : host_.Snapshot()) {
    if (s.id != DPN_MSGID_SEND_COMPLETE || s.context == &big) continue;
    EXPECT_EQ(s.result, DPN_OK);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s.context), expected++);
  }
}

// The debug log as the links' threads write it, waited on line by line.
class LogLines {
 public:
  // The sink keeps a pointer to this object and is called from the links' threads, so the object
  // must stay where it is until its destructor has removed the sink.
  LogLines() {
    platform::SetDebugOutputSink([this](const char* text) {
      std::lock_guard<std::mutex> guard(lock_);
      lines_.emplace_back(text ? text : "");
      arrived_.notify_all();
    });
  }
  ~LogLines() { platform::SetDebugOutputSink(nullptr); }
  // Waits until the line has been written; false when it was not within
  // the safety net of a minute.
  bool WaitFor(const std::string& line) {
    std::unique_lock<std::mutex> guard(lock_);
    // The condition runs with the lock already held, hence CountLocked: calling Count here would
    // lock the same mutex twice. It also looks at lines that came before the wait, so a line
    // written early is not missed.
    return arrived_.wait_for(guard, std::chrono::seconds(60), [&] { return CountLocked(line) > 0; });
  }
  size_t Count(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    return CountLocked(line);
  }
  std::string Text() {
    std::lock_guard<std::mutex> guard(lock_);
    std::string text;
    for (const std::string& line : lines_) text += line;
    return text;
  }

 private:
  // The caller holds `lock_`. A line must match as a whole, including its line break.
  size_t CountLocked(const std::string& line) const {
    size_t n = 0;
    for (const std::string& seen : lines_) n += seen == line ? 1 : 0;
    return n;
  }
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<std::string> lines_;
};

// The socket's own end as the host names it.
std::string EndOf(int fd) {
  // The local address of this socket is the remote address the host sees, so its port picks out
  // the link in the host's messages.
  sockaddr_in address{};
  socklen_t size = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// The result of the send is not checked; the tests look at what the host reports.
void SendWire(int fd, WireKind kind, const std::vector<uint8_t>& body) {
  const std::vector<uint8_t> message = EncodeWire(kind, body.data(), body.size());
  send(fd, message.data(), message.size(), MSG_NOSIGNAL);
}

// Every link the host closes or refuses, and every player's link that ends,
// leaves one line on the host that says whose and why; a refused join says
// so on the client too.
TEST_F(DirectPlay8Link, EveryLinkTheHostClosesOrRefusesSaysWhy) {
  HostSession();
  LogLines log;
  // The length field, low byte first, is 0x7FFFFFFF = 2147483647, the number quoted in the
  // expected lines. No body follows: the header alone must be enough for a refusal.
  const uint8_t hostile[5] = {0xFF, 0xFF, 0xFF, 0x7F, static_cast<uint8_t>(WireKind::Data)};
  const std::string turnedAway = "DirectPlay8Server - the link from ";
  const std::string beforeJoining = " is closed before it joined: ";
  // The links stay open until the cases are done, so that the host ends them for the reason under
  // test and not because the peer closed.
  std::vector<int> links;
  struct Case {
    const char* what;
    // Misbehaves on a link of its own; the line the host writes.
    std::function<std::string()> run;
  } cases[] = {
      {"data before a join",
       [&] {
         // The descriptor is stored for closing later and used here; emplace_back returns the
         // element it added.
         const int fd = links.emplace_back(RawConnect(port_));
         SendWire(fd, WireKind::Data, {1, 2, 3});
         return turnedAway + EndOf(fd) + beforeJoining + "it sent a message of kind 4 before it joined\n";
       }},
      {"a join for another program",
       [&] {
         const int fd = links.emplace_back(RawJoin(port_, kOtherApp));
         return turnedAway + EndOf(fd) + beforeJoining + "its join request is for another program\n";
       }},
      {"a join request that does not read",
       [&] {
         const int fd = links.emplace_back(RawConnect(port_));
         SendWire(fd, WireKind::JoinRequest, {1, 2, 3});
         return turnedAway + EndOf(fd) + beforeJoining + "its join request does not read\n";
       }},
      {"a malformed stream before a join",
       [&] {
         const int fd = links.emplace_back(RawConnect(port_));
         send(fd, hostile, sizeof(hostile), MSG_NOSIGNAL);
         return turnedAway + EndOf(fd) + beforeJoining +
                "malformed stream: message of 2147483647 bytes, above the cap\n";
       }},
      {"a malformed stream from a player",
       [&] {
         // Taken before joining: players of earlier cases stay in the record, so only a count one
         // higher proves that this one exists.
         const size_t players = host_.Count(DPN_MSGID_CREATE_PLAYER);
         const int fd = links.emplace_back(RawJoin(port_, kApp));
         EXPECT_TRUE(host_.WaitFor(DPN_MSGID_CREATE_PLAYER, players + 1));
         send(fd, hostile, sizeof(hostile), MSG_NOSIGNAL);
         return "DirectPlay8Server - the link of player " + std::to_string(host_.Snapshot().back().player) +
                " ends: malformed stream: message of 2147483647 bytes, above the cap\n";
       }},
      {"a second join request from a player",
       [&] {
         const size_t players = host_.Count(DPN_MSGID_CREATE_PLAYER);
         const int fd = links.emplace_back(RawJoin(port_, kApp));
         EXPECT_TRUE(host_.WaitFor(DPN_MSGID_CREATE_PLAYER, players + 1));
         // The request itself is well formed and for the right program; it is wrong only because
         // this link has already joined.
         SendWire(fd, WireKind::JoinRequest, EncodeJoinRequest(JoinRequest{kApp, "again"}));
         return "DirectPlay8Server - the link of player " + std::to_string(host_.Snapshot().back().player) +
                " ends: unexpected message kind from a joined player\n";
       }},
      {"a player that closes its link",
       [&] {
         const size_t players = host_.Count(DPN_MSGID_CREATE_PLAYER);
         const int fd = links.emplace_back(RawJoin(port_, kApp));
         EXPECT_TRUE(host_.WaitFor(DPN_MSGID_CREATE_PLAYER, players + 1));
         // Its end of the stream, without the reset a close over unread
         // heartbeats would send.
         shutdown(fd, SHUT_WR);
         return "DirectPlay8Server - the link of player " + std::to_string(host_.Snapshot().back().player) +
                " ends: the peer closed the link\n";
       }},
      {"a player the host ends",
       [&] {
         const size_t players = host_.Count(DPN_MSGID_CREATE_PLAYER);
         // The raw end stays open and silent, so the host's own call is what ends the link.
         links.push_back(RawJoin(port_, kApp));
         EXPECT_TRUE(host_.WaitFor(DPN_MSGID_CREATE_PLAYER, players + 1));
         const DPNID player = host_.Snapshot().back().player;
         server_.DestroyClient(player);
         return "DirectPlay8Server - the link of player " + std::to_string(player) + " ends: the host ended it\n";
       }},
      {"a join past the player limit",
       [&] {
         const size_t players = host_.Count(DPN_MSGID_CREATE_PLAYER);
         // The host and this player fill the two places, which makes the next join one too many.
         const int first = RawJoin(port_, kApp);
         EXPECT_TRUE(host_.WaitFor(DPN_MSGID_CREATE_PLAYER, players + 1));
         const int second = links.emplace_back(RawJoin(port_, kApp));
         const std::string line =
             "DirectPlay8Server - the join from " + EndOf(second) + " is refused: the session is full\n";
         // Waited for before `first` is closed: closing it earlier could free its place and let
         // the second join in.
         EXPECT_TRUE(log.WaitFor(line));
         close(first);
         return line;
       }},
  };
  // A case is finished only when its line is in the log. Those that join need the single free
  // place, so they cannot overlap.
  for (const Case& c : cases) {
    const std::string line = c.run();
    EXPECT_TRUE(log.WaitFor(line)) << c.what << ": " << line << "\n" << log.Text();
    // Once and no more: a link that ends must not be reported by two paths.
    EXPECT_EQ(log.Count(line), 1u) << c.what;
  }
  for (const int fd : links) {
    if (fd >= 0) close(fd);
  }
  // The refused side hears why.
  Recorder joiner;
  DirectPlay8Client client;
  // The links are closed by now, so the one place is open to this client, and the next is refused
  // as the third player.
  ASSERT_EQ(Join(client, joiner), DPN_OK);
  Recorder third;
  DirectPlay8Client late;
  EXPECT_EQ(Join(late, third), DPNERR_SESSIONFULL);
  EXPECT_TRUE(log.WaitFor("DirectPlay8Client - the host refused the join: result 0x80158610\n")) << log.Text();
}

// Every way a client can vanish ends its player on the host, and the host
// takes a new client afterwards and sees that one go too.
TEST_F(DirectPlay8Link, AClientThatVanishesIsDestroyedOnTheHostByEveryRoute) {
  HostSession();
  // Counts the losses over the whole test. The host's record is never emptied, so each route has
  // to add one more destroyed player to the total.
  size_t destroyed = 0;
  const auto expectLoss = [&](const char* route) {
    ++destroyed;
    EXPECT_TRUE(host_.WaitFor(DPN_MSGID_DESTROY_PLAYER, destroyed)) << route;
  };
  {  // closed by its program
    Recorder joiner;
    DirectPlay8Client client;
    ASSERT_EQ(Join(client, joiner), DPN_OK);
    client.Close(0);
    expectLoss("closed");
  }
  {  // its process killed
    // The child uses a raw socket only and leaves the copied server alone, because after a fork
    // the link threads do not exist in the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = RawJoin(port_, kApp);
      uint8_t reply[16];
      // The first bytes back show that the host has answered the join. SIGKILL then ends the
      // process with no cleanup of its own, and the system closes the socket.
      if (fd >= 0 && recv(fd, reply, sizeof(reply), 0) > 0) raise(SIGKILL);
      // Reached only if the join failed. _exit skips the cleanup of the copied test process, and
      // the parent notices because the child did not end by a signal.
      _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    expectLoss("killed");
  }
  {  // a joined client that sends a malformed stream
    const int fd = RawJoin(port_, kApp);
    ASSERT_GE(fd, 0);
    // Four creations in all: the host, the closed client, the killed one and this one.
    ASSERT_TRUE(host_.WaitFor(DPN_MSGID_CREATE_PLAYER, 4));
    const uint8_t hostile[5] = {0xFF, 0xFF, 0xFF, 0x7F, static_cast<uint8_t>(WireKind::Data)};
    send(fd, hostile, sizeof(hostile), MSG_NOSIGNAL);
    expectLoss("malformed");
    // Closed only after the loss was seen, so the malformed stream caused it and not the closing.
    close(fd);
  }
  // None of the routes so far may have passed anything on as a message.
  EXPECT_EQ(host_.Count(DPN_MSGID_RECEIVE), 0u);
  {  // a second link after the losses still works and is still watched
    Recorder joiner;
    DirectPlay8Client client;
    ASSERT_EQ(Join(client, joiner), DPN_OK);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(client.Send(bytes, 8, 0, nullptr, 0), DPNSUCCESS_PENDING);
    ASSERT_TRUE(host_.WaitFor(DPN_MSGID_RECEIVE, 1));
    client.Close(0);
    expectLoss("second link");
  }
}

// A client that joined and then neither reads nor writes is lost by the
// link's time-out. Alone on the host, so that no live link is given the
// short time-out.
TEST_F(DirectPlay8Link, ASilentClientIsDestroyedOnTheHostAfterTheLinkTimeOut) {
  // The fixture has already initialised the server with the patient timings, so it is closed and
  // initialised again to take the short ones.
  server_.Close(0);
  DirectPlay8Timings timings = Timings();
  timings.linkTimeoutMs = 1000;
  SetDirectPlay8Timings(timings);
  ASSERT_EQ(server_.Initialize(&host_, Recorder::Handler, 0), DPN_OK);
  HostSession();
  // Taken before the join, so the time measured includes the whole silence and cannot fall short
  // of the time-out.
  const auto start = std::chrono::steady_clock::now();
  const int fd = RawJoin(port_, kApp);
  ASSERT_GE(fd, 0);
  // Makes sure that the client was a player first, so the loss below is that of a joined link.
  ASSERT_TRUE(host_.WaitFor(DPN_MSGID_CREATE_PLAYER, 2));
  EXPECT_TRUE(host_.WaitFor(DPN_MSGID_DESTROY_PLAYER, 1));
  // Not before the time-out: the host heard it last after `start`.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(990));
  close(fd);
}

TEST_F(DirectPlay8Link, DataBeforeAJoinOrForAnotherProgramNeverReachesTheHost) {
  HostSession();
  // Speaks the protocol correctly but asks for another program, while `early` below sends data
  // without asking to join.
  const int stranger = RawJoin(port_, kOtherApp);
  ASSERT_GE(stranger, 0);
  const int early = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  ASSERT_EQ(connect(early, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  const std::vector<uint8_t> data = EncodeWire(WireKind::Data, reinterpret_cast<const uint8_t*>("payload!"), 8);
  send(early, data.data(), data.size(), MSG_NOSIGNAL);
  send(stranger, data.data(), data.size(), MSG_NOSIGNAL);
  // Both links are closed by the host without a word.
  for (const int fd : {stranger, early}) {
    uint8_t byte = 0;
    timeval wait{60, 0};  // a safety net: the host closes them at once
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    // 0 means that the host closed the link without sending a byte. A reply would give 1, and the
    // time-out -1.
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0);
    close(fd);
  }
  EXPECT_EQ(host_.Count(DPN_MSGID_RECEIVE), 0u);
  // The one player is the host's own; neither link became a second.
  EXPECT_EQ(host_.Count(DPN_MSGID_CREATE_PLAYER), 1u);
}

TEST_F(DirectPlay8Link, TheClientSeesAHostThatWentAway) {
  HostSession();
  Recorder joiner;
  DirectPlay8Client client;
  ASSERT_EQ(Join(client, joiner), DPN_OK);
  server_.Close(0);
  // Waited for before sending, so that the client has already noticed the loss when the send is
  // tried.
  EXPECT_TRUE(joiner.WaitFor(DPN_MSGID_TERMINATE_SESSION, 1));
  const uint8_t bytes[8] = {};
  EXPECT_EQ(client.Send(bytes, 8, 0, nullptr, 0), DPNERR_NOCONNECTION);
}

TEST_F(DirectPlay8Link, CloseWithSendsPendingEndsPromptlyAndCallsNoHandlerAfter) {
  HostSession();
  // A client that reads nothing: the sends could never drain, and the link
  // stays until its (patient) time-out.
  const int fd = RawJoin(port_, kApp);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(host_.WaitFor(DPN_MSGID_CREATE_PLAYER, 2));
  const DPNID player = host_.Snapshot()[2].player;
  std::vector<uint8_t> big(4 * 1024 * 1024, 0x5A);
  // 8 x 4 MiB = 32 MiB queued for a peer that takes none of it, so sends are still outstanding
  // when the server closes.
  for (int i = 0; i < 8; ++i) server_.SendTo(player, big.data(), static_cast<DWORD>(big.size()), 0, nullptr, 0);
  const auto start = std::chrono::steady_clock::now();
  server_.Close(0);
  // Half the patient time-out, 30 s: a close that waited for the link to time out would take
  // longer than this.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kPatientMs / 2));
  close(fd);
  // Counted after Close has returned. The number must not change in the next 100 ms, because the
  // owner may destroy the recorder from here on.
  const size_t after = host_.Snapshot().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(host_.Snapshot().size(), after);
}

// The stream reader over malformed and split input.
TEST(WireReader, CutsMessagesFedInPiecesAndRefusesMalformedHeaders) {
  const std::vector<uint8_t> one = EncodeWire(WireKind::Data, reinterpret_cast<const uint8_t*>("abc"), 3);
  const std::vector<uint8_t> two = EncodeWire(WireKind::Heartbeat, nullptr, 0);
  std::vector<uint8_t> stream = one;
  stream.insert(stream.end(), two.begin(), two.end());
  WireReader reader;
  WireMessage message;
  // Fed one byte at a time, so the header and the body are both split, and the reader must keep
  // partial input between calls.
  for (const uint8_t byte : stream) {
    ASSERT_TRUE(reader.Feed(&byte, 1));
  }
  ASSERT_TRUE(reader.Next(message));
  EXPECT_EQ(message.kind, WireKind::Data);
  EXPECT_EQ(message.body, (std::vector<uint8_t>{'a', 'b', 'c'}));
  ASSERT_TRUE(reader.Next(message));
  EXPECT_EQ(message.kind, WireKind::Heartbeat);
  // Both messages are taken out and nothing is left over.
  EXPECT_FALSE(reader.Next(message));

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // A header is four length bytes, low byte first, and then the kind. The length includes the kind
  // byte, so 1 is the smallest that works and 0 leaves no room for a kind. The value past the cap
  // is 0x00800002 = 8388610.
  const Case cases[] = {
      {"length 0", {0, 0, 0, 0, 4}},
      {"length past the cap", {0x02, 0x00, 0x80, 0x00, 4}},
      {"length 2^32-1", {0xFF, 0xFF, 0xFF, 0xFF, 4}},
      {"kind 0", {1, 0, 0, 0, 0}},
      {"kind 6", {1, 0, 0, 0, 6}},
  };
  for (const Case& c : cases) {
    // A fresh reader for each case, so that one refusal cannot influence the next.
    WireReader bad;
    EXPECT_FALSE(bad.Feed(c.bytes.data(), c.bytes.size())) << c.what;
    // After a refusal no message comes out, and `error` says why.
    EXPECT_FALSE(bad.Next(message)) << c.what;
    EXPECT_FALSE(bad.error.empty()) << c.what;
  }
}

TEST(WireFormat, JoinRequestsAndSearchAnswersRefuseEveryCutAndTrailingByte) {
  const std::vector<uint8_t> join = EncodeJoinRequest(JoinRequest{kApp, "name"});
  JoinRequest request;
  ASSERT_TRUE(DecodeJoinRequest(join, request));
  EXPECT_EQ(request.name, "name");
  // Tries each shorter prefix, starting from the empty one; none may pass for a complete request.
  for (size_t cut = 0; cut < join.size(); ++cut) {
    EXPECT_FALSE(DecodeJoinRequest(std::vector<uint8_t>(join.begin(), join.begin() + cut), request)) << cut;
  }
  std::vector<uint8_t> longer = join;
  // One byte too many is refused as well, so a request must fill its message exactly.
  longer.push_back(0);
  EXPECT_FALSE(DecodeJoinRequest(longer, request));

  SearchAnswer answer;
  answer.application = kApp;
  answer.maxPlayers = 2;
  answer.sessionName = std::string(400, 'x');  // cut to the cap on the wire
  const std::vector<uint8_t> bytes = EncodeSearchAnswer(answer);
  SearchAnswer back;
  ASSERT_TRUE(DecodeSearchAnswer(bytes.data(), bytes.size(), back));
  // The long name is shortened on encoding and does not fail, so the answer still decodes.
  EXPECT_EQ(back.sessionName.size(), kMaxSessionName);
  for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(DecodeSearchAnswer(bytes.data(), cut, back)) << cut;
}

}  // namespace
