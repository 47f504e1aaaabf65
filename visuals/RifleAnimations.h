#pragma once
// The durations of the three rifle animations, which soldier turning reads.

// Seconds of "models\rifle\031.anm", "004.anm" and "050.anm" (prone,
// crouching, standing); 0 for a file that cannot be read.
extern float RifleAnimationDurations[3];

// Reads the three rifle animations, keeps their durations and destroys them.
void LoadRifleAnimationDurations();
