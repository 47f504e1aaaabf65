/*
 * Provides Win32-style file, search and current-directory calls on top of POSIX. Game paths go
 * through platform::ResolveGamePath before they reach the system. Opened files and started
 * searches are registered in one HandleTable, and later calls look their handle up there before
 * using it. A search reads and sorts its whole directory at the start, so the follow-up calls just
 * step through a stored list.
 */
#include "platform/win32/FileApi.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/win32/Files.h"

namespace {

// What a file handle points to.
struct FileObject {
  int fd;
};

// A search's matches, taken when it starts.
struct SearchObject {
  std::vector<WIN32_FIND_DATAA> entries;
  // Index of the entry that the next FindNextFileA returns.
  size_t next = 0;
};

// The handles given out and not closed yet: a stale or foreign handle is
// refused instead of being followed.
class HandleTable {
 public:
  HANDLE AddFile(int fd) {
    auto* object = new FileObject{fd};
    std::lock_guard<std::mutex> lock(mutex_);
    files_.insert(object);
    return object;
  }
  HANDLE AddSearch(std::unique_ptr<SearchObject> search) {
    SearchObject* object = search.release();
    std::lock_guard<std::mutex> lock(mutex_);
    searches_.insert(object);
    return object;
  }
  // The file descriptor behind a handle, or -1.
  int FileDescriptor(HANDLE h) {
    // The pointer is compared with the set before it is followed, so an unknown handle is never
    // dereferenced.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(static_cast<FileObject*>(h));
    return it == files_.end() ? -1 : (*it)->fd;
  }
  // Removes the handle and passes ownership to the caller in one locked step, so of two closes of
  // the same handle one gets the object and the other null.
  std::unique_ptr<FileObject> TakeFile(HANDLE h) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(static_cast<FileObject*>(h));
    if (it == files_.end()) return nullptr;
    std::unique_ptr<FileObject> object(*it);
    files_.erase(it);
    return object;
  }
  std::unique_ptr<SearchObject> TakeSearch(HANDLE h) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = searches_.find(static_cast<SearchObject*>(h));
    if (it == searches_.end()) return nullptr;
    std::unique_ptr<SearchObject> object(*it);
    searches_.erase(it);
    return object;
  }
  // Runs `f` on the search while the table is locked; false for a bad handle.
  template <typename F>
  bool WithSearch(HANDLE h, F f) {
    // The lock keeps the search from being closed while f uses it. f must not call back into the
    // table, as the mutex is not recursive.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = searches_.find(static_cast<SearchObject*>(h));
    if (it == searches_.end()) return false;
    return f(**it);
  }

 private:
  std::mutex mutex_;
  // Files and searches are kept apart, so CloseHandle refuses a search handle and FindClose a file
  // handle.
  std::unordered_set<FileObject*> files_;
  std::unordered_set<SearchObject*> searches_;
};

HandleTable& Handles() {
  static HandleTable* table = new HandleTable;  // never destroyed: handles may outlive static destruction
  return *table;
}

// ASCII letters only, independent of the locale; other bytes must match exactly.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// '*' matches any run of characters, '?' one character; letters match in
// either case.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Remembers the last star and, on a mismatch, lets it swallow one more character. For "*.TXT"
  // and "a.b.txt" the first dot matches, 'b' fails against 'T', and the star grows to cover "a.b"
  // before the rest fits. Going back to the last star is enough, so no recursion is needed.
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Compares without regard to case first, so "a.txt" comes before "B.txt". Names equal but for case
// fall back to a byte comparison, which puts "A.txt" before "a.txt" and keeps the order fixed.
bool SearchOrder(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
  for (size_t i = 0;; ++i) {
    char ca = Upper(a.cFileName[i]), cb = Upper(b.cFileName[i]);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    if (ca == 0) break;
  }
  return std::strcmp(a.cFileName, b.cFileName) < 0;
}

}  // namespace

HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD /*shareMode*/, SECURITY_ATTRIBUTES* /*security*/,
                   DWORD creationDisposition, DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
  if (!fileName || !*fileName) return INVALID_HANDLE_VALUE;
  bool read = desiredAccess & GENERIC_READ;
  bool write = desiredAccess & GENERIC_WRITE;
  // Asking for neither access opens the file for reading. The descriptor is not passed on to
  // programs started by exec.
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  switch (creationDisposition) {
    case CREATE_NEW:
      // With O_EXCL the open fails if the file already exists.
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      // Truncating needs write access, so the request is refused before the file is touched.
      if (!write) return INVALID_HANDLE_VALUE;
      flags |= O_TRUNC;
      break;
    default:
      return INVALID_HANDLE_VALUE;
  }
  std::string path = platform::ResolveGamePath(fileName);
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  struct stat st;
  // POSIX lets a directory be opened for reading; here that counts as a failure.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return INVALID_HANDLE_VALUE;
  }
  // The open may have created the file, so what the path cache holds about this path may be out of
  // date.
  if (flags & O_CREAT) platform::InvalidatePathCacheFor(path);
  return Handles().AddFile(fd);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  int fd = Handles().FileDescriptor(file);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return INVALID_FILE_SIZE;
  // Split into two 32-bit halves: 5368709120 bytes (5 GiB) give high 1 and low 1073741824. Without
  // sizeHigh the caller gets the low half alone.
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, OVERLAPPED* overlapped) {
  if (bytesRead) *bytesRead = 0;
  int fd = Handles().FileDescriptor(file);
  // Overlapped requests are refused, as reads here always block. A null buffer is accepted for a
  // count of 0.
  if (fd < 0 || overlapped || (!buffer && count > 0)) return FALSE;
  auto* out = static_cast<unsigned char*>(buffer);
  DWORD total = 0;
  // read may return less than asked, so it is repeated until the count is met. At the end of the
  // file the call still succeeds, with a smaller bytesRead; 0 bytes means nothing was left.
  while (total < count) {
    ssize_t n = ::read(fd, out + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (bytesRead) *bytesRead = total;
      return FALSE;
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (bytesRead) *bytesRead = total;
  return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten, OVERLAPPED* overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  int fd = Handles().FileDescriptor(file);
  if (fd < 0 || overlapped || (!buffer && count > 0)) return FALSE;
  const auto* in = static_cast<const unsigned char*>(buffer);
  DWORD total = 0;
  while (total < count) {
    ssize_t n = ::write(fd, in + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes is treated as an error too, since repeating it could loop forever.
    // bytesWritten then tells how much got through.
    if (n <= 0) {
      if (bytesWritten) *bytesWritten = total;
      return FALSE;
    }
    total += static_cast<DWORD>(n);
  }
  if (bytesWritten) *bytesWritten = total;
  return TRUE;
}

BOOL CloseHandle(HANDLE object) {
  std::unique_ptr<FileObject> file = Handles().TakeFile(object);
  if (!file) return FALSE;
  // The handle is gone from the table even if close reports an error, so it cannot be closed
  // again.
  return ::close(file->fd) == 0 ? TRUE : FALSE;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (!pattern || !data) return INVALID_HANDLE_VALUE;
  std::string_view full(pattern);
  size_t cut = full.find_last_of("\\/");
  // The separator stays with the directory: "data\*.txt" splits into "data\" and "*.txt", and "\*"
  // keeps its root.
  std::string_view dirPart = cut == std::string_view::npos ? std::string_view() : full.substr(0, cut + 1);
  std::string_view namePattern = cut == std::string_view::npos ? full : full.substr(cut + 1);
  if (namePattern.empty()) return INVALID_HANDLE_VALUE;
  // On Windows "*.*" also finds names without a dot, which the matcher would otherwise reject.
  if (namePattern == "*.*") namePattern = "*";

  std::string dir = dirPart.empty() ? std::string(".") : platform::ResolveGamePath(dirPart);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return INVALID_HANDLE_VALUE;
  auto search = std::make_unique<SearchObject>();
  int dirFd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    std::string_view name(e->d_name);
    // Names must be shorter than MAX_PATH to leave room for the ending zero, which comes from the
    // zeroed entry.
    if (name == "." || name == ".." || name.size() >= MAX_PATH) continue;
    if (!WildcardMatch(namePattern, name)) continue;
    struct stat st;
    // Follows links, so a link to a directory is listed as a directory.
    if (::fstatat(dirFd, e->d_name, &st, 0) != 0) continue;  // a dangling link or a vanished entry
    WIN32_FIND_DATAA entry{};
    entry.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    entry.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    entry.nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(entry.cFileName, name.data(), name.size());
    search->entries.push_back(entry);
  }
  ::closedir(d);
  if (search->entries.empty()) return INVALID_HANDLE_VALUE;
  // readdir gives no fixed order, so sorting makes the results repeatable.
  std::sort(search->entries.begin(), search->entries.end(), SearchOrder);
  *data = search->entries[0];
  // Entry 0 is handed out by this call.
  search->next = 1;
  return Handles().AddSearch(std::move(search));
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
  if (!data) return FALSE;
  bool ok = Handles().WithSearch(search, [data](SearchObject& s) {
    // At the end data is left as it was, and further calls keep returning FALSE.
    if (s.next >= s.entries.size()) return false;
    *data = s.entries[s.next++];
    return true;
  });
  return ok ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search) { return Handles().TakeSearch(search) ? TRUE : FALSE; }

BOOL SetCurrentDirectoryA(const char* path) {
  if (!path || !*path) return FALSE;
  return ::chdir(platform::ResolveGamePath(path).c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer) {
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return 0;
  size_t length = std::strlen(cwd);
  // A buffer that is too small gets nothing, and the result is the size needed with the ending
  // zero; on success the result leaves the zero out. "/games" needs 7 bytes: a buffer of 6 returns
  // 7, a buffer of 7 is filled and returns 6.
  if (!buffer || bufferLength <= length) return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, cwd, length + 1);
  return static_cast<DWORD>(length);
}
