#pragma once
// The jump map: the small map of the whole battlefield in the top right
// corner, with the victory locations as flags, the groups the player may see
// as coloured dots and the camera as an arrow turning with the view. A left
// click moves the camera there, a right click turns both battle maps by a
// quarter turn. Both maps show the world (extent W along x, H along z)
// turned by the options' map rotation, 0 to 3 quarter turns.
#include <cstdint>
#include <vector>

#include "core/ObjectRef.h"
#include "interface/GameWindowClass.h"
#include "interface/ScreenVertex.h"
#include "platform/kit/Math.h"

namespace battlemap {

// The map-space point of a world point for the rotation (x and z changed, y
// kept); any rotation outside 0-3 leaves it unchanged.
void RotateMapPoint(RwV3d* point, int32_t rotation, float w, float h);
// The inverse: a map-space point back to the world point.
void UnrotateMapPoint(RwV3d* point, int32_t rotation, float w, float h);
// The map picture's angle in degrees for the rotation; `current` for any
// rotation outside 0-3.
int32_t PictureAngle(int32_t rotation, int32_t current);
// The battle world's extents (W, H) and the options' map rotation.
float WorldWidth();
float WorldDepth();
int32_t MapRotation();
// The ground height at the world point: 0 without a height field or off it.
float GroundHeight(float x, float z);
// Draws the picture stretched over the rectangle; nothing for null.
void DrawPictureAt(TQ_Util::Bitmap* picture, const RECT& rect);

}  // namespace battlemap

class JumpMapScreen : public GameWindowClass {
 public:
  static constexpr int32_t kLeft = 839;
  static constexpr int32_t kTop = 5;
  static constexpr int32_t kSize = 180;
  static constexpr int32_t kBlinkMs = 360;
  static constexpr int32_t kDotSize = 4;
  enum DotColour : int32_t { kBlue = 0, kRed = 1, kYellow = 2 };

  // One dot to draw: its picture and top-left corner in interface pixels.
  struct Dot {
    int32_t group;
    int32_t colour;
    int32_t x;
    int32_t y;
  };

  JumpMapScreen();

  bool HandleInput(float seconds) override;
  void Render() override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;
  void ResetForShow() override;

  // Flips the options' JumpMapShown and shows or closes the map to match.
  static void Toggle();
  // Turns the map picture to the options' map rotation.
  static void ApplyRotation();
  // World point to jump-map pixel (x and z replaced, y kept).
  static void WorldToMap(RwV3d* point);
  // Jump-map pixel (in x and z) to the world point on the ground.
  static void MapToWorld(RwV3d* point);
  static void UnrotateMapPoint(RwV3d* point);
  // Moves the camera over the clicked map point, keeping its height above
  // the ground and its orientation.
  static void JumpTo(int32_t mouseX, int32_t mouseY);

  // The dots of this frame in drawing order: own groups not selected (blue,
  // in action), the other sides' groups the player may see after the
  // deployment (red, in action), then the selection (yellow); own dots of
  // groups under fire are left out in the blink's on phase.
  std::vector<Dot> CollectDots() const;
  // The camera arrow's four screen corners (top-left, top-right,
  // bottom-left, bottom-right of its texture): the texture's top-right
  // corner on the camera's map point, turned by the camera's yaw.
  static void ArrowCorners(ScreenVertex corners[4]);

  uint8_t blinkOn = 0;
  int32_t blinkMs = 0;
  ObjectRef flagPictures[3];
  ObjectRef dotPictures[3];
  ObjectRef cameraArrow;

 private:
  void DrawFlags();
  void DrawDots();
  void DrawCameraArrow();
};

extern JumpMapScreen TheJumpMapScreen;
