#pragma once
// The texture folders of the chosen detail level, which form the rendering
// kit's image search path.

// Makes the high-detail folders (true) or the low-detail ones the table.
void SetTextureDetailPaths(bool highDetail);
// Hands the table to the rendering kit as its image search path.
void ApplyTextureSearchPath();
