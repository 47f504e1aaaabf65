#include "support/battlerun/BattleRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/BattleStateHash.h"
#include "app/ClassRegistration.h"
#include "app/CurrentBattle.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "battle/BattleOptionsHooks.h"
#include "battle/BattleStart.h"
#include "battle/GroupTable.h"
#include "battle/PlayerHooks.h"
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/WeaponPerformance.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/FogOfWarHooks.h"
#include "behaviour/RoundWatch.h"
#include "behaviour/RoundsInFlight.h"
#include "behaviour/VehicleShotWatch.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Battle.h"
#include "interface/SoundPlayer.h"
#include "net/Order.h"
#include "net/Replay.h"
#include "net/Session.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "platform/crt/Random.h"
#include "platform/d3d/KitDevice.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/kit/NullBackend.h"
#include "platform/kit/Random.h"
#include "platform/win32/Debug.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Window.h"
#include "support/DemoScenery.h"
#include "support/TestBattleClock.h"
#include "world/CameraControllerClass.h"

namespace battle_run {

namespace {

// The settings the hooks below answer from while a run lives.
LocalSettings g_local;
// The options as they were before the run set its own: put back when it
// finishes, so the program saves the player's settings, not the run's.
std::optional<TQ_AI::AIOptionsC> g_optionsBefore;

demodata::DemoDeploymentZone ZoneOf(int32_t side) {
  for (const demodata::DemoDeploymentZone& zone : demodata::DemoDeploymentZones()) {
    if (zone.side == side) return zone;
  }
  return demodata::DemoDeploymentZone{side, 0.0f, 0.0f, 0.0f, 0.0f};
}

RwV3d ZoneCentre(int32_t side) {
  const demodata::DemoDeploymentZone zone = ZoneOf(side);
  return RwV3d{(zone.x0 + zone.x1) * 0.5f, 0.0f, (zone.z0 + zone.z1) * 0.5f};
}

// The k-th of n deployment points of the zone: rows of up to six groups
// across the zone, the first row on the side toward the enemy.
RwV3d DeploymentPoint(int32_t side, int32_t k, int32_t n) {
  const demodata::DemoDeploymentZone zone = ZoneOf(side);
  constexpr int32_t kPerRow = 6;
  const int32_t rows = (n + kPerRow - 1) / kPerRow;
  const int32_t row = k / kPerRow;
  const int32_t inRow = row + 1 < rows ? kPerRow : n - row * kPerRow;
  const float x = zone.x0 + (zone.x1 - zone.x0) * (static_cast<float>(k % kPerRow) + 0.5f) / static_cast<float>(inRow);
  const float depth = (zone.z1 - zone.z0) * (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
  const float z = side == 0 ? zone.z1 - depth : zone.z0 + depth;
  return RwV3d{x, 0.0f, z};
}

// A tank or gun section: the group has a vehicle's representative.
bool HasVehicle(int32_t group) {
  for (const soldier* m = group_table[group]->first_member; m; m = m->next_in_group) {
    if (m->is_vehicle_unit()) return true;
  }
  return false;
}

TQ_AI::SelectList Selection(const std::vector<int32_t>& groups) {
  TQ_AI::SelectList selection;
  for (int32_t g : groups) selection.Add(g);
  return selection;
}

// The launcher rounds the soldier holds, loaded and spare, over every slot
// with a shoulder launcher or rocket tube (the weapons weapon choice never
// fires at men); -1 without one.
int32_t LauncherRoundsOf(const soldier& s) {
  int32_t rounds = -1;
  for (int32_t slot = 0; slot < 3; ++slot) {
    if (!IsWeaponGroup4(s.weapon_index(slot))) continue;
    if (rounds < 0) rounds = 0;
    for (int32_t type = 0; type < kSoldierAmmoTypes; ++type) rounds += s.count_rounds(slot, type);
  }
  return rounds;
}

bool IsVehicleRepresentative(int32_t index) {
  return IsUnitIndex(index) && soldier_table[index] && soldier_table[index]->is_vehicle_unit();
}

}  // namespace

// Direct: handed to the battle now, as the session would on its due turn.
// Through the session: only the machine's own slot gives it (the host
// slot 0, the client slot 1; alone, both); it is enqueued and listed for the
// replay. The last reference frees it.
void BattleRun::Give(TQ_Net::Order* order) {
  ObjectRef hold(order);
  if (!ThroughSession()) {
    order->turn = turn_;
    order->Execute();
    return;
  }
  if (!settings_.replayFile.empty()) return;
  const bool own = settings_.mode == RunMode::Session || order->sender_slot == Net_Session->LocalSlot();
  if (own) heldOrders_.push_back(hold);
}

LocalSettings LocalSettingsOfSide(int32_t side) {
  LocalSettings local;
  local.side = side;
  const RwV3d own = ZoneCentre(side);
  const RwV3d enemy = ZoneCentre(1 - side);
  // Behind the own zone, looking across the field toward the enemy.
  local.cameraEye = RwV3d{own.x, 60.0f, side == 0 ? own.z - 60.0f : own.z + 60.0f};
  local.cameraTarget = RwV3d{enemy.x, 0.0f, enemy.z};
  if (side == 1) {
    local.cameraMinHeight = 10;
    local.cameraMaxHeight = 70;
    local.soundEffects = false;
    local.music = false;
    local.ambience = 0;
    local.germanVoicesInGerman = true;
    local.viewDistance = 200.0f;
    local.showWeather = false;
  }
  return local;
}

BattleRun* BattleRun::watching_ = nullptr;

BattleRun::BattleRun(const BattleSettings& settings) : settings_(settings) {}

// A shoulder launcher's or rocket tube's aimed shot at a vehicle, judged:
// counted for the shooter's side.
void BattleRun::WatchVehicleShot(const VehicleShotSeen& shot) {
  if (!watching_ || !IsUnitIndex(shot.shooter) || !soldier_table[shot.shooter]) return;
  if (!IsWeaponGroup4(shot.weapon)) return;
  const int32_t side = soldier_table[shot.shooter]->side;
  if (side != 0 && side != 1) return;
  LauncherTally& tally = watching_->launchers_[side];
  ++tally.judged;
  tally.hits += shot.hit;
  tally.knockedOut += shot.putOutOfAction;
}

FireTally* BattleRun::FireOf(int32_t shooter) {
  if (!watching_ || !IsUnitIndex(shooter) || !soldier_table[shooter]) return nullptr;
  const int32_t side = soldier_table[shooter]->side;
  return side == 0 || side == 1 ? &watching_->fire_[side] : nullptr;
}

void BattleRun::WatchRoundsSpent(int32_t shooter, int32_t, int32_t rounds) {
  if (FireTally* tally = FireOf(shooter)) {
    tally->rounds += rounds;
    ++tally->shots;
  }
}

void BattleRun::WatchHitRoll(int32_t shooter) {
  if (FireTally* tally = FireOf(shooter)) ++tally->hitRolls;
}

// The rounds each launcher spent this turn count as fired at a vehicle when
// his engagement is on one. A rocket's round goes at the fire frame of its
// animation, its aimed shot judged as it goes.
void BattleRun::CountLauncherRounds() {
  const scenario* battle = GetCurrentScenario();
  const size_t n = battle ? static_cast<size_t>(battle->num_soldiers) : 0;
  launcherRoundsHeld_.resize(n, -1);
  for (size_t i = 0; i < n; ++i) {
    const soldier* s = soldier_table[i];
    const int32_t held = s ? LauncherRoundsOf(*s) : -1;
    const int32_t before = launcherRoundsHeld_[i];
    const bool atVehicle = s && (s->fire.target_vehicle >= 0 || IsVehicleRepresentative(s->fire.target));
    if (s && (s->side == 0 || s->side == 1) && atVehicle && held >= 0 && before > held) {
      launchers_[s->side].fired += before - held;
    }
    launcherRoundsHeld_[i] = held;
  }
}

// The marches of every group, turn by turn: a man of a march who had
// stopped and walks again went through a halt and a go.
void BattleRun::WatchMarches() {
  const scenario* battle = GetCurrentScenario();
  const size_t groups = battle ? static_cast<size_t>(battle->num_groups) : 0;
  const size_t soldiers = battle ? static_cast<size_t>(battle->num_soldiers) : 0;
  marches_.resize(groups);
  for (size_t i = 0; i < groups; ++i) {
    MarchSeen& seen = marches_[i];
    const full_group* g = group_table[i];
    int32_t slot = -1;
    int32_t turn = 0;
    if (g && g->state == kGroupInAction && g->orders.executing && g->orders.IsValidIndex(g->orders.current)) {
      const AIGroupOrder& order = g->orders.slots[g->orders.current];
      if (order.kind == kOrderMove || order.kind == kOrderSneak) {
        slot = g->orders.current;
        turn = order.turn;
      }
    }
    if (slot != seen.slot || turn != seen.turn) {
      if (seen.slot >= 0 && (seen.side == 0 || seen.side == 1)) CountMarch(seen, marchTally_[seen.side]);
      seen = MarchSeen{g ? g->side : -1, slot, turn, {}, {}};
    }
    if (slot < 0) continue;
    seen.walking.resize(soldiers, false);
    seen.goes.resize(soldiers, 0);
    for (const soldier* s = g->first_member; s; s = s->next_in_group) {
      if (s->index < 0 || static_cast<size_t>(s->index) >= soldiers) continue;
      const bool walking = s->is_able() && s->crew_role != 1 &&
                           (s->path_buffer || IsMoveAction(s->current_action) || s->find_action(kActionMove) >= 0);
      if (walking && !seen.walking[s->index]) ++seen.goes[s->index];
      seen.walking[s->index] = walking;
    }
  }
}

void BattleRun::CountMarch(const MarchSeen& march, MarchTally& tally) {
  int32_t cycles = 0;
  for (int32_t goes : march.goes) cycles = std::max(cycles, goes - 1);
  ++tally.orders;
  if (cycles >= 3) ++tally.repeated;
  tally.most = std::max(tally.most, cycles);
}

MarchTally BattleRun::Marches(int32_t side) const {
  MarchTally tally = marchTally_[side];
  for (const MarchSeen& seen : marches_) {
    if (seen.slot >= 0 && seen.side == side) CountMarch(seen, tally);
  }
  return tally;
}

void BattleRun::WatchPlacements(bool count) {
  constexpr float kThrownDistance = 10.0f;
  const scenario* battle = GetCurrentScenario();
  const size_t n = battle ? static_cast<size_t>(battle->num_soldiers) : 0;
  placed_.resize(n, RwV3d{0.0f, 0.0f, 0.0f});
  for (size_t i = 0; i < n; ++i) {
    const soldier* s = soldier_table[i];
    if (!s) continue;
    const RwV3d& before = placed_[i];
    if (count && std::hypot(s->position.x - before.x, s->position.z - before.z) > kThrownDistance) ++thrown_;
    placed_[i] = s->position;
  }
}

BattleRun::~BattleRun() { Finish(); }

void BattleRun::ApplyLocalSettings() const {
  g_local = settings_.local;
  BattleOptionsHooks options = GetBattleOptionsHooks();
  options.localSide = [] { return g_local.side; };
  options.soundEffectsOn = [] { return g_local.soundEffects; };
  SetBattleOptionsHooks(options);
  SoundOptionHooks sound;
  sound.musicOn = [] { return g_local.music; };
  sound.ambience = [] { return g_local.ambience; };
  sound.germanVoicesInGerman = [] { return g_local.germanVoicesInGerman; };
  SetSoundOptionHooks(sound);
  FogOfWarHooks fog;
  fog.playerSide = [] { return g_local.side; };
  fog.viewDistance = [] { return g_local.viewDistance; };
  SetFogOfWarHooks(fog);
  if (AI_Options) {
    if (!g_optionsBefore) g_optionsBefore = *AI_Options;
    AI_Options->CameraMinHeight = g_local.cameraMinHeight;
    AI_Options->CameraMaxHeight = g_local.cameraMaxHeight;
    AI_Options->ShowWeather = g_local.showWeather;
  }
  TheCamera.SetFreeMode();
  battlefield_testing::DemoScenery::LookFrom({"local", g_local.cameraEye, g_local.cameraTarget});
}

bool BattleRun::Start(std::string* whyNot) {
  auto refuse = [whyNot](const char* why) {
    if (whyNot) *whyNot = why;
    return false;
  };
  if (started_) return refuse("the run has started already");
  if (!AI_Options) return refuse("the program has not started");
  FreeRoundsInFlight();

  // Both machines seed their generators alike before the battle loads.
  platform::Srand(settings_.seed);
  RpRandomSeed(settings_.seed);
  if (ThroughSession() && !Link(whyNot)) return false;
  // Through the session the battle clock and the turn the rules read are
  // the session's; without it the program's frame counts the turns, even
  // where a session of this process ran an earlier battle.
  if (!ThroughSession()) {
    clock_ = std::make_unique<testing_support::TestBattleClock>();
    if (Net_Session) Net_Session->started = false;
  }
  if (!settings_.campaignBattle && !ChooseBattle(settings_)) return refuse("the battle file did not load");
  if (!StartBattle()) return refuse("the battle did not start");
  if (!App_WorldLoaded) return refuse("the battle's world did not load");
  Deploy();
  ApplyLocalSettings();
  // The battle screen's load switches the map analysis on and asks the
  // players to set up.
  TheMapManager->Activate();
  SetUpPlayers();
  if (ThroughSession()) {
    if (settings_.deploymentTurns > 0 && settings_.mode == RunMode::Session)
      return refuse("the session alone has no deployment turns");
    if (!BeginThroughSession(whyNot)) return false;
  } else {
    DeployDirectly();
    GetCurrentScenario()->begin_battle();
  }
  StartPlayers();
  App_StepMs = kTurnMs;
  App_StepSeconds = static_cast<float>(kTurnMs) * 0.001f;
  watching_ = this;
  SetVehicleShotWatch(&BattleRun::WatchVehicleShot);
  SetRoundWatch(RoundWatch{&BattleRun::WatchRoundsSpent, &BattleRun::WatchHitRoll});
  CountLauncherRounds();
  WatchPlacements(false);
  started_ = true;
  if (settings_.hashes) hashes_.push_back(app::BattleStateHash());
  return true;
}

bool ChooseBattle(const BattleSettings& settings) {
  if (!SelectBattleFile(settings.battleFile)) return false;
  ThePlayerManager->CreatePlayers();
  // Over the link the session has made this machine host or client.
  if (settings.mode != RunMode::Host && settings.mode != RunMode::Client) ThePlayerManager->SetupVersusComputer();
  const BK_GameSystem::Battle* battle = CurrentBattle();
  for (int32_t player = 0; player < ThePlayerManager->PlayerCount(); ++player) {
    const int32_t side = ThePlayerManager->SideOfPlayer(player);
    BKAI::GroupList force;
    if (settings.replaceForces) {
      for (const demodata::DemoForceEntry& entry : settings.force[side]) {
        for (int32_t c = 0; c < entry.count; ++c) force.AddGroup(FindGroupIndex(entry.groupType));
      }
    } else {
      force.Assign(battle->GetGroupList(side));
    }
    ThePlayerManager->MergeForceList(player, force);
  }
  FacePlayersFromTheirZones();
  return true;
}

void FacePlayersFromTheirZones() {
  for (int32_t player = 0; player < ThePlayerManager->PlayerCount(); ++player) {
    const RwV3d home = ZoneCentre(ThePlayerManager->SideOfPlayer(player));
    ThePlayerManager->PlayerAt(player)->enemyDirection[0] = home.x;
    ThePlayerManager->PlayerAt(player)->enemyDirection[1] = home.z;
  }
}

// Each side's groups. For the demo plan they stand in rows across their
// deployment zones, the teams on the ground there; with the computer
// playing, the teams start where the battle file puts them and the players'
// set-up deploys them.
void BattleRun::Deploy() {
  scenario& battle = *GetCurrentScenario();
  for (int32_t side = 0; side < 2; ++side) {
    groups_[side].clear();
    for (int32_t g = 0; g < battle.num_groups; ++g) {
      if (group_table[g] && group_table[g]->side == side) groups_[side].push_back(g);
    }
    if (ComputerPlays()) continue;
    const int32_t n = static_cast<int32_t>(groups_[side].size());
    for (int32_t k = 0; k < n; ++k) {
      full_group& group = *group_table[groups_[side][static_cast<size_t>(k)]];
      group.team_deployment_point = DeploymentPoint(side, k, n);
      for (team* t = group.first_team; t; t = t->next_in_group) {
        t->assigned_deployment_point = group.team_deployment_point;
      }
    }
  }
  battle.place_teams();
}

// As the battle screen's load does, the players set themselves up: each
// player's task forces deploy its side's groups in its deployment area (the
// demo plan keeps its own rows and lets their placements go).
void BattleRun::SetUpPlayers() {
  ThePlayerManager->RequestInput(BKAI::kManagerLoad);
  // One frame asks every player to set up, the next sets them up.
  ThePlayerManager->Update();
  ThePlayerManager->Update();
  if (ComputerPlays()) {
    RunQueuedOrders(TQ_Net::kPhaseDeployment);
  } else if (Net_Session) {
    Net_Session->Queue(TQ_Net::kPhaseDeployment).Clear();
  }
}

// The orders the players queued on the session for the phase, run at once
// on this turn as the session would run them on their due turn: the
// placements of the deployment, and, in a run without the session, the
// computer's orders of the battle.
void BattleRun::RunQueuedOrders(int32_t phase) {
  if (!Net_Session) return;
  TQ_Net::EventQueue& queue = Net_Session->Queue(phase);
  while (TQ_Net::Event* event = queue.Front()) {
    ObjectRef hold(event);
    queue.PopFront();
    event->turn = turn_;
    event->Execute();
  }
}

// The start-of-battle event: the area outlines go and the computer's task
// forces are started.
void BattleRun::StartPlayers() {
  TheMapManager->HideOwnership();
  // The players manager's own start of the computer (player 1 of a game
  // against the computer), and a computer side 0 started the same way; the
  // demo plan's sides are nobody's to start.
  if (settings_.computer[1]) ThePlayerManager->StartComputerPlayers();
  for (int32_t player = 0; player < ThePlayerManager->PlayerCount(); ++player) {
    const int32_t side = ThePlayerManager->SideOfPlayer(player);
    if ((side == 0 || side == 1) && settings_.computer[side] && !ThePlayerManager->IsComputerPlayer(player)) {
      ThePlayerManager->PlayerAt(player)->Start();
    }
  }
}

void BattleRun::DeployDirectly() {
  if (settings_.deploymentTurns <= 0) return;
  App_StepMs = kTurnMs;
  App_StepSeconds = static_cast<float>(kTurnMs) * 0.001f;
  deploying_ = true;
  while (deploymentTurn_ < settings_.deploymentTurns) {
    GiveOrdersDue();
    SimulateTurn();
  }
  deploying_ = false;
}

// The demo plan. The infantry of both sides marches on the village from
// their distant zones, and they open fire from their standing orders once
// they spot each other. Side 0's tank attacks toward the farm and side 1's
// panzer counter-attacks it; side 1's machine-gun teams take side 0's first
// squad under fire; side 0 calls artillery on the farm and, once the
// firefight has gone on, its infantry assaults the village. With a
// deployment, each side's first tank or gun section (the tank and the
// panzer) is moved 25 units toward the enemy during it and takes that move
// into the battle instead.
void BattleRun::GiveOrdersDue() {
  if (!settings_.orders || ComputerPlays()) return;
  std::vector<int32_t> foot[2];
  std::vector<int32_t> armour[2];
  for (int32_t side = 0; side < 2; ++side) {
    for (int32_t g : groups_[side]) (HasVehicle(g) ? armour : foot)[side].push_back(g);
  }
  if (deploying_) {
    if (deploymentTurn_ != 0) return;
    for (int32_t side = 0; side < 2; ++side) {
      if (armour[side].empty()) continue;
      const int32_t group = armour[side].front();
      const RwV3d from = group_table[group]->centre;
      const RwV3d enemy = ZoneCentre(1 - side);
      const float dx = enemy.x - from.x;
      const float dz = enemy.z - from.z;
      const float length = std::sqrt(dx * dx + dz * dz);
      if (length <= 0.0f) continue;
      constexpr float kDeploymentMove = 25.0f;
      const RwV3d point{from.x + dx / length * kDeploymentMove, 0.0f, from.z + dz / length * kDeploymentMove};
      auto* order = new TQ_Net::OrderMove(side, Selection({group}), kOrderMove, false, point);
      order->phase_tag = TQ_Net::kPhaseDeployment;
      Give(order);
    }
    return;
  }
  const RwV3d village{265.0f, 0.0f, 365.0f};
  const RwV3d farm{245.0f, 0.0f, 440.0f};
  if (settings_.ordersEvery > 0 && turn_ > 0 && turn_ % settings_.ordersEvery == 0) {
    const int32_t round = turn_ / settings_.ordersEvery;
    for (int32_t side = 0; side < 2; ++side) {
      if (foot[side].empty()) continue;
      const int32_t squad = foot[side][static_cast<size_t>(round) % foot[side].size()];
      const RwV3d own = ZoneCentre(side);
      const RwV3d enemy = ZoneCentre(1 - side);
      const float step = static_cast<float>(round % 5 + 1) * 0.1f;
      const RwV3d point{own.x + (enemy.x - own.x) * step, 0.0f, own.z + (enemy.z - own.z) * step};
      Give(new TQ_Net::OrderMove(side, Selection({squad}), 2, false, point));
    }
  }
  switch (turn_) {
    case 10:
      for (int32_t side = 0; side < 2; ++side) {
        if (!foot[side].empty()) Give(new TQ_Net::OrderMove(side, Selection(foot[side]), kOrderMove, false, village));
      }
      if (!armour[0].empty() && settings_.deploymentTurns <= 0) {
        Give(new TQ_Net::OrderAttackLocation(0, Selection({armour[0].front()}), 0, false, farm));
      }
      break;
    case 40:
      if (!armour[1].empty() && !armour[0].empty() && settings_.deploymentTurns <= 0) {
        Give(new TQ_Net::OrderAttackGroup(1, Selection({armour[1].front()}), 0, false, armour[0].front()));
      }
      break;
    case 60:
      Give(new TQ_Net::OrderSupport(0, 0, false, farm));
      break;
    case 300:
      if (!foot[1].empty() && !foot[0].empty()) {
        Give(new TQ_Net::OrderAttackGroup(1, Selection({foot[1].back()}), 0, false, foot[0].front()));
      }
      break;
    case 1200:
      Give(new TQ_Net::OrderMove(0, Selection(foot[0]), kOrderMoveAssault, false, village));
      break;
    default:
      break;
  }
}

bool BattleRun::Step() {
  if (!started_ || over_) return false;
  if (ThroughSession()) return SessionStep();
  GiveOrdersDue();
  RunQueuedOrders(TQ_Net::kPhaseBattle);
  SimulateTurn();
  return true;
}

void BattleRun::SimulateTurn() {
  UpdateFrame(kTurnMs);
  if (settings_.renderEvery > 0 && turn_ % settings_.renderEvery == 0) {
    if (settings_.nullBackend) {
      // Nothing reads what the frame draws: the null back end and the
      // recording device keep none of it (copying every draw's vertices and
      // states cost more than the frame itself), and what they kept before
      // is dropped.
      d3d::RecordingRenderer& recorder = d3d::KitRecordingDevice().recorder();
      const bool backendKept = settings_.nullBackend->keepRecord;
      const bool deviceKept = recorder.keepRecord;
      settings_.nullBackend->keepRecord = false;
      recorder.keepRecord = false;
      Render();
      settings_.nullBackend->keepRecord = backendKept;
      recorder.keepRecord = deviceKept;
      settings_.nullBackend->Clear();
      recorder.calls.clear();
    } else {
      Render();
    }
  }
  if (deploying_) {
    // The battle clock stands until the battle begins.
    ++deploymentTurn_;
    WatchPlacements(false);
    if (settings_.hashes) hashes_.push_back(app::BattleStateHash());
    return;
  }
  if (clock_) clock_->now += kTurnMs;
  ++turn_;
  CountLauncherRounds();
  WatchMarches();
  WatchPlacements(true);
  if (settings_.hashes) hashes_.push_back(app::BattleStateHash());
  const scenario* battle = GetCurrentScenario();
  const bool result = battle && (battle->defeat_decided || battle->ended);
  if (!battle || (result && settings_.stopAtResult) || turn_ >= settings_.stepLimit) over_ = true;
  if (over_ && battle) Evaluate();
}

int32_t BattleRun::RunToEnd() {
  while (Step()) {
  }
  return turn_;
}

// The battle ends and the players manager evaluates it: each side's result,
// then the captures, experience and medals.
void BattleRun::Evaluate() {
  GetCurrentScenario()->end_battle();
  ThePlayerManager->FinishBattle();
  for (int32_t side = 0; side < 2; ++side) {
    results_[side] = ThePlayerManager->BattleResult(ThePlayerManager->PlayerOfSide(side));
    victoryPoints_[side] = TheMapManager->VictoryPoints(side);
  }
}

void BattleRun::Finish() {
  if (!started_) return;
  started_ = false;
  if (watching_ == this) {
    watching_ = nullptr;
    SetVehicleShotWatch(nullptr);
    SetRoundWatch(RoundWatch{});
  }
  if (ThroughSession()) EndLink();
  EndBattle();
  if (!settings_.campaignBattle) ClearCurrentBattle();
  if (g_optionsBefore && AI_Options) *AI_Options = *g_optionsBefore;
  g_optionsBefore.reset();
  SetSoundOptionHooks(SoundOptionHooks{});
  SetFogOfWarHooks(FogOfWarHooks{});
  BattleOptionsHooks options = GetBattleOptionsHooks();
  options.localSide = BattleOptionsHooks{}.localSide;
  options.soundEffectsOn = BattleOptionsHooks{}.soundEffectsOn;
  SetBattleOptionsHooks(options);
  clock_.reset();
}

int32_t BattleRun::Soldiers(int32_t side) const {
  const scenario* battle = GetCurrentScenario();
  if (!battle) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < battle->num_soldiers; ++i) {
    const soldier* s = soldier_table[i];
    n += s && s->side == side && !s->is_vehicle_unit();
  }
  return n;
}

int32_t BattleRun::Casualties(int32_t side) const {
  const scenario* battle = GetCurrentScenario();
  if (!battle) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < battle->num_soldiers; ++i) {
    const soldier* s = soldier_table[i];
    if (!s || s->side != side || s->is_vehicle_unit()) continue;
    n += !s->is_able() || s->captured || s->surrendered;
  }
  return n;
}

int32_t BattleRun::BrokenSide() const {
  const scenario* battle = GetCurrentScenario();
  return battle && battle->defeat_decided ? battle->defeated_side : -1;
}

int32_t BattleRun::VictoryPoints(int32_t side) const {
  if (over_) return victoryPoints_[side];
  return TheMapManager->VictoryPoints(side);
}

int32_t BattleRun::HoldingSide() const {
  for (int32_t side = 0; side < 2; ++side) {
    if (results_[side] == BKAI::kMinorVictory || results_[side] == BKAI::kMajorVictory) return side;
  }
  return -1;
}

std::string BattleRun::Summary() const {
  char line[256];
  const int32_t broken = BrokenSide();
  const int32_t holder = HoldingSide();
  char holds[48];
  if (holder < 0) {
    std::snprintf(holds, sizeof holds, "neither side holds the field");
  } else {
    std::snprintf(holds, sizeof holds, "side %d holds the field", holder);
  }
  char why[48];
  if (broken >= 0) {
    std::snprintf(why, sizeof why, "side %d broken", broken);
  } else if (over_) {
    std::snprintf(why, sizeof why, "time limit");
  } else {
    std::snprintf(why, sizeof why, "still running");
  }
  static const char* const kResults[] = {"major defeat", "minor defeat", "draw", "minor victory", "major victory"};
  auto result = [this](int32_t side) {
    return results_[side] >= 0 && results_[side] <= 4 ? kResults[results_[side]] : "no result";
  };
  std::snprintf(line, sizeof line,
                "%d turns (%.1f s): side 0 lost %d of %d, side 1 lost %d of %d; victory points %d to %d; %s (%s); "
                "side 0 %s, side 1 %s",
                turn_, static_cast<double>(turn_) * kTurnMs / 1000.0, Casualties(0), Soldiers(0), Casualties(1),
                Soldiers(1), VictoryPoints(0), VictoryPoints(1), holds, why, result(0), result(1));
  std::string summary = line;
  for (int32_t side = 0; side < 2; ++side) {
    const LauncherTally& tally = launchers_[side];
    std::snprintf(line, sizeof line, "%s side %d %d (%d judged, %d hit, %d knocked out)",
                  side == 0 ? "; launcher rounds at vehicles:" : ",", side, tally.fired, tally.judged, tally.hits,
                  tally.knockedOut);
    summary += line;
  }
  std::snprintf(line, sizeof line,
                "; rounds spent: side 0 %d in %d shots (%d hit rolls), side 1 %d in %d shots (%d hit rolls)",
                fire_[0].rounds, fire_[0].shots, fire_[0].hitRolls, fire_[1].rounds, fire_[1].shots, fire_[1].hitRolls);
  summary += line;
  for (int32_t side = 0; side < 2; ++side) {
    const MarchTally tally = Marches(side);
    std::snprintf(line, sizeof line, "%s side %d %d (%d with 3 or more halt-and-go cycles, at most %d in one)",
                  side == 0 ? "; marches:" : ",", side, tally.orders, tally.repeated, tally.most);
    summary += line;
  }
  std::snprintf(line, sizeof line, "; men thrown in a turn: %d", thrown_);
  summary += line;
  return summary;
}

bool PlayWarmUp(int32_t turns, kit::NullBackend* nullBackend, std::string* whyNot) {
  BattleSettings settings;
  settings.nullBackend = nullBackend;
  settings.stepLimit = turns;
  settings.computer[0] = true;
  settings.computer[1] = true;
  settings.hashes = false;
  BattleRun run(settings);
  if (!run.Start(whyNot)) return false;
  run.RunToEnd();
  run.Finish();
  return true;
}

ProgramForBattle::ProgramForBattle() {
  ::setenv("TAVO_INSTALL_PATH", TAVO_DEMO_DIR, 0);
  ::setenv("TAVO_HEADLESS", "1", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  // TAVO_BATTLE_RUN_LOG=1 keeps the diagnostics (on stderr).
  const char* log = std::getenv("TAVO_BATTLE_RUN_LOG");
  if (log && log[0] == '1') {
    platform::SetDebugOutputSink([](const char* text) { std::fputs(text, stderr); });
  } else {
    platform::SetDebugOutputSink([](const char*) {});
  }
  platform::SetMessageBoxHook([](const platform::MessageBoxRecord&) { return IDOK; });
  platform::SetWindowVideoEnabled(false);
  backend_ = kit::UseNullBackend();
  // As the program's main does: saved games are read through the classes.
  RegisterAllClasses();
  started_ = GameInit() == 1;
}

ProgramForBattle::~ProgramForBattle() {
  if (started_) GameShutdown();
  platform::SetMessageBoxHook(nullptr);
  platform::SetDebugOutputSink(nullptr);
}

}  // namespace battle_run
