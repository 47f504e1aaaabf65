#pragma once
// TQ_Net::TaskForceData: a player's task-force choice in a two-player game -
// the groups still offered to him, the groups he chose and his remaining
// purchase points - sent when he confirms it on the task-force screen. Both
// machines execute it: the sender takes its own copy as the sign that its
// choice went through, the other machine stores the lists and the points.
// Whichever of the two players' messages executes second tells the screen
// that both choices are in.
//
// It lives beside the group lists it carries. Wire form after the event
// header: the chosen list, the offered list (group-list records: "GroupList",
// the name, the entry count, then type, count and extra per entry), the
// points (int32), from client (int32: 1 the network client sent it, 0 the
// host).
#include <cstdint>

#include "net/Event.h"
#include "opponent/GroupList.h"

namespace TQ_Net {

class TaskForceData : public Event {
 public:
  // The factory's message: default header, empty lists.
  TaskForceData();
  // Phase tag 1, unscheduled, sent by the session (-1); copies of the
  // lists without their extras.
  TaskForceData(const BKAI::GroupList& offeredList, const BKAI::GroupList& chosenList, int32_t pointsLeft,
                bool fromClient);

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // A list the group-list rules refuse, or a from-client value other than 0
  // or 1, fails the stream.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override { return Event::GetMemorySize() + 104; }
  int32_t GetStreamSize() const override {
    return Event::GetStreamSize() + offered.GetStreamSize() + chosen.GetStreamSize() + 8;
  }
  void Execute() override;
  // The player whose choice it is, by its from-client field.
  int32_t SpeaksFor() const override { return from_client != 0 ? 1 : 0; }

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  // The handshake's two flags, shared by every message of the class.
  static bool OwnChoiceSeen();
  static bool OtherChoiceSeen();

  BKAI::GroupList offered;
  BKAI::GroupList chosen;
  int32_t points = 0;
  int32_t from_client = 0;
};

}  // namespace TQ_Net
