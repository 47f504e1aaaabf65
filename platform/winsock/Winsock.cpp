/*
 * Answers the Winsock start-up and clean-up calls without doing any work, and resolves a host name
 * to one dotted IPv4 string through the system resolver.
 */
#include "platform/winsock/Winsock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

int WSAStartup(WORD versionRequested, WSADATA* data) {
  if (data) *data = WSADATA{versionRequested, versionRequested};
  return 0;
}

int WSACleanup() { return 0; }

namespace platform {

std::string HostIpv4Address(const char* hostName) {
  if (!hostName || !*hostName) return "";
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(hostName, nullptr, &hints, &list) != 0 || !list) return "";
  const sockaddr_in* chosen = nullptr;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family != AF_INET || !a->ai_addr) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    bool loopback = (ntohl(address->sin_addr.s_addr) >> 24) == 127;
    if (!chosen || (!loopback && (ntohl(chosen->sin_addr.s_addr) >> 24) == 127)) chosen = address;
    if (!loopback) break;
  }
  std::string result;
  char text[INET_ADDRSTRLEN];
  // The chosen address points into the resolver's list, so its text must be made before the list
  // is freed.
  if (chosen && ::inet_ntop(AF_INET, &chosen->sin_addr, text, sizeof text)) result = text;
  ::freeaddrinfo(list);
  return result;
}

}  // namespace platform
