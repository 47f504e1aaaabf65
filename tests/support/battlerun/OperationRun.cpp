/*
 * Plays an operation or campaign as a chain of battles, each in a BattleRun of its own, and keeps
 * one record per battle. Play sets up the players, resumes a save or installs a new campaign, then
 * calls PlayBattle until the campaign is finished or the battle limit is reached. The battles are
 * linked through the global campaign and player manager, so the steps around each run must keep
 * their order.
 */
#include "support/battlerun/OperationRun.h"

#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/SavedGame.h"
#include "opponent/CPlayerManager.h"
#include "screens/StrategicScreen.h"

namespace battle_run {

std::string OperationRun::SavePath() const { return AI_Options ? AI_Options->GetSaveFilePath().GetNarrow() : ""; }

std::string OperationRun::Ending() const {
  // Tested first because saved_ is false after the battle that finishes a campaign, which would
  // otherwise read as a refused save.
  if (finished_) return "finished";
  if (battles_.empty()) return "no battle played";
  return saved_ ? "saved in " + SavePath() : "not saved: the save to " + SavePath() + " was refused";
}

bool OperationRun::Play(std::string* whyNot) {
  auto refuse = [whyNot](const char* why) {
    if (whyNot) *whyNot = why;
    return false;
  };
  if (!AI_Options) return refuse("the program has not started");
  ThePlayerManager->CreatePlayers();
  ThePlayerManager->SetupVersusComputer();
  if (!settings_.resumeFrom.empty()) {
    if (!BK_GameSystem::ResumeSavedGame(String(settings_.resumeFrom.c_str()))) {
      return refuse("the saved game does not go on");
    }
  } else {
    AI_Options->GameKind = settings_.kind;
    AI_Options->SaveName = String(settings_.saveName.c_str());
    InstallCampaign(BK_GameSystem::Campaign::CreateForKind(String(settings_.file), settings_.kind));
    if (!CurrentCampaign()) return refuse("the operation does not load");
  }
  // A negative limit means none. The count covers this run only: with a limit of 2, a resumed run
  // plays up to two more battles, and 0 plays none.
  while (!CurrentCampaign()->IsFinished() &&
         (settings_.battleLimit < 0 || static_cast<int32_t>(battles_.size()) < settings_.battleLimit)) {
    if (!PlayBattle(whyNot)) return false;
  }
  finished_ = CurrentCampaign()->IsFinished();
  return true;
}

bool OperationRun::PlayBattle(std::string* whyNot) {
  BK_GameSystem::Campaign& campaign = *CurrentCampaign();
  // The strategic map's hand-out: once the campaign has an outcome, the
  // players stand as the last battle left them; a new operation starts them
  // afresh.
  StrategicScreen::HandOutBattleForces();
  FacePlayersFromTheirZones();

  OperationBattle record;
  record.battleFile = campaign.GetCurrentBattleFileName().GetNarrow();
  for (int32_t side = 0; side < 2; ++side) {
    record.forces[side] = ThePlayerManager->ForceListOfPlayer(ThePlayerManager->PlayerOfSide(side)).TotalGroups();
  }
  // A copy, so the campaign flag stays out of the settings shared by the battles.
  BattleSettings settings = settings_.battle;
  settings.campaignBattle = true;
  BattleRun run(settings);
  if (!run.Start(whyNot)) return false;
  run.RunToEnd();
  record.summary = run.Summary();
  record.hashes = run.Hashes();
  // The debriefing: side 0's result as the outcome level (no result counts
  // as a draw), then the automatic save while the campaign goes on.
  for (int32_t side = 0; side < 2; ++side) {
    record.carried[side] = ThePlayerManager->ForceListOfPlayer(ThePlayerManager->PlayerOfSide(side)).TotalGroups();
  }
  record.level = BK_GameSystem::OutcomeLevelOfResult(run.Result(0), 0);
  if (record.level < 0) record.level = 2;
  campaign.ReportResult(record.level);
  // A finished campaign skips the save, and saved_ then drops any true left by an earlier battle.
  saved_ = !campaign.IsFinished() && BK_GameSystem::SaveGame();
  run.Finish();
  battles_.push_back(record);
  return true;
}

}  // namespace battle_run
