#pragma once
// The land textures: each land tile names one entry, an entry has a texture
// for each of three levels, and the textures live inside the world file's
// land chunk. A version-1 world has them all read at load; any other world
// has them read from the file on demand. Either way a level not asked for
// during more than 5 terrain updates goes back to the texture manager and is
// read again from the file when next needed, so only the textures around
// the viewer stay in video memory. Main thread only.
#include <cstdint>
#include <memory>

#include "world/WorldFileStream.h"

class ManagedTexture;
class TextureManager;

struct LandTextureEntry {
  static constexpr int32_t kLevels = 3;

  ManagedTexture* textures[kLevels] = {};  // null while not in memory
  int32_t kept = -1;                       // from the file, not used
  int32_t offsets[kLevels] = {};           // absolute file offset of each level's texture
  int32_t ages[kLevels] = {};              // terrain updates since each level was last asked for
  int32_t loads = 0;                       // level loads not yet given back, shared by the three levels
  bool unreadable[kLevels] = {};           // a read of the level failed: it stays empty
};

class LandTextureStore {
 public:
  // A level older than this many terrain updates goes back to the manager.
  static constexpr int32_t kMaxAge = 5;

  explicit LandTextureStore(TextureManager* manager);
  ~LandTextureStore();
  LandTextureStore(const LandTextureStore&) = delete;
  LandTextureStore& operator=(const LandTextureStore&) = delete;

  // Reads the texture table at the stream's position (after a Clear) and,
  // in a version-1 world, every texture; otherwise reads and gives back the
  // texture at the last entry's level-2 offset, which ends the table's data.
  // Keeps the stream's file name for reading levels again. False (with a
  // diagnostic) when the table or a texture is cut short or refused, or an
  // offset lies outside the file.
  bool Read(WorldFileStream* stream);
  // The texture of (entry, level), read from the world file when it is not
  // in memory; its age becomes 0. Null for an entry or level outside the
  // table and for a level that cannot be read.
  ManagedTexture* GetTexture(int32_t entry, int32_t level);
  // Gives one load of the entry back; the level's texture goes back to the
  // manager when the entry's load count reaches 0.
  void Release(int32_t entry, int32_t level);
  // Once per terrain update: releases every level older than 5 updates, then
  // every level ages by one.
  void Age();
  // Closes the store's own stream, gives every texture back, frees the entries.
  void Clear();

  int32_t EntryCount() const { return count_; }
  const LandTextureEntry* Entry(int32_t entry) const;
  const char* FileName() const { return fileName_; }

 private:
  void LoadLevel(int32_t entry, int32_t level);

  std::unique_ptr<LandTextureEntry[]> entries_;
  int32_t count_ = 0;
  // Room for any path the world file's stream takes.
  char fileName_[WorldFileStream::kPathSize] = {};
  std::unique_ptr<WorldFileStream> stream_;
  TextureManager* manager_;
};
