// battle_run: the demo battle played headless in a process of its own.
// Prints the one-line summary; with --hashes FILE, writes the state hash of
// every step to FILE (one per line, in hex) for the determinism tests.
// With --computer 1 the computer plays side 1 against a side 0 that does
// nothing; with --computer both it plays both sides.
//   battle_run [--seed N] [--steps N] [--side S] [--full] [--computer 1|both] [--hashes FILE]
//              [--session] [--host PORT | --join HOST:PORT] [--delay MS]
//              [--save-replay FILE] [--replay FILE]
// --session runs the orders through this process's lock-step session;
// --host and --join play the battle over a link with another battle_run,
// each giving the orders of its own side (the host side 0, the client side
// 1); --delay holds back every message by a random 0..MS ms.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/Replay.h"
#include "support/battlerun/BattleRun.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: battle_run [--seed N] [--steps N] [--side 0|1] [--full] [--computer 1|both] [--hashes FILE]\n"
               "                  [--session] [--host PORT | --join HOST:PORT] [--delay MS] [--save-replay FILE] "
               "[--replay FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  battle_run::BattleSettings settings;
  const char* hashFile = nullptr;
  const char* saveReplay = nullptr;
  bool sideGiven = false;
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
    } else if (std::strcmp(argv[i], "--delay") == 0 && hasValue) {
      settings.maxDelayMs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--save-replay") == 0 && hasValue) {
      saveReplay = argv[++i];
    } else if (std::strcmp(argv[i], "--replay") == 0 && hasValue) {
      settings.replayFile = argv[++i];
      settings.mode = battle_run::RunMode::Session;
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
  int result = 0;
  {
    battle_run::BattleRun run(settings);
    std::string why;
    if (!run.Start(&why)) {
      std::fprintf(stderr, "battle_run: %s\n", why.c_str());
      return 1;
    }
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
    if (hashFile) {
      FILE* out = std::fopen(hashFile, "w");
      if (!out) {
        std::fprintf(stderr, "battle_run: cannot write %s\n", hashFile);
        result = 1;
      } else {
        for (uint64_t hash : run.Hashes()) std::fprintf(out, "%016llx\n", static_cast<unsigned long long>(hash));
        std::fclose(out);
      }
    }
  }
  return result;
}
