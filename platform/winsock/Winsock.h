#pragma once
// The little of Winsock the game uses: start-up and clean-up around finding
// the local machine's address for the multiplayer screen. gethostname is the
// system's own (same meaning: 0 on success, SOCKET_ERROR when the name does
// not fit). The network sessions themselves live in platform/net.
#include <unistd.h>

#include <string>

#include "platform/win32/Types.h"

constexpr int SOCKET_ERROR = -1;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
};

constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }

// Nothing to start on this system: fills `data` with the version asked for
// and returns 0.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();

namespace platform {

// The dotted IPv4 address ("a.b.c.d") of `hostName`: the first address the
// lookup gives that is not a loopback address, else the first one; empty
// when the name is empty or cannot be resolved.
std::string HostIpv4Address(const char* hostName);

}  // namespace platform
