#include "net/Replay.h"

namespace TQ_Net {
// Stand-in until the replay list is built.
bool Replay::Add(Event*) { return false; }
}  // namespace TQ_Net
