/*
 * Enters the session's classes in the registry that Frame::Read searches by name. A new event
 * class must be added here too: left out, it is unknown to the reader, and a frame containing it
 * is refused whole.
 */
#include "net/NetClasses.h"

#include "net/Chat.h"
#include "net/Frame.h"
#include "net/Order.h"
#include "net/PingSeed.h"
#include "net/ScenarioData.h"
#include "net/SessionMessages.h"
#include "net/SimpleEvents.h"

void RegisterNetClasses() {
  TQ_Net::OrderMove::RegisterClass();
  TQ_Net::OrderAttackGroup::RegisterClass();
  TQ_Net::OrderAttackLocation::RegisterClass();
  TQ_Net::OrderDefend::RegisterClass();
  TQ_Net::OrderSupport::RegisterClass();
  // Registered although its factory returns null, since only the host and client frames are made.
  TQ_Net::Frame::RegisterClass();
  TQ_Net::HostFrame::RegisterClass();
  TQ_Net::ClientFrame::RegisterClass();
  TQ_Net::Ping::RegisterClass();
  TQ_Net::SeedRandom::RegisterClass();
  TQ_Net::RegisterSimpleEvents();
  TQ_Net::Chat::RegisterClass();
  TQ_Net::ClientWelcome::RegisterClass();
  TQ_Net::DataChecksum::RegisterClass();
  TQ_Net::DataSync::RegisterClass();
  TQ_Net::ScenarioData::RegisterClass();
  TQ_Net::FileXfer::RegisterClass();
  TQ_Net::MedalData::RegisterClass();
}
