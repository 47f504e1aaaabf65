#pragma once
// The rain and snow globe: for a battle whose weather asks for it, a globe
// model around the viewer, tilted towards the wind and textured with a
// cycling sequence of frames, drawn after the kit world. One instance per
// battle (TheWeatherGlobe): the battle start creates it and the battle end
// deletes it. Main thread only.
#include <cstdint>

#include "core/ObjectRef.h"
#include "core/Renderable.h"
#include "world/MeshCopy.h"

class WeatherGlobeClass : public Renderable {
 public:
  static constexpr int32_t kRenderPriority = 300;
  static constexpr int32_t kMaxFrames = 20;
  enum Kind : int32_t { kNone = 0, kRain = 1, kSnow = 2 };

  // Takes the kind from the current battle's weather (1 rain, 5 snow, 0 and
  // 2-4 none) and, for rain or snow, the globe model and the frame pictures
  // "Textures\weatherGlobe\globe_rain_<n>.bmp" (or globe_snow_) up to the
  // first missing one, at most 20. Resets the globe's switches.
  WeatherGlobeClass();
  ~WeatherGlobeClass() override;

  // Nothing unless WeatherGlobeActive, the player's weather-globe option and
  // WeatherGlobeShown are all set. Each drawn frame shows the next picture.
  void Render() override;
  int32_t Query() override { return 0; }

  int32_t Kind() const { return kind_; }
  int32_t FrameCount() const { return frameCount_; }
  int32_t CurrentFrame() const { return currentFrame_; }
  const MeshCopy* Mesh() const { return meshes_[0]; }
  TQ_Util::Object* Frame(int32_t n) const { return frames_[n].Get(); }

 private:
  int32_t kind_ = kNone;
  int32_t frameCount_ = 0;
  int32_t currentFrame_ = 0;
  MeshCopy* meshes_[4] = {};
  ObjectRef frames_[kMaxFrames];
};

extern WeatherGlobeClass* TheWeatherGlobe;
// The globe's size (1.0; the console's "gsize" sets it within 0.01 to 50).
extern float WeatherGlobeScale;
// Set by the constructor for rain or snow, cleared otherwise; the console's
// "gactive" switches it.
extern bool WeatherGlobeActive;
// Cleared by the battle camera while the viewer stands under a building's
// roof, where no rain or snow falls.
extern bool WeatherGlobeShown;
