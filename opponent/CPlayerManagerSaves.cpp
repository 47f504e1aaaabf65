// The players of a saved game: added to its stream, and read back when the
// next battle of an operation or campaign hands out the forces.
#include <string>
#include <utility>
#include <vector>

#include "core/LogText.h"
#include "core/ObjectStream.h"
#include "opponent/CPlayer.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"

namespace BKAI {

namespace {

void Keep(const String& fileName, const std::string& why) {
  OutputDebugStringA(
      ("CPlayerManager::LoadPlayersFromFile() - " + LogText(fileName) + " " + why + "; the players stay\n").c_str());
}

// What keeps the manager from holding the player: a slot other than 0 or 1,
// a side other than 0, 1 or none (-1). Empty for a player it can hold.
std::string PlayerFault(const CPlayer& player) {
  if (player.slot < 0 || player.slot > 1) return "slot " + std::to_string(player.slot) + " is not 0 or 1";
  if (player.side < -1 || player.side > 1) return "side " + std::to_string(player.side) + " is not -1, 0 or 1";
  return std::string();
}

}  // namespace

bool CPlayerManager::AddPlayersToStream(ObjectStream& stream) const {
  for (const ObjectRef& player : players_) {
    if (!stream.Add(player.Get())) return false;
  }
  return true;
}

int32_t CPlayerManager::LoadPlayersFromFile(const String& fileName) {
  if (FileSizeByName(fileName) <= 0) return 0;
  ObjectStream stream;
  if (!stream.ReadFile(fileName)) {
    Keep(fileName, "does not read whole");
    return 0;
  }
  std::vector<ObjectRef> players;
  for (int32_t i = 0; i < stream.GetCount(); ++i) {
    TQ_Util::Object* object = stream.GetAt(static_cast<uint32_t>(i));
    if (object->GetClassInfo() != CPlayer::StaticClassInfo()) continue;
    const std::string fault = PlayerFault(*static_cast<const CPlayer*>(object));
    if (!fault.empty()) {
      Keep(fileName, "holds a player whose " + fault);
      return 0;
    }
    players.emplace_back(object);
  }
  if (players.empty()) {
    Keep(fileName, "holds no player");
    return 0;
  }
  players_ = std::move(players);
  results_.assign(players_.size(), kNoResult);
  return PlayerCount();
}

}  // namespace BKAI
