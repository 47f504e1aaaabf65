#pragma once
// soldier: the battle record of one infantryman, or of the representative
// through which a vehicle takes part in the battle (one per vehicle). It
// lives in soldier_table (280 slots); its index there is its identity.
//
// The battle model, soldier behaviour and the visuals share this record;
// battle/README.md lists every field with the code that writes and reads it.
// Fields are named for their meaning. Only `facts` and `class_data` keep
// word positions: they are copies of unit-table rows, read by word number.
//
// It is serialisable ("soldier"): a saved game carries the unit id, group,
// name, class facts, battle tallies and medals (88 bytes + the name). A
// vehicle's representative writes nothing.
#include <cstdint>
#include <vector>

#include "battle/AIGroupOrderList.h"
#include "battle/ActionEntry.h"
#include "battle/SoldierAnimState.h"
#include "battle/SoldierModelSlot.h"
#include "battle/UnitTable.h"
#include "battle/Waypoint.h"
#include "battle/fire_record.h"
#include "core/Object.h"
#include "core/Stopwatch.h"
#include "platform/kit/Math.h"

class ObjectStream;
class ClumpWrapperClass;
struct vehicle;
struct weapon_instance;
struct RpSpline;
struct RpHAnimHierarchy;

// Conditions.
inline constexpr int32_t kConditionFit = 1;
inline constexpr int32_t kConditionWounded = 2;
inline constexpr int32_t kConditionIncapacitated = 3;
inline constexpr int32_t kConditionDead = 4;

// Unit kinds: 0 infantry, 1-3 the representative of a vehicle.
inline constexpr int32_t kUnitKindInfantry = 0;

// Weapon slots: 0-2 carried weapons, 3 grenades, 4 close combat.
inline constexpr int32_t kSoldierWeaponSlots = 5;
inline constexpr int32_t kSoldierAmmoSlots = 4;
inline constexpr int32_t kSoldierAmmoTypes = 5;
inline constexpr int32_t kSoldierModels = 3;
inline constexpr int32_t kSoldierNameLength = 25;
inline constexpr int32_t kNoCell = -1000;
// No sound channel.
inline constexpr int32_t kNoEngineChannel = 30;

// What weapon choice fires: a slot and an ammunition type (slot -1:
// nothing will do).
struct WeaponPick {
  int32_t slot = -1;
  int32_t type = -1;
};
// How weapon choice tells whether a weapon that must see its aim does: by
// the sight now (smoke and all), or by the ground alone (what stands on it
// and the weather), as an order asks whether he can still carry it out.
enum class AimSight { Now, Ground };

// facts words of the stream form and the copy.
inline constexpr int32_t kFactsClassFirst = 7;  // words 7-14: eight class facts
inline constexpr int32_t kFactsClassCount = 8;
inline constexpr int32_t kFactsUnitId = 23;
inline constexpr int32_t kFactsRole = 24;
inline constexpr int32_t kFactsTallyFirst = 27;  // words 27-31: battle tallies
inline constexpr int32_t kFactsTallyCount = 5;
inline constexpr int32_t kFactsMedalFirst = 34;  // words 34-39: medal counts
inline constexpr int32_t kFactsMedalCount = 6;

// One animation tick counter of the model.
struct AnimTicks {
  int32_t elapsed_ms = 0;
  int32_t period_ms = 0;
  int32_t index = 0;
  int32_t count = 0;
};

// One entry of the path cells: cell x, cell z and the direction code from
// the previous cell.
struct PathCell {
  int32_t x = 0;
  int32_t z = 0;
  int32_t direction = -1;
};

class soldier : public TQ_Util::Object {
 public:
  soldier();
  // The clone that carries a soldier into the next battle or back to the
  // player's force: identity, unit kind, class data, facts, weapon block,
  // state block and target record come from the source; placement,
  // animation state, timers, waypoints, actions, models and orders keep
  // their construction values and every link stays null.
  soldier(const soldier& other);
  soldier& operator=(const soldier&) = delete;
  ~soldier() override;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // The object part, then the stream form. A stream form that names a group
  // outside the group table fails the read. The name is cut to 25
  // characters. Afterwards `stream_format` is 0 and models_created false.
  bool Read(ObjectStream& stream) override;
  // Nothing at all for a vehicle's representative.
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  // 0 for a vehicle's representative (it writes nothing).
  int32_t GetStreamSize() const override;
  // The XOR of the bytes Write produces; 0 for a representative.
  uint8_t GetChecksum() const override;

  // ---- Animation (bodies in visuals/) ----
  // Resolves the animation request and binds the animation when it differs
  // from the one bound; the id resolved. The second argument is not used.
  int32_t play_animation(int32_t request, int32_t ignored);
  // Once a tick from the frame update: the request of the running action.
  void update_animation();
  // A non-looping animation has run its length: follow-ups and next action.
  void on_animation_step();
  // Binds the model and animation of animation id `id`; false (nothing
  // changed) for an id the animation table does not hold.
  bool bind_animation(int32_t id);
  // Copies a loaded model's clump, frame and matrix into model slot `slot`.
  void bind_model_slot(int32_t slot);
  // The weapon bone of the bound hierarchy (after each bind).
  void bind_weapon_bone(RpHAnimHierarchy* hierarchy);
  // Unloads and deletes the three models and their animations.
  void release_models();
  // The first animation id of its animation set.
  int32_t base_anim_index() const;

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  // A vehicle's representative (unit kind 1-3).
  bool is_vehicle_unit() const { return unit_kind >= 1 && unit_kind <= 3; }
  // The name in the facts copy (at most 25 characters).
  String get_name() const;
  // Writes the name into the name words of both facts and class data.
  void set_name(const String& text);
  // Fit or wounded.
  bool is_able() const { return condition == kConditionFit || condition == kConditionWounded; }

  // ---- Battle set-up ----
  // Resets the battle state, then scen_init_unit.
  void reset_for_battle();
  // Equips the soldier from its unit class: timers, ammunition loads drawn by
  // its side's supply status, weapon instances, class values.
  void scen_init_unit();
  // A new weapon instance of the weapon row in the slot; its index, or -1
  // when the weapon table is full.
  int32_t create_weapon_instance(int32_t weapon, int32_t slot, int32_t instanceSide, int32_t a, int32_t b, int32_t c);

  // ---- Placement ----
  // PlaceUnitOnGround; personal destination, occupancy cell (marked) and
  // last placed position become the point.
  void set_position(const RwV3d& point, float heading);
  // Copies the shown model's placement to the other two models.
  void sync_models();
  // Puts the soldier on its cell: cell, ground, models, terrain values,
  // occupancy, danger cell, mines; a representative takes its crew along.
  void set_position_and_facing(const RwV3d& point, float heading);
  // A crewman follows its vehicle.
  void place_crewman(const RwV3d& point, float heading);
  // rand() mod 1000 below the mine chance of its stance.
  bool mine_roll() const;
  // A kind-2 vehicle kills enemy infantry on and around its cell while the
  // battle runs; false for any other unit kind.
  bool crush();
  void face_target();
  // Marks the enemies it can see as spotted.
  void spot_enemies();
  void warp_to(const RwV3d& point, float heading);
  // Waypoint stepping (event 0), arrival (event 1); other events e give e - 1.
  int32_t next_waypoint(int32_t event);
  // 0 or 1: the end of a move.
  int32_t on_path_end();
  // Passes an event to its team and queues the answer; returns it.
  int32_t request_team_action(int32_t event);
  // Deployment placement at the point (with the team's enemy heading when
  // asked), stepping away from points without cover.
  void deploy_at(const RwV3d& point, bool useTeamHeading);
  // The point becomes the move target: the destination it walks to.
  void set_move_target(const RwV3d& point, int32_t flag);
  // Stops where it stands. 1.
  int32_t halt();
  bool is_destination_behind() const;
  // Steps aside from a cell another unit holds. True.
  bool leave_occupied_cell();

  // ---- Ammunition ----
  // Ammunition bookkeeping of one shot; the rounds left. A round that
  // empties the magazine queues the reload, or a rest when no spare is left;
  // with `holdFollowUp` (a round spent at a fire frame) that action is held
  // in `held_after_round` instead, so that the fire animation whose round
  // it was plays on to its end.
  int32_t expend_round(weapon_instance* instance, bool holdFollowUp = false);
  // Takes a spare magazine of `type` into the slot's weapon: a full
  // magazine, marked loaded, one spare fewer, and for a crewman's mount
  // weapon one round fewer in its vehicle's count. An infantryman with a
  // slot in use plays the reload for it (held as `expend_round` holds it,
  // with `holdFollowUp`); a crewman or a man of weapon class code 9 does
  // not. False, and nothing changed, without a spare of that type.
  bool load_magazine(weapon_instance& instance, int32_t slot, int32_t type, bool holdFollowUp);
  // Takes the loaded magazine out of the slot's weapon, whole: back among
  // the spares (and, for a crewman's mount weapon, back in its vehicle's
  // count). An empty weapon, or a magazine with no round left, is simply
  // emptied. False, and nothing changed, for a magazine partly spent.
  bool unload_magazine(weapon_instance& instance, int32_t slot);
  // Queues the action an emptying round held back, if one waits.
  void release_held_action();
  int32_t count_rounds(int32_t slot, int32_t type) const;
  // The weapon of the slot in use holds a round to fire now: a loaded
  // magazine with a round left, a grenade of the type thrown; close combat
  // needs none.
  bool holds_round() const;
  // The slot in use.
  int32_t get_active_weapon_slot() const;
  // The picture id of the slot's weapon; -1 none.
  int32_t get_weapon_picture_id(int32_t slot) const;
  // A shoulder launcher (weapon 12027, 12028 or 12029) in slot 1 or 2 that
  // still has a round: spare rounds of type 2, or one loaded.
  bool has_panzerfaust() const;

  // ---- Orders of its own list ----
  void queue_relative_move(bool relative, int32_t kind, int32_t turn, const RwV3d& offset);
  void queue_point_order(bool append, int32_t kind, int32_t turn, const RwV3d& point);
  void queue_group_order(bool append, int32_t kind, int32_t turn, int32_t targetGroup);
  void queue_defend_order(bool append, int32_t kind, int32_t turn, int32_t facing, int32_t radius, int32_t arc);

  // ---- Roster ----
  // Facts word 25 from facts word 7.
  void update_facts_class();
  // Personal values of a new soldier (fourteen draws unless variation is off).
  void complete_facts();
  // Takes a survivor's name and record, else becomes a replacement.
  void carry_over(const soldier* survivor, bool keepRank);
  void make_replacement();
  // Medals 0-5; others are ignored.
  void award_medal(int32_t medal);
  void revoke_medal(int32_t medal);

  // ---- Soldier behaviour's operations (bodies in behaviour/) ----
  // Words 3-6 and 7-10 of model_words to 0.
  void clear_block_a();
  void clear_block_b();
  // ---- Movement (bodies in behaviour/) ----
  // A move toward the point in mode 0 (run), 1 (walk) or 2 (crawl): the
  // best cover cell near it becomes the destination, and action 21 starts
  // after rand() % spread + base milliseconds. Points that are not numbers
  // are refused; points off the map are kept inside it.
  void move_to(const RwV3d& point, int32_t mode, int32_t spread, int32_t base);
  // The side, in cells, of the square a move in that mode searches for
  // cover; and how far from the move's point the cell it chooses may lie
  // (Chebyshev, units), when the square's first size finds one.
  int32_t cover_search_radius(int32_t mode) const;
  float cover_search_reach(int32_t mode) const;
  // The best cell of a square around the point for the stance (0-2), the
  // square turned toward the heading's octant; the point's x and z become
  // that cell's corner. Its position in the square's list; -1 for a mounted
  // crewman.
  int32_t find_cover_cell(RwV3d& point, int32_t radius, float heading, int32_t stance, int32_t flag);
  // Searches a path from start to destination and lays the spline along it.
  void request_path(const RwV3d& start, const RwV3d& destination);
  // Once a tick: speed, turning, the animation clock and the step along the
  // path.
  void follow_path();
  // The cells ahead on the path: blocking, slowing down, getting up, climbing.
  // 0 when the soldier may step on.
  int32_t look_ahead();
  // Releases the path: the destination's mark, the spline and the cells.
  void drop_path();
  // The distance to move this tick.
  float move_speed();
  // A kind-2 vehicle's hull turn toward the wanted heading during action 4.
  void turn_hull();
  // Everyone else's turn on the spot during action 4.
  void turn_on_spot();
  // The point's height for this soldier: a building's floor, or the land.
  void ground_height(RwV3d& point);
  // Infantry on terrain type 17 crouch. The stance afterwards.
  int32_t terrain_stance();
  // The animation clock, from the movement step: `distance` moved this tick.
  void advance_animation(float distance);
  // Another unit stands on the next cell of the path; the relation code.
  int32_t resolve_blocking(int32_t cell);
  // The spotting test: false in hold-fire mode; infantry the view test, a
  // vehicle's representative the mounted test with its own heading and
  // eye height while crew follow it in its team (nothing without).
  bool can_see(const soldier& target);
  // Weapon_data_base row of the slot's weapon: slots 0-2 through their
  // weapon instance, 3 the grenade row, 4 the close-combat row; -1 none.
  int32_t weapon_index(int32_t slot) const;
  // Its vehicle's record, null for none.
  struct vehicle* get_vehicle() const;
  // Sight for fire: the soldier sees the target soldier (never in hold-fire
  // mode; within the automatic spotting distance; else eye to eye), or the
  // point (kept on the grid, raised 3.0), now (the walk leaves its
  // obscuration in the fire record).
  bool can_see_unit(const soldier& target);
  bool can_see_point(const RwV3d& point);
  // The same point seen past whatever smoke lies between: the ground, what
  // stands on it and the weather alone. The fire record is left alone.
  bool ground_shows_point(const RwV3d& point) const;

  // ---- Fire control (bodies in behaviour/FireControl.cpp) ----
  // Starts firing at a soldier (a vehicle through its representative); the
  // grenade may be chosen only with allowGrenade. False when refused: the
  // targeting is then cleared and the previous target remembered.
  bool engage_unit(int32_t target, bool allowGrenade);
  // Starts firing at a ground point; smoke asks for a smoke round.
  bool engage_point(const RwV3d& point, bool smoke, bool allowGrenade);
  // Whether engage_point would take him on at the point but for what
  // passes (his pause, a shot under way, smoke across the line): he is fit
  // to fire, a weapon of his reaches the point with rounds weapon choice
  // would fire, the ground lets him see it unless that weapon fires
  // indirectly, and he is not held in a building. A vehicle's
  // representative: while one of its crew could, in a vehicle still
  // fighting.
  bool could_engage_point(const RwV3d& point, bool smoke, bool allowGrenade);
  // Engaging is refused him for the moment only: he is in his pause
  // between rounds, or a shot of his is under way.
  bool fire_paused() const;
  // Clears the targeting: target fields -1, firing off, the target kept as
  // the previous one.
  void clear_targeting();
  // A crewman's mount, or its vehicle, turns toward the target point.
  void aim_mount();
  // Queues the next fire action with the shot delay. True.
  bool schedule_next_shot();
  // Milliseconds to the next shot.
  int32_t shot_delay();
  // Ends the engagement and asks the team for the next action; stop_firing
  // leaves the target's under-fire count alone.
  void cease_fire();
  void stop_firing();
  // Ends the engagement for a new move (or a walk that takes over from a
  // shot hung past its time): the target's count of shooters released, the
  // fire pause begun, the target let go (remembered as the previous one);
  // the team is not asked for the next action, the move being it.
  void drop_engagement();
  // The target's count of shooters drops by this one (direct fire only).
  void release_target_count();
  // Close-combat approach: the blow within 5 units, a move half-way within
  // 10 (or at any distance when forced). False when neither.
  bool close_on_target(int32_t forced);
  // A crewman takes the weapon of a mount position (mount 0 or 1, position
  // 0-3) into slot 0, or lets it go.
  void bind_crew_weapon(struct vehicle* record, int32_t mount, int32_t position);
  void unbind_crew_weapon();
  // The shot as seen: tracer, muzzle flash, launched round. 0.
  int32_t spawn_shot_effects();
  // The firing sound of the slot in use (none for the grenade).
  void play_fire_sound(bool alternate);
  // The fire frame of the kinds that play their fire action as one
  // animation: effects, sound and the rounds ready.
  void fire_frame();
  // The round of a fire animation, at its fire frame (the kinds that play
  // their fire as one animation: at its end), for a man still engaged
  // whose weapon holds a round: the burst counts it, its shot is judged,
  // and a shot made is shown and its round spent (the one-animation kinds
  // show it through fire_frame). True when the round went.
  bool fire_round(bool oneAnimation);
  // The shot seen and heard, and its round spent from the weapon of the
  // slot in use (`holdFollowUp` as `expend_round` takes it).
  void show_and_spend_round(bool holdFollowUp);
  // One blow of close combat. False when the soldier cannot strike.
  bool close_combat_blow();
  // One step of a crewman's fire cycle on its representative's fire frame.
  void crew_fire_cycle();

  // ---- Shot resolution and wounds (bodies in behaviour/ShotResolution.cpp) ----
  // One shot of the live engagement at its unit or at its point.
  bool fire_at_unit();
  bool fire_at_point();
  // Accuracy for the current engagement (1.0 is the plain soldier).
  float accuracy() const;
  // A hit on the current target soldier or target vehicle.
  void hit_target_soldier();
  void hit_target_vehicle();
  // The body protection of the zone (code 2 head, 3 body, 4 legs) plus
  // `extra` stops a round of penetration `penetration`; no draw without
  // protection.
  bool armour_stops(int32_t zone, int32_t penetration, int32_t extra);
  // The outcome of a hit of that severity (0 none .. 3 killed) in the zone;
  // the shooter may be null.
  void apply_hit(int32_t zone, int32_t severity, soldier* shooter);
  // Ammunition, burst count, launched rounds and danger after a shot.
  void after_shot();
  // A tank crewman's direct shot is shown, and its round spent, as it is
  // judged (by after_shot), but for the main gun that its vehicle shows
  // at the fire frame of its own fire animation (the crew fire cycle).
  bool shot_shown_when_judged() const;

  // ---- Weapon choice and target cover (bodies in behaviour/WeaponChoice.cpp) ----
  // Slot, ammunition type, fire mode and weapon class of the engagement;
  // false when no weapon will do.
  bool choose_weapon(bool vsPoint, bool vsVehicle, bool smoke, bool allowGrenade);
  // Infantry engaging a soldier within 10 units.
  bool is_close_range() const;
  void choose_close_weapon();
  bool choose_best_weapon(bool vsPoint, bool vsVehicle, bool allowGrenade);
  bool choose_mount_ammo();
  bool choose_smoke_weapon(bool allowGrenade);
  // Weapon choice at a point `range` away (from where he fires): what it
  // fires, its sight of the point asked as `sight` says. The one question
  // for the engagement and for the orders at a point.
  WeaponPick pick_point_weapon(bool smoke, bool allowGrenade, int32_t range, const RwV3d& point, AimSight sight);
  // Loads or requests the type for the slot's weapon; the type in use. A
  // weapon with no magazine loaded takes one of that type in. Smoke is a
  // round of its own: a whole magazine of another type makes way for it,
  // and a loaded smoke magazine for any other type.
  int32_t select_ammo(int32_t slot, int32_t type);
  // Direct or indirect fire for the weapon row; false for an invalid one.
  bool set_fire_mode(int32_t weapon);
  // The target's concealment and protection.
  void update_target_cover();
  // Slot 1 or 2 holds a smoke launcher with rounds.
  bool has_smoke_round() const;
  // The longest smoke range of its slot 0-3 weapons with smoke rounds, 0
  // none.
  int32_t max_smoke_range() const;
  // A slot 0-3 weapon with smoke rounds reaches the range.
  bool can_smoke_at(int32_t range) const;
  // It holds a smoke round in slots 0-3, spare or loaded.
  bool carries_smoke() const;

  // ---- Sight, spotting and fog of war (bodies in behaviour/) ----
  // The line between two eye points clears the ground and its obscuration
  // stays below 1,000; when it does, fire.obscuration = the total.
  bool line_clear(const RwV3d& from, const RwV3d& to);
  // The same walk without smoke; when blocked, *distance = the distance in
  // cells from the start to the cell where the walk stopped.
  bool line_reach(const RwV3d& from, const RwV3d& to, float* distance);
  // The target lies within the automatic spotting distance of the two
  // groups' qualities (false without a target or a valid group on either).
  bool within_auto_spot_range(const soldier* target, float distance) const;
  // Field of view, the peripheral band for moving targets, concealment by
  // range, then the line eye to eye.
  bool view_test(const soldier& target);
  bool view_test_mounted(const soldier& target, float heading, float eyeHeight);
  // Per frame: linger, shown flags and the model's atomics (fog of war).
  void update_visibility();
  // Switches the current model's atomics (and a vehicle's crew figures and
  // special parts) to what the fog of war last decided: drawn while
  // model_shown, else hidden. A newly bound model or animation starts from
  // it.
  void show_model_as_drawn();
  // The camera is within the options' view distance; anim.sort_key is then
  // the distance (45678.0 beyond it).
  bool in_view_distance();
  // Lets go of the engaged target, its suppressor and close combat.
  void release_target();
  // Waits 3,000 ms, then moves on. True.
  bool pause_then_move();
  // Its own order list has a current order.
  bool has_current_order() const;
  // The current order of its own list, else the list's standing order.
  AIGroupOrder current_order() const;
  // The flag byte of its team; 0 without a team.
  uint8_t team_flag() const;

  // ---- The soldier's own step (bodies in behaviour/) ----
  // Once per simulation step for every soldier of the battle's list: fire
  // upkeep, weapon model, automatic actions, mount fire, action queue,
  // animation, path, facing, visibility, crew fire cycle, engine sound. A
  // soldier whose shown condition is 3 or more is skipped.
  void frame_update();
  // The animation tick counters, the release of a dead target, the fire
  // pause and the team's help while under fire; only while the thinking runs.
  void update_fire_state();
  // Animation set and model number of the weapon in use (infantry).
  void refresh_weapon_model();
  // At battle set-up: the animation set and model number of the first weapon
  // of slots 0-2 (set 0 and model 1001 or 12001 without one).
  void init_weapon_model();
  // A rest after a moving animation without a path; a walk back toward a
  // destination more than 3 units away.
  void auto_actions();
  // A mounted crewman's shot from its mount.
  void crew_fire();
  // The looping engine sound of a turreted vehicle near the camera.
  void engine_sound();
  // Lets go of a target that is no longer fit, wounded or incapacitated, or
  // has surrendered or been captured. True when it let go.
  bool release_dead_target();
  // Forced changes: dead; surrendered; its vehicle destroyed; immobilised.
  void fall();
  void surrender();
  void vehicle_destroyed();
  void vehicle_immobilised();

  // ---- Action queue, history and turning ----
  // Appends an action entry (kind -1 with an animation request in `arg`: an
  // animation insert). Kinds 2 and 12 are stored as 1; a trailing rest gives
  // way; eight entries at most; a surrendered soldier takes only death; a
  // mounted crewman's queue is emptied instead.
  void queue_action(int32_t kind, int32_t arg, int32_t delay, int32_t param);
  // Position 0-9 of the first queue entry of that kind (0 the head, not yet
  // started), -1 none.
  int32_t find_action(int32_t kind) const;
  // The same by the entry's argument.
  int32_t find_action_arg(int32_t arg) const;
  // Position 0-4 of the first history entry with that argument, -1 none.
  int32_t find_in_history(int32_t arg) const;
  // Every queue and history entry empty.
  void reset_actions();
  void reset_pending_queue();
  // Once per step: the head entry, once its delays have run out, becomes the
  // current action (or plays its animation insert); a fire action whose
  // engagement is over gives way to a rest.
  void step_action_queue();
  void take_due_action();
  // The man's own walk at the head of his queue while he is engaged: a shot
  // queued behind it is moved before it; true while it waits for the fire
  // action under way (not for one hung past its time).
  bool walk_waits_for_shot();
  // Turns toward a point: at once for small angles and heavy-weapon crews,
  // else by a queued turn. The milliseconds the turn takes, 0 when instant or
  // refused. Reason 21: moving; 100: a vehicle aims its turret instead.
  int32_t face_point(const RwV3d& point, int32_t reason);
  // A vehicle's mount position (mount x 4 + position; 4 the turret) takes
  // the heading toward the point as its wanted heading.
  void aim_turret(const RwV3d& point, int32_t mountPosition);

  // ---- Thinking and order execution ----
  // Danger upkeep, morale check, the group's orders, posture, and a step
  // off an occupied cell. False when a step failed.
  bool think();
  // Takes over the group's move, walks its own order, fires on attack
  // orders, keeps a standing order and searches for targets. False only for
  // an order kind above 8.
  bool execute_group_order();
  // The best-scoring visible, spotted, able enemy (of group g when g is a
  // group index); target_ptr becomes it. -1 none. One draw per candidate.
  int32_t pick_target_in_group(int32_t g);
  // The same among the men of group g within his reach (soldier_orders::
  // Reach): the men of the group he can engage.
  int32_t pick_target_in_reach(int32_t g);
  // The same over every group, for targets the order kind allows.
  int32_t pick_target_for_order(int32_t kind);
  // Within 10 units always; else within the range and half arc of the
  // order his search goes by (soldier_orders::SearchOrder).
  bool target_allowed(int32_t target, int32_t kind) const;
  // Target value, distance, range, qualities, memory and threat, plus one
  // draw; -1 for a target that cannot be engaged.
  int32_t target_score(int32_t target) const;
  // A defend standing order facing the threat (or the enemy's direction).
  bool set_default_defend_order();
  // Area fire at a point short of the threat, on a 90-second watch.
  bool suppressive_fire();

  // ---- Morale, danger, ammunition and posture ----
  // Danger from the danger map, ammunition check, under-fire and attacked
  // expiry. True.
  bool danger_upkeep();
  // Low and out-of-ammunition flags and messages, with scavenging.
  bool check_ammunition();
  // Magazines and items taken from fallen comrades within 9 units while
  // defending; true when anything moved.
  bool scavenge_ammunition();
  // The timed morale roll (two or three draws); false when a level change is
  // refused.
  bool morale_check();
  // False for a level outside 0-6.
  bool set_stress_level(int32_t level);
  // Per mille bonus of the best leader in range (the soldier itself counts).
  int32_t leader_bonus() const;
  // Every 5 seconds: lie down or crouch (infantry), close or open up
  // (vehicles).
  bool choose_posture();
  bool choose_infantry_posture();
  bool choose_vehicle_posture();
  // The nearest enemy group in action, -1 none; its distance (99,999 none).
  int32_t nearest_enemy_group() const;
  int32_t nearest_enemy_group_distance() const;

  // ---- Identity and membership ----
  // Own slot in soldier_table.
  int32_t index = -1;
  // Its team, group and vehicle (crewman or representative); -1 none.
  int32_t team = -1;
  int32_t group = -1;
  int32_t identity_word = -1;
  int32_t vehicle = -1;
  // `unit_data` word 8 of its class, set at battle set-up.
  int32_t unit_class_code = -1;
  int32_t side = -1;
  int32_t owner_player = -1;
  // Nationality 0-4: the list its name is drawn from.
  int32_t name_list = -1;
  int32_t variant = -1;
  int32_t category = -1;

  // ---- Placement ----
  RwV3d position{0.0f, 0.0f, 0.0f};
  // Where deploy_at left it.
  RwV3d deployed_position{0.0f, 0.0f, 0.0f};
  // Heading in radians, 0..2pi (behaviour's `heading`).
  float facing = 0.0f;
  int32_t placement_word = 0;
  // Its terrain cell (behaviour's `cell`); 100 after the battle reset.
  int32_t terrain_cell = 0;
  // Low 7 bits of that cell's word.
  int32_t terrain_type = 0;
  // The cell last registered in the occupancy grid; -1000 after the reset.
  int32_t registered_cell = 0;
  // The cell marked in the occupancy grid: its destination's cell
  // (behaviour's `destination_cell`); -1000 after the reset.
  int32_t occupancy_cell = 0;
  uint8_t placement_flags[2] = {0, 0};
  // The first and third are 0 after the battle reset.
  int32_t placement_words[3] = {0, 0, 0};
  int32_t danger_cell = 0;
  int32_t danger_sector = 0;
  // A representative: the vehicle it stands for.
  int32_t own_vehicle = -1;
  int32_t own_vehicle_word = -1;
  // 1 for a crewman mounted in its vehicle (behaviour's `mounted`).
  int32_t crew_role = 0;
  bool crew_flag = false;
  // 0 infantry; 1-3 the representative of a vehicle (behaviour's
  // `vehicle_kind`; the visuals' "unit kind" is anim_set).
  int32_t unit_kind = kUnitKindInfantry;
  int32_t unit_kind_word = 0;
  // First member of the crew it belongs to.
  soldier* crew_head = nullptr;

  SoldierAnimState anim;

  // Copies of its class's unit-table rows. The name words (0-6) of both hold
  // the soldier's name.
  unit_facts facts{};
  unit_data class_data{};

  // ---- List block ----
  // Next soldier of each side's list (see side_lists).
  soldier* next_in_side[2] = {nullptr, nullptr};
  // Links the battle reset clears besides the side links.
  int32_t list_words[6] = {0, 0, 0, 0, 0, 0};
  soldier* next_in_team = nullptr;
  // Next soldier of its group; for a representative the next crewman.
  soldier* next_in_group = nullptr;
  // Next soldier of the scenario's soldier list and of its draw list.
  soldier* next_in_battle = nullptr;
  soldier* next_drawn = nullptr;
  // Its number within its team.
  int32_t team_number = -1;
  int32_t list_last_word = -1;

  // Which of the three models is shown (0-2).
  int32_t current_model = 0;
  // `weapon_facts` words 8 and 7 of the weapon it carries: the animation set
  // (0-19) and the model number.
  int32_t anim_set = 0;
  int32_t model_number = 0;

  // ---- Weapon block ----
  // Weapon instances of slots 0-2, -1 empty; slot 3 marker (1 after set-up)
  // and slot 4 marker (0 after set-up).
  int32_t weapon_slot[kSoldierWeaponSlots] = {0, 0, 0, 0, 0};
  int32_t weapon_word = 0;
  // Receives the stream's first word: -1, 0 once read from a stream.
  int32_t stream_format = -1;
  // True once the models are built; false after a read.
  bool models_created = false;
  // Spare magazines (slots 0-2) or rounds (slot 3) by ammunition type.
  int32_t magazines[kSoldierAmmoSlots][kSoldierAmmoTypes] = {};
  // Carried items, 0 after battle set-up.
  int32_t carried_items[5] = {0, 0, 0, 0, 0};
  // `unit_data` words 9-14 of its class, copied at battle set-up.
  int32_t class_weapon_values[6] = {0, 0, 0, 0, 0, 0};
  // Blocked-cell and leave-cell flags of placement.
  bool blocked_cell = false;
  bool leave_cell = false;
  // False after the battle reset.
  bool weapon_reset_flag = false;
  // -1 after the battle reset.
  int32_t weapon_reset_word = 0;
  // 5 after the battle reset and after the team's weapon check.
  int32_t weapon_check = 0;
  // The scenario's four soldier factors, copied at the battle reset: the
  // eye heights by stance (behaviour's `eye_height`).
  float soldier_factors[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // Three records (0, 0, 0, -1, 0).
  int32_t weapon_records[3][5] = {{0, 0, 0, -1, 0}, {0, 0, 0, -1, 0}, {0, 0, 0, -1, 0}};
  fire_record fire;
  Stopwatch weapon_watch{0};
  // The slot and ammunition type weapon choice forces (behaviour's
  // `forced_slot`, `forced_ammo`), and the slot used when nothing else
  // decides (behaviour's `chosen_slot`); -1 none.
  int32_t active_weapon_slot = -1;
  int32_t active_ammo_type = -1;
  int32_t default_weapon_slot = -1;

  Stopwatch stopwatch{0};
  // The point it was last warped to; not read.
  RwV3d warp_point{0.0f, 0.0f, 0.0f};
  // The point it is walking to (behaviour's `destination`).
  RwV3d personal_destination{0.0f, 0.0f, 0.0f};
  // The path its team handed over.
  Waypoint waypoints[kWaypointCapacity];
  int32_t waypoint_index = -1;
  int32_t waypoint_count = -1;

  // ---- State block ----
  // 4 after the battle reset.
  int32_t state_word = 0;
  // The condition the model shows: 3 or 4 only once the fall or death has
  // played. 1 after the battle reset.
  int32_t shown_condition = 0;
  int32_t condition = 0;
  int32_t state_words[7] = {0, 0, 0, 0, 0, 0, 0};
  // Stress level 0-6 (behaviour's `stress_level`); 2 after the reset.
  int32_t morale_level = 0;
  // MoraleFactor of the level times the morale base; 500 after the reset.
  int32_t morale = 0;
  // The third is the flag next_waypoint clears with the target.
  int32_t morale_words[6] = {0, 0, 0, 0, 0, 0};
  // Element values of its terrain type for its stance: concealment and
  // protection.
  int32_t stance_concealment = 0;
  int32_t stance_protection = 0;
  int32_t cell_column = 0;
  int32_t cell_row = 0;
  int32_t previous_cell_column = 0;
  int32_t cell_word = 0;
  // 0-7.
  int32_t octant = 0;
  int32_t octant_words[3] = {0, 0, 0};
  float deployment_heading = 0.0f;
  int32_t deployment_word = 0;
  // Building it stands in, -1 none.
  int32_t building = -1;
  // Set when it surrenders or is taken at the end of the battle.
  bool captured = false;
  int32_t state_last = 0;

  bool path_flag = false;
  // The path spline it walks (behaviour's `has_path`); null for none.
  RpSpline* path_buffer = nullptr;
  // The last holds a float.
  int32_t path_words[6] = {0, 0, 0, 0, 0, 0};
  RwV3d last_placed_position{0.0f, 0.0f, 0.0f};
  bool placed_flag = false;
  std::vector<PathCell> path_cells;
  int32_t path_cell_words[2] = {0, 0};
  // The entry of the path cells reached (behaviour's `path_index`).
  int32_t path_step = 0;

  // ---- Spotting block ----
  // Shown to the local player (behaviour's `visible`).
  bool shown = false;
  bool model_shown = false;
  // Seen by the other side.
  bool spotted = false;
  // Milliseconds it stays shown after it was last spotted.
  int32_t linger_time = -1;
  // 3 while shown, else 0 (behaviour's `visibility_level`).
  int32_t shown_state = -1;
  // 1 while the other side sees it (behaviour's `seen_by_own_side`).
  int32_t seen_by_enemy_state = -1;

  // The first is the close-in flag.
  bool close_in = false;
  bool close_flags[2] = {false, false};
  int32_t target_record[6] = {-1, -1, -1, 0, 0, 0};

  // ---- Under-fire block ----
  // Shooters firing at it.
  int32_t under_fire_count = 0;
  bool under_fire_flags[2] = {false, false};
  int32_t under_fire_words[6] = {0, 0, 0, 0, 0, 0};
  // The shooter whose fire pins it down.
  soldier* suppressor = nullptr;
  int32_t under_fire_last = 0;
  Stopwatch under_fire_watch{0};

  int32_t current_action = 0;
  // The last five actions taken off the queue, newest first (behaviour's
  // `action_history`).
  ActionHistoryEntry target_memory[kActionHistoryLength];
  int32_t previous_action = 0;
  ActionEntry action_queue[kActionQueueLength];
  // The pending-action queue (10 entries of five words) and ten words.
  int32_t action_words[60] = {};

  // Its three models; owned by the visuals, made at the first bind.
  ClumpWrapperClass* models[kSoldierModels] = {nullptr, nullptr, nullptr};
  // What each model slot holds; the bound model number (-1 none), animation
  // record (-1 none) and the animation played before the last bind.
  SoldierModelSlot model_slots[kSoldierModels];
  int32_t current_model_number = -1;
  int32_t current_anim_record = -1;
  RpHAnimAnimation* previous_animation = nullptr;
  // The third is the think word (50 after the reset).
  int32_t model_words[11] = {};

  // Its own copy of its group's orders; the morale state holds its stress
  // level as last set and its think timer.
  AIGroupOrderList orders;
  Stopwatch posture_timer{0};
  // Paces its suppressive area fire (behaviour's `area_fire_watch`).
  Stopwatch second_timer{0};

  // The morale each medal of this battle added, newest last, so that taking
  // a medal back takes back exactly what it gave.
  struct MedalAward {
    int32_t medal = -1;
    int32_t increment = 0;
  };
  static constexpr int32_t kMedalAwardsKept = 16;
  MedalAward medal_awards[kMedalAwardsKept];
  int32_t medal_award_count = 0;

  // ---- Fields only soldier behaviour and the visuals use ----
  float wanted_heading = 0.0f;
  int32_t status = 0;
  // 6 once surrendered.
  int32_t surrender_state = 0;
  bool surrendered = false;
  int32_t fate = 0;
  int32_t hit_count = 0;
  bool inactive = false;
  // Closing in for close combat, and the close-combat flags.
  bool closing = false;
  bool close_combat_flags[3] = {false, false, false};
  int32_t last_attacker = -1;
  // 0 run, 1 walk, 2 crawl.
  int32_t move_mode = 0;
  int32_t search_radius = 0;
  RwV3d cover_point{0.0f, 0.0f, 0.0f};
  float group_heading = 0.0f;
  float path_param = 0.0f;
  float path_param_step = 0.0f;
  // Set by a move, cleared once the move's end has been handled (or the
  // soldier was halted or deployed): a unit standing on its point without a
  // path ends its move there once, not at every step.
  bool move_end_due = false;
  float path_length = 0.0f;
  int32_t path_cell_count = 0;
  bool smoothed = false;
  RwV3d path_start{0.0f, 0.0f, 0.0f};
  int32_t last_cell_x = 0;
  int32_t last_cell_z = 0;
  bool occupied_flag = false;
  // Load of one magazine by slot and ammunition type.
  int32_t magazine_load[kSoldierAmmoSlots][kSoldierAmmoTypes] = {};
  int32_t carried_item_loads[5] = {0, 0, 0, 0, 0};
  // Fire pause in ms; negative means ready.
  int32_t next_shot_ms = 0;
  int32_t burst = 0;
  bool engage = false;
  int32_t engage_range = 0;
  soldier* target_ptr = nullptr;
  bool crew_cycle_active = false;
  // The shot the crew fire cycle shows next is judged there, at its fire
  // frame: the first shot of a towed gun's engagement, paced by its shot
  // delay and its representative's fire action.
  bool crew_shot_unjudged = false;
  bool crew_hit = false;
  int32_t rounds_ready = 0;
  // The reload (or rest) an emptying round spent at a fire frame waits to
  // queue until its fire animation ends or gives way; -1 none.
  int32_t held_after_round = -1;
  // The mount position it mans (mount x 4 + position), -1 none.
  int32_t crew_position = -1;
  int32_t danger = 0;
  int32_t stress_factor = 0;
  int32_t morale_copy = 0;
  int32_t exposure = 0;
  int32_t body_protection[3] = {0, 0, 0};
  Stopwatch vehicle_search_watch{0};
  Stopwatch resupply_watch{0};
  AnimTicks anim_ticks[2];
  int32_t engine_channel = kNoEngineChannel;
  int32_t engine_sound_id = 0;
  // 0-2, written by the soldier marks.
  int32_t mark_frame = 0;
  // Set while it moves along its path (the animation clock then plays in
  // the drive direction).
  bool moving = false;

 private:
  // The stream form after the object part, for the stream and the checksum.
  template <typename Out>
  void WriteFields(Out& out) const;
};
