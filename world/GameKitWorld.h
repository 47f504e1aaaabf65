#pragma once
// The start-up world: the empty kit world of extent 3000 that the program
// makes when the rendering kit starts, that the frame draws and that the
// environment draws into. The battle start checks that it exists.
struct RpWorld;

// Bounding box (0, 0, 0) to (3000, 3000, 3000); null before the kit starts
// and after shutdown.
extern RpWorld* GameKitWorld;
