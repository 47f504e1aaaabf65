#pragma once
// The animated water of the loaded world; the battle-world load makes one.
class WaterAnimClass {};
