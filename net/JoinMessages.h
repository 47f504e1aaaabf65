#pragma once
// The messages that start a link and that the session makes itself: the
// system chat line, the host's welcome and the client's data checksums.
// Each returns a new event (no references yet), or null when it cannot be
// made; the session enqueues it, and null is ignored there.
#include <cstdint>

#include "core/String.h"
#include "net/Event.h"

namespace TQ_Net {

// A Chat line from the session itself (sender -1) to `addressee`.
Event* NewSystemChat(const String& text, int32_t addressee);
// The host's ClientWelcome: its player's name and side (phase tag 1).
Event* NewClientWelcome(const String& hostName, int32_t hostSide);
// The client's DataChecksum of its data files (phase tag 0, sender -1).
Event* NewDataChecksum();

}  // namespace TQ_Net
