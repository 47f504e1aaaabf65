#pragma once
// The sky: a textured background dome, a second dome of clouds that drift
// with time and with the viewer's movement, and a horizon band, all centred
// on the viewer and drawn first of all the scenery, before the kit world.
// One instance (EnvLib_Sky) when the environment is started with a sky; the
// scene settings hand it each world's texture names.
#include <cstdint>

#include "core/Renderable.h"
#include "core/Updateable.h"
#include "platform/kit/Texture.h"

// A sky vertex: position, diffuse colour (ARGB), one texture-coordinate pair.
struct SkyVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

class SkyClass : public Updateable, public Renderable {
 public:
  static constexpr int32_t kUpdatePriority = 1;
  static constexpr int32_t kRenderPriority = -1000;
  // The dome: 17 x 17 vertices, 16 x 16 squares of two triangles.
  static constexpr int32_t kDomeSide = 17;
  static constexpr int32_t kDomeVertices = kDomeSide * kDomeSide;
  static constexpr int32_t kDomeIndices = 16 * 16 * 6;
  // The horizon band: 21 columns of three vertices, 20 gaps of four triangles.
  static constexpr int32_t kHorizonColumns = 21;
  static constexpr int32_t kHorizonVertices = kHorizonColumns * 3;
  static constexpr int32_t kHorizonIndices = 20 * 12;
  static constexpr int32_t kNameSize = 200;

  SkyClass();
  ~SkyClass() override;

  // Each loads the named texture (with its "<name>Mask.bmp" alpha companion
  // when one is on the texture path); true when it was loaded. A texture
  // that does not load leaves its layer out.
  bool SetCloudTexture(const char* name);
  bool SetHorizonTexture(const char* name);
  bool SetBackgroundTexture(const char* name);
  // The background dome's texture repeats n times across.
  void SetBackgroundTiling(int32_t n);

  // The clouds drift with time and the viewer (not while the session is held).
  void Update(float seconds) override;
  void Render() override;
  int32_t Query() override { return -1; }

  const SkyVertex* CloudVertices() const { return cloudVertices_; }
  const SkyVertex* BaseVertices() const { return baseVertices_; }
  const SkyVertex* BackgroundVertices() const { return backgroundVertices_; }
  const SkyVertex* HorizonVertices() const { return horizonVertices_; }
  const uint16_t* DomeIndices() const { return domeIndices_; }
  const uint16_t* HorizonIndices() const { return horizonIndices_; }
  float CloudScrollU() const { return scrollU_; }
  float CloudScrollV() const { return scrollV_; }
  float LastViewerHeight() const { return lastY_; }
  RwTexture* CloudTexture() const { return cloudTexture_; }
  RwTexture* HorizonTexture() const { return horizonTexture_; }
  RwTexture* BackgroundTexture() const { return backgroundTexture_; }
  const char* CloudTextureName() const { return cloudName_; }
  int32_t BackgroundTiling() const { return backgroundTiling_; }

 private:
  // Which of the three layers a setter loads.
  enum Layer { kClouds, kHorizon, kBackground };
  bool SetTexture(Layer layer, const char* name);
  void BuildDome();
  void BuildHorizon();

  RwTexture* cloudTexture_ = nullptr;
  RwTexture* horizonTexture_ = nullptr;
  RwTexture* backgroundTexture_ = nullptr;
  SkyVertex cloudVertices_[kDomeVertices] = {};
  SkyVertex baseVertices_[kDomeVertices] = {};
  SkyVertex backgroundVertices_[kDomeVertices] = {};
  SkyVertex horizonVertices_[kHorizonVertices] = {};
  uint16_t domeIndices_[kDomeIndices] = {};
  int32_t domeIndexCount_ = kDomeIndices;
  uint16_t horizonIndices_[kHorizonIndices] = {};
  int32_t horizonIndexCount_ = kHorizonIndices;
  float lastX_ = 0.0f;
  float lastY_ = 0.0f;  // the viewer's height x 0.9
  float lastZ_ = 0.0f;
  float scrollU_ = 0.0f;
  float scrollV_ = 0.0f;
  char cloudName_[kNameSize] = {};
  char horizonName_[kNameSize] = {};
  char backgroundName_[kNameSize] = {};
  int32_t backgroundTiling_ = 0;
};
