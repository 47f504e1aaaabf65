#pragma once
// The colour of the demo ground seen from above, shared by the battle maps'
// pictures: the jump map's and the one the overlay map and the editor show.
#include "tools/demodata/BmpWriter.h"

namespace demodata {

// The demo ground at world (x, z) as a map shows it: the houses, the
// stream and its ford, walls, hedges and fences, the road, woods and
// trees, marsh, the minefield, fields, grass and open ground, lighter on
// high ground.
Rgb DemoMapColour(float x, float z);

}  // namespace demodata
