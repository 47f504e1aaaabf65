/*
 * Checks the start-up of Winsock and the lookup of a host's IPv4 address as text, where an empty
 * text means that none was found.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/winsock/Winsock.h"

namespace {

bool IsDottedQuad(const std::string& s) {
  static const std::regex quad(R"((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3}))");
  std::smatch m;
  if (!std::regex_match(s, m, quad)) return false;
  for (int i = 1; i <= 4; ++i) {
    // At most three digits reach stoi, so it cannot overflow.
    if (std::stoi(m[i]) > 255) return false;
  }
  return true;
}

TEST(Winsock, LocalAddressTheWayTheMultiplayerScreenAsksForIt) {
  WSADATA data{};
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 0), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 0));
  char name[260] = {};
  std::string address;
  if (gethostname(name, sizeof name) == 0) address = platform::HostIpv4Address(name);
  EXPECT_EQ(WSACleanup(), 0);
  // A machine may have no IPv4 address for its own name, so empty passes too.
  EXPECT_TRUE(address.empty() || IsDottedQuad(address)) << address;
}

TEST(Winsock, KnownAndMissingNames) {
  EXPECT_EQ(platform::HostIpv4Address("localhost"), "127.0.0.1");
  EXPECT_EQ(platform::HostIpv4Address("10.1.2.3"), "10.1.2.3");
  EXPECT_EQ(platform::HostIpv4Address(""), "");
  EXPECT_EQ(platform::HostIpv4Address(nullptr), "");
}

}  // namespace
