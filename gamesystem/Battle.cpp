/*
 * Holds a battle's checks, guarded getters and stream format. Read and Write go through the same
 * sequence: scenario part, optional world, a reserve list and a group list for each side, purchase
 * points, deployment squares, victory locations, then the texts. GetStreamSize adds up that same
 * layout, so the three have to change together. The getters answer a bad side or index with a
 * neutral value, and WhyInvalid tells whether the loaded parts are enough for a battle.
 */
#include "gamesystem/Battle.h"

#include <string>

#include "core/ClassRegistry.h"
#include "core/DataFileChecksums.h"
#include "core/ObjectStream.h"
#include "gamesystem/ScenarioReading.h"
#include "world/VictoryFlags.h"

namespace BK_GameSystem {

namespace {

bool IsSide(int32_t side) { return side == 0 || side == 1; }

// The text getters return references, so a bad side or level needs an object that outlives the
// call; the function static provides it. EmptyList does the same for the group lists.
const String& EmptyText() {
  static const String empty;
  return empty;
}

const BKAI::GroupList& EmptyList() {
  static const BKAI::GroupList empty;
  return empty;
}

}  // namespace

// Returns the first shortcoming found, side 0 before side 1, and an empty string when the battle
// can be played.
std::string Battle::WhyInvalid() const {
  if (!world_) return "it has no world";
  for (int32_t side = 0; side < 2; ++side) {
    // Either list is enough: a side with no group on the map but one in reserve passes.
    if (groupLists_[side].TotalGroups() < 1 && reserveLists_[side].TotalGroups() < 1) {
      return "side " + std::to_string(side) + " has no group and no reserve group";
    }
    int32_t squares = 0;
    for (const ControlSquare& square : controlSquares_)
      if (square.side == side) ++squares;
    if (squares < kMinDeploymentSquares) {
      return "side " + std::to_string(side) + " controls " + std::to_string(squares) +
             " deployment squares; a battle needs " + std::to_string(kMinDeploymentSquares);
    }
  }
  return std::string();
}

// The world is optional, so this getter and the three after it test for it and answer -1 or an
// empty text without one.
int32_t Battle::GetPlaceIndex() const { return GetWorld() ? GetWorld()->GetPlaceIndex() : -1; }

String Battle::GetWorldDisplayName() const { return GetWorld() ? GetWorld()->GetDisplayName() : String(); }

String Battle::GetWorldFileName() const { return GetWorld() ? GetWorld()->GetFileName() : String(); }

String Battle::GetWorldFileNameUnstripped() const {
  return GetWorld() ? GetWorld()->GetFileNameUnstripped() : String();
}

const BKAI::GroupList& Battle::GetReserveList(int32_t side) const {
  return IsSide(side) ? reserveLists_[side] : EmptyList();
}

const BKAI::GroupList& Battle::GetGroupList(int32_t side) const {
  return IsSide(side) ? groupLists_[side] : EmptyList();
}

int32_t Battle::GetPurchasePoints(int32_t side) const { return IsSide(side) ? purchasePoints_[side] : 0; }

ControlSquare Battle::GetControlSquare(int32_t index) const {
  // Side -1 marks the answer as no square, since Read refuses sides other than 0 and 1.
  if (index < 0 || index >= GetControlSquareCount()) return ControlSquare{0, 0, 0, -1};
  return controlSquares_[static_cast<size_t>(index)];
}

MapSquare Battle::GetVictoryLocationPosition(int32_t index) const {
  // A real location can also lie at 0,0, so callers have to tell a bad index by the count, not by
  // the result.
  if (index < 0 || index >= GetVictoryLocationCount()) return MapSquare{0, 0};
  return victorySquares_[static_cast<size_t>(index)];
}

VictoryLocationState Battle::GetVictoryLocationState(int32_t index) const {
  // Controllers of -1 cannot come from a file, as Read accepts 0 to 2.
  if (index < 0 || index >= static_cast<int32_t>(victoryStates_.size())) return VictoryLocationState{-1, -1, 0};
  return victoryStates_[static_cast<size_t>(index)];
}

const String& Battle::GetBriefingText(int32_t side) const { return IsSide(side) ? briefings_[side] : EmptyText(); }

const String& Battle::GetVictoryText(int32_t side, int32_t level) const {
  // The texts lie in one array, side 0's levels first and then side 1's. Without the level check,
  // side 0 with level kOutcomeLevels would give side 1's first text.
  if (!IsSide(side) || level < 0 || level >= kOutcomeLevels) return EmptyText();
  return victoryTexts_[side * kOutcomeLevels + level];
}

void Battle::AppendFileNames(std::vector<String>& list) const { list.push_back(fileName_); }

bool Battle::Read(ObjectStream& stream) {
  if (!Scenario::Read(stream)) return false;
  // The world may be absent, and this class name is the sole sign of it. If it is not World's, it
  // is already the name of side 0's reserve list, which is why the loop below reads no name before
  // that list.
  String className;
  stream.ReadString(className);
  if (className == World::StaticClassInfo()->GetClassName()) {
    auto* world = new World();
    // world_ takes the object before it is read, so a failed read does not leave it without a
    // holder.
    world_.AssignPointer(world);
    if (!world->Read(stream)) return false;
    // The first list's class name follows the world.
    stream.ReadString(className);
  }
  for (int32_t side = 0; side < 2; ++side) {
    // Each list's class name is consumed without looking at it.
    if (side > 0) stream.ReadString(className);
    if (!reserveLists_[side].Read(stream)) return false;
    stream.ReadString(className);
    if (!groupLists_[side].Read(stream)) return false;
  }
  stream.ReadInt32(purchasePoints_[0]);
  stream.ReadInt32(purchasePoints_[1]);

  int32_t squares = 0;
  stream.ReadInt32(squares);
  // 16 is the bytes of one square: x, z, flag and side at four each. It has to follow any change
  // to the fields read below.
  if (!CheckCount(stream, "deployment square count", squares, 16)) return false;
  for (int32_t i = 0; i < squares; ++i) {
    ControlSquare square{0, 0, 0, 0};
    stream.ReadInt32(square.x);
    stream.ReadInt32(square.z);
    stream.ReadInt32(square.flag);
    stream.ReadInt32(square.side);
    // WhyInvalid counts squares by side, and one with another value would count for neither.
    if (!IsSide(square.side)) return RefuseRecord(stream, "deployment square side", square.side, "is not 0 or 1");
    // Appends without clearing first, as the victory locations do, so Read expects an object that
    // holds none yet.
    controlSquares_.push_back(square);
  }

  int32_t locations = 0;
  stream.ReadInt32(locations);
  // Each location takes 20 bytes, five 4-byte numbers, and the count also has
  // VictoryFlags::kMaxFlags as its limit.
  if (!CheckCount(stream, "victory location count", locations, 20, VictoryFlags::kMaxFlags)) return false;
  for (int32_t i = 0; i < locations; ++i) {
    MapSquare square{0, 0};
    VictoryLocationState state{0, 0, 0};
    stream.ReadInt32(square.x);
    stream.ReadInt32(square.z);
    stream.ReadInt32(state.initialController);
    stream.ReadInt32(state.currentController);
    stream.ReadInt32(state.pointValue);
    for (int32_t controller : {state.initialController, state.currentController}) {
      if (controller < 0 || controller > 2) {
        return RefuseRecord(stream, "victory location controller", controller, "is not 0, 1 or 2");
      }
    }
    // Position and state are added together, after the checks, so that one index fits both
    // vectors. Write relies on this when it walks the positions and indexes the states.
    victorySquares_.push_back(square);
    victoryStates_.push_back(state);
  }
  for (String& briefing : briefings_) stream.ReadString(briefing);
  for (String& text : victoryTexts_) stream.ReadString(text);
  // The reads of single numbers and texts are not checked one by one; a failure among them shows
  // here.
  return !stream.HasFailed();
}

void Battle::Write(ObjectStream& stream) const {
  Scenario::Write(stream);
  // Writes no placeholder when there is no world; Read notices its absence by the next class name.
  if (GetWorld()) GetWorld()->Write(stream);
  for (int32_t side = 0; side < 2; ++side) {
    // Reserve list before group list, as Read expects. Read does not look at the list names, so a
    // swap would go unnoticed there.
    reserveLists_[side].Write(stream);
    groupLists_[side].Write(stream);
  }
  stream.WriteInt32(purchasePoints_[0]);
  stream.WriteInt32(purchasePoints_[1]);
  stream.WriteInt32(GetControlSquareCount());
  for (const ControlSquare& square : controlSquares_) {
    stream.WriteInt32(square.x);
    stream.WriteInt32(square.z);
    stream.WriteInt32(square.flag);
    stream.WriteInt32(square.side);
  }
  stream.WriteInt32(GetVictoryLocationCount());
  for (size_t i = 0; i < victorySquares_.size(); ++i) {
    stream.WriteInt32(victorySquares_[i].x);
    stream.WriteInt32(victorySquares_[i].z);
    stream.WriteInt32(victoryStates_[i].initialController);
    stream.WriteInt32(victoryStates_[i].currentController);
    stream.WriteInt32(victoryStates_[i].pointValue);
  }
  for (const String& briefing : briefings_) stream.WriteString(briefing);
  for (const String& text : victoryTexts_) stream.WriteString(text);
}

int32_t Battle::GetMemorySize() const {
  int32_t size = Scenario::GetMemorySize() + (GetWorld() ? GetWorld()->GetMemorySize() : 0);
  for (int32_t side = 0; side < 2; ++side) {
    size += reserveLists_[side].GetMemorySize() + groupLists_[side].GetMemorySize();
  }
  // The 8 bytes are the two purchase points. Briefings and victory texts are not counted here,
  // unlike in GetStreamSize.
  return size + 8 + 16 * GetControlSquareCount() + 20 * GetVictoryLocationCount();
}

int32_t Battle::GetStreamSize() const {
  int32_t size = Scenario::GetStreamSize() + (GetWorld() ? GetWorld()->GetStreamSize() : 0);
  for (int32_t side = 0; side < 2; ++side) {
    size += reserveLists_[side].GetStreamSize() + groupLists_[side].GetStreamSize();
  }
  // Purchase points, square count, squares, location count, locations. With 3 squares and 2
  // locations this is 8 + 4 + 48 + 4 + 40 = 104 bytes.
  size += 8 + 4 + 16 * GetControlSquareCount() + 4 + 20 * GetVictoryLocationCount();
  for (const String& briefing : briefings_) size += TextBytes(briefing);
  for (const String& text : victoryTexts_) size += TextBytes(text);
  return size;
}

// Depends on fileName_ alone, so changes to the fields in memory do not alter the result.
uint8_t Battle::GetChecksum() const { return FileXorChecksum(fileName_); }

const ClassInfo* Battle::StaticClassInfo() {
  static const ClassInfo info(Scenario::StaticClassInfo(), "Battle");
  return &info;
}

TQ_Util::Object* Battle::CreateFromStream(ObjectStream& stream) { return CreateAndRead<Battle>(stream); }

int32_t Battle::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace BK_GameSystem
