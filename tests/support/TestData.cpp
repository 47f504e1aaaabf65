/*
 * Locates fixture files under the compiled-in data directory and loads them whole as bytes.
 */
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace testing_support {

std::string TestDataPath(const std::string& name) { return std::string(TAVO_TEST_DATA_DIR) + "/" + name; }

std::vector<uint8_t> ReadTestData(const std::string& name) {
  std::ifstream in(TestDataPath(name), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file fails like a missing one; the test still continues.
  EXPECT_FALSE(bytes.empty()) << "no fixture " << TestDataPath(name);
  return bytes;
}

}  // namespace testing_support
