#include "world/ExplosionDebris.h"

// Stand-in until explosion debris is built: there is none.
void ExplosionDebris::Update() {}
