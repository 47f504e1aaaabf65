#pragma once
// Registers every serialisable class of the game system ("AIOptionsC",
// "_ScenarioOptionsStreamer", "Scenario", "Battle", "Operation",
// "Campaign", "World"). Must run before
// the first stream read that may meet them; calling it again changes nothing.
void RegisterGameSystemClasses();
