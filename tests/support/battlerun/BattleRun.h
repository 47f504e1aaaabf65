#pragma once
// A battle of the demo database on the demo world, played by itself through
// the program's own frame, one turn at a time: the world loaded as a battle
// loads it (its grids built, then its cover map read from the cache), both sides' groups made from their group types
// and placed in their deployment zones, the soldiers' first stances dealt and the teams placed, the battle begun, and a
// few orders handed to each side on chosen turns as order events. Each step runs the program's frame update with the
// turn length (spotting, the occupancy refresh, every soldier's step,
// rounds in flight, the danger map, timed events, flags, the think
// scheduler with its group logic and support fire) and then moves the
// battle clock on by one turn, as the lock-step session does.
//
// The run ends when one side is broken or at the step limit. What this
// machine alone decides (its side, camera, sound and fog-of-war settings)
// is set from `LocalSettings`, which must never change the battle.
//
// The program must be started (GameInit) before Start and stay up until the
// run is finished; ProgramForBattle does that outside a test fixture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/Math.h"
#include "tools/demodata/DemoBattle.h"

struct VictoryFlagHooks;

namespace kit {
class NullBackend;
}

namespace testing_support {
class TestBattleClock;
}

namespace battle_run {

// Milliseconds a turn: the session's turn length at normal game speed.
inline constexpr int32_t kTurnMs = 100;

// What one machine of a game sets for itself.
struct LocalSettings {
  int32_t side = 0;  // the side this machine commands and sees
  // The camera: where it is and what it looks at.
  RwV3d cameraEye{240.0f, 60.0f, 150.0f};
  RwV3d cameraTarget{240.0f, 0.0f, 350.0f};
  int32_t cameraMinHeight = 2;
  int32_t cameraMaxHeight = 100;
  // Sound: the sound effects, music, ambience and the voices' languages.
  bool soundEffects = true;
  bool music = true;
  int32_t ambience = 1;
  bool germanVoicesInGerman = false;
  // Fog of war: how far away units are drawn.
  float viewDistance = 1000.0f;
  bool showWeather = true;
};
// The settings of the machine that plays `side`: its camera over its own
// deployment zone looking toward the enemy, and sound and view settings of
// its own (side 1's differ from side 0's in every one).
LocalSettings LocalSettingsOfSide(int32_t side);

struct BattleSettings {
  uint32_t seed = 1;
  // Turns after which the battle ends on the time limit.
  int32_t stepLimit = 3000;
  std::vector<demodata::DemoForceEntry> force[2] = {demodata::DemoBattleForce(0), demodata::DemoBattleForce(1)};
  // Orders on chosen turns (the demo plan below); off, the groups keep
  // their standing orders.
  bool orders = true;
  // Off, the run goes on to the step limit after a side has broken, and
  // keeps no hashes (the benchmark measures the steps alone).
  bool stopAtResult = true;
  bool hashes = true;
  // Every this many turns a step ends with the frame drawn, as the
  // program's loop draws it (1: every turn, 0: never); the calls a null back
  // end and the kit's recording device recorded are dropped after each.
  int32_t renderEvery = 1;
  kit::NullBackend* nullBackend = nullptr;
  LocalSettings local;
};

class BattleRun {
 public:
  explicit BattleRun(const BattleSettings& settings);
  ~BattleRun();
  BattleRun(const BattleRun&) = delete;
  BattleRun& operator=(const BattleRun&) = delete;

  // Loads the world and assembles and begins the battle; false (and why)
  // when it cannot.
  bool Start(std::string* whyNot);
  // One turn; false once the battle is over (nothing is run then).
  bool Step();
  // Steps until the battle is over; the number of turns run.
  int32_t RunToEnd();
  // Frees the battle and the cover map and unloads the world (the destructor
  // does it too).
  void Finish();

  bool Over() const { return over_; }
  int32_t Turns() const { return turn_; }
  // The state hash after each turn run, and the one before the first.
  const std::vector<uint64_t>& Hashes() const { return hashes_; }
  // Soldiers of the side in the battle, and those killed, incapacitated or
  // captured.
  int32_t Soldiers(int32_t side) const;
  int32_t Casualties(int32_t side) const;
  // The broken side, -1 when the time limit ended the battle or it runs.
  int32_t BrokenSide() const;
  // The points of the victory locations the side holds.
  int32_t VictoryPoints(int32_t side) const;
  // The side holding the field: the one not broken, else the one holding
  // more victory points, else the one with more able soldiers; -1 when they
  // are even.
  int32_t HoldingSide() const;
  // The one-line summary: turns run, casualties per side, who holds the
  // field and why the battle ended.
  std::string Summary() const;
  // Group indices of the side, in the order of its force entries.
  const std::vector<int32_t>& Groups(int32_t side) const { return groups_[side]; }

 private:
  void Assemble();
  void GiveOrdersDue();
  void ApplyLocalSettings() const;

  BattleSettings settings_;
  std::unique_ptr<testing_support::TestBattleClock> clock_;
  std::unique_ptr<VictoryFlagHooks> savedFlagHooks_;
  std::vector<int32_t> groups_[2];
  std::vector<uint64_t> hashes_;
  int32_t turn_ = 0;
  bool started_ = false;
  bool over_ = false;
};

// Starts the program headless (the null drawing back end, windows without a
// display, message boxes answered, diagnostics dropped) on the demo install
// for a battle run outside a test fixture, and shuts it down again.
class ProgramForBattle {
 public:
  ProgramForBattle();
  ~ProgramForBattle();
  ProgramForBattle(const ProgramForBattle&) = delete;
  ProgramForBattle& operator=(const ProgramForBattle&) = delete;
  bool Started() const { return started_; }
  kit::NullBackend* Backend() const { return backend_; }

 private:
  bool started_ = false;
  kit::NullBackend* backend_ = nullptr;
};

}  // namespace battle_run
