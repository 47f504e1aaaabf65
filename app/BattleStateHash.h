#pragma once
// The state of a running battle reduced to one number per step, for the
// determinism checks: every soldier, team, group and vehicle record of the
// current scenario (each record's own checksum byte and the simulation
// fields that record carries: where it is, what it does, how it stands) and
// the states of the two simulation generators (the run-time library's and
// the kit's). Fields only this machine's drawing or sound writes (shown
// flags, model choices, sort keys, sound channels) stay out, since the two
// machines of a game differ there by design.
#include <cstdint>

namespace app {

// The hash of the current scenario as it stands; 0 without one.
uint64_t BattleStateHash();

}  // namespace app
