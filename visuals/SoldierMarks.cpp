// The soldier marks drawn each frame: which mark a soldier shows, its size,
// lift and orientation.
#include "visuals/SoldierDataGraphicsController.h"

// Stand-in until the soldier marks are drawn: nothing yet.
void SoldierDataGraphicsController::DrawMarks() {}
void SoldierDataGraphicsController::DrawSoldierMark(soldier&, int32_t, float) {}
void SoldierDataGraphicsController::AdvanceGroupCounter(soldier&, int32_t) {}
