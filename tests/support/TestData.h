#pragma once
// The checked-in fixture files under tests/data/ (see the README there for
// the command that made each).
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The host path of tests/data/<name>.
std::string TestDataPath(const std::string& name);
// The bytes of tests/data/<name>; empty (with a test failure) when it
// cannot be read.
std::vector<uint8_t> ReadTestData(const std::string& name);

}  // namespace testing_support
