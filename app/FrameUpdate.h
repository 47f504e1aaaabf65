#pragma once
// One fixed step of the program: UpdateFrame drives, in a fixed order, every
// per-step piece of the battle simulation, then the Updateable list in its two
// passes with the battle camera between them; Render clears the screen to the
// fog colour and draws the frame in the order the render passes, the kit world
// and the overlays need. The lock-step battle is the same on both machines
// only if each runs the same updates in the same order with the same step.
#include <cstdint>
#include <string>

// Battle-time periods of the spotting pass and the occupancy refresh.
inline constexpr uint32_t kSpottingPeriodMs = 500;
inline constexpr uint32_t kOccupancyPeriodMs = 9300;

// Runs one step of `stepMs` milliseconds. Always 1.
int UpdateFrame(int32_t stepMs);
// Draws one frame and presents it; the result of presenting.
bool Render();
// Draws one frame as Render does and writes it to the PNG file `path`
// without presenting it (the screen shots' second picture); false when it
// could not be written.
bool RenderToFile(const std::string& path);

// The local player's side (BKAI::CPlayerManager::LocalSide): the victory
// flags are given it, the building cut-away opens the buildings its
// soldiers stand in.
int32_t LocalSide();

// The spotting and occupancy stopwatches back as at program start, and the
// battle's turns counted again from 0; at every battle world's load.
void ResetFrameUpdateState();

// The turns the battle has run on this machine's frame since it began: the
// turn the battle's rules read (a stalled move's restart, the stamp of the
// orders the men make themselves) when no lock-step session counts the
// turns, as in a battle played headless without one.
int64_t FrameBattleTurns();
