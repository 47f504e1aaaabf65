#pragma once
// Where the host's scenario files may land on the client, and how they are
// written. A transferred path comes from the peer, so only the game's
// scenario folders take files, each with its own extension:
//   game\battles\ and game\save\custombattles\   .btl
//   game\operations\                              .opn
//   game\campaigns\                               .cmp
// (subfolders of them too). A path is refused when it is empty, longer than
// kMaxTransferPathLength, absolute (a leading "\" or "/", a drive), names
// ".." or ".", has an empty folder name or a control character. "/" counts
// as "\".
//
// A file is written to a temporary file beside its target, which replaces
// the target only once every byte is on disk: a failed transfer leaves the
// previous file (or none), never a part of one.
#include <cstdint>
#include <span>
#include <vector>

#include "core/String.h"

namespace TQ_Net {

inline constexpr uint32_t kMaxTransferPathLength = 260;
// The largest file the transfer carries: scenario files are short texts, and
// every file of a scenario travels in one frame.
inline constexpr int32_t kMaxTransferBytes = 1024 * 1024;
// The most files and bytes one answer to a file request carries. The whole
// answer travels in one frame: half of the largest message the link carries
// leaves the frame room for everything else it holds.
inline constexpr int32_t kMostFilesPerExchange = 64;
inline constexpr int64_t kMostExchangeBytes = 4 * 1024 * 1024;

// The path lies in one of the scenario folders with that folder's extension.
bool IsTransferablePath(const String& path);
// The scenario file of a game kind (0 battle, 1 operation, 2 campaign) lies
// in that kind's folders with its extension; false for any other kind.
bool IsScenarioPathOfKind(const String& path, int32_t gameKind);
// Both name the same transferable file (letter case and "/" aside).
bool IsSameTransferPath(const String& a, const String& b);

// The whole file the path names, read for sending. False (and no bytes),
// with a diagnostic, for a path IsTransferablePath refuses (nothing is
// opened then), or when the file cannot be opened or read in full, or is
// larger than kMaxTransferBytes.
bool ReadTransferFile(const String& path, std::vector<uint8_t>& bytes);
// Writes the bytes as the file the path names, creating its missing folders
// outermost first. False, with a diagnostic, for a path IsTransferablePath
// refuses, bytes above kMaxTransferBytes or any failure to create or write;
// the target is then as it was.
bool WriteTransferFile(const String& path, std::span<const uint8_t> bytes);

}  // namespace TQ_Net
