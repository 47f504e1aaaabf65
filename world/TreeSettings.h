#pragma once
// The tree and element settings of "data\base\MINI_DATA.TXT", read once at
// start-up.

// Reads the settings (TREE_ALPHASORT among them).
void LoadMiniData();
