#pragma once
// An operation (or a campaign) played battle by battle through the battle
// run, as the screens around the battles would play it: before each battle
// the strategic map's hand-over (the players from the saved game once the
// campaign has an outcome, cleared when a new operation begins, then the
// battle's forces and purchase points added), the battle started from the
// campaign's current battle (a later battle of an operation under way takes
// its surviving groups from the saved game), played to its end and
// evaluated; then the debriefing's part: the outcome level reported to the
// campaign, which picks the next battle, and the automatic save while the
// campaign goes on.
//
// A run may stop after some battles (the save written) and another, in a
// fresh process, resume from that save.
#include <cstdint>
#include <string>
#include <vector>

#include "support/battlerun/BattleRun.h"

namespace battle_run {

inline constexpr const char* kDemoOperationFile = "game\\operations\\Demo Operation A.opn";
inline constexpr const char* kDemoCampaignFile = "game\\campaigns\\Demo Campaign.cmp";

struct OperationSettings {
  // The operation (kind 1) or campaign (kind 2) file; ignored when resuming.
  const char* file = kDemoOperationFile;
  int32_t kind = 1;
  // The saved game's name in its folder: runs that may overlap use names of
  // their own.
  std::string saveName = "default";
  // A saved game to go on from (a game path), or empty.
  std::string resumeFrom;
  // Stop after this many battles (-1: play until the campaign is finished).
  int32_t battleLimit = -1;
  // Each battle's own settings (seed, turn limit, local machine ...).
  BattleSettings battle;
};

// What one battle of the run came to.
struct OperationBattle {
  std::string battleFile;
  // The groups each side's player fielded.
  int32_t forces[2] = {0, 0};
  // The groups each side's player has left once the battle is evaluated:
  // the force list the next battle of the operation starts from.
  int32_t carried[2] = {0, 0};
  // The outcome level reported (side 0's view, 0 major victory).
  int32_t level = -1;
  std::string summary;
  std::vector<uint64_t> hashes;
};

class OperationRun {
 public:
  explicit OperationRun(const OperationSettings& settings) : settings_(settings) {}
  // Plays the battles; false (and why) when the operation or the save does
  // not load or a battle does not start.
  bool Play(std::string* whyNot);
  const std::vector<OperationBattle>& Battles() const { return battles_; }
  // Whether the campaign was finished when the run stopped.
  bool Finished() const { return finished_; }
  // The saved game's path (a game path).
  std::string SavePath() const;
  // How the run ended, for its summary: "finished", "saved in" the path, or
  // that the save after the last battle was refused.
  std::string Ending() const;

 private:
  bool PlayBattle(std::string* whyNot);

  OperationSettings settings_;
  std::vector<OperationBattle> battles_;
  bool finished_ = false;
  // Whether the automatic save after the last battle was written.
  bool saved_ = false;
};

}  // namespace battle_run
