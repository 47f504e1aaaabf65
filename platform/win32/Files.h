#pragma once
// Game paths are Windows paths: "\" separators, relative to the current
// directory (the install directory once start-up has set it), any letter case.
// These helpers map them onto the host's case-sensitive file system.
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Host path of the file a game path names: "\" becomes "/", and each
// component is matched case-insensitively against what exists. Components
// that match nothing are kept as written (so new files can be created).
std::string ResolveGamePath(std::string_view gamePath);

// fopen() of a game path.
FILE* OpenGameFile(const char* gamePath, const char* mode);

}  // namespace platform
