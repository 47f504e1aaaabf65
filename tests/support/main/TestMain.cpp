// The test programs' entry: the tests run on a thread of their own, which
// ends the drivers and then itself before main returns, as the game does
// (see platform::RunOnThreadOfItsOwn): the GL driver a pixel test starts
// leaves thread-local storage on the threads that drew, and the leak checker
// at exit must find none of it on a thread still alive.
#include <gtest/gtest.h>

#include "platform/win32/Window.h"
#include "support/main/TestMain.h"

namespace {

int g_programThreads = 1;

struct Run {
  int result = 1;
};

void RunTests(void* argument) {
  static_cast<Run*>(argument)->result = RUN_ALL_TESTS();
  // As the game ends: no thread of the drivers the tests started is left.
  platform::EndDrivers();
}

}  // namespace

namespace testing_support {

int ProgramThreads() { return g_programThreads; }

}  // namespace testing_support

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Run run;
  g_programThreads = 2;
  if (!platform::RunOnThreadOfItsOwn(RunTests, &run)) {
    g_programThreads = 1;
    RunTests(&run);
  }
  return run.result;
}
