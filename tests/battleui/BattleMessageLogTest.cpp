// The battle message log: codes to lines, which lines are kept on which
// machine, the radio voice of each, the morale replacement of order
// confirmations, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "battle/DemoBattleSupport.h"
#include "battle/GroupTable.h"
#include "battle/vehicle.h"
#include "battleui/BattleMessageLog.h"

namespace {

using battle_testing::DemoBattle;

// Turns the game's wide String into a std::string, so that expectations can be plain literals and
// failures print readably.
std::string Narrow(const String& text) { return text.GetNarrow(); }

class BattleMessageLogTest : public DemoBattle {
 protected:
  // The base class must set up the battle first, and the groups must be added before Start. Side 0
  // is the Allied side and side 1 the Axis; the local side is reset to 0 because a test may have
  // changed it.
  void SetUp() override {
    DemoBattle::SetUp();
    SetLocalSide(0);
    own_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    enemy_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 200.0f);
    tank_ = &AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
    Start();
  }
  static void SetLocalSide(int32_t side) {
    // The variable is static so that the hook can read it without a capture and still find it
    // after this function has returned. A later call changes the side for hooks installed earlier
    // too.
    static int32_t local = 0;
    local = side;
    BattleOptionsHooks options;
    options.localSide = [] { return local; };
    SetBattleOptionsHooks(options);
  }
  // Lines begin with the group's type name, which comes from the loaded data, so the tests ask the
  // group for it instead of writing it out.
  std::string TypeOf(const full_group& group) { return Narrow(group.get_type_name()); }

  // These point at records that belong to the battle; the fixture does not free them.
  full_group* own_ = nullptr;
  full_group* enemy_ = nullptr;
  full_group* tank_ = nullptr;
  BattleMessageLog log_;
};

TEST_F(BattleMessageLogTest, GroupCodesBuildTheirLinesCategoriesAndVoices) {
  // Each line is the group's type name followed by this text. A voice of -1 means that the event
  // is silent.
  struct Case {
    int32_t code;
    const char* rest;
    int32_t category;
    int32_t voice;
  };
  const Case cases[] = {
      {11, " is broken.", 2, 25},
      {12, " is routed.", 2, 26},
      {13, " is rallied.", 2, 27},
      {14, " has surrendered.", 3, 29},
      {15, " is berserk.", 2, 28},
      {16, " is no longer berserk.", 2, -1},
      {17, " destroys target.", 2, -1},
      {18, " is destroyed.", 3, -1},
      {19, " under fire.", 0, -1},
      {20, " taking losses.", 2, -1},
      {21, " has triggered a mine!", 1, 43},
      {22, " at objective.", 1, -1},
      {23, " defending.", 1, -1},
      {24, " ambushing.", 1, -1},
      {25, " hiding.", 1, -1},
      {26, " ordered to assault.", 1, 1},
      {27, " ordered to move.", 1, 2},
      {28, " ordered to sneak.", 0, 3},
      {29, " ordered to deploy.", 1, -1},
      {30, " ordered to defend.", 1, 4},
      {31, " ordered to ambush.", 1, 4},
      {32, " ordered to hide.", 1, 4},
      {33, " ordered to attack.", 1, 5},
      {34, " ordered to fire smoke.", 0, 6},
  };
  // Each code is described twice with the same outcome object, first for the local side's group
  // and then for the enemy's, so every field checked the second time must have been set anew and
  // not left from the first call.
  for (const Case& c : cases) {
    BattleMessageOutcome out;
    ASSERT_TRUE(BattleMessageLog::DescribeGroupEvent(c.code, own_->own_index, &out)) << c.code;
    EXPECT_EQ(Narrow(out.text), TypeOf(*own_) + c.rest) << c.code;
    EXPECT_TRUE(out.logged) << c.code;
    EXPECT_EQ(out.group, own_->own_index);
    EXPECT_EQ(out.category, c.category) << c.code;
    EXPECT_EQ(out.voice, c.voice) << c.code;
    EXPECT_EQ(out.nationality, own_->nationality);
    // The other side's group: the same voice, no line kept here.
    ASSERT_TRUE(BattleMessageLog::DescribeGroupEvent(c.code, enemy_->own_index, &out));
    // The outcome still carries the voice, because what is heard does not depend on whose group it
    // is, while the line would tell the player about the enemy.
    EXPECT_FALSE(out.logged) << c.code;
    EXPECT_EQ(out.voice, c.voice);
  }
  EXPECT_TRUE(log_.PostGroupEvent(19, own_->own_index));
  // True means that the event was valid, not that a line was stored: the enemy's event succeeds
  // and the count stays at one.
  EXPECT_TRUE(log_.PostGroupEvent(19, enemy_->own_index));
  EXPECT_EQ(log_.Count(), 1);
}

TEST_F(BattleMessageLogTest, AnOrderToAGroupOutOfHandSaysWhyItIsIgnored) {
  struct Case {
    // Maps a morale level to the words and voice that replace an order's confirmation. Levels 4
    // and 5 share voice 26, and level 7 reads as broken like level 1 but with voice 25 instead of
    // 44.
    int32_t moraleState;
    const char* state;
    int32_t voice;
  };
  const Case cases[] = {{1, " is broken.", 44},       {2, " is berserk.", 46},   {3, " is routed.", 45},
                        {4, " has surrendered.", 26}, {5, " is destroyed.", 26}, {7, " is broken.", 25}};
  for (const Case& c : cases) {
    own_->orders.morale.level = c.moraleState;
    // The first, a middle and the last of the order codes 26 to 34. Ordering a broken squad to
    // assault gives its type name and " is broken.  ignoring order.", with two spaces between the
    // parts.
    for (int32_t code : {26, 30, 34}) {
      BattleMessageOutcome out;
      ASSERT_TRUE(BattleMessageLog::DescribeGroupEvent(code, own_->own_index, &out));
      EXPECT_EQ(Narrow(out.text), TypeOf(*own_) + c.state + "  ignoring order.") << c.moraleState;
      EXPECT_EQ(out.voice, c.voice) << c.moraleState;
    }
  }
  // A state message itself is not replaced.
  BattleMessageOutcome out;
  // The loop has left the morale level at 7, so this also shows that the replacement depends on
  // the code being an order and not on morale alone.
  ASSERT_TRUE(BattleMessageLog::DescribeGroupEvent(19, own_->own_index, &out));
  EXPECT_EQ(Narrow(out.text), TypeOf(*own_) + " under fire.");
}

TEST_F(BattleMessageLogTest, BattleCodesNameTheSidesAndAreKeptWhereTheyConcernThePlayer) {
  // The side is the one passed with the event and localSide that of the player at this machine;
  // together they decide whether the line is kept.
  struct Case {
    int32_t code;
    int32_t side;
    int32_t localSide;
    const char* text;
    bool logged;
    int32_t category;
    int32_t voice;
  };
  // Codes 0 and 1 concern everyone and take side -1. Captures, losses and called-in support are
  // kept where the side passed is the local one, and code 4 is kept even when it is not. Codes 8
  // to 10 work the other way round: the text names the side opposite to the one passed, and the
  // line is kept where the local side differs. Code 8 with side 0 therefore says Axis and is kept
  // on side 1.
  const Case cases[] = {
      {0, -1, 0, "The battle has begun!", true, 1, -1},
      {1, -1, 1, "The battle has ended!", true, 1, -1},
      {2, 0, 0, "Allied forces captured a victory location!", true, 2, -1},
      {2, 1, 0, "Axis forces captured a victory location!", false, 2, -1},
      {3, 1, 1, "Axis forces lost a victory location!", true, 2, -1},
      {4, 1, 0, "Axis forces captured all victory locations!", true, 4, -1},
      {5, 0, 0, "Allied artillery barrage called in!", true, 2, 38},
      {6, 1, 1, "Axis air attack called in!", true, 2, 40},
      {7, 0, 1, "Allied naval barrage called in!", false, 2, 42},
      {8, 0, 1, "Axis artillery barrage incoming!", true, 3, 37},
      {8, 0, 0, "Axis artillery barrage incoming!", false, 3, 37},
      {9, 1, 0, "Allied air attack incoming!", true, 3, 39},
      {10, 1, 0, "Allied naval barrage incoming!", true, 3, 41},
  };
  for (const Case& c : cases) {
    // The side has to be set before the event is described, since the kept flag is worked out
    // during that call.
    SetLocalSide(c.localSide);
    BattleMessageOutcome out;
    ASSERT_TRUE(BattleMessageLog::DescribeBattleEvent(c.code, c.side, &out));
    EXPECT_EQ(Narrow(out.text), c.text) << c.code;
    EXPECT_EQ(out.logged, c.logged) << c.code << " " << c.localSide;
    EXPECT_EQ(out.category, c.category);
    EXPECT_EQ(out.voice, c.voice);
    // A battle event belongs to no group, which is recorded as -1.
    EXPECT_EQ(out.group, -1);
  }
  // A side with no name leaves the rest of the line.
  BattleMessageOutcome out;
  ASSERT_TRUE(BattleMessageLog::DescribeBattleEvent(2, 2, &out));
  // The missing name leaves an empty string in front, so the line starts with a space instead of
  // the call being refused.
  EXPECT_EQ(Narrow(out.text), " forces captured a victory location!");
}

TEST_F(BattleMessageLogTest, SoldierCodesTellTheSoldiersNameAndPlayInHisVoiceWhereHeStands) {
  const soldier* own = own_->first_member;
  const soldier* enemy = enemy_->first_member;
  ASSERT_TRUE(own && enemy);
  BattleMessageOutcome out;
  ASSERT_TRUE(BattleMessageLog::DescribeSoldierEvent(35, own->index, &out));
  EXPECT_EQ(Narrow(out.text), Narrow(own->get_name()) + " is wounded.");
  EXPECT_TRUE(out.logged);
  // The line is filed under the soldier's group, although the event was given by soldier index.
  EXPECT_EQ(out.group, own->group);
  // The other side's wounded man: no line, but his voice at his place.
  ASSERT_TRUE(BattleMessageLog::DescribeSoldierEvent(35, enemy->index, &out));
  EXPECT_FALSE(out.logged);
  EXPECT_EQ(out.voice, 24);
  EXPECT_EQ(out.nationality, enemy_->nationality);
  // The position is filled in even when no line is kept, so that the voice can be played from
  // where the man stands.
  EXPECT_FLOAT_EQ(out.position.x, enemy->position.x);
  EXPECT_FLOAT_EQ(out.position.z, enemy->position.z);
  // Indexed by code - 35; incapacitated and dead, codes 36 and 37, share voice 23.
  const int32_t voices[] = {24, 23, 23, 21, 22};
  const char* rests[] = {" is wounded.", " is incapacitated.", " is dead.", " is low on ammo.", " is out of ammo."};
  for (int32_t code = 35; code <= 39; ++code) {
    ASSERT_TRUE(BattleMessageLog::DescribeSoldierEvent(code, own->index, &out));
    EXPECT_EQ(out.voice, voices[code - 35]);
    EXPECT_EQ(Narrow(out.text), Narrow(own->get_name()) + rests[code - 35]);
  }
}

TEST_F(BattleMessageLogTest, VehicleCodesAndTheDestroyedVehicleThatOnlySpeaks) {
  vehicle* record = tank_->vehicle_record;
  ASSERT_NE(record, nullptr);
  // The voice can depend on the size class, and some sizes have none, so it is fixed here for the
  // check on code 42 below.
  record->size_class = 2;
  BattleMessageOutcome out;
  ASSERT_TRUE(BattleMessageLog::DescribeVehicleEvent(40, record->vehicle_index, &out));
  EXPECT_EQ(Narrow(out.text), TypeOf(*tank_) + " is damaged.");
  EXPECT_TRUE(out.logged);
  EXPECT_EQ(out.category, 2);
  ASSERT_TRUE(BattleMessageLog::DescribeVehicleEvent(41, record->vehicle_index, &out));
  EXPECT_EQ(Narrow(out.text), TypeOf(*tank_) + " is immobilized.");
  EXPECT_EQ(out.category, 3);
  ASSERT_TRUE(BattleMessageLog::DescribeVehicleEvent(42, record->vehicle_index, &out));
  EXPECT_FALSE(out.logged);
  // A destroyed vehicle has no text for either side, which hasLine tells apart from a line that
  // exists but is not kept on this machine.
  EXPECT_FALSE(out.hasLine);
  EXPECT_NE(out.voice, -1);
  // Posting still succeeds because the voice is a valid result; the log stays empty.
  EXPECT_TRUE(log_.PostVehicleEvent(42, record->vehicle_index));
  EXPECT_EQ(log_.Count(), 0);
}

TEST_F(BattleMessageLogTest, AVehiclesVoiceFollowsItsGroupsCategoryElseItsSize) {
  vehicle* record = tank_->vehicle_record;
  ASSERT_NE(record, nullptr);
  // A reference into the global group table, so each case changes the category that the message
  // code looks up for this tank's group. The old value is saved because the row does not belong to
  // this vehicle alone.
  int32_t& category = Group_data_base->rows[tank_->name_record.id].words[kGroupTypeClass];
  const int32_t ownCategory = category;
  struct Case {
    int32_t category;
    int32_t sizeClass;
    int32_t voices[3];  // codes 40, 41, 42; -1 none
  };
  // Categories 11, 12, 13 and 19 choose the voices whatever the size: 12 with size 0 still gives
  // 19, 18 and 20. With 10 or 14 the size decides: 2 gives 35, 34 and 36, 1 gives 30, 30 and 31,
  // and sizes 0 and 3 are silent.
  const Case cases[] = {
      {11, 2, {19, 18, 20}}, {12, 0, {19, 18, 20}}, {13, 1, {19, 18, 20}}, {19, 2, {19, 18, 20}},
      {10, 2, {35, 34, 36}}, {14, 1, {30, 30, 31}}, {10, 0, {-1, -1, -1}}, {10, 3, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    category = c.category;
    record->size_class = c.sizeClass;
    for (int32_t k = 0; k < 3; ++k) {
      BattleMessageOutcome out;
      ASSERT_TRUE(BattleMessageLog::DescribeVehicleEvent(40 + k, record->vehicle_index, &out));
      EXPECT_EQ(out.voice, c.voices[k]) << "category " << c.category << ", size " << c.sizeClass << ", code " << 40 + k;
    }
  }
  category = ownCategory;
}

TEST_F(BattleMessageLogTest, RefusesBadCodesIndicesAndCategories) {
  // Using the count itself as an index tests the first value past the end.
  const int32_t groups = Battle().num_groups;
  EXPECT_FALSE(log_.PostGroupEvent(19, groups));
  EXPECT_FALSE(log_.PostGroupEvent(19, -1));
  // Each kind of event accepts its own range of codes: 0 to 10 for the battle, 11 to 34 for
  // groups, 35 to 39 for soldiers and 40 to 42 for vehicles. A code that is valid for another kind
  // is refused too.
  EXPECT_FALSE(log_.PostGroupEvent(10, own_->own_index));
  EXPECT_FALSE(log_.PostGroupEvent(35, own_->own_index));
  EXPECT_FALSE(log_.PostBattleEvent(11, 0));
  EXPECT_FALSE(log_.PostBattleEvent(-1, 0));
  EXPECT_FALSE(log_.PostSoldierEvent(35, Battle().num_soldiers));
  EXPECT_FALSE(log_.PostSoldierEvent(40, 0));
  EXPECT_FALSE(log_.PostVehicleEvent(40, Battle().num_vehicles));
  EXPECT_FALSE(log_.PostVehicleEvent(39, 0));
  // A slot inside the count whose record is gone.
  full_group* saved = group_table[enemy_->own_index];
  // An index below the count is not enough, as the slot may be empty; the pointer is put back
  // right after the check because the battle still owns the record.
  group_table[enemy_->own_index] = nullptr;
  EXPECT_FALSE(log_.PostGroupEvent(19, enemy_->own_index));
  group_table[enemy_->own_index] = saved;
  // Add accepts -1 for no group but not an index at the count, and categories run from 0 to 4.
  EXPECT_FALSE(log_.Add("x", groups, 0));
  EXPECT_FALSE(log_.Add("x", -1, 5));
  EXPECT_FALSE(log_.Add("x", -1, -1));
  // A refused call must leave nothing behind, so the count is checked before the valid post that
  // follows.
  EXPECT_EQ(log_.Count(), 0);
  EXPECT_TRUE(log_.PostBattleEvent(4, 0));
  EXPECT_FALSE(BattleMessageLog::PlayVoice(1, 5, RwV3d{}));
  EXPECT_FALSE(BattleMessageLog::PlayVoice(1, -1, RwV3d{}));
}

TEST_F(BattleMessageLogTest, LinesComeOutOldestFirstWithTheirGroupAndCategory) {
  // The three lines come from different routes, a battle event, a group event and a direct Add,
  // and must share one queue in the order they were posted.
  ASSERT_TRUE(log_.PostBattleEvent(0, -1));
  ASSERT_TRUE(log_.PostGroupEvent(14, own_->own_index));
  ASSERT_TRUE(log_.Add("by hand", -1, 4));
  String text;
  int32_t group = 0;
  int32_t category = 0;
  ASSERT_TRUE(log_.PopMessage(&text, &group, &category));
  EXPECT_EQ(Narrow(text), "The battle has begun!");
  EXPECT_EQ(group, -1);
  EXPECT_EQ(category, 1);
  ASSERT_TRUE(log_.PopMessage(&text, &group, &category));
  EXPECT_EQ(Narrow(text), TypeOf(*own_) + " has surrendered.");
  EXPECT_EQ(group, own_->own_index);
  EXPECT_EQ(category, 3);
  ASSERT_TRUE(log_.PopMessage(&text, &group, &category));
  EXPECT_EQ(category, 4);
  // Popping removes the line, so after three calls the log is empty and the fourth reports that
  // there is nothing to return.
  EXPECT_FALSE(log_.PopMessage(&text, &group, &category));
}

}  // namespace
