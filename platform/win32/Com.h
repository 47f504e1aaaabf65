#pragma once
// COM start-up and shutdown. Nothing in this program needs COM's apartments,
// so both are no-ops that report success.
#include "platform/win32/Types.h"

inline HRESULT CoInitialize(void* /*reserved*/) { return S_OK; }
inline void CoUninitialize() {}
