#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "opponent/CPlayer.h"
#include "opponent/CPlayerManager.h"
#include "opponent/CStateMachine.h"
#include "opponent/CTaskForce.h"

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

// A machine built from its states answers a sequence of inputs; from a
// state it does not hold it answers 0 from then on.
TEST(CStateMachineTest, ASequenceOfInputs) {
  const std::vector<BKAI::StateTransitions> states = {{1, {{6, 2}}}, {2, {{7, 1}, {8, 3}}}, {3, {}}};
  struct Case {
    int32_t initial;
    std::vector<int32_t> inputs;
    std::vector<int32_t> expected;
  } cases[] = {
      {1, {5, 6, 6, 7, 6, 8, 7, 6}, {1, 2, 2, 1, 2, 3, 3, 3}},
      {9, {6, 7}, {0, 0}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CStateMachine> machine = BuildStateMachine(c.initial, states);
    std::vector<int32_t> seen;
    for (int32_t input : c.inputs) seen.push_back(machine->Transition(input));
    EXPECT_EQ(seen, c.expected);
  }
}

// The machines the players manager, a player and a task force build, read
// back state by state and input by input against their transition tables: a
// listed pair answers its next state, any other input the state itself, and
// a state the machine does not have answers 0.
TEST(CStateMachineTest, TheOwnersBuildTheMachinesOfTheirTables) {
  using Table = std::map<int32_t, std::map<int32_t, int32_t>>;  // state -> input -> next
  BKAI::CPlayerManager manager;
  manager.Reset();
  BKAI::CPlayer player;
  player.Init(1);
  BKAI::CInfantryTF force;
  force.Init(1, 1, 1, 1);
  struct Case {
    const char* machine;
    const CStateMachine* built;
    int32_t initial;
    Table table;
  } cases[] = {
      {"players manager",
       manager.Machine(),
       3,
       {{1, {{6, 2}, {8, 4}}}, {2, {{7, 3}, {8, 4}}}, {3, {{5, 1}}}, {4, {{7, 3}, {6, 2}}}}},
      {"player",
       player.machine.get(),
       4,
       {{1, {{7, 2}}}, {2, {{8, 3}}}, {3, {{6, 1}}}, {4, {{6, 1}, {10, 5}}}, {5, {{9, 4}, {6, 1}}}}},
      {"task force activity", force.ActivityMachine(), 4, {{1, {{6, 2}}}, {2, {{7, 3}}}, {3, {{5, 1}}}, {4, {{5, 1}}}}},
      {"task force behaviour",
       force.BehaviourMachine(),
       1,
       {{1, {{7, 2}, {8, 3}, {9, 4}, {10, 5}}},
        {2, {{6, 1}, {8, 3}, {9, 4}, {10, 5}}},
        {3, {{7, 2}, {6, 1}, {9, 4}, {10, 5}}},
        {4, {{7, 2}, {6, 1}, {8, 3}, {10, 5}}},
        {5, {}}}},
      {"task force timing", force.TimingMachine(), 2, {{1, {{4, 2}}}, {2, {{3, 1}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    ASSERT_NE(c.built, nullptr);
    EXPECT_EQ(c.built->Current(), c.initial);
    for (int32_t state = 1; state <= 6; ++state) {
      const auto row = c.table.find(state);
      for (int32_t input = 1; input <= 11; ++input) {
        int32_t expected = 0;
        if (row != c.table.end()) {
          const auto pair = row->second.find(input);
          expected = pair != row->second.end() ? pair->second : state;
        }
        EXPECT_EQ(c.built->Next(state, input), expected) << "state " << state << ", input " << input;
      }
    }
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
