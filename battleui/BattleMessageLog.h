#pragma once
// The battle message log: every battle event worth telling the player (the
// battle's begin and end, victory locations, support fire, group morale and
// combat states, order confirmations, wounds, ammunition, vehicle damage)
// is posted here with one of 43 codes. The log builds the line from the
// string table, keeps it when the event concerns the local side, and plays
// the code's radio voice. The message window pulls the kept lines in order.
#include <cstdint>
#include <deque>

#include "core/String.h"
#include "platform/kit/Math.h"

inline constexpr int32_t kBattleMessageCodeCount = 43;
inline constexpr int32_t kBattleMessageCategoryCount = 5;

// Battle-wide codes.
inline constexpr int32_t kBattleMessageBegun = 0;
inline constexpr int32_t kBattleMessageEnded = 1;
inline constexpr int32_t kBattleMessageAllLocationsHeld = 4;
inline constexpr int32_t kBattleMessageArtilleryCalled = 5;
// Order confirmations.
inline constexpr int32_t kBattleMessageOrderedAssault = 26;
inline constexpr int32_t kBattleMessageOrderedDefend = 30;
inline constexpr int32_t kBattleMessageOrderedAttack = 33;

// The category of each code's line (0 to 4).
extern const int32_t BattleMessageCategories[kBattleMessageCodeCount];

// One kept line.
struct BattleMessage {
  String text;
  int32_t group = -1;  // the group it concerns, -1 none
  int32_t category = 0;
};

// What one posting makes: the line, whether it is kept, and the voice with
// the nationality and place it is played in (voice -1: none).
struct BattleMessageOutcome {
  String text;
  bool logged = false;
  bool hasLine = true;
  int32_t group = -1;
  int32_t category = 0;
  int32_t voice = -1;
  int32_t nationality = -1;
  RwV3d position{0.0f, 0.0f, 0.0f};
};

class BattleMessageLog {
 public:
  // Codes 0-10 for a side (-1 for codes 0 and 1). False for another code;
  // true otherwise, also when nothing is kept.
  bool PostBattleEvent(int32_t code, int32_t side);
  // Codes 11-34 for a group of the battle.
  bool PostGroupEvent(int32_t code, int32_t group);
  // Codes 35-39 for a soldier of the battle.
  bool PostSoldierEvent(int32_t code, int32_t soldierIndex);
  // Codes 40-42 for a vehicle of the battle.
  bool PostVehicleEvent(int32_t code, int32_t vehicleIndex);

  // The same postings without their effect: false where the posting is
  // refused, else the outcome it would have.
  static bool DescribeBattleEvent(int32_t code, int32_t side, BattleMessageOutcome* out);
  static bool DescribeGroupEvent(int32_t code, int32_t group, BattleMessageOutcome* out);
  static bool DescribeSoldierEvent(int32_t code, int32_t soldierIndex, BattleMessageOutcome* out);
  static bool DescribeVehicleEvent(int32_t code, int32_t vehicleIndex, BattleMessageOutcome* out);

  // Appends a line; refused for a group neither -1 nor a battle group, or a
  // category outside 0-4.
  bool Add(const String& text, int32_t group, int32_t category);
  // The oldest line, removed; false when the log is empty.
  bool PopMessage(String* text, int32_t* group, int32_t* category);
  void Clear() { messages_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(messages_.size()); }
  // The voice through the sound player; false for a nationality outside 0-4
  // or without a sound player.
  static bool PlayVoice(int32_t voice, int32_t nationality, const RwV3d& position);

 private:
  bool Post(bool described, const BattleMessageOutcome& outcome);

  std::deque<BattleMessage> messages_;
};

// The current battle's log; null while no battle is loaded. The battle
// world's unload clears it.
BattleMessageLog* CurrentBattleMessageLog();
// The log itself, whether or not a battle is loaded (the unload clears it).
BattleMessageLog& TheBattleMessageLog();
