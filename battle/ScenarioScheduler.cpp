// The battle's think scheduler: once per step, either every group's AI (once
// 1,000 ms of game clock have passed since the last group pass) or every
// able soldier's think step; then the due support fire and the defeat check.
// Also the group alerts that the spotting pass refreshes. Lock-step: the
// game clock only, no draws.
#include "battle/ScenarioScheduler.h"

#include <optional>

#include "battle/SessionLinkHooks.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/AiEnabled.h"
#include "core/AppStep.h"
#include "core/Stopwatch.h"

namespace {

constexpr uint32_t kBudgetMs = 10;
constexpr uint32_t kGroupPeriodMs = 1000;
constexpr int32_t kRoutedLevel = 3;

struct SchedulerState {
  // The pass budget: game time, which does not move within a step, so it
  // never cuts a pass short.
  Stopwatch budget{0};
  Stopwatch groups{0};
  int32_t group_cursor = 0;
  int32_t soldier_cursor = 0;
};

std::optional<SchedulerState> g_state;

}  // namespace

void ResetThinkScheduler() { g_state.reset(); }

void scenario::run_ai() {
  // The AI switch is a developer switch on one machine: with a peer linked it
  // must not stop the thinking, or the two simulations would part.
  const bool aiSwitchedOff = !AI_Enabled && LocalSwitchesReachSimulation();
  if (aiSwitchedOff || !running || App_StepMs <= 0) return;
  if (!g_state) g_state.emplace();
  SchedulerState& s = *g_state;
  s.budget.period = kBudgetMs;
  s.budget.Start();
  if (s.groups.Elapsed() >= s.groups.period) {
    if (s.group_cursor < 0 || s.group_cursor >= num_groups) s.group_cursor = 0;
    while (s.budget.Elapsed() < kBudgetMs && s.group_cursor >= 0 && s.group_cursor < num_groups &&
           s.group_cursor < kUnitTableSize) {
      if (full_group* group = group_table[s.group_cursor]) group->run_ai();
      ++s.group_cursor;
    }
    s.groups.period = kGroupPeriodMs;
    s.groups.Start();
  } else {
    if (s.soldier_cursor < 0 || s.soldier_cursor >= num_soldiers) s.soldier_cursor = 0;
    while (s.budget.Elapsed() < kBudgetMs && s.soldier_cursor >= 0 && s.soldier_cursor < num_soldiers &&
           s.soldier_cursor < kUnitTableSize) {
      soldier* member = soldier_table[s.soldier_cursor];
      if (member && member->is_able()) member->think();
      ++s.soldier_cursor;
    }
  }
  run_support_fire();
  check_defeat();
}

void scenario::update_group_alerts() {
  for (int32_t i = 0; i < num_groups && i < kUnitTableSize; ++i) {
    full_group* group = group_table[i];
    if (!group) continue;
    if (group->state != kGroupInAction) {
      group->shown_alert = 0;
      continue;
    }
    bool visible = false;
    bool seen = false;
    for (soldier* member = group->first_member; member; member = member->next_in_group) {
      if (member->seen_by_enemy_state != 0) seen = true;
      if (member->is_able() && member->crew_role != 1 && member->shown_state == 3) {
        visible = true;
        break;
      }
    }
    group->shown_alert = visible ? kAlertOn : 0;
    group->seen_by_enemy_alert = seen ? kAlertOn : 0;
  }
}

bool scenario::check_defeat() {
  if (defeat_decided) return true;
  for (int32_t s = 0; s < num_sides; ++s) {
    bool fighting = false;
    for (int32_t i = 0; i < num_soldiers && i < kUnitTableSize && !fighting; ++i) {
      const soldier* member = soldier_table[i];
      if (!member || member->side != s || member->unit_kind != kUnitKindInfantry || !member->is_able() ||
          member->captured)
        continue;
      if (!IsUnitIndex(member->group)) continue;
      const full_group* group = group_table[member->group];
      if (group && group->orders.morale.level != kRoutedLevel) fighting = true;
    }
    if (!fighting) {
      defeat_decided = true;
      defeated_side = s;
      break;
    }
  }
  return defeat_decided;
}
