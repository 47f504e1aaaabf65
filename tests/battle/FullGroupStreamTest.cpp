/*
 * Checks how full_group and scenario objects pass through ObjectStream, and what a full_group
 * holds after construction and copying. A group is serialized to bytes, its words are read at
 * fixed offsets, and the bytes are read back either whole or with one word altered. The checksum
 * is compared with an XOR over the same bytes, which ties it to the stream layout: a change to the
 * written words affects the size, offset and checksum tests together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BattleRecordsSupport.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/team.h"

namespace {

using battle_testing::BattleFixture;
using battle_testing::Serialize;
using battle_testing::XorOf;

class FullGroupStreamTest : public BattleFixture {};

// Returns a bare new object, which the tests put under an ObjectRef at once. The version of 9 is
// deliberately not zero, so that the zero found in the stream can't have come from the object.
full_group* MakeGroup() {
  auto* g = new full_group;
  g->SetName(String("squad"));
  g->version = 9;
  g->group_id = 1207;
  g->own_index = 41;
  g->initial_count = 11;
  return g;
}

// Takes the bytes by value, so the caller's good buffer stays intact for the next case. memcpy is
// used because offsets such as 31 are not aligned for an int32_t. The offset must leave four bytes
// before the end.
std::vector<uint8_t> WithWord(std::vector<uint8_t> bytes, size_t offset, int32_t value) {
  std::memcpy(bytes.data() + offset, &value, 4);
  return bytes;
}

TEST_F(FullGroupStreamTest, WriteAndReadKeepIdIndexAndCountAndReadVersionZero) {
  full_group* g = MakeGroup();
  ObjectRef hold(g);
  std::vector<uint8_t> bytes = Serialize({g});
  // Object part: 4 + 10 ("full_group") + 4 + 5 ("squad"), then 16 bytes.
  ASSERT_EQ(bytes.size(), 23u + 16u);
  EXPECT_EQ(g->GetStreamSize(), 39);
  // After the 23 bytes of class and object name, the version lies at 23, group_id at 27, own_index
  // at 31 and initial_count at 35. The bad-value cases further down patch these same offsets.
  int32_t words[4];
  std::memcpy(words, bytes.data() + 23, 16);
  EXPECT_EQ(words[0], 0);
  EXPECT_EQ(words[1], 1207);
  EXPECT_EQ(words[2], 41);
  EXPECT_EQ(words[3], 11);
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  auto* back = static_cast<full_group*>(in.GetAt(0));
  EXPECT_EQ(back->GetName(), String("squad"));
  EXPECT_EQ(back->version, 0);
  EXPECT_EQ(back->group_id, 1207);
  EXPECT_EQ(back->own_index, 41);
  EXPECT_EQ(back->initial_count, 11);
}

TEST_F(FullGroupStreamTest, ChecksumFollowsTheStreamWordsOnly) {
  full_group* a = MakeGroup();
  full_group* b = MakeGroup();
  ObjectRef holdA(a), holdB(b);
  EXPECT_EQ(a->GetChecksum(), XorOf(Serialize({a})));
  // Neither the centre nor the state is streamed, and the version is written as 0 whether the
  // object holds 9 or 0, so none of these changes may move the checksum.
  b->centre = {1.0f, 2.0f, 3.0f};
  b->state = kGroupDestroyed;
  b->version = 0;
  EXPECT_EQ(a->GetChecksum(), b->GetChecksum());
  // 11 and 12 are 1011 and 1100 in binary, so this streamed word changes three low bits and the
  // XOR must change with it.
  b->initial_count = 12;
  EXPECT_NE(a->GetChecksum(), b->GetChecksum());
  EXPECT_EQ(b->GetChecksum(), XorOf(Serialize({b})));
}

TEST_F(FullGroupStreamTest, AnIndexOrCountOutsideTheTablesFailsTheRead) {
  full_group* g = MakeGroup();
  ObjectRef hold(g);
  std::vector<uint8_t> good = Serialize({g});
  // The cases sit on both sides of each limit: own_index may run from -1, meaning none, to 279,
  // while a count may reach 280. An index names a slot and a count may equal the number of slots,
  // hence the difference of one.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
  } cases[] = {
      {"own index 280", WithWord(good, 31, 280), false},
      {"own index -2", WithWord(good, 31, -2), false},
      {"own index -1", WithWord(good, 31, -1), true},
      {"own index 279", WithWord(good, 31, 279), true},
      {"initial count 281", WithWord(good, 35, 281), false},
      {"initial count -5", WithWord(good, 35, -5), false},
      {"initial count 280", WithWord(good, 35, 280), true},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectStream in;
    EXPECT_EQ(in.ReadBuffer(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 0), c.ok);
    // A failed read must leave the stream empty, with no half-read group to be fetched.
    EXPECT_EQ(in.GetCount(), c.ok ? 1 : 0);
  }
}

TEST(FullGroup, ConstructionDefaults) {
  full_group g;
  EXPECT_EQ(g.first_word, 2);
  EXPECT_EQ(g.version, -1);
  EXPECT_EQ(g.own_index, -1);
  EXPECT_EQ(g.side, -1);
  EXPECT_EQ(g.nationality, -1);
  EXPECT_EQ(g.name_record.id, -1);  // the type index
  EXPECT_EQ(g.group_id, -1);
  EXPECT_EQ(g.team_deployment_point.x, -1.0f);
  EXPECT_TRUE(g.centre_from_flagged_teams);
  EXPECT_EQ(g.combat_timer.period, 0xFFFFFFFFu);
  EXPECT_EQ(g.initial_count, -1);
  EXPECT_EQ(g.effective_strength, -1);
  EXPECT_TRUE(g.can_attack);
  EXPECT_TRUE(g.can_fire_smoke);
  EXPECT_TRUE(g.can_move);
  EXPECT_EQ(g.spare_records[3].links[1], -1);
  EXPECT_EQ(g.threat_heading, -1.0f);
  EXPECT_EQ(g.last_attacked_time, -60000);
  // Entries deep inside the arrays are checked, so defaults that reached only the first element
  // would not pass.
  EXPECT_EQ(g.path[39].stance, 1);
  EXPECT_EQ(g.name_record.member_lists[1][29], -1);
  EXPECT_EQ(g.orders.count, 0);
}

TEST(FullGroup, CopyKeepsWhatIsReadAndStartsLinksPathTimerAndOrdersAfresh) {
  full_group source;
  team t;
  source.SetName(String("copy me"));
  source.group_id = 1102;
  source.own_index = 7;
  source.side = 1;
  source.centre = {4.0f, 5.0f, 6.0f};
  source.initial_count = 8;
  source.effective_strength = 300;
  source.state = kGroupSurrendered;
  // Any non-null link serves here; the copy must start unlinked, or it would appear in lists that
  // never added it.
  source.next_group = &source;
  source.first_team = &t;
  source.path[0].point = {9.0f, 9.0f, 9.0f};
  source.waypoint_count = 4;
  // The two alert values are set alike because the copy treats them differently: shown_alert is
  // carried over and seen_by_enemy_alert restarts at 0. The two attack times below split the same
  // way.
  source.seen_by_enemy_alert = 3;
  source.shown_alert = 3;
  source.attacked_until_time = 5000;
  source.last_attacked_time = 1234;
  source.orders.AddMoveOrder(false, 1, 3, {1.0f, 2.0f, 3.0f});
  source.orders.morale.level = 3;

  full_group copy(source);
  EXPECT_EQ(copy.GetName(), String("copy me"));
  EXPECT_EQ(copy.group_id, 1102);
  EXPECT_EQ(copy.own_index, 7);
  EXPECT_EQ(copy.centre.z, 6.0f);
  EXPECT_EQ(copy.effective_strength, 300);
  EXPECT_EQ(copy.state, kGroupSurrendered);
  EXPECT_EQ(copy.shown_alert, 3);
  EXPECT_EQ(copy.last_attacked_time, 1234);
  EXPECT_EQ(copy.next_group, nullptr);
  EXPECT_EQ(copy.first_team, nullptr);
  EXPECT_EQ(copy.path[0].point.x, 0.0f);
  EXPECT_EQ(copy.waypoint_count, 0);
  EXPECT_EQ(copy.seen_by_enemy_alert, 0);
  EXPECT_EQ(copy.attacked_until_time, 0);
  EXPECT_EQ(copy.combat_timer.period, 0xFFFFFFFFu);
  EXPECT_EQ(copy.orders.count, 0);
  EXPECT_EQ(copy.orders.morale.level, 0);
  EXPECT_EQ(copy.GetReferenceCount(), 0);
}

TEST_F(FullGroupStreamTest, ScenarioRecordIsItsFormatWordAndGroupCount) {
  auto* s = new scenario;
  ObjectRef hold(s);
  s->num_groups = 23;
  s->format_word = 5;
  std::vector<uint8_t> bytes = Serialize({s});
  EXPECT_EQ(bytes.size(), static_cast<size_t>(s->GetStreamSize()));
  // Four bytes of length, the eight letters of "scenario", four bytes of length for the empty
  // name, then two four-byte words.
  EXPECT_EQ(bytes.size(), 4u + 8u + 4u + 8u);
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  auto* back = static_cast<scenario*>(in.GetAt(0));
  // The 5 set above is not written out; the format word goes into the stream as 0.
  EXPECT_EQ(back->format_word, 0);
  EXPECT_EQ(back->num_groups, 23);
  // The soldier count is not part of the record, so the object read back keeps its -1.
  EXPECT_EQ(back->num_soldiers, -1);
}

}  // namespace
