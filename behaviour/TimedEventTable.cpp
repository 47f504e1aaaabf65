/*
 * Keeps one program-wide set of countdown slots and the category table they are armed from.
 * SetCategory fills a category, AddTimer copies it into a slot, and Update counts the slots down,
 * then rewinds or frees those that ran out. A category has to be set before it is armed, because
 * the slot takes its callback and repeat flag at that moment.
 */
#include "behaviour/TimedEventTable.h"

#include "behaviour/DangerMap.h"
#include "core/AppStep.h"

namespace {

TimedEventTable::Slot g_slots[TimedEventTable::kSlots];
TimedEventTable::Category g_categories[TimedEventTable::kCategories];
int32_t g_active = 0;

bool IsCategory(int32_t k) { return k >= 0 && k < TimedEventTable::kCategories; }

void FreeSlot(TimedEventTable::Slot& slot) { slot = TimedEventTable::Slot{}; }

}  // namespace

void RefreshDangerOwners(int32_t) {
  if (TheDangerMap) TheDangerMap->RefreshOwners();
}

void TimedEventTable::Clear() {
  for (Slot& slot : g_slots) FreeSlot(slot);
  g_active = 0;
}

void TimedEventTable::InitFirstCategory() { SetCategory(0, kOwnerRefreshPeriodMs, RefreshDangerOwners, true); }

void TimedEventTable::SetCategory(int32_t k, int32_t periodMs, Callback callback, bool repeat) {
  if (!IsCategory(k)) return;
  g_categories[k] = Category{periodMs, callback, repeat};
}

int32_t TimedEventTable::AddTimer(int32_t k) {
  if (!IsCategory(k)) return -1;
  int32_t index = 0;
  while (index < kSlots && g_slots[index].id != -1) ++index;
  if (index == kSlots) {
    index = 0;  // every slot armed: the first is taken over
  } else {
    ++g_active;
  }
  const Category& category = g_categories[k];
  g_slots[index] = Slot{index, category.period_ms, category.callback, category.repeat, k};
  return index;
}

void TimedEventTable::Update() {
  for (Slot& slot : g_slots) {
    if (slot.id == -1) continue;
    slot.ms_left -= App_StepMs;
    // Reaching 0 is not enough: 2,000 ms in steps of 50 stands at 0 after 40 steps and fires on
    // the 41st.
    if (slot.ms_left >= 0) continue;
    if (slot.callback) slot.callback(0);
    if (slot.repeat) {
      // The period is read from the category again, so a later SetCategory alters it while the
      // callback stays as armed.
      slot.ms_left = IsCategory(slot.category) ? g_categories[slot.category].period_ms : 0;
    } else {
      FreeSlot(slot);
      --g_active;
    }
  }
}

const TimedEventTable::Slot& TimedEventTable::GetSlot(int32_t i) {
  static const Slot kNone;
  return i >= 0 && i < kSlots ? g_slots[i] : kNone;
}

int32_t TimedEventTable::Active() { return g_active; }
