#pragma once
// The replay list: every order issued on this machine. Stand-in until the
// replay list is built: nothing is kept.
#include "net/Event.h"

namespace TQ_Net {
class Replay {
 public:
  static bool Add(Event* event);
};
}  // namespace TQ_Net
