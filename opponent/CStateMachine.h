#pragma once
// The small finite-state machine that drives the players manager, each
// player and each task force. States and inputs are small positive integers;
// each state owns a fixed-size transition table. The owner keeps a requested
// input and applies it once per step; the machine answers the next state.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace BKAI {

class CState {
 public:
  // A table of n transitions (1 when n is 0), every slot free.
  CState(int32_t id, int32_t n);

  // The first free slot takes the pair; a full table ignores it (the table
  // never grows). A target of 0 would mark a free slot, so it is ignored.
  void AddTransition(int32_t input, int32_t target);
  // The target of the first slot holding the input; the state's own id when
  // a free slot or the end of the table comes first.
  int32_t Lookup(int32_t input) const;
  int32_t Id() const { return id_; }

 private:
  std::vector<int32_t> inputs_;
  std::vector<int32_t> targets_;
  int32_t id_;
};

class CStateMachine {
 public:
  explicit CStateMachine(int32_t initial) : current_(initial) {}

  // Takes the state unless one of its id is held already; false then, and
  // the caller keeps it.
  bool AddState(std::unique_ptr<CState>& state);
  // current := the current state's answer to the input, 0 when no state of
  // the current id is held; 0 stays 0. The new current.
  int32_t Transition(int32_t input);
  int32_t Current() const { return current_; }
  // What a transition from the state would answer to the input, the current
  // state left alone: 0 when no state of that id is held.
  int32_t Next(int32_t state, int32_t input) const;

 private:
  std::map<int32_t, std::unique_ptr<CState>> states_;
  int32_t current_;
};

// One state's transitions, in the order they are added.
struct StateTransitions {
  int32_t id;
  std::vector<std::pair<int32_t, int32_t>> pairs;  // input, target
};

// A machine of the listed states, built as every owner builds its machine.
std::unique_ptr<CStateMachine> BuildStateMachine(int32_t initial, const std::vector<StateTransitions>& states);

}  // namespace BKAI
