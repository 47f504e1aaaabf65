#pragma once
// Shared fixture of the tests of the tab-separated table files and their
// loaders: a temporary install folder made current, the diagnostics and
// message boxes the readers produce, and a table of malformed-input cases
// run against a loader. The tables a loader fills are the suite's own:
// ResetTables makes them empty before each case.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace testing_support {

// Fields joined by tabs, with a line end.
inline std::string Tabbed(const std::vector<std::string>& fields, const char* eol = "\n") {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    line += fields[i];
  }
  return line + eol;
}

// `count` fields whose values are `first`, first + 1, ... as text.
inline std::vector<std::string> Numbered(int count, int first) {
  std::vector<std::string> fields;
  for (int i = 0; i < count; ++i) fields.push_back(std::to_string(first + i));
  return fields;
}

class TableFileTest : public ::testing::Test {
 protected:
  TableFileTest() : current_(dir_.path()) {}

  void SetUp() override {
    platform::ClearPathCache();
    platform::SetMessageBoxHook([this](const platform::MessageBoxRecord& box) {
      boxes.push_back(box);
      return IDOK;
    });
    ResetTables();
  }

  void TearDown() override {
    platform::SetMessageBoxHook(nullptr);
    platform::ClearPathCache();
  }

  // Makes the tables the loaders under test fill, all empty.
  virtual void ResetTables() {}

  // Writes Data/Base/<name>.
  void WriteBase(const std::string& name, const std::string& content) {
    dir_.Write("Data/Base/" + name, content);
    platform::ClearPathCache();
  }

  // One malformed-input case of a table loader: the file text ("" means no
  // file at all), the rows the table must hold afterwards, a diagnostic that
  // must have been logged (or null) and a message box that must have been
  // shown once (or null: then no box at all).
  struct BadFileCase {
    const char* what;
    std::string content;
    int rows;
    const char* log;
    const char* box;
  };

  // Loads Data/Base/<file> once per case into fresh, empty tables through
  // `load(file)` and checks the case against `rowCount()`.
  template <class Load, class RowCount>
  void ExpectBadFiles(const std::string& file, const std::vector<BadFileCase>& cases, Load load, RowCount rowCount) {
    for (const BadFileCase& c : cases) {
      SCOPED_TRACE(c.what);
      ResetTables();
      capture_.Clear();
      boxes.clear();
      std::remove((dir_.path() + "/Data/Base/" + file).c_str());
      if (!c.content.empty()) WriteBase(file, c.content);
      platform::ClearPathCache();
      load(file.c_str());
      EXPECT_EQ(rowCount(), c.rows);
      if (c.log) {
        EXPECT_TRUE(Logged(c.log));
      }
      if (c.box) {
        EXPECT_EQ(BoxesWith(c.box), 1);
      } else {
        EXPECT_TRUE(boxes.empty());
      }
    }
  }

  bool Logged(const std::string& part) const {
    for (const std::string& m : capture_.writes())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  int BoxesWith(const std::string& part) const {
    int n = 0;
    for (const platform::MessageBoxRecord& b : boxes)
      if (b.text.find(part) != std::string::npos) ++n;
    return n;
  }

  TempDir dir_;
  ScopedCurrentDir current_;
  CapturedLog capture_;
  std::vector<platform::MessageBoxRecord> boxes;
};

}  // namespace testing_support
