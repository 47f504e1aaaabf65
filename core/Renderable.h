#pragma once
// Renderable: base of everything that draws itself with the Direct3D 7
// device rather than through the kit's world (sky, terrain, water, dividers,
// trees, lines, effects, markers, the screen stack, the mouse cursor). Each
// instance links itself into one global list, ascending by priority (equal
// priorities in order of construction), for its whole lifetime. The frame
// draws the list in two passes (world/RenderPasses.h): negative priorities
// before the kit's world, 0 and above after it. The list owns nothing.
// Renderables are not created or destroyed from inside Render. It lives in
// core, beside Updateable, because the screen stack and the mouse cursor
// below the world are renderables too.
#include <cstdint>

class Renderable {
 public:
  static constexpr int32_t kNameSize = 30;  // 29 characters and the terminator

  Renderable(int32_t priority, const char* name);
  virtual ~Renderable();
  Renderable(const Renderable&) = delete;
  Renderable& operator=(const Renderable&) = delete;

  virtual void Render() = 0;
  // Nothing in the game asks it; most answer 0.
  virtual int32_t Query() = 0;

  Renderable* Next() const { return next_; }
  Renderable* Previous() const { return previous_; }
  int32_t Priority() const { return priority_; }
  const char* Name() const { return name_; }

  // Drawn only while true; true after construction.
  bool enabled = true;

 private:
  Renderable* next_ = nullptr;
  Renderable* previous_ = nullptr;
  int32_t priority_;
  char name_[kNameSize];

  template <class T>
  friend void InsertByPriority(T*& head, T* node);
  template <class T>
  friend void UnlinkFromList(T*& head, T* node);
};

// The first renderable (lowest priority), null when there is none.
extern Renderable* RenderableListHead;
// Number of renderables alive.
int32_t RenderableCount();
