#include "opponent/OrderOutlet.h"

#include "net/Order.h"
#include "net/Replay.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"

namespace BKAI {

int64_t OrderDueTurn() { return Net_Session ? Net_Session->dueTurn : 0; }

void SendOrderToSession(TQ_Net::Order* order) {
  if (!order) return;
  // Held here, so that a session that refuses it lets it go only after the
  // replay has been offered it too.
  ObjectRef hold(order);
  if (!Net_Session) return;
  Net_Session->Enqueue(order);
  TQ_Net::Replay::Add(order);
}

void PostStartInGameFade() {
  // Over the network the host posts it; the client waits for the host's.
  if (!Net_Session || Net_Session->LocalSlot() == 1) return;
  Net_Session->Enqueue(new TQ_Net::EventStartInGameFade(TQ_Net::kPhaseDeployment, 0, -1));
}

}  // namespace BKAI
