// Reading a battle file into a BK_GameSystem::Battle.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "battle/GroupTable.h"
#include "core/FileHelpers.h"
#include "core/ParserClass.h"
#include "gamesystem/Battle.h"
#include "gamesystem/GameSystemLog.h"
#include "gamesystem/ScenarioReading.h"
#include "world/VictoryFlags.h"

namespace BK_GameSystem {

namespace {

// The VICTORY_i keys, outcome levels 0 to 4 from the side's own view.
constexpr const char* kVictoryKeys[Battle::kOutcomeLevels] = {"MAJOR_VICTORY", "MINOR_VICTORY", "DRAW", "MINOR_DEFEAT",
                                                              "MAJOR_DEFEAT"};

const ParserClass::Value* Get(const ParserClass& parser, const char* key) { return parser.GetValue(String(key)); }

// A vector component truncated toward zero. A value no int32 holds (or not
// a number) from a damaged file becomes the nearest one that does (0).
int32_t Truncated(float value) {
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0f) return INT32_MIN;
  if (value >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(value);
}

void Warn(const char* what, const String& fileName) { GameSystemLog().Write(String(what) + String("\"") + fileName); }

}  // namespace

// The part loaders of Battle::Load, each false when its part cannot be read.
class BattleFileReader {
 public:
  BattleFileReader(Battle& battle, ParserClass& parser) : b_(battle), p_(parser) {}

  // Reserve lists first, then the group lists, each side by side.
  bool GroupLists() {
    for (int32_t side = 0; side < 2; ++side) {
      b_.reserveLists_[side].Clear();
      b_.groupLists_[side].Clear();
    }
    if (!p_.IsParsed()) return false;
    for (BKAI::GroupList* lists : {b_.reserveLists_, b_.groupLists_}) {
      const bool reserve = lists == b_.reserveLists_;
      for (int32_t side = 0; side < 2; ++side) {
        if (!p_.SetKey(NumberedKey("GROUPS_", side))) return false;
        const ParserClass::Value* count = Get(p_, reserve ? "NUM_RESERVE" : "NUM_GROUPS");
        if (!count) continue;
        for (const ParserClass::Value* id :
             NumberedValues(p_, reserve ? "RESERVE_ID_" : "GROUP_ID_", count->int_value)) {
          const int32_t row = FindGroupIndex(id->int_value);
          if (row >= 0) lists[side].AddGroup(row);
        }
      }
    }
    return true;
  }

  bool PurchasePoints() {
    b_.purchasePoints_[0] = b_.purchasePoints_[1] = 0;
    if (!p_.IsParsed()) return false;
    for (int32_t side = 0; side < 2; ++side) {
      if (!p_.SetKey(String("MISCELLANEOUS"))) continue;
      if (const ParserClass::Value* points = p_.GetValue(NumberedKey("PURCHASE_POINTS_", side))) {
        b_.purchasePoints_[side] = points->int_value;
      }
    }
    return true;
  }

  bool DeploymentSquares() {
    b_.controlSquares_.clear();
    if (!p_.IsParsed()) return false;
    for (int32_t side = 0; side < 2; ++side) {
      if (!p_.SetKey(NumberedKey("CONTROL_", side))) return false;
      const ParserClass::Value* count = Get(p_, "NUM_CONTROL");
      if (!count) continue;
      for (const ParserClass::Value* square : NumberedValues(p_, "LOCATION_", count->int_value)) {
        b_.controlSquares_.push_back(ControlSquare{Truncated(square->x), Truncated(square->z), 1, side});
      }
    }
    return true;
  }

  bool VictoryLocations() {
    b_.victorySquares_.clear();
    b_.victoryStates_.clear();
    if (!p_.IsParsed() || !p_.SetKey(String("VICTORY_LOCATIONS"))) return false;
    const ParserClass::Value* count = Get(p_, "NUM_VLOCS");
    if (!count) return false;
    // Each location is a section of its own, and a missing one ends the
    // list; the battle's flags hold 40.
    int32_t n = count->int_value;
    if (n > VictoryFlags::kMaxFlags) {
      GameSystemLog().Write(String("GS Warning: only the first 40 victory locations are kept in file \"") +
                            b_.fileName_);
      n = VictoryFlags::kMaxFlags;
    }
    for (int32_t v = 0; v < n; ++v) {
      if (!p_.SetKey(NumberedKey("VLOC_", v))) return false;
      MapSquare square{0, 0};
      if (const ParserClass::Value* location = Get(p_, "LOCATION")) {
        square = MapSquare{Truncated(location->x), Truncated(location->z)};
      }
      const ParserClass::Value* control = Get(p_, "CONTROL");
      if (!control || control->int_value < 0 || control->int_value > 2) return false;
      const ParserClass::Value* points = Get(p_, "POINT_VALUE");
      if (!points) return false;
      b_.victorySquares_.push_back(square);
      b_.victoryStates_.push_back(VictoryLocationState{control->int_value, control->int_value, points->int_value});
    }
    return true;
  }

  bool Briefings() {
    if (!p_.IsParsed() || !p_.SetKey(String("BRIEFING_TEXT"))) return false;
    for (int32_t side = 0; side < 2; ++side) {
      const ParserClass::Value* text = p_.GetValue(NumberedKey("BRIEFING_", side));
      if (!text) return false;
      b_.briefings_[side] = text->text.GetLength() > static_cast<uint32_t>(Battle::kMaxBriefingLength)
                                ? text->text.Substring(0, Battle::kMaxBriefingLength)
                                : text->text;
    }
    return true;
  }

  // Side 1's texts are stored mirrored: entry 5 + L is what side 1 reads
  // when side 0's outcome is L, its own outcome 4 - L.
  bool VictoryTexts() {
    if (!p_.IsParsed()) return false;
    for (int32_t side = 0; side < 2; ++side) {
      if (!p_.SetKey(NumberedKey("VICTORY_", side))) return false;
      for (int32_t k = 0; k < Battle::kOutcomeLevels; ++k) {
        const ParserClass::Value* text = Get(p_, kVictoryKeys[k]);
        if (!text) return false;
        b_.victoryTexts_[side == 0 ? k : 2 * Battle::kOutcomeLevels - 1 - k] = text->text;
      }
    }
    return true;
  }

 private:
  Battle& b_;
  ParserClass& p_;
};

Battle* Battle::Load(const String& fileName, int32_t kind) {
  ParserClass parser;
  if (!parser.ParseFile(fileName) || !parser.SetKey(String("Environment"))) return nullptr;
  const ParserClass::Value* worldFile = parser.GetValue(String("WORLDFILE"));
  if (!worldFile || worldFile->text.GetLength() == 0) return nullptr;
  // The world is opened by this name: a name leaving the install directory
  // would let a battle file (one sent by the other player too) open any file.
  if (!IsInstallFileName(worldFile->text)) {
    GameSystemLog().Write(String("GS Warning: the world path of file \"") + fileName +
                          String("\" leaves the install directory; the battle is refused"));
    return nullptr;
  }
  auto battle = std::make_unique<Battle>(fileName, kind);
  battle->world_.AssignPointer(new World(worldFile->text));

  BattleFileReader reader(*battle, parser);
  struct PartLoader {
    bool (BattleFileReader::*load)();
    const char* warning;
  };
  const PartLoader parts[] = {
      {&BattleFileReader::GroupLists, "GS Warning: Failed to load group lists in file "},
      {&BattleFileReader::PurchasePoints, "GS Warning: Failed to load purchase points in file "},
      {&BattleFileReader::DeploymentSquares, "GS Warning: Failed to load control in file "},
      {&BattleFileReader::VictoryLocations, "GS Warning: Failed to load victory locations in file "},
      {&BattleFileReader::Briefings, "GS Warning: Failed to load briefing text in file "},
      {&BattleFileReader::VictoryTexts, "GS Warning: Failed to load victory text in file "},
  };
  for (const PartLoader& part : parts) {
    if (!(reader.*part.load)()) Warn(part.warning, fileName);
  }
  if (!battle->IsValid()) {
    GameSystemLog().Write(String("GS Warning: File \"") + fileName + String("\" is invalid."));
    return nullptr;
  }
  return battle.release();
}

}  // namespace BK_GameSystem
