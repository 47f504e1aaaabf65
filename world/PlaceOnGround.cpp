#include "world/PlaceOnGround.h"

#include "world/GameWorldHandles.h"
#include "world/HeightFieldClass.h"
#include "world/LandSystemClass.h"

void PlaceOnGround(RwV3d* position) {
  if (!position || !GameLandSystem) return;
  if (HeightFieldClass* field = GameLandSystem->GetHeightField())
    position->y = field->GetHeight(position->x, position->z);
}
