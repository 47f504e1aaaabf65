#pragma once
// The replay list: every order issued on this machine, in the order issued,
// kept in the session. The developer console saves it to a replay file,
// loads one into it and runs it: running puts every recorded order back
// into the queue of its own phase (deployment or battle), the computer's as
// well as the player's, and starts the turn counter again.
//
// A replay file is the object-list file (int32 1, int32 80, the records). It
// is outside input: only the five order classes are taken from it, so a
// file cannot slip a seed, a frame or a phase change into the game.
#include "core/String.h"
#include "net/Event.h"
#include "net/EventQueue.h"
#include "net/Order.h"

namespace TQ_Net {

class Replay {
 public:
  // Appends the event unless null or listed already; false when nothing was
  // added.
  static bool Add(Event* event);
  // Writes the replay file; false when it cannot be written.
  static bool Save(const String& fileName);
  // Replaces the list with the orders of the file. False (list unchanged)
  // when the file is missing, too short or has the wrong version bytes.
  static bool Load(const String& fileName);
  // Clears the queue, then pushes every listed order of phase tag
  // `phaseTag` in list order. An order given during the deployment for the
  // battle is recorded twice, once for each phase (its deployment copy acts
  // before the battle starts); each copy runs again only in its own phase,
  // as it did when it was recorded. Copied into both queues, each would run
  // twice in each phase, and a leg appended to a chain would be appended
  // twice.
  // `skip`, when given, leaves out the orders it answers true for (the
  // program leaves out the task forces' placements, which the battle makes
  // again as it loads).
  static bool CopyToQueue(EventQueue& queue, int32_t phaseTag, bool (*skip)(const Order& order) = nullptr);
  // Whether an object may stand in a replay: one of the five orders.
  static bool IsReplayable(const TQ_Util::Object* object);
};

}  // namespace TQ_Net
