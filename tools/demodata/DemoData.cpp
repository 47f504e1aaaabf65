#include "tools/demodata/DemoData.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoOperations.h"
#include "tools/demodata/DemoSkirmishCampaign.h"
#include "tools/demodata/TrainingBattles.h"

namespace demodata {

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The name in `folder` that `name` means, as the game picks it: the entry
// spelled exactly so, else one of that name in another letter case (the
// byte-wise smallest of several), else `name`.
std::string ExistingSpelling(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return name;
  std::string found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, name) && (found.empty() || entry < found)) found = entry;
  }
  return found.empty() ? name : found;
}

}  // namespace

std::string InstallDir::PathOf(const std::string& relative) const {
  fs::path path(root_);
  for (const fs::path& part : fs::path(relative)) {
    const std::string name = part.string();
    path /= (name.empty() || name == "." || name == "..") ? name : ExistingSpelling(path, name);
  }
  return path.string();
}

bool InstallDir::MakeFolder(const std::string& relative) const {
  std::error_code ec;
  fs::create_directories(PathOf(relative), ec);
  if (ec) std::cerr << "demodata: cannot create " << PathOf(relative) << ": " << ec.message() << "\n";
  return !ec;
}

bool InstallDir::WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  fs::path p = PathOf(relative);
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::cerr << "demodata: cannot write " << p.string() << "\n";
  return static_cast<bool>(out);
}

bool InstallDir::WriteText(const std::string& relative, const std::string& text) const {
  return WriteBytes(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

bool WriteInstall(const std::string& root) {
  InstallDir dir(root);
  using Writer = bool (*)(const InstallDir&);
  // Add each new area's writer here, one to a line.
  // clang-format off
  const Writer writers[] = {
      WriteFolderLayout,
      WriteGameDatabase,
      WriteElementTypes,
      WriteSounds,
      WriteInterfaceBitmaps,
      WriteScreenPictures,
      WriteMultiplayerBitmaps,
      WriteVideos,
      WriteModels,
      WriteDemoWorlds,
      WriteEffectTextures,
      WriteDemoBattleFiles,
      WriteDemoOperations,
      WriteMarkerTextures,
      WriteBattleScreenBitmaps,
      WriteEditorFiles,
      WriteJumpMapBitmaps,
      WriteOverlayMapBitmaps,
      WriteMapScreenPictures,
      WriteDebriefingPictures,
      WriteTrainingBattles,
      WriteTaskForceBitmaps,
      WritePanelBitmaps,
      WriteDemoSkirmishCampaign,
  };
  // clang-format on
  bool ok = true;
  for (Writer w : writers) ok = w(dir) && ok;
  return ok;
}

uint32_t DemoHash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

}  // namespace demodata
