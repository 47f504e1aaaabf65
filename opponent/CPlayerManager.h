#pragma once
// The players manager with the two players of a battle.
namespace BKAI {

class CPlayerManager {
 public:
  // Once per step after the map manager: advances the players.
  void Update();
};

}  // namespace BKAI

// The one manager, a static object.
extern BKAI::CPlayerManager* ThePlayerManager;
