#pragma once
// The start and the end of a battle: StartBattle builds a full battle from
// the current battle's files, LoadBattleWorldForMap only its world and grids
// for the map view, and EndBattle frees whatever of either is loaded.

// Builds the battle. A battle that cannot be built (no current battle, a
// battle file or world that does not load) is refused with a diagnostic:
// when nothing was loaded before, nothing is loaded after; a battle that
// fails part-way is taken down again. False then.
bool StartBattle();
// The current battle's world and grids, without units, for the map view.
bool LoadBattleWorldForMap();
// Ends the running battle or map view and frees its records; safe when only
// parts of it exist.
void EndBattle();
// Runs every console line of the battle settings file, as read by the last
// battle load, through the developer console: after a battle start and
// before the map view.
void RunSettingsConsoleLines();
// The camera over the middle of the battle's map (the grid frame's extent),
// as every battle and map view starts.
void PlaceStartCamera();
