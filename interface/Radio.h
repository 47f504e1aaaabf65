#pragma once
// TQ_UI::Radio: a group of mutually exclusive choices. Each choice is a
// switch (an item) that copies the radio's four pictures (unselected,
// selected, unselected disabled, selected disabled) and its sounds when it
// is made. The radio's `imageIndex` is the selected item; its `clicked`
// says the player chose an item this frame. The selected item is disabled,
// so clicking it again does nothing. The radio owns counted references to
// its items; its own rectangles and pictures are never used for the mouse
// or drawn.
#include <vector>

#include "interface/Gadget.h"
#include "interface/Switch.h"

namespace TQ_UI {

class Radio : public Gadget {
 public:
  Radio();
  ~Radio() override;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  // The number of items (empty entries counted).
  int32_t GetImageCount() const override;
  // Resizes the item list; items beyond the new count are released.
  void SetImageCount(int32_t count) override;
  void Disable() override;
  void Enable() override;
  void ResetState() override;
  void Hide() override;
  void Show() override;
  void Mute() override;
  void Unmute() override;
  void Draw() override;
  void Update(float seconds) override;
  void OnMouseMove(const POINT& point) override;
  void OnLeftDown() override;
  void OnLeftUp() override;
  void OnRightDown() override;
  void OnRightUp() override;
  void SetHoverSound(const String& file) override;
  void SetClickSound(const String& file) override;
  void SetRightClickSound(const String& file) override;

  // Makes item `index` when its entry is empty (pictures and sounds copied
  // from the radio, its disabled/hidden/muted state too), then places it.
  void SetItemRect(int32_t index, const RECT& rect);
  void SetItem(int32_t index, int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Null for an empty entry or an index out of range; no reference added.
  Switch* GetItemAt(int32_t index) const;

  std::vector<ObjectRef> items;

 private:
  // The radio's own picture slots (templates for the items).
  int32_t OwnImageCount() const { return static_cast<int32_t>(images.size()); }
};

}  // namespace TQ_UI
