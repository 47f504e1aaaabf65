/*
 * Builds a campaign from a campaign, operation or battle file, moves it forward as outcomes are
 * reported, and saves, restores and checksums it. The three creation functions differ only in how
 * they fill operations_; each ends in Finish, which validates, starts the campaign and lists its
 * files. Read restores a campaign without Finish, taking the progress from the stream instead of
 * calling Start. From then on current_ selects the operation that the battle getters see, and
 * ReportResult is what moves it. The free functions at the end keep the current campaign and work
 * out checksums and file lists without installing anything.
 */
#include "gamesystem/Campaign.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "core/ClassRegistry.h"
#include "core/FileHelpers.h"
#include "core/LogText.h"
#include "core/ObjectStream.h"
#include "core/ParserClass.h"
#include "gamesystem/ScenarioReading.h"
#include "gamesystem/World.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

ObjectRef GS_Campaign;

namespace BK_GameSystem {

namespace {

// Goes to the debugger output, not to GameSystemLog, where Battle::Load writes its refusals.
void RefuseCampaign(const String& fileName, const std::string& why) {
  OutputDebugStringA(("Campaign - " + LogText(fileName) + ": " + why + "\n").c_str());
}

// An operation file the campaign file names (text) under its key (name).
using NamedOperation = const ParserClass::Value*;

// The operation files the campaign file names, in order: the non-empty
// OPERATION_i keys it holds below NUMBER_OF_OPERATIONS (and below the most
// operations a campaign keeps). False, with why, when the file cannot be
// read or names no operations.
bool OperationFiles(ParserClass& parser, const String& fileName, std::vector<NamedOperation>* files, std::string* why) {
  if (!parser.ParseFile(fileName)) {
    *why = "there is no such file, or it cannot be read";
    return false;
  }
  if (!parser.SetKey(String("OPERATIONS"))) {
    *why = "there is no section OPERATIONS";
    return false;
  }
  const ParserClass::Value* count = parser.GetValue(String("NUMBER_OF_OPERATIONS"));
  if (!count) {
    *why = "section OPERATIONS has no NUMBER_OF_OPERATIONS";
    return false;
  }
  if (count->int_value <= 0) {
    *why = "NUMBER_OF_OPERATIONS " + std::to_string(count->int_value) + " is not above 0";
    return false;
  }
  // A count of 1200 looks up only OPERATION_0 to OPERATION_999; the operations beyond the limit
  // are dropped without failing the file.
  const int32_t keys = std::min(count->int_value, Campaign::kMaxOperations);
  for (const ParserClass::Value* path : NumberedValues(parser, "OPERATION_", keys)) {
    // An empty path is skipped like a missing key. When nothing is left the answer is still true
    // with an empty list, and Finish then refuses the campaign.
    if (!path->text.IsEmpty()) files->push_back(path);
  }
  return true;
}

}  // namespace

// Takes over the raw pointer: an invalid campaign is deleted on return, together with its hold on
// its operations, so a caller must not touch the pointer it passed in. Call it only after
// operations_ is filled, since both Start and BuildFileNames read that list.
Campaign* Campaign::Finish(Campaign* campaign) {
  std::unique_ptr<Campaign> held(campaign);
  if (!held->IsValid()) {
    // The file's own loader has said why it does not load.
    const char* why = !held->operations_.empty()  ? "an operation of it is invalid"
                      : held->kind_ == kCampaign  ? "it names no operation that loads"
                      : held->kind_ == kOperation ? "the operation does not load"
                                                  : "the battle does not load";
    RefuseCampaign(held->fileName_, why);
    return nullptr;
  }
  held->Start();
  held->BuildFileNames();
  return held.release();
}

Campaign* Campaign::CreateFromCampaignFile(const String& fileName, int32_t kind) {
  // Declared here and not inside OperationFiles because paths holds pointers to the parser's
  // values; the parser has to outlive the loop below.
  ParserClass parser;
  std::string why;
  std::vector<NamedOperation> paths;
  if (!OperationFiles(parser, fileName, &paths, &why)) {
    RefuseCampaign(fileName, why);
    return nullptr;
  }
  auto campaign = std::make_unique<Campaign>(fileName, kind);
  for (NamedOperation named : paths) {
    const std::string key = LogText(named->name) + " \"" + LogText(named->text) + "\"";
    // The path is checked before Operation::Load, which opens the file by that name. One refused
    // path or failed load gives up the whole campaign, and the unique_ptr frees the operations
    // already added.
    if (const char* why = WhyNotInstallFileName(named->text)) {
      RefuseCampaign(fileName, key + " " + why);
      return nullptr;
    }
    Operation* operation = Operation::Load(named->text, kind);
    if (!operation) {
      RefuseCampaign(fileName, key + " does not load");
      return nullptr;
    }
    campaign->operations_.emplace_back(operation);
  }
  return Finish(campaign.release());
}

Campaign* Campaign::CreateFromOperationFile(const String& fileName, int32_t kind) {
  auto campaign = std::make_unique<Campaign>(fileName, kind);
  // A failed load adds nothing, so operations_ stays empty and Finish both reports the refusal and
  // answers null.
  if (Operation* operation = Operation::Load(fileName, kind)) campaign->operations_.emplace_back(operation);
  return Finish(campaign.release());
}

Campaign* Campaign::CreateFromBattleFile(const String& fileName, int32_t kind) {
  auto campaign = std::make_unique<Campaign>(fileName, kind);
  if (Operation* operation = Operation::CreateFromBattleFile(fileName, kind)) {
    campaign->operations_.emplace_back(operation);
  }
  return Finish(campaign.release());
}

Campaign* Campaign::CreateForKind(const String& fileName, int32_t kind) {
  if (kind == kCampaign) return CreateFromCampaignFile(fileName, kind);
  if (kind == kOperation) return CreateFromOperationFile(fileName, kind);
  return CreateFromBattleFile(fileName, kind);
}

bool Campaign::IsValid() const {
  // Needed because the loop below would pass an empty list as valid.
  if (operations_.empty()) return false;
  for (const ObjectRef& operation : operations_) {
    if (!operation || !static_cast<const Operation*>(operation.Get())->IsValid()) return false;
  }
  return true;
}

// Resets only the campaign's own position. Results already recorded and the progress inside each
// operation are left as they are, so this does not rewind a campaign that has been played.
void Campaign::Start() {
  current_ = operations_.empty() ? -1 : 0;
  fresh_ = true;
}

const Operation* Campaign::GetOperation(int32_t index) const {
  // The -1 of a finished campaign falls out here, which is how CurrentOperation comes to answer
  // null.
  if (index < 0 || index >= OperationCount()) return nullptr;
  return static_cast<const Operation*>(operations_[static_cast<size_t>(index)].Get());
}

const Operation* Campaign::CurrentOperation() const { return GetOperation(current_); }

bool Campaign::IsCurrentOperationFresh() const {
  const Operation* operation = CurrentOperation();
  return operation && operation->IsFresh();
}

bool Campaign::ReportResult(int32_t level) {
  if (!IsOutcomeLevel(level)) {
    OutputDebugStringA(
        ("Campaign::ReportResult() - " + std::to_string(level) + " is no outcome level; nothing is recorded\n")
            .c_str());
    return false;
  }
  // Has to come before Advance: the place index is read from the current battle, and advancing
  // changes which battle that is. A second outcome at the same place replaces the first. On a
  // finished campaign the level goes under the place index of the empty battle, and nothing moves.
  results_[GetCurrentPlaceIndex()] = level;
  fresh_ = false;
  if (IsFinished()) return true;
  auto* operation = const_cast<Operation*>(CurrentOperation());
  operation->Advance(level);
  if (operation->IsFinished()) {
    // With 3 operations, finishing the last takes current_ from 2 to 3, which is turned into -1,
    // the one value IsFinished looks for.
    ++current_;
    if (current_ >= OperationCount()) current_ = -1;
  }
  return true;
}

int32_t Campaign::GetPlaceResult(int32_t placeIndex) const {
  const auto found = results_.find(placeIndex);
  return found == results_.end() ? -1 : found->second;
}

bool Campaign::SameProgress(const Campaign& other) const {
  if (fileName_ != other.fileName_ || kind_ != other.kind_ || current_ != other.current_ || fresh_ != other.fresh_ ||
      results_ != other.results_ || OperationCount() != other.OperationCount()) {
    return false;
  }
  // The counts were found equal above, so every index here is in range for both campaigns and
  // GetOperation can be dereferenced.
  for (int32_t i = 0; i < OperationCount(); ++i) {
    const Operation& mine = *GetOperation(i);
    const Operation& theirs = *other.GetOperation(i);
    if (mine.GetFileName() != theirs.GetFileName() || mine.CurrentEntry() != theirs.CurrentEntry() ||
        mine.IsFresh() != theirs.IsFresh() || mine.EntryCount() != theirs.EntryCount()) {
      return false;
    }
  }
  return true;
}

const Battle& Campaign::CurrentBattle() const {
  // One shared empty battle, so callers get a usable reference even when no operation is current
  // and need no null test.
  static const Battle none;
  const Operation* operation = CurrentOperation();
  return operation ? operation->CurrentBattle() : none;
}

// Appends without clearing, so it must run once per campaign: from Finish for a created one, or at
// the end of Read for a restored one.
void Campaign::BuildFileNames() {
  fileNames_.push_back(fileName_);
  for (const ObjectRef& operation : operations_) {
    static_cast<const Operation*>(operation.Get())->AppendFileNames(fileNames_);
  }
}

bool Campaign::Read(ObjectStream& stream) {
  if (!Scenario::Read(stream)) return false;
  int32_t count = 0;
  stream.ReadInt32(count);
  // An operation is at least its class name and its scenario part.
  if (!CheckCount(stream, "operation count", count, 24, kMaxOperations)) return false;
  for (int32_t i = 0; i < count; ++i) {
    String className;
    stream.ReadString(className);
    if (className != Operation::StaticClassInfo()->GetClassName()) {
      const std::string why = "holds a record \"" + LogText(className) + "\" where the operation belongs";
      return RefuseRecord(stream, "operation", i, why.c_str());
    }
    auto* operation = new Operation();
    // The list holds the operation before its record is read, so a failed read leaves it owned by
    // the campaign instead of leaking it.
    operations_.emplace_back(operation);
    if (!operation->Read(stream)) return RefuseHeldRecord(stream, "operation", i);
  }
  uint8_t fresh = 1;
  int32_t results = 0;
  stream.ReadInt32(current_);
  stream.ReadByte(fresh);
  fresh_ = fresh != 0;
  // With 3 operations, -1, 0, 1 and 2 pass; with none, only -1 does.
  if (current_ < -1 || current_ >= count) {
    const std::string why = "names no operation (-1 or 0 to " + std::to_string(count - 1) + ")";
    return RefuseRecord(stream, "current operation", current_, why.c_str());
  }
  stream.ReadInt32(results);
  if (!CheckCount(stream, "result count", results, 8)) return false;
  // One below the lowest place allowed, so that a first result at place -1 still counts as rising.
  int32_t previous = -2;
  for (int32_t i = 0; i < results; ++i) {
    int32_t place = 0;
    int32_t level = 0;
    stream.ReadInt32(place);
    stream.ReadInt32(level);
    if (place < -1 || place >= kPlaceCount) {
      const std::string why = "is no place (-1 or 0 to " + std::to_string(kPlaceCount - 1) + ")";
      return RefuseRecord(stream, "result place", place, why.c_str());
    }
    // Equal places are refused too, so a stream cannot give one place two results. Write meets
    // this order by itself because std::map iterates in ascending key order.
    if (place <= previous) {
      const std::string why = "follows place " + std::to_string(previous) + ": results stand in rising place order";
      return RefuseRecord(stream, "result place", place, why.c_str());
    }
    if (!IsOutcomeLevel(level)) return RefuseRecord(stream, "outcome level", level, "is not 0 to 4");
    results_[place] = level;
    previous = place;
  }
  // The single reads above are not checked one by one; a stream that ran short is caught here,
  // before the file list is built.
  if (stream.HasFailed()) return false;
  BuildFileNames();
  return true;
}

void Campaign::Write(ObjectStream& stream) const {
  Scenario::Write(stream);
  stream.WriteInt32(OperationCount());
  for (const ObjectRef& operation : operations_) operation->Write(stream);
  stream.WriteInt32(current_);
  stream.WriteByte(fresh_ ? 1 : 0);
  stream.WriteInt32(static_cast<int32_t>(results_.size()));
  for (const auto& [place, level] : results_) {
    stream.WriteInt32(place);
    stream.WriteInt32(level);
  }
}

int32_t Campaign::GetMemorySize() const {
  int32_t size = Scenario::GetMemorySize() + 12 + 16 * static_cast<int32_t>(results_.size());
  for (const ObjectRef& operation : operations_) size += 4 + operation->GetMemorySize();
  for (const String& name : fileNames_) size += 8 + static_cast<int32_t>(name.GetLength());
  return size;
}

// Must stay in step with Write: 4 bytes for the operation count, then after the operations 4 for
// current_, 1 for the fresh flag, 4 for the result count and 8 per result. Two results make that
// tail 25 bytes.
int32_t Campaign::GetStreamSize() const {
  int32_t size = Scenario::GetStreamSize() + 4;
  for (const ObjectRef& operation : operations_) size += operation->GetStreamSize();
  return size + 4 + 1 + 4 + 8 * static_cast<int32_t>(results_.size());
}

// One set is passed through all operations because a file combined twice by exclusive-or would
// cancel itself out. For the two smaller kinds the campaign's own name is the operation or battle
// file, so it is left to the operation to add.
uint8_t Campaign::GetChecksum() const {
  FileSetChecksum set;
  if (kind_ >= kCampaign) set.Add(fileName_);
  for (const ObjectRef& operation : operations_) static_cast<const Operation*>(operation.Get())->AddToChecksum(set);
  const uint8_t sum = set.Get();
  // 0 tells the other machine that the files are missing or invalid; a
  // good file set whose bytes happen to cancel out (one in 256) must not say
  // so, or the two machines could never agree on it.
  return sum == 0 && !operations_.empty() ? kCancelledOutChecksum : sum;
}

const ClassInfo* Campaign::StaticClassInfo() {
  static const ClassInfo info(Scenario::StaticClassInfo(), "Campaign");
  return &info;
}

TQ_Util::Object* Campaign::CreateFromStream(ObjectStream& stream) { return CreateAndRead<Campaign>(stream); }

int32_t Campaign::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// A result of 4, a major victory, gives level 0 when side 0 reports it and level 4 when side 1
// does, since side 1's victory is side 0's defeat.
int32_t OutcomeLevelOfResult(int32_t result, int32_t side) {
  if (!IsOutcomeLevel(result)) return -1;
  if (side == 0) return Battle::kOutcomeLevels - 1 - result;
  return side == 1 ? result : -1;
}

}  // namespace BK_GameSystem

BK_GameSystem::Campaign* CurrentCampaign() { return static_cast<BK_GameSystem::Campaign*>(GS_Campaign.Get()); }

void InstallCampaign(BK_GameSystem::Campaign* campaign) { GS_Campaign.AssignPointer(campaign); }

namespace {

uint8_t ChecksumOfKind(const String& fileName, int32_t kind) {
  // The reference holds a temporary campaign that is released on return; GS_Campaign is not
  // touched.
  ObjectRef campaign(BK_GameSystem::Campaign::CreateForKind(fileName, kind));
  return campaign ? campaign->GetChecksum() : 0;
}

}  // namespace

uint8_t ChecksumCampaignFile(const String& fileName) { return ChecksumOfKind(fileName, BK_GameSystem::kCampaign); }

uint8_t ChecksumOperationFile(const String& fileName) { return ChecksumOfKind(fileName, BK_GameSystem::kOperation); }

uint8_t ChecksumBattleFile(const String& fileName) { return ChecksumOfKind(fileName, BK_GameSystem::kSingleBattle); }

std::vector<String> ScenarioFileNames(const String& fileName, int32_t kind) {
  std::vector<String> files;
  // AppendNamedFiles lists the operation file itself as well, so it is not pushed here first.
  if (kind == BK_GameSystem::kOperation) {
    BK_GameSystem::Operation::AppendNamedFiles(fileName, files);
    return files;
  }
  files.push_back(fileName);
  if (kind != BK_GameSystem::kCampaign) return files;
  // The handle only tests that the file can be opened; the parser opens it again by name. A file
  // that cannot be opened is listed alone.
  FILE* file = platform::OpenGameFile(fileName.GetNarrow(), "rb");
  if (!file) return files;
  std::fclose(file);
  ParserClass parser;
  std::string why;
  std::vector<BK_GameSystem::NamedOperation> paths;
  // The result can be ignored: paths is filled only after every check has passed, so a failure
  // leaves it empty and the list holds just the campaign file.
  BK_GameSystem::OperationFiles(parser, fileName, &paths, &why);
  for (BK_GameSystem::NamedOperation named : paths) BK_GameSystem::Operation::AppendNamedFiles(named->text, files);
  return files;
}

bool AddCampaignToStream(ObjectStream& stream, BK_GameSystem::Campaign* campaign) {
  return campaign && stream.Add(campaign);
}
