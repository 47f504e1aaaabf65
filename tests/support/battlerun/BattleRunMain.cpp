// battle_run: the demo battle played headless in a process of its own.
// Prints the one-line summary; with --hashes FILE, writes the state hash of
// every step to FILE (one per line, in hex) for the determinism tests.
//   battle_run [--seed N] [--steps N] [--side S] [--full] [--battle FILE] [--hashes FILE]
// --battle plays another battle file (a game path of the install).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/battlerun/BattleRun.h"

int main(int argc, char** argv) {
  battle_run::BattleSettings settings;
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
    } else if (std::strcmp(argv[i], "--battle") == 0 && hasValue) {
      settings.battleFile = argv[++i];
    } else if (std::strcmp(argv[i], "--hashes") == 0 && hasValue) {
      hashFile = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: battle_run [--seed N] [--steps N] [--side 0|1] [--full] [--battle FILE] [--hashes FILE]\n");
      return 2;
    }
  }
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
