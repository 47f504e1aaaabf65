#pragma once
// The order events: a player (or the computer player) commands groups of its
// side. An order carries the selection it is for and an append flag; the
// five concrete orders add a kind and a target (a point, or a group). On its
// due turn Execute hands the order to the battle's order dispatcher.
//
// Wire form after the event header: the selection as a nested record
// ("SelectList", its empty name, the count, the indices ascending, the
// current group and soldier), the append flag (one byte), the kind (int32),
// then the point (three float32) or the target group (int32).
#include <cstdint>

#include "battle/OrderDispatcher.h"
#include "battle/SelectList.h"
#include "net/Event.h"
#include "platform/kit/Math.h"

namespace TQ_Net {

class Order : public Event {
 public:
  // The selection is copied.
  Order(int32_t phaseTag, int64_t turn, int32_t senderSlot, const TQ_AI::SelectList& selection, bool append);
  // Header, selection and append flag of the other.
  Order(const Order& other);
  ~Order() override = 0;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // The event header, the nested selection's class name (read and not
  // compared), the selection and the append flag.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override { return Event::GetMemorySize() + 64; }
  int32_t GetStreamSize() const override { return Event::GetStreamSize() + selection.GetStreamSize() + 1; }
  // Hands the order to the dispatcher (apply_net_order), holding a reference
  // of its own for the call; the result is not used. An order that changed
  // nothing says why in the log.
  void Execute() override;

  static const ClassInfo* StaticClassInfo();

  // What the dispatcher reads of this order.
  virtual DispatchedOrder ToDispatched() const;

  TQ_AI::SelectList selection;
  // 1: after the groups' orders; 0: in place of them.
  uint8_t append;
};

// The four orders with a point share their stream form.
class PointOrder : public Order {
 public:
  PointOrder(int32_t phaseTag, int64_t turn, int32_t senderSlot, const TQ_AI::SelectList& selection, bool append,
             int32_t kind, const RwV3d& point);
  ~PointOrder() override = 0;

  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override { return Order::GetMemorySize() + 16; }
  int32_t GetStreamSize() const override { return Order::GetStreamSize() + 16; }
  DispatchedOrder ToDispatched() const override;

  int32_t kind;
  RwV3d point;
};

// Kinds 0 assault, 1 march, 2 move with caution, 3 deploy (phase tag 3;
// the others 4).
class OrderMove : public PointOrder {
 public:
  OrderMove();
  OrderMove(int32_t senderSlot, const TQ_AI::SelectList& selection, int32_t kind, bool append, const RwV3d& point);
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  DispatchedOrder ToDispatched() const override;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();
};

// Kinds 0 attack, 1 fire smoke, at a point.
class OrderAttackLocation : public PointOrder {
 public:
  OrderAttackLocation();
  OrderAttackLocation(int32_t senderSlot, const TQ_AI::SelectList& selection, int32_t kind, bool append,
                      const RwV3d& point);
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  DispatchedOrder ToDispatched() const override;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();
};

// Kinds 0 defend, 1 ambush, 2 hide. Its makers build the order part with
// phase tag 4 and set kind, turn and point themselves.
class OrderDefend : public PointOrder {
 public:
  OrderDefend();
  OrderDefend(int32_t senderSlot, const TQ_AI::SelectList& selection);
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  DispatchedOrder ToDispatched() const override;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();
};

// Kinds 0 artillery barrage, 1 air attack, 2 naval barrage; the selection
// is always empty.
class OrderSupport : public PointOrder {
 public:
  OrderSupport();
  OrderSupport(int32_t senderSlot, int32_t kind, bool append, const RwV3d& point);
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  DispatchedOrder ToDispatched() const override;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();
};

// Kinds 0 attack, 1 fire smoke, at a group.
class OrderAttackGroup : public Order {
 public:
  OrderAttackGroup();
  OrderAttackGroup(int32_t senderSlot, const TQ_AI::SelectList& selection, int32_t kind, bool append,
                   int32_t targetGroup);
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override { return Order::GetMemorySize() + 8; }
  int32_t GetStreamSize() const override { return Order::GetStreamSize() + 8; }
  DispatchedOrder ToDispatched() const override;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  int32_t kind;
  int32_t target_group;
};

}  // namespace TQ_Net
