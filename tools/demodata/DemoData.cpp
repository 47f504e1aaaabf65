/*
 * Fills a root folder with the demo install by running a fixed list of area writers over it.
 * WriteInstall hands the same InstallDir to each writer in turn; text and bytes both end in
 * WriteBytes, which joins the path to the root and creates missing parent folders. A failure is
 * reported as false and does not stop the writers that follow.
 */
#include "tools/demodata/DemoData.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoOperations.h"
#include "tools/demodata/TrainingBattles.h"

namespace demodata {

namespace fs = std::filesystem;

std::string InstallDir::PathOf(const std::string& relative) const { return (fs::path(root_) / relative).string(); }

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
  // Closing first flushes the buffer, so this one test covers open, write and flush; a parent
  // folder that could not be made shows up here as a failed open.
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
  };
  // clang-format on
  bool ok = true;
  // The writer is called before ok is tested; with the operands swapped, the first failure would
  // skip the later writers.
  for (Writer w : writers) ok = w(dir) && ok;
  return ok;
}

uint32_t DemoHash(int32_t x, int32_t y, uint32_t seed) {
  // Unsigned arithmetic makes negative coordinates and overflow wrap modulo 2^32, so results
  // repeat; x, y and seed all 0 give 0.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

}  // namespace demodata
