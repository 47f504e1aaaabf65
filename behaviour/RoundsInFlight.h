#pragma once
// The rounds in flight: every shell and bullet on its way to its target.

// Once per step while the battle has not ended.
void UpdateRoundsInFlight();
// Frees every round still in flight; when the battle world unloads.
void FreeRoundsInFlight();
