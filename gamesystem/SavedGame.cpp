#include "gamesystem/SavedGame.h"

#include <string>

#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/ObjectStream.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/ScenarioOptionsStreamer.h"
#include "opponent/CPlayer.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"

namespace BK_GameSystem {

namespace {

void Say(const String& path, const std::string& what) {
  OutputDebugStringA(("Saved game " + std::string(path.GetNarrow()) + ": " + what + "\n").c_str());
}

bool IsClass(const TQ_Util::Object* object, const ClassInfo* info) { return object && object->GetClassInfo() == info; }

// A name the save pop-up lets the player type: 1 to 19 letters, digits and
// spaces. Anything else could lead the next save out of its folder.
bool IsSaveName(const String& name) {
  if (name.IsEmpty() || name.GetLength() > 19) return false;
  for (char16_t c : name.View()) {
    const bool fits = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u' ';
    if (!fits) return false;
  }
  return true;
}

// Whether the snapshot's values are ones the options can take.
bool SnapshotInRange(const _ScenarioOptionsStreamer& s) {
  const auto in = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
  const auto delay = [](uint32_t ms) {
    return ms >= TQ_AI::AIOptionsC::kMinSupportDelay && ms <= TQ_AI::AIOptionsC::kMaxSupportDelay;
  };
  return in(s.PlayerSide, 0, 1) && in(s.SideScoreLevel[0], 0, 2) && in(s.SideScoreLevel[1], 0, 2) &&
         in(s.TimeLimit, 0, 3) && in(s.GameKind, kOperation, kCampaign) && in(s.AccuracyLevel, 0, 9) &&
         in(s.GameSpeed, 0, 2) && delay(s.AirSupportDelay) && delay(s.ArtillerySupportDelay) &&
         delay(s.NavalSupportDelay) && IsSaveName(s.SaveName);
}

}  // namespace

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
  const String kept = AI_Options->SaveName;
  AI_Options->SaveName = name;
  const String path = AI_Options->GetSaveFilePath();
  AI_Options->SaveName = kept;
  return WriteSavedGame(path);
}

bool ReadSavedGame(const String& path, SavedGame* out) {
  ObjectStream stream;
  if (!stream.ReadFile(path)) {
    Say(path, "missing, cut or damaged; nothing is taken from it");
    return false;
  }
  SavedGame game;
  const int32_t count = stream.GetCount();
  int32_t i = 0;
  const auto at = [&stream](int32_t index) { return stream.GetAt(static_cast<uint32_t>(index)); };
  if (i < count && IsClass(at(i), Campaign::StaticClassInfo())) game.campaign = ObjectRef(at(i++));
  if (i >= count || !IsClass(at(i), _ScenarioOptionsStreamer::StaticClassInfo())) {
    Say(path, "the set-up record is missing");
    return false;
  }
  game.options = ObjectRef(at(i++));
  while (i < count && IsClass(at(i), BKAI::CPlayer::StaticClassInfo())) game.players.emplace_back(at(i++));
  if (game.players.empty()) {
    Say(path, "no player is recorded");
    return false;
  }
  if (i >= count || !IsClass(at(i), scenario::StaticClassInfo())) {
    Say(path, "the battle record is missing");
    return false;
  }
  const int32_t groups = static_cast<const scenario*>(at(i++))->num_groups;
  for (; i < count; ++game.groups) {
    if (!IsClass(at(i), full_group::StaticClassInfo())) {
      Say(path, "a record stands where a group belongs");
      return false;
    }
    const int32_t members = static_cast<const full_group*>(at(i++))->initial_count;
    for (int32_t m = 0; m < members; ++m, ++i) {
      if (i >= count || !IsClass(at(i), soldier::StaticClassInfo())) {
        Say(path, "a group lacks its soldiers");
        return false;
      }
    }
  }
  if (game.groups != groups) {
    Say(path, "the battle record counts " + std::to_string(groups) + " groups, the file holds " +
                  std::to_string(game.groups));
    return false;
  }
  if (out) *out = std::move(game);
  return true;
}

bool IsSavedGameCurrent(const String& path) {
  const Campaign* current = CurrentCampaign();
  if (!current) return false;
  SavedGame game;
  if (!ReadSavedGame(path, &game)) return false;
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
  return IsSavedGameCurrent(path) && ThePlayerManager->LoadPlayersFromFile(path) > 0;
}

String SavedGamePathForBattleStart() {
  if (!AI_Options) return String();
  const String path = AI_Options->GetSaveFilePath();
  return IsSavedGameCurrent(path) ? path : String();
}

bool ResumeSavedGame(const String& path) {
  SavedGame game;
  if (!AI_Options || !ReadSavedGame(path, &game)) return false;
  auto* campaign = static_cast<Campaign*>(game.campaign.Get());
  if (!campaign || !campaign->IsValid() || campaign->IsFinished()) {
    Say(path, "it holds no campaign to go on with");
    return false;
  }
  const auto& snapshot = *static_cast<const _ScenarioOptionsStreamer*>(game.options.Get());
  if (!SnapshotInRange(snapshot)) {
    Say(path, "its set-up is out of range");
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
  options.SaveName = snapshot.SaveName;
  options.SetAirSupportDelay(snapshot.AirSupportDelay);
  options.SetArtillerySupportDelay(snapshot.ArtillerySupportDelay);
  options.SetNavalSupportDelay(snapshot.NavalSupportDelay);
  InstallCampaign(campaign);
  ThePlayerManager->LoadPlayersFromFile(path);
  return true;
}

}  // namespace BK_GameSystem
