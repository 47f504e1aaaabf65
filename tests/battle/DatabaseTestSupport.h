#pragma once
// Shared fixture of the database loader tests: the table-file fixture with
// the game database's tables, created empty before each test and case and
// freed after the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/GameDatabase.h"
#include "support/TableFileTest.h"

namespace battle_testing {

using testing_support::Numbered;
using testing_support::Tabbed;

// A table file of the unit/weapon/vehicle/group format: title, version line,
// heading line, then the rows.
inline std::string TableText(const std::vector<std::string>& rows, const std::string& version = "0") {
  std::string text = "test table\n" + version + "\tversion\nheadings\n";
  for (const std::string& r : rows) text += r;
  return text;
}

class DatabaseTest : public testing_support::TableFileTest {
 protected:
  void TearDown() override {
    FreeGameTables();
    TableFileTest::TearDown();
  }

  // The tables the game-data start-up creates, all empty.
  void ResetTables() override { CreateEmptyGameTables(); }
  static void CreateEmptyTables() { CreateEmptyGameTables(); }
};

}  // namespace battle_testing
