/*
 * Builds an operation, a set of battles joined by links for each outcome level, and moves through
 * it as battles end. It comes from an operation file, a single battle file or a stream. Links are
 * indexes into entries_, with -1 for the end, and each of these routes checks them before the
 * operation is handed on, so Advance can follow one without a further test. The two file routes
 * call Start to begin at entry 0, while Read restores the saved position. The current battle is
 * then found through current_.
 */
#include "gamesystem/Operation.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/ClassRegistry.h"
#include "core/FileHelpers.h"
#include "core/LogText.h"
#include "core/ObjectStream.h"
#include "core/ParserClass.h"
#include "gamesystem/GameSystemLog.h"
#include "gamesystem/ScenarioReading.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

namespace BK_GameSystem {

namespace {

// Why an operation file was refused, or part of it left out, for the
// developer.
void SayOfOperation(const String& fileName, const std::string& why) {
  OutputDebugStringA(("Operation::Load() - " + LogText(fileName) + ": " + why + "\n").c_str());
}

// With 3 entries, -1, 0, 1 and 2 pass. The same test serves the saved current entry, where -1
// means that the operation is finished.
bool IsLink(int32_t link, int32_t count) { return link >= -1 && link < count; }

// The numbers i of the BATTLE_i sections of the parsed operation file, in
// order: those the file holds below NUMBER_OF_BATTLES (and below the most
// entries an operation keeps). False, with why, when the file names no
// battles.
bool BattleSections(ParserClass& parser, std::vector<int32_t>* sections, std::string* why) {
  // The section is chosen first because GetValue looks only in the current one.
  if (!parser.SetKey(String("BATTLES"))) {
    *why = "there is no section BATTLES";
    return false;
  }
  const ParserClass::Value* count = parser.GetValue(String("NUMBER_OF_BATTLES"));
  if (!count) {
    *why = "section BATTLES has no NUMBER_OF_BATTLES";
    return false;
  }
  if (count->int_value <= 0) {
    *why = "NUMBER_OF_BATTLES " + std::to_string(count->int_value) + " is not above 0";
    return false;
  }
  *sections = NumberedSections(parser, "BATTLE_", std::min(count->int_value, Operation::kMaxEntries));
  return true;
}

// The battle file section BATTLE_i names, the parser left in that section;
// null when the section or its file name is missing.
const String* BattleFileOf(ParserClass& parser, int32_t i) {
  // The text returned belongs to the parser, so it must not be used after the parser is gone. Load
  // relies on the section staying current to read the LINK_ keys after the battle has loaded.
  if (!parser.SetKey(NumberedKey("BATTLE_", i))) return nullptr;
  const ParserClass::Value* battleFile = parser.GetValue(String("FILENAME"));
  return battleFile && !battleFile->text.IsEmpty() ? &battleFile->text : nullptr;
}

}  // namespace

// The caller owns the operation returned; null means that it was refused, with the reason in the
// debugger output. A battle that is missing or does not load is only left out, but an unacceptable
// file name or a link to no entry refuses the whole file.
Operation* Operation::Load(const String& fileName, int32_t kind) {
  ParserClass parser;
  if (!parser.ParseFile(fileName)) {
    SayOfOperation(fileName, "there is no such file, or it cannot be read");
    return nullptr;
  }
  std::string why;
  std::vector<int32_t> battles;
  if (!BattleSections(parser, &battles, &why)) {
    SayOfOperation(fileName, why);
    return nullptr;
  }
  // Held by a unique_ptr so that each early return below frees the half-built operation.
  auto operation = std::make_unique<Operation>(fileName, kind);
  // The section each entry came from: the entries close the gaps between
  // the sections, and the links count entries.
  std::vector<int32_t> sectionOfEntry;
  for (int32_t i : battles) {
    const std::string section = "BATTLE_" + std::to_string(i);
    const String* battleFile = BattleFileOf(parser, i);
    if (!battleFile) {
      SayOfOperation(fileName, section + " names no FILENAME; it is left out");
      continue;
    }
    const std::string quoted = "\"" + LogText(*battleFile) + "\"";
    // The battle file is opened by this name, and the name travels to the
    // other player's machine, which writes a file under it.
    if (const char* why = WhyNotInstallFileName(*battleFile)) {
      SayOfOperation(fileName, section + " FILENAME " + quoted + " " + why);
      return nullptr;
    }
    Battle* battle = Battle::Load(*battleFile, kind);
    if (!battle) {
      SayOfOperation(fileName, section + " battle " + quoted + " does not load; it is left out");
      continue;
    }
    OperationEntry entry;
    entry.battle.AssignPointer(battle);
    for (int32_t k = 0; k < Battle::kOutcomeLevels; ++k) {
      const ParserClass::Value* link = parser.GetValue(NumberedKey("LINK_", k));
      // A missing link, or one below -1, leaves the entry's default. The upper bound has to wait
      // until all battles are loaded, since the number of entries is not known before.
      if (link && link->int_value >= -1) entry.next[k] = link->int_value;
    }
    operation->entries_.push_back(entry);
    // If sections 0 and 2 load and 1 does not, the entries are 0 and 1 and this list holds 0 and
    // 2. Links are not renumbered: a LINK_ of 2 then names no entry, and the check below refuses
    // the file.
    sectionOfEntry.push_back(i);
  }
  if (operation->entries_.empty()) {
    SayOfOperation(fileName, "none of its battles loads");
    return nullptr;
  }
  const int32_t count = operation->EntryCount();
  for (int32_t e = 0; e < count; ++e) {
    for (int32_t k = 0; k < Battle::kOutcomeLevels; ++k) {
      const int32_t link = operation->entries_[static_cast<size_t>(e)].next[k];
      if (IsLink(link, count)) continue;
      SayOfOperation(fileName, "BATTLE_" + std::to_string(sectionOfEntry[static_cast<size_t>(e)]) + " LINK_" +
                                   std::to_string(k) + " " + std::to_string(link) +
                                   " names no entry: the operation has " + std::to_string(count) +
                                   " (a link is -1 or 0 to " + std::to_string(count - 1) + ")");
      return nullptr;
    }
  }
  // The links have passed by now, so what this adds is each battle's own IsValid.
  if (!operation->IsValid()) {
    SayOfOperation(fileName, "it is invalid");
    return nullptr;
  }
  operation->Start();
  return operation.release();
}

// Makes an operation of one entry under the battle file's own name. A battle that does not load
// leaves the entries empty, which IsValid refuses, so the caller gets null; otherwise it owns the
// result.
Operation* Operation::CreateFromBattleFile(const String& fileName, int32_t kind) {
  auto operation = std::make_unique<Operation>(fileName, kind);
  if (Battle* battle = Battle::Load(fileName, kind)) {
    OperationEntry entry;
    entry.battle.AssignPointer(battle);
    operation->entries_.push_back(entry);
  }
  if (!operation->IsValid()) return nullptr;
  operation->Start();
  return operation.release();
}

bool Operation::IsValid() const {
  if (entries_.empty()) return false;
  for (const OperationEntry& entry : entries_) {
    const auto* battle = static_cast<const Battle*>(entry.battle.Get());
    if (!battle || !battle->IsValid()) return false;
    for (int32_t link : entry.next) {
      if (!IsLink(link, EntryCount())) return false;
    }
  }
  return true;
}

// Without entries, current_ is -1, the same value a finished operation has.
void Operation::Start() {
  current_ = entries_.empty() ? -1 : 0;
  fresh_ = true;
}

const Battle* Operation::GetBattle(int32_t entry) const {
  if (entry < 0 || entry >= EntryCount()) return nullptr;
  return static_cast<const Battle*>(entries_[static_cast<size_t>(entry)].battle.Get());
}

// An entry or level out of range gives -1, which reads the same as a link that ends the operation.
int32_t Operation::GetLink(int32_t entry, int32_t level) const {
  if (entry < 0 || entry >= EntryCount() || !IsOutcomeLevel(level)) return -1;
  return entries_[static_cast<size_t>(entry)].next[level];
}

// False means only that the level was no outcome level, and then nothing changes. If entry 0 links
// level 2 to entry 1, Advance(2) makes entry 1 current; a link of -1 finishes the operation. Once
// it is finished, further calls still answer true but do not move it.
bool Operation::Advance(int32_t level) {
  if (!IsOutcomeLevel(level)) {
    OutputDebugStringA(
        ("Operation::Advance() - " + std::to_string(level) + " is no outcome level; the operation stays where it is\n")
            .c_str());
    return false;
  }
  fresh_ = false;
  if (!IsFinished()) current_ = GetLink(current_, level);
  return true;
}

// Lists names without loading a battle. The file's own name goes in first, even when the file
// turns out to be missing or unreadable.
void Operation::AppendNamedFiles(const String& fileName, std::vector<String>& list) {
  list.push_back(fileName);
  // Tested before the file is opened, so a name outside the install directory is listed but never
  // read.
  if (!IsInstallFileName(fileName)) return;
  // Opened only to learn whether the file is there; a missing one ends here, before the parser is
  // asked for it.
  FILE* file = platform::OpenGameFile(fileName.GetNarrow(), "rb");
  if (!file) return;
  std::fclose(file);
  ParserClass parser;
  if (!parser.ParseFile(fileName)) return;
  std::string why;
  std::vector<int32_t> battles;
  // The result can be ignored: on failure the list stays empty and the loop below does nothing.
  BattleSections(parser, &battles, &why);
  for (int32_t i : battles) {
    if (const String* battleFile = BattleFileOf(parser, i)) list.push_back(*battleFile);
  }
}

void Operation::AppendFileNames(std::vector<String>& list) const {
  list.push_back(fileName_);
  for (const OperationEntry& entry : entries_) {
    if (const auto* battle = static_cast<const Battle*>(entry.battle.Get())) battle->AppendFileNames(list);
  }
}

// The static battle gives callers a reference that stays valid when no entry is current, so they
// need no null test.
const Battle& Operation::CurrentBattle() const {
  static const Battle none;
  const Battle* battle = GetBattle(current_);
  return battle ? *battle : none;
}

// Takes the fields in the order Write puts them out: the base part, the entry count, each battle
// with its links, then the current entry and the fresh flag. A change to one needs the same change
// in the other.
bool Operation::Read(ObjectStream& stream) {
  if (!Scenario::Read(stream)) return false;
  int32_t count = 0;
  stream.ReadInt32(count);
  // An entry is at least its battle's class name and its five links.
  if (!CheckCount(stream, "entry count", count, 24, kMaxEntries)) return false;
  for (int32_t i = 0; i < count; ++i) {
    String className;
    stream.ReadString(className);
    if (className != Battle::StaticClassInfo()->GetClassName()) {
      const std::string why = "holds a record \"" + LogText(className) + "\" where its battle belongs";
      return RefuseRecord(stream, "entry", i, why.c_str());
    }
    OperationEntry entry;
    auto* battle = new Battle();
    // Handed to the entry before it is read, so that it has a holder if the read fails.
    entry.battle.AssignPointer(battle);
    if (!battle->Read(stream)) return RefuseHeldRecord(stream, "the battle of entry", i);
    for (int32_t& link : entry.next) stream.ReadInt32(link);
    entries_.push_back(entry);
  }
  const std::string noEntry = "names no entry (-1 or 0 to " + std::to_string(count - 1) + ")";
  // Links may point forward to entries not yet read, so they are checked only once all entries are
  // in.
  for (size_t e = 0; e < entries_.size(); ++e) {
    for (int32_t k = 0; k < Battle::kOutcomeLevels; ++k) {
      const int32_t link = entries_[e].next[k];
      if (!IsLink(link, count)) {
        const std::string what = "link " + std::to_string(k) + " of entry " + std::to_string(e) + " =";
        return RefuseRecord(stream, what.c_str(), link, noEntry.c_str());
      }
    }
  }
  uint8_t fresh = 1;
  stream.ReadInt32(current_);
  stream.ReadByte(fresh);
  if (!IsLink(current_, count)) return RefuseRecord(stream, "current entry", current_, noEntry.c_str());
  fresh_ = fresh != 0;
  return !stream.HasFailed();
}

void Operation::Write(ObjectStream& stream) const {
  Scenario::Write(stream);
  stream.WriteInt32(EntryCount());
  for (const OperationEntry& entry : entries_) {
    if (entry.battle) entry.battle->Write(stream);
    for (int32_t link : entry.next) stream.WriteInt32(link);
  }
  stream.WriteInt32(current_);
  stream.WriteByte(fresh_ ? 1 : 0);
}

int32_t Operation::GetMemorySize() const {
  int32_t size = Scenario::GetMemorySize() + 8;
  for (const OperationEntry& entry : entries_) {
    size += 4 * Battle::kOutcomeLevels + 4 + (entry.battle ? entry.battle->GetMemorySize() : 0);
  }
  return size;
}

// Has to follow Write byte for byte: 4 for the entry count, 4 * 5 = 20 for the links of each entry
// plus its battle, then 4 for the current entry and 1 for the fresh flag.
int32_t Operation::GetStreamSize() const {
  int32_t size = Scenario::GetStreamSize() + 4;
  for (const OperationEntry& entry : entries_) {
    size += 4 * Battle::kOutcomeLevels + (entry.battle ? entry.battle->GetStreamSize() : 0);
  }
  return size + 4 + 1;
}

uint8_t Operation::GetChecksum() const {
  FileSetChecksum set;
  AddToChecksum(set);
  return set.Get();
}

void Operation::AddToChecksum(FileSetChecksum& set) const {
  // For a kind below kOperation the operation's own file name is left out, and only the battle
  // files count.
  if (kind_ >= kOperation) set.Add(fileName_);
  for (const OperationEntry& entry : entries_) {
    if (const auto* battle = static_cast<const Battle*>(entry.battle.Get())) set.Add(battle->GetFileName());
  }
}

const ClassInfo* Operation::StaticClassInfo() {
  static const ClassInfo info(Scenario::StaticClassInfo(), "Operation");
  return &info;
}

TQ_Util::Object* Operation::CreateFromStream(ObjectStream& stream) { return CreateAndRead<Operation>(stream); }

int32_t Operation::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace BK_GameSystem
