#pragma once
// Where the computer opponent's orders leave it: every order goes to the
// lock-step session like a human's, so it runs on the same turn on every
// machine of the game and replays with the battle.
#include <cstdint>

namespace TQ_Net {
class Order;
}

namespace BKAI {

// The turn an order handed over now is due on.
int64_t OrderDueTurn();
// Hands the order, as stamped, to the session's queue of its phase and to
// the replay; both keep their own reference, and an order nobody keeps is
// freed.
void SendOrderToSession(TQ_Net::Order* order);

// The event that fades the battle in once the players have set up, posted
// to the session.
void PostStartInGameFade();
}  // namespace BKAI
