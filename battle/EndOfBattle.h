#pragma once
// The end-of-battle evaluation's shared state and the chains of group copies
// it makes: the medal distribution the debriefing hands out from, and the
// release and the take-out of a chain of saved groups (the after-battle
// copies, and the groups rebuilt from a saved game).
#include <cstdint>

class full_group;

inline constexpr int32_t kMedalSides = 4;
inline constexpr int32_t kMeritMedalKinds = 5;  // kinds 0-4; kind 5 goes to every casualty
inline constexpr int32_t kMedalRows = 7;
inline constexpr int32_t kMostAwardRecords = 8;

// One row of the medal table: the least survivors / divisor that reaches
// it, the quota of each merit kind and the most awards of the row.
struct MedalRow {
  int32_t threshold;
  int32_t quotas[kMeritMedalKinds];
  int32_t most_awards;
};
extern const MedalRow kMedalTable[kMedalRows];

// The divisor of the survivors by battle result 0-4 (5 for any other).
int32_t MedalDivisor(int32_t result);
// The first row whose threshold the quotient reaches.
int32_t MedalRowFor(int32_t quotient);

struct MedalAwardRecord {
  int32_t kind = -1;
  int32_t soldier = -1;
};

// The distribution the debriefing of a human side works from: its row, the
// awards of each merit kind still available, the most awards and those made
// so far, in order. Lives until that side's next start of a distribution.
struct MedalSideDistribution {
  int32_t row = 6;
  int32_t quotas[kMeritMedalKinds] = {};
  int32_t most_awards = 0;
  int32_t awards_made = 0;
  MedalAwardRecord records[kMostAwardRecords];
};
// Each side has its own: in a game of two people both sides hand out medals
// after the same battle, each from its own result.
struct MedalDistribution {
  MedalSideDistribution sides[kMedalSides];
};
extern MedalDistribution TheMedalDistribution;
// No side has a distribution: each evaluation starts from here.
void ClearMedalDistribution();

// Releases the chain from g on: the groups after g from the last, then g's
// members in member order, then g. Each release drops one reference.
void free_group_chain(full_group* g);
// The number of groups in the chain.
int32_t group_chain_length(const full_group* g);
