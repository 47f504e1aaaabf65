#pragma once
// String resources of the program's own module.
#include "platform/win32/Types.h"

// Copies the text of string `id` into `buffer` (at most bufferMax - 1
// characters, always terminated) and returns the number of characters copied;
// 0 when the id is not in the table.
int LoadStringW(HINSTANCE instance, UINT id, WCHAR* buffer, int bufferMax);
