#pragma once
// Marker elements: the textured, alpha-blended ribbons every order graphic is
// drawn with, between a start and an end point, either laid over the terrain
// (WorldMarkerElement, eight segments) or flat on the overlay map
// (OverlayMapMarkerElement, one segment, in map pixels). Every live element
// sits in one list, newest at the head, which the marker-element controller
// walks to rebuild and draw them all once per frame.
#include <cstdint>

#include "core/Object.h"
#include "core/ObjectRef.h"
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/Math.h"
#include "visuals/EffectDrawing.h"

namespace TQ_Util {
class Texture;
}

// The overlay map screen, which lives in the in-battle interface: the world
// point's map pixel, written into x (map x) and z (map y). Until the program
// fills it the point stays as it is.
struct OverlayMapHooks {
  void (*worldToMap)(RwV3d* point) = [](RwV3d*) {};
};
void SetOverlayMapHooks(const OverlayMapHooks& hooks);
const OverlayMapHooks& GetOverlayMapHooks();

class MarkerElement : public TQ_Util::Object {
 public:
  // The marker texture table's size (MarkerElementController).
  static constexpr int32_t kTextureCount = 18;
  // Texture indices from this one on are the wide reticles and arrows.
  static constexpr int32_t kFirstWideTexture = 11;

  MarkerElement(int32_t segments, int32_t textureIndex);
  ~MarkerElement() override;
  MarkerElement(const MarkerElement&) = delete;
  MarkerElement& operator=(const MarkerElement&) = delete;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  virtual float GetWidth() const = 0;
  // The half-length the reticles and arrows give their one element.
  virtual float GetLength() const = 0;
  // Rebuilds the ribbon from the two points; the base only clears dirty.
  virtual void Update(float seconds);
  virtual void Draw() = 0;
  virtual void SetRenderStates() = 0;
  // Two triangles a segment: (i, n+i+1, n+i+2), (i, n+i+2, i+1).
  void BuildIndices(WORD* indices) const;

  void SetStart(const RwV3d& point);
  void SetEnd(const RwV3d& point);
  const RwV3d& GetStart() const { return start_; }
  const RwV3d& GetEnd() const { return end_; }
  void Hide() { hidden_ = true; }
  void Unhide() { hidden_ = false; }
  bool IsHidden() const { return hidden_; }
  void SetBlendFlag(bool on) { blend_ = on; }
  bool GetBlendFlag() const { return blend_; }
  bool IsDirty() const { return dirty_; }
  TQ_Util::Texture* GetTexture() const;
  int32_t GetTextureIndex() const { return textureIndex_; }
  int32_t GetSegments() const { return segments_; }
  int32_t GetVertexCount() const { return vertexCount_; }
  int32_t GetIndexCount() const { return indexCount_; }

  // The global list, newest first.
  static MarkerElement* Head();
  MarkerElement* Next() const { return next_; }

 protected:
  // The ribbon's half-width: `wide` for the reticles and arrows, else `narrow`.
  float HalfWidth(float narrow, float wide) const;
  // Binds the texture and sets the states both kinds share.
  void SetSharedRenderStates(IDirect3DDevice7* device) const;

  RwV3d start_{0.0f, 0.0f, 0.0f};
  RwV3d end_{0.0f, 0.0f, 0.0f};
  int32_t segments_;
  int32_t vertexCount_;
  int32_t indexCount_;
  int32_t textureIndex_;
  ObjectRef texture_;
  bool blend_ = false;
  bool hidden_ = false;
  bool dirty_ = true;

 private:
  MarkerElement* previous_ = nullptr;
  MarkerElement* next_ = nullptr;
};

// A ribbon of eight segments laid over the terrain.
class WorldMarkerElement : public MarkerElement {
 public:
  static constexpr int32_t kSegments = 8;
  explicit WorldMarkerElement(int32_t textureIndex);
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  float GetWidth() const override { return 1.25f; }
  float GetLength() const override { return 2.5f; }
  void Update(float seconds) override;
  void Draw() override;
  void SetRenderStates() override;

  const EffectVertex* Vertices() const { return vertices_; }

 private:
  EffectVertex vertices_[2 * kSegments + 2];
  WORD indices_[6 * kSegments];
};

// Pre-transformed screen position, diffuse colour, one texture pair (0x144).
struct OverlayVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};

// A ribbon of one segment drawn flat on the overlay map.
class OverlayMapMarkerElement : public MarkerElement {
 public:
  explicit OverlayMapMarkerElement(int32_t textureIndex);
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  float GetWidth() const override { return 2.5f; }
  float GetLength() const override { return 10.0f; }
  void Update(float seconds) override;
  void Draw() override;
  void SetRenderStates() override;

  const OverlayVertex* Vertices() const { return vertices_; }

 private:
  OverlayVertex vertices_[4];
  WORD indices_[6];
};

// The height a world ribbon lies at over (x, z): the terrain's, raised 0.36
// over building ground, the water level + 0.1 over water (cell types 11, 12).
float MarkerGroundHeight(float x, float z);
// The terrain's height at (x, z) alone (the height field's, at its nearest
// edge outside it); 0 without a height field.
float MarkerTerrainHeight(float x, float z);
