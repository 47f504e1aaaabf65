#pragma once
// The rendering kit's error record: the last failure of a kit operation (read
// error, bad version, out of memory ...). Readers that refuse outside input set
// it and write what they refused to the debugger output, then return null or
// false; callers may look at the record afterwards. One record per thread.
#include <cstdint>

enum RwErrorCode : int32_t {
  E_RW_NOERROR = 0,
  E_RW_READ = 1,        // a short read: the stream or the chunk ended early
  E_RW_WRITE = 2,       // a write failed
  E_RW_BADVERSION = 3,  // a chunk's library version is outside the accepted window
  E_RW_NOMEM = 4,       // an allocation failed or a count asks for too much
  E_RW_BADOPEN = 5,     // a stream could not be opened
  E_RW_BADDATA = 6,     // a value inside a chunk is out of range
  E_RW_BADPARAM = 7,    // a caller passed an unusable argument
};

struct RwError {
  int32_t pluginID;   // 0 for the kit's core, else the plug-in's chunk id
  int32_t errorCode;  // RwErrorCode
};

// Stores `error` as the last error; returns `error`.
RwError* RwErrorSet(RwError* error);
// Copies the last error into `error` and clears it; returns `error`.
RwError* RwErrorGet(RwError* error);

// Sets the last error for `pluginID` and writes "Kit error (<name>): <what>\n"
// to the debugger output.
void RwErrorRaise(int32_t pluginID, RwErrorCode code, const char* what);
