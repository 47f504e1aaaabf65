#include "visuals/MarkerElementController.h"

MarkerElementController* TheMarkerElementController = nullptr;
