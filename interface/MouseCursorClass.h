#pragma once
// MouseCursorClass: the one mouse-cursor object of the interface. It keeps a
// cursor picture placed at the mouse every frame and a hidden flag that the
// windows set and clear by their cursor style and their fades. The pointer
// the player sees is the system pointer, which it switches on when it is
// made and again when it goes; the object itself draws nothing. It owns a
// counted reference to the picture. The one instance is TheMouseCursor.
#include <cstdint>

#include "core/ObjectRef.h"
#include "core/Renderable.h"
#include "core/Updateable.h"
#include "interface/Bitmap.h"

// In the render list at priority 10001, last of all; updated at priority 0.
class MouseCursorClass : public Renderable, public Updateable {
 public:
  static constexpr int32_t kUpdatePriority = 0;
  static constexpr int32_t kRenderPriority = 10001;

  MouseCursorClass();
  ~MouseCursorClass() override;

  // Places the picture at the cursor position of TheDirectInput.
  void Update(float seconds) override;
  // Draws nothing: the system pointer shows.
  void Render() override {}
  int32_t Query() override { return 0; }

  TQ_Util::Bitmap* GetCursorBitmap() const { return static_cast<TQ_Util::Bitmap*>(cursorBitmap.Get()); }

  ObjectRef cursorBitmap;
  int32_t cursorWidth = 0;
  int32_t cursorHeight = 0;
  uint8_t hidden = 1;
};

// Created at start-up after the screen stack and the input controller,
// deleted early in shutdown.
extern MouseCursorClass* TheMouseCursor;
