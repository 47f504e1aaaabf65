/*
 * Turns player orders into events that travel to both machines and are applied there. A
 * constructor fixes the phase queue and usually the turn stamp; Execute later converts the order
 * with the virtual ToDispatched and passes the result to apply_net_order. Each class level adds
 * its own part to reading, writing and converting after calling its base, so the wire order runs
 * from the event header through the selection and append byte to the target. Read and Write must
 * therefore list their fields in the same sequence.
 */
#include "net/Order.h"

#include <string>

#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"
#include "net/Session.h"
#include "platform/win32/Debug.h"

namespace TQ_Net {

namespace {

// The turn an order is stamped with when it is made: the session's due turn
// while the session is in the order's phase, else 0.
int64_t StampTurn(int32_t phaseTag) { return Net_Session ? Net_Session->StampTurn(phaseTag, 0) : 0; }

}  // namespace

// The flag is kept as a byte of 1 or 0 because that byte is what goes on the wire; ToDispatched
// treats any nonzero value as true.
Order::Order(int32_t phaseTag, int64_t turnStamp, int32_t senderSlot, const TQ_AI::SelectList& chosen, bool appendOrder)
    : Event(phaseTag, turnStamp, senderSlot), selection(chosen), append(appendOrder ? 1 : 0) {}

Order::Order(const Order& other) : Event(other), selection(other.selection), append(other.append) {}

Order::~Order() = default;

bool Order::Read(ObjectStream& stream) {
  Event::Read(stream);
  String nestedClass;
  // The selection is a nested object record that starts with its class name. The name has to be
  // consumed here so that selection.Read starts just behind it, as a factory does after
  // Frame::Read has taken an event's name.
  stream.ReadString(nestedClass);
  // An empty selection reads back empty; only the stream's state counts.
  selection.Read(stream);
  stream.ReadByte(append);
  return !stream.HasFailed();
}

void Order::Write(ObjectStream& stream) const {
  Event::Write(stream);
  selection.Write(stream);
  stream.WriteByte(append);
}

void Order::Execute() {
  // Holds the order while it is applied, in case its last other reference goes meanwhile. If
  // nobody else holds it, the Release at the end destroys it, so no member may be touched after
  // that.
  AddRef();
  std::string refusal;
  // ToDispatched is virtual, so the concrete class supplies its order class and target. An empty
  // refusal means there is nothing to report.
  apply_net_order(ToDispatched(), &refusal);
  // Both machines run it alike: each says so when it changed nothing.
  if (!refusal.empty()) {
    OutputDebugStringA((std::string(GetClassInfo()->GetClassName().GetNarrow()) + " from slot " +
                        std::to_string(sender_slot) + " (turn " + std::to_string(turn) + ") is dropped: " + refusal +
                        "\n")
                           .c_str());
  }
  Release();
}

// Fills only what all orders share. The overrides call their base first and then add to the copy,
// and the concrete class sets order_class last.
DispatchedOrder Order::ToDispatched() const {
  DispatchedOrder order;
  order.turn = turn;
  order.selection = selection;
  order.append = append != 0;
  order.sender_slot = sender_slot;
  return order;
}

// Serves as the parent link for the concrete orders: through it IsKindOf reaches Event, which
// Frame::Read demands of each record.
const ClassInfo* Order::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "Order");
  return &info;
}

PointOrder::PointOrder(int32_t phaseTag, int64_t turnStamp, int32_t senderSlot, const TQ_AI::SelectList& chosen,
                       bool appendOrder, int32_t orderKind, const RwV3d& target)
    : Order(phaseTag, turnStamp, senderSlot, chosen, appendOrder), kind(orderKind), point(target) {}

PointOrder::~PointOrder() = default;

bool PointOrder::Read(ObjectStream& stream) {
  // The intermediate result is dropped; a failure in the base part still shows in the stream's
  // state at the end.
  Order::Read(stream);
  stream.ReadInt32(kind);
  stream.ReadFloat(point.x);
  stream.ReadFloat(point.y);
  stream.ReadFloat(point.z);
  return !stream.HasFailed();
}

void PointOrder::Write(ObjectStream& stream) const {
  Order::Write(stream);
  stream.WriteInt32(kind);
  stream.WriteFloat(point.x);
  stream.WriteFloat(point.y);
  stream.WriteFloat(point.z);
}

DispatchedOrder PointOrder::ToDispatched() const {
  DispatchedOrder order = Order::ToDispatched();
  order.kind = kind;
  order.point = point;
  return order;
}

namespace {

constexpr RwV3d kNoPoint{0.0f, 0.0f, 0.0f};
constexpr int32_t kDeployOrderKind = 3;

// Kind 3 goes to the deployment queue, tag 3; any other kind, such as 0 or 5, goes to the battle
// queue, tag 4.
int32_t MovePhase(int32_t kind) { return kind == kDeployOrderKind ? kPhaseDeployment : kPhaseBattle; }

}  // namespace

// ---- OrderMove ----

OrderMove::OrderMove() : PointOrder(-1, -2, -3, TQ_AI::SelectList(), false, -1, kNoPoint) {}

// The phase is worked out twice so that queue and stamp agree. A move of kind 3 made while the
// session is in deployment gets the due turn; made during battle, it keeps tag 3 and gets turn 0.
OrderMove::OrderMove(int32_t senderSlot, const TQ_AI::SelectList& chosen, int32_t orderKind, bool appendOrder,
                     const RwV3d& target)
    : PointOrder(MovePhase(orderKind), StampTurn(MovePhase(orderKind)), senderSlot, chosen, appendOrder, orderKind,
                 target) {}

DispatchedOrder OrderMove::ToDispatched() const {
  DispatchedOrder order = PointOrder::ToDispatched();
  order.order_class = DispatchedOrder::Class::Move;
  return order;
}

const ClassInfo* OrderMove::StaticClassInfo() {
  // Names Order as the parent, not PointOrder, so a kind test sees the point orders and the group
  // attack as siblings directly under Order.
  static const ClassInfo info(Order::StaticClassInfo(), "OrderMove");
  return &info;
}

TQ_Util::Object* OrderMove::CreateFromStream(ObjectStream& stream) { return CreateAndRead<OrderMove>(stream); }

int32_t OrderMove::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// ---- OrderAttackLocation ----

OrderAttackLocation::OrderAttackLocation() : PointOrder(-1, -2, -3, TQ_AI::SelectList(), false, -1, kNoPoint) {}

// Unlike a move, this belongs to the battle queue whatever its kind.
OrderAttackLocation::OrderAttackLocation(int32_t senderSlot, const TQ_AI::SelectList& chosen, int32_t orderKind,
                                         bool appendOrder, const RwV3d& target)
    : PointOrder(kPhaseBattle, StampTurn(kPhaseBattle), senderSlot, chosen, appendOrder, orderKind, target) {}

DispatchedOrder OrderAttackLocation::ToDispatched() const {
  DispatchedOrder order = PointOrder::ToDispatched();
  order.order_class = DispatchedOrder::Class::AttackLocation;
  return order;
}

const ClassInfo* OrderAttackLocation::StaticClassInfo() {
  static const ClassInfo info(Order::StaticClassInfo(), "OrderAttackLocation");
  return &info;
}

TQ_Util::Object* OrderAttackLocation::CreateFromStream(ObjectStream& stream) {
  return CreateAndRead<OrderAttackLocation>(stream);
}

int32_t OrderAttackLocation::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// ---- OrderDefend ----

OrderDefend::OrderDefend() : PointOrder(-1, -2, -3, TQ_AI::SelectList(), false, -1, kNoPoint) {}

// Not stamped here: the turn stays -2, where the other orders ask StampTurn. Kind -1 and the zero
// point carry no target, yet both are still written, because the record has the same layout as the
// other point orders.
OrderDefend::OrderDefend(int32_t senderSlot, const TQ_AI::SelectList& chosen)
    : PointOrder(kPhaseBattle, -2, senderSlot, chosen, false, -1, kNoPoint) {}

DispatchedOrder OrderDefend::ToDispatched() const {
  DispatchedOrder order = PointOrder::ToDispatched();
  order.order_class = DispatchedOrder::Class::Defend;
  return order;
}

const ClassInfo* OrderDefend::StaticClassInfo() {
  static const ClassInfo info(Order::StaticClassInfo(), "OrderDefend");
  return &info;
}

TQ_Util::Object* OrderDefend::CreateFromStream(ObjectStream& stream) { return CreateAndRead<OrderDefend>(stream); }

int32_t OrderDefend::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// ---- OrderSupport ----

OrderSupport::OrderSupport() : PointOrder(-1, -2, -3, TQ_AI::SelectList(), false, -1, kNoPoint) {}

// Takes no selection. An empty one is passed on and still written, so the reader finds the usual
// fields in their places.
OrderSupport::OrderSupport(int32_t senderSlot, int32_t orderKind, bool appendOrder, const RwV3d& target)
    : PointOrder(kPhaseBattle, StampTurn(kPhaseBattle), senderSlot, TQ_AI::SelectList(), appendOrder, orderKind,
                 target) {}

DispatchedOrder OrderSupport::ToDispatched() const {
  DispatchedOrder order = PointOrder::ToDispatched();
  order.order_class = DispatchedOrder::Class::Support;
  return order;
}

const ClassInfo* OrderSupport::StaticClassInfo() {
  static const ClassInfo info(Order::StaticClassInfo(), "OrderSupport");
  return &info;
}

TQ_Util::Object* OrderSupport::CreateFromStream(ObjectStream& stream) { return CreateAndRead<OrderSupport>(stream); }

int32_t OrderSupport::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// ---- OrderAttackGroup ----

OrderAttackGroup::OrderAttackGroup() : Order(-1, -2, -3, TQ_AI::SelectList(), false), kind(-1), target_group(-1) {}

// The target is a group number, not a place, so this class derives from Order directly and its
// record has one int32 where point orders have three floats.
OrderAttackGroup::OrderAttackGroup(int32_t senderSlot, const TQ_AI::SelectList& chosen, int32_t orderKind,
                                   bool appendOrder, int32_t targetGroup)
    : Order(kPhaseBattle, StampTurn(kPhaseBattle), senderSlot, chosen, appendOrder),
      kind(orderKind),
      target_group(targetGroup) {}

bool OrderAttackGroup::Read(ObjectStream& stream) {
  Order::Read(stream);
  stream.ReadInt32(kind);
  stream.ReadInt32(target_group);
  return !stream.HasFailed();
}

void OrderAttackGroup::Write(ObjectStream& stream) const {
  Order::Write(stream);
  stream.WriteInt32(kind);
  stream.WriteInt32(target_group);
}

// Leaves the point as DispatchedOrder initialises it, just as the point orders leave target_group;
// order_class tells the receiver which of the two to use.
DispatchedOrder OrderAttackGroup::ToDispatched() const {
  DispatchedOrder order = Order::ToDispatched();
  order.order_class = DispatchedOrder::Class::AttackGroup;
  order.kind = kind;
  order.target_group = target_group;
  return order;
}

const ClassInfo* OrderAttackGroup::StaticClassInfo() {
  static const ClassInfo info(Order::StaticClassInfo(), "OrderAttackGroup");
  return &info;
}

TQ_Util::Object* OrderAttackGroup::CreateFromStream(ObjectStream& stream) {
  return CreateAndRead<OrderAttackGroup>(stream);
}

int32_t OrderAttackGroup::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace TQ_Net
