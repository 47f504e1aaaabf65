/*
 * Fills two global arrays from one parsed file; SetKey picks the section that the GetValue calls
 * after it search.
 */
#include "battle/BattleSettings.h"

#include <cstdio>

#include "core/ParserClass.h"

bool BattleSettingsRead = false;

int32_t WeatherVisibility[kWeatherCount] = {};

void LoadMiniDataSettings() {
  ParserClass parser;
  parser.ParseFile(String("data\\base\\MINI_DATA.TXT"));

  parser.SetKey(String("DAMAGE_TRIGGER"));
  for (int32_t k = 0; k < kDamageTriggerCount; ++k) {
    char name[32];
    // The number in the key is the array index, so TRIGGER_0 fills entry 0.
    std::snprintf(name, sizeof(name), "TRIGGER_%d", k);
    if (const ParserClass::Value* value = parser.GetValue(String(name))) BuildingDamageThresholds[k] = value->int_value;
  }

  // All six are expected; one that is missing keeps its previous value.
  static const char* const kWeatherNames[kWeatherCount] = {"CLEAR", "RAIN", "LIGHTFOG", "HEAVYFOG", "NIGHT", "SNOW"};
  parser.SetKey(String("WEATHER"));
  for (int32_t w = 0; w < kWeatherCount; ++w) {
    // The name's place in the list is the weather number: SNOW fills entry 5.
    if (const ParserClass::Value* value = parser.GetValue(String(kWeatherNames[w])))
      WeatherVisibility[w] = value->int_value;
  }
}
