#pragma once
// The DirectPlay 8 client and server the transport is written against, over
// TCP/IP: a host answers searches for its application id, accepts at most its
// player limit (the host counts as one) and refuses the rest with the
// session-full code, and carries guaranteed messages in order. Each object
// runs a thread of its own that does all the network work and calls the
// message handler; sends only queue and never block the caller. No socket
// type is visible here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/Unknown.h"
#include "platform/win32/Types.h"

using DPNID = uint32_t;

constexpr HRESULT DPN_OK = 0;
constexpr HRESULT DPNSUCCESS_PENDING = static_cast<HRESULT>(0x0015000Eu);
constexpr HRESULT DPNERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DPNERR_BUFFERTOOSMALL = static_cast<HRESULT>(0x80158060u);
constexpr HRESULT DPNERR_CONNECTIONLOST = static_cast<HRESULT>(0x801500F0u);
constexpr HRESULT DPNERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DPNERR_INVALIDPLAYER = static_cast<HRESULT>(0x80158420u);
constexpr HRESULT DPNERR_INVALIDHOSTADDRESS = static_cast<HRESULT>(0x801583B0u);
constexpr HRESULT DPNERR_NOCONNECTION = static_cast<HRESULT>(0x80158470u);
constexpr HRESULT DPNERR_NOTHOSTING = static_cast<HRESULT>(0x801584E0u);
constexpr HRESULT DPNERR_NOTREADY = static_cast<HRESULT>(0x801584F0u);
constexpr HRESULT DPNERR_SESSIONFULL = static_cast<HRESULT>(0x80158610u);
constexpr HRESULT DPNERR_TIMEDOUT = static_cast<HRESULT>(0x80158620u);
constexpr HRESULT DPNERR_UNINITIALIZED = static_cast<HRESULT>(0x80158630u);

constexpr uint32_t DPN_MSGID_CONNECT_COMPLETE = 0xFFFF0005;
constexpr uint32_t DPN_MSGID_CREATE_PLAYER = 0xFFFF0007;
constexpr uint32_t DPN_MSGID_DESTROY_PLAYER = 0xFFFF0009;
constexpr uint32_t DPN_MSGID_ENUM_HOSTS_RESPONSE = 0xFFFF000C;
constexpr uint32_t DPN_MSGID_INDICATE_CONNECT = 0xFFFF000E;
constexpr uint32_t DPN_MSGID_RECEIVE = 0xFFFF0011;
constexpr uint32_t DPN_MSGID_SEND_COMPLETE = 0xFFFF0014;
constexpr uint32_t DPN_MSGID_TERMINATE_SESSION = 0xFFFF0016;

constexpr uint32_t DPNSESSION_CLIENT_SERVER = 0x0001;
constexpr uint32_t DPNSEND_GUARANTEED = 0x0008;
constexpr uint32_t DPNCANCEL_ALL_OPERATIONS = 0x8000;

// The description of a session: what a host is started with and what a
// search answer carries.
struct DPN_APPLICATION_DESC {
  DWORD dwSize = sizeof(DPN_APPLICATION_DESC);
  DWORD dwFlags = DPNSESSION_CLIENT_SERVER;
  GUID guidInstance{};
  GUID guidApplication{};
  DWORD dwMaxPlayers = 0;
  DWORD dwCurrentPlayers = 0;
  char szSessionName[256] = {};
};

// The messages handed to a handler; each begins with its own size.
struct DPNMSG_RECEIVE {
  DWORD dwSize;
  DPNID dpnidSender;
  const uint8_t* pReceiveData;
  DWORD dwReceiveDataSize;
};
struct DPNMSG_CREATE_PLAYER {
  DWORD dwSize;
  DPNID dpnidPlayer;
};
struct DPNMSG_DESTROY_PLAYER {
  DWORD dwSize;
  DPNID dpnidPlayer;
  HRESULT hResultCode;  // DPN_OK for a player that left or was destroyed, else why the link ended
};
struct DPNMSG_SEND_COMPLETE {
  DWORD dwSize;
  void* pvUserContext;
  HRESULT hResultCode;
};
struct DPNMSG_CONNECT_COMPLETE {
  DWORD dwSize;
  HRESULT hResultCode;
};
struct DPNMSG_TERMINATE_SESSION {
  DWORD dwSize;
  HRESULT hResultCode;
};
struct DPNMSG_INDICATE_CONNECT {
  DWORD dwSize;
  const char* pszPlayerName;
};
struct DPNMSG_ENUM_HOSTS_RESPONSE {
  DWORD dwSize;
  const DPN_APPLICATION_DESC* pApplicationDescription;
  const char* pszSenderAddress;  // dotted IPv4 text
  DWORD dwSenderPort;
  DWORD dwRoundTripLatencyMS;
};

// Called on the object's own thread; returns DPN_OK (to an indicated connect:
// anything else refuses it).
using PFNDPNMESSAGEHANDLER = HRESULT (*)(void* context, DWORD messageId, void* message);

// The link's timings, one setting for the process (tests shorten them).
struct DirectPlay8Timings {
  uint32_t enumRetryMs = 1500;              // the provider's default search retry interval
  uint32_t connectTimeoutMs = 5000;         // a connect that gets no answer fails after this
  uint32_t heartbeatMs = 1000;              // a quiet link sends a heartbeat this often
  uint32_t linkTimeoutMs = 20000;           // a link that hears nothing this long is lost
  std::string hostBindAddress = "0.0.0.0";  // where a host listens (tests: 127.0.0.1)
};
void SetDirectPlay8Timings(const DirectPlay8Timings& timings);
DirectPlay8Timings GetDirectPlay8Timings();

// The port a host uses when it is given none.
constexpr uint16_t kDirectPlayDefaultPort = 2302;

class DirectPlay8Server {
 public:
  DirectPlay8Server();
  ~DirectPlay8Server();
  DirectPlay8Server(const DirectPlay8Server&) = delete;
  DirectPlay8Server& operator=(const DirectPlay8Server&) = delete;

  HRESULT Initialize(void* context, PFNDPNMESSAGEHANDLER handler, DWORD flags);
  HRESULT SetServerInfo(const std::string& name);
  // Listens on `port` (TCP for links, UDP for searches) and starts the thread;
  // the host's own player is created first.
  HRESULT Host(const DPN_APPLICATION_DESC& description, uint16_t port);
  // Queues one guaranteed message to a client; its SEND_COMPLETE carries
  // `context`. DPNERR_NOCONNECTION when that player is gone.
  HRESULT SendTo(DPNID player, const uint8_t* bytes, DWORD size, DWORD timeoutMs, void* context, DWORD flags);
  HRESULT DestroyClient(DPNID player);
  HRESULT GetClientInfo(DPNID player, std::string& name);
  // The client's address as a URL: "x-directplay:/provider=tcpip;hostname=A;port=P".
  HRESULT GetClientAddress(DPNID player, std::string& url);
  // Ends every link and the thread; no handler call follows.
  HRESULT Close(DWORD flags);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class DirectPlay8Client {
 public:
  DirectPlay8Client();
  ~DirectPlay8Client();
  DirectPlay8Client(const DirectPlay8Client&) = delete;
  DirectPlay8Client& operator=(const DirectPlay8Client&) = delete;

  HRESULT Initialize(void* context, PFNDPNMESSAGEHANDLER handler, DWORD flags);
  HRESULT SetClientInfo(const std::string& name);
  // Asks `hostText`:`port` for sessions of `application` and returns when
  // `timeoutMs` has passed; each answer reaches the handler meanwhile.
  HRESULT EnumHosts(const GUID& application, const std::string& hostText, uint16_t port, DWORD timeoutMs);
  // Joins the session `description` names at that address; returns when the
  // host accepted or refused (DPNERR_SESSIONFULL) or the time-out ran out.
  HRESULT Connect(const DPN_APPLICATION_DESC& description, const std::string& hostText, uint16_t port);
  HRESULT Send(const uint8_t* bytes, DWORD size, DWORD timeoutMs, void* context, DWORD flags);
  HRESULT CancelAsyncOperation(DWORD flags);
  HRESULT Close(DWORD flags);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
