#include "net/MessageSessionLink.h"

#include "net/Event.h"
#include "net/Session.h"
#include "net/Transport.h"

namespace TQ_Net::message_session {

// Stand-in until the session's event queues are built: the event is made
// and released, nothing is sent.
void Enqueue(Event* event) {
  if (!event) return;
  event->AddRef();
  event->Release();
}

// Stand-in until the session's simple events are built.
void EnqueueFileMismatch() {}
void EnqueueFileMissing() {}

// Stand-in until the session keeps its time: 0.
int32_t SessionTimeMs() { return 0; }

// Stand-in until the session keeps the battle's end time.
void SetBattleEndTime(int32_t) {}

void SetTurnLength(int32_t ms) {
  if (Net_Session) Net_Session->turnLength = ms;
}

bool IsConnectedClient() { return !dp_is_server() && dp_is_session_active(); }

}  // namespace TQ_Net::message_session
