/*
 * Defines the global marker factory pointer, which starts out null.
 */
#include "visuals/MarkerFactory.h"

MarkerFactory* TheMarkerFactory = nullptr;
