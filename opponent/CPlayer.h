#pragma once
// One player of a game: its slot, side, nationality and name, its force and
// reserve lists with its purchase points, and, for the computer, what plays
// the side. The players manager owns the two players and steps them once per
// frame.
#include <cstdint>

#include "core/Object.h"
#include "core/String.h"
#include "opponent/GroupList.h"

class ObjectStream;

namespace BKAI {

class CPlayer : public TQ_Util::Object {
 public:
  CPlayer() = default;

  // Slot = the player index; name "PLAYER", side -1.
  void Init(int32_t slot);
  // One step of the player's own state machine.
  void Step();
  // The computer completes its force from its purchase points.
  void BuyForce();
  // The computer's task forces take the field.
  void Start();
  // The group finished its orders: free for new ones.
  void StartGroup(int32_t group);
  // The player's own share of the battle's score.
  int32_t Score() const;
  // The nationality from the force lists.
  void RecomputeNationality();

  void RequestInput(int32_t input) { requestedInput = input; }

  // Stream form after the object part: slot, name, side, nationality, the
  // force list and the reserve list (each as an object record) and the
  // purchase points. Read starts the player afresh (Init) with the stored
  // slot and takes the rest; a slot outside 0-1, a side outside -1..1 or a
  // refused list fails the stream.
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  int32_t slot = -1;
  int32_t side = -1;
  int32_t nationality = -1;
  String playerName = String("PLAYER");
  GroupList forceList;
  GroupList reserveList;
  int32_t purchasePoints = 0;
  int32_t requestedInput = 0;
  // Offset in ownership-map cells from the player's front to the enemy's.
  float enemyDirection[2] = {0.0f, 0.0f};
};

}  // namespace BKAI
