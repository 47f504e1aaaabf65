/*
 * Loads the cursor picture once, remembers its size and moves it to the mouse position on each
 * update.
 */
#include "interface/MouseCursorClass.h"

#include "interface/DirectInputClass.h"
#include "interface/Texture.h"
#include "platform/win32/Cursor.h"

MouseCursorClass* TheMouseCursor = nullptr;

MouseCursorClass::MouseCursorClass()
    : Renderable(kRenderPriority, "MouseCursorClass"), Updateable(kUpdatePriority, "MouseCursorClass") {
  auto* picture = new TQ_Util::Bitmap(String("bayonet_cursor.bmp"), TQ_Util::TextureFlagColourKey, String());
  cursorBitmap.AssignPointer(picture);
  cursorWidth = picture->sourceRect.right - picture->sourceRect.left;
  cursorHeight = picture->sourceRect.bottom - picture->sourceRect.top;
  hidden = 1;
  // ShowCursor adds one to a display counter rather than setting a state; the pointer shows while
  // the counter is zero or more.
  ShowCursor(TRUE);
}

MouseCursorClass::~MouseCursorClass() {
  cursorBitmap.Release();
  ShowCursor(TRUE);
  if (TheMouseCursor == this) TheMouseCursor = nullptr;
}

void MouseCursorClass::Update(float) {
  TQ_Util::Bitmap* picture = GetCursorBitmap();
  if (!picture || !TheDirectInput) return;
  const int32_t x = TheDirectInput->cursorX;
  const int32_t y = TheDirectInput->cursorY;
  // Right and bottom are position plus size: a picture 32 wide at x 100 spans 100 to 132.
  picture->SetPositionRect(RECT{x, y, x + cursorWidth, y + cursorHeight});
}
