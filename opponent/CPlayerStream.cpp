// A player's stream form, and the players of a saved game.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"
#include "opponent/CPlayer.h"
#include "opponent/CPlayerManager.h"
#include "opponent/OpponentClasses.h"
#include "platform/win32/Debug.h"

namespace BKAI {

namespace {

// Marks the stream failed as well as returning false, so a caller that only checks HasFailed also
// sees the refusal.
bool Refuse(ObjectStream& stream, const char* what, int32_t value) {
  char text[128];
  std::snprintf(text, sizeof(text), "CPlayer::Read() - refused: %s %d\n", what, value);
  OutputDebugStringA(text);
  stream.Fail();
  return false;
}

}  // namespace

// Takes the fields in exactly the order Write puts them; a change to one needs the same change in
// the other, or every later field is read from the wrong place.
bool CPlayer::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  int32_t storedSlot = -1;
  stream.ReadInt32(storedSlot);
  // Checked before Init, so a slot outside 0 and 1 never reaches it. The -1 set above is refused
  // too, should the read leave it untouched.
  if (storedSlot < 0 || storedSlot > 1) return Refuse(stream, "slot", storedSlot);
  Init(storedSlot);
  stream.ReadString(playerName);
  stream.ReadInt32(side);
  stream.ReadInt32(nationality);
  if (side < -1 || side > 1) return Refuse(stream, "side", side);
  String className;
  for (GroupList* list : {&forceList, &reserveList}) {
    // The list's class name is taken without looking at it.
    stream.ReadString(className);
    if (!list->Read(stream)) return false;
  }
  stream.ReadInt32(purchasePoints);
  // The reads of the name, side, nationality and points are not checked one by one; a stream that
  // failed at any of them is caught here.
  return !stream.HasFailed();
}

void CPlayer::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  stream.WriteInt32(slot);
  stream.WriteString(playerName);
  stream.WriteInt32(side);
  stream.WriteInt32(nationality);
  forceList.Write(stream);
  reserveList.Write(stream);
  stream.WriteInt32(purchasePoints);
}

int32_t CPlayer::GetMemorySize() const {
  return TQ_Util::Object::GetMemorySize() + static_cast<int32_t>(playerName.GetLength()) + 360;
}

int32_t CPlayer::GetStreamSize() const {
  return TQ_Util::Object::GetStreamSize() + static_cast<int32_t>(playerName.GetLength()) + forceList.GetStreamSize() +
         reserveList.GetStreamSize() + 20;
}

// The one static object gives the class a single address, which the loader relies on when it
// compares class infos by pointer.
const ClassInfo* CPlayer::StaticClassInfo() {
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "CPlayer");
  return &info;
}

TQ_Util::Object* CPlayer::CreateFromStream(ObjectStream& stream) { return CreateAndRead<CPlayer>(stream); }

int32_t CPlayer::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

bool CPlayerManager::AddPlayersToStream(ObjectStream& stream) const {
  for (const ObjectRef& player : players_) {
    if (!stream.Add(player.Get())) return false;
  }
  return true;
}

// Gathers the new players in a local list and replaces players_ only at the end, so each early
// return leaves the current game's players as they were.
int32_t CPlayerManager::LoadPlayersFromFile(const String& fileName) {
  if (FileSizeByName(fileName) <= 0) return 0;
  ObjectStream stream;
  if (!stream.ReadFile(fileName)) {
    OutputDebugStringA(("CPlayerManager::LoadPlayersFromFile() - " + std::string(fileName.GetNarrow()) +
                        " does not read whole; the players stay\n")
                           .c_str());
    return 0;
  }
  std::vector<ObjectRef> players;
  for (int32_t i = 0; i < stream.GetCount(); ++i) {
    TQ_Util::Object* object = stream.GetAt(static_cast<uint32_t>(i));
    // An exact match: records of other classes are passed over, not treated as errors.
    if (object->GetClassInfo() == CPlayer::StaticClassInfo()) players.emplace_back(object);
  }
  if (players.empty()) {
    OutputDebugStringA(("CPlayerManager::LoadPlayersFromFile() - " + std::string(fileName.GetNarrow()) +
                        " holds no player; the players stay\n")
                           .c_str());
    return 0;
  }
  players_ = std::move(players);
  // One result per player, so both lists share the same index.
  results_.assign(players_.size(), kNoResult);
  return PlayerCount();
}

}  // namespace BKAI

void RegisterOpponentClasses() { BKAI::CPlayer::RegisterClass(); }
