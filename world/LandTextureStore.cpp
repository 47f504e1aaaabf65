/*
 * Reads the table that locates each land texture in the world file, then lends out textures by
 * entry and level. GetTexture loads a missing level through a second stream, which the store opens
 * itself under the file name that Read kept. Asking for a level resets its age, while Age raises
 * the ages and gives back levels that have gone unused. The textures belong to the manager's pool,
 * so each way out of the store passes through the manager's Release.
 */
#include "world/LandTextureStore.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/win32/Debug.h"
#include "world/ManagedTexture.h"
#include "world/TextureManager.h"
#include "world/WorldFileReader.h"

namespace {

// Bytes of one table entry: the kept value and three offsets.
constexpr int32_t kEntryBytes = 16;
// The smallest texture: its width, its height and one pixel.
constexpr int32_t kSmallestTexture = 10;

void SayLandTextures(const char* text) { OutputDebugStringA(text); }

}  // namespace

// The manager is not owned, yet the destructor still gives textures back through it, so it must
// outlive the store.
LandTextureStore::LandTextureStore(TextureManager* manager) : manager_(manager) {}

LandTextureStore::~LandTextureStore() { Clear(); }

const LandTextureEntry* LandTextureStore::Entry(int32_t entry) const {
  if (entry < 0 || entry >= count_) return nullptr;
  return &entries_[entry];
}

bool LandTextureStore::Read(WorldFileStream* stream) {
  Clear();
  if (!stream || !manager_) {
    SayLandTextures("LandTextureStore::Read() - There is no stream or no texture manager.\n");
    return false;
  }
  // Table offsets count from the entry count, not from the start of the file: with the count at
  // 1000, a stored 500 becomes 1500.
  const int32_t base = stream->Tell();
  int32_t n = 0;
  if (!stream->ReadInt32(&n)) {
    SayLandTextures("LandTextureStore::Read() - The texture table is cut short.\n");
    return false;
  }
  // Bounds the allocation by the bytes left: 100 remaining bytes admit 6 entries at most.
  if (n < 0 || n > stream->Remaining() / kEntryBytes) {
    char text[128];
    std::snprintf(text, sizeof text, "LandTextureStore::Read() - Refused a texture table of %d entries.\n", n);
    SayLandTextures(text);
    return false;
  }
  auto entries = std::make_unique<LandTextureEntry[]>(static_cast<size_t>(n));
  for (int32_t a = 0; a < n; ++a) {
    int32_t values[4];
    if (!stream->Read(values, sizeof values)) {
      SayLandTextures("LandTextureStore::Read() - The texture table is cut short.\n");
      return false;
    }
    entries[a].kept = values[0];
    for (int32_t j = 0; j < LandTextureEntry::kLevels; ++j) {
      // Added in 64 bits, so a large stored value cannot overflow before the range test.
      const int64_t offset = static_cast<int64_t>(base) + values[1 + j];
      if (values[1 + j] < 0 || offset > static_cast<int64_t>(stream->Length()) - kSmallestTexture) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "LandTextureStore::Read() - Refused entry %d: its level %d texture lies outside the file.\n", a,
                      j);
        SayLandTextures(text);
        return false;
      }
      entries[a].offsets[j] = static_cast<int32_t>(offset);
    }
  }
  // Handed over before any texture is loaded, so that Clear can give back those already read if a
  // later one fails.
  entries_ = std::move(entries);
  count_ = n;

  bool read = true;
  if (WorldFileVersion == 1) {
    // All textures follow the table, level 0, 1, 2 of each entry in turn.
    for (int32_t a = 0; a < n && read; ++a) {
      for (int32_t j = 0; j < LandTextureEntry::kLevels && read; ++j) {
        entries_[a].textures[j] = manager_->LoadTexture16(stream, &read);
      }
    }
  } else if (n > 0) {
    // Only the texture that ends the chunk's data is read, to find that end.
    read = stream->Seek(entries_[n - 1].offsets[2], SEEK_SET);
    if (read) manager_->Release(manager_->LoadTexture16(stream, &read));
  }
  if (!read) {
    SayLandTextures("LandTextureStore::Read() - A land texture is cut short or refused.\n");
    Clear();
    return false;
  }
  std::snprintf(fileName_, sizeof fileName_, "%s", stream->GetFileName());
  return true;
}

void LandTextureStore::LoadLevel(int32_t entry, int32_t level) {
  LandTextureEntry& e = entries_[entry];
  if (e.textures[level]) {
    ++e.loads;
    return;
  }
  if (e.unreadable[level]) return;
  // Opened on the first miss and kept until Clear. If opening fails the object stays, so there is
  // no second attempt, and each level asked for is marked unreadable.
  if (!stream_) stream_ = std::make_unique<WorldFileStream>(fileName_, "rb");
  ManagedTexture* texture = nullptr;
  if (stream_->IsOpen() && stream_->Seek(e.offsets[level], SEEK_SET)) texture = manager_->LoadTexture16(stream_.get());
  if (!texture) {
    // The file does not change while the world is loaded: no second try.
    e.unreadable[level] = true;
    char text[160];
    std::snprintf(text, sizeof text, "LandTextureStore - Land texture %d level %d cannot be read; drawn without.\n",
                  entry, level);
    SayLandTextures(text);
    return;
  }
  e.textures[level] = texture;
  ++e.loads;
}

ManagedTexture* LandTextureStore::GetTexture(int32_t entry, int32_t level) {
  if (entry < 0 || entry >= count_ || level < 0 || level >= LandTextureEntry::kLevels) return nullptr;
  LandTextureEntry& e = entries_[entry];
  if (!e.textures[level]) LoadLevel(entry, level);
  e.ages[level] = 0;
  return e.textures[level];
}

void LandTextureStore::Release(int32_t entry, int32_t level) {
  if (entry < 0 || entry >= count_ || level < 0 || level >= LandTextureEntry::kLevels) return;
  LandTextureEntry& e = entries_[entry];
  if (!e.textures[level]) return;
  // Textures loaded by Read are not counted, so this can reach -1 and is then put back to 0. From
  // a count of 2 the first call only lowers it; the level's age stays high, so the next Age calls
  // again.
  if (--e.loads > 0) return;
  e.loads = 0;
  manager_->Release(e.textures[level]);
  e.textures[level] = nullptr;
}

void LandTextureStore::Age() {
  for (int32_t a = 0; a < count_; ++a) {
    for (int32_t j = 0; j < LandTextureEntry::kLevels; ++j) {
      // Tested before the increment: a level last asked for at age 0 stands at 6 on the seventh
      // call and is released then.
      if (entries_[a].ages[j] > kMaxAge) Release(a, j);
      if (entries_[a].ages[j] < INT32_MAX) ++entries_[a].ages[j];
    }
  }
}

void LandTextureStore::Clear() {
  stream_.reset();
  for (int32_t a = 0; a < count_; ++a) {
    for (ManagedTexture*& texture : entries_[a].textures) {
      if (texture && manager_) manager_->Release(texture);
      texture = nullptr;
    }
  }
  entries_.reset();
  count_ = 0;
}
