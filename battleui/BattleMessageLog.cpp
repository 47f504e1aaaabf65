/*
 * Turns numbered battle events into a text line and a radio voice. Each public posting method
 * passes its arguments to the matching Describe function, which checks the code and any record it
 * needs, then fills a BattleMessageOutcome without touching the log. The shared Post then queues
 * the line through Add and starts the voice through PlayVoice, each on its own condition. Queued
 * lines wait in one process-wide log until PopMessage takes them, oldest first, or they are
 * cleared.
 */
#include "battleui/BattleMessageLog.h"

#include "battle/BattleOptionsHooks.h"
#include "battle/GroupTable.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "battleui/BattleUiCommon.h"
#include "interface/SoundPlayer.h"
#include "opponent/CPlayerManager.h"
#include "world/CameraControllerClass.h"

const int32_t BattleMessageCategories[kBattleMessageCodeCount] = {
    1, 1, 2, 2, 4, 2, 2, 2, 3, 3, 3,              // battle, 0-10
    2, 2, 2, 3, 2, 2, 2, 3, 0, 2, 1, 1, 1, 1, 1,  // group states, 11-25
    1, 1, 0, 1, 1, 1, 1, 1, 0,                    // order confirmations, 26-34
    1, 1, 0, 1, 2,                                // soldiers, 35-39
    2, 3, 0};                                     // vehicles, 40-42

namespace {

constexpr int32_t kNoVoice = -1;

// String-table ids.
constexpr uint32_t kTextAllied = 75;
constexpr uint32_t kTextAxis = 76;
constexpr uint32_t kTextIgnoringOrder = 90;
constexpr uint32_t kTextArtillery = 103;
constexpr uint32_t kTextCalledIn = 106;
constexpr uint32_t kTextIncoming = 107;

// Per code: the text after the name (0 none) and the voice.
struct CodeRow {
  uint32_t text;
  int32_t voice;
};
// Codes 5-7 and 8-10 share texts 103-105 and differ in voice. Codes 40-42 hold no voice here
// because VehicleVoice picks it from the group and the vehicle.
constexpr CodeRow kCodes[kBattleMessageCodeCount] = {
    {77, kNoVoice}, {78, kNoVoice},  {79, kNoVoice}, {80, kNoVoice},  {81, kNoVoice},  {103, 38},       {104, 40},
    {105, 42},      {103, 37},       {104, 39},      {105, 41},       {82, 25},        {83, 26},        {84, 27},
    {85, 29},       {86, 28},        {87, kNoVoice}, {88, kNoVoice},  {89, kNoVoice},  {91, kNoVoice},  {92, kNoVoice},
    {115, 43},      {93, kNoVoice},  {94, kNoVoice}, {118, kNoVoice}, {119, kNoVoice}, {108, 1},        {109, 2},
    {110, 3},       {111, kNoVoice}, {112, 4},       {116, 4},        {117, 4},        {113, 5},        {114, 6},
    {95, 24},       {96, 23},        {97, 23},       {98, 21},        {99, 22},        {100, kNoVoice}, {101, kNoVoice},
    {0, kNoVoice}};

// The texts, read from the string table once.
const String& Text(uint32_t id) {
  static String texts[120];
  static bool loaded = false;
  // The first call loads ids 75-119 and later calls reuse them. Lower slots are never filled, so
  // id 0 and ids from 120 up both yield the unfilled texts[0].
  if (!loaded) {
    for (uint32_t i = 75; i < 120; ++i) texts[i] = LoadResourceString(i);
    loaded = true;
  }
  return id < 120 ? texts[id] : texts[0];
}

String SideName(int32_t side) {
  if (side == 0) return Text(kTextAllied);
  if (side == 1) return Text(kTextAxis);
  return String();
}

int32_t LocalSide() { return GetBattleOptionsHooks().localSide(); }

int32_t Count(int32_t value) { return value > 0 ? value : 0; }

soldier* SoldierAt(int32_t index) {
  const scenario* battle = GetCurrentScenario();
  // The scenario's count bounds the index too, so slots beyond the current battle's soldiers are
  // refused; a negative count acts as 0.
  if (!battle || index < 0 || index >= Count(battle->num_soldiers) || !IsUnitIndex(index)) return nullptr;
  return soldier_table[index];
}

vehicle* VehicleAt(int32_t index) {
  const scenario* battle = GetCurrentScenario();
  if (!battle || index < 0 || index >= Count(battle->num_vehicles) || !IsUnitIndex(index)) return nullptr;
  return vehicle_table[index];
}

// The line and voice of an order confirmation given to a group whose morale
// state is not steady: the group says why it ignores the order.
void ReplaceForMorale(int32_t moraleState, const String& typeName, BattleMessageOutcome* out) {
  // These defaults serve state 1, which changes just the voice, and any state outside 1-5. State 3
  // gives the type name, text 83 and text 90, with voice 45.
  uint32_t state = 82;
  int32_t voice = 25;
  switch (moraleState) {
    case 1:
      voice = 44;
      break;
    case 2:
      state = 86;
      voice = 46;
      break;
    case 3:
      state = 83;
      voice = 45;
      break;
    case 4:
      state = 85;
      voice = 26;
      break;
    case 5:
      state = 89;
      voice = 26;
      break;
    default:
      break;
  }
  out->text = typeName + Text(state) + Text(kTextIgnoringOrder);
  out->voice = voice;
}

// The vehicle voices of codes 40-42 by the group type's category, else by
// the vehicle's size class.
int32_t VehicleVoice(int32_t code, const full_group& group, const vehicle& record) {
  // The code must be 40-42, since k indexes the three-entry voice arrays unchecked. Code 41 gives
  // k = 1, so a group of category 12 gets voice 18.
  const int32_t k = code - 40;
  int32_t category = -1;
  const int32_t type = group.name_record.id;
  if (Group_data_base && type >= 0 && type < Group_data_base->count) {
    category = Group_data_base->rows[type].words[kGroupTypeClass];
  }
  if (category == 11 || category == 12 || category == 13 || category == 19) {
    constexpr int32_t kVoices[3] = {19, 18, 20};
    return kVoices[k];
  }
  if (record.size_class == 2) {
    constexpr int32_t kVoices[3] = {35, 34, 36};
    return kVoices[k];
  }
  if (record.size_class == 1) {
    constexpr int32_t kVoices[3] = {30, 30, 31};
    return kVoices[k];
  }
  return kNoVoice;
}

}  // namespace

bool BattleMessageLog::DescribeBattleEvent(int32_t code, int32_t side, BattleMessageOutcome* out) {
  if (code < 0 || code > 10 || !out) return false;
  *out = BattleMessageOutcome{};
  const int32_t local = LocalSide();
  if (code <= 1) {
    out->text = Text(kCodes[code].text);
    out->logged = true;
  } else if (code <= 4) {
    out->text = SideName(side) + Text(kCodes[code].text);
    // Code 4 is told to both sides, codes 2 and 3 to the side they concern.
    out->logged = code == 4 || side == local;
  } else if (code <= 7) {
    out->text = SideName(side) + Text(kCodes[code].text) + Text(kTextCalledIn);
    out->logged = side == local;
  } else {
    // The line names the side opposite the one passed: with side 0 and local side 1 it opens with
    // text 76 and is logged. A side other than 0 or 1 gives an unnamed line.
    const int32_t other = side == 0 ? 1 : side == 1 ? 0 : -1;
    out->text = SideName(other) + Text(kCodes[code].text) + Text(kTextIncoming);
    out->logged = side != local;
  }
  out->category = BattleMessageCategories[code];
  out->voice = kCodes[code].voice;
  // A battle-wide event carries no place of its own, so the voice is placed at the camera.
  // Nationality -1, set without a player manager, makes PlayVoice refuse.
  if (out->voice != kNoVoice) {
    out->nationality = ThePlayerManager ? ThePlayerManager->NationalityOfPlayer(battleui::LocalSlot()) : -1;
    out->position = *TheCamera.GetPosition();
  }
  return true;
}

bool BattleMessageLog::DescribeGroupEvent(int32_t code, int32_t group, BattleMessageOutcome* out) {
  if (code < 11 || code > 34 || !out) return false;
  const full_group* record = battleui::BattleGroup(group);
  // Refused before the outcome is written, so the caller's values stay as they were.
  if (!record) return false;
  *out = BattleMessageOutcome{};
  const String typeName = record->get_type_name();
  out->text = typeName + Text(kCodes[code].text);
  out->voice = kCodes[code].voice;
  const int32_t moraleState = record->orders.morale.level;
  // Runs after the table's text and voice are set because it overwrites both; the category stays
  // the order's. Code 29 has no voice in the table but gains 46 at morale state 2.
  if (code >= kBattleMessageOrderedAssault && moraleState != 0) ReplaceForMorale(moraleState, typeName, out);
  out->logged = record->side == LocalSide();
  out->group = group;
  out->category = BattleMessageCategories[code];
  out->nationality = record->nationality;
  out->position = record->centre;
  return true;
}

bool BattleMessageLog::DescribeSoldierEvent(int32_t code, int32_t soldierIndex, BattleMessageOutcome* out) {
  if (code < 35 || code > 39 || !out) return false;
  const soldier* record = SoldierAt(soldierIndex);
  if (!record) return false;
  // A soldier without a group can still get a line: group -1 passes Add, while nationality -1
  // keeps the voice from playing.
  const full_group* group = battleui::BattleGroup(record->group);
  *out = BattleMessageOutcome{};
  out->text = record->get_name() + Text(kCodes[code].text);
  out->logged = record->side == LocalSide();
  out->group = group ? record->group : -1;
  out->category = BattleMessageCategories[code];
  out->voice = kCodes[code].voice;
  out->nationality = group ? group->nationality : -1;
  out->position = record->position;
  return true;
}

bool BattleMessageLog::DescribeVehicleEvent(int32_t code, int32_t vehicleIndex, BattleMessageOutcome* out) {
  if (code < 40 || code > 42 || !out) return false;
  const vehicle* record = VehicleAt(vehicleIndex);
  if (!record) return false;
  // A vehicle without a group has no side, name or nationality to tell.
  const full_group* group = battleui::BattleGroup(record->group);
  if (!group) return false;
  *out = BattleMessageOutcome{};
  // Code 42 is voice alone: its text id is 0, and logged stays false so Post adds no line.
  out->hasLine = code != 42;
  if (out->hasLine) out->text = group->get_type_name() + Text(kCodes[code].text);
  out->logged = out->hasLine && group->side == LocalSide();
  out->group = record->group;
  out->category = BattleMessageCategories[code];
  out->voice = VehicleVoice(code, *group, *record);
  out->nationality = group->nationality;
  out->position = record->position;
  return true;
}

bool BattleMessageLog::Post(bool described, const BattleMessageOutcome& outcome) {
  if (!described) return false;
  // Line and voice are independent: code 0 has a line and no voice, and an event not logged for
  // the local side can still be heard. A refusal by Add or PlayVoice does not change the result.
  if (outcome.logged) Add(outcome.text, outcome.group, outcome.category);
  if (outcome.voice != kNoVoice) PlayVoice(outcome.voice, outcome.nationality, outcome.position);
  return true;
}

bool BattleMessageLog::PostBattleEvent(int32_t code, int32_t side) {
  BattleMessageOutcome outcome;
  // Post takes the outcome by reference, so it reads what the Describe call wrote whichever
  // argument is evaluated first; by value it could receive the blank one.
  return Post(DescribeBattleEvent(code, side, &outcome), outcome);
}

bool BattleMessageLog::PostGroupEvent(int32_t code, int32_t group) {
  BattleMessageOutcome outcome;
  return Post(DescribeGroupEvent(code, group, &outcome), outcome);
}

bool BattleMessageLog::PostSoldierEvent(int32_t code, int32_t soldierIndex) {
  BattleMessageOutcome outcome;
  return Post(DescribeSoldierEvent(code, soldierIndex, &outcome), outcome);
}

bool BattleMessageLog::PostVehicleEvent(int32_t code, int32_t vehicleIndex) {
  BattleMessageOutcome outcome;
  return Post(DescribeVehicleEvent(code, vehicleIndex, &outcome), outcome);
}

bool BattleMessageLog::Add(const String& text, int32_t group, int32_t category) {
  if (group != -1 && !battleui::BattleGroup(group)) return false;
  if (category < 0 || category >= kBattleMessageCategoryCount) return false;
  messages_.push_back(BattleMessage{text, group, category});
  return true;
}

bool BattleMessageLog::PopMessage(String* text, int32_t* group, int32_t* category) {
  if (messages_.empty()) return false;
  // The reference dies with pop_front, so the fields are copied out first. A null pointer skips
  // its field, and the line is removed all the same.
  BattleMessage& oldest = messages_.front();
  if (text) *text = oldest.text;
  if (group) *group = oldest.group;
  if (category) *category = oldest.category;
  messages_.pop_front();
  return true;
}

bool BattleMessageLog::PlayVoice(int32_t voice, int32_t nationality, const RwV3d& position) {
  if (nationality < 0 || nationality > 4 || !TheSoundPlayer) return false;
  TheSoundPlayer->PlayVoice(voice, nationality, position, false);
  return true;
}

BattleMessageLog& TheBattleMessageLog() {
  // Built on the first call and kept until the program ends, so queued lines outlive a battle
  // unless Clear is called.
  static BattleMessageLog log;
  return log;
}

// Without a scenario this withholds the log but does not empty it.
BattleMessageLog* CurrentBattleMessageLog() { return GetCurrentScenario() ? &TheBattleMessageLog() : nullptr; }
