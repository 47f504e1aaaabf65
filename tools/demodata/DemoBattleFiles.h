#pragma once
// The demo install's battle files and the files every battle start reads
// beside them: "game\battles\*.btl" (the demo battles the battle run plays,
// written in the scenario editor's layout), "game\battles\default.ext" (the
// enemy table and the console lines of every start) and a default
// "options.sav".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/demodata/DemoBattle.h"
#include "tools/demodata/DemoData.h"

namespace demodata {

// The battles, as game paths.
// The small battle on the demo world: the forces of DemoBattleForce.
inline constexpr const char* kDemoSmallBattleFile = "game\\battles\\Demo Scenario One.btl";
// The purchase points of the small battle's Allied side (the other sides
// and battles have none): the reserve rifle squad's price (its strength, 12)
// and a little over.
inline constexpr int32_t kDemoAlliedPurchasePoints = 30;
// The full battle of 280 soldiers on the demo world: DemoFullBattleForce.
inline constexpr const char* kDemoFullBattleFile = "game\\battles\\Demo Scenario Two.btl";
// The small battle's forces on the second demo world, in light fog, with
// follow-up links.
inline constexpr const char* kDemoSecondWorldBattleFile = "game\\battles\\Demo Scenario Three.btl";
inline constexpr const char* kDemoSettingsFile = "game\\battles\\default.ext";
inline constexpr const char* kDemoOptionsFile = "options.sav";

// Support kinds of a support list: 0-3 artillery, 4 naval, 5-8 air.
inline constexpr int32_t kSupportKinds = 9;

// What one battle file holds.
struct DemoBattleFileData {
  std::string path;       // game path of the file
  std::string name;       // the name in its first comment line
  std::string worldFile;  // WORLDFILE
  std::vector<DemoForceEntry> groups[2];
  std::vector<DemoForceEntry> reserves[2];
  // Deployment squares (x, z) of each side.
  std::vector<std::pair<int32_t, int32_t>> control[2];
  struct Location {
    int32_t control;  // 0, 1, or 2 for neither side
    int32_t x, z, points;
  };
  std::vector<Location> locations;
  int32_t support[2][kSupportKinds] = {};
  int32_t purchasePoints[2] = {0, 0};
  int32_t supplyStatus[2] = {1, 1};
  int32_t weather = 0;
  int32_t groundCondition = 0;
  // Side i's texts for its own outcomes: major victory .. major defeat.
  std::string victoryTexts[2][5];
  std::string briefings[2];
  // The LINKS section, written only when `hasLinks`.
  bool hasLinks = false;
  std::string links[5];
  // The side the computer holds its ground with when it plays it (it
  // counts its force the smaller), -1 when it attacks with either side;
  // the briefings are written for it. Not in the file: the game works it
  // out from the forces.
  int32_t holder = -1;
};

// What a demo battle is, told to each side: the briefing, and what winning
// and losing mean for it, as clauses the outcome texts are made from
// ("A major victory: <won>.").
struct DemoSideStory {
  const char* briefing;
  const char* won;
  const char* lost;
};
struct DemoBattleStory {
  int32_t holder;
  // What the two sides fight over, for the draw ("... for <contested> ...").
  const char* contested;
  DemoSideStory sides[2];
};
// Gives the battle the story's briefings, outcome texts and holder.
void TellDemoStory(DemoBattleFileData& battle, const DemoBattleStory& story);

// A side's deployment squares: every 10-unit map square that its deployment
// zone (DemoDeploymentZones, or the zones given) touches.
std::vector<std::pair<int32_t, int32_t>> DemoDeploymentSquares(int32_t side);
std::vector<std::pair<int32_t, int32_t>> DemoDeploymentSquares(int32_t side,
                                                               const std::vector<DemoDeploymentZone>& zones);
// The side that holds the demo world's victory location `location` at the
// start: the village road side 0's, the ford side 1's, the rest neither
// side's (2).
int32_t DemoVictoryLocationController(int32_t location);

// A game path in the "/" form the install writer takes.
std::string InstallRelativePath(const char* gamePath);

// A demo battle on `worldFile` with the forces `force` gives each side, one
// squad of the side's first type in reserve, the deployment squares and
// victory locations of the demo world and an artillery mission a side; the
// caller tells its story.
DemoBattleFileData DemoBattleOn(const char* path, const char* name, const char* worldFile,
                                std::vector<DemoForceEntry> (*force)(int32_t side));
// The three demo battles.
std::vector<DemoBattleFileData> DemoBattleFiles();
// The battle file's text, in the scenario editor's layout.
std::string BattleFileText(const DemoBattleFileData& battle);
// "default.ext": each side the other's enemy in slot 0, no console lines.
std::string DefaultSettingsText();
// The options file with every option at its default (125 bytes).
std::vector<uint8_t> DefaultOptionsFile();

// Writes the battle files, default.ext and options.sav.
bool WriteDemoBattleFiles(const InstallDir& dir);

}  // namespace demodata
