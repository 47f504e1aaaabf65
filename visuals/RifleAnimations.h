#pragma once
// The durations of the three rifle animations, which the soldiers' fire
// cycle reads.

// Reads the three rifle animation files and keeps their durations.
void LoadRifleAnimationDurations();
