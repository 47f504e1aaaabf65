#pragma once
// The rain and snow globe around the viewer.

// Cleared by the battle camera while the viewer stands under a building's
// roof, where no rain or snow falls.
extern bool WeatherGlobeShown;
