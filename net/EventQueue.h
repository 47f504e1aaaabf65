#pragma once
// TQ_Net::EventQueue: a first-in, first-out queue of counted event
// references. The session keeps one per phase; an event may sit in a queue
// and in other holders (the replay list, a frame) at once and lives until
// the last of them lets go.
#include <cstdint>
#include <deque>

#include "core/ObjectRef.h"
#include "net/Event.h"

namespace TQ_Net {

class EventQueue {
 public:
  EventQueue() = default;
  ~EventQueue() { Clear(); }
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // The first event, null when empty; the queue keeps its reference.
  Event* Front() const { return events_.empty() ? nullptr : static_cast<Event*>(events_.front().Get()); }
  // False when empty; otherwise the first event is removed and released.
  bool PopFront();
  // Null is ignored (null returned); otherwise appended with one reference.
  Event* Push(Event* event);
  // Releases every event, first to last, and empties the queue.
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(events_.size()); }
  bool Empty() const { return events_.empty(); }
  Event* At(int32_t index) const {
    return index >= 0 && index < Count() ? static_cast<Event*>(events_[static_cast<size_t>(index)].Get()) : nullptr;
  }

 private:
  std::deque<ObjectRef> events_;
};

}  // namespace TQ_Net
