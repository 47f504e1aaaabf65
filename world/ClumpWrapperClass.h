#pragma once
// Placed models: every model placed in a world is a ClumpWrapperClass on one
// global list.

// Deletes every placed model still on the list.
void CleanupAllClumps();
