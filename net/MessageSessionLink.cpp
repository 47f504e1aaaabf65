/*
 * Forwards requests from executing messages to the one global session. Each function tests for the
 * session first, so without one the call does nothing, or answers 0 or false.
 */
#include "net/MessageSessionLink.h"

#include "core/ObjectRef.h"
#include "net/Event.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"

namespace TQ_Net::message_session {

void Enqueue(Event* event) {
  if (!event) return;
  // Without a session nobody takes the event: it goes at once.
  ObjectRef hold(event);
  // The session adds its own reference if it keeps the event; otherwise the local one is the last,
  // and the event dies on return.
  if (Net_Session) Net_Session->Enqueue(event);
}

void EnqueueFileMismatch() {
  // Tested here as well as in Enqueue, because the constructor arguments already read the
  // session's phase and due turn.
  if (Net_Session) Enqueue(new EventFileMismatch(Net_Session->phase, Net_Session->dueTurn, -1));
}

void EnqueueFileMissing() {
  if (Net_Session) Enqueue(new EventFileMissing(Net_Session->phase, Net_Session->dueTurn, -1));
}

int32_t SessionTimeMs() { return Net_Session ? Net_Session->sessionTime : 0; }

void SetBattleEndTime(int32_t ms) {
  if (Net_Session) Net_Session->SetBattleEndTime(ms);
}

void SetTurnLength(int32_t ms) {
  if (Net_Session) Net_Session->SetTurnLength(ms);
}

bool IsConnectedClient() {
  return Net_Session && Net_Session->transport.isSessionActive() && !Net_Session->transport.isServer();
}

void ProtocolError(const std::string& why) {
  if (Net_Session) Net_Session->ProtocolError(why);
}

}  // namespace TQ_Net::message_session
