#include "platform/win32/Debug.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
std::function<void(const char*)>& Sink() {
  static std::function<void(const char*)> sink;
  return sink;
}
}  // namespace

void OutputDebugStringA(const char* text) {
  if (!text) return;
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (Sink()) {
    Sink()(text);
  } else {
    std::fputs(text, stderr);
  }
}

namespace platform {
void SetDebugOutputSink(std::function<void(const char*)> sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink() = std::move(sink);
}
}  // namespace platform
