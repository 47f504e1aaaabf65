#pragma once
// The one way the per-frame lists (updateables, renderables) keep their
// entries: an intrusive doubly linked list ascending by priority, equal
// priorities in order of insertion. An entry type T has members next_,
// previous_ (T*) and priority_ (int32_t) and befriends these two functions.

#include <cstddef>
#include <cstring>

// An entry's name: at most N - 1 characters of `name` (null: empty), the
// rest of the array zeros.
template <size_t N>
void CopyEntryName(char (&out)[N], const char* name) {
  std::memset(out, 0, N);
  if (name) std::strncpy(out, name, N - 1);
}

// Links `node` in behind every entry of lower or equal priority.
template <class T>
void InsertByPriority(T*& head, T* node) {
  if (!head) {
    head = node;
    node->next_ = node->previous_ = nullptr;
    return;
  }
  if (head->priority_ > node->priority_) {
    node->next_ = head;
    node->previous_ = nullptr;
    head->previous_ = node;
    head = node;
    return;
  }
  T* after = head;
  while (after->next_ && after->next_->priority_ <= node->priority_) after = after->next_;
  node->next_ = after->next_;
  node->previous_ = after;
  if (node->next_) node->next_->previous_ = node;
  after->next_ = node;
}

// Unlinks `node` (the head moves on when it was first).
template <class T>
void UnlinkFromList(T*& head, T* node) {
  if (node->previous_) {
    node->previous_->next_ = node->next_;
  } else if (head == node) {
    head = node->next_;
  }
  if (node->next_) node->next_->previous_ = node->previous_;
  node->next_ = node->previous_ = nullptr;
}
