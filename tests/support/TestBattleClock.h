#pragma once
// A battle clock the test moves by hand (`now`, in ms), registered as the
// simulation's battle clock for as long as it lives.
#include <cstdint>

#include "core/BattleClock.h"

namespace testing_support {

class TestBattleClock final : public BattleClockSource {
 public:
  TestBattleClock() { RegisterBattleClock(this); }
  ~TestBattleClock() { UnregisterBattleClock(this); }
  TestBattleClock(const TestBattleClock&) = delete;
  TestBattleClock& operator=(const TestBattleClock&) = delete;
  uint32_t BattleClockMs() const override { return now; }
  uint32_t now = 0;
};

}  // namespace testing_support
