#pragma once
// A demo battle played by itself through the program's own frame, one turn
// at a time: the battle file chosen, the players given the battle's groups,
// the battle built by the program's battle start (world, grids, cover map
// from its cache, groups, buildings, flags, first stances), each side's
// groups placed in rows in its deployment zone for the demo plan, the
// players set up as the battle screen's load asks them (with the computer
// playing, each side's groups deployed in its area by its task forces), the
// battle begun, and a few orders handed to each side on chosen turns as
// order events - or the computer's own orders. Each step runs the
// program's frame update with the turn length (spotting, the occupancy
// refresh, every soldier's step, rounds in flight, the danger map, timed
// events, flags, the think scheduler with its group logic and support fire)
// and then moves the battle clock on by one turn, as the lock-step session
// does. When it is over, the battle ends and the players manager evaluates
// it; Finish takes it down through the battle end.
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

#include "core/ObjectRef.h"
#include "platform/kit/Math.h"
#include "tools/demodata/DemoBattle.h"

struct VehicleShotSeen;
struct VictoryFlagHooks;

namespace kit {
class NullBackend;
}

namespace TQ_Net {
class Order;
}

namespace testing_support {
class TestBattleClock;
}

namespace battle_run {

// The demo battles: the small one of the tests, the full one of 280
// soldiers.
inline constexpr const char* kSmallBattleFile = "game\\battles\\Demo Scenario One.btl";
inline constexpr const char* kFullBattleFile = "game\\battles\\Demo Scenario Two.btl";

// Milliseconds a turn: the session's turn length at normal game speed.
inline constexpr int32_t kTurnMs = 100;

// The antitank rounds of one side, its shoulder launchers' and rocket
// tubes': the rounds they spent while aimed at a vehicle; of those, the
// aimed shots judged (the hit roll made as the round goes)
// and the hits that reached the vehicle and were judged against its armour;
// and the vehicles those hits put out of action (knocked out or destroyed).
struct LauncherTally {
  int32_t fired = 0;
  int32_t judged = 0;
  int32_t hits = 0;
  int32_t knockedOut = 0;
};

// The fire of one side: the rounds its men spent, the shots they went in
// (a weapon may fire several rounds a shot) and the hit rolls their shots
// made; a round spent but never judged would show as the last two apart.
struct FireTally {
  int32_t rounds = 0;
  int32_t shots = 0;  // the shots the rounds went in
  int32_t hitRolls = 0;
};

// The marches and moves with caution of one side's groups: how many orders
// there were and how often a man took up his walk under one of them again
// after he had stopped (a halt and a go: his first start is none); an
// order's cycles are those of its man with the most.
struct MarchTally {
  int32_t orders = 0;
  int32_t repeated = 0;  // the orders with three halt-and-go cycles or more
  int32_t most = 0;      // the most cycles of one order
};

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

// How orders reach the battle. Direct: each order is handed to the battle on
// the turn it is given. Session: through the lock-step session of this
// process (enqueued, executed on its frame's due turn), against nobody.
// Host and Client: through the session over a real link to a battle run in
// another process; each machine gives the orders of its own side only.
enum class RunMode : int32_t { Direct, Session, Host, Client };

struct BattleSettings {
  uint32_t seed = 1;
  RunMode mode = RunMode::Direct;
  // Host: the port to host on. Client: the host's address and port.
  std::string hostAddress = "127.0.0.1";
  int32_t port = 0;
  // Over the link, every message is held back by a random 0..this many ms
  // (in order), as a slow network would.
  int32_t maxDelayMs = 0;
  // Session mode: the orders of this replay file are run on the turns they
  // were stamped for, in place of the demo plan.
  std::string replayFile;
  // Turns after which the battle ends on the time limit.
  int32_t stepLimit = 3000;
  // The battle file the run starts from (a game path of the demo install).
  const char* battleFile = kSmallBattleFile;
  // Set, the run plays the current campaign's current battle with the
  // players as they stand (an operation run sets both up) and leaves the
  // campaign in place when it finishes.
  bool campaignBattle = false;
  // Set, the players fight with `force` in place of the battle's groups.
  bool replaceForces = false;
  std::vector<demodata::DemoForceEntry> force[2];
  // Orders on chosen turns (the demo plan below); off, the groups keep
  // their standing orders.
  bool orders = true;
  // Turns the players deploy before the battle begins (0: it begins at
  // once): the program's frame runs with the battle not yet begun and its
  // clock standing (over the link, in the session's deployment phase). On
  // the first of them the demo plan moves each side's first tank or gun
  // section 25 units toward the enemy, as a player's move during the
  // deployment acts at once (the order entry's copy for the deployment),
  // and leaves out its later orders for those sections: they take the move
  // into the battle. These turns are hashed, not counted in Turns(); through
  // this process's session alone there are none.
  int32_t deploymentTurns = 0;
  // Besides the plan, every this many turns (0: never) each side moves one
  // of its squads with caution to a point of the field between the zones,
  // the squads taking turns: a player who gives orders every few seconds.
  int32_t ordersEvery = 0;
  // Sides the computer plays: their task forces take the field when the
  // battle starts, and the demo plan gives no orders. Player 1 is the
  // computer of a game against the computer; a computer side 0 is started
  // the same way.
  bool computer[2] = {false, false};
  // Off, the run goes on to the step limit after a side has broken, and
  // keeps no hashes (the benchmark measures the steps alone).
  bool stopAtResult = true;
  bool hashes = true;
  // Every this many turns a step ends with the frame drawn, as the
  // program's loop draws it (1: every turn, 0: never); a null back end and
  // the kit's recording device record none of its calls.
  int32_t renderEvery = 1;
  kit::NullBackend* nullBackend = nullptr;
  LocalSettings local;
};

// The battle file chosen and the players as the task-force screen leaves
// them: the player against the computer, each with the battle's groups of
// its side (or the settings' own forces), each facing the enemy from its own
// deployment zone. False when the battle file does not load.
bool ChooseBattle(const BattleSettings& settings);
// Each player faces the enemy from its own deployment zone.
void FacePlayersFromTheirZones();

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
  // Over the link: false when the link was lost before the end.
  bool LinkHeld() const { return linkHeld_; }
  // Frees the battle and the cover map and unloads the world (the destructor
  // does it too).
  void Finish();

  bool Over() const { return over_; }
  int32_t Turns() const { return turn_; }
  // The state hash after each deployment turn, then the one as the battle
  // begins and the one after each of its turns.
  const std::vector<uint64_t>& Hashes() const { return hashes_; }
  // Soldiers of the side in the battle, and those killed, incapacitated or
  // captured.
  int32_t Soldiers(int32_t side) const;
  int32_t Casualties(int32_t side) const;
  // The broken side, -1 when the time limit ended the battle or it runs.
  int32_t BrokenSide() const;
  // The side's victory points as the battle's evaluation counts them (the
  // map manager's, from the locations the side holds and may score): those
  // the evaluation read once the battle is over, the map's now before.
  int32_t VictoryPoints(int32_t side) const;
  // The side holding the field by the evaluation: the one with a minor or
  // major victory; -1 on a draw and before the battle is over.
  int32_t HoldingSide() const;
  // The players manager's result of the side once the battle is over
  // (0 major defeat .. 4 major victory), -1 before.
  int32_t Result(int32_t side) const { return results_[side]; }
  // The side's launcher and rocket rounds at vehicles so far.
  const LauncherTally& LauncherRounds(int32_t side) const { return launchers_[side]; }
  // The side's rounds spent and hit rolls made so far.
  const FireTally& Fire(int32_t side) const { return fire_[side]; }
  // The side's marches so far, the one under way counted as it stands.
  MarchTally Marches(int32_t side) const;
  // The men of the battle placed more than 10 units from where they stood
  // in one turn of it (nobody walks or drives that far in a turn: a man put
  // at the map's corner, say), counted once a man and turn.
  int32_t Thrown() const { return thrown_; }
  // The one-line summary: turns run, casualties per side, who holds the
  // field, why the battle ended, each side's result and each side's
  // launcher rounds at vehicles, its rounds spent and hit rolls, its
  // marches' halt-and-go cycles, and the men thrown.
  std::string Summary() const;
  // Group indices of the side, in the order of its force entries.
  const std::vector<int32_t>& Groups(int32_t side) const { return groups_[side]; }

 private:
  void Deploy();
  // The players' set-up and the start-of-battle event's share of them.
  void SetUpPlayers();
  void RunQueuedOrders(int32_t phase);
  void StartPlayers();
  bool ComputerPlays() const { return settings_.computer[0] || settings_.computer[1]; }
  void Evaluate();
  void GiveOrdersDue();
  // The deployment turns: directly, or over the link in the session's
  // deployment phase.
  void DeployDirectly();
  bool DeployThroughSession(std::string* whyNot);
  void ApplyLocalSettings() const;
  bool ThroughSession() const { return settings_.mode != RunMode::Direct; }
  // The order handed over as the mode wants; the run's reference is let go.
  void Give(TQ_Net::Order* order);
  // Session modes: one simulation step inside the session's ticks.
  bool SessionStep();
  // One turn of the simulation and its hash.
  void SimulateTurn();
  // Orders given while the session's next frame was already built wait
  // here until it is not, so each runs on the turn it is stamped with.
  void HandHeldOrders();
  std::vector<ObjectRef> heldOrders_;
  void RunReplayDue();
  // Over the link: the peer found, and both in the lobby.
  bool Link(std::string* whyNot);
  bool BeginThroughSession(std::string* whyNot);
  void EndLink();

  // Replay mode: the loaded orders still to run, oldest first.
  std::vector<ObjectRef> replayOrders_;
  bool linkHeld_ = true;
  BattleSettings settings_;
  std::unique_ptr<testing_support::TestBattleClock> clock_;
  std::vector<int32_t> groups_[2];
  std::vector<uint64_t> hashes_;
  // The players manager's result of each side, -1 until the battle is over.
  int32_t results_[2] = {-1, -1};
  // The victory points the evaluation read.
  int32_t victoryPoints_[2] = {0, 0};
  // The launcher rounds: the judged shots come from the battle's watch on
  // shots at vehicles (set while the run lives), the rounds spent from the
  // launchers' own rounds after every turn.
  static void WatchVehicleShot(const VehicleShotSeen& shot);
  // Each side's fire, from the battle's watch on rounds and hit rolls.
  static void WatchRoundsSpent(int32_t shooter, int32_t type, int32_t rounds);
  static void WatchHitRoll(int32_t shooter);
  static FireTally* FireOf(int32_t shooter);
  FireTally fire_[2];
  void CountLauncherRounds();
  // Every man's position now; with `count`, the men who moved more than 10
  // units since the last look are counted as thrown.
  void WatchPlacements(bool count);
  std::vector<RwV3d> placed_;
  int32_t thrown_ = 0;
  static BattleRun* watching_;
  LauncherTally launchers_[2];
  // By soldier index: the launcher rounds he held after the last turn (-1:
  // no launcher).
  std::vector<int32_t> launcherRoundsHeld_;
  // By group index: the march it follows and, by soldier index, whether
  // each man walked after the last turn and how often he set off.
  struct MarchSeen {
    int32_t side = -1;
    int32_t slot = -1;  // the order's slot in the group's list, -1: no march
    int32_t turn = 0;   // the turn the order was given on
    std::vector<bool> walking;
    std::vector<int32_t> goes;
  };
  std::vector<MarchSeen> marches_;
  MarchTally marchTally_[2];
  void WatchMarches();
  static void CountMarch(const MarchSeen& march, MarchTally& tally);
  int32_t turn_ = 0;
  // Set while the deployment's turns run, and how many have run.
  bool deploying_ = false;
  int32_t deploymentTurn_ = 0;
  bool started_ = false;
  bool over_ = false;
};

// A battle played first in this process: `turns` turns of the small demo
// battle with the computer on both sides, whose tanks drive off before long,
// taken down again. What a later battle of the process plays must not
// depend on it. False (and why) when it does not start.
bool PlayWarmUp(int32_t turns, kit::NullBackend* nullBackend, std::string* whyNot);

// What this process sent over the link in its last linked run.
struct LinkTraffic {
  int64_t messages = 0;
  int64_t bytes = 0;
};
const LinkTraffic& Traffic();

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
