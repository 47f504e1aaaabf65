/*
 * Builds lists of scenario files by asking Win32 for the names in one folder that match one
 * extension. The game kind picks a folder and extension pair, the editor's battles have a folder
 * of their own, and both ways end in the same folder search, so the lists share its filtering,
 * naming and path order. Files are found but not opened.
 */
#include "gamesystem/ScenarioFiles.h"

#include <algorithm>
#include <string>

#include "gamesystem/EditorBattle.h"
#include "gamesystem/Scenario.h"
#include "platform/win32/FileApi.h"

namespace BK_GameSystem {

namespace {

// The files of one folder with one extension, sorted by path.
std::vector<ScenarioFile> ListFolder(const char* folder, const char* extension) {
  std::vector<ScenarioFile> files;
  WIN32_FIND_DATAA found;
  const std::string pattern = std::string(folder) + "*" + extension;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  // A missing folder and one without a match both end here, with an empty list and no search
  // handle to close.
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    // In a do-while, continue jumps to the loop's condition, so a skipped directory still moves
    // the search on.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const String fileName(found.cFileName);
    files.push_back(ScenarioFile{String(folder) + fileName, fileName.WithoutExtension()});
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(files.begin(), files.end(), [](const ScenarioFile& a, const ScenarioFile& b) { return a.path < b.path; });
  return files;
}

}  // namespace

std::vector<ScenarioFile> ListScenarioFiles(int32_t kind) {
  const char* folder = nullptr;
  const char* extension = nullptr;
  switch (kind) {
    case kSingleBattle:
      folder = kBattleFolder;
      extension = kBattleExtension;
      break;
    case kOperation:
      folder = kOperationFolder;
      extension = kOperationExtension;
      break;
    case kCampaign:
      folder = kCampaignFolder;
      extension = kCampaignExtension;
      break;
    default:
      return {};
  }
  return ListFolder(folder, extension);
}

std::vector<ScenarioFile> ListCustomBattleFiles() { return ListFolder(kCustomBattleFolder, kBattleExtension); }

std::vector<ScenarioFile> ListOperationFiles() { return ListScenarioFiles(kOperation); }

std::vector<ScenarioFile> ListCampaignFiles() { return ListScenarioFiles(kCampaign); }

}  // namespace BK_GameSystem
