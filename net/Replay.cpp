/*
 * Works on the session's replay list: Add records into it, Save and Load exchange it with a file,
 * and CopyToQueue feeds one phase's orders to a queue. Without a session the first three answer
 * false, but CopyToQueue answers true. IsReplayable filters on loading and copying, not on adding.
 */
#include "net/Replay.h"

#include "core/ObjectStream.h"
#include "net/Order.h"
#include "net/Session.h"
#include "platform/win32/Debug.h"

namespace TQ_Net {

bool Replay::IsReplayable(const TQ_Util::Object* object) {
  if (!object) return false;
  for (const ClassInfo* info :
       {OrderMove::StaticClassInfo(), OrderAttackGroup::StaticClassInfo(), OrderAttackLocation::StaticClassInfo(),
        OrderDefend::StaticClassInfo(), OrderSupport::StaticClassInfo()}) {
    // Compares the exact class, so a class derived from one of the five would not pass.
    if (object->GetClassInfo() == info) return true;
  }
  return false;
}

bool Replay::Add(Event* event) {
  if (!event || !Net_Session) return false;
  return Net_Session->ReplayList().Add(event);
}

bool Replay::Save(const String& fileName) { return Net_Session && Net_Session->ReplayList().WriteFile(fileName); }

bool Replay::Load(const String& fileName) {
  if (!Net_Session) return false;
  // The file is read into a stream of its own, so a failed read leaves the session's list
  // untouched.
  ObjectStream read;
  // Reading stops at the first record it cannot rebuild; the orders before
  // it count.
  if (!read.ReadFile(fileName, true)) return false;
  ObjectStream& list = Net_Session->ReplayList();
  list.Clear();
  for (int32_t i = 0; i < read.GetCount(); ++i) {
    TQ_Util::Object* object = read.GetAt(static_cast<uint32_t>(i));
    if (IsReplayable(object)) {
      list.Add(object);
    } else {
      OutputDebugStringA("Replay: a record that is not an order is left out\n");
    }
  }
  return true;
}

bool Replay::CopyToQueue(EventQueue& queue, int32_t phaseTag, bool (*skip)(const Order& order)) {
  if (!queue.Empty()) queue.Clear();
  if (!Net_Session) return true;
  ObjectStream& list = Net_Session->ReplayList();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    TQ_Util::Object* object = list.GetAt(static_cast<uint32_t>(i));
    // Must come before the cast: Add takes any event, not just orders.
    if (!IsReplayable(object)) continue;
    auto* order = static_cast<Order*>(object);
    // With phaseTag 4, an order tagged 3 is passed over before skip is asked.
    if (order->phase_tag == phaseTag && !(skip && skip(*order))) queue.Push(order);
  }
  return true;
}

}  // namespace TQ_Net
