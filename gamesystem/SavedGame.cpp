/*
 * Writes the state of a run between battles as one list of typed records, and reads it back with
 * checks before the state is put to use. ReadSavedGame walks the records with a single cursor in
 * the order WriteSavedGame appends them, so the two must change together. The readers share it:
 * IsSavedGameCurrent adds a comparison with the current campaign for play within a run, while
 * ResumeSavedGame instead validates the stored campaign and set-up and then overwrites AI_Options
 * and the current campaign. SaveGame and the two battle-start readers find the file through the
 * path AI_Options gives, so they depend on its SaveName and GameKind.
 */
#include "gamesystem/SavedGame.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/FileHelpers.h"
#include "core/LogText.h"
#include "core/ObjectStream.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Battle.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/Operation.h"
#include "gamesystem/ScenarioOptionsStreamer.h"
#include "opponent/CPlayer.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"

namespace BK_GameSystem {

namespace {

void Say(const String& path, const std::string& what) {
  OutputDebugStringA(("Saved game " + LogText(path) + ": " + what + "\n").c_str());
}

// Compares the class record by address, so an object of a derived class does not match, and null
// gives false. The static_casts further down rely on this test having passed first.
bool IsClass(const TQ_Util::Object* object, const ClassInfo* info) { return object && object->GetClassInfo() == info; }

// What stands where a record belongs: another record, or the file's end.
std::string Found(const TQ_Util::Object* object) {
  return object ? "a " + LogText(object->GetClassInfo()->GetClassName()) + " record stands in its place"
                : "the file ends before it";
}

// A name the save pop-up lets the player type: 1 to 19 letters, digits and
// spaces. Anything else could lead the next save out of its folder.
constexpr uint32_t kMaxSaveNameLength = 19;
// Only unaccented Latin letters pass, and no separator, dot or colon does, so an accepted name
// cannot hold a folder or a drive.
bool IsSaveName(const String& name) {
  if (name.IsEmpty() || name.GetLength() > kMaxSaveNameLength) return false;
  for (char16_t c : name.View()) {
    const bool fits = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u' ';
    if (!fits) return false;
  }
  return true;
}

// Where the folders a save name holds would lead the next save, written in
// the save folder of the game kind: out of the install directory, out of
// the save folder, or (null) nowhere outside it.
const char* WhereFoldersLead(const String& name, int32_t gameKind) {
  // Only the folders are walked; the text after the last separator is the file's own name and does
  // not change the depth. Example: with the folder "game\save\campaigns\" (depth 3), "a\..\..\b"
  // goes 1, 0, -1 and leads out of the save folder, while "..\..\..\..\b" reaches -4 and leaves
  // the install directory.
  const std::u16string_view text = name.View();
  if (text.empty()) return nullptr;
  // A ':' (a drive, or a file's stream) is no character of a save name: it is
  // refused as such, not said to lead out, which it does only as a drive.
  if (text[0] == u'\\' || text[0] == u'/') return "leaves the install directory";
  // A scratch options object yields the folder for the save's own game kind without touching
  // AI_Options. SnapshotFault has range-checked the kind by the time it calls here.
  TQ_AI::AIOptionsC probe;
  probe.GameKind = gameKind;
  const std::string folder = probe.GetSaveFolder().GetNarrow();
  const int32_t folderDepth = static_cast<int32_t>(std::count(folder.begin(), folder.end(), '\\'));
  // The depth below the save folder after each folder of the name.
  int32_t depth = 0;
  // The lowest point is kept apart from the final depth, because a name can climb out and come
  // down again: "..\x\b" ends at depth 0 but has been at -1.
  int32_t lowest = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\' && text[i] != u'/') continue;
    const std::u16string_view part = text.substr(start, i - start);
    if (part == u"..") {
      // The depth is lowered first and then compared, so the new level counts. Empty parts (a
      // doubled separator) and "." leave the depth alone.
      lowest = std::min(lowest, --depth);
    } else if (!part.empty() && part != u".") {
      ++depth;
    }
    start = i + 1;
  }
  // The farther exit is tested first, since a name that passes the install directory's level also
  // satisfies the test below.
  if (lowest < -folderDepth) return "leaves the install directory";
  if (lowest < 0) return "leads out of the save folder";
  return nullptr;
}

// The first of the snapshot's values the options cannot take, with its
// name, value and the values it may have; empty when every one fits.
std::string SnapshotFault(const _ScenarioOptionsStreamer& s) {
  // One row of the range table; both limits are themselves allowed values.
  struct Field {
    const char* name;
    int64_t value, lo, hi;
  };
  const int64_t minDelay = TQ_AI::AIOptionsC::kMinSupportDelay;
  const int64_t maxDelay = TQ_AI::AIOptionsC::kMaxSupportDelay;
  const Field fields[] = {
      {"PlayerSide", s.PlayerSide, 0, 1},
      {"SideScoreLevel[0]", s.SideScoreLevel[0], 0, 2},
      {"SideScoreLevel[1]", s.SideScoreLevel[1], 0, 2},
      {"TimeLimit", s.TimeLimit, 0, 3},
      {"GameKind", s.GameKind, kOperation, kCampaign},
      {"AccuracyLevel", s.AccuracyLevel, 0, 9},
      {"GameSpeed", s.GameSpeed, 0, 2},
      {"AirSupportDelay", s.AirSupportDelay, minDelay, maxDelay},
      {"ArtillerySupportDelay", s.ArtillerySupportDelay, minDelay, maxDelay},
      {"NavalSupportDelay", s.NavalSupportDelay, minDelay, maxDelay},
  };
  // The first row out of range, in table order, ends the check. A GameSpeed of 2 passes, while 3
  // gives "GameSpeed 3 is out of range 0 to 2".
  for (const Field& f : fields) {
    if (f.value < f.lo || f.value > f.hi) {
      return std::string(f.name) + " " + std::to_string(f.value) + " is out of range " + std::to_string(f.lo) + " to " +
             std::to_string(f.hi);
    }
  }
  // IsSaveName alone decides whether the name is accepted; the lines below only choose the wording
  // of the refusal, so a new rule belongs there.
  if (IsSaveName(s.SaveName)) return std::string();
  const std::string name = "SaveName \"" + LogText(s.SaveName) + "\"";
  if (s.SaveName.IsEmpty()) return "SaveName is empty";
  if (s.SaveName.GetLength() > kMaxSaveNameLength) {
    return name + " is longer than " + std::to_string(kMaxSaveNameLength) + " characters";
  }
  if (const char* where = WhereFoldersLead(s.SaveName, s.GameKind)) return name + " " + where;
  // What is left is a name of fitting length that leads nowhere outside, such as "a:b" or "a\b".
  return name + " holds a character other than letters, digits and spaces";
}

// What makes a campaign read from a save invalid (Campaign::IsValid).
std::string WhyCampaignInvalid(const Campaign& campaign) {
  // Meant for a campaign that has already failed IsValid; it searches for the cause and has no
  // answer for a valid one.
  if (campaign.OperationCount() == 0) return "it has no operation";
  for (int32_t o = 0; o < campaign.OperationCount(); ++o) {
    const Operation* operation = campaign.GetOperation(o);
    if (!operation || operation->EntryCount() == 0) return "operation " + std::to_string(o) + " has no battle";
    for (int32_t e = 0; e < operation->EntryCount(); ++e) {
      const Battle* battle = operation->GetBattle(e);
      const std::string why = battle ? battle->WhyInvalid() : "it is missing";
      if (!why.empty()) {
        return "the battle of entry " + std::to_string(e) + " of operation " + std::to_string(o) +
               " is invalid: " + why;
      }
    }
  }
  // Links are not examined here. They are named by elimination, once every operation has entries
  // and every battle is present and valid.
  return "an operation links to an entry it does not have";
}

}  // namespace

// The records gather in the stream and reach the disk only at WriteFile, so the early returns
// leave an older save alone. The order of the calls below is the order ReadSavedGame demands.
bool WriteSavedGame(const String& path) {
  if (!AI_Options) {
    Say(path, "there are no options to record; nothing is written");
    return false;
  }
  ObjectStream stream;
  AddCampaignToStream(stream, CurrentCampaign());
  AI_Options->AddScenarioOptions(stream);
  if (!ThePlayerManager->AddPlayersToStream(stream)) {
    Say(path, "a player cannot be recorded; nothing is written");
    return false;
  }
  scenario* battle = GetCurrentScenario();
  if (!battle || !battle->save_to_archive(stream)) {
    Say(path, "the battle's groups and soldiers cannot be recorded; nothing is written");
    return false;
  }
  // The object stream writes a temporary file and renames it over the old.
  return stream.WriteFile(path);
}

bool SaveGame() { return AI_Options && WriteSavedGame(AI_Options->GetSaveFilePath()); }

bool SaveGameAs(const String& name) {
  if (!AI_Options) return false;
  // SaveName is swapped just long enough to build the path and is put back before the write. The
  // options therefore hold their usual name when they are recorded, not the typed one.
  const String kept = AI_Options->SaveName;
  AI_Options->SaveName = name;
  const String path = AI_Options->GetSaveFilePath();
  AI_Options->SaveName = kept;
  return WriteSavedGame(path);
}

// The cursor i moves past a record only after its class has been checked. The results gather in a
// local, so a refusal part way leaves *out untouched.
bool ReadSavedGame(const String& path, SavedGame* out) {
  ObjectStream stream;
  if (!stream.ReadFile(path)) {
    Say(path, FileSizeByName(path) <= 0 ? "there is no such file, or it is empty"
                                        : "it does not read whole (the lines above say why); nothing is taken from it");
    return false;
  }
  SavedGame game;
  const int32_t count = stream.GetCount();
  int32_t i = 0;
  const auto at = [&stream](int32_t index) { return stream.GetAt(static_cast<uint32_t>(index)); };
  // The campaign is the one optional record; without it, the set-up record must come first.
  if (i < count && IsClass(at(i), Campaign::StaticClassInfo())) game.campaign = ObjectRef(at(i++));
  if (i >= count || !IsClass(at(i), _ScenarioOptionsStreamer::StaticClassInfo())) {
    Say(path, "the set-up record is missing: " + Found(at(i)));
    return false;
  }
  game.options = ObjectRef(at(i++));
  while (i < count && IsClass(at(i), BKAI::CPlayer::StaticClassInfo())) game.players.emplace_back(at(i++));
  if (game.players.empty()) {
    Say(path, "no player is recorded: " + Found(at(i)));
    return false;
  }
  if (i >= count || !IsClass(at(i), scenario::StaticClassInfo())) {
    Say(path, "the battle record is missing: " + Found(at(i)));
    return false;
  }
  // The count comes from the battle record itself and is compared with the groups actually found.
  // Zero groups are accepted when the battle record is the last one.
  const int32_t groups = static_cast<const scenario*>(at(i++))->num_groups;
  // The loop runs to the end of the file, not to the announced count, so surplus records are
  // noticed. Each turn takes one group and its soldiers: an initial_count of 10 uses up 11
  // records.
  for (; i < count; ++game.groups) {
    if (!IsClass(at(i), full_group::StaticClassInfo())) {
      // Past the groups the battle record counts, the record is one too many
      // rather than a group that is missing (more groups than it counts are
      // told below, once counted).
      if (game.groups >= groups) {
        Say(path, "the file holds more records than its counts announce: a " +
                      LogText(at(i)->GetClassInfo()->GetClassName()) +
                      " record stands after the last one counted (the battle record counts " + std::to_string(groups) +
                      " groups)");
      } else {
        Say(path, "group " + std::to_string(game.groups) + " is missing: " + Found(at(i)));
      }
      return false;
    }
    // The group says how many soldiers must follow it. One soldier too many is not caught here but
    // on the next turn, where a group is expected.
    const int32_t members = static_cast<const full_group*>(at(i++))->initial_count;
    for (int32_t m = 0; m < members; ++m, ++i) {
      if (i >= count || !IsClass(at(i), soldier::StaticClassInfo())) {
        Say(path, "group " + std::to_string(game.groups) + " lacks soldier " + std::to_string(m) + " of its " +
                      std::to_string(members) + ": " + Found(at(i)));
        return false;
      }
    }
  }
  // Reached when the records ran out exactly at the end of a group; a count too low or too high is
  // refused alike.
  if (game.groups != groups) {
    Say(path, "the battle record counts " + std::to_string(groups) + " groups, the file holds " +
                  std::to_string(game.groups));
    return false;
  }
  // A null `out` makes the call a pure check of the file.
  if (out) *out = std::move(game);
  return true;
}

bool IsSavedGameCurrent(const String& path) {
  const Campaign* current = CurrentCampaign();
  if (!current) return false;
  SavedGame game;
  if (!ReadSavedGame(path, &game)) return false;
  // A save made without a campaign is sound to ReadSavedGame but gives null here, and is refused
  // like one from another point of play.
  const auto* saved = static_cast<const Campaign*>(game.campaign.Get());
  if (!saved || !saved->SameProgress(*current)) {
    Say(path, "it was written at another point of play; it is not used");
    return false;
  }
  return true;
}

bool LoadSavedPlayers() {
  if (!AI_Options) return false;
  const String path = AI_Options->GetSaveFilePath();
  // The check comes first, so a stale or damaged save does not reach the player manager. A load
  // that yields no players also counts as false.
  return IsSavedGameCurrent(path) && ThePlayerManager->LoadPlayersFromFile(path) > 0;
}

String SavedGamePathForBattleStart() {
  if (!AI_Options) return String();
  const String path = AI_Options->GetSaveFilePath();
  return IsSavedGameCurrent(path) ? path : String();
}

// All the refusals come before the first assignment to the options, and new checks belong up there
// too, or a refused save would leave the set-up half changed.
bool ResumeSavedGame(const String& path) {
  SavedGame game;
  if (!AI_Options || !ReadSavedGame(path, &game)) return false;
  auto* campaign = static_cast<Campaign*>(game.campaign.Get());
  if (!campaign || !campaign->IsValid() || campaign->IsFinished()) {
    // The middle case is told by elimination: a campaign that is present and valid can only have
    // come here because it is finished.
    Say(path, !campaign             ? "it holds no campaign to go on with"
              : campaign->IsValid() ? "its campaign is finished: there is nothing to go on with"
                                    : "its campaign is invalid: " + WhyCampaignInvalid(*campaign));
    return false;
  }
  // The reference is sound because ReadSavedGame succeeds only with a set-up record of exactly
  // this class. It points into `game`, which lives to the end of the function.
  const auto& snapshot = *static_cast<const _ScenarioOptionsStreamer*>(game.options.Get());
  const std::string fault = SnapshotFault(snapshot);
  if (!fault.empty()) {
    Say(path, "its set-up is refused: " + fault);
    return false;
  }
  TQ_AI::AIOptionsC& options = *AI_Options;
  options.PlayerSide = snapshot.PlayerSide;
  options.SideScoreLevel[0] = snapshot.SideScoreLevel[0];
  options.SideScoreLevel[1] = snapshot.SideScoreLevel[1];
  options.TimeLimit = snapshot.TimeLimit;
  options.MoraleOff = snapshot.MoraleOff;
  options.FixedSoldierAttributes = snapshot.FixedSoldierAttributes;
  options.ShowAllUnits = snapshot.ShowAllUnits;
  options.VictoryLocationHold = snapshot.VictoryLocationHold;
  options.GameKind = snapshot.GameKind;
  options.AccuracyLevel = snapshot.AccuracyLevel;
  options.GameSpeed = snapshot.GameSpeed;
  options.ScenarioName = snapshot.ScenarioName;
  options.ExtraName = snapshot.ExtraName;
  // From here on the options' save path follows the stored name, not `path`. A game resumed from a
  // named save therefore goes on saving under the name that was in the options when it was
  // written.
  options.SaveName = snapshot.SaveName;
  options.SetAirSupportDelay(snapshot.AirSupportDelay);
  options.SetArtillerySupportDelay(snapshot.ArtillerySupportDelay);
  options.SetNavalSupportDelay(snapshot.NavalSupportDelay);
  InstallCampaign(campaign);
  ThePlayerManager->LoadPlayersFromFile(path);
  return true;
}

}  // namespace BK_GameSystem
