#include "core/Updateable.h"

#include "core/PriorityList.h"

int32_t UpdatePass = 0;

namespace {

Updateable* g_head = nullptr;
int32_t g_liveUpdateables = 0;

// One walk of UpdateAll in progress. The walk reads the current entry's next
// link only after its Update returns; should the current entry be destroyed
// meanwhile (an entry deleting itself), its destructor leaves its successor
// here instead, so the walk never touches freed memory.
struct Walk {
  Updateable* current = nullptr;
  bool currentRemoved = false;
  Updateable* successor = nullptr;  // valid when currentRemoved
  Walk* outer = nullptr;            // a walk started from inside an Update
};
Walk* g_walk = nullptr;

}  // namespace

Updateable::Updateable(int32_t priority, const char* name) : priority_(priority) {
  CopyEntryName(name_, name);
  active = true;
  InsertSorted();
  early = false;
  ++g_liveUpdateables;
}

Updateable::~Updateable() {
  --g_liveUpdateables;
  priority_ = 0;
  active = false;
  Unlink();
}

Updateable* Updateable::Head() { return g_head; }

int32_t Updateable::LiveCount() { return g_liveUpdateables; }

void Updateable::InsertSorted() { InsertByPriority(g_head, this); }

void Updateable::Unlink() {
  for (Walk* walk = g_walk; walk; walk = walk->outer) {
    if (walk->current == this) {
      walk->currentRemoved = true;
      walk->successor = next_;
    } else if (walk->currentRemoved && walk->successor == this) {
      walk->successor = next_;
    }
  }
  UnlinkFromList(g_head, this);
}

void UpdateAll(float seconds, int32_t pass) {
  UpdatePass = pass;
  Walk walk;
  walk.outer = g_walk;
  g_walk = &walk;
  Updateable* entry = g_head;
  while (entry) {
    walk.current = entry;
    walk.currentRemoved = false;
    if (entry->active && (pass != 0 || entry->early)) entry->Update(seconds);
    entry = walk.currentRemoved ? walk.successor : entry->next_;
  }
  g_walk = walk.outer;
}
