#include "net/NetSystem.h"

#include "net/Session.h"
#include "net/SimpleEvents.h"

bool InitNetSystem() {
  delete Net_Session;
  Net_Session = new TQ_Net::Session();
  RegisterBattleClock(Net_Session);
  TQ_Net::Handshakes() = TQ_Net::HandshakePairs{};
  return true;
}

// The link goes with the session: a game left hosting would keep its port
// and refuse the next host.
bool ShutdownNetSystem() {
  if (Net_Session) Net_Session->transport.shutdown();
  delete Net_Session;
  Net_Session = nullptr;
  return true;
}

bool UpdateNetSystem() {
  if (Net_Session) Net_Session->Update();
  return true;
}
