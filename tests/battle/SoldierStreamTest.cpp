/*
 * Checks the byte form in which a soldier is streamed, the checksum over those bytes, and what
 * constructed and copied soldiers hold. MakeSoldier fills the streamed fields with distinct
 * values, Serialize turns the object into bytes, and ReadBack or a local ObjectStream reads them
 * in again, in some tests after the bytes were edited. Those edits and the layout test rely on
 * fixed offsets: 18 bytes of object part, three words, the name with its length, then 19 words of
 * facts. A change to the order or width of a field therefore has to be carried through all of
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BattleRecordsSupport.h"
#include "battle/soldier.h"

namespace {

using battle_testing::BattleFixture;
using battle_testing::Serialize;
using battle_testing::XorOf;

class SoldierStreamTest : public BattleFixture {
 protected:
  // An infantryman with a distinct value in every streamed field.
  static soldier* MakeSoldier() {
    // The caller takes over the new object, and the tests put it in an ObjectRef at once.
    auto* s = new soldier;
    s->SetName(String("rec"));
    s->set_name(String("Pvt. M\xfcller"));
    s->group = 17;
    s->facts.words[kFactsUnitId] = 1005;
    // The three groups start at 100, 200 and 300 and count up, so a word that is swapped or
    // shifted shows by its value.
    for (int32_t i = 0; i < kFactsClassCount; ++i) s->facts.words[kFactsClassFirst + i] = 100 + i;
    for (int32_t i = 0; i < kFactsTallyCount; ++i) s->facts.words[kFactsTallyFirst + i] = 200 + i;
    for (int32_t i = 0; i < kFactsMedalCount; ++i) s->facts.words[kFactsMedalFirst + i] = 300 + i;
    // Reading must not reproduce this value or the flag below: a soldier read back has format 0
    // and no models.
    s->stream_format = -1;
    s->models_created = true;
    return s;
  }

  static soldier* ReadBack(const std::vector<uint8_t>& bytes, ObjectStream& in) {
    EXPECT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
    // Gives null unless exactly one object was read. The pointer comes out of `in`, so the caller
    // keeps that stream in scope while using it.
    return in.GetCount() == 1 ? static_cast<soldier*>(in.GetAt(0)) : nullptr;
  }
};

TEST_F(SoldierStreamTest, WriteAndReadKeepEveryStreamedField) {
  soldier* s = MakeSoldier();
  ObjectRef hold(s);
  std::vector<uint8_t> bytes = Serialize({s});
  // Object part (4 + 7 + 4 + 3), 88 fixed bytes and the name (4 + 11).
  EXPECT_EQ(bytes.size(), 18u + 88u + 4u + 11u);
  // The size is computed apart from the writing and has to agree with the bytes produced, 121
  // here.
  EXPECT_EQ(s->GetStreamSize(), static_cast<int32_t>(bytes.size()));
  ObjectStream in;
  soldier* back = ReadBack(bytes, in);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), String("rec"));
  EXPECT_EQ(back->get_name(), String("Pvt. M\xfcller"));
  EXPECT_EQ(back->group, 17);
  EXPECT_EQ(back->facts.words[kFactsUnitId], 1005);
  for (int32_t i = 0; i < kFactsClassCount; ++i) EXPECT_EQ(back->facts.words[kFactsClassFirst + i], 100 + i);
  for (int32_t i = 0; i < kFactsTallyCount; ++i) EXPECT_EQ(back->facts.words[kFactsTallyFirst + i], 200 + i);
  for (int32_t i = 0; i < kFactsMedalCount; ++i) EXPECT_EQ(back->facts.words[kFactsMedalFirst + i], 300 + i);
  EXPECT_EQ(back->stream_format, 0);
  EXPECT_FALSE(back->models_created);
  EXPECT_EQ(back->GetChecksum(), s->GetChecksum());
}

TEST_F(SoldierStreamTest, StreamBytesAreInTheWrittenOrder) {
  soldier* s = MakeSoldier();
  ObjectRef hold(s);
  std::vector<uint8_t> bytes = Serialize({s});
  auto word = [&bytes](size_t offset) {
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  };
  // Skips the object part, whose last three bytes are the name "rec".
  size_t at = 18;
  // The format word is written as 0 although the field holds -1.
  EXPECT_EQ(word(at), 0);
  EXPECT_EQ(word(at + 4), 1005);
  EXPECT_EQ(word(at + 8), 17);
  EXPECT_EQ(word(at + 12), 11);
  EXPECT_EQ(bytes[at + 16 + 6], 0xFC);  // the name in code page 1252
  // Four words and eleven characters; the name has neither terminator nor padding, so the words
  // after it need not be aligned, which is why `word` copies bytes.
  at += 16 + 11;
  EXPECT_EQ(word(at), 100);
  // Eight class values fill words 0 to 7, five tallies words 8 to 12 and six medals words 13 to
  // 18.
  EXPECT_EQ(word(at + 7 * 4), 107);
  EXPECT_EQ(word(at + 8 * 4), 200);
  EXPECT_EQ(word(at + 13 * 4), 300);
  EXPECT_EQ(word(at + 18 * 4), 305);
  EXPECT_EQ(at + 19 * 4, bytes.size());
}

TEST_F(SoldierStreamTest, AVehicleRepresentativeWritesNothing) {
  for (int32_t kind = 1; kind <= 3; ++kind) {
    soldier* s = MakeSoldier();
    ObjectRef hold(s);
    s->unit_kind = kind;
    EXPECT_EQ(s->GetStreamSize(), 0) << kind;
    EXPECT_EQ(s->GetChecksum(), 0) << kind;
    // Not even the object part is written, so such a soldier leaves no trace in the stream.
    EXPECT_TRUE(Serialize({s}).empty()) << kind;
  }
}

TEST_F(SoldierStreamTest, ChecksumIsTheXorOfTheWrittenBytes) {
  soldier* a = MakeSoldier();
  soldier* b = MakeSoldier();
  ObjectRef holdA(a), holdB(b);
  EXPECT_EQ(a->GetChecksum(), XorOf(Serialize({a})));
  // Equal stream forms, unequal fields outside the stream: equal checksums.
  b->position = {1.0f, 2.0f, 3.0f};
  b->condition = kConditionDead;
  // Word 40 lies just past the streamed medal counts.
  b->facts.words[40] = 99;
  EXPECT_EQ(a->GetChecksum(), b->GetChecksum());
  // One tally more changes it.
  for (int32_t i = 0; i < kFactsTallyCount; ++i) {
    b->facts.words[kFactsTallyFirst + i] += 1;
    EXPECT_NE(a->GetChecksum(), b->GetChecksum()) << i;
    EXPECT_EQ(b->GetChecksum(), XorOf(Serialize({b}))) << i;
    // Each tally is changed alone, because equal bit changes cancel out in an XOR: 200 to 201 and
    // 202 to 203 both flip the lowest bit, and together they would leave the checksum as it was.
    b->facts.words[kFactsTallyFirst + i] -= 1;
  }
}

TEST_F(SoldierStreamTest, ANameLongerThanTwentyFiveCharactersIsCut) {
  soldier* s = MakeSoldier();
  ObjectRef hold(s);
  s->set_name(String("abcdefghijklmnopqrstuvwxyz0123"));
  EXPECT_EQ(s->get_name(), String("abcdefghijklmnopqrstuvwxy"));
  // A stream may carry a longer one; it is cut on reading.
  std::vector<uint8_t> bytes = Serialize({s});
  // Keeps the object part and the words for format, unit id and group, and stops before the name's
  // length.
  std::vector<uint8_t> longer(bytes.begin(), bytes.begin() + 18 + 12);
  const char* name = "abcdefghijklmnopqrstuvwxyz0123456789";
  int32_t length = static_cast<int32_t>(std::strlen(name));
  // The length goes in lowest byte first, as the stream's words are stored.
  for (int i = 0; i < 4; ++i) longer.push_back(static_cast<uint8_t>(length >> (8 * i)));
  longer.insert(longer.end(), name, name + length);
  // Continues after the old length word and its 25 characters, so the facts follow the longer name
  // directly.
  longer.insert(longer.end(), bytes.begin() + 18 + 12 + 4 + 25, bytes.end());
  ObjectStream in;
  soldier* back = ReadBack(longer, in);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->get_name(), String("abcdefghijklmnopqrstuvwxy"));
  // The last medal is right only if the reader passed over all 36 characters before cutting the
  // name; stopping at 25 would shift the words that follow.
  EXPECT_EQ(back->facts.words[kFactsMedalFirst + 5], 305);
}

TEST_F(SoldierStreamTest, BadRecordsAreDroppedWhole) {
  soldier* s = MakeSoldier();
  ObjectRef hold(s);
  std::vector<uint8_t> good = Serialize({s});
  auto withGroup = [&good](int32_t group) {
    std::vector<uint8_t> b = good;
    // The group is the third word after the object part.
    std::memcpy(b.data() + 18 + 8, &group, 4);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"cut inside the medals", std::vector<uint8_t>(good.begin(), good.end() - 3)},
      {"cut inside the name", std::vector<uint8_t>(good.begin(), good.begin() + 18 + 20)},
      {"group index 280", withGroup(280)},
      {"group index -2", withGroup(-2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectStream in;
    EXPECT_FALSE(in.ReadBuffer(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 0));
    // A failed read must not leave a half-filled soldier in the stream.
    EXPECT_EQ(in.GetCount(), 0);
  }
  // Group -1 (none) and 279 are table values.
  for (int32_t group : {-1, 279}) {
    std::vector<uint8_t> b = withGroup(group);
    ObjectStream in;
    ASSERT_TRUE(in.ReadBuffer(b.data(), static_cast<uint32_t>(b.size()), 0)) << group;
    EXPECT_EQ(static_cast<soldier*>(in.GetAt(0))->group, group);
  }
}

TEST(Soldier, ConstructionDefaults) {
  soldier s;
  EXPECT_EQ(s.index, -1);
  EXPECT_EQ(s.team, -1);
  EXPECT_EQ(s.group, -1);
  EXPECT_EQ(s.vehicle, -1);
  EXPECT_EQ(s.side, -1);
  EXPECT_EQ(s.category, -1);
  EXPECT_EQ(s.own_vehicle, -1);
  EXPECT_EQ(s.crew_role, 0);
  EXPECT_EQ(s.unit_kind, 0);
  EXPECT_EQ(s.crew_head, nullptr);
  EXPECT_EQ(s.team_number, -1);
  EXPECT_EQ(s.stream_format, -1);
  EXPECT_EQ(s.fire.slot, -1);
  EXPECT_EQ(s.fire.ammo, -1);
  EXPECT_EQ(s.fire.target, -1);
  EXPECT_FALSE(s.fire.firing);
  EXPECT_EQ(s.active_weapon_slot, -1);
  EXPECT_EQ(s.default_weapon_slot, -1);
  EXPECT_EQ(s.waypoint_index, -1);
  EXPECT_EQ(s.waypoint_count, -1);
  EXPECT_EQ(s.linger_time, -1);
  EXPECT_EQ(s.seen_by_enemy_state, -1);
  EXPECT_EQ(s.target_record[2], -1);
  EXPECT_EQ(s.target_record[3], 0);
  EXPECT_EQ(s.weapon_records[1][3], -1);
  EXPECT_EQ(s.path_buffer, nullptr);
  EXPECT_FALSE(s.captured);
  EXPECT_EQ(s.engine_channel, kNoEngineChannel);
  // Arrays are probed at a later entry, which shows that construction reaches beyond the first
  // one.
  EXPECT_TRUE(s.action_queue[9].IsEmpty());
  EXPECT_EQ(s.target_memory[4].kind, -1);
  EXPECT_EQ(s.anim.stance, -1);
  EXPECT_EQ(s.anim.obstacle_code, -1);
  EXPECT_EQ(s.anim.forward, 1);
  EXPECT_EQ(s.anim.sort_key, 45678.0f);
  EXPECT_EQ(s.orders.current, -1);
  EXPECT_EQ(s.get_name(), String(""));
  // The base share (36 + its name) and the record's fixed share.
  EXPECT_EQ(s.GetMemorySize(), 36 + 109452);
}

TEST(Soldier, CloneCarriesIdentityFactsAndWeaponsButNoPlacement) {
  soldier source;
  source.SetName(String("obj"));
  source.set_name(String("Sgt. Stone"));
  source.index = 12;
  source.team = 4;
  source.group = 3;
  source.side = 1;
  source.own_vehicle = 6;
  source.unit_kind = 0;
  source.crew_role = 1;
  // Each word holds its own index plus 1000, or plus 2000 in class_data, so a copied value tells
  // which word it came from.
  for (int32_t w = 7; w < kUnitFactsWords; ++w) source.facts.words[w] = 1000 + w;
  for (int32_t w = 7; w < kUnitDataWords; ++w) source.class_data.words[w] = 2000 + w;
  source.weapon_slot[0] = 44;
  source.magazines[2][3] = 5;
  source.fire.target = 9;
  source.active_weapon_slot = 2;
  source.condition = kConditionWounded;
  source.morale_level = 5;
  source.captured = true;
  source.target_record[0] = 8;
  source.position = {5.0f, 6.0f, 7.0f};
  source.waypoint_count = 3;
  source.current_action = 13;
  // Pointing at itself is enough to make the links non-null; the copy must not inherit them, as it
  // belongs to no group chain or crew yet.
  source.next_in_group = &source;
  source.crew_head = &source;
  source.orders.AddMoveOrder(false, 1, 1, {1.0f, 1.0f, 1.0f});

  soldier copy(source);
  EXPECT_EQ(copy.GetName(), String("obj"));
  EXPECT_EQ(copy.get_name(), String("Sgt. Stone"));
  EXPECT_EQ(copy.index, 12);
  EXPECT_EQ(copy.team, 4);
  EXPECT_EQ(copy.side, 1);
  EXPECT_EQ(copy.own_vehicle, 6);
  EXPECT_EQ(copy.crew_role, 1);
  EXPECT_EQ(copy.facts.words[7], 1007);
  EXPECT_EQ(copy.facts.words[31], 1031);  // a tally
  EXPECT_EQ(copy.facts.words[39], 1039);  // a medal count
  EXPECT_EQ(copy.facts.words[44], 1044);
  // Word 44 is carried but 43 and 47 are not, so the facts cannot be copied as one block.
  EXPECT_EQ(copy.facts.words[43], 0);  // not carried
  EXPECT_EQ(copy.facts.words[47], 0);  // the last battle's gains stay behind
  EXPECT_EQ(copy.class_data.words[44], 2044);
  EXPECT_EQ(copy.weapon_slot[0], 44);
  EXPECT_EQ(copy.magazines[2][3], 5);
  EXPECT_EQ(copy.fire.target, 9);
  EXPECT_EQ(copy.active_weapon_slot, 2);
  EXPECT_EQ(copy.condition, kConditionWounded);
  EXPECT_EQ(copy.morale_level, 5);
  EXPECT_TRUE(copy.captured);
  EXPECT_EQ(copy.target_record[0], 8);
  // Position, waypoints, action, links and orders start as in a new soldier, although the source
  // had them set.
  EXPECT_EQ(copy.position.x, 0.0f);
  EXPECT_EQ(copy.waypoint_count, -1);
  EXPECT_EQ(copy.current_action, 0);
  EXPECT_EQ(copy.next_in_group, nullptr);
  EXPECT_EQ(copy.crew_head, nullptr);
  EXPECT_EQ(copy.orders.count, 0);
  EXPECT_EQ(copy.GetReferenceCount(), 0);
}

}  // namespace
