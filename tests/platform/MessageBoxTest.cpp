/*
 * Checks how MessageBoxA answers when nobody can click: at once with OK when headless, or with
 * whatever an installed hook returns. In both cases the box's text still reaches the debug log,
 * which DebugCapture collects. The environment and the hook are shared by the whole process, so
 * ScopedEnv puts variables back and the hook test removes its hook.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Debug.h"
#include "platform/win32/MessageBox.h"
#include "support/CapturedLog.h"

namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied before setenv runs, since that call may invalidate the pointer from getenv. had_
    // tells an unset variable from an empty one, so the destructor can remove it again.
    if (had_) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_, old_;
  bool had_;
};

using DebugCapture = testing_support::CapturedLog;

TEST(MessageBox, HeadlessBoxIsLoggedAndAnswersOkAtOnce) {
  ScopedEnv headless("TAVO_HEADLESS", "1");
  EXPECT_TRUE(platform::IsHeadless());
  DebugCapture capture;
  EXPECT_EQ(MessageBoxA(nullptr, "Error in initialization!", "TAVO Application Error", MB_ICONERROR), IDOK);
  // Even a box with a Cancel button is answered with OK.
  EXPECT_EQ(MessageBoxA(nullptr, "Leave?", "Question", MB_OKCANCEL), IDOK);
  EXPECT_NE(capture.text().find("TAVO Application Error"), std::string::npos);
  EXPECT_NE(capture.text().find("Error in initialization!"), std::string::npos);
  EXPECT_NE(capture.text().find("Leave?"), std::string::npos);
}

TEST(MessageBox, HookSeesEveryBoxInOrderAndGivesTheAnswer) {
  std::vector<platform::MessageBoxRecord> boxes;
  platform::SetMessageBoxHook([&](const platform::MessageBoxRecord& box) {
    boxes.push_back(box);
    // Tests the button bit: MB_ICONERROR does not contain it and gets IDOK, MB_OKCANCEL gets
    // IDCANCEL.
    return box.type & MB_OKCANCEL ? IDCANCEL : IDOK;
  });
  DebugCapture capture;
  EXPECT_EQ(MessageBoxA(nullptr, "Could not Initialize the 3D Environment.", "TAVO Application Error", MB_ICONERROR),
            IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "Error in initialization!", nullptr, MB_OKCANCEL), IDCANCEL);
  // The hook refers to the local vector, so it has to go before the test ends, and before an
  // ASSERT can return early.
  platform::SetMessageBoxHook(nullptr);

  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "TAVO Application Error");
  EXPECT_EQ(boxes[0].text, "Could not Initialize the 3D Environment.");
  EXPECT_EQ(boxes[0].type, MB_ICONERROR);
  // A null caption reaches the hook as "Error".
  EXPECT_EQ(boxes[1].caption, "Error");
  // Hooked boxes are logged all the same.
  EXPECT_NE(capture.text().find("Could not Initialize the 3D Environment."), std::string::npos);
}

TEST(MessageBox, NonDisplayVideoDriversAreHeadless) {
  // With the variable at "0", the answer has to come from the driver's name, whose case does not
  // matter.
  ScopedEnv headless("TAVO_HEADLESS", "0");
  for (const char* driver : {"offscreen", "dummy", "DUMMY"}) {
    ScopedEnv video("SDL_VIDEODRIVER", driver);
    EXPECT_TRUE(platform::IsHeadless()) << driver;
  }
}

}  // namespace
