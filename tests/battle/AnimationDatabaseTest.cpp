/*
 * Checks how animation records are read from tab-separated .azz files into anim_data_base, and how
 * AnimIdIndex leads from an animation id to the record to use. InitAnimationIdIndex first lays
 * down the presets; a loaded record then points its own id at itself. That order matters, since
 * laying down the presets again drops such overrides. The last test covers the ground speeds,
 * which change during play and are put back by the reset before a battle.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DatabaseTestSupport.h"
#include "battle/AnimationDatabase.h"
#include "battle/scenario_file.h"

namespace {

using battle_testing::DatabaseTest;

// One .azz line: id, then columns 1-9.
std::string AzzLine(int id, int followUp, const char* speed = "1.25", int frames = 30) {
  // The follow-up is column 5 and the frame count column 6. The speed is passed as text, so a test
  // decides exactly what stands in the file.
  return std::to_string(id) + "\t8\t2\t" + speed + "\t1\t" + std::to_string(followUp) + "\t" + std::to_string(frames) +
         "\t1\t0\t-1\n";
}

using AnimationDatabaseTest = DatabaseTest;

TEST_F(AnimationDatabaseTest, PresetsBeforeAnyFile) {
  InitAnimationIdIndex();
  // Blocks are 500 ids wide and an id keeps its offset within the block: 1002 is offset 2 on base
  // 500, giving 502. Offset 0 counts as 1, so 1000 and 1001 share 501.
  EXPECT_EQ(AnimIdIndex[1000], 501);
  EXPECT_EQ(AnimIdIndex[1001], 501);
  EXPECT_EQ(AnimIdIndex[1002], 502);
  EXPECT_EQ(AnimIdIndex[0], 1);
  EXPECT_EQ(AnimIdIndex[499], 499);
  EXPECT_EQ(AnimIdIndex[1500], 1501);  // block 3: base 1500
  EXPECT_EQ(AnimIdIndex[4010], 4010);  // block 8: base 4000
  EXPECT_EQ(AnimIdIndex[5003], 3);     // block 10: base 0
  EXPECT_EQ(AnimIdIndex[8000], 0);
  EXPECT_EQ(AnimIdIndex[12345], 0);
  EXPECT_EQ(AnimIdIndex[15999], 0);
  EXPECT_EQ(AnimIdIndex[16000], 501);  // block 16 starts at 16,000
  // The block numbers skip the ids 8,000 to 15,999, which have no preset. Block 24 is therefore
  // eight blocks after 16,000: 16,000 + 8 * 500 = 20,000.
  EXPECT_EQ(AnimIdIndex[20000], 1);    // block 24, base 0
  EXPECT_EQ(AnimIdIndex[20499], 499);
  EXPECT_EQ(AnimIdIndex[20500], 0);
  EXPECT_EQ(AnimIdIndex[24999], 0);
}

TEST_F(AnimationDatabaseTest, ARecordOverridesItsPresetAndEveryColumnLands) {
  InitAnimationIdIndex();
  // Each column has a value of its own, so a column landing in the wrong word shows. The file's
  // order is not the record's: column 5 goes to word 7 and column 6 to word 4.
  WriteBase("anim.azz", "1002\t11\t12\t2.5\t14\t15\t16\t17\t18\t19\n");
  EXPECT_TRUE(LoadAnimationRecords("anim.azz"));
  EXPECT_EQ(AnimIdIndex[1002], 1002);
  const int32_t* w = anim_data_base[1002].words;
  EXPECT_EQ(w[0], 1002);
  EXPECT_EQ(w[1], 11);
  EXPECT_EQ(w[2], 12);
  EXPECT_FLOAT_EQ(AnimGroundSpeed(anim_data_base[1002]), 2.5f);
  EXPECT_EQ(w[5], 14);
  EXPECT_EQ(w[7], 15);
  EXPECT_EQ(w[4], 16);
  EXPECT_EQ(w[8], 17);
  EXPECT_EQ(w[6], 18);
  EXPECT_EQ(w[9], 19);
}

TEST_F(AnimationDatabaseTest, FollowUpTable) {
  struct Case {
    int id, value, followUp;
  };
  // The id decides how the value is reduced. For 300, 8000 and 16001 the offset in a block of 500
  // remains, so 512 gives 12 and 8031 gives 31, and 1000 gives 1 instead of 0. For 9000 and 16000
  // the value is counted from 8,000 and reduced further: 62 gives 2 and 31 gives 1. A value of -1
  // stays -1 in both.
  const Case cases[] = {
      {9000, 8062, 2},  {300, 1000, 1},   {300, -1, -1},     {300, 7, 7},    {300, 512, 12},    {8001, 8005, 5},
      {16000, 8031, 1}, {8000, 8031, 31}, {16001, 8031, 31}, {9000, -1, -1}, {9000, 7990, -10},  // below 8,000 the
                                                                                                 // remainder keeps its
                                                                                                 // sign
  };
  // One file per case, since a later line of the same id overwrites.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    WriteBase("f.azz", AzzLine(c.id, c.value));
    LoadAnimationRecords("f.azz");
    EXPECT_EQ(anim_data_base[c.id].words[kAnimFollowUp], c.followUp) << c.value;
  }
}

TEST_F(AnimationDatabaseTest, HeadingsBlankLinesAndBadIdsAreSkipped) {
  InitAnimationIdIndex();
  WriteBase("a.azz", "id\tfire\tspan\n\n\r\n" + AzzLine(7, 1) + AzzLine(-1, 1) + AzzLine(25000, 1) + AzzLine(24999, 1) +
                         "Total\t3\n");
  EXPECT_TRUE(LoadAnimationRecords("a.azz"));
  EXPECT_EQ(AnimIdIndex[7], 7);
  EXPECT_EQ(AnimIdIndex[24999], 24999);
  EXPECT_EQ(anim_data_base[24999].words[0], 24999);
  EXPECT_TRUE(Logged("LoadAnimationRecords() - data\\base\\a.azz line 5: line skipped: animation id outside 0-24999"));
  EXPECT_TRUE(Logged("line 6: line skipped"));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(AnimationDatabaseTest, FilesLoadInSortedOrderAndLaterLinesWin) {
  InitAnimationIdIndex();
  // Sorted by upper-cased name: "a_first.azz", "B_second.azz", "c_third.AZZ".
  WriteBase("c_third.AZZ", AzzLine(40, 3, "3.0"));
  // Written after c_third, so loading in the order of writing would leave 2.0 in record 40. Record
  // 41 stands twice in this one file, and its second line wins.
  WriteBase("a_first.azz", AzzLine(40, 1, "1.0") + AzzLine(41, 1, "1.0") + AzzLine(41, 2, "2.0"));
  WriteBase("B_second.azz", AzzLine(40, 2, "2.0"));
  WriteBase("not_an_anim.txt", AzzLine(42, 1));
  LoadAnimationFiles();
  EXPECT_FLOAT_EQ(AnimGroundSpeed(anim_data_base[40]), 3.0f);
  EXPECT_FLOAT_EQ(AnimGroundSpeed(anim_data_base[41]), 2.0f);
  EXPECT_EQ(anim_data_base[42].words[0], 0);
  EXPECT_EQ(AnimIdIndex[42], 42);  // the preset, not the text file
}

TEST_F(AnimationDatabaseTest, MissingFileIsPassedOver) {
  EXPECT_FALSE(LoadAnimationRecords("absent.azz"));
  EXPECT_EQ(BoxesWith("Unable to open data\\base\\absent.azz"), 1);
  // A file asked for by name and not found brings up a box; a search that finds no file does not,
  // so the number of boxes stays at 1.
  LoadAnimationFiles();  // no .azz file at all: nothing happens
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(AnimationDatabaseTest, ReloadingForgetsOverridesOutsideThePresetBlocks) {
  InitAnimationIdIndex();
  // Id 9001 lies where the presets are 0, so the value after the second InitAnimationIdIndex can't
  // be mistaken for the override.
  WriteBase("a.azz", AzzLine(9001, -1));
  LoadAnimationRecords("a.azz");
  EXPECT_EQ(AnimIdIndex[9001], 9001);
  InitAnimationIdIndex();
  EXPECT_EQ(AnimIdIndex[9001], 0);
}

// A driving tank writes its stride into the record of the animation it
// plays; the next battle's load puts back what the files gave, in the
// table the game data made (a table a test puts in its place is its own).
TEST_F(AnimationDatabaseTest, ABattlesLoadPutsBackTheGroundSpeedsTheFilesGave) {
  InitAnimationIdIndex();
  WriteBase("a.azz", AzzLine(9001, -1, "0.0") + AzzLine(9002, -1, "4.0"));
  LoadAnimationFiles();
  const float tankStride = 2.021f;
  // The words are integers that hold the bits of a float here, so the stride is copied as bytes;
  // an assignment would convert it to 2.
  for (int32_t id : {9001, 9002, 9003}) std::memcpy(&anim_data_base[id].words[kAnimGroundSpeed], &tankStride, 4);
  scenario_file::reset_scenario_settings();
  EXPECT_FLOAT_EQ(AnimGroundSpeed(anim_data_base[9001]), 0.0f);
  EXPECT_FLOAT_EQ(AnimGroundSpeed(anim_data_base[9002]), 4.0f);
  EXPECT_FLOAT_EQ(AnimGroundSpeed(anim_data_base[9003]), 0.0f);  // no file gave it
  EXPECT_EQ(anim_data_base[9002].words[kAnimId], 9002);
  anim_record* gameTable = anim_data_base;
  std::vector<anim_record> own(kAnimRecordCount);
  std::memcpy(&own[9002].words[kAnimGroundSpeed], &tankStride, 4);
  // With another table in place the reset must leave the speeds alone, so the stride in record
  // 9002 survives.
  anim_data_base = own.data();
  scenario_file::reset_scenario_settings();
  // Put back before own is destroyed, since anim_data_base is global and would otherwise point to
  // freed memory.
  anim_data_base = gameTable;
  EXPECT_FLOAT_EQ(AnimGroundSpeed(own[9002]), tankStride);
}

}  // namespace
