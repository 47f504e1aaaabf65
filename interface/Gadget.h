#pragma once
// TQ_UI::Gadget: the base of every interface control a window holds. A
// control has a rectangle where its pictures go, a separate hit rectangle
// for the mouse, a list of pictures of which one is drawn, state flags and
// three sound files (hover, click, right-click). The window sends every mouse
// event to every control; each control decides from its hit rectangle and
// its state what the event means to it, and the screen reads the one-frame
// click results (`clicked`, `rightClicked`). The control owns counted
// references to its pictures.
#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "core/ObjectRef.h"
#include "core/String.h"
#include "interface/Bitmap.h"
#include "platform/win32/Types.h"

namespace TQ_UI {

class Gadget : public TQ_Util::Object {
 public:
  Gadget();
  ~Gadget() override;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  virtual int32_t GetImageCount() const;
  // Pictures beyond the new count are released; new slots are empty.
  virtual void SetImageCount(int32_t count);
  virtual void SetImageIndex(int32_t index);
  virtual void Disable();
  virtual void Enable();
  virtual void ResetState();
  virtual void Hide();
  virtual void Show();
  virtual void Mute();
  virtual void Unmute();
  virtual void Focus();
  virtual void Blur();
  virtual void Draw();
  virtual void Update(float seconds);
  virtual void OnMouseMove(const POINT& point);
  virtual void OnLeftDown();
  virtual void OnLeftUp();
  virtual void OnRightDown();
  virtual void OnRightUp();
  virtual void OnText(const String& typed);
  // The radio passes its sounds on to its items, so these are virtual too.
  virtual void SetHoverSound(const String& file);
  virtual void SetClickSound(const String& file);
  virtual void SetRightClickSound(const String& file);

  // Sets both rectangles and moves every picture to `rect`.
  void SetRect(const RECT& rect);
  void SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void SetHitRect(const RECT& rect);
  // Grows the picture list to slot + 1 when needed; an empty name (or a
  // negative slot) releases the slot; otherwise loads the picture and places
  // it at `rect`.
  void SetImage(int32_t slot, const String& file, int32_t bitmapFlags);
  // No reference is added; null for an empty slot or one out of range.
  TQ_Util::Bitmap* GetImage(int32_t slot) const;
  void ClearClicks();

  // The veil over a button or switch that cannot be used and has no picture
  // of its own for that, its look being the screen's page under it: a mid
  // grey at two thirds, through which its word still reads.
  static constexpr uint32_t kDisabledVeil = 0xAAA0A09B;

  RECT rect{0, 0, 0, 0};
  RECT hitRect{0, 0, 0, 0};
  int32_t imageIndex = 0;
  uint8_t fixedImage = 0;
  uint8_t enabled = 1;
  uint8_t hidden = 0;
  uint8_t muted = 0;
  uint8_t focused = 0;
  uint8_t hover = 0;
  uint8_t pressed = 0;
  uint8_t rightPressed = 0;
  uint8_t clicked = 0;
  uint8_t rightClicked = 0;
  std::vector<ObjectRef> images;
  String hoverSound;
  String clickSound;
  String rightClickSound;

 protected:
  // Plays `file` through the interface channels unless muted or empty.
  void PlaySound(const String& file) const;
};

}  // namespace TQ_UI
