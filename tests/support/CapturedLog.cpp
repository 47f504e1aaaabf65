/*
 * Collects debug output through a sink that captures this object, which is why the destructor has
 * to take the sink out again.
 */
#include "support/CapturedLog.h"

#include "platform/win32/Debug.h"

namespace testing_support {

CapturedLog::CapturedLog() {
  platform::SetDebugOutputSink([this](const char* text) {
    const std::string write = text ? text : "";
    text_ += write;
    writes_.push_back(write);
  });
}

CapturedLog::~CapturedLog() { platform::SetDebugOutputSink(nullptr); }

void CapturedLog::Clear() {
  text_.clear();
  writes_.clear();
}

}  // namespace testing_support
