#include "net/NetClasses.h"

#include "net/Chat.h"
#include "net/Order.h"
#include "net/ScenarioData.h"
#include "net/SessionMessages.h"

void RegisterNetClasses() {
  TQ_Net::OrderMove::RegisterClass();
  TQ_Net::OrderAttackGroup::RegisterClass();
  TQ_Net::OrderAttackLocation::RegisterClass();
  TQ_Net::OrderDefend::RegisterClass();
  TQ_Net::OrderSupport::RegisterClass();
  TQ_Net::Chat::RegisterClass();
  TQ_Net::ClientWelcome::RegisterClass();
  TQ_Net::DataChecksum::RegisterClass();
  TQ_Net::DataSync::RegisterClass();
  TQ_Net::ScenarioData::RegisterClass();
  TQ_Net::FileXfer::RegisterClass();
  TQ_Net::MedalData::RegisterClass();
}
