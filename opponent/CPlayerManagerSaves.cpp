// The players of a saved game: added to its stream, and read back when the
// next battle of an operation or campaign hands out the forces.
#include <string>
#include <utility>
#include <vector>

#include "core/ObjectStream.h"
#include "opponent/CPlayer.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"

namespace BKAI {

namespace {

void Keep(const String& fileName, const char* why) {
  OutputDebugStringA(("CPlayerManager::LoadPlayersFromFile() - " + std::string(fileName.GetNarrow()) + " " + why +
                      "; the players stay\n")
                         .c_str());
}

// A player the manager can hold: slot 0 or 1, side 0, 1 or none (-1).
bool IsFitPlayer(const CPlayer& player) {
  return player.slot >= 0 && player.slot <= 1 && player.side >= -1 && player.side <= 1;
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
    if (!IsFitPlayer(*static_cast<const CPlayer*>(object))) {
      Keep(fileName, "holds a player of a slot or side no game has");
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
