/*
 * Implements the heap of support fire events in a plain vector, where the children of index i
 * stand at 2i + 1 and 2i + 2. Push and pop each move one event along a single path to keep the
 * smallest delay at index 0.
 */
#include "battle/AISupportFireQueueC.h"

#include <utility>

void AISupportFireC::reset() {
  valid = false;
  weapon = ammo = side = message = -1;
  point = RwV3d{-1.0f, -1.0f, -1.0f};
  delay = 0xFFFFFFFFu;
}

void AISupportFireQueueC::Push(int32_t weapon, int32_t ammo, int32_t side, int32_t message, const RwV3d& point,
                               uint32_t delay) {
  AISupportFireC event;
  event.valid = true;
  event.weapon = weapon;
  event.ammo = ammo;
  event.side = side;
  event.message = message;
  event.point = point;
  event.delay = delay;
  event.due.period = delay;
  event.due.Start();
  // Sift up: a new event rises past every parent of larger delay.
  heap_.push_back(event);
  // With delays 100, 300, 200 queued, a new 50 starts at index 3, passes 300 at index 1, then 100
  // at index 0, and ends on top.
  std::size_t i = heap_.size() - 1;
  while (i > 0) {
    const std::size_t parent = (i - 1) / 2;
    // Equal delays do not swap.
    if (!(heap_[i].delay < heap_[parent].delay)) break;
    std::swap(heap_[i], heap_[parent]);
    i = parent;
  }
}

void AISupportFireQueueC::pop() {
  if (heap_.empty()) return;
  // With one event left, front and back are the same element, and the loop below ends at once.
  heap_.front() = heap_.back();
  heap_.pop_back();
  // Sift down: the moved event sinks below every child of smaller delay.
  std::size_t i = 0;
  const std::size_t n = heap_.size();
  for (;;) {
    const std::size_t left = 2 * i + 1;
    const std::size_t right = left + 1;
    std::size_t smallest = i;
    if (left < n && heap_[left].delay < heap_[smallest].delay) smallest = left;
    if (right < n && heap_[right].delay < heap_[smallest].delay) smallest = right;
    if (smallest == i) break;
    std::swap(heap_[i], heap_[smallest]);
    i = smallest;
  }
}
