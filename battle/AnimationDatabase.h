#pragma once
// The animation table: one 10-word record per animation id, read at start-up
// from every "Data\base\*.azz" file (in sorted name order; a later line with
// the same id overwrites the earlier record), and AnimIdIndex, which maps an
// animation id to the record that serves it. Ids without a record of their
// own are preset to fall back on another animation set's records.
//
// anim_data_base owns the records; both are read-only after start-up, but
// for the ground speed a driving tank writes into the record of the
// animation it plays (shared by every unit playing it) for the rest of the
// battle. Each battle starts again from the ground speeds the files gave:
// the battle's load puts them back (RestoreLoadedGroundSpeeds), so that no
// battle plays differently for one played before it in the same process.
#include <cstdint>

inline constexpr int32_t kAnimRecordCount = 25000;
inline constexpr int32_t kAnimRecordWords = 10;

// Words of `anim_record`.
inline constexpr int32_t kAnimId = 0;
inline constexpr int32_t kAnimFireFrame = 1;
inline constexpr int32_t kAnimFireSpan = 2;
inline constexpr int32_t kAnimGroundSpeed = 3;  // float
inline constexpr int32_t kAnimFrameCount = 4;
inline constexpr int32_t kAnimLoop = 5;
inline constexpr int32_t kAnimForward = 6;
inline constexpr int32_t kAnimFollowUp = 7;
inline constexpr int32_t kAnimModelValue = 8;
inline constexpr int32_t kAnimChained = 9;

// Model values (word 8): 0 plain, 1 a firing animation that fires its round
// at the fire frame, 2 one that shows the weapon's own model (a shoulder
// launcher's tube) and fires nothing at its fire frame; above 1000 a model
// number.
inline constexpr int32_t kAnimModelWeaponShown = 2;

struct anim_record {
  int32_t words[kAnimRecordWords];
};

// kAnimRecordCount records, indexed by animation id; null before start-up.
extern anim_record* anim_data_base;
// Record number of each animation id; all 0 at program start.
extern int32_t AnimIdIndex[kAnimRecordCount];

// The ground speed (word 3) of a record.
float AnimGroundSpeed(const anim_record& record);
// Record number `record` of anim_data_base; null before start-up or out of
// the table.
const anim_record* AnimRecordAt(int32_t record);

// anim_data_base made anew, every record 0, and freed (null again).
void CreateAnimationTable();
void FreeAnimationTable();
// Clears AnimIdIndex and presets the fall-back record of every id.
void InitAnimationIdIndex();
// LoadAnimationRecords for every file matching "Data\base\*.azz", in the
// sorted order of the directory search.
void LoadAnimationFiles();
// Reads "data\base\" + fileName; false only when it cannot be opened.
bool LoadAnimationRecords(const char* fileName);
// Every record of the table CreateAnimationTable made takes back the
// ground speed the files gave it (0 for a record no file gave); a table put
// in its place is left alone.
void RestoreLoadedGroundSpeeds();
