#pragma once
// TimedEventTable: the battle-wide timers that call a function when they run
// out, counted down by the step's milliseconds once per step inside the
// battle's frame update. Timers are armed by category; category 0 refreshes
// the danger map's cell owners every 2,000 ms, which a battle resumed from a
// saved game arms. One static table for the program; it is cleared when a
// battle world loads and when it unloads, so that no timer of one battle
// runs into the next (both machines of a game must run the same timers).
#include <cstdint>

class TimedEventTable {
 public:
  static constexpr int32_t kSlots = 20;
  static constexpr int32_t kCategories = 300;
  static constexpr int32_t kOwnerRefreshPeriodMs = 2000;

  using Callback = void (*)(int32_t argument);

  struct Slot {
    int32_t id = -1;  // its own position while armed, -1 free
    int32_t ms_left = -1;
    Callback callback = nullptr;
    bool repeat = false;
    int32_t category = -1;
  };
  struct Category {
    int32_t period_ms = 0;
    Callback callback = nullptr;
    bool repeat = false;
  };

  // Every slot free ({-1, -1, null}); no timer armed.
  static void Clear();
  // Category 0: every 2,000 ms the danger map's owners, repeating.
  static void InitFirstCategory();
  // Category k (0-299; others are refused) with its period, callback and
  // repeat flag.
  static void SetCategory(int32_t k, int32_t periodMs, Callback callback, bool repeat);
  // Arms the first free slot with category k (0-299; others arm nothing);
  // with every slot armed, slot 0 is taken over. The slot's index, -1 none.
  static int32_t AddTimer(int32_t k);
  // Every step: each armed slot, in slot order, counts down by the step's
  // milliseconds; one that goes below 0 calls its callback with 0, then
  // starts its period afresh (repeating) or is freed (one-shot).
  static void Update();

  static const Slot& GetSlot(int32_t i);
  // Armed slots.
  static int32_t Active();
};

// The timed event of category 0: the danger map's owners refreshed.
void RefreshDangerOwners(int32_t argument);
