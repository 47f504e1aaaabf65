#pragma once
// Helpers for the screen, control and text-field tests: stand-in input
// objects the windows read the mouse and keyboard from, a window class that
// records what the screen stack calls on it, and picture files in a
// temporary directory.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TextureTestSupport.h"
#include "interface/DirectInputClass.h"
#include "interface/GameWindowClass.h"
#include "interface/InputClass.h"
#include "interface/InterfaceControllerClass.h"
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

}  // namespace screen_test
