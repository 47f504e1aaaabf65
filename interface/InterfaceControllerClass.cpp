#include "interface/InterfaceControllerClass.h"

#include <vector>

#include "core/AppWindow.h"
#include "interface/KeyboardState.h"
#include "platform/kit/Backends.h"
#include "platform/win32/Debug.h"

ScreenStackNode* ScreenStackTop = nullptr;
int32_t CurrentScreenId = 0;
GameWindowClass* TheIntroVideoScreen = nullptr;
InterfaceControllerClass* TheScreenStack = nullptr;

namespace {

constexpr const char* kFadeBitmapFile = "common\\blackfade.bmp";
constexpr RECT kInterfaceRect{0, 0, 1024, 768};

ScreenStackNode* BottomNode() {
  ScreenStackNode* node = ScreenStackTop;
  while (node && node->below) node = node->below;
  return node;
}

// Links `node` directly below `at`.
void InsertBelow(ScreenStackNode* at, ScreenStackNode* node) {
  node->above = at;
  node->below = at->below;
  if (at->below) at->below->above = node;
  at->below = node;
}

void PushOnTop(ScreenStackNode* node) {
  node->above = nullptr;
  node->below = ScreenStackTop;
  if (ScreenStackTop) ScreenStackTop->above = node;
  ScreenStackTop = node;
}

void UnlinkNode(ScreenStackNode* node) {
  if (node->above) node->above->below = node->below;
  if (node->below) node->below->above = node->above;
  if (ScreenStackTop == node) ScreenStackTop = node->below;
  node->above = nullptr;
  node->below = nullptr;
}

}  // namespace

InterfaceControllerClass::InterfaceControllerClass()
    : Renderable(kRenderPriority, "InterfaceController"), Updateable(kUpdatePriority, "InterfaceController") {}

InterfaceControllerClass::~InterfaceControllerClass() {
  PopAll();
  if (TheScreenStack == this) TheScreenStack = nullptr;
}

ScreenStackNode* InterfaceControllerClass::FindNode(const GameWindowClass* window) {
  for (ScreenStackNode* node = ScreenStackTop; node; node = node->below) {
    if (node->window == window) return node;
  }
  return nullptr;
}

GameWindowClass* InterfaceControllerClass::TopWindow() const {
  return ScreenStackTop ? ScreenStackTop->window : nullptr;
}

int32_t InterfaceControllerClass::Count() const {
  int32_t n = 0;
  for (ScreenStackNode* node = ScreenStackTop; node; node = node->below) ++n;
  return n;
}

void InterfaceControllerClass::Push(GameWindowClass* window) {
  if (!window) return;
  // A window is shown at most once: a second node would outlive the window's
  // removal and be walked after it.
  if (FindNode(window)) {
    OutputDebugStringA("InterfaceControllerClass::Push() - window already on the stack, ignored\n");
    return;
  }
  auto* node = new ScreenStackNode(window);
  const bool staysOnTop = (window->style & GameWindowClass::StyleStaysOnTop) != 0;
  if (!ScreenStackTop || staysOnTop || (ScreenStackTop->window->style & GameWindowClass::StyleStaysOnTop) == 0) {
    PushOnTop(node);
  } else {
    ScreenStackNode* at = ScreenStackTop;
    while (at->below && (at->below->window->style & GameWindowClass::StyleStaysOnTop)) at = at->below;
    InsertBelow(at, node);
  }
  ++generation_;
  if (!window->loaded) window->Load();
  window->ResetForShow();
  window->OnPush();
}

void InterfaceControllerClass::RemoveNode(ScreenStackNode* node) {
  // A window that removes itself again from its OnRemove or Unload finds its
  // node already on its way out.
  if (node->removing) return;
  node->removing = true;
  GameWindowClass* window = node->window;
  window->OnRemove();
  if (!window->keepLoaded) window->Unload();
  UnlinkNode(node);
  delete node;
  ++generation_;
}

void InterfaceControllerClass::Pop() {
  if (ScreenStackTop) RemoveNode(ScreenStackTop);
}

bool InterfaceControllerClass::Remove(GameWindowClass* window) {
  ScreenStackNode* node = window ? FindNode(window) : nullptr;
  if (!node) return false;
  RemoveNode(node);
  return true;
}

void InterfaceControllerClass::PopAll() {
  // Stops at a node already being removed: its removal unlinks it.
  while (ScreenStackTop && !ScreenStackTop->removing) Pop();
}

void InterfaceControllerClass::Start() {
  busy = 1;
  CreateFadeBitmap();
  // Push ignores a null window: without front-end screens the stack starts
  // empty.
  Push(TheIntroVideoScreen);
  busy = 0;
}

void InterfaceControllerClass::Stop() {
  busy = 1;
  PopAll();
  ReleaseFadeBitmap();
  busy = 0;
}

void InterfaceControllerClass::Render() {
  // What was drawn before the stack reached only its open area (see
  // OpenArea); the windows draw everywhere.
  kit::EndDrawingLimit();
  // Windows do not change the stack while drawing; the walk still stops if
  // one does.
  const uint32_t generation = generation_;
  for (ScreenStackNode* node = BottomNode(); node && generation == generation_; node = node->above) {
    node->window->Render();
  }
}

bool InterfaceControllerClass::CoversScreen() const {
  if (!enabled) return false;
  for (ScreenStackNode* node = BottomNode(); node; node = node->above) {
    if (node->window->CoversScreen()) return true;
  }
  return false;
}

RECT InterfaceControllerClass::OpenArea() const {
  RECT open{0, 0, App_ScreenWidth, App_ScreenHeight};
  if (!enabled) return open;
  std::vector<RECT> covers;
  for (ScreenStackNode* node = BottomNode(); node; node = node->above) {
    RECT area{};
    if (node->window->OpaqueArea(&area)) covers.push_back(area);
  }
  // Every cut takes a band off the open rectangle, so the loop ends.
  bool cut = true;
  while (cut && open.left < open.right && open.top < open.bottom) {
    cut = false;
    for (const RECT& c : covers) {
      const bool wholeWidth = c.left <= open.left && c.right >= open.right;
      const bool wholeHeight = c.top <= open.top && c.bottom >= open.bottom;
      if (wholeWidth && c.top <= open.top && c.bottom > open.top) {
        open.top = c.bottom;
      } else if (wholeWidth && c.bottom >= open.bottom && c.top < open.bottom) {
        open.bottom = c.top;
      } else if (wholeHeight && c.left <= open.left && c.right > open.left) {
        open.left = c.right;
      } else if (wholeHeight && c.right >= open.right && c.left < open.right) {
        open.right = c.left;
      } else {
        continue;
      }
      cut = true;
      if (open.left >= open.right || open.top >= open.bottom) return RECT{0, 0, 0, 0};
    }
  }
  return open;
}

void InterfaceControllerClass::Update(float seconds) {
  busy = 1;
  ScreenStackNode* node = ScreenStackTop;
  while (node) {
    // The window below is remembered, not its node: a window may remove
    // itself or others during its Update, and a removed node is freed.
    GameWindowClass* below = node->below ? node->below->window : nullptr;
    const uint32_t styleBefore = node->window->style;
    const uint32_t generation = generation_;
    node->window->Update(seconds);
    if (styleBefore & GameWindowClass::StyleModal) break;
    if (!below) break;
    // An unchanged stack still holds `node`; otherwise look the window up.
    node = generation == generation_ ? node->below : FindNode(below);
  }
  busy = 0;
}

bool InterfaceControllerClass::DispatchInput(float seconds) {
  bool handled = false;
  for (int pass = 0; pass < 2; ++pass) {
    ScreenStackNode* node = ScreenStackTop;
    while (node) {
      GameWindowClass* window = node->window;
      GameWindowClass* below = node->below ? node->below->window : nullptr;
      const bool goesOn = (window->style & (GameWindowClass::StyleModal | GameWindowClass::StyleStopsInput)) == 0;
      const uint32_t generation = generation_;
      const bool result = pass == 0 ? window->HandleInput(seconds) : window->HandleText(seconds);
      if (pass == 0) handled = result;
      if (result || !goesOn || !below) break;
      node = generation == generation_ ? node->below : FindNode(below);
    }
  }
  KeyEventFlag = 0;
  return handled;
}

void InterfaceControllerClass::CreateFadeBitmap() {
  auto* overlay = new TQ_Util::Bitmap(String(kFadeBitmapFile), 0, String());
  TheFadeBitmap.AssignPointer(overlay);
  overlay->SetPositionRect(kInterfaceRect);
}

void InterfaceControllerClass::ReleaseFadeBitmap() { TheFadeBitmap.Release(); }
