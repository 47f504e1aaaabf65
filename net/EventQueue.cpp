#include "net/EventQueue.h"

namespace TQ_Net {

bool EventQueue::PopFront() {
  if (events_.empty()) return false;
  // Taken out of the queue before the release, which may destroy the event.
  ObjectRef first = std::move(events_.front());
  events_.pop_front();
  return true;
}

Event* EventQueue::Push(Event* event) {
  if (!event) return nullptr;
  events_.emplace_back(event);
  return event;
}

void EventQueue::Clear() {
  while (PopFront()) {
  }
}

}  // namespace TQ_Net
