#pragma once
// AIGroupOrder: one order of a group, a team or a soldier (move, defend,
// fire smoke, attack a group, fire at a point). A plain record kept by value
// in every AIGroupOrderList; units it names are table indices.
//
// Every setter first empties the whole record and fills it only when the
// kind lies in its range, so a refused order always leaves an empty record.
#include <cstdint>

#include "platform/kit/Math.h"

// Order kinds; the same numbers in the group's, its teams' and its soldiers'
// copies of an order.
inline constexpr int32_t kOrderNone = -1;
inline constexpr int32_t kOrderMoveAssault = 0;
inline constexpr int32_t kOrderMove = 1;
inline constexpr int32_t kOrderSneak = 2;
inline constexpr int32_t kOrderDefend = 3;
inline constexpr int32_t kOrderAmbush = 4;
inline constexpr int32_t kOrderHide = 5;
inline constexpr int32_t kOrderFireSmoke = 6;
inline constexpr int32_t kOrderAttackGroup = 7;
inline constexpr int32_t kOrderFireAtPoint = 8;

// The watched arc of every defend order, in degrees.
inline constexpr int32_t kDefendArc = 90;

// True for the move kinds 0-2.
constexpr bool IsMoveOrderKind(int32_t kind) { return kind >= kOrderMoveAssault && kind <= kOrderSneak; }

struct AIGroupOrder {
  AIGroupOrder() { Reset(); }
  AIGroupOrder(const AIGroupOrder&) = default;
  AIGroupOrder& operator=(const AIGroupOrder&) = default;
  // Destruction resets the record.
  virtual ~AIGroupOrder() { Reset(); }

  // Empty: valid false, every int -1, both points -1.0.
  void Reset();
  // Kinds 0-2: kind, turn, arrival point = ordered point = point.
  bool SetMoveOrder(int32_t kind, int32_t turn, const RwV3d& point);
  // Kinds 6 and 8: the same fields as a move.
  bool SetPointOrder(int32_t kind, int32_t turn, const RwV3d& point);
  // Kinds 6 and 7: kind, turn, target group; the points stay -1.0.
  bool SetGroupOrder(int32_t kind, int32_t turn, int32_t group);
  // Kinds 3-5: kind, turn, facing (degrees), radius (world units), arc.
  bool SetDefendOrder(int32_t kind, int32_t turn, int32_t facing, int32_t radius, int32_t arc);

  bool valid;
  int32_t kind;
  // Low 32 bits of the lock-step turn of the order event (for a standing
  // order: of the session's turn when it was made).
  int32_t turn;
  // Never filled by a setter; every reset makes them -1.
  int32_t spare_words[2];
  // Where the unit goes or acts; for moves the group later overwrites it
  // with the mean of its members' destinations.
  RwV3d arrival_point;
  // The point as ordered; never changed after the order is made.
  RwV3d ordered_point;
  // Kinds 3-5: facing in whole degrees (0 toward -z, 90 toward +x).
  int32_t facing;
  // Kinds 3-5: distance in world units from the unit to the defended point
  // (behaviour reads it as the engagement range).
  int32_t radius;
  // Kinds 3-5: width of the watched arc in degrees (always 90).
  int32_t arc;
  // Kinds 6-7 made by the group setter: index of the target group.
  int32_t target_group;

 private:
  // Empties the record, then, when the kind is in the setter's range, makes
  // it a valid order of that kind and turn. Returns the valid flag.
  bool Start(bool kindInRange, int32_t orderKind, int32_t orderTurn);
};
