/*
 * Registers the core classes and looks up the local address, opening the network stack only for
 * that look-up.
 */
#include "core/GameHeaderStatics.h"

#include <string>

#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "platform/winsock/Winsock.h"

void RegisterCoreClasses() { TQ_Util::Object::RegisterClass(); }

String GetLocalIpAddress() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 0), &data) != 0) return String();
  String address;
  char hostName[260] = {};
  if (gethostname(hostName, sizeof(hostName)) != SOCKET_ERROR) {
    // A name that fills the buffer may arrive without its terminating 0.
    hostName[sizeof(hostName) - 1] = '\0';
    address = String(platform::HostIpv4Address(hostName).c_str());
  }
  // Balances the successful WSAStartup, also when the host name could not be read.
  WSACleanup();
  return address;
}
