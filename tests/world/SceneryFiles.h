#pragma once
// Copies files of the demo install into a world test's scratch folder, so a
// test sets up exactly the models and pictures it needs (and can leave some
// out) without touching the demo install.
#include <filesystem>
#include <string>

#include "platform/win32/Files.h"

namespace world_testing {

// Copies <demo>/<from> to <scratch>/<to> (both with "/" separators).
inline bool CopyDemoFile(const std::string& scratch, const std::string& from, const std::string& to) {
  const std::filesystem::path target = std::filesystem::path(scratch) / to;
  std::filesystem::create_directories(target.parent_path());
  std::error_code error;
  std::filesystem::copy_file(std::filesystem::path(TAVO_DEMO_DIR) / from, target,
                             std::filesystem::copy_options::overwrite_existing, error);
  platform::ClearPathCache();
  return !error;
}

}  // namespace world_testing
