/*
 * Runs a window's frame: input to its controls, focus, drawing and the fade. HandleInput clears
 * the last clicks, then sends movement before buttons, so a press is judged by the hover at the
 * current mouse position. StartFade sets a countdown that Update turns into overlayAlpha, and
 * Render lays the shared fade bitmap over everything with that alpha. ResetForShow readies the
 * flags for another showing, while Unload drops the controls, pictures and focus.
 */
#include "interface/GameWindowClass.h"

#include <algorithm>
#include <cstdint>

#include "core/AppWindow.h"
#include "interface/DirectInputClass.h"
#include "interface/InputClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/MouseCursorClass.h"
#include "platform/kit/RenderState.h"
#include "platform/kit/Texture.h"

ObjectRef TheFadeBitmap;

namespace {

// RwRenderStateSet takes its value as a pointer, so plain numbers travel in the pointer itself.
void SetState(RwRenderState state, uintptr_t value) { RwRenderStateSet(state, reinterpret_cast<void*>(value)); }

}  // namespace

GameWindowClass::GameWindowClass(bool keepLoadedFlag) : keepLoaded(keepLoadedFlag ? 1 : 0) {}

GameWindowClass::~GameWindowClass() {
  // The derived part is already destroyed here, so only this class's Unload can run; the qualified
  // call makes that plain.
  if (loaded) GameWindowClass::Unload();
  for (ObjectRef& slot : bitmaps) slot.Release();
  focus.Release();
  gadgets.clear();
}

void GameWindowClass::SetCursorHidden(bool hide) const {
  if (TheMouseCursor) TheMouseCursor->hidden = hide ? 1 : 0;
}

bool GameWindowClass::HandleInput(float) {
  ForEachGadget([](TQ_UI::Gadget* g) { g->ClearClicks(); });

  // Without the input devices the mouse stays where it was and its buttons
  // count as up.
  if (TheDirectInput) {
    const int32_t x = TheDirectInput->cursorX;
    const int32_t y = TheDirectInput->cursorY;
    // Controls hear of the mouse only when it moves, or once after ResetForShow, when hover must
    // be found under a mouse standing still.
    if (hoverRefresh || x != lastMouseX || y != lastMouseY) {
      const POINT point{x, y};
      ForEachGadget([&point](TQ_UI::Gadget* g) { g->OnMouseMove(point); });
      lastMouseX = x;
      lastMouseY = y;
    }
  }
  hoverRefresh = 0;

  const bool left = TheDirectInput && TheDirectInput->IsMouseButtonDown(0);
  // Comparing with the last frame's state sends one OnLeftDown per press, however long the button
  // is held.
  if (left && !leftDown) ForEachGadget([](TQ_UI::Gadget* g) { g->OnLeftDown(); });
  if (!left && leftDown) ForEachGadget([](TQ_UI::Gadget* g) { g->OnLeftUp(); });
  leftDown = left ? 1 : 0;

  if (!focusLocked) {
    TQ_UI::Gadget* clickedControl = nullptr;
    ForEachGadget([&clickedControl](TQ_UI::Gadget* g) {
      // If several controls were clicked, the last in list order wins, which is also the one drawn
      // on top.
      if (g->clicked) clickedControl = g;
    });
    if (clickedControl && clickedControl != focus.Get()) SetFocus(clickedControl);
  }

  const bool right = TheDirectInput && TheDirectInput->IsMouseButtonDown(1);
  if (right && !rightDown) ForEachGadget([](TQ_UI::Gadget* g) { g->OnRightDown(); });
  if (!right && rightDown) ForEachGadget([](TQ_UI::Gadget* g) { g->OnRightUp(); });
  rightDown = right ? 1 : 0;
  return false;
}

bool GameWindowClass::HandleText(float) {
  if (!focus || !TheInput) return false;
  KeyboardState* keyboard = TheInput->GetKeyboardState();
  if (keyboard && keyboard->HasKeyEvent()) {
    static_cast<TQ_UI::Gadget*>(focus.Get())->OnText(keyboard->GetTypedText());
  }
  return false;
}

void GameWindowClass::Render() {
  // Pictures are painted back to front in call order, so depth is neither tested nor written.
  SetState(rwRENDERSTATEZWRITEENABLE, FALSE);
  SetState(rwRENDERSTATEZTESTENABLE, FALSE);
  SetState(rwRENDERSTATESHADEMODE, rwSHADEMODEGOURAUD);
  SetState(rwRENDERSTATETEXTUREFILTER, rwFILTERLINEAR);
  SetState(rwRENDERSTATEVERTEXALPHAENABLE, TRUE);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->Draw(0);
  ForEachGadget([](TQ_UI::Gadget* g) { g->Draw(); });
  if (IsFading()) RenderFade();
}

void GameWindowClass::Update(float seconds) {
  if (closeRequested && TheScreenStack) TheScreenStack->Remove(this);
  ForEachGadget([seconds](TQ_UI::Gadget* g) { g->Update(seconds); });
  // The first step after ResetForShow is left out of the fade, so a long one cannot swallow it.
  if (firstFrame) {
    firstFrame = 0;
    return;
  }
  if (!fading) return;
  fadeLeft -= seconds;
  if (fadeLeft < 0.0f) fadeLeft = 0.0f;
  if (fadeLeft == 0.0f) {
    fading = 0;
    // Only a finished fade in brings back the cursor that StartFade hid; after a fade out it stays
    // hidden.
    if (!fadingOut && (style & StyleShowsCursor)) SetCursorHidden(false);
  }
  // A fade of no length is already complete.
  const float done = fadeDuration > 0.0f ? fadeLeft / fadeDuration : 0.0f;
  // With 0.5 s left of 2 s, done is 0.25: a fade in has the overlay at 0.25, a fade out at 0.75.
  overlayAlpha = fadingOut ? 1.0f - done : done;
}

void GameWindowClass::Load() { SetCursorHidden((style & StyleShowsCursor) == 0); }

void GameWindowClass::Unload() {
  for (ObjectRef& slot : bitmaps) slot.Release();
  gadgets.clear();
  focus.Release();
  focusLocked = 0;
  loaded = 0;
}

void GameWindowClass::ResetForShow() {
  closeRequested = 0;
  hoverRefresh = 1;
  firstFrame = 1;
}

void GameWindowClass::SetFocus(TQ_UI::Gadget* control) {
  if (control == focus.Get()) return;
  // The old focus is kept alive until it has been told.
  ObjectRef old = focus;
  if (old) static_cast<TQ_UI::Gadget*>(old.Get())->Blur();
  focus.AssignPointer(control);
  if (control) control->Focus();
}

void GameWindowClass::OnPush() { onStack = 1; }

void GameWindowClass::OnRemove() { onStack = 0; }

void GameWindowClass::RequestClose() {
  // Update acts on this flag when it next runs, while a busy stack is asked to remove the window
  // at once. The flag stays up until ResetForShow.
  closeRequested = 1;
  if (TheScreenStack && TheScreenStack->IsBusy()) TheScreenStack->Remove(this);
}

TQ_UI::Gadget* GameWindowClass::GetGadget(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= gadgets.size()) return nullptr;
  return static_cast<TQ_UI::Gadget*>(gadgets[static_cast<size_t>(index)].Get());
}

void GameWindowClass::AppendGadget(TQ_UI::Gadget* control) {
  if (!control) return;
  gadgets.emplace_back(control);
}

void GameWindowClass::SetGadget(int32_t index, TQ_UI::Gadget* control) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= gadgets.size()) gadgets.resize(static_cast<size_t>(index) + 1);
  gadgets[static_cast<size_t>(index)].AssignPointer(control);
}

void GameWindowClass::SetBitmap(int32_t slot, const char* fileName, int32_t bitmapFlags) {
  if (slot < 0 || slot >= kBitmapSlots) return;
  if (!fileName) {
    bitmaps[slot].Release();
    return;
  }
  bitmaps[slot].AssignPointer(new TQ_Util::Bitmap(String(fileName), bitmapFlags, String()));
}

TQ_Util::Bitmap* GameWindowClass::GetBitmap(int32_t slot) const {
  if (slot < 0 || slot >= kBitmapSlots) return nullptr;
  return static_cast<TQ_Util::Bitmap*>(bitmaps[slot].Get());
}

void GameWindowClass::StartFade(bool fadeOut, float seconds) {
  // The negated test turns NaN into 0 as well as negative lengths.
  if (!(seconds > 0.0f)) seconds = 0.0f;
  fadingOut = fadeOut ? 1 : 0;
  fadeDuration = seconds;
  fadeLeft = seconds;
  // The starting alpha is set now, so a Render before the next Update already shows a fade in as
  // black and a fade out as clear.
  overlayAlpha = fadeOut ? 0.0f : 1.0f;
  fading = 1;
  if (style & StyleShowsCursor) SetCursorHidden(true);
}

// A finished fade out leaves fading at 0 but overlayAlpha at 1, so the overlay goes on being
// drawn; after a fade in both are 0.
bool GameWindowClass::IsFading() const { return fading || overlayAlpha > 0.0f; }

bool GameWindowClass::CoversScreen() const {
  const TQ_Util::Bitmap* background = GetBitmap(0);
  return background && background->CoversOpaquely(RECT{0, 0, App_ScreenWidth, App_ScreenHeight});
}

bool GameWindowClass::OpaqueArea(RECT* area) const {
  const TQ_Util::Bitmap* background = GetBitmap(0);
  if (!background) return false;
  const RECT& place = background->positionRect;
  const RECT onScreen{std::max<LONG>(place.left, 0), std::max<LONG>(place.top, 0),
                      std::min<LONG>(place.right, App_ScreenWidth), std::min<LONG>(place.bottom, App_ScreenHeight)};
  // A background wholly off the screen gives an empty or inverted rectangle, which is rejected
  // before its opacity is asked for.
  if (onScreen.right <= onScreen.left || onScreen.bottom <= onScreen.top || !background->CoversOpaquely(onScreen)) {
    return false;
  }
  *area = onScreen;
  return true;
}

void GameWindowClass::RenderFade() {
  // A clear overlay changes no pixel: it is not drawn.
  if (!TheFadeBitmap || !(overlayAlpha > 0.0f)) return;
  auto* overlay = static_cast<TQ_Util::Bitmap*>(TheFadeBitmap.Get());
  // The overlay is shared by all windows, so its alpha is set before each draw; another window may
  // have left its own.
  overlay->SetAlpha(overlayAlpha);
  overlay->Draw(0);
}
