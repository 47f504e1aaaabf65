// The scenario editor's battle: save checks, its battle files and names.
#include "gamesystem/EditorBattle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "battle/GroupTable.h"
#include "battle/KeyWriterClass.h"
#include "core/FileHelpers.h"
#include "core/LogText.h"
#include "core/ParserClass.h"
#include "gamesystem/ScenarioReading.h"
#include "opponent/CMapManager.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

namespace BK_GameSystem {

namespace {

// The index of a key here is its offset in EditorBattle::victoryTexts, for the writer and the
// reader alike: side * 5 + k, so side 1's DRAW is text 1 * 5 + 2 = 7. Reordering the keys would
// attach texts to the wrong outcome.
constexpr const char* kEditorVictoryKeys[5] = {"MAJOR_VICTORY", "MINOR_VICTORY", "DRAW", "MINOR_DEFEAT",
                                               "MAJOR_DEFEAT"};
// The longest name the save pop-up takes.
constexpr uint32_t kMaxBattleNameLength = 19;

const ParserClass::Value* ValueOf(const ParserClass& parser, const char* key) { return parser.GetValue(String(key)); }

// The numbered keys a count key of the current section announces; none
// without the count key.
std::vector<const ParserClass::Value*> CountedValues(const ParserClass& parser, const char* countKey,
                                                     const char* prefix) {
  // The parser must already stand in the section that holds both the count and the numbered keys.
  const ParserClass::Value* count = ValueOf(parser, countKey);
  if (!count) return {};
  return NumberedValues(parser, prefix, count->int_value);
}

// A vector component truncated toward zero; a value no int32 holds becomes
// -1, which no square has.
int32_t Square(float value) {
  // The test is written as a negated "in range" so that a NaN, which fails every comparison, also
  // ends as -1. The cast below is undefined for a value outside the int32 range. Inside it, 12.9
  // gives 12 and -0.5 gives 0.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return -1;
  return static_cast<int32_t>(value);
}

// The debugger output adds no line end of its own, so one is appended here.
void Report(const std::string& text) { OutputDebugStringA((text + "\n").c_str()); }

// The written lines, stopping at the first that cannot be written.
class BattleWriter {
 public:
  // ok_ starts true and can only turn false. Each method tests it before touching the file, so
  // WriteBattle can issue all its lines unchecked and the caller asks ok() once at the end.
  explicit BattleWriter(KeyWriterClass& out) : out_(out) {}
  void Comment(const String& text) { ok_ = ok_ && out_.WriteComment(text); }
  void Blank() { ok_ = ok_ && out_.WriteBlankLine(); }
  void Section(const String& name) { ok_ = ok_ && out_.WriteSection(name); }
  void Int(const String& key, int32_t value) { ok_ = ok_ && out_.WriteInt(key, value); }
  void Text(const String& key, const String& text) { ok_ = ok_ && out_.WriteString(key, text); }
  // A map square has two coordinates and the file holds a three-part vector: the second coordinate
  // goes into z, with y left 0. ReadEditorBattleFile takes x and z back in the same way.
  void Square(const String& key, int32_t x, int32_t z) {
    ok_ = ok_ && out_.WriteVector(key, static_cast<float>(x), 0.0f, static_cast<float>(z));
  }
  bool ok() const { return ok_; }

 private:
  KeyWriterClass& out_;
  bool ok_ = true;
};

// The announced count has to agree with the number of id lines WriteGroupIds puts out, since the
// reader goes by the count.
int32_t TotalGroups(const BKAI::GroupList (&lists)[kEditorCategories]) {
  int32_t total = 0;
  for (const BKAI::GroupList& list : lists) total += list.TotalGroups();
  return total;
}

// NUM_<what> and <what>_ID_j: every entry of the three lists count times,
// by the group-table id of its row.
void WriteGroupIds(BattleWriter& w, const BKAI::GroupList (&lists)[kEditorCategories], const char* countKey,
                   const char* idPrefix) {
  w.Int(String(countKey), TotalGroups(lists));
  // j runs on through all three lists, so the category is not kept in the file; the reader works
  // it out again from the group table. Entries with counts 2 and 1 in the first list and 1 in the
  // second give ids numbered 0 to 3.
  int32_t j = 0;
  for (const BKAI::GroupList& list : lists) {
    for (int32_t e = 0; e < list.Count(); ++e) {
      const BKAI::GroupList::Entry* entry = list.GetEntry(e);
      // An entry whose type is no table row is still written, with id 0, so that the numbering
      // stays in step with the count above.
      const int32_t id = IsGroupTableRow(entry->type) ? Group_data_base->rows[entry->type].words[kGroupId] : 0;
      for (int32_t n = 0; n < entry->count; ++n) w.Int(NumberedKey(idPrefix, j++), id);
    }
  }
}

// Nothing is returned: a failed line silences the rest, and the caller learns of it from the
// writer's ok().
void WriteBattle(BattleWriter& w, const String& name, const EditorBattle& b) {
  w.Comment(String("Scenario file ") + name);
  w.Comment(String());
  w.Blank();
  w.Section(String("Environment"));
  w.Text(String("WORLDFILE"), b.worldPath);
  w.Blank();
  for (int32_t side = 0; side < 2; ++side) {
    w.Section(NumberedKey("GROUPS_", side));
    WriteGroupIds(w, b.groupLists[side], "NUM_GROUPS", "GROUP_ID_");
    WriteGroupIds(w, b.reserveLists[side], "NUM_RESERVE", "RESERVE_ID_");
    w.Blank();
  }
  // One copy of the cells serves both the control squares and the victory locations. Without a map
  // analysis it stays empty, and the sections are written with counts of 0.
  std::vector<BKAI::CMapCell> cells;
  if (TheMapManager) cells = TheMapManager->CopyCells();
  for (int32_t side = 0; side < 2; ++side) {
    w.Section(NumberedKey("CONTROL_", side));
    // The count comes from a copy of its own, but by the same side test as the loop below, so it
    // equals the number of LOCATION_ keys as long as the map does not change in between.
    w.Int(String("NUM_CONTROL"), CountDeploymentSquares(side));
    int32_t j = 0;
    for (const BKAI::CMapCell& cell : cells) {
      if (cell.current.side == side) w.Square(NumberedKey("LOCATION_", j++), cell.current.x, cell.current.y);
    }
    w.Blank();
  }
  // A holder from 0 to 2 marks a cell as a victory location. The count and the loop share this
  // test, so NUM_VLOCS matches the VLOC_ sections, and the reader accepts the same three values as
  // CONTROL.
  const auto hasLocation = [](const BKAI::CMapCell& cell) { return cell.holder >= 0 && cell.holder <= 2; };
  w.Section(String("VICTORY_LOCATIONS"));
  w.Int(String("NUM_VLOCS"), static_cast<int32_t>(std::count_if(cells.begin(), cells.end(), hasLocation)));
  w.Blank();
  // v rises only for cells that are written, which keeps the section numbers free of gaps.
  int32_t v = 0;
  for (const BKAI::CMapCell& cell : cells) {
    if (!hasLocation(cell)) continue;
    w.Section(NumberedKey("VLOC_", v++));
    w.Int(String("CONTROL"), cell.holder);
    w.Square(String("LOCATION"), cell.current.x, cell.current.y);
    w.Int(String("POINT_VALUE"), cell.points);
    w.Blank();
  }
  for (int32_t side = 0; side < 2; ++side) {
    w.Section(NumberedKey("SUPPORT_LIST_", side));
    // Zero counts are written too, so each side's section holds all nine keys.
    for (int32_t k = 0; k < kSupportKinds; ++k) w.Int(NumberedKey("SUPPORT_", k), b.supportCounts[side][k]);
    w.Blank();
  }
  w.Section(String("MISCELLANEOUS"));
  w.Int(String("PURCHASE_POINTS_0"), b.purchasePoints[0]);
  w.Int(String("PURCHASE_POINTS_1"), b.purchasePoints[1]);
  w.Int(String("SUPPLY_STATUS_0"), b.supplyStatus[0]);
  w.Int(String("SUPPLY_STATUS_1"), b.supplyStatus[1]);
  w.Int(String("WEATHER"), b.weather);
  w.Int(String("GROUND_CONDITION"), b.groundCondition);
  w.Blank();
  for (int32_t side = 0; side < 2; ++side) {
    w.Section(NumberedKey("VICTORY_", side));
    for (int32_t k = 0; k < 5; ++k) w.Text(String(kEditorVictoryKeys[k]), b.victoryTexts[side * 5 + k]);
    w.Blank();
  }
  w.Section(String("BRIEFING_TEXT"));
  w.Text(String("BRIEFING_0"), b.briefings[0]);
  w.Text(String("BRIEFING_1"), b.briefings[1]);
  w.Blank();
  w.Section(String("END_OF_FILE"));
}

// GROUP_ID_j (or RESERVE_ID_j) of the current section into the lists of
// each row's own side and category; ids no row has are skipped.
void ReadGroupIds(const ParserClass& parser, const char* countKey, const char* idPrefix,
                  BKAI::GroupList (&lists)[2][kEditorCategories]) {
  // The side of the section being read plays no part: a German row listed under GROUPS_0 still
  // lands in the lists of side 1.
  for (const ParserClass::Value* id : CountedValues(parser, countKey, idPrefix)) {
    AddGroupBySideAndCategory(lists, FindGroupIndex(id->int_value));
  }
}

// The fallback stands in for a missing key only; a key that is there wins even when its value is
// 0.
int32_t IntOr(const ParserClass& parser, const char* key, int32_t fallback) {
  const ParserClass::Value* value = ValueOf(parser, key);
  return value ? value->int_value : fallback;
}

}  // namespace

// The result is an index into a side's three lists, so -1 must be caught before it is used as one.
// Kind 0 gives 0, kinds 2 and 3 give 1, and the rest, kind 1 among them, give 2.
int32_t EditorCategoryOfType(int32_t row) {
  if (!IsGroupTableRow(row)) return -1;
  const int32_t kind = Group_data_base->rows[row].words[kGroupTypeClass];
  return kind == 0 ? 0 : (kind == 2 || kind == 3) ? 1 : 2;
}

// The group table keeps no side of its own: the German rows are the Axis
// side's, every other nation fights on the Allied side.
int32_t EditorSideOfType(int32_t row) {
  if (!IsGroupTableRow(row)) return -1;
  return Group_data_base->rows[row].words[kGroupNationality] == 4 ? 1 : 0;
}

// Testing the row first keeps the -1 of either helper from being used as an array index. For a
// valid row the answer is whatever AddGroup returns.
bool AddGroupBySideAndCategory(BKAI::GroupList (&lists)[2][kEditorCategories], int32_t row) {
  if (!IsGroupTableRow(row)) return false;
  return lists[EditorSideOfType(row)][EditorCategoryOfType(row)].AddGroup(row);
}

void ClearEditorGroupLists(EditorBattle& battle) {
  for (int32_t side = 0; side < 2; ++side) {
    for (int32_t c = 0; c < kEditorCategories; ++c) {
      battle.reserveLists[side][c].Clear();
      battle.groupLists[side][c].Clear();
    }
  }
}

// One starting group is enough, whatever the points. Otherwise a single affordable reserve entry
// decides, and a price equal to the points counts: with 30 points, entries of 45 and 30 make the
// side playable, an entry of 45 alone does not.
bool IsSidePlayable(const EditorBattle& battle, int32_t side) {
  if (side < 0 || side > 1) return false;
  for (const BKAI::GroupList& list : battle.groupLists[side]) {
    if (!list.IsEmpty()) return true;
  }
  for (const BKAI::GroupList& list : battle.reserveLists[side]) {
    for (int32_t e = 0; e < list.Count(); ++e) {
      if (BKAI::GroupList::ValueOfType(list.GetEntry(e)->type) <= battle.purchasePoints[side]) return true;
    }
  }
  return false;
}

// Counts on a fresh copy of the cells at each call, and answers 0 while there is no map analysis.
int32_t CountDeploymentSquares(int32_t side) {
  if (!TheMapManager) return 0;
  std::vector<BKAI::CMapCell> cells;
  cells = TheMapManager->CopyCells();
  return static_cast<int32_t>(
      std::count_if(cells.begin(), cells.end(), [side](const BKAI::CMapCell& c) { return c.current.side == side; }));
}

bool IsAcceptableBattleName(const String& name) {
  const char* text = name.GetNarrow();
  const size_t length = std::char_traits<char>::length(text);
  // The two lengths must agree, so that the characters tested below stand for the whole name and
  // not for a part that a NUL ended early.
  if (length == 0 || length > kMaxBattleNameLength || name.GetLength() != length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    // Plain ranges are used so that the answer does not depend on the locale. Slashes, backslashes
    // and colons fall outside them, which keeps folder and drive parts out of the name.
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && !(c >= '0' && c <= '9') && c != ' ' && c != '.') return false;
  }
  return true;
}

// Names that differ only in their extension lead to the same file: "Hill.old" and "Hill" both
// become Hill.btl in the editor's folder.
String EditorBattleFilePath(const String& name) {
  String base;
  StripExtension(name, base);
  return String(kCustomBattleFolder) + base + String(".btl");
}

bool WriteEditorBattleFile(const String& name, const EditorBattle& battle) {
  if (name.GetLength() == 0) return false;
  // The name is typed by the player: one that could name a file outside the
  // editor's folder is refused before anything is created.
  if (!IsAcceptableBattleName(name)) {
    Report(std::string("EditorBattle: the name \"") + name.GetNarrow() + "\" cannot name a battle file");
    return false;
  }
  const String path = EditorBattleFilePath(name);
  const std::string target = platform::ResolveGamePath(path.GetNarrow());
  KeyWriterClass out;
  // The temporary file lies beside the target, in the same folder, so putting it in place is a
  // rename and not a copy.
  out.path = path + String(".tmp");
  if (!out.Open()) {
    Report(std::string("EditorBattle: cannot create ") + path.GetNarrow());
    return false;
  }
  BattleWriter writer(out);
  WriteBattle(writer, name, battle);
  // Closed before the rename, since Windows does not rename a file that is still open in the
  // ordinary way.
  out.Close();
  const std::string temporary = platform::ResolveGamePath(out.path.GetNarrow());
  // The writer's state is tested first, so a file with a failed line never reaches the target
  // name.
  bool ok = writer.ok() && std::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    std::remove(temporary.c_str());
    Report(std::string("EditorBattle: cannot write ") + path.GetNarrow() + "; an older file of that name is kept");
  }
  // Done after the rename, which is what changes the files on disk, and on failure as well as
  // success.
  platform::InvalidatePathCacheFor(target);
  return ok;
}

// Leaves the parser in whichever VICTORY_ section it reached, so a caller must choose its own
// section again afterwards.
bool ReadEditorVictoryTexts(ParserClass& parser, String (&texts)[kEditorVictoryTexts], std::string* why) {
  // Returns false so that each failure below can record its reason and leave in one statement.
  const auto lacks = [why](std::string what) {
    if (why) *why = std::move(what);
    return false;
  };
  if (!parser.IsParsed()) return lacks("the file is not read");
  // The texts gather here first; copying them out only after the tenth is found keeps the caller's
  // array whole when a later one is missing.
  String read[kEditorVictoryTexts];
  for (int32_t side = 0; side < 2; ++side) {
    const String section = NumberedKey("VICTORY_", side);
    if (!parser.SetKey(section)) return lacks("there is no section " + std::string(section.GetNarrow()));
    for (int32_t k = 0; k < 5; ++k) {
      const ParserClass::Value* text = ValueOf(parser, kEditorVictoryKeys[k]);
      // A text of just "0" counts as missing, exactly like an absent key.
      if (!text || text->text == String("0")) {
        return lacks("section " + std::string(section.GetNarrow()) + " has no " + kEditorVictoryKeys[k]);
      }
      read[side * 5 + k] = text->text;
    }
  }
  for (int32_t i = 0; i < kEditorVictoryTexts; ++i) texts[i] = read[i];
  return true;
}

// Gives no reason on failure, and the texts then stay as they were.
bool LoadDefaultEditorVictoryTexts(String (&texts)[kEditorVictoryTexts]) {
  ParserClass parser;
  if (!parser.ParseFile(String(kDefaultVictoryTextFile))) return false;
  return ReadEditorVictoryTexts(parser, texts);
}

// Both briefings are emptied before anything is looked up, so each failure leaves two empty texts.
// A file without the section is no error: it answers true, with nothing in `why`.
bool ReadEditorBriefings(ParserClass& parser, String (&briefings)[2], std::string* why) {
  briefings[0] = String();
  briefings[1] = String();
  if (!parser.IsParsed() || !parser.SetKey(String("BRIEFING_TEXT"))) return true;
  String read[2];
  for (int32_t side = 0; side < 2; ++side) {
    const String key = NumberedKey("BRIEFING_", side);
    const ParserClass::Value* text = parser.GetValue(key);
    if (!text || text->text == String("0")) {
      if (why) *why = "section BRIEFING_TEXT has no " + std::string(key.GetNarrow());
      return false;
    }
    // A text of 600 characters keeps its first 512; one of exactly 512 is taken whole.
    read[side] = text->text.GetLength() > static_cast<uint32_t>(kEditorBriefingLength)
                     ? text->text.Substring(0, kEditorBriefingLength)
                     : text->text;
  }
  briefings[0] = read[0];
  briefings[1] = read[1];
  return true;
}

bool ReadEditorBattleFile(const String& path, EditorBattle& b,
                          const std::function<void(const String& worldPath)>& useWorld) {
  if (path.GetLength() == 0) return false;
  ParserClass p;
  // The last point at which the call can fail. Past it, parts that do not fit are reported and
  // left out, and the answer is still true.
  if (!p.ParseFile(path)) return false;
  // What of the file is left out, and why.
  const auto drop = [&path](const std::string& what) { Report("EditorBattle: " + LogText(path) + ": " + what); };

  // Without this section, or with an empty path in it, the battle keeps the world it had and
  // useWorld is not called.
  if (p.SetKey(String("Environment"))) {
    const ParserClass::Value* world = ValueOf(p, "WORLDFILE");
    if (world && world->text.GetLength() > 0) {
      // Worlds are opened by this name: one leaving the install directory is
      // not taken into use (the battle loader refuses such a file too).
      if (const char* why = WhyNotInstallFileName(world->text)) {
        drop("the world path \"" + LogText(world->text) + "\" " + why + "; it is not used");
      } else {
        b.worldPath = world->text;
        // This has to come before the squares and locations are read: a map made anew later would
        // lose those already put into it.
        if (useWorld) useWorld(world->text);
      }
    }
  }

  // Reading ids only adds to the lists, so groups of the battle held before would otherwise
  // remain.
  ClearEditorGroupLists(b);
  for (int32_t side = 0; side < 2; ++side) {
    if (!p.SetKey(NumberedKey("GROUPS_", side))) continue;
    ReadGroupIds(p, "NUM_GROUPS", "GROUP_ID_", b.groupLists);
    ReadGroupIds(p, "NUM_RESERVE", "RESERVE_ID_", b.reserveLists);
  }

  // Squares and locations outside the map are dropped: the map analysis
  // holds no square for them.
  for (int32_t side = 0; side < 2; ++side) {
    if (!p.SetKey(NumberedKey("CONTROL_", side))) continue;
    for (const ParserClass::Value* square : CountedValues(p, "NUM_CONTROL", "LOCATION_")) {
      if (!TheMapManager) continue;
      // Square turns an unusable number into -1, which the map analysis then refuses like any
      // other square off the map.
      const int32_t x = Square(square->x);
      const int32_t z = Square(square->z);
      if (!TheMapManager->ImportArea(x, z, 1, side)) {
        drop("CONTROL_" + std::to_string(side) + " " + LogText(square->name) + " (" + std::to_string(x) + ", " +
             std::to_string(z) + ") is off the map or beside the other side's squares; it is dropped");
      }
    }
  }
  // NUM_VLOCS is read while this section is still the current one; the loop then moves the parser
  // from one VLOC_ section to the next.
  if (p.SetKey(String("VICTORY_LOCATIONS"))) {
    // Each location is a section of its own; a missing one is skipped.
    for (int32_t v : NumberedSections(p, "VLOC_", IntOr(p, "NUM_VLOCS", 0))) {
      if (!p.SetKey(NumberedKey("VLOC_", v))) continue;
      const std::string section = "VLOC_" + std::to_string(v);
      const ParserClass::Value* location = ValueOf(p, "LOCATION");
      // A location without CONTROL counts as 0 and is kept; only a value outside 0 to 2 drops it.
      const int32_t control = IntOr(p, "CONTROL", 0);
      // A controller no battle has would be written back into a file the
      // battle loader stops at; it is dropped here.
      if (!location) {
        drop(section + " has no LOCATION; it is dropped");
        continue;
      }
      if (control < 0 || control > 2) {
        drop(section + " CONTROL " + std::to_string(control) + " is not 0, 1 or 2; it is dropped");
        continue;
      }
      // Tested after the checks, so faulty sections are reported even when there is no map to
      // receive the good ones.
      if (!TheMapManager) continue;
      TheMapManager->AddVictoryLocation(Square(location->x), Square(location->z), IntOr(p, "POINT_VALUE", 0), control);
    }
  }

  for (int32_t side = 0; side < 2; ++side) {
    // Zeroed before the section is looked for, so that a side without one does not keep the counts
    // of the battle held before.
    for (int32_t k = 0; k < kSupportKinds; ++k) b.supportCounts[side][k] = 0;
    if (!p.SetKey(NumberedKey("SUPPORT_LIST_", side))) continue;
    for (int32_t k = 0; k < kSupportKinds; ++k) {
      if (const ParserClass::Value* count = p.GetValue(NumberedKey("SUPPORT_", k)))
        b.supportCounts[side][k] = count->int_value;
    }
  }

  const bool misc = p.SetKey(String("MISCELLANEOUS"));
  for (int32_t side = 0; side < 2; ++side) {
    b.purchasePoints[side] = misc ? IntOr(p, side == 0 ? "PURCHASE_POINTS_0" : "PURCHASE_POINTS_1", 0) : 0;
    // SUPPLY_STATUS speaks for both sides and a side's own key overrides it: with SUPPLY_STATUS 2
    // and SUPPLY_STATUS_1 1, side 0 gets 2 and side 1 gets 1.
    const int32_t common = misc ? IntOr(p, "SUPPLY_STATUS", 0) : 0;
    b.supplyStatus[side] = misc ? IntOr(p, side == 0 ? "SUPPLY_STATUS_0" : "SUPPLY_STATUS_1", common) : 0;
  }
  b.weather = misc ? IntOr(p, "WEATHER", 0) : 0;
  b.groundCondition = misc ? IntOr(p, "GROUND_CONDITION", 0) : 0;

  std::string why;
  // One missing text is enough to turn to the default file for all ten, so a battle never mixes
  // its own texts with default ones.
  if (!ReadEditorVictoryTexts(p, b.victoryTexts, &why)) {
    drop(why + "; every victory text is the default one");
    LoadDefaultEditorVictoryTexts(b.victoryTexts);
  }
  if (!ReadEditorBriefings(p, b.briefings, &why)) drop(why + "; both briefings are empty");
  return true;
}

}  // namespace BK_GameSystem
