#include "net/NetClasses.h"

#include "net/Order.h"

void RegisterNetClasses() {
  TQ_Net::OrderMove::RegisterClass();
  TQ_Net::OrderAttackGroup::RegisterClass();
  TQ_Net::OrderAttackLocation::RegisterClass();
  TQ_Net::OrderDefend::RegisterClass();
  TQ_Net::OrderSupport::RegisterClass();
}
