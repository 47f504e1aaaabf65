/*
 * Decides which relative paths may take part in a scenario transfer, and reads or writes the files
 * they name. Each check goes through one normalised form of the path, which is matched against a
 * fixed table of folder, extension and game kind. Reading and writing both make that check before
 * they touch the disk, then use the path in its given spelling. Refusals and failed transfers come
 * back as false.
 */
#include "net/ScenarioFiles.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/FileHelpers.h"
#include "core/LogText.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

namespace TQ_Net {

namespace {

struct ScenarioFolder {
  std::string_view folder;  // lower case, "\" separators, with the last one
  std::string_view extension;
  int32_t gameKind;
};

constexpr ScenarioFolder kFolders[] = {
    {"game\\battles\\", ".btl", 0},
    {"game\\save\\custombattles\\", ".btl", 0},
    {"game\\operations\\", ".opn", 1},
    {"game\\campaigns\\", ".cmp", 2},
};

void ReportFileXfer(const std::string& text) { OutputDebugStringA((text + "\n").c_str()); }

// The path in lower case with "\" separators; empty when it is not a plain
// relative path inside the install directory.
std::string Normalised(const String& path) {
  if (path.GetLength() > kMaxTransferPathLength || !IsInstallFileName(path)) return std::string();
  for (char16_t c : path.View()) {
    // Anything outside 8-bit text cannot name a file of the game.
    if (c > 0xFF) return std::string();
  }
  std::string text(path.GetNarrow());
  for (char& c : text) {
    if (c == '/') c = '\\';
    // Only A to Z are folded; 8-bit letters above 0x7F keep their case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  size_t start = 0;
  // Runs one step past the end so that the last part, which no separator follows, is checked too.
  // "game\battles\a.btl" yields "game", "battles" and "a.btl"; a doubled or trailing separator
  // yields an empty part and refuses the path.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\\') continue;
    const std::string_view part = std::string_view(text).substr(start, i - start);
    if (part.empty() || part == "." || part == "..") return std::string();
    start = i + 1;
  }
  return text;
}

// The result points into the constant table, so it stays valid and nobody frees it; null means
// refused.
const ScenarioFolder* FolderOf(const String& path) {
  const std::string text = Normalised(path);
  if (text.empty()) return nullptr;
  for (const ScenarioFolder& f : kFolders) {
    // Keeps the subtractions below from wrapping. For "game\battles\" (13) and ".btl" (4) the text
    // needs at least 18 characters.
    if (text.size() <= f.folder.size() + f.extension.size()) continue;
    if (text.compare(0, f.folder.size(), f.folder) != 0) continue;
    if (text.compare(text.size() - f.extension.size(), f.extension.size(), f.extension) != 0) continue;
    // A name before the extension: ".btl" alone names no battle.
    if (text[text.size() - f.extension.size() - 1] == '\\') continue;
    return &f;
  }
  return nullptr;
}

std::string Printable(const String& path) { return LogText(path, 80); }

}  // namespace

bool IsTransferablePath(const String& path) { return FolderOf(path) != nullptr; }

bool IsScenarioPathOfKind(const String& path, int32_t gameKind) {
  const ScenarioFolder* f = FolderOf(path);
  return f && f->gameKind == gameKind;
}

bool IsSameTransferPath(const String& a, const String& b) {
  // Two refused paths both normalise to empty text and would compare equal, so one must be
  // transferable; equality then makes the other so too.
  return IsTransferablePath(a) && Normalised(a) == Normalised(b);
}

bool ReadTransferFile(const String& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  // The names sent come from the campaign, which a saved game or a scenario
  // file may have named: only what the other machine may write is read.
  if (!IsTransferablePath(path)) {
    ReportFileXfer("FileXfer: refused to send " + Printable(path) +
                   ": not a scenario file inside the install directory");
    return false;
  }
  FILE* file = platform::OpenGameFile(path.GetNarrow(), "rb");
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  // A failed seek gives -1, which the range check below refuses and the "too large" note does not
  // match.
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size >= 0 && size <= kMaxTransferBytes && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    // An empty file counts as read, without a call to fread.
    ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  if (!ok) {
    bytes.clear();
    ReportFileXfer("FileXfer: cannot send " + Printable(path) + (size > kMaxTransferBytes ? ": too large" : ""));
  }
  return ok;
}

bool WriteTransferFile(const String& path, std::span<const uint8_t> bytes) {
  if (!IsTransferablePath(path)) {
    ReportFileXfer("FileXfer: refused the path " + Printable(path));
    return false;
  }
  if (bytes.size() > static_cast<size_t>(kMaxTransferBytes)) {
    ReportFileXfer("FileXfer: refused " + Printable(path) + ": too large");
    return false;
  }
  const std::string gamePath(path.GetNarrow());
  // Every folder of the path, outermost first.
  for (size_t i = 0; i < gamePath.size(); ++i) {
    // This is the path as it was given, not the normalised text, so both separators can occur.
    if (gamePath[i] != '\\' && gamePath[i] != '/') continue;
    // For "game\battles\a.btl" this handles "game", then "game\battles"; each parent must exist
    // before its child can be created.
    const std::string folder = platform::ResolveGamePath(gamePath.substr(0, i));
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
      std::filesystem::create_directory(folder, error);
      platform::InvalidatePathCacheFor(folder);
      if (error || !std::filesystem::is_directory(folder, error)) {
        ReportFileXfer("FileXfer: cannot create the folder of " + Printable(path));
        return false;
      }
    }
  }
  const std::string target = platform::ResolveGamePath(gamePath);
  const std::string temporary = target + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    ReportFileXfer("FileXfer: cannot create " + Printable(path));
    return false;
  }
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only at the flush or the close, so a full disk can show up
  // first here.
  if (std::fflush(file) != 0) ok = false;
  if (std::fclose(file) != 0) ok = false;
  // The rename waits for the close, because Windows does not rename a file that fopen still holds
  // open.
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) std::remove(temporary.c_str());
  platform::InvalidatePathCacheFor(target);
  if (!ok) ReportFileXfer("FileXfer: cannot write " + Printable(path) + "; the previous file is kept");
  return ok;
}

}  // namespace TQ_Net
