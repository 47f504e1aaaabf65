#include "visuals/OrderMarkersClass.h"

OrderMarkersClass* TheOrderMarkers = nullptr;
