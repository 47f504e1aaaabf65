#pragma once
// A fresh directory under the system's temporary folder, removed with its
// contents when the object goes out of scope.
#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `content` to `relative` (with "/" separators), creating folders.
  std::string Write(const std::string& relative, const std::string& content) const;

 private:
  std::string path_;
};

// Makes `dir` the current directory for the lifetime of the object.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::string& dir);
  ~ScopedCurrentDir();

 private:
  std::string previous_;
};

}  // namespace testing_support
