// Feeds arbitrary bytes to the saved battle state's reader as the battle
// loader meets a saved game: the object-list file read (records stopping
// early are kept), the saved groups rebuilt from it, taken out one group id
// after another as new groups of those ids would take them, and the rest
// released. Every group and soldier must be released exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "battle/BattleClasses.h"
#include "battle/EndOfBattle.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "core/ObjectStream.h"
#include "platform/win32/Debug.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetDebugOutputSink([](const char*) {});
  RegisterBattleClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  // An exact-size copy, so any read past the end is caught.
  std::vector<uint8_t> copy(data, data + size);
  const uint32_t n = static_cast<uint32_t>(size);
  for (uint32_t start : {8u, 0u}) {
    if (n < start) continue;
    ObjectStream stream;
    stream.ReadBuffer(copy.empty() ? nullptr : copy.data(), n, start);
    full_group* chain = scenario::rebuild_from_archive(stream);
    const int32_t length = group_chain_length(chain);
    if (length < 0 || length > stream.GetCount()) std::abort();
    // The chain's groups go out by their ids, first to last.
    while (chain) {
      full_group* taken = scenario::take_saved_group(&chain, chain->group_id);
      if (!taken || taken->next_group) std::abort();
      free_group_chain(taken);
    }
  }
  return 0;
}
