/*
 * Carries one player's force choice between two machines and tracks when both choices have run.
 * Execute compares the sender with this machine's role, sets one of two file-wide flags and, for
 * the other player's message, passes the lists to the screen hooks. The flags outlive the
 * messages, since each choice arrives as a separate object.
 */
#include "opponent/TaskForceData.h"

#include <string>

#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"
#include "opponent/CPlayerManager.h"
#include "opponent/TaskForceScreenHooks.h"

namespace TQ_Net {

namespace {

bool g_ownChoiceSeen = false;
bool g_otherChoiceSeen = false;

// The second of the two messages completes the handshake: the flags clear
// and the screen hears it once.
void CompleteWhenBothSeen() {
  if (!g_ownChoiceSeen || !g_otherChoiceSeen) return;
  // Both flags clear before the hook runs, so a handler that looks at them finds a new round.
  g_ownChoiceSeen = false;
  g_otherChoiceSeen = false;
  GetTaskForceScreenHooks().onPeerTaskForceReceived();
}

}  // namespace

TaskForceData::TaskForceData() = default;

TaskForceData::TaskForceData(const BKAI::GroupList& offeredList, const BKAI::GroupList& chosenList, int32_t pointsLeft,
                             bool fromClient)
    : Event(1, -1, -1), points(pointsLeft), from_client(fromClient ? 1 : 0) {
  offered.Assign(offeredList);
  chosen.Assign(chosenList);
}

bool TaskForceData::Read(ObjectStream& stream) {
  Event::Read(stream);
  // Which list a refusal came from.
  auto readList = [&stream](BKAI::GroupList& list, const char* which) {
    // The list's record opens with its class name, which has to be taken off before list.Read
    // continues with the rest.
    String listClass;
    stream.ReadString(listClass);
    list.Read(stream);
    if (!stream.GetRefusal().empty()) stream.Refuse(std::string("its ") + which + " list: " + stream.GetRefusal());
  };
  // Chosen comes before offered, as in Write, although the constructor takes them the other way
  // round.
  readList(chosen, "chosen");
  if (stream.HasFailed()) return false;
  readList(offered, "offered");
  stream.ReadInt32(points);
  stream.ReadInt32(from_client);
  if (!stream.HasFailed() && from_client != 0 && from_client != 1) {
    stream.Refuse("its from-client value " + std::to_string(from_client) + " is not 0 or 1");
  }
  return !stream.HasFailed();
}

void TaskForceData::Write(ObjectStream& stream) const {
  Event::Write(stream);
  chosen.Write(stream);
  offered.Write(stream);
  stream.WriteInt32(points);
  stream.WriteInt32(from_client);
}

void TaskForceData::Execute() {
  // Without a player manager the machine counts as the host (0), so a message with from_client 1
  // is the other player's.
  const int32_t own = ThePlayerManager && ThePlayerManager->IsNetworkClient() ? 1 : 0;
  if (from_client == own) {
    g_ownChoiceSeen = true;
  } else {
    // The lists are stored before the completion check, so the screen already has them when it is
    // told.
    GetTaskForceScreenHooks().setPlayerTaskForce(offered, chosen, points);
    g_otherChoiceSeen = true;
  }
  CompleteWhenBothSeen();
}

bool TaskForceData::OwnChoiceSeen() { return g_ownChoiceSeen; }
bool TaskForceData::OtherChoiceSeen() { return g_otherChoiceSeen; }

const ClassInfo* TaskForceData::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "TaskForceData");
  return &info;
}

TQ_Util::Object* TaskForceData::CreateFromStream(ObjectStream& stream) { return CreateAndRead<TaskForceData>(stream); }

int32_t TaskForceData::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace TQ_Net
