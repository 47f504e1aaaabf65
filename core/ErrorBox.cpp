/*
 * Formats messages into one shared buffer and shows them in a modal box. Each FormatAppMessage
 * call overwrites the previous text, so its result must be used before the next call.
 */
#include "core/ErrorBox.h"

#include <cstdarg>
#include <cstdio>

#include "platform/win32/MessageBox.h"

char App_MessageBuffer[kAppMessageBufferSize];

const char* FormatAppMessage(const char* format, ...) {
  if (!format) {
    App_MessageBuffer[0] = '\0';
    return App_MessageBuffer;
  }
  va_list args;
  va_start(args, format);
  std::vsnprintf(App_MessageBuffer, sizeof(App_MessageBuffer), format, args);
  va_end(args);
  return App_MessageBuffer;
}

void ShowErrorBox(const char* text) {
  MessageBoxA(nullptr, text ? text : "", kAppErrorCaption, MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST);
  // Cleared only after the box has closed, because text may point into this same buffer.
  App_MessageBuffer[0] = '\0';
}
