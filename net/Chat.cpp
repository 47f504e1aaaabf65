#include "net/Chat.h"

// Stand-in until the chat log is built.
int32_t GetChatLogCount() { return 0; }
void SetChatLogLimit(int32_t) {}
TQ_Net::Chat* GetChatLogEntry(int32_t) { return nullptr; }
void ClearChatLog() {}
