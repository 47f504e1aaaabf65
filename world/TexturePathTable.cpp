#include "world/TexturePathTable.h"

// Stand-in until the texture manager is built: textures are found by the
// texture manager's own file search.
void SetTextureDetailPaths(bool) {}
// Stand-in until the texture manager is built.
void ApplyTextureSearchPath() {}
