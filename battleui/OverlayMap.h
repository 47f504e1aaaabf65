#pragma once
// The overlay map: the large tactical map the player opens over the middle
// of the battle screen, 533 x 533 pixels at (245, 50) in a frame. It shows
// the icons of the player's groups and of the enemy groups the player may
// see, the victory locations as flags, the squares each side controls
// during the deployment, and the order markers. While the mouse is over the
// map, order entry runs from here and takes its points and target groups
// from the map; a click on one of the player's icons acts as a click on
// that group's monitor in the battle panel. The jump map is closed while
// the overlay is open. The map shows the world turned like the jump map.
#include <cstdint>

#include "core/ObjectRef.h"
#include "interface/GameWindowClass.h"
#include "platform/kit/Math.h"

class full_group;

class OverlayMapScreen : public GameWindowClass {
 public:
  static constexpr int32_t kLeft = 245;
  static constexpr int32_t kTop = 50;
  static constexpr int32_t kSize = 533;
  static constexpr int32_t kSlots = 20;
  static constexpr int32_t kFlagCount = 6;
  // Half the icon's extent around the group's point: 38 x 31.
  static constexpr int32_t kIconLeft = 19;
  static constexpr int32_t kIconRight = 19;
  static constexpr int32_t kIconTop = 15;
  static constexpr int32_t kIconBottom = 16;
  // The flag pictures, by index.
  enum Flag : int32_t {
    kAlliedMinor = 0,
    kAlliedMajor = 1,
    kAxisMinor = 2,
    kAxisMajor = 3,
    kNeutralMinor = 4,
    kNeutralMajor = 5,
  };

  // A group shown by an icon: its table index (-1 empty) and the icon.
  struct Slot {
    int32_t group = -1;
    ObjectRef icon;
  };

  OverlayMapScreen();

  bool HandleInput(float seconds) override;
  void Render() override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;

  // The map is on the screen stack.
  static bool IsShown();
  // The battle panel's map switch: flips the options' OverlayMapShown, drops
  // an order being placed, and shows the overlay in place of the jump map
  // or the jump map (when its option is on) in place of the overlay.
  static void ToggleOverlay();
  // Turns the map picture to the options' map rotation.
  static void ApplyRotation();
  // The interface point lies on the map picture, edges included.
  static bool IsOverMap(int32_t x, int32_t y);
  // World point to overlay pixel (x and z replaced, y kept).
  static void WorldToMap(RwV3d* point);
  // Overlay pixel (in x and z) to the world point on the ground.
  static void MapToWorld(RwV3d* point);
  // The visible enemy group whose icon holds the point; null none.
  static full_group* EnemyGroupAt(int32_t x, int32_t y);

  // Another side's group may be seen on the overlay: every unit is shown,
  // or after the deployment the local player sees it.
  static bool EnemyVisible(const full_group& group);
  // The flag picture of a victory location by its holder, its point value
  // and the local side; -1 draws none. A location the other side holds
  // shows as neutral.
  static int32_t FlagPicture(int32_t holder, int32_t points, int32_t localSide);
  // The icon rectangle of a group at world point `centre`.
  static RECT IconRect(const RwV3d& centre);
  // The icon file of the group's type: "USGroupIcons\" or "GEGroupIcons\" by
  // side and the type's icon number; ".bmp" for any other side.
  static String IconFile(const full_group& group);

  Slot own[kSlots];
  ObjectRef selectors[kSlots];
  Slot enemy[kSlots];
  ObjectRef flagPictures[kFlagCount];
  ObjectRef squarePicture;

 private:
  void PlaceIcons();
  void DrawSquares();
  void DrawFlags();
  void DrawIcons();
};

extern OverlayMapScreen TheOverlayMapScreen;
