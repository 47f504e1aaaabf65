// battle_run: the demo battle played headless in a process of its own.
// Prints the one-line summary; with --hashes FILE, writes the state hash of
// every step to FILE (one per line, in hex) for the determinism tests.
//   battle_run [--seed N] [--steps N] [--side S] [--full] [--battle FILE] [--computer 1|both]
//              [--hashes FILE] [--session] [--host PORT | --join HOST:PORT]
//              [--delay MS] [--save-replay FILE] [--replay FILE] [--orders-every N]
//              [--operation FILE | --campaign FILE | --resume SAVE]
//              [--battles N] [--save-name NAME] [--deployment N] [--warm-up N]
// --battle plays another battle file (a game path of the install).
// --session runs the orders through this process's lock-step session;
// --host and --join play the battle over a link with another battle_run,
// each giving the orders of its own side (the host side 0, the client side
// 1); --delay holds back every message by a random 0..MS ms; --orders-every
// has each side move a squad every N turns besides the plan.
// With --computer 1 the computer plays side 1 against a side 0 that does
// nothing; with --computer both it plays both sides.
// With --operation or --campaign it plays that file battle by battle (one
// summary line per battle, the hashes of every battle in a row); --battles N
// stops after N battles with the game saved under --save-name, and --resume
// SAVE goes on from such a save.
// --deployment N has the players deploy for N turns before the battle begins
// (each side's first tank or gun section moved forward on the first).
// --warm-up N first plays N turns of another battle in the same process (the
// small one, the computer on both sides), then the battle asked for.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/Replay.h"
#include "support/battlerun/BattleRun.h"
#include "support/battlerun/OperationRun.h"

namespace {

bool WriteHashes(const char* hashFile, const std::vector<uint64_t>& hashes) {
  FILE* out = std::fopen(hashFile, "w");
  if (!out) {
    std::fprintf(stderr, "battle_run: cannot write %s\n", hashFile);
    return false;
  }
  for (uint64_t hash : hashes) std::fprintf(out, "%016llx\n", static_cast<unsigned long long>(hash));
  std::fclose(out);
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: battle_run [--seed N] [--steps N] [--side 0|1] [--full] [--battle FILE] [--computer 1|both]\n"
               "                  [--hashes FILE] [--session] [--host PORT | --join HOST:PORT] [--delay MS] [--save-replay FILE]\n"
               "                  [--replay FILE] [--orders-every N]\n"
               "                  [--operation FILE | --campaign FILE | --resume SAVE] [--battles N] [--save-name NAME]\n"
               "                  [--deployment N] [--warm-up N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  battle_run::BattleSettings settings;
  battle_run::OperationSettings operation;
  bool operationMode = false;
  const char* hashFile = nullptr;
  const char* saveReplay = nullptr;
  bool sideGiven = false;
  int32_t warmUpTurns = 0;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
      settings.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--steps") == 0 && hasValue) {
      settings.stepLimit = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--side") == 0 && hasValue) {
      settings.local = battle_run::LocalSettingsOfSide(std::atoi(argv[++i]) == 1 ? 1 : 0);
      sideGiven = true;
    } else if (std::strcmp(argv[i], "--full") == 0) {
      settings.battleFile = battle_run::kFullBattleFile;
    } else if (std::strcmp(argv[i], "--computer") == 0 && hasValue) {
      const bool both = std::strcmp(argv[++i], "both") == 0;
      settings.computer[0] = both;
      settings.computer[1] = true;
    } else if (std::strcmp(argv[i], "--battle") == 0 && hasValue) {
      settings.battleFile = argv[++i];
    } else if (std::strcmp(argv[i], "--hashes") == 0 && hasValue) {
      hashFile = argv[++i];
    } else if (std::strcmp(argv[i], "--session") == 0) {
      settings.mode = battle_run::RunMode::Session;
    } else if (std::strcmp(argv[i], "--host") == 0 && hasValue) {
      settings.mode = battle_run::RunMode::Host;
      settings.port = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--join") == 0 && hasValue) {
      const std::string target = argv[++i];
      const size_t colon = target.rfind(':');
      if (colon == std::string::npos || colon == 0) return Usage();
      settings.mode = battle_run::RunMode::Client;
      settings.hostAddress = target.substr(0, colon);
      settings.port = std::atoi(target.c_str() + colon + 1);
    } else if (std::strcmp(argv[i], "--orders-every") == 0 && hasValue) {
      settings.ordersEvery = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--delay") == 0 && hasValue) {
      settings.maxDelayMs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--save-replay") == 0 && hasValue) {
      saveReplay = argv[++i];
    } else if (std::strcmp(argv[i], "--replay") == 0 && hasValue) {
      settings.replayFile = argv[++i];
      settings.mode = battle_run::RunMode::Session;
    } else if ((std::strcmp(argv[i], "--operation") == 0 || std::strcmp(argv[i], "--campaign") == 0) && hasValue) {
      operationMode = true;
      operation.kind = argv[i][2] == 'o' ? 1 : 2;
      operation.file = argv[++i];
    } else if (std::strcmp(argv[i], "--resume") == 0 && hasValue) {
      operationMode = true;
      operation.resumeFrom = argv[++i];
    } else if (std::strcmp(argv[i], "--battles") == 0 && hasValue) {
      operation.battleLimit = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--save-name") == 0 && hasValue) {
      operation.saveName = argv[++i];
    } else if (std::strcmp(argv[i], "--deployment") == 0 && hasValue) {
      settings.deploymentTurns = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--warm-up") == 0 && hasValue) {
      warmUpTurns = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  // The client's machine is side 1's unless told otherwise.
  if (settings.mode == battle_run::RunMode::Client && !sideGiven) settings.local = battle_run::LocalSettingsOfSide(1);
  battle_run::ProgramForBattle program;
  if (!program.Started()) {
    std::fprintf(stderr, "battle_run: the program did not start\n");
    return 1;
  }
  settings.nullBackend = program.Backend();
  if (warmUpTurns > 0) {
    std::string why;
    if (!battle_run::PlayWarmUp(warmUpTurns, program.Backend(), &why)) {
      std::fprintf(stderr, "battle_run: the warm-up battle: %s\n", why.c_str());
      return 1;
    }
  }
  std::vector<uint64_t> hashes;
  int result = 0;
  if (operationMode) {
    operation.battle = settings;
    battle_run::OperationRun run(operation);
    std::string why;
    if (!run.Play(&why)) {
      std::fprintf(stderr, "battle_run: %s\n", why.c_str());
      return 1;
    }
    for (const battle_run::OperationBattle& battle : run.Battles()) {
      std::printf("%s (forces %d and %d): %s; outcome level %d\n", battle.battleFile.c_str(), battle.forces[0],
                  battle.forces[1], battle.summary.c_str(), battle.level);
      hashes.insert(hashes.end(), battle.hashes.begin(), battle.hashes.end());
    }
    std::printf("%s\n", run.Ending().c_str());
  } else {
    battle_run::BattleRun run(settings);
    std::string why;
    if (!run.Start(&why)) {
      std::fprintf(stderr, "battle_run: %s\n", why.c_str());
      return 1;
    }
    std::fprintf(stderr, "battle_run: the battle runs\n");
    std::fflush(stderr);
    run.RunToEnd();
    std::printf("%s\n", run.Summary().c_str());
    if (!run.LinkHeld()) {
      std::fprintf(stderr, "battle_run: the link was lost\n");
      result = 3;
    }
    if (settings.mode == battle_run::RunMode::Host || settings.mode == battle_run::RunMode::Client) {
      const battle_run::LinkTraffic& traffic = battle_run::Traffic();
      const double seconds = static_cast<double>(run.Turns()) * battle_run::kTurnMs / 1000.0;
      std::printf("sent %lld messages, %lld bytes (%.0f bytes per battle second)\n",
                  static_cast<long long>(traffic.messages), static_cast<long long>(traffic.bytes),
                  seconds > 0.0 ? static_cast<double>(traffic.bytes) / seconds : 0.0);
    }
    if (saveReplay && !TQ_Net::Replay::Save(String(saveReplay))) {
      std::fprintf(stderr, "battle_run: cannot write %s\n", saveReplay);
      result = 1;
    }
    hashes = run.Hashes();
  }
  if (hashFile && !WriteHashes(hashFile, hashes)) result = 1;
  return result;
}
