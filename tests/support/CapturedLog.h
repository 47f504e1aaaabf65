#pragma once
// The diagnostics the game writes (OutputDebugStringA) while a CapturedLog
// lives, kept for the test instead of going to stderr: as one text and as the
// single writes, in order. Its end puts the normal output back. One at a
// time: a second one takes the output over from the first.
#include <string>
#include <vector>

namespace testing_support {

class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  // Everything written, joined.
  const std::string& text() const { return text_; }
  // Each write on its own.
  const std::vector<std::string>& writes() const { return writes_; }
  // Whether some write contained `part`.
  bool Saw(const std::string& part) const { return text_.find(part) != std::string::npos; }
  void Clear();

 private:
  std::string text_;
  std::vector<std::string> writes_;
};

}  // namespace testing_support
