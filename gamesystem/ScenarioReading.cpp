/*
 * Finds numbered keys and sections in a parsed file, and checks records and counts taken from a
 * stream. The lookups walk the names that are present and pick out those that fit, instead of
 * trying each number up to the count. The stream checks return false after recording a reason, so
 * a reader can return their result directly.
 */
#include "gamesystem/ScenarioReading.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "core/DataFileChecksums.h"
#include "platform/win32/Debug.h"

namespace BK_GameSystem {

namespace {

// The number `name` gives after `prefix` when it is below `count`, as
// NumberedKey writes it; -1 for any other name.
int32_t NumberAfter(std::u16string_view name, std::string_view prefix, int32_t count) {
  // Ten digits are enough for an int32, and the 64-bit sum below holds ten nines without overflow.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 10) return -1;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Through unsigned char, a prefix byte of 0x80 or more does not turn negative where char is
    // signed. Letter case must match as well.
    if (name[i] != static_cast<unsigned char>(prefix[i])) return -1;
  }
  const std::u16string_view digits = name.substr(prefix.size());
  // "BATTLE_0" passes but "BATTLE_02" does not, so a number has one spelling.
  if (digits.size() > 1 && digits[0] == u'0') return -1;
  int64_t number = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return -1;
    number = number * 10 + (c - u'0');
  }
  // With a count of 3, "BATTLE_2" gives 2 and "BATTLE_3" gives -1.
  return number < count ? static_cast<int32_t>(number) : -1;
}

}  // namespace

String NumberedKey(const char* prefix, int32_t number) {
  char key[64];
  std::snprintf(key, sizeof(key), "%s%d", prefix, number);
  return String(key);
}

std::vector<const ParserClass::Value*> NumberedValues(const ParserClass& parser, const char* prefix, int32_t count) {
  std::vector<const ParserClass::Value*> values;
  const ParserClass::Section* section = parser.GetCurrentSection();
  if (!section || count <= 0) return values;
  // The map puts the values in order of number; in order of text, "BATTLE_10" would come before
  // "BATTLE_2".
  std::map<int32_t, const ParserClass::Value*> numbered;
  for (const auto& [name, value] : section->index) {
    const int32_t number = NumberAfter(name, prefix, count);
    if (number >= 0) numbered.emplace(number, value);
  }
  values.reserve(numbered.size());
  for (const auto& entry : numbered) values.push_back(entry.second);
  return values;
}

std::vector<int32_t> NumberedSections(const ParserClass& parser, const char* prefix, int32_t count) {
  std::vector<int32_t> numbers;
  if (count <= 0) return numbers;
  for (const auto& entry : parser.GetSectionIndex()) {
    const int32_t number = NumberAfter(entry.first, prefix, count);
    if (number >= 0) numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// The folded name serves only to spot repeats: "Maps/A.btl" and "maps\a.btl" give one key. The
// file itself is read under the name as given. Letters outside A to Z keep their case.
void FileSetChecksum::Add(const String& fileName) {
  std::string key(fileName.GetNarrow(), fileName.GetLength());
  for (char& c : key) {
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (counted_.insert(key).second) sum_ ^= FileXorChecksum(fileName);
}

bool RefuseRecord(ObjectStream& stream, const char* what, int32_t value, const char* why) {
  // A field read after the data ended holds 0, not what the record says: the
  // stream then keeps its end as the reason.
  stream.Refuse(std::string(what) + " " + std::to_string(value) + " " + why);
  return false;
}

bool RefuseHeldRecord(ObjectStream& stream, const char* what, int32_t index) {
  const std::string held = std::string(what) + " " + std::to_string(index);
  if (!stream.GetRefusal().empty()) {
    stream.Refuse(held + " is refused: " + stream.GetRefusal());
  } else {
    stream.PlaceCut(held);
  }
  return false;
}

bool CountFits(const ObjectStream& stream, int32_t count, uint32_t bytes) {
  // Dividing the rest avoids a product that could overflow: with 10 bytes left and 4 a record, 10
  // / 4 is 2, so a count of 3 does not fit. `bytes` must not be 0.
  return count >= 0 && static_cast<uint32_t>(count) <= (stream.GetSize() - stream.GetCursor()) / bytes;
}

bool CheckCount(ObjectStream& stream, const char* what, int32_t count, uint32_t bytes, int32_t most) {
  if (count < 0) return RefuseRecord(stream, what, count, "is negative");
  if (count > most) {
    return RefuseRecord(stream, what, count, ("is above " + std::to_string(most)).c_str());
  }
  if (!CountFits(stream, count, bytes)) {
    const std::string why = "is more than the data holds: it ends after " +
                            std::to_string(stream.GetSize() - stream.GetCursor()) + " more bytes";
    return RefuseRecord(stream, what, count, why.c_str());
  }
  return true;
}

int32_t TextBytes(const String& text) { return 4 + static_cast<int32_t>(text.GetLength()); }

}  // namespace BK_GameSystem
