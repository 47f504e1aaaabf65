#pragma once
// The game database: the read-only tables that describe every kind of
// soldier, weapon, vehicle, group, terrain element and animation, loaded once
// at start-up from the text files in "data\base\" and freed at shutdown.
// Battles refer to table rows by index; the files refer to rows by ids,
// which LinkDatabaseIds turns into indices once every table is read.
//
// This header is the front door of the database: it brings in every table.
#include <cstdint>

#include "battle/AnimationDatabase.h"
#include "battle/BattleSettings.h"
#include "battle/GroupTable.h"
#include "battle/SoldierNames.h"
#include "battle/UnitTable.h"
#include "battle/VehicleTable.h"
#include "battle/WeaponTable.h"
#include "world/ElementTable.h"

// The class index of a class code: id / 1000 - 1, truncating toward zero
// (1001 -> 0, 12001 -> 11, 999 -> -1).
constexpr int32_t IdClassIndex(int32_t id) { return id / 1000 - 1; }

// Frees any existing tables and creates them empty.
void CreateEmptyGameTables();
// Frees the tables; every table pointer is null afterwards.
void FreeGameTables();
// Reads every database file, in the fixed order two machines must share.
// The program's game-data start-up (app/GameData.h) runs it between
// creating the tables and reading the options.
void LoadGameDatabase();
// Turns the weapon, unit and vehicle ids that rows hold into row indices.
void LinkDatabaseIds();
