// Reading a battle file into a BK_GameSystem::Battle.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "battle/GroupTable.h"
#include "core/FileHelpers.h"
#include "core/LogText.h"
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

// A name from the file, or the file's own, between double quotes and with
// its control characters escaped, as the warnings give names.
String Quoted(const String& fileName) { return String("\"") + String(LogText(fileName).c_str()) + String("\""); }

// A battle file refused before anything of it is read, and why.
void Refuse(const String& fileName, const std::string& why) {
  GameSystemLog().Write(String("GS Warning: File ") + Quoted(fileName) + String(" is refused: ") + String(why.c_str()));
}

}  // namespace

// The part loaders of Battle::Load, each false when its part cannot be read,
// with what it found in why().
class BattleFileReader {
 public:
  BattleFileReader(Battle& battle, ParserClass& parser) : b_(battle), p_(parser) {}

  // Reserve lists first, then the group lists, each side by side.
  bool GroupLists() {
    for (int32_t side = 0; side < 2; ++side) {
      b_.reserveLists_[side].Clear();
      b_.groupLists_[side].Clear();
      unknownIds_[side] = 0;
    }
    missingGroupSection_ = -1;
    if (!p_.IsParsed()) return Fail("the file is not read");
    for (BKAI::GroupList* lists : {b_.reserveLists_, b_.groupLists_}) {
      const bool reserve = lists == b_.reserveLists_;
      for (int32_t side = 0; side < 2; ++side) {
        if (!SetSection(NumberedKey("GROUPS_", side))) {
          missingGroupSection_ = side;
          return false;
        }
        const ParserClass::Value* count = Get(p_, reserve ? "NUM_RESERVE" : "NUM_GROUPS");
        if (!count) continue;
        for (const ParserClass::Value* id :
             NumberedValues(p_, reserve ? "RESERVE_ID_" : "GROUP_ID_", count->int_value)) {
          const int32_t row = FindGroupIndex(id->int_value);
          if (row >= 0) {
            lists[side].AddGroup(row);
          } else {
            ++unknownIds_[side];
          }
        }
      }
    }
    return true;
  }

  bool PurchasePoints() {
    b_.purchasePoints_[0] = b_.purchasePoints_[1] = 0;
    if (!p_.IsParsed()) return Fail("the file is not read");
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
    if (!p_.IsParsed()) return Fail("the file is not read");
    for (int32_t side = 0; side < 2; ++side) {
      if (!SetSection(NumberedKey("CONTROL_", side))) return false;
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
    if (!p_.IsParsed()) return Fail("the file is not read");
    if (!SetSection(String("VICTORY_LOCATIONS"))) return false;
    const ParserClass::Value* count = Get(p_, "NUM_VLOCS");
    if (!count) return Fail("section VICTORY_LOCATIONS has no NUM_VLOCS");
    // Each location is a section of its own, and a missing one ends the
    // list; the battle's flags hold 40.
    int32_t n = count->int_value;
    if (n > VictoryFlags::kMaxFlags) {
      GameSystemLog().Write(String("GS Warning: only the first 40 victory locations are kept in file ") +
                            Quoted(b_.fileName_));
      n = VictoryFlags::kMaxFlags;
    }
    for (int32_t v = 0; v < n; ++v) {
      const String section = NumberedKey("VLOC_", v);
      if (!p_.SetKey(section)) {
        return Fail("there is no section " + std::string(section.GetNarrow()) + " of NUM_VLOCS " +
                    std::to_string(count->int_value));
      }
      MapSquare square{0, 0};
      if (const ParserClass::Value* location = Get(p_, "LOCATION")) {
        square = MapSquare{Truncated(location->x), Truncated(location->z)};
      }
      const ParserClass::Value* control = Get(p_, "CONTROL");
      if (!control) return Fail(std::string(section.GetNarrow()) + " has no CONTROL");
      if (control->int_value < 0 || control->int_value > 2) {
        return Fail(std::string(section.GetNarrow()) + " CONTROL " + std::to_string(control->int_value) +
                    " is not 0, 1 or 2");
      }
      const ParserClass::Value* points = Get(p_, "POINT_VALUE");
      if (!points) return Fail(std::string(section.GetNarrow()) + " has no POINT_VALUE");
      b_.victorySquares_.push_back(square);
      b_.victoryStates_.push_back(VictoryLocationState{control->int_value, control->int_value, points->int_value});
    }
    return true;
  }

  bool Briefings() {
    if (!p_.IsParsed()) return Fail("the file is not read");
    if (!SetSection(String("BRIEFING_TEXT"))) return false;
    for (int32_t side = 0; side < 2; ++side) {
      const String key = NumberedKey("BRIEFING_", side);
      const ParserClass::Value* text = p_.GetValue(key);
      if (!text) return Fail("section BRIEFING_TEXT has no " + std::string(key.GetNarrow()));
      b_.briefings_[side] = text->text.GetLength() > static_cast<uint32_t>(Battle::kMaxBriefingLength)
                                ? text->text.Substring(0, Battle::kMaxBriefingLength)
                                : text->text;
    }
    return true;
  }

  // Side 1's texts are stored mirrored: entry 5 + L is what side 1 reads
  // when side 0's outcome is L, its own outcome 4 - L.
  bool VictoryTexts() {
    if (!p_.IsParsed()) return Fail("the file is not read");
    for (int32_t side = 0; side < 2; ++side) {
      const String section = NumberedKey("VICTORY_", side);
      if (!SetSection(section)) return false;
      for (int32_t k = 0; k < Battle::kOutcomeLevels; ++k) {
        const ParserClass::Value* text = Get(p_, kVictoryKeys[k]);
        if (!text) return Fail("section " + std::string(section.GetNarrow()) + " has no " + kVictoryKeys[k]);
        b_.victoryTexts_[side == 0 ? k : 2 * Battle::kOutcomeLevels - 1 - k] = text->text;
      }
    }
    return true;
  }

  // What the last part that failed found.
  const std::string& why() const { return why_; }
  // How many group and reserve ids of the side name no group of the table.
  int32_t UnknownIds(int32_t side) const { return unknownIds_[side]; }
  // The side whose GROUPS_ section is missing, which stopped the group lists
  // there; -1 when they were read whole.
  int32_t MissingGroupSection() const { return missingGroupSection_; }

 private:
  bool Fail(std::string why) {
    why_ = std::move(why);
    return false;
  }
  bool SetSection(const String& name) {
    return p_.SetKey(name) || Fail("there is no section " + std::string(name.GetNarrow()));
  }

  Battle& b_;
  ParserClass& p_;
  std::string why_;
  int32_t unknownIds_[2] = {0, 0};
  int32_t missingGroupSection_ = -1;
};

Battle* Battle::Load(const String& fileName, int32_t kind) {
  ParserClass parser;
  if (!parser.ParseFile(fileName)) {
    Refuse(fileName, "there is no such file, or it cannot be read");
    return nullptr;
  }
  if (!parser.SetKey(String("Environment"))) {
    Refuse(fileName, "there is no section Environment");
    return nullptr;
  }
  const ParserClass::Value* worldFile = parser.GetValue(String("WORLDFILE"));
  if (!worldFile) {
    Refuse(fileName, "section Environment has no WORLDFILE");
    return nullptr;
  }
  if (worldFile->text.GetLength() == 0) {
    Refuse(fileName, "its WORLDFILE is empty");
    return nullptr;
  }
  // The world is opened by this name: a name leaving the install directory
  // would let a battle file (one sent by the other player too) open any file.
  if (const char* why = WhyNotInstallFileName(worldFile->text)) {
    GameSystemLog().Write(String("GS Warning: the world path ") + Quoted(worldFile->text) + String(" of file ") +
                          Quoted(fileName) + String(" ") + String(why) + String("; the battle is refused"));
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
    if (!(reader.*part.load)()) {
      GameSystemLog().Write(String(part.warning) + Quoted(fileName) + String(": ") + String(reader.why().c_str()));
    }
  }
  std::string why = battle->WhyInvalid();
  if (!why.empty()) {
    // A side without groups owes it to a missing section that stopped the
    // lists (the lists after it, of either side, are never read), or else
    // may owe it to ids the group table lacks.
    const int32_t missing = reader.MissingGroupSection();
    for (int32_t side = 0; side < 2; ++side) {
      if (why.rfind("side " + std::to_string(side) + " has no group", 0) != 0) continue;
      if (missing >= 0) {
        why += ": side " + std::to_string(missing) + "'s group list (section GROUPS_" + std::to_string(missing) +
               ") is missing, so the group lists are not read whole";
      } else if (reader.UnknownIds(side) > 0) {
        why += ": " + std::to_string(reader.UnknownIds(side)) + " of its ids name no group of the group table";
      }
    }
    why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    GameSystemLog().Write(String("GS Warning: File ") + Quoted(fileName) + String(" is invalid. ") +
                          String(why.c_str()) + String("."));
    return nullptr;
  }
  return battle.release();
}

}  // namespace BK_GameSystem
