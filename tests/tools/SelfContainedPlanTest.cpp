// The plan of the check that every file compiles on its own: a file is
// parsed again whenever anything its parse depends on has changed since the
// record was written (its text, a header of the tree it reaches, its
// command, the compiler), and the record is the same from any clone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A tree (src/) with its build folder (build/): two files of one target,
// one of which reaches a header through another, and (`outside`) one in a
// folder of neither, which the compile commands name.
class SelfContainedPlan : public ::testing::Test {
 protected:
  static void WriteTree(const testing_support::TempDir& dir, bool outside) {
    dir.Write("src/core/Deep.h", "#pragma once\nstruct Deep {};\n");
    dir.Write("src/core/Thing.h", "#pragma once\n#include \"core/Deep.h\"\n#include <vector>\n");
    dir.Write("src/core/Local.h", "#pragma once\n");
    dir.Write("src/core/Thing.cpp", "#include \"core/Thing.h\"\n#include \"Local.h\"\n#include \"elsewhere.h\"\n");
    dir.Write("src/core/Other.cpp", "#include \"core/Local.h\"\n");
    dir.Write("elsewhere/elsewhere.h", "#pragma once\n");
    const std::string src = dir.path() + "/src";
    const std::string build = dir.path() + "/build";
    std::string commands = "[\n";
    for (const char* file : {"Thing", "Other"}) {
      commands += "{\n  \"directory\": \"" + build + "\",\n  \"command\": \"/usr/bin/clang++ -DDATA=\\\\\\\"" + build +
                  "/demo\\\\\\\" -I" + src + (outside ? " -I" + dir.path() + "/elsewhere" : "") +
                  " -O3 -o CMakeFiles/core.dir/core/" + file + ".cpp.o -c " + src + "/core/" + file +
                  ".cpp\",\n  \"file\": \"" + src + "/core/" + file + ".cpp\"\n},\n";
    }
    commands += "]\n";
    dir.Write("build/compile_commands.json", commands);
  }

  // Runs the planner on `dir`'s tree with the record there; the files whose
  // parse it plans, by their names.
  static std::vector<std::string> Plan(const testing_support::TempDir& dir, const std::string& compiler = "clang 14",
                                       bool all = false) {
    std::vector<std::string> arguments = {dir.path() + "/build/compile_commands.json",
                                          dir.path() + "/src",
                                          dir.path() + "/build",
                                          dir.path() + "/record.txt",
                                          dir.path() + "/build/plan",
                                          compiler};
    if (all) arguments.push_back("--all");
    const testing_support::ProgramRun run = testing_support::RunProgram(TAVO_SELFCONTAINED, arguments, {});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> planned;
    const std::string plan = ReadFile(dir.path() + "/build/plan/build.ninja");
    for (const char* file : {"Thing.cpp", "Other.cpp"}) {
      if (plan.find("parse " + dir.path() + "/src/core/" + file + "\n") != std::string::npos) planned.push_back(file);
    }
    return planned;
  }

  // Keeps the plan's record, as the script does once every parse passed.
  static void Keep(const testing_support::TempDir& dir) {
    fs::copy_file(dir.path() + "/build/plan/record.txt", dir.path() + "/record.txt",
                  fs::copy_options::overwrite_existing);
  }

  testing_support::TempDir dir_;
};

TEST_F(SelfContainedPlan, OnlyWhatChangedSinceTheRecordIsParsedAgain) {
  WriteTree(dir_, true);
  using Files = std::vector<std::string>;
  EXPECT_EQ(Plan(dir_), (Files{"Thing.cpp", "Other.cpp"})) << "no record: every file";
  Keep(dir_);
  EXPECT_EQ(Plan(dir_), Files{});
  EXPECT_EQ(Plan(dir_, "clang 14", true), (Files{"Thing.cpp", "Other.cpp"})) << "--all";
  EXPECT_EQ(Plan(dir_, "clang 15"), (Files{"Thing.cpp", "Other.cpp"})) << "another compiler";

  // Each change is made and taken back: only the files whose parse could
  // change are planned.
  struct Change {
    const char* file;
    const char* text;
    Files planned;
  };
  const Change changes[] = {
      {"src/core/Thing.cpp", "#include \"core/Thing.h\"\n", {"Thing.cpp"}},
      {"src/core/Deep.h", "#pragma once\nstruct Deep { int x; };\n", {"Thing.cpp"}},  // reached through Thing.h
      {"src/core/Local.h", "#pragma once\nint y;\n", {"Thing.cpp", "Other.cpp"}},     // beside the file, and by -I
      {"elsewhere/elsewhere.h", "#pragma once\nint z;\n", {}},                        // not the tree's
  };
  for (const Change& change : changes) {
    const std::string path = dir_.path() + "/" + change.file;
    const std::string before = ReadFile(path);
    dir_.Write(change.file, change.text);
    EXPECT_EQ(Plan(dir_), change.planned) << change.file;
    dir_.Write(change.file, before);
  }
  EXPECT_EQ(Plan(dir_), Files{});
}

TEST_F(SelfContainedPlan, TheRecordIsTheSameFromAnotherClone) {
  WriteTree(dir_, false);
  Plan(dir_);
  Keep(dir_);
  testing_support::TempDir clone;
  WriteTree(clone, false);
  fs::copy_file(dir_.path() + "/record.txt", clone.path() + "/record.txt");
  EXPECT_EQ(Plan(clone), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(clone.path() + "/build/plan/record.txt"), ReadFile(dir_.path() + "/record.txt"));
}

}  // namespace
