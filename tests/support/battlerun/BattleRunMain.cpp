// battle_run: the demo battle played headless in a process of its own.
// Prints the one-line summary; with --hashes FILE, writes the state hash of
// every step to FILE (one per line, in hex) for the determinism tests.
// With --computer 1 the computer plays side 1 against a side 0 that does
// nothing; with --computer both it plays both sides.
// With --operation or --campaign it plays that file battle by battle (one
// summary line per battle, the hashes of every battle in a row); --battles N
// stops after N battles with the game saved under --save-name, and --resume
// SAVE goes on from such a save.
//   battle_run [--seed N] [--steps N] [--side S] [--full] [--computer 1|both]
//              [--hashes FILE] [--operation FILE | --campaign FILE | --resume SAVE]
//              [--battles N] [--save-name NAME]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  battle_run::BattleSettings settings;
  battle_run::OperationSettings operation;
  bool operationMode = false;
  const char* hashFile = nullptr;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
      settings.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--steps") == 0 && hasValue) {
      settings.stepLimit = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--side") == 0 && hasValue) {
      settings.local = battle_run::LocalSettingsOfSide(std::atoi(argv[++i]) == 1 ? 1 : 0);
    } else if (std::strcmp(argv[i], "--full") == 0) {
      settings.battleFile = battle_run::kFullBattleFile;
    } else if (std::strcmp(argv[i], "--computer") == 0 && hasValue) {
      const bool both = std::strcmp(argv[++i], "both") == 0;
      settings.computer[0] = both;
      settings.computer[1] = true;
    } else if (std::strcmp(argv[i], "--hashes") == 0 && hasValue) {
      hashFile = argv[++i];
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
    } else {
      std::fprintf(stderr,
                   "usage: battle_run [--seed N] [--steps N] [--side 0|1] [--full] [--computer 1|both]\n"
                   "                  [--hashes FILE] [--operation FILE | --campaign FILE | --resume SAVE]\n"
                   "                  [--battles N] [--save-name NAME]\n");
      return 2;
    }
  }
  battle_run::ProgramForBattle program;
  if (!program.Started()) {
    std::fprintf(stderr, "battle_run: the program did not start\n");
    return 1;
  }
  settings.nullBackend = program.Backend();
  std::vector<uint64_t> hashes;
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
    std::printf("%s\n", run.Finished() ? "finished" : ("saved in " + run.SavePath()).c_str());
  } else {
    battle_run::BattleRun run(settings);
    std::string why;
    if (!run.Start(&why)) {
      std::fprintf(stderr, "battle_run: %s\n", why.c_str());
      return 1;
    }
    run.RunToEnd();
    std::printf("%s\n", run.Summary().c_str());
    hashes = run.Hashes();
  }
  return hashFile && !WriteHashes(hashFile, hashes) ? 1 : 0;
}
