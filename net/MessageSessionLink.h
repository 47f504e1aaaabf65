#pragma once
// The few things of the lock-step session the session's messages use when
// they execute: putting a new event into the session's queues, the session
// time, the due turn and the game phase, the battle's time limit, and
// ending a link whose peer broke the protocol.
#include <cstdint>
#include <string>

namespace TQ_Net {

class Event;

namespace message_session {

// Hands a new event to the session's queues (the session takes its own
// reference; an event nobody holds afterwards is released).
void Enqueue(Event* event);
// A new EventFileMismatch (the current phase, the due turn, sender -1):
// both machines end the game with "Data files do not match.".
void EnqueueFileMismatch();
// A new EventFileMissing (the current phase, the due turn, sender -1): the
// host answers with the scenario's files and its set-up again.
void EnqueueFileMissing();
// The session time in milliseconds.
int32_t SessionTimeMs();
// The session's battle end time in ms (-1: no time limit).
void SetBattleEndTime(int32_t ms);
// The session's turn length in ms.
void SetTurnLength(int32_t ms);
// This machine joined a host and the link stands (the transport's client
// is connected).
bool IsConnectedClient();
// The peer broke the protocol: the link ends and the player is told, and
// nothing more of the frame being run executes.
void ProtocolError(const std::string& why);

}  // namespace message_session
}  // namespace TQ_Net
