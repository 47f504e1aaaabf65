#include "battleui/OrderEntryController.h"

OrderEntryController* TheOrderEntryController = nullptr;
