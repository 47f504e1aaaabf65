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
// Stamps the order with the due turn and hands it to the session's queue
// and to the replay; the session keeps its own reference.
void SendOrderToSession(TQ_Net::Order* order);

}  // namespace BKAI

namespace BKAI {
// The event that fades the battle in once the players have set up, posted
// to the session.
void PostStartInGameFade();
}  // namespace BKAI
