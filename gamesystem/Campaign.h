#pragma once
// BK_GameSystem::Campaign: a chain of operations, and the one object the
// program plays through. A single battle is wrapped into a campaign of one
// operation of one battle, an operation file into a campaign of one
// operation. The campaign keeps which operation is being played (-1 once it
// is finished), whether any outcome has been reported, the outcome last
// reported at each place of the strategic map, and the list of every file it
// was built from (which the host of a network game sends to a client that
// lacks them).
//
// Campaign file (sectioned text, "game\campaigns\*.cmp"): OPERATIONS
// (NUMBER_OF_OPERATIONS, OPERATION_0 ..). An OPERATION_i that is missing is
// left out; one that does not load fails the whole campaign.
//
// Stream form after the scenario part: the operation count, each
// operation's record, the current operation (int32), the fresh flag (one
// byte), the number of results and per result, in ascending place index,
// the place index and the outcome level (int32 each).
//
// GS_Campaign holds the current campaign; the battle start, the players
// manager, the victory flags, the briefings and the strategic map read the
// current battle through it, and the debriefing reports each outcome to it.
#include <cstdint>
#include <map>
#include <vector>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "gamesystem/Operation.h"
#include "gamesystem/CurrentBattleGetters.h"
#include "gamesystem/Scenario.h"

class ObjectStream;

namespace BK_GameSystem {

class Campaign : public Scenario, public CurrentBattleGetters<Campaign> {
 public:
  // Most operations a campaign file or a stream may give a campaign.
  static constexpr int32_t kMaxOperations = 1000;

  Campaign() = default;
  Campaign(const String& fileName, int32_t kind) : Scenario(fileName, kind) {}

  // Creation: a started campaign, or null (with a diagnostic) when the file
  // does not give a valid one. The program passes kind 2, 1 and 0.
  static Campaign* CreateFromCampaignFile(const String& fileName, int32_t kind);
  static Campaign* CreateFromOperationFile(const String& fileName, int32_t kind);
  static Campaign* CreateFromBattleFile(const String& fileName, int32_t kind);
  // The creation function of the game kind (2 campaign, 1 operation, any
  // other a battle file).
  static Campaign* CreateForKind(const String& fileName, int32_t kind);

  // At least one operation, every one present and valid.
  bool IsValid() const;
  // The first operation is played next; no outcome reported yet.
  void Start();
  bool IsFinished() const { return current_ == -1; }
  bool IsFresh() const { return fresh_; }
  int32_t OperationCount() const { return static_cast<int32_t>(operations_.size()); }
  // The operation being played, -1 once finished.
  int32_t CurrentOperationIndex() const { return current_; }
  // The operation being played; null once finished.
  const Operation* CurrentOperation() const;
  const Operation* GetOperation(int32_t index) const;
  // The current operation's fresh flag: no outcome yet, a new operation
  // begins. False once finished.
  bool IsCurrentOperationFresh() const;
  // Records the outcome level (side 0's point of view) at the current place
  // and moves on: the operation along its link, the campaign to the next
  // operation when that one is finished. False, with a diagnostic and
  // nothing changed, for a level outside 0-4.
  bool ReportResult(int32_t level);
  // The outcome level last reported at the place, -1 for none.
  int32_t GetPlaceResult(int32_t placeIndex) const;
  const std::map<int32_t, int32_t>& GetResults() const { return results_; }
  // The campaign's own file, then per operation its file and its battles'.
  const std::vector<String>& GetFileNames() const { return fileNames_; }
  // Whether two campaigns are the same files at the same point of play:
  // file name, kind, current operation and entry, fresh flags and results.
  bool SameProgress(const Campaign& other) const;

  // The current battle of the current operation; a battle without world or
  // data (whose accessors answer their defaults) once finished.
  const Battle& CurrentBattle() const;
  int32_t GetCurrentPlaceIndex() const { return CurrentBattle().GetPlaceIndex(); }

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // Appends the stored operations, takes the stored progress and results
  // and rebuilds the file list. An operation without its record, more
  // operations or results than the data can hold, a current operation
  // outside -1 .. count - 1, a place outside -1..40, a level outside 0-4 or
  // results out of order fail the stream.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;
  // The exclusive-or of the bytes of the campaign file (for a campaign game)
  // and of every operation's files, each distinct file counted once (a
  // battle two operations play is one file); a campaign whose files cancel
  // out to 0 answers kCancelledOutChecksum, since 0 stands for missing files.
  uint8_t GetChecksum() const override;
  static constexpr uint8_t kCancelledOutChecksum = 0xFF;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

 private:
  // Finishes a creation: started and listed when valid, else null.
  static Campaign* Finish(Campaign* campaign);
  void BuildFileNames();

  std::vector<ObjectRef> operations_;
  int32_t current_ = -1;
  bool fresh_ = true;
  std::map<int32_t, int32_t> results_;
  std::vector<String> fileNames_;
};

// The outcome level (side 0's point of view, 0 major victory .. 4 major
// defeat) of a battle result on the players' scale (0 major defeat .. 4
// major victory) of `side`: 4 - result for side 0, the result for side 1, so
// both machines report the same level. -1 for a result outside 0-4 or a
// side outside 0-1.
int32_t OutcomeLevelOfResult(int32_t result, int32_t side);

}  // namespace BK_GameSystem

// The current campaign; null at start and when nothing is chosen.
extern ObjectRef GS_Campaign;
// GS_Campaign as a campaign; null when there is none.
BK_GameSystem::Campaign* CurrentCampaign();
// Makes `campaign` (may be null) the current campaign; the previous one is
// released.
void InstallCampaign(BK_GameSystem::Campaign* campaign);

// The checksum of the campaign made from the file with kind 2, 1 and 0;
// 0 when no campaign can be made from it.
uint8_t ChecksumCampaignFile(const String& fileName);
uint8_t ChecksumOperationFile(const String& fileName);
uint8_t ChecksumBattleFile(const String& fileName);

// The files of the scenario of kind 2, 1 or 0 named by the file, as the
// files on this machine name them: the file itself, then for a campaign each
// operation it names with that operation's battles, for an operation each
// battle it names (whether or not they load). A file that is missing names
// nothing further. A campaign made from the files lists no file outside it.
std::vector<String> ScenarioFileNames(const String& fileName, int32_t kind);

// Adds the campaign to the stream when it is not null; whether it was added.
bool AddCampaignToStream(ObjectStream& stream, BK_GameSystem::Campaign* campaign);
