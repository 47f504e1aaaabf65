#pragma once
// InterfaceControllerClass: the one screen stack through which every screen,
// panel and pop-up is shown. It keeps the shown windows in a doubly linked
// stack of ScreenStackNode records, loads and unloads windows as they are
// pushed and removed, walks them each frame (update and input from the top
// down, drawing from the bottom up) and owns the shared black fade overlay.
// It owns the nodes, not the windows: windows are static objects. The one
// instance is TheScreenStack.
#include <cstdint>

#include "core/Renderable.h"
#include "core/Updateable.h"
#include "interface/CurrentScreenId.h"
#include "interface/GameWindowClass.h"

// One entry of the stack.
struct ScreenStackNode {
  explicit ScreenStackNode(GameWindowClass* shown) : window(shown) {}
  GameWindowClass* window = nullptr;
  ScreenStackNode* above = nullptr;  // null for the top node
  ScreenStackNode* below = nullptr;  // null for the bottom node
  // Set while its window's OnRemove and Unload run, before it is unlinked.
  bool removing = false;
};

// The top node, null for an empty stack.
extern ScreenStackNode* ScreenStackTop;

// The window Start pushes (the intro video screen of the front-end screens,
// which sit above the interface); the program sets it before Start. While it
// is null Start pushes nothing.
extern GameWindowClass* TheIntroVideoScreen;

// Drawn by the render list's second pass (priority 10000, after the
// battlefield and before the mouse cursor); updated at priority 0.
class InterfaceControllerClass : public Renderable, public Updateable {
 public:
  static constexpr int32_t kUpdatePriority = 0;
  static constexpr int32_t kRenderPriority = 10000;

  InterfaceControllerClass();
  ~InterfaceControllerClass() override;

  void Push(GameWindowClass* window);
  void Pop();
  bool Remove(GameWindowClass* window);
  void PopAll();
  bool IsBusy() const { return busy != 0; }
  void Start();
  void Stop();
  // Every window from the bottom to the top.
  void Render() override;
  int32_t Query() override { return 0; }
  void Update(float seconds) override;
  bool DispatchInput(float seconds);
  void CreateFadeBitmap();
  void ReleaseFadeBitmap();

  // The window shown on top, null for an empty stack.
  GameWindowClass* TopWindow() const;
  // Windows on the stack.
  int32_t Count() const;
  // The stack is drawn and one of its windows covers the whole screen with
  // an opaque background: what is drawn before the stack does not show.
  bool CoversScreen() const;
  // What the windows' opaque backgrounds leave open of the screen, as one
  // rectangle: a background that spans the open part's whole width (or
  // height) along one of its edges cuts it down (the battle panel along the
  // bottom); others leave it as it is. Empty when the stack covers it all;
  // the whole screen when the stack is not drawn.
  RECT OpenArea() const;

  uint8_t busy = 0;

 private:
  // Unlinks and frees `node` after telling its window.
  void RemoveNode(ScreenStackNode* node);
  // The node of `window`, searching from the top; null when not shown.
  static ScreenStackNode* FindNode(const GameWindowClass* window);
  // Changes whenever a window is pushed or removed, so that the walks notice
  // changes made by the windows they call.
  uint32_t generation_ = 0;
};

// Created at start-up after the input objects and the environment system,
// deleted near the end of shutdown.
extern InterfaceControllerClass* TheScreenStack;
