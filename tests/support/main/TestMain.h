#pragma once
// The test programs' own entry (TestMain.cpp).

namespace testing_support {

// The threads the test program itself runs the tests with: the main thread,
// and the thread the tests run on while the main thread waits for it.
int ProgramThreads();

}  // namespace testing_support
