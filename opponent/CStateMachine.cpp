/*
 * Answers which state follows the current one for a given input. BuildStateMachine makes one
 * CState per listed entry, sized to its pairs, and hands it to the machine; Transition then asks
 * the current state's table. An input that a state does not list leaves it where it is, so an
 * owner can apply the same input at every step.
 */
#include "opponent/CStateMachine.h"

namespace BKAI {

// At least one slot even without pairs: that slot stays free, so Lookup answers the state's own id
// to every input.
CState::CState(int32_t id, int32_t n)
    : inputs_(static_cast<size_t>(n > 0 ? n : 1), 0), targets_(static_cast<size_t>(n > 0 ? n : 1), 0), id_(id) {}

void CState::AddTransition(int32_t input, int32_t target) {
  if (target == 0) return;
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (targets_[i] != 0) continue;
    inputs_[i] = input;
    targets_[i] = target;
    return;
  }
}

int32_t CState::Lookup(int32_t input) const {
  for (size_t i = 0; i < targets_.size() && targets_[i] != 0; ++i) {
    if (inputs_[i] == input) return targets_[i];
  }
  return id_;
}

bool CStateMachine::AddState(std::unique_ptr<CState>& state) {
  if (!state || states_.count(state->Id())) return false;
  const int32_t id = state->Id();
  states_[id] = std::move(state);
  return true;
}

int32_t CStateMachine::Transition(int32_t input) {
  if (current_ == 0) return 0;
  current_ = Next(current_, input);
  return current_;
}

// Once this answers 0, Transition keeps the machine at 0 for good.
int32_t CStateMachine::Next(int32_t state, int32_t input) const {
  const auto found = states_.find(state);
  return found == states_.end() ? 0 : found->second->Lookup(input);
}

std::unique_ptr<CStateMachine> BuildStateMachine(int32_t initial, const std::vector<StateTransitions>& states) {
  auto machine = std::make_unique<CStateMachine>(initial);
  for (const StateTransitions& s : states) {
    auto state = std::make_unique<CState>(s.id, static_cast<int32_t>(s.pairs.size()));
    for (const auto& [input, target] : s.pairs) state->AddTransition(input, target);
    machine->AddState(state);
  }
  return machine;
}

}  // namespace BKAI
