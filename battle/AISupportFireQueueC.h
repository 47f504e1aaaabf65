#pragma once
// The queued events of support fire: a radio message or an aircraft sound
// due at a time, or one impact of a weapon at a point. The scenario keeps
// them in one min-heap ordered by the delay each was queued with (smallest
// on top, whatever the time it was queued at); the scheduler carries out the
// top events that have come due, once per step.
#include <cstdint>
#include <vector>

#include "core/Stopwatch.h"
#include "platform/kit/Math.h"

class AISupportFireC {
 public:
  AISupportFireC() = default;
  // Made invalid.
  virtual ~AISupportFireC() { reset(); }
  AISupportFireC(const AISupportFireC&) = default;
  AISupportFireC& operator=(const AISupportFireC&) = default;

  // Invalid: weapon, ammunition type, side and message -1, point (-1, -1,
  // -1), delay -1.
  void reset();
  // The due stopwatch has run its delay.
  bool is_due() const { return due.Elapsed() >= delay; }

  bool valid = false;
  // Weapon_data_base row and ammunition type of an impact; -1 otherwise.
  int32_t weapon = -1;
  int32_t ammo = -1;
  // Side to post a message to; -1 a sound.
  int32_t side = -1;
  // Message or sound code; -1 an impact.
  int32_t message = -1;
  RwV3d point{-1.0f, -1.0f, -1.0f};
  // Milliseconds from queuing to due.
  uint32_t delay = 0xFFFFFFFFu;
  // Started when queued.
  Stopwatch due;
};

class AISupportFireQueueC {
 public:
  AISupportFireQueueC() = default;
  // Pops and destroys every event.
  virtual ~AISupportFireQueueC() { clear(); }
  AISupportFireQueueC(const AISupportFireQueueC&) = delete;
  AISupportFireQueueC& operator=(const AISupportFireQueueC&) = delete;

  // A valid event, its stopwatch started now, pushed onto the heap.
  void Push(int32_t weapon, int32_t ammo, int32_t side, int32_t message, const RwV3d& point, uint32_t delay);
  // The event with the smallest delay; the queue must not be empty.
  const AISupportFireC& top() const { return heap_.front(); }
  void pop();
  bool empty() const { return heap_.empty(); }
  int32_t size() const { return static_cast<int32_t>(heap_.size()); }
  void clear() { heap_.clear(); }
  // The events in heap order (the top first), for inspection.
  const std::vector<AISupportFireC>& events() const { return heap_; }

 private:
  std::vector<AISupportFireC> heap_;
};
