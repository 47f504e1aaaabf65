#include "net/JoinMessages.h"

namespace TQ_Net {

// Stand-in until the chat event is built: no line.
Event* NewSystemChat(const String&, int32_t) { return nullptr; }
// Stand-in until the welcome message is built: no welcome.
Event* NewClientWelcome(const String&, int32_t) { return nullptr; }
// Stand-in until the data checksum message is built: no checksums.
Event* NewDataChecksum() { return nullptr; }

}  // namespace TQ_Net
