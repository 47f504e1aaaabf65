#pragma once
// BK_GameSystem::Battle: one battle as its battle file (".btl") describes
// it - its world, each side's groups, reserve groups and purchase points,
// the map squares each side deploys on, the victory locations with their
// points, a briefing per side and five victory texts per side. Loaded once
// and not changed afterwards; it travels inside saved games.
//
// The battle file is a sectioned text file (ParserClass): Environment
// (WORLDFILE), GROUPS_i (NUM_GROUPS, GROUP_ID_j, NUM_RESERVE, RESERVE_ID_j),
// CONTROL_i (NUM_CONTROL, LOCATION_j), VICTORY_LOCATIONS (NUM_VLOCS) with
// VLOC_v (CONTROL, LOCATION, POINT_VALUE), MISCELLANEOUS (PURCHASE_POINTS_i),
// VICTORY_i (MAJOR_VICTORY ... MAJOR_DEFEAT) and BRIEFING_TEXT (BRIEFING_i);
// the battle loader reads SUPPORT_LIST_i, the rest of MISCELLANEOUS and
// LINKS itself. Side 0 is the Allied side; outcome levels (0 major victory
// .. 4 major defeat) are told from side 0's point of view.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "gamesystem/Scenario.h"
#include "gamesystem/World.h"
#include "opponent/GroupList.h"

class ObjectStream;
class ParserClass;

namespace BK_GameSystem {

// A map square a side deploys on; the flag is 1 for every square of a file
// and goes to the map analysis unchanged.
struct ControlSquare {
  int32_t x;
  int32_t z;
  int32_t flag;
  int32_t side;
  bool operator==(const ControlSquare&) const = default;
};

// A victory location's map square.
struct MapSquare {
  int32_t x;
  int32_t z;
  bool operator==(const MapSquare&) const = default;
};

// Who holds a victory location (0, 1, or 2 for neither) and its points.
struct VictoryLocationState {
  int32_t initialController;
  int32_t currentController;
  int32_t pointValue;
  bool operator==(const VictoryLocationState&) const = default;
};

class Battle : public Scenario {
 public:
  // The outcome levels, from side 0's point of view.
  static constexpr int32_t kOutcomeLevels = 5;
  // A side needs this many deployment squares for the battle to be valid.
  static constexpr int32_t kMinDeploymentSquares = 20;
  // A briefing keeps at most this many characters.
  static constexpr int32_t kMaxBriefingLength = 1024;

  Battle() = default;
  Battle(const String& fileName, int32_t kind) : Scenario(fileName, kind) {}

  // Reads the battle file: a new battle (reference count 0), or null when
  // the file cannot be parsed, has no Environment section or WORLDFILE, names
  // a world path outside the install directory, or describes an invalid
  // battle. A part that cannot be read is reported and left empty.
  static Battle* Load(const String& fileName, int32_t kind);
  // A world; for each side at least one group or reserve group; for each
  // side at least 20 deployment squares.
  bool IsValid() const { return WhyInvalid().empty(); }
  // What the first of those checks that fails finds ("side 1 controls 19
  // deployment squares; a battle needs 20"); empty for a valid battle.
  std::string WhyInvalid() const;

  // The accessors answer a shared default for an index out of range or a
  // missing world.
  int32_t GetPlaceIndex() const;
  String GetWorldDisplayName() const;
  String GetWorldFileName() const;
  String GetWorldFileNameUnstripped() const;
  const World* GetWorld() const { return static_cast<const World*>(world_.Get()); }
  const BKAI::GroupList& GetReserveList(int32_t side) const;
  const BKAI::GroupList& GetGroupList(int32_t side) const;
  int32_t GetPurchasePoints(int32_t side) const;
  // The deployment squares of both sides together.
  int32_t GetControlSquareCount() const { return static_cast<int32_t>(controlSquares_.size()); }
  // {0, 0, 0, -1} out of range.
  ControlSquare GetControlSquare(int32_t index) const;
  int32_t GetVictoryLocationCount() const { return static_cast<int32_t>(victorySquares_.size()); }
  // {0, 0} out of range.
  MapSquare GetVictoryLocationPosition(int32_t index) const;
  // {-1, -1, 0} out of range.
  VictoryLocationState GetVictoryLocationState(int32_t index) const;
  const String& GetBriefingText(int32_t side) const;
  // The text side `side` reads when side 0's outcome is `level`; empty for
  // a side outside 0-1 or a level outside 0-4.
  const String& GetVictoryText(int32_t side, int32_t level) const;
  // Appends the battle's file name.
  void AppendFileNames(std::vector<String>& list) const;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // Appends to the arrays of a fresh battle. Counts the data cannot hold,
  // more victory locations than the battle's flags, or a side or controller
  // no battle has fail the stream.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;
  // The exclusive-or of every byte of the battle file; 0 when it cannot be
  // read.
  uint8_t GetChecksum() const override;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

 private:
  friend class BattleFileReader;

  ObjectRef world_;
  BKAI::GroupList reserveLists_[2];
  BKAI::GroupList groupLists_[2];
  int32_t purchasePoints_[2] = {0, 0};
  std::vector<ControlSquare> controlSquares_;
  std::vector<MapSquare> victorySquares_;
  std::vector<VictoryLocationState> victoryStates_;
  String briefings_[2];
  // Indexed side x 5 + outcome level; side 1's texts are stored mirrored.
  String victoryTexts_[2 * kOutcomeLevels];
};

}  // namespace BK_GameSystem
