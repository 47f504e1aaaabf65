/*
 * Writes diagnostics to a replaceable sink, or to stderr when none is set, and then to an optional
 * observer. One mutex guards both functions and stays locked while they run, so messages from
 * several threads do not mix.
 */
#include "platform/win32/Debug.h"

#include <cstdio>
#include <mutex>

namespace {
// Function-local statics are built on first use, so diagnostics work even during static
// initialisation.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
std::function<void(const char*)>& Sink() {
  static std::function<void(const char*)> sink;
  return sink;
}
std::function<void(const char*)>& Observer() {
  static std::function<void(const char*)> observer;
  return observer;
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
  if (Observer()) Observer()(text);
}

namespace platform {
void SetDebugOutputSink(std::function<void(const char*)> sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink() = std::move(sink);
}
void SetDebugOutputObserver(std::function<void(const char*)> observer) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Observer() = std::move(observer);
}
}  // namespace platform
