/*
 * Checks how scenario files (battles, operations that link battles, campaigns that chain
 * operations) are loaded, played through, checksummed, listed and written to a stream. The fixture
 * makes a temporary install directory with three small battles; a test adds the operation and
 * campaign files it needs, loads them and reports outcome levels from 0 to 4. A level picks one of
 * five links of the current entry, and that link names the next entry or, as -1, ends the
 * operation. Tests that damage a file or a record also compare the log, so that a refusal has to
 * come from the expected cause. The installed campaign is state shared by the whole process, so it
 * is cleared after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/GroupTable.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/GameSystemClasses.h"
#include "gamesystem/Operation.h"
#include "gamesystem/ScenarioFiles.h"
#include "support/CapturedLog.h"
#include "support/ScopedGroupTable.h"
#include "support/StreamSizeCheck.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoOperations.h"

namespace {

using BK_GameSystem::Battle;
using BK_GameSystem::Campaign;
using BK_GameSystem::Operation;
using demodata::DemoBattleFileData;
using demodata::DemoOperationData;

// Three battles on three worlds: "Hill 108" (place 9), "Carentan" (place
// 5) and a world that is no place (-1).
class CampaignTest : public ::testing::Test {
 protected:
  CampaignTest() : cwd_(dir_.path()) {}
  void SetUp() override {
    // Registration comes first because some tests read a Campaign back from a stream, and the
    // stream has to create the object from the class named in its record.
    RegisterGameSystemClasses();
    WriteBattle("game/battles/Hill.btl", "models\\world\\Hill 108.wld");
    WriteBattle("game/battles/Town.btl", "models\\world\\Carentan.wld");
    WriteBattle("game/battles/Field.btl", "models\\world\\Field.wld");
  }
  // Replaces whatever a test installed with nothing, so that no campaign is carried over into the
  // next test of the same process.
  void TearDown() override { InstallCampaign(nullptr); }

  // Writes one battle that differs from the others only in its world and in texts built from its
  // path. The world decides the place index and the display name the tests check. The default of
  // 20 squares for side 1 is the least a battle may have; 19 makes a file that is refused.
  void WriteBattle(const std::string& path, const std::string& world, int32_t squaresOfSide1 = 20) {
    DemoBattleFileData b;
    b.name = "Test";
    b.worldFile = world;
    // The group ids used here and in the reserves (100, 110, 200, 210) have to be among those
    // groups_ sets up below; an id added here must be added there too.
    b.groups[0] = {{100, 1}, {110, 1}};
    b.groups[1] = {{200, 2}};
    b.reserves[0] = {{100, 1}};
    b.reserves[1] = {{210, 1}};
    for (int32_t x = 1; x <= 5; ++x)
      for (int32_t z = 1; z <= 4; ++z) {
        // Side 0 gets 5 x 4 = 20 squares. Side 1 gets the same block shifted to x 30 to 34 and z
        // 31 to 34, until the limit is reached: with 19, the last pair (34, 34) is left out.
        b.control[0].emplace_back(x, z);
        if (static_cast<int32_t>(b.control[1].size()) < squaresOfSide1) b.control[1].emplace_back(x + 29, z + 30);
      }
    b.locations = {{2, 18, 18, 4}};
    b.purchasePoints[0] = 300;
    b.purchasePoints[1] = 200;
    for (int32_t side = 0; side < 2; ++side) {
      // The texts are numbered through both sides, so side 1 with k = 2 reads "text 7". With the
      // path in front, a text from the wrong battle, side or level would show in a comparison.
      for (int32_t k = 0; k < 5; ++k) b.victoryTexts[side][k] = path + " text " + std::to_string(side * 5 + k);
      b.briefings[side] = path + " briefing " + std::to_string(side);
    }
    dir_.Write(path, demodata::BattleFileText(b));
  }

  // An operation file: Hill, Town, Field with links that branch.
  static DemoOperationData Branching(const std::string& path) {
    DemoOperationData op;
    op.path = path;
    // A link's position is the outcome level, 0 the best and 4 the worst for side 0, and its value
    // is the entry played next. From Hill, levels 0 and 1 lead to entry 1 (Town), 2 and 3 to entry
    // 2 (Field), and 4 ends the operation. Field can lead to itself, and Town ends the operation
    // on any level.
    op.entries = {{"game\\battles\\Hill.btl", {1, 1, 2, 2, -1}},
                  {"game\\battles\\Town.btl", {-1, -1, -1, -1, -1}},
                  {"game\\battles\\Field.btl", {1, 2, 2, -1, -1}}};
    return op;
  }
  // Puts the file at op.path inside the temporary directory and returns the path unchanged. The
  // file is written with forward slashes, while the code under test is given the backslash form
  // that scenario files use: "game\operations\A.opn" is stored as "game/operations/A.opn".
  std::string WriteOperation(const DemoOperationData& op) {
    std::string relative = op.path;
    for (char& c : relative)
      if (c == '\\') c = '/';
    dir_.Write(relative, demodata::OperationFileText(op));
    return op.path;
  }
  // Operation A (the branching one) and operation B (Field alone) in a
  // campaign.
  std::string WriteCampaign() {
    WriteOperation(Branching("game\\operations\\A.opn"));
    DemoOperationData b;
    b.path = "game\\operations\\B.opn";
    b.entries = {{"game\\battles\\Field.btl", {-1, -1, -1, -1, -1}}};
    WriteOperation(b);
    // The order of this list is the order of play: A is operation 0, and B begins once A has
    // ended.
    dir_.Write("game/campaigns/C.cmp", demodata::CampaignFileText({"game\\operations\\A.opn", b.path}));
    return "game\\campaigns\\C.cmp";
  }
  std::string ReadBytes(const std::string& relative) const {
    // Binary mode keeps the bytes as they are on disk, which the checksum tests depend on. A file
    // that cannot be opened gives an empty string, which adds nothing to an exclusive-or.
    std::ifstream in(dir_.path() + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Writes the object as the only one of a stream. A failed write marks the test as failed but
  // still returns the bytes, so the caller goes on.
  static std::vector<uint8_t> Serialize(TQ_Util::Object* object) {
    ObjectStream out;
    out.Add(object);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(out.SerializeToBuffer(bytes));
    return bytes;
  }
  // The object read back from the bytes, null when the stream refused it.
  template <typename T>
  static ObjectRef Deserialize(const std::vector<uint8_t>& bytes) {
    // A refused record leaves the stream with no object, and an object of another class fails the
    // cast; both give a null reference. The reference is built before the local stream is
    // destroyed at the end of the function.
    ObjectStream in;
    in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    return ObjectRef(in.GetCount() == 1 ? dynamic_cast<T*>(in.GetAt(0)) : nullptr);
  }

  // Has to stay declared before cwd_, which is initialised from its path. Destruction runs the
  // other way round, so cwd_ goes before the directory does.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;

 private:
  // Set up with the other members, and so already in place when SetUp writes the battles and when
  // a test loads them.
  testing_support::ScopedGroupTable groups_{100, 110, 200, 210};
};

// Loads the branching operation and compares it with what was written: entries in file order,
// links by level, and the starting state at entry 0 with no outcome yet.
TEST_F(CampaignTest, AnOperationFileLoadsItsBattlesAndLinksStarted) {
  ObjectRef hold(Operation::Load(String(WriteOperation(Branching("game\\operations\\A.opn")).c_str()), 1));
  const auto* op = static_cast<const Operation*>(hold.Get());
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->GetKind(), 1);
  ASSERT_EQ(op->EntryCount(), 3);
  EXPECT_EQ(op->GetBattle(2)->GetFileName(), String("game\\battles\\Field.btl"));
  // The battle carries the kind passed to Load for the operation, 1, and not the 0 used when a
  // battle is opened by itself.
  EXPECT_EQ(op->GetBattle(2)->GetKind(), 1);
  const int32_t links[3][5] = {{1, 1, 2, 2, -1}, {-1, -1, -1, -1, -1}, {1, 2, 2, -1, -1}};
  for (int32_t e = 0; e < 3; ++e)
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(op->GetLink(e, k), links[e][k]) << e << " " << k;
  EXPECT_EQ(op->CurrentEntry(), 0);
  EXPECT_TRUE(op->IsFresh());
  // Place and purchase points come from the current entry's battle. That is Hill at the start,
  // hence place 9 and the 300 points WriteBattle gives side 0.
  EXPECT_EQ(op->GetPlaceIndex(), 9);
  EXPECT_EQ(op->GetCurrentBattleFileName(), String("game\\battles\\Hill.btl"));
  EXPECT_EQ(op->GetPurchasePoints(0), 300);
}

// What an operation file may get wrong, what becomes of it, and the log
// line that names the cause (the left-out battle's own line says why it does
// not load).
TEST_F(CampaignTest, FaultsOfAnOperationFileAreLeftOutOrRefused) {
  // One square short of the 20 a battle needs, so this file exists and can be read but does not
  // load.
  WriteBattle("game/battles/Short.btl", "models\\world\\Field.wld", 19);
  // One faulty or unusual operation file. The number of entries is given apart from the battle
  // names because -1 stands for a refusal, in which case the names are not looked at.
  struct Case {
    const char* what;
    std::string text;
    int32_t entries;  // -1: refused
    std::vector<std::string> battles;
    std::vector<std::string> lines;  // each a part of the log
  };
  // The start shared by the log lines an operation writes about itself. Inside the loop below, the
  // name op is hidden by the loaded operation.
  const std::string op = "Operation::Load() - game\\operations\\T.opn: ";
  // NUMBER_OF_BATTLES limits which BATTLE_n sections are looked for, and the entries that remain
  // are numbered anew without gaps. With a count of 3 and no BATTLE_1, BATTLE_2 becomes entry 1.
  // Links are checked against the new numbers: LINK_0 = 1 then means Field, while LINK_0 = 2 is
  // refused because only entries 0 and 1 are left. A section beyond the count, such as BATTLE_5 of
  // five, is ignored.
  const Case cases[] = {
      {"a missing BATTLE_1 closes the gap",
       "[BATTLES]\nNUMBER_OF_BATTLES = 3\n[BATTLE_0]\nFILENAME = \"game\\battles\\Hill.btl\"\nLINK_0 = 1\n"
       "[BATTLE_2]\nFILENAME = \"game\\battles\\Field.btl\"\n",
       2,
       {"game\\battles\\Hill.btl", "game\\battles\\Field.btl"},
       {}},
      {"a link to the former third entry is out of range",
       "[BATTLES]\nNUMBER_OF_BATTLES = 3\n[BATTLE_0]\nFILENAME = \"game\\battles\\Hill.btl\"\nLINK_0 = 2\n"
       "[BATTLE_2]\nFILENAME = \"game\\battles\\Field.btl\"\n",
       -1,
       {},
       {op + "BATTLE_0 LINK_0 2 names no entry: the operation has 2 (a link is -1 or 0 to 1)\n"}},
      {"a link below -1 reads as -1",
       "[BATTLES]\nNUMBER_OF_BATTLES = 1\n[BATTLE_0]\nFILENAME = \"game\\battles\\Hill.btl\"\nLINK_3 = -5\n",
       1,
       {"game\\battles\\Hill.btl"},
       {}},
      {"LINK_3 = 7 of three entries",
       "[BATTLES]\nNUMBER_OF_BATTLES = 3\n[BATTLE_0]\nFILENAME = \"game\\battles\\Hill.btl\"\nLINK_3 = 7\n"
       "[BATTLE_1]\nFILENAME = \"game\\battles\\Town.btl\"\n[BATTLE_2]\nFILENAME = \"game\\battles\\Field.btl\"\n",
       -1,
       {},
       {op + "BATTLE_0 LINK_3 7 names no entry: the operation has 3 (a link is -1 or 0 to 2)\n"}},
      {"a self link is allowed",
       "[BATTLES]\nNUMBER_OF_BATTLES = 1\n[BATTLE_0]\nFILENAME = \"game\\battles\\Hill.btl\"\nLINK_2 = 0\n",
       1,
       {"game\\battles\\Hill.btl"},
       {}},
      {"an invalid battle is left out",
       "[BATTLES]\nNUMBER_OF_BATTLES = 2\n[BATTLE_0]\nFILENAME = \"game\\battles\\Short.btl\"\n"
       "[BATTLE_1]\nFILENAME = \"game\\battles\\Town.btl\"\n",
       1,
       {"game\\battles\\Town.btl"},
       {"GS Warning: File \"game\\battles\\Short.btl\" is invalid. Side 1 controls 19 deployment squares; a battle "
        "needs 20.\n",
        op + "BATTLE_0 battle \"game\\battles\\Short.btl\" does not load; it is left out\n"}},
      {"a missing battle file is left out",
       "[BATTLES]\nNUMBER_OF_BATTLES = 2\n[BATTLE_0]\nFILENAME = \"game\\battles\\None.btl\"\n"
       "[BATTLE_1]\nFILENAME = \"game\\battles\\Town.btl\"\n",
       1,
       {"game\\battles\\Town.btl"},
       {"GS Warning: File \"game\\battles\\None.btl\" is refused: there is no such file, or it cannot be read\n",
        op + "BATTLE_0 battle \"game\\battles\\None.btl\" does not load; it is left out\n"}},
      {"a battle without its file name is left out",
       "[BATTLES]\nNUMBER_OF_BATTLES = 2\n[BATTLE_0]\nFILE = \"game\\battles\\Hill.btl\"\n"
       "[BATTLE_1]\nFILENAME = \"game\\battles\\Town.btl\"\n",
       1,
       {"game\\battles\\Town.btl"},
       {op + "BATTLE_0 names no FILENAME; it is left out\n"}},
      {"no battle loads",
       "[BATTLES]\nNUMBER_OF_BATTLES = 1\n[BATTLE_0]\nFILENAME = \"game\\battles\\None.btl\"\n",
       -1,
       {},
       {op + "none of its battles loads\n"}},
      {"NUMBER_OF_BATTLES 0",
       "[BATTLES]\nNUMBER_OF_BATTLES = 0\n[BATTLE_0]\nFILENAME = \"game\\battles\\Hill.btl\"\n",
       -1,
       {},
       {op + "NUMBER_OF_BATTLES 0 is not above 0\n"}},
      {"no NUMBER_OF_BATTLES",
       "[BATTLES]\n[BATTLE_0]\nFILENAME = \"game\\battles\\Hill.btl\"\n",
       -1,
       {},
       {op + "section BATTLES has no NUMBER_OF_BATTLES\n"}},
      {"no BATTLES section",
       "[BATTLE_0]\nFILENAME = \"game\\battles\\Hill.btl\"\n",
       -1,
       {},
       {op + "there is no section BATTLES\n"}},
      {"a huge count costs nothing",
       "[BATTLES]\nNUMBER_OF_BATTLES = 2000000000\n[BATTLE_0]\nFILENAME = \"game\\battles\\Hill.btl\"\n",
       1,
       {"game\\battles\\Hill.btl"},
       {}},
      {"a battle path upward",
       "[BATTLES]\nNUMBER_OF_BATTLES = 1\n[BATTLE_0]\nFILENAME = \"..\\..\\game\\battles\\Hill.btl\"\n",
       -1,
       {},
       {op + "BATTLE_0 FILENAME \"..\\..\\game\\battles\\Hill.btl\" leaves the install directory\n"}},
      {"an absolute battle path",
       "[BATTLES]\nNUMBER_OF_BATTLES = 1\n[BATTLE_0]\nFILENAME = \"/etc/passwd\"\n",
       -1,
       {},
       {op + "BATTLE_0 FILENAME \"/etc/passwd\" leaves the install directory\n"}},
      {"control characters in a battle path",
       "[BATTLES]\nNUMBER_OF_BATTLES = 1\n[BATTLE_0]\nFILENAME = \"game\\battles\\\x1b]0;x\x07.btl\"\n",
       -1,
       {},
       {op + "BATTLE_0 FILENAME \"game\\battles\\\\x1b]0;x\\x07.btl\" holds a control character\n"}},
      {"a DEL in a battle path",
       "[BATTLES]\nNUMBER_OF_BATTLES = 1\n[BATTLE_0]\nFILENAME = \"game\\battles\\Hill\x7f.btl\"\n",
       -1,
       {},
       {op + "BATTLE_0 FILENAME \"game\\battles\\Hill\\x7f.btl\" holds a control character\n"}},
      {"a battle path up and down again inside the install",
       "[BATTLES]\nNUMBER_OF_BATTLES = 1\n[BATTLE_0]\nFILENAME = \"game\\..\\game\\battles\\Hill.btl\"\n",
       -1,
       {},
       {op + "BATTLE_0 FILENAME \"game\\..\\game\\battles\\Hill.btl\" goes up a folder with \"..\"\n"}},
      {"only BATTLE_4 of five",
       "[BATTLES]\nNUMBER_OF_BATTLES = 5\n[BATTLE_4]\nFILENAME = \"game\\battles\\Town.btl\"\n",
       1,
       {"game\\battles\\Town.btl"},
       {}},
      {"BATTLE_3 and BATTLE_1 in any order, BATTLE_5 beyond the count",
       "[BATTLES]\nNUMBER_OF_BATTLES = 5\n[BATTLE_5]\nFILENAME = \"game\\battles\\Hill.btl\"\n"
       "[BATTLE_3]\nFILENAME = \"game\\battles\\Field.btl\"\n[BATTLE_1]\nFILENAME = \"game\\battles\\Town.btl\"\n",
       2,
       {"game\\battles\\Town.btl", "game\\battles\\Field.btl"},
       {}},
      {"a section given twice: the later counts",
       "[BATTLES]\nNUMBER_OF_BATTLES = 1\n[BATTLE_0]\nFILENAME = \"game\\battles\\Hill.btl\"\n"
       "[BATTLE_0]\nFILENAME = \"game\\battles\\Field.btl\"\n",
       1,
       {"game\\battles\\Field.btl"},
       {}},
      {"BATTLE_01 is no BATTLE_1",
       "[BATTLES]\nNUMBER_OF_BATTLES = 2\n[BATTLE_01]\nFILENAME = \"game\\battles\\Hill.btl\"\n"
       "[BATTLE_0]\nFILENAME = \"game\\battles\\Town.btl\"\n",
       1,
       {"game\\battles\\Town.btl"},
       {}},
  };
  // Each case overwrites the same T.opn, so the expected log lines can all begin with the one
  // prefix.
  for (const Case& c : cases) {
    dir_.Write("game/operations/T.opn", c.text);
    // Made anew for each case and before the load, so that a line logged by an earlier case cannot
    // satisfy this one.
    testing_support::CapturedLog log;
    ObjectRef hold(Operation::Load(String("game\\operations\\T.opn"), 1));
    const auto* op = static_cast<const Operation*>(hold.Get());
    for (const std::string& line : c.lines) EXPECT_TRUE(log.Saw(line)) << c.what << ": " << log.text();
    // A file that loads whole says nothing of itself.
    if (c.lines.empty()) {
      // An empty list of lines is an expectation of its own. Gaps in the numbering, links below -1
      // and sections beyond the count are accepted without a word from the operation.
      EXPECT_FALSE(log.Saw("Operation::Load()")) << c.what << ": " << log.text();
    }
    // The raw escape and bell bytes of a hostile path must not reach the log; the expected lines
    // have them spelled out as the characters \x1b and \x07.
    EXPECT_EQ(log.text().find_first_of("\x1b\x07"), std::string::npos) << c.what;
    if (c.entries < 0) {
      EXPECT_EQ(op, nullptr) << c.what;
      continue;
    }
    // An assertion that fails here leaves the whole test, not just this case, because the lines
    // below read through the pointer.
    ASSERT_NE(op, nullptr) << c.what;
    ASSERT_EQ(op->EntryCount(), c.entries) << c.what;
    for (int32_t e = 0; e < c.entries; ++e) {
      // Comparing by index checks the order too: battles stand in the order of their section
      // numbers, not of their place in the file. BATTLE_3 written before BATTLE_1 still comes
      // second.
      EXPECT_EQ(op->GetBattle(e)->GetFileName(), String(c.battles[static_cast<size_t>(e)].c_str())) << c.what;
    }
  }
  // A file that is not there.
  testing_support::CapturedLog log;
  // A missing file gives null like a faulty one; only the log line tells the two apart.
  EXPECT_FALSE(ObjectRef(Operation::Load(String("game\\operations\\None.opn"), 1)));
  EXPECT_TRUE(log.Saw("Operation::Load() - game\\operations\\None.opn: there is no such file, or it cannot be read\n"))
      << log.text();
  // The link below -1 and the self link.
  dir_.Write("game/operations/T.opn",
             "[BATTLES]\nNUMBER_OF_BATTLES = 1\n[BATTLE_0]\nFILENAME = \"game\\battles\\Hill.btl\"\nLINK_3 = -5\n"
             "LINK_2 = 0\n");
  // The table above compares battles only, so the link values are read here: -5 is stored as -1,
  // and 0 in a one-entry operation stays a link to itself.
  ObjectRef hold(Operation::Load(String("game\\operations\\T.opn"), 1));
  ASSERT_TRUE(hold);
  EXPECT_EQ(static_cast<const Operation*>(hold.Get())->GetLink(0, 3), -1);
  EXPECT_EQ(static_cast<const Operation*>(hold.Get())->GetLink(0, 2), 0);
}

// Outcome sequences through campaign C (operation A branching over Hill,
// Town and Field; operation B of Field alone): the battles played, where
// the campaign stands and what it recorded per place.
TEST_F(CampaignTest, OutcomesPickTheNextBattleAndTheNextOperation) {
  const std::string path = WriteCampaign();
  struct Case {
    // One report per level. The played list is one longer than this, because it also holds the
    // battle current after the last report, which is an empty name once the campaign is finished.
    std::vector<int32_t> levels;
    std::vector<std::string> played;  // the current battle before each report and after the last
    // Pairs of place and level in rising place order. Field's world is no place, so its outcome is
    // kept under -1 and comes first.
    std::vector<std::pair<int32_t, int32_t>> results;
  };
  const std::string hill = "game\\battles\\Hill.btl";
  const std::string town = "game\\battles\\Town.btl";
  const std::string field = "game\\battles\\Field.btl";
  // In the first case, level 0 at Hill follows link 0 to Town, level 3 at Town meets -1 and ends
  // A, and level 4 at B's Field ends the campaign. In the second, Field is played three times with
  // levels 1, 0 and 3. All three are kept under place -1, so only the last, 3, is left.
  const Case cases[] = {
      // Victory: Hill -> Town -> end of A; then B's Field; then finished.
      {{0, 3, 4}, {hill, town, field, ""}, {{-1, 4}, {5, 3}, {9, 0}}},
      // Draw: Hill -> Field; a minor victory there plays Field again (its
      // own entry), a major one leads to Town, which ends A; then B.
      {{2, 1, 0, 2, 3}, {hill, field, field, town, field, ""}, {{-1, 3}, {5, 2}, {9, 2}}},
      // Major defeat ends A at once.
      {{4, 0}, {hill, field, ""}, {{-1, 0}, {9, 4}}},
  };
  for (const Case& c : cases) {
    // Loaded again for each case, since reporting results changes the campaign and cannot be
    // undone.
    ObjectRef hold(Campaign::CreateFromCampaignFile(String(path.c_str()), 2));
    auto* campaign = static_cast<Campaign*>(hold.Get());
    ASSERT_NE(campaign, nullptr);
    EXPECT_TRUE(campaign->IsFresh());
    EXPECT_TRUE(campaign->IsCurrentOperationFresh());
    std::vector<std::string> played;
    for (int32_t level : c.levels) {
      // The name is taken before the report, because the report already moves the campaign on to
      // the next battle.
      played.push_back(campaign->GetCurrentBattleFileName().GetNarrow());
      EXPECT_TRUE(campaign->ReportResult(level));
      EXPECT_FALSE(campaign->IsFresh());
    }
    played.push_back(campaign->GetCurrentBattleFileName().GetNarrow());
    EXPECT_EQ(played, c.played) << c.levels.size();
    EXPECT_TRUE(campaign->IsFinished());
    // Finished does not count as fresh: with no current operation left, the answer is false and
    // not that of the last operation.
    EXPECT_FALSE(campaign->IsCurrentOperationFresh());
    using Results = std::vector<std::pair<int32_t, int32_t>>;
    // Copied into a vector of plain pairs so that it can be compared with the table; the order of
    // the stored results is part of the comparison.
    EXPECT_EQ(Results(campaign->GetResults().begin(), campaign->GetResults().end()), c.results);
    // Finished: every getter answers its default.
    EXPECT_EQ(campaign->GetCurrentPlaceIndex(), -1);
    EXPECT_EQ(campaign->GetPurchasePoints(0), 0);
    EXPECT_EQ(campaign->GetControlSquareCount(), 0);
    EXPECT_EQ(campaign->GetBriefingText(0), String());
    EXPECT_EQ(campaign->GetControlSquare(0), (BK_GameSystem::ControlSquare{0, 0, 0, -1}));
  }
}

// Freshness is kept on two levels. The campaign loses it with its first outcome for good, while
// each operation has its own and loses it with the first outcome reported inside it.
TEST_F(CampaignTest, ANewOperationIsFreshUntilItsFirstOutcome) {
  ObjectRef hold(Campaign::CreateFromCampaignFile(String(WriteCampaign().c_str()), 2));
  auto* campaign = static_cast<Campaign*>(hold.Get());
  ASSERT_NE(campaign, nullptr);
  campaign->ReportResult(0);  // Hill -> Town
  EXPECT_FALSE(campaign->IsCurrentOperationFresh());
  // Town has only -1 links, so any level ends A and the index goes from 0 to 1. B has had no
  // outcome yet and is fresh, though the campaign no longer is.
  campaign->ReportResult(0);  // Town ends A: B begins
  EXPECT_EQ(campaign->CurrentOperationIndex(), 1);
  EXPECT_TRUE(campaign->IsCurrentOperationFresh());
  EXPECT_FALSE(campaign->IsFresh());
}

TEST_F(CampaignTest, AResultAtAPlaceIsOverwrittenByTheNextThere) {
  // Levels 0 to 3 link Hill to itself, so the same place can be played repeatedly without the
  // operation ending; only level 4 would end it.
  WriteOperation(DemoOperationData{"game\\operations\\Loop.opn", {{"game\\battles\\Hill.btl", {0, 0, 0, 0, -1}}}});
  ObjectRef hold(Campaign::CreateFromOperationFile(String("game\\operations\\Loop.opn"), 1));
  auto* campaign = static_cast<Campaign*>(hold.Get());
  ASSERT_NE(campaign, nullptr);
  campaign->ReportResult(2);
  EXPECT_EQ(campaign->GetPlaceResult(9), 2);
  campaign->ReportResult(0);
  // The later result replaces the earlier one even though it is the better of the two; neither the
  // best nor the worst is kept. A place with no result answers -1, as the next line shows for
  // place 5.
  EXPECT_EQ(campaign->GetPlaceResult(9), 0);
  EXPECT_EQ(campaign->GetPlaceResult(5), -1);
  EXPECT_FALSE(campaign->IsFinished());
}

// An outcome level outside 0-4 records nothing and moves nothing.
TEST_F(CampaignTest, AnUnknownOutcomeLevelChangesNothing) {
  ObjectRef hold(Campaign::CreateFromCampaignFile(String(WriteCampaign().c_str()), 2));
  auto* campaign = static_cast<Campaign*>(hold.Get());
  ASSERT_NE(campaign, nullptr);
  // -1 and 5 are the nearest values on either side of the valid range. All three levels go to the
  // same campaign, so a change made by one would show in the checks of the next.
  for (int32_t level : {-1, 5, 1000}) {
    EXPECT_FALSE(campaign->ReportResult(level)) << level;
    EXPECT_TRUE(campaign->IsFresh());
    EXPECT_TRUE(campaign->GetResults().empty());
    EXPECT_EQ(campaign->GetCurrentBattleFileName(), String("game\\battles\\Hill.btl"));
  }
  ObjectRef op(Operation::Load(String("game\\operations\\A.opn"), 1));
  ASSERT_TRUE(op);
  // The operation keeps the same rule by itself when it is advanced directly. Level 5 would be one
  // past the five links of an entry, so it must be turned down before a link is read.
  EXPECT_FALSE(static_cast<Operation*>(op.Get())->Advance(5));
  EXPECT_EQ(static_cast<Operation*>(op.Get())->CurrentEntry(), 0);
  EXPECT_TRUE(static_cast<Operation*>(op.Get())->IsFresh());
}

// A single battle is played through the same campaign code by putting one operation with one entry
// around it. All five links are -1, so whichever level is reported ends the entry, the operation
// and the campaign.
TEST_F(CampaignTest, AWrappedBattleIsOneEntryThatAnyOutcomeFinishes) {
  for (int32_t level = 0; level < 5; ++level) {
    ObjectRef hold(Campaign::CreateFromBattleFile(String("game\\battles\\Town.btl"), 0));
    auto* campaign = static_cast<Campaign*>(hold.Get());
    ASSERT_NE(campaign, nullptr);
    ASSERT_EQ(campaign->OperationCount(), 1);
    const Operation& op = *campaign->GetOperation(0);
    ASSERT_EQ(op.EntryCount(), 1);
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(op.GetLink(0, k), -1);
    EXPECT_EQ(campaign->GetCurrentPlaceIndex(), 5);
    // The display name is the file name of the world, without its folder and extension:
    // "models\world\Carentan.wld" gives "Carentan".
    EXPECT_EQ(campaign->GetWorldDisplayName(), String("Carentan"));
    campaign->ReportResult(level);
    EXPECT_TRUE(campaign->IsFinished()) << level;
    EXPECT_EQ(campaign->GetPlaceResult(5), level);
  }
  ObjectRef hold(Campaign::CreateFromBattleFile(String("game\\battles\\Town.btl"), 0));
  // The list has one name for the campaign, one for the operation and one for the battle. Nothing
  // but the battle file exists here, so its name stands in all three positions.
  const std::vector<String> town(3, String("game\\battles\\Town.btl"));
  EXPECT_EQ(static_cast<Campaign*>(hold.Get())->GetFileNames(), town);
  EXPECT_EQ(Campaign::CreateFromBattleFile(String("game\\battles\\None.btl"), 0), nullptr);
}

TEST_F(CampaignTest, TheFileListNamesEveryFileInOrder) {
  ObjectRef hold(Campaign::CreateFromCampaignFile(String(WriteCampaign().c_str()), 2));
  ASSERT_TRUE(hold);
  // Goes depth first: the campaign, then each operation followed by its battles. Names are not
  // made unique, so Field appears once under A and once under B.
  const std::vector<String> expected = {String("game\\campaigns\\C.cmp"),   String("game\\operations\\A.opn"),
                                        String("game\\battles\\Hill.btl"),  String("game\\battles\\Town.btl"),
                                        String("game\\battles\\Field.btl"), String("game\\operations\\B.opn"),
                                        String("game\\battles\\Field.btl")};
  EXPECT_EQ(static_cast<Campaign*>(hold.Get())->GetFileNames(), expected);
  ObjectRef op(Campaign::CreateFromOperationFile(String("game\\operations\\B.opn"), 1));
  // For a campaign made from an operation file, that file's name stands for the campaign as well
  // as for the operation, and so comes twice.
  const std::vector<String> twice = {String("game\\operations\\B.opn"), String("game\\operations\\B.opn"),
                                     String("game\\battles\\Field.btl")};
  EXPECT_EQ(static_cast<Campaign*>(op.Get())->GetFileNames(), twice);
}

// What a machine that lacks some of a scenario's files can tell of its
// list: every file its own copies name, a file before those it names, as
// the campaign's own list has them.
TEST_F(CampaignTest, TheScenarioFileNamesAreThoseTheFilesOnThisMachineName) {
  const String campaignFile(WriteCampaign().c_str());
  ObjectRef hold(Campaign::CreateFromCampaignFile(campaignFile, 2));
  ASSERT_TRUE(hold);
  // With all files present, the list made by reading the files has to equal the one the loaded
  // campaign gives, repeated names included.
  EXPECT_EQ(ScenarioFileNames(campaignFile, 2), static_cast<Campaign*>(hold.Get())->GetFileNames());
  // Without operation B and the battle Hill: B names nothing further, Hill
  // is still named by A.
  std::remove((dir_.path() + "/game/operations/B.opn").c_str());
  std::remove((dir_.path() + "/game/battles/Hill.btl").c_str());
  const String a("game\\operations\\A.opn");
  const String hill("game\\battles\\Hill.btl");
  const String town("game\\battles\\Town.btl");
  const String field("game\\battles\\Field.btl");
  // B is still listed because the campaign file names it, but with its file gone the battle it
  // would name is unknown. Field therefore appears once, through A, instead of twice.
  const std::vector<String> lacking = {campaignFile, a, hill, town, field, String("game\\operations\\B.opn")};
  EXPECT_EQ(ScenarioFileNames(campaignFile, 2), lacking);
  // The operation is listed once here, unlike in the campaign's own list, where the same name also
  // stands for the campaign.
  EXPECT_EQ(ScenarioFileNames(a, 1), (std::vector<String>{a, hill, town, field}));
  EXPECT_EQ(ScenarioFileNames(town, 0), std::vector<String>{town});
  // A campaign file read as a battle names only itself.
  EXPECT_EQ(ScenarioFileNames(campaignFile, 0), std::vector<String>{campaignFile});
  const String none("game\\campaigns\\None.cmp");
  // The starting name is returned even when its file does not exist, so the list is not empty for
  // a missing scenario.
  EXPECT_EQ(ScenarioFileNames(none, 2), std::vector<String>{none});
}

// A campaign is stricter than an operation: a battle that does not load is left out of its
// operation, but an operation that does not load refuses the campaign. Only a missing key or an
// empty name is skipped.
TEST_F(CampaignTest, ACampaignFailsWholeWhenOneOperationDoesNotLoad) {
  WriteCampaign();
  struct Case {
    const char* what;
    std::string text;
    int32_t operations;  // -1: refused
    // Unlike the table for operations, one line is enough here. A null pointer means that no log
    // line of the campaign itself is expected.
    const char* line;    // the cause in the log; nullptr: the campaign says nothing
  };
  // The count limits the keys that are read, from 0 up to one below it. The case with OPERATION_4
  // of four proves this by naming a file that does not exist: if the key were read, the campaign
  // would be refused, yet it loads with the one operation from OPERATION_1.
  const Case cases[] = {
      {"both",
       "[OPERATIONS]\nNUMBER_OF_OPERATIONS = 2\nOPERATION_0 = \"game\\operations\\A.opn\"\n"
       "OPERATION_1 = \"game\\operations\\B.opn\"\n",
       2, nullptr},
      {"a missing key is left out",
       "[OPERATIONS]\nNUMBER_OF_OPERATIONS = 3\nOPERATION_0 = \"game\\operations\\A.opn\"\n"
       "OPERATION_2 = \"game\\operations\\B.opn\"\n",
       2, nullptr},
      {"an empty name is left out",
       "[OPERATIONS]\nNUMBER_OF_OPERATIONS = 2\nOPERATION_0 = \"\"\n"
       "OPERATION_1 = \"game\\operations\\B.opn\"\n",
       1, nullptr},
      {"an operation that does not load",
       "[OPERATIONS]\nNUMBER_OF_OPERATIONS = 2\n"
       "OPERATION_0 = \"game\\operations\\A.opn\"\n"
       "OPERATION_1 = \"game\\operations\\None.opn\"\n",
       -1, "Campaign - game\\campaigns\\T.cmp: OPERATION_1 \"game\\operations\\None.opn\" does not load\n"},
      {"an operation path upward", "[OPERATIONS]\nNUMBER_OF_OPERATIONS = 1\nOPERATION_0 = \"..\\A.opn\"\n", -1,
       "Campaign - game\\campaigns\\T.cmp: OPERATION_0 \"..\\A.opn\" leaves the install directory\n"},
      {"a terminal's escape in an operation path",
       "[OPERATIONS]\nNUMBER_OF_OPERATIONS = 1\nOPERATION_0 = \"\x1b[2JA.opn\"\n", -1,
       "Campaign - game\\campaigns\\T.cmp: OPERATION_0 \"\\x1b[2JA.opn\" holds a control character\n"},
      {"only OPERATION_3 of four",
       "[OPERATIONS]\nNUMBER_OF_OPERATIONS = 4\nOPERATION_3 = \"game\\operations\\B.opn\"\n", 1, nullptr},
      {"OPERATION_4 of four is not read",
       "[OPERATIONS]\nNUMBER_OF_OPERATIONS = 4\nOPERATION_4 = \"game\\operations\\None.opn\"\n"
       "OPERATION_1 = \"game\\operations\\B.opn\"\n",
       1, nullptr},
      {"no operation at all", "[OPERATIONS]\nNUMBER_OF_OPERATIONS = 1\n", -1,
       "Campaign - game\\campaigns\\T.cmp: it names no operation that loads\n"},
      {"a count of 0", "[OPERATIONS]\nNUMBER_OF_OPERATIONS = 0\nOPERATION_0 = \"game\\operations\\A.opn\"\n", -1,
       "Campaign - game\\campaigns\\T.cmp: NUMBER_OF_OPERATIONS 0 is not above 0\n"},
      {"no count", "[OPERATIONS]\nOPERATION_0 = \"game\\operations\\A.opn\"\n", -1,
       "Campaign - game\\campaigns\\T.cmp: section OPERATIONS has no NUMBER_OF_OPERATIONS\n"},
      {"no OPERATIONS section", "[OPS]\nNUMBER_OF_OPERATIONS = 1\n", -1,
       "Campaign - game\\campaigns\\T.cmp: there is no section OPERATIONS\n"},
  };
  for (const Case& c : cases) {
    dir_.Write("game/campaigns/T.cmp", c.text);
    testing_support::CapturedLog log;
    ObjectRef hold(Campaign::CreateFromCampaignFile(String("game\\campaigns\\T.cmp"), 2));
    if (c.line) {
      EXPECT_TRUE(log.Saw(c.line)) << c.what << ": " << log.text();
    } else {
      // Only the campaign's own prefix is looked for, so lines that operations or battles may log
      // do not fail the case.
      EXPECT_FALSE(log.Saw("Campaign -")) << c.what << ": " << log.text();
    }
    // The escape byte in one of the operation paths has to come out as the text \x1b in the log,
    // never as the byte itself.
    EXPECT_EQ(log.text().find('\x1b'), std::string::npos) << c.what;
    if (c.operations < 0) {
      EXPECT_FALSE(hold) << c.what;
    } else {
      ASSERT_TRUE(hold) << c.what;
      EXPECT_EQ(static_cast<Campaign*>(hold.Get())->OperationCount(), c.operations) << c.what;
    }
  }
  testing_support::CapturedLog log;
  EXPECT_FALSE(ObjectRef(Campaign::CreateFromCampaignFile(String("game\\campaigns\\None.cmp"), 2)));
  EXPECT_TRUE(log.Saw("Campaign - game\\campaigns\\None.cmp: there is no such file, or it cannot be read\n"))
      << log.text();
}

// Each file counts once, by the exclusive-or of its bytes.
TEST_F(CampaignTest, ChecksumsAreTheExclusiveOrOfEveryFileOnce) {
  // Each battle is named once here, so these sums do not depend on how a repeated name is treated;
  // the next test covers that.
  WriteOperation(DemoOperationData{
      "game\\operations\\Two.opn",
      {{"game\\battles\\Hill.btl", {1, -1, -1, -1, -1}}, {"game\\battles\\Town.btl", {-1, -1, -1, -1, -1}}}});
  dir_.Write("game/campaigns/One.cmp", demodata::CampaignFileText({"game\\operations\\Two.opn"}));
  // Works out the expected checksum from the bytes on disk, independently of the code under test.
  // The order of the files makes no difference to an exclusive-or.
  auto xorOf = [this](std::initializer_list<const char*> files) {
    uint8_t sum = 0;
    for (const char* f : files)
      for (char c : ReadBytes(f)) sum ^= static_cast<uint8_t>(c);
    return sum;
  };
  // The scenario's own file counts too: a campaign's sum covers the campaign file, its operation
  // files and their battles.
  const uint8_t all =
      xorOf({"game/campaigns/One.cmp", "game/operations/Two.opn", "game/battles/Hill.btl", "game/battles/Town.btl"});
  EXPECT_EQ(ChecksumCampaignFile(String("game\\campaigns\\One.cmp")), all);
  EXPECT_EQ(ChecksumOperationFile(String("game\\operations\\Two.opn")),
            xorOf({"game/operations/Two.opn", "game/battles/Hill.btl", "game/battles/Town.btl"}));
  EXPECT_EQ(ChecksumBattleFile(String("game\\battles\\Hill.btl")), xorOf({"game/battles/Hill.btl"}));
  // A set whose file is missing answers 0, which callers read as missing files. A set that does
  // load must therefore not answer 0, as a later test checks.
  EXPECT_EQ(ChecksumBattleFile(String("game\\battles\\None.btl")), 0);
  EXPECT_EQ(ChecksumOperationFile(String("game\\operations\\None.opn")), 0);
  EXPECT_EQ(ChecksumCampaignFile(String("game\\campaigns\\None.cmp")), 0);
}

// A battle two operations play, or one operation plays twice, is one file
// of the set: it counts once, so a changed copy of it changes the checksum
// (counted twice it cancelled out, and two machines with different copies
// agreed).
TEST_F(CampaignTest, AFileTheSetNamesTwiceCountsOnce) {
  const std::string campaign = WriteCampaign();  // Field in both A and B
  // The second entry names the same battle with forward slashes and other letter case, so finding
  // repeats has to ignore both differences.
  WriteOperation(DemoOperationData{
      "game\\operations\\Twice.opn",
      {{"game\\battles\\Hill.btl", {1, -1, -1, -1, -1}}, {"game/battles/HILL.btl", {-1, -1, -1, -1, -1}}}});
  auto xorOf = [this](std::initializer_list<const char*> files) {
    uint8_t sum = 0;
    for (const char* f : files)
      for (char c : ReadBytes(f)) sum ^= static_cast<uint8_t>(c);
    return sum;
  };
  // Reads the files anew on each call, so after Field is rewritten below it gives the sum for the
  // changed set. Field is listed once although both operations play it.
  const auto campaignSum = [&] {
    return xorOf({"game/campaigns/C.cmp", "game/operations/A.opn", "game/operations/B.opn", "game/battles/Hill.btl",
                  "game/battles/Town.btl", "game/battles/Field.btl"});
  };
  EXPECT_EQ(ChecksumCampaignFile(String(campaign.c_str())), campaignSum());
  EXPECT_EQ(ChecksumOperationFile(String("game\\operations\\Twice.opn")),
            xorOf({"game/operations/Twice.opn", "game/battles/Hill.btl"}));
  ObjectRef twice(Operation::Load(String("game\\operations\\Twice.opn"), 1));
  ASSERT_TRUE(twice);
  // The checksum the operation gathers while loading follows the same once-per-file rule as the
  // function that works from the file name.
  EXPECT_EQ(twice->GetChecksum(), xorOf({"game/operations/Twice.opn", "game/battles/Hill.btl"}));
  // Another copy of Field: one byte more.
  const uint8_t before = ChecksumCampaignFile(String(campaign.c_str()));
  // The appended '#' and newline are 0x23 and 0x0a, whose exclusive-or is 0x29, so the sum changes
  // by 0x29 if Field counts once. Counted twice, the change would cancel and the sum would stay
  // the same.
  dir_.Write("game/battles/Field.btl", ReadBytes("game/battles/Field.btl") + "#\n");
  EXPECT_NE(ChecksumCampaignFile(String(campaign.c_str())), before);
  EXPECT_EQ(ChecksumCampaignFile(String(campaign.c_str())), campaignSum());
}

// A name a scenario file gives that leaves the install directory is never
// opened, though the file is there and good: not to load it, not for its
// checksum, and not for the names it gives in turn when the list of the
// scenario's files is made for a transfer.
TEST_F(CampaignTest, NoFileAScenarioNamesOutsideTheInstallIsOpened) {
  WriteCampaign();
  testing_support::TempDir outside;
  // Exact copies of files that load from inside the install, so a refusal can only be due to where
  // they lie.
  outside.Write("Hill.btl", ReadBytes("game/battles/Hill.btl"));
  outside.Write("A.opn", ReadBytes("game/operations/A.opn"));
  // Goes up one folder and down into the other temporary directory, which works as both are
  // expected to have the same parent folder.
  const std::string up = "..\\" + std::filesystem::path(outside.path()).filename().string() + "\\";
  // Runs the same checks for a relative path that climbs out of the install and for an absolute
  // one.
  for (const std::string& folder : {up, outside.path() + "/"}) {
    dir_.Write("game/campaigns/Out.cmp", demodata::CampaignFileText({folder + "A.opn"}));
    // The path member stays empty because only the file's text is made from this data; the name is
    // given to Write directly.
    dir_.Write("game/operations/Out.opn",
               demodata::OperationFileText(DemoOperationData{"", {{folder + "Hill.btl", {-1, -1, -1, -1, -1}}}}));
    const String campaign("game\\campaigns\\Out.cmp");
    const String operation("game\\operations\\Out.opn");
    EXPECT_FALSE(ObjectRef(Campaign::CreateFromCampaignFile(campaign, 2))) << folder;
    EXPECT_FALSE(ObjectRef(Operation::Load(operation, 1))) << folder;
    // The checksum answers 0, as for a missing file, rather than a sum over the files it was able
    // to read.
    EXPECT_EQ(ChecksumCampaignFile(campaign), 0) << folder;
    EXPECT_EQ(ChecksumOperationFile(operation), 0) << folder;
    const String outsideOperation((folder + "A.opn").c_str());
    // The outside name is listed, since the campaign file gives it, but its own entries are not.
    // Had the copy of A.opn been opened, Hill, Town and Field would follow.
    EXPECT_EQ(ScenarioFileNames(campaign, 2), (std::vector<String>{campaign, outsideOperation})) << folder;
    EXPECT_EQ(ScenarioFileNames(operation, 1), (std::vector<String>{operation, String((folder + "Hill.btl").c_str())}))
        << folder;
  }
}

// Files whose bytes cancel out are still a file set that loads: the
// checksum must not say "missing files" (0).
TEST_F(CampaignTest, FilesWhoseBytesCancelOutStillHaveAChecksum) {
  const std::string text = demodata::OperationFileText(
      DemoOperationData{"game\\operations\\Zero.opn", {{"game\\battles\\Hill.btl", {-1, -1, -1, -1, -1}}}});
  uint8_t sum = 0;
  for (char c : text + ReadBytes("game/battles/Hill.btl")) sum ^= static_cast<uint8_t>(c);
  // A comment line of two characters that makes the exclusive-or 0.
  const uint8_t need = static_cast<uint8_t>(sum ^ '#' ^ '\n');
  char pair[2] = {0, 0};
  // Looks for two characters whose exclusive-or is need, the second a printable one. For need =
  // 0x10 the first try works: 0x41 goes with 0x51. For need = 0x80 the partner becomes printable
  // only at 0xa0, which goes with 0x20, so the first character may lie above ASCII. The loop ends
  // as soon as pair[0] is set, and no candidate is 0.
  for (int a = 0x41; a < 0x100 && !pair[0]; ++a) {
    const int b = need ^ a;
    if (b >= 0x20 && b < 0x7f) pair[0] = static_cast<char>(a), pair[1] = static_cast<char>(b);
  }
  ASSERT_NE(pair[0], 0);
  // The length is given because pair has no terminating zero. The '#' and the newline were already
  // counted in need, so the finished line brings the sum to 0.
  dir_.Write("game/operations/Zero.opn", text + "#" + std::string(pair, 2) + "\n");
  uint8_t all = 0;
  for (char c : ReadBytes("game/operations/Zero.opn") + ReadBytes("game/battles/Hill.btl")) {
    all ^= static_cast<uint8_t>(c);
  }
  // Checks the setup itself: without a real sum of 0, the expectations below would prove nothing.
  ASSERT_EQ(all, 0);
  ObjectRef op(Operation::Load(String("game\\operations\\Zero.opn"), 1));
  ASSERT_TRUE(op);
  // The loaded object reports the plain sum, 0. The function that works from a file name has to
  // keep 0 for missing files and answers with a constant in its place.
  EXPECT_EQ(op->GetChecksum(), 0);
  EXPECT_EQ(ChecksumOperationFile(String("game\\operations\\Zero.opn")), Campaign::kCancelledOutChecksum);
}

TEST_F(CampaignTest, ACampaignReadBackKeepsItsProgressAndFiles) {
  ObjectRef hold(Campaign::CreateFromCampaignFile(String(WriteCampaign().c_str()), 2));
  auto* campaign = static_cast<Campaign*>(hold.Get());
  ASSERT_NE(campaign, nullptr);
  // Two reports leave the campaign in the middle of A, with a result for place 9 and one for -1,
  // so progress, results and both fresh flags differ from those of a new campaign.
  campaign->ReportResult(2);  // Hill -> Field
  campaign->ReportResult(1);  // Field -> Field
  const std::vector<uint8_t> bytes = Serialize(campaign);
  // The size an object announces has to equal the bytes it really writes.
  EXPECT_EQ(bytes.size(), static_cast<size_t>(campaign->GetStreamSize()));
  ObjectRef back = Deserialize<Campaign>(bytes);
  const auto* read = static_cast<const Campaign*>(back.Get());
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->SameProgress(*campaign));
  EXPECT_FALSE(read->IsFresh());
  EXPECT_FALSE(read->IsCurrentOperationFresh());
  EXPECT_EQ(read->GetCurrentBattleFileName(), String("game\\battles\\Field.btl"));
  EXPECT_EQ(read->GetFileNames(), campaign->GetFileNames());
  EXPECT_EQ(read->GetResults(), campaign->GetResults());
  EXPECT_EQ(read->GetBriefingText(1), campaign->GetBriefingText(1));
  // Writing the copy again must give the same bytes, which also covers state that none of the
  // getters above shows.
  EXPECT_EQ(Serialize(back.Get()), bytes);
  // The read campaign goes on as the one it was written from does.
  auto* mutableRead = static_cast<Campaign*>(back.Get());
  // Both campaigns stand at Field: level 2 plays Field again and level 0 leads to Town. Agreement
  // after each step shows that the links were read back along with the position.
  for (int32_t level : {2, 0}) {
    campaign->ReportResult(level);
    mutableRead->ReportResult(level);
    EXPECT_TRUE(mutableRead->SameProgress(*campaign)) << level;
  }
  streamtest::ExpectEveryRegisteredClassWritesItsStreamSize();
}

// A damaged or hostile campaign record is refused whole: no campaign comes
// out of the stream.
TEST_F(CampaignTest, ADamagedCampaignRecordIsRefusedWhole) {
  ObjectRef hold(Campaign::CreateFromCampaignFile(String(WriteCampaign().c_str()), 2));
  auto* campaign = static_cast<Campaign*>(hold.Get());
  ASSERT_NE(campaign, nullptr);
  // One report gives the record exactly one result, which the offsets below rely on.
  campaign->ReportResult(2);
  const std::vector<uint8_t> good = Serialize(campaign);
  ASSERT_TRUE(Deserialize<Campaign>(good));
  // From the end: results (one: place 9, level 2), their count, the fresh
  // byte, the current operation, then operation B's fresh byte, current
  // entry and its one entry's links.
  const size_t n = good.size();
  // Integers take four bytes and fresh flags one. Going back from the end, the level is at n - 4,
  // the place at n - 8 and the count at n - 12. The campaign's fresh byte at n - 13 puts the
  // current operation at n - 17, and B's fresh byte at n - 18 puts its current entry at n - 22. A
  // field added to the record would shift all of these.
  const size_t resultPlace = n - 8;
  const size_t resultLevel = n - 4;
  const size_t resultCount = n - 12;
  const size_t current = n - 17;
  const size_t lastOpCurrent = n - 22;
  const size_t lastLink = n - 26;
  // Overwrites four bytes of a copy, lowest byte first, and leaves the good record as it is. The
  // value is made unsigned before the shift, so -2 is stored as fe ff ff ff.
  auto patched = [&good](size_t at, int32_t value) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i)
      b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return b;
  };
  // Cut inside the file name of operation B's one entry, its battle Field,
  // two characters before the name's end (a cut earlier leaves less than the
  // least an entry takes, which the entry count is refused for): the stream
  // string, its count 22 before the characters.
  const auto cutInEntryName = [&good]() {
    const std::string text(good.begin(), good.end());
    // The search runs from the end because Field is named in operation A as well, and the last
    // occurrence is B's. The length 4 is given because the count's zero bytes would otherwise end
    // the string after the first character.
    const size_t name = text.rfind(std::string("\x16\0\0\0", 4) + "game\\battles\\Field.btl");
    EXPECT_NE(name, std::string::npos);
    // Keeps the 4 bytes of the count and 20 of the 22 characters, so the count promises two more
    // than the data holds.
    return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(name + 4 + 20));
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* line;  // the cause in the log
  };
  // Each patch breaks one value and leaves the rest of the record good, so the log line can be
  // tied to that value. The limits come from the record: two operations allow 0 to 1, and B's one
  // entry allows only 0. A result takes 8 bytes, so a count of 2 asks for 16 where only 8 are
  // left.
  const Case cases[] = {
      {"cut inside an entry's file name", cutInEntryName(),
       "the record of class 'Campaign' at offset 0 runs past the end of the data in the file name of the battle of "
       "entry 0 of operation 1\n"},
      {"current operation 2 of 2", patched(current, 2),
       "is refused: current operation 2 names no operation (-1 or 0 to 1)\n"},
      {"current operation -2", patched(current, -2),
       "is refused: current operation -2 names no operation (-1 or 0 to 1)\n"},
      {"current entry 1 of 1", patched(lastOpCurrent, 1),
       "is refused: current entry 1 names no entry (-1 or 0 to 0)\n"},
      {"link 1 of 1 entry", patched(lastLink, 1), "is refused: link 4 of entry 0 = 1 names no entry (-1 or 0 to 0)\n"},
      {"link -7", patched(lastLink, -7), "is refused: link 4 of entry 0 = -7 names no entry (-1 or 0 to 0)\n"},
      {"place 41", patched(resultPlace, 41), "is refused: result place 41 is no place (-1 or 0 to 40)\n"},
      {"place -2", patched(resultPlace, -2), "is refused: result place -2 is no place (-1 or 0 to 40)\n"},
      {"level 5", patched(resultLevel, 5), "is refused: outcome level 5 is not 0 to 4\n"},
      {"level -1", patched(resultLevel, -1), "is refused: outcome level -1 is not 0 to 4\n"},
      {"result count beyond the data", patched(resultCount, 2),
       "is refused: result count 2 is more than the data holds: it ends after 8 more bytes\n"},
      {"result count huge", patched(resultCount, 0x7fffffff),
       "is refused: result count 2147483647 is more than the data holds: it ends after 8 more bytes\n"},
      {"result count negative", patched(resultCount, -1), "is refused: result count -1 is negative\n"},
  };
  for (const Case& c : cases) {
    testing_support::CapturedLog log;
    EXPECT_FALSE(Deserialize<Campaign>(c.bytes)) << c.what;
    EXPECT_TRUE(log.Saw(c.line)) << c.what << ": " << log.text();
    // A record is called refused or cut short, never both.
    EXPECT_FALSE(log.Saw("is refused") && log.Saw("runs past the end")) << c.what << ": " << log.text();
  }
  // Cut anywhere, nothing comes out.
  for (size_t cut = 0; cut < n; ++cut) {
    // Every shorter length is tried, from no bytes up to one less than the whole record, so the
    // cut falls inside each field and on each border between fields.
    EXPECT_FALSE(Deserialize<Campaign>(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))))
        << cut;
  }
}

// A record cut short says that its data ends, not that a value it never
// read (which reads as 0) is out of range: a campaign of no operations cut
// before its current operation would otherwise name operation 0.
TEST_F(CampaignTest, ACutRecordSaysItsDataEnds) {
  // With no operations in it, the record ends in the current operation (4 bytes), the fresh byte
  // (1) and the result count (4). Taking off 9 bytes makes the data end just where the current
  // operation should begin.
  const std::vector<uint8_t> whole = Serialize(new Campaign(String("game\\campaigns\\C.cmp"), 2));
  // From the end: the result count, the fresh byte, the current operation.
  const std::vector<uint8_t> cut(whole.begin(), whole.end() - 9);
  testing_support::CapturedLog log;
  EXPECT_FALSE(Deserialize<Campaign>(cut));
  EXPECT_TRUE(log.Saw("runs past the end of the data\n")) << log.text();
  // A missing integer reads as 0, and 0 is out of range for a campaign without operations. The end
  // of the data therefore has to be noticed before the range is checked.
  EXPECT_FALSE(log.Saw("is refused")) << log.text();
  EXPECT_FALSE(log.Saw("names no operation")) << log.text();
}

// Results are stored in ascending place order; a record whose places are
// out of that order, or name one place twice, is refused.
TEST_F(CampaignTest, ResultsOutOfOrderAreRefused) {
  ObjectRef hold(Campaign::CreateFromCampaignFile(String(WriteCampaign().c_str()), 2));
  auto* campaign = static_cast<Campaign*>(hold.Get());
  ASSERT_NE(campaign, nullptr);
  // Two results are needed to have an order at all. They are reported as place 9 and then -1, but
  // stored the other way round.
  campaign->ReportResult(2);  // Hill (place 9) -> Field
  campaign->ReportResult(1);  // Field (no place, -1)
  ASSERT_EQ(campaign->GetResults().size(), 2u);
  const std::vector<uint8_t> good = Serialize(campaign);
  ASSERT_TRUE(Deserialize<Campaign>(good));
  // The two results, last in the record: place -1 then place 9.
  const size_t first = good.size() - 16;
  // Each result is a place followed by a level, 4 bytes each, so the two results fill the last 16
  // bytes.
  const size_t second = good.size() - 8;
  // Replaces the two places and keeps both levels, so the order of the places is the only thing
  // that changes.
  auto placed = [&good, first, second](int32_t a, int32_t b) {
    std::vector<uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) {
      bytes[first + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(a) >> (8 * i));
      bytes[second + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(b) >> (8 * i));
    }
    return bytes;
  };
  // Writing the original places back must change nothing, which shows that the two offsets really
  // point at the places.
  ASSERT_EQ(placed(-1, 9), good);
  // Places other than the original ones are accepted as long as they rise, so the refusals below
  // are due to the order and not to the patching.
  EXPECT_TRUE(Deserialize<Campaign>(placed(3, 40)));
  const struct {
    int32_t first, second;
    const char* line;
  } refused[] = {
      {9, -1, "is refused: result place -1 follows place 9: results stand in rising place order\n"},
      {9, 9, "is refused: result place 9 follows place 9: results stand in rising place order\n"},
      {40, 3, "is refused: result place 3 follows place 40: results stand in rising place order\n"},
  };
  for (const auto& r : refused) {
    testing_support::CapturedLog log;
    EXPECT_FALSE(Deserialize<Campaign>(placed(r.first, r.second))) << r.first << " " << r.second;
    EXPECT_TRUE(log.Saw(r.line)) << log.text();
  }
}

TEST_F(CampaignTest, InstallingACampaignReleasesThePreviousOne) {
  Campaign* first = Campaign::CreateFromBattleFile(String("game\\battles\\Hill.btl"), 0);
  ASSERT_NE(first, nullptr);
  // The created campaign comes with one reference, which InstallCampaign takes over without adding
  // another. This extra one makes the count 2 and keeps the object alive, so that its count can
  // still be read after it has been replaced.
  first->AddRef();  // the test's own hold
  InstallCampaign(first);
  EXPECT_EQ(CurrentCampaign(), first);
  EXPECT_EQ(first->GetReferenceCount(), 2);
  InstallCampaign(Campaign::CreateFromBattleFile(String("game\\battles\\Town.btl"), 0));
  // Installing Town's campaign gave up the reference held for the first one, leaving only the
  // test's own.
  EXPECT_EQ(first->GetReferenceCount(), 1);
  EXPECT_EQ(CurrentCampaign()->GetCurrentPlaceIndex(), 5);
  first->Release();
  ObjectStream stream;
  EXPECT_TRUE(AddCampaignToStream(stream, CurrentCampaign()));
  // With no campaign there is nothing to add: the call says so by answering false, and the
  // stream's count stays at 1.
  EXPECT_FALSE(AddCampaignToStream(stream, nullptr));
  EXPECT_EQ(stream.GetCount(), 1);
  InstallCampaign(nullptr);
  EXPECT_EQ(CurrentCampaign(), nullptr);
}

// A battle result on the players' scale becomes the same outcome level on
// both machines.
TEST(OutcomeLevelTest, EachSidesResultGivesSideZerosLevel) {
  struct Case {
    int32_t result, side, level;
  };
  // For side 0 the level is 4 minus the result, and for side 1 it is the result itself. If side 0
  // has result 3, side 1 has 1, and both give level 1. A result outside 0 to 4, or a side other
  // than 0 and 1, gives -1.
  const Case cases[] = {{4, 0, 0}, {0, 0, 4},   {3, 0, 1},  {2, 0, 2},  {0, 1, 0},  {4, 1, 4},
                        {1, 1, 1}, {-1, 0, -1}, {5, 1, -1}, {2, 2, -1}, {2, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(BK_GameSystem::OutcomeLevelOfResult(c.result, c.side), c.level) << c.result << " " << c.side;
  }
}

TEST_F(CampaignTest, TheScenarioFoldersListTheirOwnFilesByName) {
  WriteCampaign();
  // Lies in the operations folder but has another extension, so it must not be listed.
  dir_.Write("game/operations/notes.txt", "not an operation");
  // The extension counts in capitals too. The file has no operation count and would not load, yet
  // it is listed: the list goes by file names, not by whether a scenario is good.
  dir_.Write("game/campaigns/Zed.CMP", "[OPERATIONS]\n");
  // Joins path and display name into one string, so a single comparison checks both along with the
  // order.
  const auto names = [](const std::vector<BK_GameSystem::ScenarioFile>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(std::string(f.path.GetNarrow()) + "|" + f.name.GetNarrow());
    return out;
  };
  EXPECT_EQ(names(BK_GameSystem::ListOperationFiles()),
            (std::vector<std::string>{"game\\operations\\A.opn|A", "game\\operations\\B.opn|B"}));
  EXPECT_EQ(names(BK_GameSystem::ListCampaignFiles()),
            (std::vector<std::string>{"game\\campaigns\\C.cmp|C", "game\\campaigns\\Zed.CMP|Zed"}));
  // The battles were written as Hill, Town and Field, so getting Field first shows that the list
  // is sorted by name and not by when the files were made.
  EXPECT_EQ(names(BK_GameSystem::ListScenarioFiles(0)),
            (std::vector<std::string>{"game\\battles\\Field.btl|Field", "game\\battles\\Hill.btl|Hill",
                                      "game\\battles\\Town.btl|Town"}));
  // Kinds run from 0 for battles through 1 for operations to 2 for campaigns; any folder content
  // aside, 3 has no files to list.
  EXPECT_TRUE(BK_GameSystem::ListScenarioFiles(3).empty());
}

}  // namespace
