/*
 * Turns mouse events into a control's state, its sounds and its one-frame clicks, and draws the
 * picture that imageIndex selects. OnMouseMove sets hover from the hit rectangle; a press counts
 * only while hover is set, and a release becomes a click only if hover and the matching pressed
 * flag both still hold. Click flags stay up until ClearClicks or ResetState lowers them, so the
 * owner clears them before it sends a new frame's events.
 */
#include "interface/Gadget.h"

#include "interface/Audio.h"

namespace TQ_UI {

Gadget::Gadget() = default;
Gadget::~Gadget() = default;

const ClassInfo* Gadget::GetClassInfo() const { return StaticClassInfo(); }

const ClassInfo* Gadget::StaticClassInfo() {
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "Gadget");
  return &info;
}

int32_t Gadget::GetImageCount() const { return static_cast<int32_t>(images.size()); }

void Gadget::SetImageCount(int32_t count) {
  if (count < 0) count = 0;
  images.resize(static_cast<size_t>(count));
}

void Gadget::SetImageIndex(int32_t index) { imageIndex = index; }

void Gadget::Disable() {
  // Disabling drops a press in progress, so a release that comes after Enable makes no click;
  // hover returns with the next OnMouseMove.
  if (!enabled) return;
  enabled = 0;
  ResetState();
}

void Gadget::Enable() { enabled = 1; }

void Gadget::ResetState() {
  hover = 0;
  pressed = 0;
  rightPressed = 0;
  clicked = 0;
  rightClicked = 0;
}

void Gadget::Hide() { hidden = 1; }
void Gadget::Show() { hidden = 0; }
void Gadget::Mute() { muted = 1; }
void Gadget::Unmute() { muted = 0; }
void Gadget::Focus() { focused = 1; }
void Gadget::Blur() { focused = 0; }

void Gadget::Draw() {
  if (hidden) return;
  TQ_Util::Bitmap* picture = GetImage(imageIndex);
  if (picture) picture->Draw(0);
}

void Gadget::Update(float) {}

void Gadget::OnMouseMove(const POINT& point) {
  if (!enabled) return;
  const bool wasHovering = hover != 0;
  // All four edges count as inside: with left 10 and right 20, both x = 10 and x = 20 hit.
  hover = (point.x >= hitRect.left && point.x <= hitRect.right && point.y >= hitRect.top && point.y <= hitRect.bottom)
              ? 1
              : 0;
  if (hover && !wasHovering) PlaySound(hoverSound);
}

void Gadget::OnLeftDown() {
  if (enabled && hover) pressed = 1;
}

void Gadget::OnLeftUp() {
  if (!enabled) return;
  // A press begun elsewhere never set pressed, and one dragged off has lost hover, so neither
  // clicks; dragging off and back before the release still does.
  if (hover && pressed) clicked = 1;
  pressed = 0;
  if (clicked) PlaySound(clickSound);
}

void Gadget::OnRightDown() {
  if (enabled && hover) rightPressed = 1;
}

void Gadget::OnRightUp() {
  if (!enabled) return;
  if (hover && rightPressed) rightClicked = 1;
  rightPressed = 0;
  if (rightClicked) PlaySound(rightClickSound);
}

void Gadget::OnText(const String&) {}

void Gadget::SetHoverSound(const String& file) { hoverSound = file; }
void Gadget::SetClickSound(const String& file) { clickSound = file; }
void Gadget::SetRightClickSound(const String& file) { rightClickSound = file; }

void Gadget::SetRect(const RECT& r) {
  rect = r;
  // This overwrites a separate hit rectangle, so SetHitRect has to come after it.
  hitRect = r;
  for (ObjectRef& ref : images) {
    if (ref) static_cast<TQ_Util::Bitmap*>(ref.Get())->SetPositionRect(rect);
  }
}

void Gadget::SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SetRect(RECT{left, top, right, bottom});
}

void Gadget::SetHitRect(const RECT& r) { hitRect = r; }

void Gadget::SetImage(int32_t slot, const String& file, int32_t bitmapFlags) {
  if (slot < 0) return;
  if (static_cast<size_t>(slot) >= images.size()) images.resize(static_cast<size_t>(slot) + 1);
  if (file.IsEmpty()) {
    images[static_cast<size_t>(slot)].Release();
    return;
  }
  auto* picture = new TQ_Util::Bitmap(file, bitmapFlags, String());
  images[static_cast<size_t>(slot)].AssignPointer(picture);
  // SetRect moves only pictures already in the list, so a new one takes the current place here.
  picture->SetPositionRect(rect);
}

TQ_Util::Bitmap* Gadget::GetImage(int32_t slot) const {
  // GetImageCount is virtual and may report more than the list holds; the second test keeps the
  // index inside the list.
  if (slot < 0 || slot >= GetImageCount() || static_cast<size_t>(slot) >= images.size()) return nullptr;
  return static_cast<TQ_Util::Bitmap*>(images[static_cast<size_t>(slot)].Get());
}

void Gadget::ClearClicks() {
  clicked = 0;
  rightClicked = 0;
}

void Gadget::PlaySound(const String& file) const {
  if (muted || file.IsEmpty()) return;
  play_sound_2d(file.GetNarrow());
}

}  // namespace TQ_UI
