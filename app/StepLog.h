#pragma once
// StepLog: the names of the program's steps as they run - every step of
// start-up and shutdown, the three calls of one loop step (UpdateFrame,
// UpdateNetSystem, Render) and, within the frame, the battle's spotting pass
// (SpottingPass). A normal run has no listener and the log costs a
// test of one pointer; tests listen to compare the order with the one the game
// needs, and to look at the program's state at a given step.
#include <functional>

namespace app {

using StepListener = std::function<void(const char* step)>;

// Makes `listener` hear every step from now on; an empty one stops listening.
void SetStepListener(StepListener listener);
void LogStep(const char* step);

}  // namespace app
