// The mouse cursor: the picture follows the mouse at its own size; the
// system pointer is switched on.
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "interface/MouseCursorClass.h"
#include "platform/win32/Cursor.h"

namespace {

TEST(MouseCursor, PictureFollowsTheMouseAtItsSize) {
  texture_test::RecordingScope scope;
  screen_test::PictureDir dir;
  dir.Picture("bayonet_cursor.bmp", 32, 24);
  screen_test::InputRig rig;
  MouseCursorClass cursor;
  EXPECT_TRUE(cursor.hidden);
  EXPECT_EQ(cursor.cursorWidth, 32);
  EXPECT_EQ(cursor.cursorHeight, 24);
  ASSERT_NE(cursor.GetCursorBitmap(), nullptr);
  EXPECT_EQ(cursor.GetCursorBitmap()->flags, 8);
  for (POINT p : {POINT{100, 200}, POINT{0, 0}, POINT{1000, 760}}) {
    rig.MoveMouse(p.x, p.y);
    cursor.Update(0.016f);
    const RECT r = cursor.GetCursorBitmap()->positionRect;
    EXPECT_EQ(r.left, p.x);
    EXPECT_EQ(r.top, p.y);
    EXPECT_EQ(r.right, p.x + 32);
    EXPECT_EQ(r.bottom, p.y + 24);
  }
  EXPECT_EQ(cursor.Query(), 0);
  const Updateable& updated = cursor;
  const Renderable& drawn = cursor;
  EXPECT_EQ(updated.Priority(), 0);
  EXPECT_STREQ(updated.Name(), "MouseCursorClass");
  EXPECT_EQ(drawn.Priority(), 10001);
  EXPECT_STREQ(drawn.Name(), "MouseCursorClass");
}

TEST(MouseCursor, SystemPointerIsSwitchedOnWhenMadeAndWhenGone) {
  const int before = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  {
    MouseCursorClass cursor;  // no picture file: size 0, nothing breaks
    EXPECT_EQ(cursor.cursorWidth, 0);
    EXPECT_EQ(ShowCursor(FALSE), before);  // made: +1, then -1 here
    ShowCursor(TRUE);
    cursor.Update(0.0f);  // no input devices: nothing moves
  }
  EXPECT_EQ(ShowCursor(FALSE), before + 1);
  ShowCursor(FALSE);  // back to where the test began
}

}  // namespace
