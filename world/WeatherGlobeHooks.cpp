#include "world/WeatherGlobeHooks.h"

namespace {
WeatherGlobeHooks g_hooks;
}  // namespace

void SetWeatherGlobeHooks(const WeatherGlobeHooks& hooks) { g_hooks = hooks; }
const WeatherGlobeHooks& GetWeatherGlobeHooks() { return g_hooks; }
