#pragma once
// What the session's messages (welcome, game set-up, file transfer) ask of
// the layers above the session besides what the session itself asks
// (net/NetHooks.h): the players manager's new host player, the options
// object and the current campaign. The program fills this hook set at
// start-up; the stand-ins answer as a machine with no campaign.
#include <cstdint>
#include <vector>

#include "core/String.h"

namespace TQ_Net {

// The set-up block of the game set-up message, field by field as the host's
// options hold it (see ScenarioData.h for the wire layout).
struct ScenarioSetup {
  int32_t gameKind = 0;
  int32_t timeLimit = 0;
  int32_t gameSpeed = 1;
  int32_t sideScoreLevel[2] = {1, 1};
  uint8_t realism[4] = {0, 0, 0, 0};
  int32_t hostSide = 0;
  int32_t setupLevel = 2;
  uint8_t customBattle = 0;
  uint8_t autoPause = 0;
  int32_t autoPauseSeconds = 60;
  uint8_t cameraWhilePaused = 1;
  uint32_t airDelay = 30000;
  uint32_t artilleryDelay = 30000;
  uint32_t navalDelay = 30000;
};

}  // namespace TQ_Net

struct SessionMessageHooks {
  // BKAI::CPlayerManager::SetLocalPlayer(name, side): player 0 becomes the
  // host with that name and side, player 1 takes the other side.
  void (*setLocalPlayer)(const String& name, int32_t side) = [](const String&, int32_t) {};
  // The options object's set-up fields, as the host sends them.
  TQ_Net::ScenarioSetup (*readSetup)() = [] { return TQ_Net::ScenarioSetup{}; };
  // Stores set-up fields already brought into their ranges, and the local
  // side, into the options object.
  void (*applySetup)(const TQ_Net::ScenarioSetup& setup, int32_t localSide) = [](const TQ_Net::ScenarioSetup&,
                                                                                 int32_t) {};
  // The current campaign's file name and checksum byte; false when there is
  // no current campaign.
  bool (*currentScenario)(String* fileName, uint8_t* checksum) = [](String*, uint8_t*) { return false; };
  // ChecksumBattleFile, ChecksumOperationFile or ChecksumCampaignFile by the
  // game kind 0, 1, 2: 0 when the scenario cannot be built.
  uint8_t (*scenarioChecksum)(int32_t gameKind, const String& fileName) = [](int32_t, const String&) {
    return uint8_t{0};
  };
  // Builds the scenario of the kind from the file and makes it the current
  // campaign; false when it cannot be built.
  bool (*loadScenario)(int32_t gameKind, const String& fileName) = [](int32_t, const String&) { return false; };
  // Every file the current campaign was built from, in order.
  std::vector<String> (*scenarioFiles)() = [] { return std::vector<String>{}; };
  // The files of the scenario of the game kind (0 battle, 1 operation, 2
  // campaign) named by the file, as this machine's copies name them: the
  // file itself, then a campaign's operations and an operation's battles.
  // A file this machine lacks names nothing further.
  std::vector<String> (*scenarioFileList)(int32_t gameKind, const String& fileName) =
      [](int32_t, const String& fileName) { return std::vector<String>{fileName}; };
};

void SetSessionMessageHooks(const SessionMessageHooks& hooks);
const SessionMessageHooks& GetSessionMessageHooks();
