#pragma once
// The game data of the whole run, in the order start-up and shutdown need
// it: the database tables, the rifle animation durations, the options object
// with options.sav, and the texture detail the options choose. It touches
// the battle records, the unit visuals, the options and the world, so the
// program runs it.

// Creates the tables empty, reads the rifle animation durations and the
// database, makes the options object (AI_Options) with its defaults, reads
// options.sav into it and applies its texture detail.
void InitGameData();
// Writes options.sav, releases the options object and frees the tables.
void ShutdownGameData();
