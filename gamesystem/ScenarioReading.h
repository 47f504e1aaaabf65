#pragma once
// Helpers the scenario readers share: the numbered keys of a sectioned file,
// the bound on how many of them to look for, and the checks of counts read
// from a stream (a saved game or a peer's message is outside input).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/ObjectStream.h"
#include "core/ParserClass.h"
#include "core/String.h"

namespace BK_GameSystem {

// `prefix` followed by the number, e.g. "BATTLE_" 2 -> "BATTLE_2".
String NumberedKey(const char* prefix, int32_t number);

// The values of the current section named `prefix` followed by a number
// below `count` (written as NumberedKey writes it: no sign, no leading zero),
// the newest of each name, in ascending number. A count key tells how many
// numbered keys there are, but a key is read whether or not those before it
// are there; what this costs is bound by the keys present, so a huge count
// in a damaged file costs nothing.
std::vector<const ParserClass::Value*> NumberedValues(const ParserClass& parser, const char* prefix, int32_t count);
// The same for sections: the numbers below `count` of the sections named
// `prefix` followed by the number, in ascending order.
std::vector<int32_t> NumberedSections(const ParserClass& parser, const char* prefix, int32_t count);

// The exclusive-or of the bytes of a set of files (FileXorChecksum), each
// file counted once however often the set names it: a file named twice
// would otherwise cancel out, and a changed copy of it would go unseen.
// Names that differ only in letter case or separator name the same file.
class FileSetChecksum {
 public:
  void Add(const String& fileName);
  uint8_t Get() const { return sum_; }

 private:
  std::set<std::string> counted_;
  uint8_t sum_ = 0;
};

// Refuses the record, naming the field, its value and why ("deployment
// square side 2 is not 0 or 1"); always false. On a stream that has already
// run out the value was never read, and the stream tells of the data's end
// instead.
bool RefuseRecord(ObjectStream& stream, const char* what, int32_t value, const char* why);

// After a record held by this one (`what` number `index`) did not read:
// refuses this one for the held record's reason, naming which it was
// ("operation 1 is refused: result place 41 ..."); always false. A held
// record that ran out of data leaves the stream telling of that, and of
// where: this adds which held record it was (ObjectStream::PlaceCut).
bool RefuseHeldRecord(ObjectStream& stream, const char* what, int32_t index);

// Whether `count` records of at least `bytes` bytes each fit in what is left
// of the stream.
bool CountFits(const ObjectStream& stream, int32_t count, uint32_t bytes);
// Whether `count` fits (CountFits) and is at most `most`; when it does not,
// refuses the record saying which of the three it breaks: a negative count,
// one above `most`, or one the rest of the data cannot hold.
bool CheckCount(ObjectStream& stream, const char* what, int32_t count, uint32_t bytes, int32_t most = INT32_MAX);

// The stream bytes of a String: its count and its characters.
int32_t TextBytes(const String& text);

}  // namespace BK_GameSystem
