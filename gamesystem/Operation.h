#pragma once
// BK_GameSystem::Operation: a chain of battles in which the outcome of each
// battle picks the next one. Each entry holds one battle and, per outcome
// level (0 major victory .. 4 major defeat, side 0's point of view), the
// entry that follows, -1 for the end of the operation. The operation keeps
// which entry is being played (-1 once it is finished) and whether any
// outcome has been reported yet.
//
// Operation file (sectioned text, "game\operations\*.opn"): BATTLES
// (NUMBER_OF_BATTLES) and per battle a section BATTLE_i (FILENAME, LINK_0 ..
// LINK_4). A missing BATTLE_i, or one whose battle does not load, is left
// out and the later entries move up: the links count the kept entries.
//
// Stream form after the scenario part: the entry count, per entry the
// battle's record and its five links, then the current entry (int32) and the
// fresh flag (one byte).
#include <cstdint>
#include <vector>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "gamesystem/Battle.h"
#include "gamesystem/CurrentBattleGetters.h"
#include "gamesystem/Scenario.h"

class ObjectStream;

namespace BK_GameSystem {

struct OperationEntry {
  ObjectRef battle;
  // The entry that follows for outcome levels 0 to 4; -1 ends the operation.
  int32_t next[Battle::kOutcomeLevels] = {-1, -1, -1, -1, -1};
};

// Whether `level` is an outcome level (0 major victory .. 4 major defeat).
inline bool IsOutcomeLevel(int32_t level) { return level >= 0 && level < Battle::kOutcomeLevels; }

class FileSetChecksum;

class Operation : public Scenario, public CurrentBattleGetters<Operation> {
 public:
  // Most entries an operation file or a stream may give an operation.
  static constexpr int32_t kMaxEntries = 1000;

  Operation() = default;
  Operation(const String& fileName, int32_t kind) : Scenario(fileName, kind) {}

  // The operation of an operation file, started; null (with a diagnostic)
  // when the file cannot be parsed, names no battles, names a battle path
  // outside the install directory, or the operation is invalid.
  static Operation* Load(const String& fileName, int32_t kind);
  // An operation of one entry around one battle file, every link -1,
  // started; null when the battle does not load.
  static Operation* CreateFromBattleFile(const String& fileName, int32_t kind);

  // At least one entry, every battle present and valid, every link between
  // -1 and the entry count - 1.
  bool IsValid() const;
  // The first entry is played next; no outcome reported yet.
  void Start();
  bool IsFinished() const { return current_ == -1; }
  bool IsFresh() const { return fresh_; }
  int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
  // The entry being played, -1 once finished.
  int32_t CurrentEntry() const { return current_; }
  // The battle of an entry; null for an index out of range.
  const Battle* GetBattle(int32_t entry) const;
  // The entry that follows `entry` for outcome `level`; -1 out of range.
  int32_t GetLink(int32_t entry, int32_t level) const;
  // Moves on along the current entry's link for the outcome level. False,
  // with a diagnostic and nothing changed, for a level outside 0-4.
  bool Advance(int32_t level);
  // Appends the operation's own file name, then every entry's battle file.
  void AppendFileNames(std::vector<String>& list) const;
  // Appends the file name, then every battle file the operation file names
  // (whether or not the battle loads); only the name when the file is
  // missing or names no battles.
  static void AppendNamedFiles(const String& fileName, std::vector<String>& list);

  // The battle of the current entry; a battle without world or data (whose
  // accessors answer their defaults) once the operation is finished.
  const Battle& CurrentBattle() const;
  int32_t GetPlaceIndex() const { return CurrentBattle().GetPlaceIndex(); }

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // Appends the stored entries and takes the stored progress. An entry
  // without a battle record, more entries than the data can hold, or a link
  // or current entry outside -1 .. count - 1 fails the stream.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;
  // The exclusive-or of the bytes of the operation file (for an operation or
  // a campaign game) and of every battle file, each file counted once.
  uint8_t GetChecksum() const override;
  // Adds those files to a set checksum.
  void AddToChecksum(FileSetChecksum& set) const;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

 private:
  std::vector<OperationEntry> entries_;
  int32_t current_ = -1;
  bool fresh_ = true;
};

}  // namespace BK_GameSystem
