// The host side: listens for links and searches, admits clients up to the
// player limit, and runs every link on its own thread.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "platform/net/DirectPlay8.h"
#include "platform/net/Link.h"
#include "platform/win32/Debug.h"

using namespace platform::net;

namespace {

// One set of timings serves both sides. Host and the client's Initialize each take a copy, so a
// change does not reach a session already running.
std::mutex timingsLock;
DirectPlay8Timings timings;

// Links that have not yet joined; more are turned away at once.
constexpr size_t kMaxWaitingLinks = 8;
// The host holds id 1 without a link of its own. Joined clients get ids from 2 up, and 0 marks a
// link that has not joined.
constexpr DPNID kHostPlayer = 1;

// Fills all 128 bits at random and sets no version or variant bits, so the value is good only for
// comparing.
GUID NewInstanceGuid() {
  std::random_device device;
  GUID guid{};
  guid.Data1 = device();
  guid.Data2 = static_cast<uint16_t>(device());
  guid.Data3 = static_cast<uint16_t>(device());
  for (uint8_t& byte : guid.Data4) byte = static_cast<uint8_t>(device());
  return guid;
}

}  // namespace

void SetDirectPlay8Timings(const DirectPlay8Timings& value) {
  std::lock_guard<std::mutex> guard(timingsLock);
  timings = value;
}

DirectPlay8Timings GetDirectPlay8Timings() {
  std::lock_guard<std::mutex> guard(timingsLock);
  return timings;
}

// The caller's thread leaves commands and reads `players` under `lock`; the host's thread alone
// works on `peers` while it runs. Clients are kept twice for that reason: as a Peer with its link,
// and as a PlayerInfo that the getters can read.
struct DirectPlay8Server::Impl {
  // Passes through id 0 while it waits to join, then either a real id or `refused` with id still
  // 0. A peer whose link.fd is negative is finished and stays in the list only until the end of
  // the turn.
  struct Peer {
    Link link;
    DPNID id = 0;  // 0 until the join is accepted
    // The time limit for joining counts from here and not from the last bytes heard, so a link
    // cannot stretch it by sending.
    uint64_t openedMs = 0;
    std::string address;
    uint16_t port = 0;
    bool refused = false;  // closes once its refusal is written
  };
  // With `destroy` set only `player` matters; otherwise it is a send of `bytes`, and `context`
  // comes back in its completion.
  struct Command {
    bool destroy = false;
    DPNID player = 0;
    std::vector<uint8_t> bytes;
    void* context = nullptr;
  };
  struct PlayerInfo {
    std::string name;
    std::string address;
    uint16_t port = 0;
  };

  void* context = nullptr;
  PFNDPNMESSAGEHANDLER handler = nullptr;
  std::string serverName;
  DPN_APPLICATION_DESC description;
  DirectPlay8Timings settings;
  int listenFd = -1;
  int searchFd = -1;
  WakePipe wake;
  std::thread thread;
  std::atomic<bool> stop{false};
  // True from Host until Shut; SendTo and DestroyClient answer DPNERR_NOTREADY without it.
  bool hosting = false;

  // Shared with the caller's thread.
  std::mutex lock;
  std::vector<Command> commands;
  // Joined clients only. The host is not in it, so each count of players adds 1.
  std::map<DPNID, PlayerInfo> players;

  // The thread's own.
  std::vector<std::unique_ptr<Peer>> peers;
  // Not set back by Shut, so an id is not given out again even when the same object hosts a second
  // time.
  DPNID nextPlayer = kHostPlayer + 1;

  // Runs the handler on the host's thread and never with `lock` held, so the handler can call
  // SendTo or GetClientInfo. Admit calls the handler directly for DPN_MSGID_INDICATE_CONNECT,
  // because there the return value counts.
  template <typename Message>
  void Emit(DWORD id, Message message) {
    message.dwSize = sizeof(Message);
    handler(context, id, &message);
  }

  void Run();
  void TakeCommands();
  void AnswerSearches();
  void Accept();
  void Serve(Peer& peer, short events);
  bool Admit(Peer& peer, const WireMessage& message);
  void Lose(Peer& peer, HRESULT reason);
  // A link that has not joined is closed unanswered; the log says why.
  void TurnAway(Peer& peer, const std::string& why);
  void Shut();
};

// Announces the host's own player before anything else, then serves commands, searches, new links
// and peers in that order each turn, and checks the time limits last.
void DirectPlay8Server::Impl::Run() {
  Emit(DPN_MSGID_CREATE_PLAYER, DPNMSG_CREATE_PLAYER{0, kHostPlayer});
  std::vector<pollfd> fds;
  while (!stop.load()) {
    fds.clear();
    fds.push_back({wake.fd(), POLLIN, 0});
    fds.push_back({listenFd, POLLIN, 0});
    fds.push_back({searchFd, POLLIN, 0});
    // Peers follow the three fixed entries in list order, so fds[3 + i] belongs to peers[i].
    for (const auto& peer : peers) {
      fds.push_back({peer->link.fd, static_cast<short>(POLLIN | (peer->link.WantsWrite() ? POLLOUT : 0)), 0});
    }
    const int waitMs = static_cast<int>(std::min<uint32_t>(settings.heartbeatMs, 50));
    if (poll(fds.data(), fds.size(), waitMs) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) wake.Drain();
    TakeCommands();
    if (fds[2].revents != 0) AnswerSearches();
    if (fds[1].revents != 0) Accept();
    // Peers accepted just now have no poll entry yet.
    const size_t polled = fds.size() - 3;
    // Nothing leaves `peers` before the erase at the end of the turn, and Accept only appends, so
    // the indexes still match. With two peers polled and one just accepted, fds holds 5 entries,
    // `polled` is 2 and the third peer waits for the next turn.
    for (size_t i = 0; i < polled && i < peers.size(); ++i) Serve(*peers[i], fds[3 + i].revents);
    const uint64_t now = NowMs();
    for (auto& peer : peers) {
      if (peer->link.fd < 0) continue;
      // The same limit covers a refused peer that does not take its refusal: its link is closed
      // here even though the message is still queued.
      if (peer->id == 0 && now - peer->openedMs > settings.connectTimeoutMs) {
        if (!peer->refused) {
          TurnAway(*peer, "it did not ask to join within " + std::to_string(settings.connectTimeoutMs) + " ms");
        } else {
          peer->link.Close(nullptr);
        }
      } else if (peer->id != 0 && now - peer->link.lastHeardMs > settings.linkTimeoutMs && !peer->link.HeardNow()) {
        peer->link.failure = "nothing heard within the link's time-out";
        Lose(*peer, DPNERR_CONNECTIONLOST);
      } else if (peer->id != 0 && !peer->link.WantsWrite() && now - peer->link.lastSentMs >= settings.heartbeatMs) {
        peer->link.Queue(WireKind::Heartbeat, nullptr, 0, nullptr, false);
        // POLLOUT alone skips reading and writes the heartbeat right away.
        Serve(*peer, POLLOUT);
      }
    }
    // The one place where peers are removed while the thread runs. Elsewhere they are only closed,
    // which keeps indexes and references valid during the turn.
    std::erase_if(peers, [](const std::unique_ptr<Peer>& peer) { return peer->link.fd < 0; });
  }
}

// Takes the whole list under `lock` and works on it afterwards, so a handler called from here can
// add commands; those wait for the next turn. Commands run in the order they were given.
void DirectPlay8Server::Impl::TakeCommands() {
  std::vector<Command> taken;
  {
    std::lock_guard<std::mutex> guard(lock);
    taken.swap(commands);
  }
  for (Command& command : taken) {
    Peer* target = nullptr;
    for (auto& peer : peers) {
      // The test of link.fd passes over a player lost to an earlier command of this same batch,
      // whose Peer is still in the list.
      if (peer->id == command.player && peer->link.fd >= 0) target = peer.get();
    }
    if (command.destroy) {
      // Without a target the player has already left and the handler has been told, so there is
      // nothing to do.
      if (target != nullptr) {
        target->link.failure = "the host ended it";
        Lose(*target, DPN_OK);
      }
      continue;
    }
    if (target == nullptr) {
      Emit(DPN_MSGID_SEND_COMPLETE, DPNMSG_SEND_COMPLETE{0, command.context, DPNERR_NOCONNECTION});
    } else if (!target->link.Queue(WireKind::Data, command.bytes.data(), command.bytes.size(), command.context, true)) {
      // Queue did not take this send, so Lose will not find it among the link's messages; it is
      // reported here.
      Emit(DPN_MSGID_SEND_COMPLETE, DPNMSG_SEND_COMPLETE{0, command.context, DPNERR_CONNECTIONLOST});
      Lose(*target, DPNERR_CONNECTIONLOST);
    }
  }
}

// Answers at most 16 datagrams a turn, so a burst of searches cannot hold up the players' links.
void DirectPlay8Server::Impl::AnswerSearches() {
  for (int round = 0; round < 16; ++round) {
    uint8_t bytes[512];
    sockaddr_in from{};
    socklen_t fromSize = sizeof(from);
    const ssize_t got = recvfrom(searchFd, bytes, sizeof(bytes), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got < 0) return;
    SearchQuery query;
    // Searches for another program, and anything else, go unanswered.
    const bool read = DecodeSearchQuery(bytes, static_cast<size_t>(got), query);
    if (!read || !(query.application == description.guidApplication)) {
      OutputDebugStringA(
          ("DirectPlay8Server - a search from " + AddressText(from) + ":" + std::to_string(ntohs(from.sin_port)) +
           " is not answered: " + (read ? "it is for another program" : "it is no search of this transport") + "\n")
              .c_str());
      continue;
    }
    SearchAnswer answer;
    answer.application = description.guidApplication;
    answer.instance = description.guidInstance;
    answer.maxPlayers = description.dwMaxPlayers;
    {
      std::lock_guard<std::mutex> guard(lock);
      // Counts the host as well: three joined clients are announced as 4, on the same scale as
      // dwMaxPlayers.
      answer.currentPlayers = static_cast<uint32_t>(players.size()) + 1;
    }
    // Returned unchanged; the searching side uses it to match the answer to its search and to
    // measure the round trip.
    answer.token = query.token;
    answer.sessionName = description.szSessionName;
    const std::vector<uint8_t> reply = EncodeSearchAnswer(answer);
    sendto(searchFd, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&from), fromSize);
  }
}

// Takes new links until the non-blocking listener has no more.
void DirectPlay8Server::Impl::Accept() {
  for (;;) {
    sockaddr_in from{};
    socklen_t fromSize = sizeof(from);
    const int fd = accept(listenFd, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (fd < 0) return;
    size_t waiting = 0;
    // Refused peers still have id 0 and count too, until their links are gone. With eight such
    // links the ninth is closed before a Peer is made for it.
    for (const auto& peer : peers) waiting += peer->id == 0 ? 1 : 0;
    if (waiting >= kMaxWaitingLinks) {
      OutputDebugStringA(("DirectPlay8Server - a link from " + AddressText(from) + ":" +
                          std::to_string(ntohs(from.sin_port)) + " is turned away: " + std::to_string(waiting) +
                          " links already wait to join\n")
                             .c_str());
      close(fd);
      continue;
    }
    // An accepted socket does not inherit this from the listener on Linux, and one blocking read
    // would stop every other link.
    SetNonBlocking(fd);
    auto peer = std::make_unique<Peer>();
    peer->link.fd = fd;
    peer->openedMs = peer->link.lastHeardMs = peer->link.lastSentMs = NowMs();
    peer->address = AddressText(from);
    peer->port = ntohs(from.sin_port);
    peers.push_back(std::move(peer));
  }
}

// Handles the first message of a link. True means the peer is now a player and Serve may read on;
// false means its link is closed or its refusal is queued, and the rest of its input is left
// alone.
bool DirectPlay8Server::Impl::Admit(Peer& peer, const WireMessage& message) {
  JoinRequest request;
  // Anything before an accepted join other than a join request for this
  // program ends the link unanswered: it never reaches the game.
  if (message.kind != WireKind::JoinRequest) {
    TurnAway(peer, "it sent a message of kind " + std::to_string(static_cast<int>(message.kind)) + " before it joined");
    return false;
  }
  if (!DecodeJoinRequest(message.body, request)) {
    TurnAway(peer, "its join request does not read");
    return false;
  }
  if (!(request.application == description.guidApplication)) {
    TurnAway(peer, "its join request is for another program");
    return false;
  }
  size_t current = 0;
  {
    std::lock_guard<std::mutex> guard(lock);
    current = players.size() + 1;
  }
  // `current` includes the host: with dwMaxPlayers 4, two clients give 3 and there is room, three
  // give 4 and the session is full. The game is not asked when it is full.
  HRESULT verdict = current >= description.dwMaxPlayers ? DPNERR_SESSIONFULL : DPN_OK;
  if (verdict == DPN_OK) {
    // The name points into `request`, so the handler must copy it to keep it. Anything but DPN_OK
    // from the handler refuses the join.
    DPNMSG_INDICATE_CONNECT indication{sizeof(DPNMSG_INDICATE_CONNECT), request.name.c_str()};
    if (handler(context, DPN_MSGID_INDICATE_CONNECT, &indication) != DPN_OK) verdict = DPNERR_GENERIC;
  }
  std::vector<uint8_t> body;
  if (verdict != DPN_OK) {
    OutputDebugStringA(
        ("DirectPlay8Server - the join from " + peer.address + ":" + std::to_string(peer.port) +
         " is refused: " + (verdict == DPNERR_SESSIONFULL ? "the session is full" : "the game refused it") + "\n")
            .c_str());
    EncodeU32(static_cast<uint32_t>(verdict), body);
    peer.link.Queue(WireKind::JoinRefused, body.data(), body.size(), nullptr, false);
    // The link stays open so the refusal can still be written; Serve closes it once the queue is
    // empty.
    peer.refused = true;
    return false;
  }
  peer.id = nextPlayer++;
  {
    std::lock_guard<std::mutex> guard(lock);
    // Entered before DPN_MSGID_CREATE_PLAYER goes out, so the handler can already ask for the
    // player's name or send to him.
    players[peer.id] = PlayerInfo{request.name, peer.address, peer.port};
  }
  EncodeU32(peer.id, body);
  // Queued before the handler hears of the player. Whatever it sends him goes through `commands`
  // and so lands behind the acceptance, which the client must read first.
  peer.link.Queue(WireKind::JoinAccepted, body.data(), body.size(), nullptr, false);
  Emit(DPN_MSGID_CREATE_PLAYER, DPNMSG_CREATE_PLAYER{0, peer.id});
  return true;
}

// Reads, handles the messages and then writes. Each step can end the link, so link.fd and
// `refused` are tested again before the next one.
void DirectPlay8Server::Impl::Serve(Peer& peer, short events) {
  if (peer.link.fd < 0) return;
  if ((events & (POLLIN | POLLHUP | POLLERR)) != 0 && !peer.refused) {
    const bool open = peer.link.Receive();
    WireMessage message;
    while (peer.link.fd >= 0 && !peer.refused && peer.link.reader.Next(message)) {
      if (peer.id == 0) {
        if (!Admit(peer, message)) break;
      } else if (message.kind == WireKind::Data) {
        Emit(DPN_MSGID_RECEIVE,
             DPNMSG_RECEIVE{0, peer.id, message.body.data(), static_cast<DWORD>(message.body.size())});
      } else if (message.kind != WireKind::Heartbeat) {
        peer.link.failure = "unexpected message kind from a joined player";
        Lose(peer, DPNERR_CONNECTIONLOST);
        return;
      }
    }
    // Looked at only after the loop, so messages that came just before the link closed are still
    // delivered.
    if (!open && peer.link.fd >= 0 && !peer.refused) {
      Lose(peer, DPNERR_CONNECTIONLOST);
      return;
    }
  }
  if (peer.link.fd >= 0 && peer.link.WantsWrite()) {
    std::vector<void*> completed;
    const bool ok = peer.link.Flush(completed);
    for (void* done : completed) Emit(DPN_MSGID_SEND_COMPLETE, DPNMSG_SEND_COMPLETE{0, done, DPN_OK});
    if (!ok) {
      Lose(peer, DPNERR_CONNECTIONLOST);
      return;
    }
  }
  // The refusal is fully handed to the socket at this point, and the link has no further use.
  if (peer.refused && !peer.link.WantsWrite()) peer.link.Close(nullptr);
}

void DirectPlay8Server::Impl::TurnAway(Peer& peer, const std::string& why) {
  OutputDebugStringA(("DirectPlay8Server - the link from " + peer.address + ":" + std::to_string(peer.port) +
                      " is closed before it joined: " + why + "\n")
                         .c_str());
  peer.link.Close(nullptr);
}

// Ends a link for any reason given in link.failure. A peer that never joined is unknown to the
// game and only gets a log line. For a player, the entry in `players` goes before the handler is
// called, so from inside it GetClientInfo already answers DPNERR_INVALIDPLAYER.
void DirectPlay8Server::Impl::Lose(Peer& peer, HRESULT reason) {
  if (peer.id == 0) {
    TurnAway(peer, peer.link.failure);
    return;
  }
  std::vector<void*> failed;
  peer.link.Close(&failed);
  OutputDebugStringA(
      ("DirectPlay8Server - the link of player " + std::to_string(peer.id) + " ends: " + peer.link.failure + "\n")
          .c_str());
  {
    std::lock_guard<std::mutex> guard(lock);
    players.erase(peer.id);
  }
  // The player goes first, so the game learns who left before the sends
  // that could not reach him come back failed.
  Emit(DPN_MSGID_DESTROY_PLAYER, DPNMSG_DESTROY_PLAYER{0, peer.id, reason});
  for (void* context : failed) Emit(DPN_MSGID_SEND_COMPLETE, DPNMSG_SEND_COMPLETE{0, context, DPNERR_CONNECTIONLOST});
  // Cleared last, because the log line, the map and the message above all need the id.
  peer.id = 0;
}

// Stops the thread first; only then may its peers and sockets be touched from here. Players get no
// DPN_MSGID_DESTROY_PLAYER and pending sends no completion. It also cleans up after a Host that
// failed halfway, and a repeated call finds nothing left to close.
void DirectPlay8Server::Impl::Shut() {
  stop = true;
  if (thread.joinable()) {
    wake.Signal();
    thread.join();
  }
  for (auto& peer : peers) peer->link.Close(nullptr);
  peers.clear();
  if (listenFd >= 0) close(listenFd);
  if (searchFd >= 0) close(searchFd);
  listenFd = searchFd = -1;
  wake.Close();
  std::lock_guard<std::mutex> guard(lock);
  players.clear();
  commands.clear();
  hosting = false;
}

DirectPlay8Server::DirectPlay8Server() : impl_(std::make_unique<Impl>()) {}

DirectPlay8Server::~DirectPlay8Server() { impl_->Shut(); }

// Only stores the handler; no thread runs and no message comes until Host.
HRESULT DirectPlay8Server::Initialize(void* context, PFNDPNMESSAGEHANDLER handler, DWORD) {
  if (handler == nullptr) return DPNERR_INVALIDPARAM;
  impl_->context = context;
  impl_->handler = handler;
  return DPN_OK;
}

HRESULT DirectPlay8Server::SetServerInfo(const std::string& name) {
  impl_->serverName = name;
  return DPN_OK;
}

// Opens both sockets and the wake pipe, then starts the thread once all it reads is in place. If
// one of them fails to open, Shut closes the others.
HRESULT DirectPlay8Server::Host(const DPN_APPLICATION_DESC& description, uint16_t port) {
  Impl& self = *impl_;
  if (self.handler == nullptr) return DPNERR_UNINITIALIZED;
  if (self.hosting || description.dwMaxPlayers < 1) return DPNERR_INVALIDPARAM;
  self.settings = GetDirectPlay8Timings();
  self.description = description;
  // AnswerSearches reads the name up to its terminator, so one is forced in case the caller filled
  // the whole array.
  self.description.szSessionName[sizeof(self.description.szSessionName) - 1] = 0;
  // Replaces whatever instance the caller passed, so each hosting can be told apart from the one
  // before.
  self.description.guidInstance = NewInstanceGuid();
  sockaddr_in address{};
  if (!ResolveIpv4(self.settings.hostBindAddress, port == 0 ? kDirectPlayDefaultPort : port, address)) {
    return DPNERR_INVALIDHOSTADDRESS;
  }
  self.listenFd = OpenTcpListener(address);
  // The same address and port serve both, which works because TCP and UDP keep separate port
  // numbers. A client thus needs only one port to search and to join.
  self.searchFd = self.listenFd >= 0 ? OpenUdp(&address) : -1;
  if (self.searchFd < 0 || !self.wake.Open()) {
    self.Shut();
    return DPNERR_GENERIC;
  }
  self.stop = false;
  self.hosting = true;
  self.thread = std::thread([&self] { self.Run(); });
  return DPN_OK;
}

// Copies the bytes before taking `lock`, which keeps the lock short and frees the caller's buffer.
// The check of `players` holds only for this moment; if the player leaves before the thread takes
// the command, the completion carries DPNERR_NOCONNECTION.
HRESULT DirectPlay8Server::SendTo(DPNID player, const uint8_t* bytes, DWORD size, DWORD, void* context, DWORD) {
  Impl& self = *impl_;
  if (bytes == nullptr || size == 0 || size > kMaxWireBody) return DPNERR_INVALIDPARAM;
  std::vector<uint8_t> copy(bytes, bytes + size);
  {
    std::lock_guard<std::mutex> guard(self.lock);
    if (!self.hosting) return DPNERR_NOTREADY;
    if (self.players.count(player) == 0) return DPNERR_NOCONNECTION;
    self.commands.push_back(Impl::Command{false, player, std::move(copy), context});
  }
  self.wake.Signal();
  return DPNSUCCESS_PENDING;
}

// DPN_OK means the order is queued. The player stays in `players` until the thread runs Lose,
// which then tells the handler.
HRESULT DirectPlay8Server::DestroyClient(DPNID player) {
  Impl& self = *impl_;
  {
    std::lock_guard<std::mutex> guard(self.lock);
    if (!self.hosting) return DPNERR_NOTREADY;
    if (self.players.count(player) == 0) return DPNERR_INVALIDPLAYER;
    self.commands.push_back(Impl::Command{true, player, {}, nullptr});
  }
  self.wake.Signal();
  return DPN_OK;
}

// Knows joined clients only; the host's own id 1 gives DPNERR_INVALIDPLAYER.
HRESULT DirectPlay8Server::GetClientInfo(DPNID player, std::string& name) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  const auto found = impl_->players.find(player);
  if (found == impl_->players.end()) return DPNERR_INVALIDPLAYER;
  name = found->second.name;
  return DPN_OK;
}

HRESULT DirectPlay8Server::GetClientAddress(DPNID player, std::string& url) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  const auto found = impl_->players.find(player);
  if (found == impl_->players.end()) return DPNERR_INVALIDPLAYER;
  // The port is the one the client's TCP link comes from, not one on which he listens.
  url =
      "x-directplay:/provider=tcpip;hostname=" + found->second.address + ";port=" + std::to_string(found->second.port);
  return DPN_OK;
}

HRESULT DirectPlay8Server::Close(DWORD) {
  impl_->Shut();
  return DPN_OK;
}
