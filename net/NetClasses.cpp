#include "net/NetClasses.h"

#include "net/Frame.h"
#include "net/Order.h"
#include "net/PingSeed.h"
#include "net/SimpleEvents.h"

void RegisterNetClasses() {
  TQ_Net::OrderMove::RegisterClass();
  TQ_Net::OrderAttackGroup::RegisterClass();
  TQ_Net::OrderAttackLocation::RegisterClass();
  TQ_Net::OrderDefend::RegisterClass();
  TQ_Net::OrderSupport::RegisterClass();
  TQ_Net::Frame::RegisterClass();
  TQ_Net::HostFrame::RegisterClass();
  TQ_Net::ClientFrame::RegisterClass();
  TQ_Net::Ping::RegisterClass();
  TQ_Net::SeedRandom::RegisterClass();
  TQ_Net::RegisterSimpleEvents();
}
