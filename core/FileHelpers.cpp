#include "core/FileHelpers.h"

#include <climits>
#include <string_view>

#include "core/ErrorBox.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

namespace {

constexpr int kAttempts = 3;

const file_helpers_testing::FileCalls kDefaultCalls = {&platform::OpenGameFile, &std::fwrite};
file_helpers_testing::FileCalls g_calls = kDefaultCalls;

// The position just after the last separator ('\' or '/'), 0 when none.
size_t FileNameStart(std::u16string_view text) {
  const size_t separator = text.find_last_of(u"\\/");
  return separator == std::u16string_view::npos ? 0 : separator + 1;
}

}  // namespace

FILE* OpenFileRetry(const char* path, const char* mode) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (FILE* file = g_calls.open(path, mode)) return file;
  }
  // Paths come from data files: the message is cut to the buffer, never past it.
  ShowErrorBox(FormatAppMessage("Unable to open %s", path ? path : ""));
  return nullptr;
}

size_t WriteFileRetry(const void* data, size_t elementSize, size_t elementCount, FILE* file, const char* fileName) {
  if (!file || !data || elementSize == 0 || elementCount == 0) return 0;
  if (elementCount > SIZE_MAX / elementSize) return 0;
  const size_t total = elementSize * elementCount;
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t written = 0;
  // Writing the whole block again after a short write would put its first
  // bytes in the file twice: each attempt writes only what is still missing.
  for (int attempt = 0; attempt < kAttempts && written < total; ++attempt) {
    written += g_calls.write(bytes + written, 1, total - written, file);
  }
  if (written < total) {
    char message[1024];
    std::snprintf(message, sizeof(message), "Unable to write to %s\n", fileName ? fileName : "");
    OutputDebugStringA(message);
  }
  return written / elementSize;
}

int32_t GetFileLength(FILE* file) {
  if (!file || std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long length = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  if (length < 0) return 0;
  return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

void StripDirectory(const String& in, String& out) {
  const std::u16string_view text = in.View();
  String result(text.substr(FileNameStart(text)));
  out = std::move(result);
}

const char* WhyNotInstallFileName(const String& name) {
  // The whole name, one byte a character: a NUL character, which would end
  // the 8-bit name early, is checked as the control character it is rather
  // than hiding what follows it.
  return platform::WhyUnsafeGamePath(std::string_view(name.GetNarrow(), name.GetLength()));
}

bool IsInstallFileName(const String& name) { return WhyNotInstallFileName(name) == nullptr; }

void StripExtension(const String& in, String& out) {
  const std::u16string_view text = in.View();
  // The last dot of the whole path counts, even one inside a folder name:
  // the names this cuts come from the game's own data, which keeps dots out
  // of folder names, and String::WithoutExtension cuts the same way.
  const size_t dot = text.find_last_of(u'.');
  if (dot == std::u16string_view::npos) {
    if (&out != &in) out = in;
    return;
  }
  String result(text.substr(0, dot));
  out = std::move(result);
}

namespace file_helpers_testing {
void SetFileCalls(const FileCalls& calls) { g_calls = calls; }
void ResetFileCalls() { g_calls = kDefaultCalls; }
}  // namespace file_helpers_testing
