#include "battle/SupplyFactor.h"

#include "battle/scenario.h"

namespace {
constexpr int32_t kSupplyFactors[3] = {1000, 900, 600};
constexpr int32_t kDefaultSupplyFactor = 900;
}  // namespace

int32_t SupplyFactorOfSide(int32_t side) {
  const scenario* battle = GetCurrentScenario();
  if (!battle || side < 0 || side > 1) return kDefaultSupplyFactor;
  // The status comes from the battle file: any number may arrive.
  const int32_t status = battle->supply_status[side];
  if (status < 0 || status > 2) return kDefaultSupplyFactor;
  return kSupplyFactors[status];
}
