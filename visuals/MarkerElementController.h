#pragma once
// The marker-element controller: owns the eighteen marker textures, makes
// the ribbons (MarkerElement.h) the order markers are drawn with, and once
// per frame rebuilds the dirty ones and draws every shown one, newest first.
// One per loaded battle world, drawn after the kit's world.
#include <cstdint>

#include "core/ObjectRef.h"
#include "core/Renderable.h"
#include "core/Updateable.h"
#include "visuals/MarkerElement.h"

namespace TQ_Util {
class Texture;
}

class MarkerElementController : public Renderable, public Updateable {
 public:
  static constexpr int32_t kPriority = 124;
  // The texture and mask files of the marker texture table, by index.
  static const char* const kTextureFiles[MarkerElement::kTextureCount];
  static const char* const kMaskFiles[MarkerElement::kTextureCount];

  // Reads the eighteen textures in index order; one that cannot be read
  // stays empty and its elements draw nothing.
  MarkerElementController();
  ~MarkerElementController() override;

  // A new element of reference count 0 for the caller to take: an overlay
  // element while the overlay map is shown, else a world element; null for
  // an index outside 0-17.
  MarkerElement* CreateElement(int32_t textureIndex);
  // The hook a marker calls before dropping an element: nothing to do.
  void ReleaseElement(MarkerElement* element);
  TQ_Util::Texture* GetTexture(int32_t index) const;

  // Nothing while the overlay map is shown; else UpdateAll(0), DrawAll()
  // and the soldier marks' one-frame elements dropped.
  void Render() override;
  int32_t Query() override { return 0; }
  void Update(float) override {}

  // Rebuilds every dirty element of the list, hidden or not.
  static void UpdateAll(float seconds);
  // Draws every element not hidden, inside a saved state bracket; the cull
  // mode is clockwise afterwards.
  static void DrawAll();

 private:
  ObjectRef textures_[MarkerElement::kTextureCount];
};

// Made by the battle-world load, deleted by its unload; null otherwise.
extern MarkerElementController* TheMarkerElementController;
