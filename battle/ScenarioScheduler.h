#pragma once
// The think scheduler's own state (its stopwatches and cursors) lives for
// the program's run. Each battle start puts it back as at program start, so
// that the first passes of a battle do not depend on the battles this
// machine played before.
void ResetThinkScheduler();
