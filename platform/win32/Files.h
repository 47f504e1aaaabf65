#pragma once
// Game paths are Windows paths: "\" separators, relative to the current
// directory (the install directory once start-up has set it), any letter case.
// These helpers map them onto the host's case-sensitive file system.
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Host path of the file a game path names: "\" becomes "/", and each
// component is matched case-insensitively (ASCII letters) against what
// exists. Components that match nothing are kept as written (so new files can
// be created). When several entries differ only by case, the one spelled
// exactly as asked wins, else the byte-wise smallest name.
// Directory listings are cached; a listing is read again when a lookup misses
// and the directory changed since, so files created by other programs are
// found too.
std::string ResolveGamePath(std::string_view gamePath);

// fopen() of a game path. A mode that can create the file ("w", "a") tells
// the cache that the directory changed.
FILE* OpenGameFile(const char* gamePath, const char* mode);

// True when `name` stays inside the current (install) directory: not empty,
// relative (no leading "/" or "\", no drive), no ".." component, no ':' and no
// control character. Callers that take a name from a data file or from the
// network check it with this before opening anything.
bool IsSafeRelativeGamePath(std::string_view name);

// Why IsSafeRelativeGamePath refuses `name`, as the end of a sentence about
// it: "is empty", "leaves the install directory" (absolute, a drive, or more
// ".." than folders above it), "holds a control character", "goes up a
// folder with \"..\"" (one that stays inside) or "holds a ':'"; the first of
// these that holds. Null when the name is safe. The log line that refuses a
// name gives this, so that it names the true cause.
const char* WhyUnsafeGamePath(std::string_view name);

// Forgets every cached directory listing.
void ClearPathCache();

// Forgets the cached listing of the directory that holds `hostPath` (a host
// path, as ResolveGamePath returns it): called after creating a file there.
void InvalidatePathCacheFor(std::string_view hostPath);

}  // namespace platform
