#pragma once
// The getters an operation and a campaign share: each answers for the battle
// being played, through the owner's CurrentBattle() (a battle without world
// or data once the owner is finished, whose accessors answer their
// defaults).
#include <cstdint>

#include "core/String.h"
#include "gamesystem/Battle.h"

namespace BK_GameSystem {

template <class Owner>
class CurrentBattleGetters {
 public:
  String GetWorldDisplayName() const { return Current().GetWorldDisplayName(); }
  String GetWorldFileName() const { return Current().GetWorldFileName(); }
  String GetWorldFileNameUnstripped() const { return Current().GetWorldFileNameUnstripped(); }
  const String& GetCurrentBattleFileName() const { return Current().GetFileName(); }
  const BKAI::GroupList& GetReserveList(int32_t side) const { return Current().GetReserveList(side); }
  const BKAI::GroupList& GetGroupList(int32_t side) const { return Current().GetGroupList(side); }
  int32_t GetPurchasePoints(int32_t side) const { return Current().GetPurchasePoints(side); }
  int32_t GetControlSquareCount() const { return Current().GetControlSquareCount(); }
  ControlSquare GetControlSquare(int32_t index) const { return Current().GetControlSquare(index); }
  int32_t GetVictoryLocationCount() const { return Current().GetVictoryLocationCount(); }
  MapSquare GetVictoryLocationPosition(int32_t index) const { return Current().GetVictoryLocationPosition(index); }
  VictoryLocationState GetVictoryLocationState(int32_t index) const {
    return Current().GetVictoryLocationState(index);
  }
  const String& GetBriefingText(int32_t side) const { return Current().GetBriefingText(side); }
  const String& GetVictoryText(int32_t side, int32_t level) const { return Current().GetVictoryText(side, level); }

 private:
  const Battle& Current() const { return static_cast<const Owner&>(*this).CurrentBattle(); }
};

}  // namespace BK_GameSystem
