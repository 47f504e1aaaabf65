#pragma once
// The program's own extension of the kit's atomics: a text that model files
// carry for each atomic. Attached once, after the kit's plug-ins.
#include "platform/kit/Types.h"

RwBool AtomicTextExtensionAttach();
