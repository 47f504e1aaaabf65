/*
 * Builds the events that start a link and hands them out as plain Event pointers, so callers need
 * not know the concrete message classes.
 */
#include "net/JoinMessages.h"

#include "core/DataFileChecksums.h"
#include "net/Chat.h"
#include "net/SessionMessages.h"

namespace TQ_Net {

Event* NewSystemChat(const String& text, int32_t addressee) { return new Chat(kSystemSender, text, addressee); }

Event* NewClientWelcome(const String& hostName, int32_t hostSide) { return new ClientWelcome(hostName, hostSide); }

Event* NewDataChecksum() { return new DataChecksum(DataFileChecksums::Bytes); }

}  // namespace TQ_Net
