#pragma once
// Helpers for the screen, control and text-field tests: stand-in input
// objects the windows read the mouse and keyboard from, a window class that
// records what the screen stack calls on it, and picture files in a
// temporary directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TextureTestSupport.h"
#include "interface/DirectInputClass.h"
#include "interface/GameWindowClass.h"
#include "interface/InputClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/Radio.h"
#include "support/TempDir.h"

namespace screen_test {

// TheDirectInput and TheInput for one test, with no devices: the test sets
// the cursor position, the mouse buttons and the keys itself.
class InputRig {
 public:
  InputRig() : directInput_(nullptr, nullptr) {
    directInput_.cursorX = -1000;
    directInput_.cursorY = -1000;
    input_.Create();
    TheDirectInput = &directInput_;
    TheInput = &input_;
  }
  ~InputRig() {
    TheDirectInput = nullptr;
    TheInput = nullptr;
  }
  InputRig(const InputRig&) = delete;
  InputRig& operator=(const InputRig&) = delete;

  void MoveMouse(int32_t x, int32_t y) {
    directInput_.cursorX = x;
    directInput_.cursorY = y;
  }
  void SetButton(int32_t button, bool down) { directInput_.mouseState.rgbButtons[button] = down ? 0x80 : 0; }
  KeyboardState& Keyboard() { return *input_.GetKeyboardState(); }
  // A new frame of keyboard records with these keys pressed and characters typed.
  void KeyFrame(const std::vector<int32_t>& keys, const std::u16string& typed) {
    Keyboard().NewFrame();
    for (int32_t key : keys) Keyboard().Press(key);
    for (char16_t c : typed) Keyboard().AddTypedChar(c);
  }

 private:
  DirectInputClass directInput_;
  InputClass input_;
};

// A window that writes "<name>.<call>" into a shared log for the calls the
// screen stack makes, and answers HandleInput with `handles`.
class LogWindow : public GameWindowClass {
 public:
  LogWindow(std::string windowName, uint32_t windowStyle, std::vector<std::string>* sharedLog, bool keep = false)
      : GameWindowClass(keep), name(std::move(windowName)), log(sharedLog) {
    style = windowStyle;
  }
  // A window still shown when the test ends leaves the stack first.
  ~LogWindow() override {
    if (onStack && TheScreenStack) TheScreenStack->Remove(this);
  }
  bool HandleInput(float seconds) override {
    Note("input");
    GameWindowClass::HandleInput(seconds);
    return handles;
  }
  bool HandleText(float seconds) override {
    Note("text");
    return GameWindowClass::HandleText(seconds);
  }
  void Render() override { Note("render"); }
  void Update(float seconds) override {
    Note("update");
    GameWindowClass::Update(seconds);
    if (onUpdate) onUpdate();
  }
  void Load() override {
    Note("load");
    GameWindowClass::Load();
    loaded = 1;
    if (screenId != 0) CurrentScreenId = screenId;
    if (fadeInOnLoad) StartFade(false, 0.4f);
  }
  void Unload() override {
    Note("unload");
    GameWindowClass::Unload();
    if (onUnload) onUnload();
  }
  void OnPush() override {
    Note("push");
    GameWindowClass::OnPush();
  }
  void OnRemove() override {
    Note("remove");
    GameWindowClass::OnRemove();
    if (onRemove) onRemove();
  }

  std::string name;
  std::vector<std::string>* log;
  bool handles = false;
  bool fadeInOnLoad = false;
  int32_t screenId = 0;
  std::function<void()> onUpdate;
  std::function<void()> onRemove;
  std::function<void()> onUnload;

 private:
  void Note(const char* what) {
    if (log) log->push_back(name + "." + what);
  }
};

// Small pictures in a temporary current directory, readable by the texture
// layer through a recording device.
class PictureDir {
 public:
  PictureDir() : current_(dir_.path()) {}
  // Writes a solid w x h picture named `file`; returns the name.
  std::string Picture(const std::string& file, int32_t w = 8, int32_t h = 8) {
    dir_.Write(file, texture_test::SolidBmp(w, h, 0x808080));
    return file;
  }

 private:
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir current_;
};

// One row of a screen's control table: the control's index, its rectangle
// (a radio: its items' rectangles in item order), and where it has them the
// hit rectangle, whether the control starts enabled, the picture it starts
// with and the picture slots that hold a picture (a button lights on hover
// only with a picture in its hover slot; an empty slot shows the background).
struct ControlRow {
  int32_t index;
  std::vector<RECT> rects;
  std::optional<RECT> hit = std::nullopt;
  std::optional<bool> enabled = std::nullopt;
  std::optional<int32_t> image = std::nullopt;
  std::optional<std::vector<int32_t>> pictures = std::nullopt;
};

inline std::string RectText(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// Compares the controls the built window holds with its table.
inline void ExpectControlTable(const GameWindowClass& window, const std::vector<ControlRow>& table) {
  for (const ControlRow& row : table) {
    SCOPED_TRACE(testing::Message() << "control " << row.index);
    const TQ_UI::Gadget* control = window.GetGadget(row.index);
    if (!control) {
      ADD_FAILURE() << "missing";
      continue;
    }
    const auto* radio = dynamic_cast<const TQ_UI::Radio*>(control);
    if (radio && row.rects.size() > 1) {
      for (size_t i = 0; i < row.rects.size(); ++i) {
        const TQ_UI::Gadget* item = radio->GetItemAt(static_cast<int32_t>(i));
        if (!item) {
          ADD_FAILURE() << "item " << i << " missing";
          continue;
        }
        EXPECT_EQ(RectText(item->rect), RectText(row.rects[i])) << "item " << i;
      }
      EXPECT_EQ(radio->GetItemAt(static_cast<int32_t>(row.rects.size())), nullptr) << "more items than the table";
    } else {
      ASSERT_EQ(row.rects.size(), 1u);
      EXPECT_EQ(RectText(control->rect), RectText(row.rects[0]));
    }
    if (row.hit) {
      EXPECT_EQ(RectText(control->hitRect), RectText(*row.hit)) << "hit rectangle";
    }
    if (row.enabled) {
      EXPECT_EQ(control->enabled != 0, *row.enabled) << "enabled";
    }
    if (row.image) {
      EXPECT_EQ(control->imageIndex, *row.image) << "picture";
    }
    if (row.pictures) {
      std::vector<int32_t> filled;
      for (int32_t slot = 0; slot < control->GetImageCount(); ++slot) {
        if (control->GetImage(slot)) filled.push_back(slot);
      }
      EXPECT_EQ(filled, *row.pictures) << "picture slots holding a picture";
    }
  }
}

}  // namespace screen_test
