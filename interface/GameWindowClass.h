#pragma once
// GameWindowClass: the base of every screen, panel and pop-up (a window). A
// window owns up to 16 pictures (slot 0 is its background), an ordered list
// of interface controls, a focus control, style bits that tell the screen
// stack how to treat it, and a fade state that darkens the interface towards
// black or back. Each frame it passes mouse movement, button changes and
// typed text to its controls, updates and draws them, and removes itself
// from the screen stack on request. Concrete windows are static objects, one
// per class; they build their contents in Load and release them in Unload.
// The window holds counted references to its controls, its focus control
// and its pictures.
#include <cstdint>
#include <vector>

#include "core/ObjectRef.h"
#include "interface/Bitmap.h"
#include "interface/Gadget.h"

// The shared black fade overlay ("common\blackfade.bmp" stretched over the
// whole interface); made and released by the screen stack's Start and Stop.
extern ObjectRef TheFadeBitmap;

class GameWindowClass {
 public:
  static constexpr uint32_t StyleStopsInput = 0x01;
  static constexpr uint32_t StyleModal = 0x08;
  static constexpr uint32_t StyleShowsCursor = 0x10;
  static constexpr uint32_t StyleStaysOnTop = 0x20;
  static constexpr int32_t kBitmapSlots = 16;

  explicit GameWindowClass(bool keepLoadedFlag);
  virtual ~GameWindowClass();
  GameWindowClass(const GameWindowClass&) = delete;
  GameWindowClass& operator=(const GameWindowClass&) = delete;

  virtual bool HandleInput(float seconds);
  virtual bool HandleText(float seconds);
  virtual void Render();
  virtual void Update(float seconds);
  virtual void Load();
  virtual void Unload();
  virtual void ResetForShow();
  virtual void SetFocus(TQ_UI::Gadget* control);
  virtual void OnPush();
  virtual void OnRemove();
  virtual void RequestClose();

  // Null for an index outside the list or an empty entry; no reference added.
  TQ_UI::Gadget* GetGadget(int32_t index) const;
  void AppendGadget(TQ_UI::Gadget* control);
  // Grows the list with empty entries when needed (a negative index is
  // ignored); null empties the entry.
  void SetGadget(int32_t index, TQ_UI::Gadget* control);
  // A null file name releases the slot; slots outside 0..15 are ignored.
  void SetBitmap(int32_t slot, const char* fileName, int32_t bitmapFlags);
  TQ_Util::Bitmap* GetBitmap(int32_t slot) const;
  void StartFade(bool fadeOut, float seconds);
  bool IsFading() const;
  // The window's background (bitmap 0, drawn first) paints the whole screen
  // opaquely, so nothing under the window shows.
  bool CoversScreen() const;
  // The part of the screen the window's background paints opaquely (its
  // place, cut to the screen); false when it paints none.
  bool OpaqueArea(RECT* area) const;
  void RenderFade();
  void LockFocus() { focusLocked = 1; }

  std::vector<ObjectRef> gadgets;
  uint8_t keepLoaded = 0;
  uint8_t hoverRefresh = 1;
  uint8_t firstFrame = 1;
  uint32_t style = 0;
  uint8_t loaded = 0;
  uint8_t fadingOut = 0;
  uint8_t fading = 0;
  float fadeLeft = 0.0f;
  float fadeDuration = 0.0f;
  float overlayAlpha = 0.0f;
  ObjectRef focus;
  ObjectRef bitmaps[kBitmapSlots];
  int32_t lastMouseX = 0;
  int32_t lastMouseY = 0;
  uint8_t leftDown = 0;
  uint8_t rightDown = 0;
  uint8_t onStack = 0;
  uint8_t closeRequested = 0;
  uint8_t focusLocked = 0;

 private:
  // Every control of the list that exists, in list order.
  template <typename F>
  void ForEachGadget(F f) const {
    for (size_t i = 0; i < gadgets.size(); ++i) {
      if (gadgets[i]) f(static_cast<TQ_UI::Gadget*>(gadgets[i].Get()));
    }
  }
  void SetCursorHidden(bool hide) const;
};
