// The joining side: searches one address for hosts of the program, joins one,
// and runs its link on its own thread. The synchronous search and connect
// wait for that thread, which calls the handler meanwhile.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/DirectPlay8.h"
#include "platform/net/Link.h"
#include "platform/win32/Debug.h"

using namespace platform::net;

namespace {

// Matches the id under which the host announces itself, so the sender in every DPN_MSGID_RECEIVE
// on this side is 1.
constexpr DPNID kHostPlayerId = 1;

}  // namespace

// The caller's thread writes a request, sends or a cancel under `lock` and signals `wake`; Run
// then takes them over in TakeRequests and acts on them. Fields marked as the thread's own need no
// lock, because Close touches them only after it has joined the thread.
struct DirectPlay8Client::Impl {
  // Searching owns searchFd; Connecting, Joining and Joined own link.fd. Connecting waits for TCP,
  // Joining for the host's answer to the join request. A search ends back in Idle, and so does a
  // connect that fails.
  enum class Phase { Idle, Searching, Connecting, Joining, Joined };

  void* context = nullptr;
  PFNDPNMESSAGEHANDLER handler = nullptr;
  std::string playerName;
  DirectPlay8Timings settings;
  WakePipe wake;
  std::thread thread;
  std::atomic<bool> stop{false};
  // Tells the caller's thread that `phase` is Joined, since `phase` itself is not for it to read.
  // Each change of phase into or out of Joined must update this too.
  std::atomic<bool> connected{false};

  // Shared with the caller's thread, under `lock`.
  std::mutex lock;
  std::condition_variable done;
  bool requestPending = false;  // a search or connect waits for the thread
  // What RunRequest waits on. Finish sets it together with requestResult under `lock`, so the
  // woken caller reads the result that belongs to it.
  bool requestDone = false;
  HRESULT requestResult = DPN_OK;
  // Only Idle, Searching or Connecting. TakeRequests puts it back to Idle as it reads it, so one
  // request starts one search or connect.
  Phase requested = Phase::Idle;
  sockaddr_in target{};
  GUID application{};
  uint64_t searchEndMs = 0;
  // The bytes of each send with the caller's context, which goes back to the handler in
  // DPN_MSGID_SEND_COMPLETE.
  std::vector<std::pair<std::vector<uint8_t>, void*>> sends;
  bool cancel = false;

  // The thread's own.
  Phase phase = Phase::Idle;
  int searchFd = -1;
  uint32_t searchToken = 0;
  // Ends a search, or a connect as a whole: TCP and the host's answer share one limit. It has no
  // meaning once Joined.
  uint64_t deadlineMs = 0;
  Link link;

  // Calls the handler on the client's thread and returns when it does, so pointers inside a
  // message need to live only that long. It is never called with `lock` held, which lets the
  // handler call Send.
  template <typename Message>
  void Emit(DWORD id, Message message) {
    message.dwSize = sizeof(Message);
    handler(context, id, &message);
  }

  void Run();
  void TakeRequests();
  void ReadAnswers();
  void Serve(short events);
  void Finish(HRESULT result);
  void Lose(HRESULT reason);
};

// Ends a search or connect and releases the caller in RunRequest. Only DPN_OK while Joining leads
// to Joined; a search that ran its time also passes DPN_OK but lands in Idle.
void DirectPlay8Client::Impl::Finish(HRESULT result) {
  if (searchFd >= 0) close(searchFd);
  searchFd = -1;
  if (result != DPN_OK && phase != Phase::Searching) link.Close(nullptr);
  phase = result == DPN_OK && phase == Phase::Joining ? Phase::Joined : Phase::Idle;
  // Set before requestDone, so a caller who returns from Connect with DPN_OK can Send at once.
  connected = phase == Phase::Joined;
  std::lock_guard<std::mutex> guard(lock);
  requestDone = true;
  requestResult = result;
  done.notify_all();
}

// Ends a joined link that failed. `connected` and `phase` change before the handler hears of it,
// so a Send from inside the handler is already refused. Close empties the queue into `failed`, and
// those contexts come back after the terminate message.
void DirectPlay8Client::Impl::Lose(HRESULT reason) {
  OutputDebugStringA(("DirectPlay8Client - the link to the host ends: " + link.failure + "\n").c_str());
  std::vector<void*> failed;
  link.Close(&failed);
  connected = false;
  phase = Phase::Idle;
  Emit(DPN_MSGID_TERMINATE_SESSION, DPNMSG_TERMINATE_SESSION{0, reason});
  for (void* sent : failed) Emit(DPN_MSGID_SEND_COMPLETE, DPNMSG_SEND_COMPLETE{0, sent, DPNERR_CONNECTIONLOST});
}

// Copies the shared fields under `lock` and acts after releasing it, because acting can call the
// handler, and a Send from there takes the same non-recursive mutex.
void DirectPlay8Client::Impl::TakeRequests() {
  std::vector<std::pair<std::vector<uint8_t>, void*>> taken;
  Phase start = Phase::Idle;
  bool cancelled = false;
  {
    std::lock_guard<std::mutex> guard(lock);
    taken.swap(sends);
    start = requested;
    requested = Phase::Idle;
    cancelled = cancel;
    cancel = false;
  }
  // A joined link closes quietly: no terminate message, and nullptr means its queued contexts are
  // dropped. A running search or connect goes through Finish instead, because a caller may be
  // waiting for its result.
  if (cancelled && phase != Phase::Idle) {
    if (phase == Phase::Joined) {
      link.Close(nullptr);
      connected = false;
      phase = Phase::Idle;
    } else {
      Finish(DPNERR_GENERIC);
    }
  }
  if (start == Phase::Searching) {
    searchFd = OpenUdp(nullptr);
    // The token both names this search and records when it began. The host sends it back
    // unchanged, so ReadAnswers can drop answers to earlier searches and work out the round trip
    // without keeping a table.
    searchToken = static_cast<uint32_t>(NowMs());
    SearchQuery query{application, searchToken};
    const std::vector<uint8_t> bytes = EncodeSearchQuery(query);
    if (searchFd < 0 || sendto(searchFd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                               sizeof(target)) < 0) {
      Finish(DPNERR_GENERIC);
    } else {
      phase = Phase::Searching;
      deadlineMs = searchEndMs;
    }
  } else if (start == Phase::Connecting) {
    // Link::Close leaves the reader as it was, so a fresh Link keeps a half-read message of an
    // earlier connection from running into this one.
    link = Link();
    link.fd = StartTcpConnect(target);
    deadlineMs = NowMs() + settings.connectTimeoutMs;
    phase = Phase::Connecting;
    if (link.fd < 0) {
      Finish(DPNERR_NOCONNECTION);
    } else {
      // Queued while TCP is still connecting. Nothing is written until Serve finds the connection
      // made, and then this is the first message the host reads.
      JoinRequest request{application, playerName};
      const std::vector<uint8_t> body = EncodeJoinRequest(request);
      link.Queue(WireKind::JoinRequest, body.data(), body.size(), nullptr, false);
    }
  }
  // Sends come last, after a cancel or new request has settled the phase. A send that does not fit
  // is not in the link's queue, so Lose cannot report it and it gets its own completion first.
  // Lose leaves the phase Idle, so the sends behind it come back with DPNERR_NOCONNECTION.
  for (auto& [bytes, sent] : taken) {
    if (phase != Phase::Joined) {
      Emit(DPN_MSGID_SEND_COMPLETE, DPNMSG_SEND_COMPLETE{0, sent, DPNERR_NOCONNECTION});
    } else if (!link.Queue(WireKind::Data, bytes.data(), bytes.size(), sent, true)) {
      Emit(DPN_MSGID_SEND_COMPLETE, DPNMSG_SEND_COMPLETE{0, sent, DPNERR_CONNECTIONLOST});
      Lose(DPNERR_CONNECTIONLOST);
    }
  }
}

// Takes at most 16 datagrams a turn, so a flood of answers cannot keep Run from its deadline
// check. A negative result normally means the non-blocking socket is empty.
void DirectPlay8Client::Impl::ReadAnswers() {
  for (int round = 0; round < 16; ++round) {
    uint8_t bytes[512];
    sockaddr_in from{};
    socklen_t fromSize = sizeof(from);
    const ssize_t got = recvfrom(searchFd, bytes, sizeof(bytes), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got < 0) return;
    SearchAnswer answer;
    // Only the searched address speaks for its sessions, and only of this
    // program, to this search.
    const char* ignored = nullptr;
    // Both sides are in network byte order, so they compare without conversion.
    if (from.sin_addr.s_addr != target.sin_addr.s_addr || from.sin_port != target.sin_port) {
      ignored = "it is not the searched address";
    } else if (!DecodeSearchAnswer(bytes, static_cast<size_t>(got), answer)) {
      ignored = "it does not read";
    } else if (!(answer.application == application)) {
      ignored = "it is for another program";
    } else if (answer.token != searchToken) {
      ignored = "it answers another search";
    }
    if (ignored != nullptr) {
      OutputDebugStringA(("DirectPlay8Client - an answer from " + AddressText(from) + ":" +
                          std::to_string(ntohs(from.sin_port)) + " is ignored: " + ignored + "\n")
                             .c_str());
      continue;
    }
    DPN_APPLICATION_DESC description;
    description.guidApplication = answer.application;
    description.guidInstance = answer.instance;
    description.dwMaxPlayers = answer.maxPlayers;
    description.dwCurrentPlayers = answer.currentPlayers;
    // string::copy adds no terminator, so the limit keeps the last byte out of its reach and cuts
    // a longer name.
    answer.sessionName.copy(description.szSessionName, sizeof(description.szSessionName) - 1);
    const std::string sender = AddressText(from);
    // `description` and `sender` live on this stack, so the handler must copy what it wants to
    // keep. The round trip is an unsigned 32-bit difference and survives a wrap of the clock:
    // token 0xFFFFFFF0 answered at 0x00000010 gives 0x20, or 32 ms.
    Emit(DPN_MSGID_ENUM_HOSTS_RESPONSE,
         DPNMSG_ENUM_HOSTS_RESPONSE{0, &description, sender.c_str(), ntohs(from.sin_port),
                                    static_cast<DWORD>(static_cast<uint32_t>(NowMs()) - answer.token)});
  }
}

// Moves the link on by what poll reported: end of the TCP connect, then reading, then writing. One
// call can pass through several phases, so the phase is tested again at each step.
void DirectPlay8Client::Impl::Serve(short events) {
  // A non-blocking connect reports its end as writable whether it worked or not; ConnectError
  // tells which.
  if (phase == Phase::Connecting && (events & (POLLOUT | POLLERR | POLLHUP)) != 0) {
    if (ConnectError(link.fd) != 0) {
      Emit(DPN_MSGID_CONNECT_COMPLETE, DPNMSG_CONNECT_COMPLETE{0, DPNERR_NOCONNECTION});
      Finish(DPNERR_NOCONNECTION);
      return;
    }
    phase = Phase::Joining;
    // Both clocks start when TCP is up, so the time spent connecting does not count as silence.
    link.lastHeardMs = link.lastSentMs = NowMs();
  }
  if (phase != Phase::Joining && phase != Phase::Joined) return;
  if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) {
    // The messages already gathered are handled before `open` is looked at, so what the host sent
    // just before closing still reaches the handler.
    const bool open = link.Receive();
    WireMessage message;
    while (link.fd >= 0 && link.reader.Next(message)) {
      // The first message decides the join. After an acceptance the loop goes on as Joined, so
      // data that arrived in the same read is delivered in this call.
      if (phase == Phase::Joining) {
        uint32_t code = 0;
        HRESULT result = DPNERR_GENERIC;
        if (message.kind == WireKind::JoinAccepted && DecodeU32(message.body, code)) {
          result = DPN_OK;
        } else if (message.kind == WireKind::JoinRefused && DecodeU32(message.body, code)) {
          // A refusal that carries DPN_OK must not pass for success, so it becomes DPNERR_GENERIC.
          result = static_cast<HRESULT>(code) == DPN_OK ? DPNERR_GENERIC : static_cast<HRESULT>(code);
          char text[96];
          std::snprintf(text, sizeof text, "DirectPlay8Client - the host refused the join: result 0x%08x\n", code);
          OutputDebugStringA(text);
        } else {
          OutputDebugStringA(("DirectPlay8Client - the host's answer to the join (a message of kind " +
                              std::to_string(static_cast<int>(message.kind)) + ") does not read\n")
                                 .c_str());
        }
        Emit(DPN_MSGID_CONNECT_COMPLETE, DPNMSG_CONNECT_COMPLETE{0, result});
        Finish(result);
        if (result != DPN_OK) return;
      } else if (message.kind == WireKind::Data) {
        Emit(DPN_MSGID_RECEIVE,
             DPNMSG_RECEIVE{0, kHostPlayerId, message.body.data(), static_cast<DWORD>(message.body.size())});
      } else if (message.kind != WireKind::Heartbeat) {
        link.failure = "unexpected message kind from the host";
        Lose(DPNERR_CONNECTIONLOST);
        return;
      }
    }
    if (!open) {
      if (phase == Phase::Joining) {
        Emit(DPN_MSGID_CONNECT_COMPLETE, DPNMSG_CONNECT_COMPLETE{0, DPNERR_NOCONNECTION});
        Finish(DPNERR_NOCONNECTION);
      } else if (phase == Phase::Joined) {
        Lose(DPNERR_CONNECTIONLOST);
      }
      return;
    }
  }
  if (link.fd >= 0 && link.WantsWrite()) {
    std::vector<void*> completed;
    const bool ok = link.Flush(completed);
    // Sends that went out whole are reported as done even if a later one failed in the same Flush;
    // the rest come back through Lose.
    for (void* sent : completed) Emit(DPN_MSGID_SEND_COMPLETE, DPNMSG_SEND_COMPLETE{0, sent, DPN_OK});
    if (!ok) {
      if (phase == Phase::Joined) {
        Lose(DPNERR_CONNECTIONLOST);
      } else {
        Finish(DPNERR_NOCONNECTION);
      }
    }
  }
}

// Each turn waits, takes requests, serves the one open socket and then checks the time limits. The
// handler runs inside these steps, so a slow handler delays all of them.
void DirectPlay8Client::Impl::Run() {
  std::vector<pollfd> fds;
  while (!stop.load()) {
    fds.clear();
    fds.push_back({wake.fd(), POLLIN, 0});
    if (phase == Phase::Searching) fds.push_back({searchFd, POLLIN, 0});
    const bool linked = phase == Phase::Connecting || phase == Phase::Joining || phase == Phase::Joined;
    if (linked) {
      // Poll reports errors and hang-ups unasked. While connecting, only writability is requested,
      // as that marks the end of the connect.
      const bool writing = phase == Phase::Connecting || link.WantsWrite();
      fds.push_back(
          {link.fd, static_cast<short>((phase == Phase::Connecting ? 0 : POLLIN) | (writing ? POLLOUT : 0)), 0});
    }
    // Limits are checked once a turn, so the wait is kept short: a heartbeat of 2000 ms gives 50,
    // one of 20 ms gives 20.
    const int waitMs = static_cast<int>(std::min<uint32_t>(settings.heartbeatMs, 50));
    if (poll(fds.data(), fds.size(), waitMs) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) wake.Drain();
    const Phase polledPhase = phase;
    const short events = fds.size() > 1 ? fds[1].revents : 0;
    TakeRequests();
    // If TakeRequests changed the phase, these events belong to a socket it may have closed, so
    // they are dropped and the next poll asks again.
    if (phase == polledPhase && events != 0) {
      if (phase == Phase::Searching) {
        ReadAnswers();
      } else if (linked) {
        Serve(events);
      }
    }
    const uint64_t now = NowMs();
    if ((phase == Phase::Searching || phase == Phase::Connecting || phase == Phase::Joining) && now >= deadlineMs) {
      if (phase != Phase::Searching) Emit(DPN_MSGID_CONNECT_COMPLETE, DPNMSG_CONNECT_COMPLETE{0, DPNERR_TIMEDOUT});
      // Running out of time is the normal end of a search, with or without answers, hence DPN_OK;
      // for a connect it is a failure.
      Finish(phase == Phase::Searching ? DPN_OK : DPNERR_TIMEDOUT);
    } else if (phase == Phase::Joined && now - link.lastHeardMs > settings.linkTimeoutMs && !link.HeardNow()) {
      link.failure = "nothing heard within the link's time-out";
      Lose(DPNERR_CONNECTIONLOST);
    } else if (phase == Phase::Joined && !link.WantsWrite() && now - link.lastSentMs >= settings.heartbeatMs) {
      link.Queue(WireKind::Heartbeat, nullptr, 0, nullptr, false);
      Serve(POLLOUT);
    }
  }
}

DirectPlay8Client::DirectPlay8Client() : impl_(std::make_unique<Impl>()) {}

// The thread must be joined before `impl_` goes, since it works on that object and destroying a
// joinable std::thread ends the program.
DirectPlay8Client::~DirectPlay8Client() { Close(0); }

// The timings are copied here, so later changes wait for the next Initialize. The thread starts
// last because it reads everything set above it. After Close the client can be initialized again.
HRESULT DirectPlay8Client::Initialize(void* context, PFNDPNMESSAGEHANDLER handler, DWORD) {
  Impl& self = *impl_;
  if (handler == nullptr) return DPNERR_INVALIDPARAM;
  if (self.thread.joinable()) return DPNERR_GENERIC;
  self.context = context;
  self.handler = handler;
  self.settings = GetDirectPlay8Timings();
  if (!self.wake.Open()) return DPNERR_GENERIC;
  self.stop = false;
  self.thread = std::thread([&self] { self.Run(); });
  return DPN_OK;
}

// The name travels in the join request, so it must be set before Connect; a later change does not
// reach the host.
HRESULT DirectPlay8Client::SetClientInfo(const std::string& name) {
  impl_->playerName = name.substr(0, kMaxPlayerName);
  return DPN_OK;
}

namespace {

// Hands a search or connect to the client's thread and waits for its end.
HRESULT RunRequest(DirectPlay8Client::Impl& self, DirectPlay8Client::Impl::Phase phase, const GUID& application,
                   const std::string& hostText, uint16_t port, uint64_t waitMs) {
  if (!self.thread.joinable()) return DPNERR_UNINITIALIZED;
  sockaddr_in target{};
  // Done before taking `lock`, because a name lookup can block and the client's thread needs the
  // lock meanwhile.
  if (!ResolveIpv4(hostText, port == 0 ? kDirectPlayDefaultPort : port, target)) return DPNERR_INVALIDHOSTADDRESS;
  std::unique_lock<std::mutex> guard(self.lock);
  if (self.requestPending || self.connected) return DPNERR_GENERIC;
  self.requestPending = true;
  self.requestDone = false;
  self.requested = phase;
  self.target = target;
  self.application = application;
  // At clock 10000 with waitMs 3000 the search ends at 13000, while the caller waits up to 5000
  // ms, so the thread's own result normally comes first.
  self.searchEndMs = NowMs() + waitMs;
  self.wake.Signal();
  // The thread always ends a request by its deadline; the margin only guards
  // against a thread that stopped.
  const bool ended =
      self.done.wait_for(guard, std::chrono::milliseconds(waitMs + 2000), [&] { return self.requestDone; });
  self.requestPending = false;
  if (!ended) {
    // Nobody waits for this request any more, so the thread is told to drop it.
    self.cancel = true;
    self.wake.Signal();
    return DPNERR_TIMEDOUT;
  }
  return self.requestResult;
}

}  // namespace

HRESULT DirectPlay8Client::EnumHosts(const GUID& application, const std::string& hostText, uint16_t port,
                                     DWORD timeoutMs) {
  return RunRequest(*impl_, Impl::Phase::Searching, application, hostText, port, timeoutMs);
}

HRESULT DirectPlay8Client::Connect(const DPN_APPLICATION_DESC& description, const std::string& hostText,
                                   uint16_t port) {
  // Only the program's GUID is used from the description. The wait equals the limit the thread
  // sets itself for a connect.
  return RunRequest(*impl_, Impl::Phase::Connecting, description.guidApplication, hostText, port,
                    impl_->settings.connectTimeoutMs);
}

// The bytes are copied, so the caller may reuse the buffer at once. DPNSUCCESS_PENDING says only
// that the send is queued; its result comes later with `context`. If the link ends in between,
// TakeRequests reports DPNERR_NOCONNECTION.
HRESULT DirectPlay8Client::Send(const uint8_t* bytes, DWORD size, DWORD, void* context, DWORD) {
  Impl& self = *impl_;
  if (bytes == nullptr || size == 0 || size > kMaxWireBody) return DPNERR_INVALIDPARAM;
  if (!self.connected) return DPNERR_NOCONNECTION;
  std::vector<uint8_t> copy(bytes, bytes + size);
  {
    std::lock_guard<std::mutex> guard(self.lock);
    self.sends.emplace_back(std::move(copy), context);
  }
  self.wake.Signal();
  return DPNSUCCESS_PENDING;
}

// Takes no account of which operation is meant: it drops sends not yet taken, without a
// completion, and ends whatever runs, a joined link included.
HRESULT DirectPlay8Client::CancelAsyncOperation(DWORD) {
  Impl& self = *impl_;
  {
    std::lock_guard<std::mutex> guard(self.lock);
    self.sends.clear();
    self.cancel = true;
  }
  if (self.thread.joinable()) self.wake.Signal();
  return DPN_OK;
}

// The join comes first; after it the thread's own fields can be touched here. A second call finds
// nothing open and does no harm. The handler gets no message for the link closed here.
HRESULT DirectPlay8Client::Close(DWORD) {
  Impl& self = *impl_;
  self.stop = true;
  if (self.thread.joinable()) {
    self.wake.Signal();
    self.thread.join();
  }
  self.link.Close(nullptr);
  if (self.searchFd >= 0) close(self.searchFd);
  self.searchFd = -1;
  self.wake.Close();
  self.phase = Impl::Phase::Idle;
  self.connected = false;
  std::lock_guard<std::mutex> guard(self.lock);
  self.sends.clear();
  self.requested = Impl::Phase::Idle;
  self.cancel = false;
  return DPN_OK;
}
