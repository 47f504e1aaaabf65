#include "world/PlaceOnGround.h"

#include "world/GameWorldHandles.h"
#include "world/HeightFieldClass.h"
#include "world/LandSystemClass.h"

void PlaceOnGround(RwV3d* position) {
  if (!position || !GameLandSystem) return;
  // A point off the field takes the height of the nearest edge.
  if (const HeightFieldClass* field = GameLandSystem->GetHeightField())
    field->GetHeight(position->x, position->z, &position->y);
}
