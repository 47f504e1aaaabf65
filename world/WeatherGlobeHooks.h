#pragma once
// What the weather globe asks of the layers above the world: the current
// battle's weather and the player's weather-globe option. The program fills
// this hook set at start-up; the stand-ins answer clear weather (no battle)
// and the option's default, on.
#include <cstdint>

struct WeatherGlobeHooks {
  // The current scenario's weather value: 0 clear, 1 rain, 2 light fog,
  // 3 heavy fog, 4 night, 5 snow.
  int32_t (*scenarioWeather)() = [] { return 0; };
  // The weather-globe switch of the player options.
  bool (*weatherGlobeOption)() = [] { return true; };
};
void SetWeatherGlobeHooks(const WeatherGlobeHooks& hooks);
const WeatherGlobeHooks& GetWeatherGlobeHooks();
