/*
 * Holds the ordered list of texture folders and serves it in two ways: joined into a search string
 * for the kit, or walked directly to open a file. Changing the table does not reach the kit until
 * ApplyTextureSearchPath runs, whereas OpenOnTexturePath sees the change at once.
 */
#include "world/TexturePathTable.h"

#include <cstring>
#include <string>

#include "platform/kit/Image.h"
#include "platform/win32/Files.h"

TexturePathTable TexturePaths;

namespace {

constexpr const char* kLowDetail[TexturePathTable::kDetailFolders] = {
    "textureslr\\",
    "textureslr\\effects\\",
    "menus\\",
    "textureslr\\buildings\\",
    "textureslr\\Interface\\",
    "textureslr\\Models\\",
    "textureslr\\Sky\\",
    "textureslr\\Trees\\",
    "textureslr\\Water\\",
};
constexpr const char* kHighDetail[TexturePathTable::kDetailFolders] = {
    "textures\\",         "textures\\effects\\", "menus\\",           "textures\\buildings\\", "textures\\Interface\\",
    "textures\\Models\\", "textures\\Sky\\",     "textures\\Trees\\", "textures\\Water\\",
};

// Only the first nine entries are rewritten; later ones stay. Copying at most 191 characters into
// a zeroed entry keeps it terminated.
void WriteSet(const char* const (&set)[TexturePathTable::kDetailFolders]) {
  for (int32_t i = 0; i < TexturePathTable::kDetailFolders; ++i) {
    std::memset(TexturePaths.entries[i], 0, TexturePathTable::kEntrySize);
    std::strncpy(TexturePaths.entries[i], set[i], TexturePathTable::kEntrySize - 1);
  }
}

// The count is a public field, so it is clamped before it bounds a loop: -1 gives 0, and 40 gives
// 32.
int32_t UsedCount() {
  if (TexturePaths.count < 0) return 0;
  return TexturePaths.count < TexturePathTable::kCapacity ? TexturePaths.count : TexturePathTable::kCapacity;
}

}  // namespace

void ResetTexturePaths() {
  std::memset(TexturePaths.entries, 0, sizeof TexturePaths.entries);
  TexturePaths.count = TexturePathTable::kDetailFolders;
  WriteSet(kHighDetail);
}

void SetTextureDetailPaths(int32_t detail) {
  if (detail == 0) WriteSet(kLowDetail);
  if (detail == 1) WriteSet(kHighDetail);
  ApplyTextureSearchPath();
}

void ApplyTextureSearchPath() {
  std::string path;
  for (int32_t i = 0; i < UsedCount(); ++i) {
    if (i > 0) path += ';';
    path += TexturePaths.entries[i];
  }
  RwImageSetPath(path.c_str());
}

FILE* OpenOnTexturePath(const char* name) {
  if (!name || !platform::IsSafeRelativeGamePath(name)) return nullptr;
  for (int32_t i = 0; i < UsedCount(); ++i) {
    // The folders end in a backslash, so the name follows directly, as in "textures\Sky\sky7.bmp".
    const std::string candidate = std::string(TexturePaths.entries[i]) + name;
    if (FILE* file = platform::OpenGameFile(candidate.c_str(), "rb")) return file;
  }
  return nullptr;
}
