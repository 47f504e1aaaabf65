// Feeds arbitrary bytes to the packet reader as the session's messages
// arrive from the peer: chat lines, the welcome, data checksums, the result
// sync, the game set-up, file transfers, medals and task-force choices. A
// message the reader takes must hold only what its class accepts (texts
// within their lengths, player slots, medal kinds, conditions, transfer
// paths inside the scenario folders, lengths within the largest file), must
// write exactly its stream size and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "battle/BattleClasses.h"
#include "core/ObjectStream.h"
#include "net/Chat.h"
#include "net/NetClasses.h"
#include "net/ScenarioData.h"
#include "net/ScenarioFiles.h"
#include "net/SessionMessages.h"
#include "opponent/OpponentClasses.h"
#include "opponent/TaskForceData.h"
#include "platform/win32/Debug.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool IsSlot(int32_t slot) { return slot == 0 || slot == 1; }

void CheckMessage(TQ_Util::Object* object) {
  if (auto* chat = dynamic_cast<TQ_Net::Chat*>(object)) {
    Check(chat->GetText().GetLength() <= TQ_Net::kMaxChatLength);
    Check(IsSlot(chat->sender_slot) || chat->sender_slot == -1);
    Check(IsSlot(chat->GetAddressee()) || chat->GetAddressee() == -2);
    Check(chat->GetReceiveTime() == -1);
  } else if (auto* welcome = dynamic_cast<TQ_Net::ClientWelcome*>(object)) {
    Check(welcome->GetHostName().GetLength() <= TQ_Net::kMaxPeerNameLength && IsSlot(welcome->GetHostSide()));
  } else if (auto* sync = dynamic_cast<TQ_Net::DataSync*>(object)) {
    for (const auto& slot : sync->values) Check(slot[5] <= 4 && slot[6] <= 1);
  } else if (auto* medal = dynamic_cast<TQ_Net::MedalData*>(object)) {
    Check(IsSlot(medal->sender_slot) && medal->soldier_index >= 0 && medal->soldier_index < 280);
    Check(medal->medal >= 0 && medal->medal <= 4);
  } else if (auto* file = dynamic_cast<TQ_Net::FileXfer*>(object)) {
    Check(TQ_Net::IsTransferablePath(file->path));
    Check(file->bytes.size() <= static_cast<size_t>(TQ_Net::kMaxTransferBytes));
  } else if (auto* data = dynamic_cast<TQ_Net::ScenarioData*>(object)) {
    Check(data->file_name.GetLength() <= TQ_Net::kMaxTransferPathLength);
  } else if (auto* forces = dynamic_cast<TQ_Net::TaskForceData*>(object)) {
    Check(forces->from_client == 0 || forces->from_client == 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    platform::SetDebugOutputSink([](const char*) {});
    RegisterBattleClasses();
    RegisterNetClasses();
    RegisterOpponentClasses();
    return true;
  }();
  (void)ready;
  ObjectStream read;
  read.ReadBuffer(data, static_cast<uint32_t>(size), 0);
  for (int32_t i = 0; i < read.GetCount(); ++i) CheckMessage(read.GetAt(static_cast<uint32_t>(i)));
  std::vector<uint8_t> bytes;
  Check(read.SerializeToBuffer(bytes));
  Check(static_cast<int32_t>(bytes.size()) == read.GetTotalStreamSize());
  ObjectStream again;
  Check(again.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  std::vector<uint8_t> second;
  Check(again.SerializeToBuffer(second) && second == bytes);
  return 0;
}
