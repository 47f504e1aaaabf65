#pragma once
// The battle settings of "data\base\MINI_DATA.TXT" that the game database
// reads: the building-damage thresholds (section DAMAGE_TRIGGER) and the
// sight distance of each battle weather (section WEATHER). The tree settings
// of the same file are read by the scenery's own reader.
#include <cstdint>

#include "world/Buildings.h"

inline constexpr int32_t kWeatherCount = 6;  // 0 CLEAR, 1 RAIN, 2 LIGHTFOG, 3 HEAVYFOG, 4 NIGHT, 5 SNOW

// The thresholds are the buildings' own (BuildingDamageThresholds,
// world/Buildings.h).

// Indexed by the battle's weather.
extern int32_t WeatherVisibility[kWeatherCount];

// Reads the two sections; missing sections and entries leave their values.
void LoadMiniDataSettings();

// Set by the battle loader once it has read the battle settings file
// ("game\battles\default.ext"); from then on unit-model skins are numbered
// by group type.
extern bool BattleSettingsRead;
