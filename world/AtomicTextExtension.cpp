#include "world/AtomicTextExtension.h"

// Stand-in until model files are read: nothing reads the text yet.
RwBool AtomicTextExtensionAttach() { return 1; }
