// Support fire of the scenario: artillery, air and naval missions.
#include "battle/OrderDispatcher.h"
#include "battle/scenario.h"

// Stand-in until support fire is built: no mission is planned.
bool scenario::request_artillery(const DispatchedOrder&) { return false; }
bool scenario::request_air_support(const DispatchedOrder&) { return false; }
bool scenario::request_naval_support(const DispatchedOrder&) { return false; }

// Stand-in until support fire is built: nothing is queued.
void scenario::run_support_fire() {}
