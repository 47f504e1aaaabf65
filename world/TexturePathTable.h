#pragma once
// The texture folders of the chosen texture detail: joined into the rendering
// kit's image search path, and searched in order to open a texture file
// directly. The table lives for the whole program; the texture manager's
// constructor fills it with the high-detail folders, the texture-detail
// option switches it between the two sets.
#include <cstdint>
#include <cstdio>

struct TexturePathTable {
  static constexpr int32_t kCapacity = 32;
  static constexpr int32_t kEntrySize = 192;  // 191 characters and the terminator
  // The folders of each detail set.
  static constexpr int32_t kDetailFolders = 9;

  int32_t count = 0;
  char entries[kCapacity][kEntrySize] = {};
};

extern TexturePathTable TexturePaths;

// Empties every entry, makes the count 9 and writes the high-detail set
// (without handing it to the kit).
void ResetTexturePaths();
// 0: the low-detail folders ("textureslr\..."), 1: the high-detail ones
// ("textures\..."); any other value keeps the table. Then
// ApplyTextureSearchPath. The count is not changed.
void SetTextureDetailPaths(int32_t detail);
// Hands the first `count` entries, joined by ";", to the kit as its image
// search path.
void ApplyTextureSearchPath();
// The first of entry + name, in table order, that opens for binary reading;
// null when none does or the name would leave the install directory.
FILE* OpenOnTexturePath(const char* name);
