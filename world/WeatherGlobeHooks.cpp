/*
 * Keeps one hook set for the whole program, copied in by the setter and handed out by reference.
 */
#include "world/WeatherGlobeHooks.h"

namespace {
WeatherGlobeHooks g_weatherGlobeHooks;
}  // namespace

void SetWeatherGlobeHooks(const WeatherGlobeHooks& hooks) { g_weatherGlobeHooks = hooks; }
const WeatherGlobeHooks& GetWeatherGlobeHooks() { return g_weatherGlobeHooks; }
