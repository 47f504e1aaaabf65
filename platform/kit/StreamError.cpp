/*
 * Holds the calling thread's last error, which a newer one overwrites and reading resets, and
 * formats raised errors as one line for the debugger output.
 */
#include "platform/kit/StreamError.h"

#include <cstdio>

#include "platform/win32/Debug.h"

namespace {

thread_local RwError lastError = {0, E_RW_NOERROR};

const char* CodeName(int32_t code) {
  switch (code) {
    case E_RW_NOERROR:
      return "no error";
    case E_RW_READ:
      return "read error";
    case E_RW_WRITE:
      return "write error";
    case E_RW_BADVERSION:
      return "bad version";
    case E_RW_NOMEM:
      return "out of memory";
    case E_RW_BADOPEN:
      return "cannot open";
    case E_RW_BADDATA:
      return "bad data";
    case E_RW_BADPARAM:
      return "bad parameter";
    default:
      return "unknown error";
  }
}

}  // namespace

RwError* RwErrorSet(RwError* error) {
  if (error) lastError = *error;
  return error;
}

// Reading clears the record even when `error` is null, so a second call reports no error.
RwError* RwErrorGet(RwError* error) {
  if (error) *error = lastError;
  lastError = {0, E_RW_NOERROR};
  return error;
}

void RwErrorRaise(int32_t pluginID, RwErrorCode code, const char* what) {
  lastError = {pluginID, code};
  // A long `what` is cut by snprintf to fit, the terminating 0 included, and the line then loses
  // its closing newline.
  char line[320];
  if (pluginID != 0) {
    std::snprintf(line, sizeof line, "Kit error (%s, plug-in 0x%X): %s\n", CodeName(code),
                  static_cast<unsigned>(pluginID), what ? what : "");
  } else {
    std::snprintf(line, sizeof line, "Kit error (%s): %s\n", CodeName(code), what ? what : "");
  }
  OutputDebugStringA(line);
}
