#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "opponent/CStateMachine.h"

namespace {

using BKAI::BuildStateMachine;
using BKAI::CState;
using BKAI::CStateMachine;

TEST(CStateTest, LookupAndAFullTable) {
  CState state(4, 2);
  state.AddTransition(6, 1);
  state.AddTransition(10, 5);
  state.AddTransition(7, 2);  // no slot left
  EXPECT_EQ(state.Lookup(6), 1);
  EXPECT_EQ(state.Lookup(10), 5);
  EXPECT_EQ(state.Lookup(7), 4);
  CState one(3, 0);  // room for one
  one.AddTransition(5, 1);
  one.AddTransition(5, 2);
  EXPECT_EQ(one.Lookup(5), 1);  // the first matching slot wins
}

// Input sequences through the machines of the opponent, state after each.
TEST(CStateMachineTest, SequencesOfTheMachines) {
  struct Case {
    int32_t initial;
    std::vector<BKAI::StateTransitions> states;
    std::vector<int32_t> inputs;
    std::vector<int32_t> expected;
  };
  const std::vector<BKAI::StateTransitions> manager = {
      {1, {{6, 2}, {8, 4}}}, {2, {{7, 3}, {8, 4}}}, {3, {{5, 1}}}, {4, {{7, 3}, {6, 2}}}};
  const std::vector<BKAI::StateTransitions> player = {
      {1, {{7, 2}}}, {2, {{8, 3}}}, {3, {{6, 1}}}, {4, {{6, 1}, {10, 5}}}, {5, {{9, 4}, {6, 1}}}};
  const Case cases[] = {
      {3, manager, {8, 5, 5, 6, 6, 8, 6, 7, 5}, {3, 1, 1, 2, 2, 4, 2, 3, 1}},
      {4, player, {9, 10, 9, 6, 7, 8, 6}, {4, 5, 4, 1, 2, 3, 1}},
      // A state the machine does not hold: 0 from then on.
      {9, manager, {5, 6}, {0, 0}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CStateMachine> machine = BuildStateMachine(c.initial, c.states);
    std::vector<int32_t> seen;
    for (int32_t input : c.inputs) seen.push_back(machine->Transition(input));
    EXPECT_EQ(seen, c.expected);
  }
}

TEST(CStateMachineTest, ASecondStateOfAnIdIsRefused) {
  CStateMachine machine(1);
  auto first = std::make_unique<CState>(1, 1);
  first->AddTransition(5, 2);
  auto second = std::make_unique<CState>(1, 1);
  second->AddTransition(5, 3);
  EXPECT_TRUE(machine.AddState(first));
  EXPECT_FALSE(machine.AddState(second));
  EXPECT_NE(second, nullptr);  // stays with the caller
  EXPECT_EQ(machine.Transition(5), 2);
}

}  // namespace
