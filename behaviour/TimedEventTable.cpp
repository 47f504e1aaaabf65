#include "behaviour/TimedEventTable.h"

// Stand-in until the soldier behaviour is built: no timer is armed.
void TimedEventTable::Update() {}
