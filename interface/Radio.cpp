/*
 * Keeps a list of switches in step so that at most one shows as chosen. Mouse events go to the
 * items first; on release the radio takes a click over into its own flag and index, and the next
 * Update writes the items' pictures and usability from that index. State changes and sounds go to
 * the radio itself and then to the items. Empty entries are allowed in the list and are skipped.
 */
#include "interface/Radio.h"

#include "interface/Bitmap.h"

namespace TQ_UI {

Radio::Radio() {
  // The vector is resized directly because SetImageCount here sizes the item list, not the four
  // picture slots.
  images.resize(4);
  imageIndex = 0;
}

Radio::~Radio() = default;

const ClassInfo* Radio::GetClassInfo() const { return StaticClassInfo(); }

const ClassInfo* Radio::StaticClassInfo() {
  static const ClassInfo info(Gadget::StaticClassInfo(), "Radio");
  return &info;
}

int32_t Radio::GetImageCount() const { return static_cast<int32_t>(items.size()); }

void Radio::SetImageCount(int32_t count) {
  if (count < 0) count = 0;
  items.resize(static_cast<size_t>(count));
}

Switch* Radio::GetItemAt(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
  return static_cast<Switch*>(items[static_cast<size_t>(index)].Get());
}

// Runs `action` on every item that exists.
#define FOR_EACH_ITEM(action)                                        \
  for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) { \
    if (Switch* item = GetItemAt(i)) item->action;                   \
  }

void Radio::Disable() {
  // An unchanged state returns before the items are touched, so SetItemRect must give a new item
  // the current state itself.
  if (!enabled) return;
  Gadget::Disable();
  FOR_EACH_ITEM(Disable());
}

void Radio::Enable() {
  if (enabled) return;
  Gadget::Enable();
  // This also enables the chosen item; the next Update disables it again.
  FOR_EACH_ITEM(Enable());
}

void Radio::ResetState() {
  Gadget::ResetState();
  FOR_EACH_ITEM(ResetState());
}

void Radio::Hide() {
  if (hidden) return;
  Gadget::Hide();
  FOR_EACH_ITEM(Hide());
}

void Radio::Show() {
  if (!hidden) return;
  Gadget::Show();
  FOR_EACH_ITEM(Show());
}

void Radio::Mute() {
  if (muted) return;
  Gadget::Mute();
  FOR_EACH_ITEM(Mute());
}

void Radio::Unmute() {
  if (!muted) return;
  Gadget::Unmute();
  FOR_EACH_ITEM(Unmute());
}

void Radio::Draw() {
  if (hidden) return;
  FOR_EACH_ITEM(Draw());
  // A radio that cannot be used veils every item whose unchosen look is the
  // screen's page: its chosen item's picture is the live one.
  if (enabled) return;
  for (const ObjectRef& entry : items) {
    const auto* item = static_cast<const Switch*>(entry.Get());
    if (item && !item->hidden && !item->GetImage(Switch::kOff)) TQ_Util::DrawVeil(item->rect, kDisabledVeil);
  }
}

void Radio::Update(float) {
  for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) {
    Switch* item = GetItemAt(i);
    if (!item) continue;
    // The state is written outright from the index, not toggled; an index that matches no item
    // leaves them all unchosen.
    const bool selected = i == imageIndex;
    if (!enabled) {
      item->imageIndex = selected ? Switch::kOnDisabled : Switch::kOffDisabled;
    } else if (selected) {
      item->imageIndex = Switch::kOn;
      item->Disable();
    } else {
      item->imageIndex = Switch::kOff;
      item->Enable();
    }
  }
}

void Radio::OnMouseMove(const POINT& point) {
  if (!enabled) return;
  // Cleared first, then raised by an item that reports the pointer, so the space between items
  // does not count as hovering.
  hover = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) {
    Switch* item = GetItemAt(i);
    if (!item) continue;
    item->OnMouseMove(point);
    if (item->hover) hover = 1;
  }
}

void Radio::OnLeftDown() {
  if (!enabled) return;
  FOR_EACH_ITEM(OnLeftDown());
}

void Radio::OnRightDown() {
  if (!enabled) return;
  FOR_EACH_ITEM(OnRightDown());
}

void Radio::OnLeftUp() {
  if (!enabled) return;
  clicked = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) {
    Switch* item = GetItemAt(i);
    if (!item) continue;
    item->OnLeftUp();
    if (item->clicked) {
      clicked = 1;
      // The loop goes on so that the remaining items get their release too; if items 1 and 2 both
      // report a click, 2 wins.
      imageIndex = i;
    }
  }
}

void Radio::OnRightUp() {
  if (!enabled) return;
  rightClicked = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) {
    Switch* item = GetItemAt(i);
    if (!item) continue;
    item->OnRightUp();
    if (item->rightClicked) rightClicked = 1;
  }
}

void Radio::SetHoverSound(const String& file) {
  Gadget::SetHoverSound(file);
  FOR_EACH_ITEM(SetHoverSound(file));
}

void Radio::SetClickSound(const String& file) {
  Gadget::SetClickSound(file);
  FOR_EACH_ITEM(SetClickSound(file));
}

void Radio::SetRightClickSound(const String& file) {
  Gadget::SetRightClickSound(file);
  FOR_EACH_ITEM(SetRightClickSound(file));
}

#undef FOR_EACH_ITEM

void Radio::SetItemRect(int32_t index, const RECT& r) {
  if (index < 0) return;
  // Entries skipped over stay empty: placing item 4 in a list of two grows it to five, with 2 and
  // 3 still null.
  if (static_cast<size_t>(index) >= items.size()) items.resize(static_cast<size_t>(index) + 1);
  ObjectRef& entry = items[static_cast<size_t>(index)];
  if (!entry) {
    auto* item = new Switch();
    item->radioItem = 1;
    entry.AssignPointer(item);
    // Copied only when the item is made, so the radio's pictures must be set before the first
    // placement; a later call just moves the item. OwnImageCount is used because GetImageCount
    // answers the number of items.
    for (int32_t slot = 0; slot < OwnImageCount(); ++slot) {
      const ObjectRef& own = images[static_cast<size_t>(slot)];
      if (!own) continue;
      const auto* picture = static_cast<const TQ_Util::Bitmap*>(own.Get());
      item->SetImage(slot, picture->fileName, picture->flags);
    }
    item->Gadget::SetHoverSound(hoverSound);
    item->Gadget::SetClickSound(clickSound);
    item->Gadget::SetRightClickSound(rightClickSound);
    if (!enabled) item->Disable();
    if (hidden) item->Hide();
    if (muted) item->Mute();
  }
  static_cast<Switch*>(entry.Get())->SetRect(r);
}

void Radio::SetItem(int32_t index, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SetItemRect(index, RECT{left, top, right, bottom});
}

}  // namespace TQ_UI
