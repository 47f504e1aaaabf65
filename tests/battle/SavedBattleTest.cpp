/*
 * Saves groups left over from a battle into an ObjectStream and rebuilds them, in memory and
 * through a file. The tests hang hand-made groups on the battle's after_battle_groups chain and
 * call save_to_archive, then look at the stream or pass it to rebuild_from_archive or
 * load_from_archive. The stream is flat: one scenario record, then each saved group followed by
 * its infantrymen, so the grouping has to be recovered from the order of the records. A rebuilt
 * chain belongs to the test that asked for it, while the battle's own chain is freed in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BattleRecordsSupport.h"
#include "battle/EndOfBattle.h"
#include "support/TempDir.h"

namespace {

using battle_testing::BattleFixture;

class SavedBattleTest : public BattleFixture {
 protected:
  // The chain is reached through Battle(), so it goes before the base fixture is torn down;
  // clearing the pointer leaves the battle with no link to freed groups.
  void TearDown() override {
    free_group_chain(Battle().after_battle_groups);
    Battle().after_battle_groups = nullptr;
    BattleFixture::TearDown();
  }

  // An after-battle copy of `state` with `fit` fit infantrymen, appended to
  // the chain; a vehicle group has its representative first.
  full_group& Copy(int32_t state, int32_t groupId, int32_t fit, bool vehicle = false) {
    // The single reference taken here stands for the chain's own, the same count that a loaded
    // group is expected to have.
    auto* copy = new full_group;
    copy->AddRef();
    copy->state = state;
    copy->group_id = groupId;
    // Taken before the group is linked in, so the length equals its position: 0 for the first
    // copy, 1 for the second.
    copy->own_index = group_chain_length(Battle().after_battle_groups);
    copy->initial_count = fit;
    // Points at the pointer to fill next, so the first man lands in first_member and the others in
    // next_in_group without a special case.
    soldier** link = &copy->first_member;
    // With fit = 3 and vehicle set, four men are made: the representative at i = 0 with unit_kind
    // 1, then three of kind 0. The initial_count above stays 3 and leaves the representative out.
    for (int32_t i = 0; i < fit + (vehicle ? 1 : 0); ++i) {
      auto* man = new soldier;
      man->AddRef();
      // Runs on across groups, so names are unique within a test: two men in the first copy are
      // Man 0 and Man 1, and the next copy begins at Man 2.
      man->index = next_index_++;
      man->condition = kConditionFit;
      man->unit_kind = vehicle && i == 0 ? 1 : 0;
      man->set_name(String(("Man " + std::to_string(man->index)).c_str()));
      *link = man;
      link = &man->next_in_group;
    }
    full_group** tail = &Battle().after_battle_groups;
    while (*tail) tail = &(*tail)->next_group;
    *tail = copy;
    return *copy;
  }

  // Gives the class names in stream order, so that a test can compare the whole layout at once.
  std::vector<std::string> ClassesOf(const ObjectStream& stream) const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < stream.GetCount(); ++i) {
      names.emplace_back(stream.GetAt(static_cast<uint32_t>(i))->GetClassInfo()->GetClassName().GetNarrow());
    }
    return names;
  }

  int32_t next_index_ = 0;
  testing_support::TempDir dir_;
};

TEST_F(SavedBattleTest, OnlyGroupsInActionAreSavedWithTheirInfantry) {
  Copy(-1, 100, 2);
  Copy(kGroupInAction, 200, 4);
  Copy(kGroupInAction, 300, 3, true);
  ObjectStream stream;
  // A group with state -1 is left out without failing the save. The vehicle group has four men but
  // only three soldier records, since its representative is not saved.
  EXPECT_TRUE(Battle().save_to_archive(stream));
  const std::vector<std::string> expected = {"scenario", "full_group", "soldier", "soldier", "soldier",
                                             "soldier",  "full_group", "soldier", "soldier", "soldier"};
  EXPECT_EQ(ClassesOf(stream), expected);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(stream.SerializeToBuffer(bytes));
  // The scenario's record carries the two saved groups, not the battle's.
  ObjectStream back;
  ASSERT_TRUE(back.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  EXPECT_EQ(static_cast<const scenario*>(back.GetAt(0))->num_groups, 2);
}

// A group is saved only whole and fit: one wounded, incapacitated, dead or
// captured man fails the save, and is added all the same.
TEST_F(SavedBattleTest, AManNotFitOrCapturedFailsTheSaveButIsAdded) {
  struct Case {
    const char* what;
    int32_t condition;
    bool captured;
    bool saved;
  } cases[] = {{"fit", kConditionFit, false, true},
               {"wounded", kConditionWounded, false, false},
               {"incapacitated", kConditionIncapacitated, false, false},
               {"dead", kConditionDead, false, false},
               {"fit but captured", kConditionFit, true, false}};
  for (const Case& c : cases) {
    // Each case needs an empty chain, or the groups of earlier cases would add to the stream
    // count.
    free_group_chain(Battle().after_battle_groups);
    Battle().after_battle_groups = nullptr;
    full_group& g = Copy(kGroupInAction, 200, 3);
    // The middle one of three men is changed, so a save that stopped at the first unfit man would
    // leave the last one out and miss the count of 5: scenario, group and three soldiers.
    g.first_member->next_in_group->condition = c.condition;
    g.first_member->next_in_group->captured = c.captured;
    ObjectStream stream;
    EXPECT_EQ(Battle().save_to_archive(stream), c.saved) << c.what;
    EXPECT_EQ(stream.GetCount(), 5) << c.what;
  }
}

TEST_F(SavedBattleTest, AGroupShortOfItsInitialCountFailsTheSave) {
  Copy(kGroupInAction, 200, 3);
  full_group& short_ = Copy(kGroupInAction, 300, 2);
  // Both men present are fit, so the missing third alone must fail the save.
  short_.initial_count = 3;
  ObjectStream again;
  EXPECT_FALSE(Battle().save_to_archive(again));
}

TEST_F(SavedBattleTest, TheSavedGroupsComeBackFromTheFile) {
  Copy(kGroupInAction, 200, 2);
  Copy(kGroupInAction, 300, 3, true);
  Copy(kGroupInAction, 200, 1);
  ObjectStream stream;
  ASSERT_TRUE(Battle().save_to_archive(stream));
  const std::string path = dir_.path() + "/battle.sav";
  ASSERT_TRUE(stream.WriteFile(String(path.c_str())));

  full_group* chain = scenario::load_from_archive(String(path.c_str()));
  ASSERT_EQ(group_chain_length(chain), 3);
  EXPECT_EQ(chain->group_id, 200);
  EXPECT_EQ(chain->GetReferenceCount(), 1);
  int32_t members = 0;
  // The second group came from the vehicle copy, so three members and not four show that the
  // representative stays away after loading too.
  for (soldier* m = chain->next_group->first_member; m; m = m->next_in_group) {
    EXPECT_EQ(m->GetReferenceCount(), 1);
    ++members;
  }
  EXPECT_EQ(members, 3);
  EXPECT_EQ(std::string(chain->first_member->get_name().GetNarrow()), "Man 0");
  // The first group of an id is taken first; the second waits for the next.
  full_group* first = scenario::take_saved_group(&chain, 200);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->initial_count, 2);
  EXPECT_EQ(first->next_group, nullptr);
  // Taking a group unlinks it and may move the head, which is why the chain is passed by address.
  // After both groups of id 200 are taken, only group 300 remains.
  full_group* second = scenario::take_saved_group(&chain, 200);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->initial_count, 1);
  EXPECT_EQ(scenario::take_saved_group(&chain, 200), nullptr);
  EXPECT_EQ(group_chain_length(chain), 1);
  // A taken group is no longer reached from the chain, so each one is freed by itself.
  free_group_chain(first);
  free_group_chain(second);
  free_group_chain(chain);
}

TEST_F(SavedBattleTest, MisplacedRecordsAreSkipped) {
  auto* record = new scenario;
  record->num_groups = 1;
  auto* group = new full_group;
  group->group_id = 5;
  group->initial_count = 2;
  auto* stray = new full_group;
  stray->group_id = 6;
  auto* a = new soldier;
  auto* b = new soldier;
  ObjectStream stream;
  // The group expects two soldiers, but the stray group stands between them. It is passed over,
  // and b is still linked behind a.
  for (TQ_Util::Object* o : std::initializer_list<TQ_Util::Object*>{record, group, a, stray, b}) stream.Add(o);
  full_group* chain = scenario::rebuild_from_archive(stream);
  ASSERT_EQ(group_chain_length(chain), 1);
  EXPECT_EQ(chain->first_member, a);
  EXPECT_EQ(a->next_in_group, b);
  free_group_chain(chain);
}

TEST_F(SavedBattleTest, NoGroupsNoScenarioOrABrokenFileRebuildNothing) {
  ObjectStream empty;
  EXPECT_EQ(scenario::rebuild_from_archive(empty), nullptr);
  Copy(-1, 100, 2);
  // Leaving out the only group is a successful save, yet there is nothing in it to rebuild.
  ObjectStream none;
  EXPECT_TRUE(Battle().save_to_archive(none));
  EXPECT_EQ(scenario::rebuild_from_archive(none), nullptr);
  EXPECT_EQ(scenario::load_from_archive(String((dir_.path() + "/missing.sav").c_str())), nullptr);

  free_group_chain(Battle().after_battle_groups);
  Battle().after_battle_groups = nullptr;
  Copy(kGroupInAction, 200, 4);
  ObjectStream stream;
  Battle().save_to_archive(stream);
  const std::string path = dir_.path() + "/cut.sav";
  ASSERT_TRUE(stream.WriteFile(String(path.c_str())));
  // Cut inside the third soldier: the group comes back with the two before.
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The four men are named Man 2 to Man 5, all of one length, so the first man's size serves for
  // the others. Cutting one and a half records removes the fourth man and half of the third.
  const size_t soldierBytes = static_cast<size_t>(Battle().after_battle_groups->first_member->GetStreamSize());
  bytes.resize(bytes.size() - soldierBytes - soldierBytes / 2);
  // The temporary stream closes at the end of this statement, so the shortened file is on disk
  // before it is loaded.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  full_group* chain = scenario::load_from_archive(String(path.c_str()));
  ASSERT_EQ(group_chain_length(chain), 1);
  int32_t members = 0;
  for (soldier* m = chain->first_member; m; m = m->next_in_group) ++members;
  EXPECT_EQ(members, 2);
  free_group_chain(chain);
}

}  // namespace
