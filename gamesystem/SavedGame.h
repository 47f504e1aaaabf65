#pragma once
// The saved game: one object-list file recording where an operation or a
// campaign stands after a battle. Its records, in order: the current
// campaign ("Campaign", when there is one), the snapshot of the game set-up
// ("_ScenarioOptionsStreamer"), one "CPlayer" per player, then the battle
// ("scenario") followed by each surviving group ("full_group") and its
// infantry soldiers.
//
// The debriefing writes it after every battle of an operation or campaign
// that goes on (SaveGame, under the options' SaveName, normally "default",
// in "game\save\operations\" or "game\save\campaigns\"), and on request under
// a name the player types (SaveGameAs). The next battle of the run reads it
// back: the strategic map restores the players (LoadSavedPlayers), the battle
// set-up the surviving groups (the battle reads the file; SavedGamePathFor
// BattleStart names it only while it belongs to the current campaign). A
// program started afresh continues from it with ResumeSavedGame.
//
// The file is outside input: it is read whole and checked before anything
// is taken from it. A cut or damaged file, records out of order, or a save
// left from another point of play is refused with a diagnostic, and nothing
// is loaded from it.
#include <cstdint>
#include <vector>

#include "core/ObjectRef.h"
#include "core/String.h"

namespace BK_GameSystem {

// Writes the saved game of the current state to `path`. The bytes go to a
// temporary file that replaces `path` only once complete. False, with a
// diagnostic, when the players or the battle's groups cannot be recorded or
// the file cannot be written; an older file at `path` then stays as it was.
bool WriteSavedGame(const String& path);
// The automatic save: WriteSavedGame to the options' save path.
bool SaveGame();
// The named save: "name" plus ".sav" in the same folder; the options'
// SaveName, which the automatic saves and every reader use, is kept.
bool SaveGameAs(const String& name);

// What a saved game holds, read and checked.
struct SavedGame {
  ObjectRef campaign;  // null when the save was made without a campaign
  ObjectRef options;   // the _ScenarioOptionsStreamer
  std::vector<ObjectRef> players;
  // Surviving groups recorded after the battle record.
  int32_t groups = 0;
};

// Reads the whole saved game and checks its records. False, with a
// diagnostic naming the fault, when the file is missing, cut, holds a record
// that does not read, or its records stand out of order (a player before
// the snapshot, no battle record, a group without all its soldiers ...).
bool ReadSavedGame(const String& path, SavedGame* out);
// Whether the save at `path` reads whole and was written at the current
// campaign's point of play: the same files, operation, entry, fresh flags
// and results. A save left from an earlier battle, another campaign or a
// failed save is not.
bool IsSavedGameCurrent(const String& path);
// The strategic map: the players, their forces and points from the saved
// game at the options' save path when it is current. False (the players stay
// as they are) otherwise.
bool LoadSavedPlayers();
// The path the battle set-up reads the surviving groups from: the options'
// save path when that save is current, else an empty text (no groups are
// carried over).
String SavedGamePathForBattleStart();
// A program started afresh continues a saved game: its campaign becomes the
// current campaign, the options take its set-up snapshot and the players
// become its players. False, with nothing changed, when the save does not
// read whole, holds no campaign, or its set-up values are out of range.
bool ResumeSavedGame(const String& path);

}  // namespace BK_GameSystem
