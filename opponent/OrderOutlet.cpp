#include "opponent/OrderOutlet.h"

#include "net/Order.h"

namespace BKAI {

// Stand-in until the lock-step session's Enqueue is built: the session has
// no turns yet, so every order is due at once.
int64_t OrderDueTurn() { return 0; }

// Stand-in until the lock-step session's Enqueue is built: the order runs
// at once, on the turn it is handed over, as the session would run it on
// its due turn.
void SendOrderToSession(TQ_Net::Order* order) {
  if (!order) return;
  order->turn = OrderDueTurn();
  order->AddRef();
  order->Execute();
  order->Release();
}

}  // namespace BKAI

namespace BKAI {
// Stand-in until the session's start-of-battle events are built: there is
// no fade event to post, and the battle starts without it.
void PostStartInGameFade() {}
}  // namespace BKAI
