/*
 * Saves the state of an operation game to a file in a temporary install and checks what reading,
 * resuming and battle start make of it. The fixture puts a campaign, options, two players and a
 * finished battle into the program's globals; the tests save these, change the globals or the
 * file, and then ask for the save again. Refusals are checked from two sides: the cause in the
 * captured log, and the live state that has to stay as it was. Because the state under test is
 * global, SetUp and TearDown must install and remove it as a pair.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleClasses.h"
#include "battle/EndOfBattle.h"
#include "battle/GroupTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/GameSystemClasses.h"
#include "gamesystem/SavedGame.h"
#include "gamesystem/ScenarioOptionsStreamer.h"
#include "opponent/CPlayerManager.h"
#include "opponent/OpponentClasses.h"
#include "support/CapturedLog.h"
#include "support/ScopedGroupTable.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoOperations.h"

namespace {

using BK_GameSystem::Campaign;
using BK_GameSystem::SavedGame;

// An operation of two battles on a temporary install, the options of an
// operation game, two players with forces of their own and a battle that
// has ended with two surviving groups of two soldiers each.
class SavedGameTest : public ::testing::Test {
 protected:
  // The current directory moves into the temporary install, so relative names such as
  // game\save\operations\default.sav resolve there. dir_ is declared before cwd_ and is therefore
  // built first and destroyed last.
  SavedGameTest() : cwd_(dir_.path()) {}
  void SetUp() override {
    RegisterBattleClasses();
    RegisterGameSystemClasses();
    RegisterOpponentClasses();
    for (const char* name : {"One", "Two"}) {
      demodata::DemoBattleFileData b;
      b.name = name;
      // One is set on Carentan, Two on Hill 108. The world of Two is a name that a later test
      // looks for in the saved bytes.
      b.worldFile = std::string("models\\world\\") + (name[0] == 'O' ? "Carentan.wld" : "Hill 108.wld");
      b.groups[0] = {{100, 1}};
      b.groups[1] = {{200, 1}};
      // Twenty control points for each side, 5 by 4. The offset keeps the sides apart: side 0 has
      // x 1 to 5 and z 1 to 4, side 1 has x 30 to 34 and z 31 to 34.
      for (int32_t x = 1; x <= 5; ++x)
        for (int32_t z = 1; z <= 4; ++z) {
          b.control[0].emplace_back(x, z);
          b.control[1].emplace_back(x + 29, z + 30);
        }
      dir_.Write(std::string("game/battles/") + name + ".btl", demodata::BattleFileText(b));
    }
    // The numbers after a battle file lead to the battle that follows an outcome, as an index into
    // this same list. ReportResult(0) in One takes the first, 1, and so makes Two the current
    // battle.
    dir_.Write("game/operations/Op.opn",
               demodata::OperationFileText(
                   {"game\\operations\\Op.opn",
                    {{"game\\battles\\One.btl", {1, 1, 1, 1, -1}}, {"game\\battles\\Two.btl", {-1, -1, -1, -1, -1}}}}));
    // The placeholder makes the save folder exist before the first save is written to it.
    dir_.Write("game/save/operations/.keep", "");
    // The global is about to point at a member of the fixture, which dies with the test, so the
    // former pointer is kept for TearDown.
    optionsBefore_ = AI_Options;
    options_.SetDefaults();
    options_.GameKind = 1;
    // The save name decides the file that SaveGame writes: "default" gives default.sav, which is
    // what path_ names. Changing one means changing the other.
    options_.SaveName = String("default");
    options_.AccuracyLevel = 7;
    AI_Options = &options_;
    InstallCampaign(Campaign::CreateFromOperationFile(String("game\\operations\\Op.opn"), 1));
    ASSERT_NE(CurrentCampaign(), nullptr);
    ThePlayerManager->CreatePlayers();
    BKAI::GroupList force;
    // These are the indices 0 and 1, not group ids such as 100 and 200. Player 1 gets no groups,
    // so the two forces differ.
    force.AddGroup(0);
    force.AddGroup(1);
    ThePlayerManager->MergeForceList(0, force);
    // The two values differ so that players restored in the wrong order would show.
    ThePlayerManager->SetPlayerValue(0, 125);
    ThePlayerManager->SetPlayerValue(1, 75);
    current_scenario.AssignPointer(new scenario);
    Survivor(100, 2);
    Survivor(200, 2);
  }
  void TearDown() override {
    // The groups hang on the scenario by a plain pointer, so they are freed while the scenario can
    // still be reached. The head is then cleared, which leaves no pointer to freed groups in it
    // when it is released.
    if (GetCurrentScenario()) {
      free_group_chain(GetCurrentScenario()->after_battle_groups);
      GetCurrentScenario()->after_battle_groups = nullptr;
    }
    current_scenario.Release();
    ThePlayerManager->RemovePlayers();
    InstallCampaign(nullptr);
    // Comes last so that the steps above still run with the options of the test.
    AI_Options = optionsBefore_;
  }

  // A group still in play after the battle with `fit` fit infantrymen.
  void Survivor(int32_t groupId, int32_t fit) {
    auto* copy = new full_group;
    // The chain consists of plain pointers, which count no references, so the one that keeps the
    // group alive is taken by hand. The same holds for the soldiers below.
    copy->AddRef();
    copy->group_id = groupId;
    // Must equal the number of soldiers linked below, because a reader of the save expects that
    // many soldier records behind the group.
    copy->initial_count = fit;
    // Points at the slot the next soldier goes into. With two men the first lands in first_member
    // and the second in the first man's next_in_group, with no special case for an empty list.
    soldier** link = &copy->first_member;
    for (int32_t i = 0; i < fit; ++i) {
      auto* man = new soldier;
      man->AddRef();
      man->condition = kConditionFit;
      man->unit_kind = 0;
      *link = man;
      link = &man->next_in_group;
    }
    // Walks to the empty slot at the end, so groups keep the order of the calls: 100, then 200.
    // The saved records follow that order.
    full_group** tail = &GetCurrentScenario()->after_battle_groups;
    while (*tail) tail = &(*tail)->next_group;
    *tail = copy;
  }

  // A file that cannot be opened yields an empty string, which the tests use as the sign that no
  // save was written. Binary mode keeps the bytes unchanged for comparison and cutting.
  std::string Bytes(const std::string& relative) const {
    std::ifstream in(dir_.path() + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Lists the class of the records in file order, which makes the layout of a save comparable as
  // plain text.
  static std::vector<std::string> ClassNames(const String& path) {
    ObjectStream in;
    in.ReadFile(path);
    std::vector<std::string> names;
    for (int32_t i = 0; i < in.GetCount(); ++i) {
      names.push_back(in.GetAt(static_cast<uint32_t>(i))->GetClassInfo()->GetClassName().GetNarrow());
    }
    return names;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
  TQ_AI::AIOptionsC options_;
  const char* const path_ = "game\\save\\operations\\default.sav";

 private:
  TQ_AI::AIOptionsC* optionsBefore_ = nullptr;
  // The group ids of the battle files and of the survivors, 100 and 200, are both in this table,
  // which stays in place as long as the fixture.
  testing_support::ScopedGroupTable groups_{100, 110, 200, 210};
};

TEST_F(SavedGameTest, TheSaveHoldsItsRecordsInOrder) {
  // Moves the campaign on to Two before saving, so the progress compared below is not that of a
  // campaign just begun.
  CurrentCampaign()->ReportResult(0);
  ASSERT_TRUE(BK_GameSystem::SaveGame());
  // Eleven records: campaign, set-up, two players, the battle, and then the groups, with the two
  // soldiers of a group directly behind it rather than all soldiers at the end.
  const std::vector<std::string> expected = {"Campaign",   "_ScenarioOptionsStreamer",
                                             "CPlayer",    "CPlayer",
                                             "scenario",   "full_group",
                                             "soldier",    "soldier",
                                             "full_group", "soldier",
                                             "soldier"};
  EXPECT_EQ(ClassNames(String(path_)), expected);
  SavedGame game;
  // Passing a SavedGame hands out what was read. Other tests pass null where just the verdict
  // matters.
  ASSERT_TRUE(BK_GameSystem::ReadSavedGame(String(path_), &game));
  EXPECT_EQ(game.groups, 2);
  EXPECT_EQ(game.players.size(), 2u);
  EXPECT_TRUE(static_cast<const Campaign*>(game.campaign.Get())->SameProgress(*CurrentCampaign()));
  EXPECT_TRUE(BK_GameSystem::IsSavedGameCurrent(String(path_)));
  EXPECT_EQ(BK_GameSystem::SavedGamePathForBattleStart(), String(path_));
}

TEST_F(SavedGameTest, ANamedSaveKeepsTheSaveName) {
  ASSERT_TRUE(BK_GameSystem::SaveGameAs(String("Alpha")));
  EXPECT_FALSE(Bytes("game/save/operations/Alpha.sav").empty());
  // The named save goes to its own file and leaves default.sav unwritten; an empty result here
  // means that the file is absent.
  EXPECT_TRUE(Bytes("game/save/operations/default.sav").empty());
  EXPECT_EQ(options_.SaveName, String("default"));
}

// A save written before the last outcome, from another campaign, or left
// behind by a save that failed is not taken for the current state.
TEST_F(SavedGameTest, ASaveFromAnotherPointOfPlayIsNotUsed) {
  ASSERT_TRUE(BK_GameSystem::SaveGame());
  EXPECT_TRUE(BK_GameSystem::IsSavedGameCurrent(String(path_)));
  // Moves the live campaign on while the file stays as it was, so the two no longer agree on
  // progress.
  CurrentCampaign()->ReportResult(1);
  EXPECT_FALSE(BK_GameSystem::IsSavedGameCurrent(String(path_)));
  EXPECT_EQ(BK_GameSystem::SavedGamePathForBattleStart(), String());
  EXPECT_FALSE(BK_GameSystem::LoadSavedPlayers());
  // A save that cannot record the battle writes nothing: the older file
  // stays byte for byte, and it is not current.
  const std::string before = Bytes("game/save/operations/default.sav");
  // The survivors are expected to be fit; one wounded man among them is enough to make the save
  // fail.
  GetCurrentScenario()->after_battle_groups->first_member->condition = kConditionWounded;
  EXPECT_FALSE(BK_GameSystem::SaveGame());
  EXPECT_EQ(Bytes("game/save/operations/default.sav"), before);
  EXPECT_FALSE(BK_GameSystem::IsSavedGameCurrent(String(path_)));
  // A campaign made from a single battle file differs from the saved operation even though it
  // plays One, a battle of that operation.
  InstallCampaign(Campaign::CreateFromBattleFile(String("game\\battles\\One.btl"), 0));
  EXPECT_FALSE(BK_GameSystem::IsSavedGameCurrent(String(path_)));
}

TEST_F(SavedGameTest, TheStrategicMapTakesThePlayersOfACurrentSave) {
  CurrentCampaign()->ReportResult(0);
  ASSERT_TRUE(BK_GameSystem::SaveGame());
  // Fresh players have empty forces, as the next check confirms, so the groups found after loading
  // must come from the file.
  ThePlayerManager->CreatePlayers();
  ASSERT_EQ(ThePlayerManager->ForceListOfPlayer(0).TotalGroups(), 0);
  ASSERT_TRUE(BK_GameSystem::LoadSavedPlayers());
  ASSERT_EQ(ThePlayerManager->PlayerCount(), 2);
  EXPECT_EQ(ThePlayerManager->ForceListOfPlayer(0).GetCount(0), 1);
  EXPECT_EQ(ThePlayerManager->ForceListOfPlayer(0).GetCount(1), 1);
  EXPECT_EQ(ThePlayerManager->PlayerValue(0), 125);
  EXPECT_EQ(ThePlayerManager->PlayerValue(1), 75);
  EXPECT_EQ(ThePlayerManager->SideOfPlayer(1), 1);
  EXPECT_EQ(ThePlayerManager->BattleResult(0), BKAI::kNoResult);
}

// A fresh program goes on from the save: the campaign at its point of play,
// the set-up of the game and the players.
TEST_F(SavedGameTest, AFreshProgramResumesTheSavedCampaign) {
  CurrentCampaign()->ReportResult(0);
  ASSERT_TRUE(BK_GameSystem::SaveGame());
  // Holds a reference, so the old campaign outlives its removal two lines down and can be compared
  // with the resumed one.
  ObjectRef before(CurrentCampaign());
  InstallCampaign(nullptr);
  ThePlayerManager->RemovePlayers();
  // Wipes the set-up as well; the values checked below can then come back through the save alone.
  options_.SetDefaults();
  ASSERT_TRUE(BK_GameSystem::ResumeSavedGame(String(path_)));
  ASSERT_NE(CurrentCampaign(), nullptr);
  EXPECT_TRUE(CurrentCampaign()->SameProgress(*static_cast<const Campaign*>(before.Get())));
  EXPECT_EQ(CurrentCampaign()->GetCurrentBattleFileName(), String("game\\battles\\Two.btl"));
  EXPECT_EQ(options_.GameKind, 1);
  EXPECT_EQ(options_.AccuracyLevel, 7);
  EXPECT_EQ(options_.SaveName, String("default"));
  EXPECT_EQ(ThePlayerManager->PlayerCount(), 2);
  EXPECT_EQ(ThePlayerManager->PlayerValue(0), 125);
  EXPECT_TRUE(BK_GameSystem::IsSavedGameCurrent(String(path_)));
}

// Cut or hostile saves: nothing is taken from them and nothing changes.
TEST_F(SavedGameTest, ADamagedSaveIsRefusedWhole) {
  CurrentCampaign()->ReportResult(0);
  ASSERT_TRUE(BK_GameSystem::SaveGame());
  const std::string good = Bytes("game/save/operations/default.sav");
  // One way to build a faulty file and the message that must explain its refusal. Checking the
  // message shows that the file was refused for the intended fault and not for another one.
  struct Case {
    const char* what;
    std::function<void(ObjectStream&)> build;
    const char* line;  // the cause in the log
  };
  // The builders append the live state part by part. The cases join them with the comma operator,
  // which runs them from left to right, so the order of the calls is the order of the records.
  const auto snapshot = [](ObjectStream& s) { AI_Options->AddScenarioOptions(s); };
  const auto players = [](ObjectStream& s) { ThePlayerManager->AddPlayersToStream(s); };
  const auto battle = [](ObjectStream& s) { GetCurrentScenario()->save_to_archive(s); };
  // The battle record counting one group, and that group.
  const auto oneGroup = [&](ObjectStream& s, full_group* group) {
    snapshot(s), players(s);
    // The count is set by hand, since the groups here do not come from the scenario's own chain.
    // The cases below use the same means to make count and contents disagree.
    GetCurrentScenario()->saved_group_count = 1;
    s.Add(GetCurrentScenario());
    s.Add(group);
  };
  const std::string bad = "Saved game game\\save\\operations\\bad.sav: ";
  const Case cases[] = {
      {"no set-up record", [&](ObjectStream& s) { players(s), battle(s); },
       "the set-up record is missing: a CPlayer record stands in its place\n"},
      {"the players before the set-up", [&](ObjectStream& s) { players(s), snapshot(s), battle(s); },
       "the set-up record is missing: a CPlayer record stands in its place\n"},
      {"no player", [&](ObjectStream& s) { snapshot(s), battle(s); },
       "no player is recorded: a scenario record stands in its place\n"},
      {"no battle record", [&](ObjectStream& s) { snapshot(s), players(s); },
       "the battle record is missing: the file ends before it\n"},
      {"a group fewer than the battle record counts",
       [&](ObjectStream& s) {
         // The count says 3 while the chain holds two complete groups, so the reader comes to the
         // end of the file while looking for the third.
         snapshot(s), players(s);
         GetCurrentScenario()->saved_group_count = 3;
         s.Add(GetCurrentScenario());
         for (full_group* g = GetCurrentScenario()->after_battle_groups; g; g = g->next_group) {
           s.Add(g);
           for (soldier* m = g->first_member; m; m = m->next_in_group) s.Add(m);
         }
       },
       "the battle record counts 3 groups, the file holds 2\n"},
      {"a group without its soldiers",
       [&](ObjectStream& s) {
         // The count of 2 is right, but the soldiers are left out. The first group announces two
         // men, and the second group's record stands where its soldier 0 should be.
         snapshot(s), players(s);
         GetCurrentScenario()->saved_group_count = 2;
         s.Add(GetCurrentScenario());
         for (full_group* g = GetCurrentScenario()->after_battle_groups; g; g = g->next_group) s.Add(g);
       },
       "group 0 lacks soldier 0 of its 2: a full_group record stands in its place\n"},
      {"a record beyond what the counts announce",
       [&](ObjectStream& s) {
         // With a count of 0 the file should end at the battle record, so the campaign behind it
         // is one record too many.
         snapshot(s), players(s);
         GetCurrentScenario()->saved_group_count = 0;
         s.Add(GetCurrentScenario());
         s.Add(CurrentCampaign());
       },
       "the file holds more records than its counts announce: a Campaign record stands after the last one counted "
       "(the battle record counts 0 groups)\n"},
      {"a group of no table index",
       [&](ObjectStream& s) {
         auto* group = new full_group;
         group->own_index = 300;
         oneGroup(s, group);
       },
       "is refused: group index 300 is not -1 or 0 to 279\n"},
      {"a group of more soldiers than a table holds",
       [&](ObjectStream& s) {
         // One above the limit of 280, while the group index case above goes well past its own
         // limit of 279.
         auto* group = new full_group;
         group->initial_count = 281;
         oneGroup(s, group);
       },
       "is refused: soldier count 281 is not -1 or 0 to 280\n"},
      {"a soldier of no group index",
       [&](ObjectStream& s) {
         // The group announces one man so that the reader goes on to the soldier record, whose
         // index -2 lies just below the permitted -1.
         auto* group = new full_group;
         group->initial_count = 1;
         oneGroup(s, group);
         auto* man = new soldier;
         man->group = -2;
         s.Add(man);
       },
       "is refused: group index -2 is not -1 or 0 to 279\n"},
  };
  for (const Case& c : cases) {
    ObjectStream out;
    c.build(out);
    ASSERT_TRUE(out.WriteFile(String("game\\save\\operations\\bad.sav"))) << c.what;
    // Capturing starts after the file is written, so messages from building it cannot satisfy the
    // checks.
    testing_support::CapturedLog log;
    EXPECT_FALSE(BK_GameSystem::ReadSavedGame(String("game\\save\\operations\\bad.sav"), nullptr)) << c.what;
    EXPECT_TRUE(log.Saw(c.line)) << c.what << ": " << log.text();
    EXPECT_TRUE(log.Saw(bad)) << c.what << ": " << log.text();
    // These files are whole as streams and wrong in content, so they must not be reported as cut
    // short.
    EXPECT_FALSE(log.Saw("runs past the end")) << c.what << ": " << log.text();
  }
  // Cut anywhere after the header: the strategic map keeps its players,
  // the battle start reads no groups, nothing is resumed.
  ThePlayerManager->SetPlayerValue(0, 1);
  // The live value was just set to 1 while the save holds 125, so players taken from a cut file
  // would show. Lengths of 8, 15, 22 and so on put the cuts at varying places inside the records
  // without trying every length.
  for (size_t cut = 8; cut < good.size(); cut += 7) {
    dir_.Write("game/save/operations/default.sav", good.substr(0, cut));
    testing_support::CapturedLog log;
    EXPECT_FALSE(BK_GameSystem::ReadSavedGame(String(path_), nullptr)) << cut;
    // Cut at a record's end, the file reads and lacks the records after it.
    EXPECT_TRUE(log.Saw("Saved game game\\save\\operations\\default.sav: ")) << log.text();
    EXPECT_FALSE(BK_GameSystem::LoadSavedPlayers()) << cut;
    EXPECT_EQ(ThePlayerManager->PlayerCount(), 2);
    EXPECT_EQ(ThePlayerManager->PlayerValue(0), 1);
    EXPECT_EQ(BK_GameSystem::SavedGamePathForBattleStart(), String()) << cut;
    EXPECT_FALSE(BK_GameSystem::ResumeSavedGame(String(path_))) << cut;
  }
  testing_support::CapturedLog log;
  EXPECT_FALSE(BK_GameSystem::ReadSavedGame(String("game\\save\\operations\\missing.sav"), nullptr));
  EXPECT_TRUE(log.Saw("Saved game game\\save\\operations\\missing.sav: there is no such file, or it is empty\n"))
      << log.text();
}

// A player of a side no battle has is not taken over.
TEST_F(SavedGameTest, APlayerOfNoSideIsNotTakenOver) {
  CurrentCampaign()->ReportResult(0);
  // The bad side exists just while the file is written and is then put back. The live player is
  // valid again, and the refusal can come from the file alone.
  ThePlayerManager->PlayerAt(1)->side = 7;
  ASSERT_TRUE(BK_GameSystem::SaveGame());
  ThePlayerManager->PlayerAt(1)->side = 1;
  // Differs from the 125 in the file, so even a partial takeover, with player 0 accepted before
  // player 1 is refused, would be noticed.
  ThePlayerManager->SetPlayerValue(0, 1);
  testing_support::CapturedLog log;
  EXPECT_FALSE(BK_GameSystem::LoadSavedPlayers());
  EXPECT_TRUE(
      log.Saw("CPlayerManager::LoadPlayersFromFile() - game\\save\\operations\\default.sav holds a player "
              "whose side 7 is not -1, 0 or 1; the players stay\n"))
      << log.text();
  EXPECT_EQ(ThePlayerManager->PlayerValue(0), 1);
  EXPECT_EQ(ThePlayerManager->SideOfPlayer(1), 1);
}

// A snapshot whose values no game set-up has, or whose save name would lead
// the next save out of its folder, is not resumed; the log names the field,
// its value and why.
TEST_F(SavedGameTest, ASaveWithAHostileSetUpIsNotResumed) {
  // The save folder lies three levels below the install. Two steps up reach game\x, outside the
  // save folder but still in the install; four steps leave the install, which has its own message.
  // Several numeric cases sit just past a limit, such as accuracy 10 against a maximum of 9, and
  // the 20-letter name is one over 19.
  const struct {
    const char* what;
    std::function<void(TQ_AI::AIOptionsC&)> edit;
    const char* line;
  } cases[] = {
      {"save name upward", [](TQ_AI::AIOptionsC& o) { o.SaveName = String("..\\..\\x"); },
       "SaveName \"..\\..\\x\" leads out of the save folder\n"},
      {"save name out of the install", [](TQ_AI::AIOptionsC& o) { o.SaveName = String("..\\..\\..\\..\\x"); },
       "SaveName \"..\\..\\..\\..\\x\" leaves the install directory\n"},
      {"save name with a terminal's escape", [](TQ_AI::AIOptionsC& o) { o.SaveName = String("a\x1b[2Jb"); },
       "SaveName \"a\\x1b[2Jb\" holds a character other than letters, digits and spaces\n"},
      {"save name with a ':'", [](TQ_AI::AIOptionsC& o) { o.SaveName = String("a:b"); },
       "SaveName \"a:b\" holds a character other than letters, digits and spaces\n"},
      {"empty save name", [](TQ_AI::AIOptionsC& o) { o.SaveName = String(); }, "SaveName is empty\n"},
      {"20-letter save name", [](TQ_AI::AIOptionsC& o) { o.SaveName = String("abcdefghijklmnopqrst"); },
       "SaveName \"abcdefghijklmnopqrst\" is longer than 19 characters\n"},
      {"game kind 0", [](TQ_AI::AIOptionsC& o) { o.GameKind = 0; }, "GameKind 0 is out of range 1 to 2\n"},
      {"accuracy 10", [](TQ_AI::AIOptionsC& o) { o.AccuracyLevel = 10; }, "AccuracyLevel 10 is out of range 0 to 9\n"},
      {"side 2", [](TQ_AI::AIOptionsC& o) { o.PlayerSide = 2; }, "PlayerSide 2 is out of range 0 to 1\n"},
      {"speed 3", [](TQ_AI::AIOptionsC& o) { o.GameSpeed = 3; }, "GameSpeed 3 is out of range 0 to 2\n"},
      {"score level -1", [](TQ_AI::AIOptionsC& o) { o.SideScoreLevel[1] = -1; },
       "SideScoreLevel[1] -1 is out of range 0 to 2\n"},
      {"time limit 4", [](TQ_AI::AIOptionsC& o) { o.TimeLimit = 4; }, "TimeLimit 4 is out of range 0 to 3\n"},
      {"naval delay 5 ms", [](TQ_AI::AIOptionsC& o) { o.NavalSupportDelay = 5; },
       "NavalSupportDelay 5 is out of range 1000 to 999000\n"},
  };
  for (const auto& c : cases) {
    // The edit is made on a copy that is the global set-up during the write alone. The global must
    // point back to options_ before the resume, both to show that options_ stays unchanged and
    // because the copy dies at the end of the pass.
    TQ_AI::AIOptionsC edited = options_;
    c.edit(edited);
    AI_Options = &edited;
    // The path is given outright, so the edited SaveName has no say in where the file goes.
    ASSERT_TRUE(BK_GameSystem::WriteSavedGame(String(path_))) << c.what;
    AI_Options = &options_;
    // The reference also keeps the address in use: a freed campaign's address could be given to a
    // new one, and the pointer comparison below would then miss the exchange.
    ObjectRef before(CurrentCampaign());
    testing_support::CapturedLog log;
    EXPECT_FALSE(BK_GameSystem::ResumeSavedGame(String(path_))) << c.what;
    EXPECT_TRUE(
        log.Saw(std::string("Saved game game\\save\\operations\\default.sav: its set-up is refused: ") + c.line))
        << c.what << ": " << log.text();
    // The log has to show the escape character as the text \x1b; the raw byte would act on the
    // terminal that displays the log.
    EXPECT_EQ(log.text().find('\x1b'), std::string::npos) << c.what;
    EXPECT_EQ(CurrentCampaign(), before.Get()) << c.what;
    EXPECT_EQ(options_.SaveName, String("default")) << c.what;
  }
}

// The bytes with every stream string `from` (its int32 count and its
// characters) made `to`.
std::string Renamed(const std::string& bytes, const std::string& from, const std::string& to) {
  // Builds the stored form of a string, the count with its lowest byte first and then the
  // characters. For game\battles\Two.btl, 20 characters, the count bytes are 20, 0, 0, 0.
  const auto counted = [](const std::string& text) {
    const uint32_t n = static_cast<uint32_t>(text.size());
    return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 24)} +
           text;
  };
  std::string out = bytes;
  // Searching with the count in front matches whole strings alone, not a longer string that begins
  // with the same text. The replacement brings its own count, since a stale one would make the
  // reader misplace everything after it.
  const std::string find = counted(from);
  const std::string put = counted(to);
  // The search goes on behind the inserted text, so a replacement is not itself searched again.
  for (size_t at = out.find(find); at != std::string::npos; at = out.find(find, at + put.size())) {
    out.replace(at, find.size(), put);
  }
  return out;
}

// A saved game naming a file outside the install directory (here a good copy
// of the file, so that only the name is wrong), or by a name that holds a
// control character, is refused whole with a diagnostic that names the
// cause: no campaign is installed that the battle start, the checksums or
// the file transfer would open it through.
TEST_F(SavedGameTest, ASaveNamingAFileOutsideTheInstallIsRefused) {
  CurrentCampaign()->ReportResult(0);
  ASSERT_TRUE(BK_GameSystem::SaveGame());
  const std::string good = Bytes("game/save/operations/default.sav");
  testing_support::TempDir outside;
  for (const char* file : {"game/battles/Two.btl", "game/operations/Op.opn"}) {
    // The copies lie directly in the other directory, without their folders, which is why the
    // names below join just the file name to it.
    outside.Write(std::filesystem::path(file).filename().string(), Bytes(file));
  }
  // One step up from the install and down into the other directory, which relies on both temporary
  // directories having the same parent.
  const std::string up = "..\\" + std::filesystem::path(outside.path()).filename().string() + "\\";
  const std::string leaves = "leaves the install directory";
  const struct {
    const char* what;
    std::string from, to;
    std::string cause;  // in the log
  } cases[] = {
      {"battle file upward", "game\\battles\\Two.btl", up + "Two.btl", leaves},
      {"battle file absolute", "game\\battles\\Two.btl", outside.path() + "/Two.btl", leaves},
      {"world upward", "models\\world\\Hill 108", up + "Hill 108", leaves},
      {"operation and campaign file upward", "game\\operations\\Op.opn", up + "Op.opn", leaves},
      {"battle file with a drive", "game\\battles\\Two.btl", "C:game\\battles\\Two.btl", leaves},
      {"battle file with a terminal's escape", "game\\battles\\Two.btl", "game\\battles\\\x1b[2JTwo.btl",
       "the file name \"game\\battles\\\\x1b[2JTwo.btl\" holds a control character\n"},
      {"world with a DEL", "models\\world\\Hill 108", "models\\world\\Hill\x7f 108",
       "the world \"models\\world\\Hill\\x7f 108\" holds a control character\n"},
  };
  // Keeps the campaign alive while it is uninstalled in each pass, so that it can be installed
  // again.
  ObjectRef before(CurrentCampaign());
  for (const auto& c : cases) {
    const std::string hostile = Renamed(good, c.from, c.to);
    // If the name did not occur in the save, the file would still be the good one and the case
    // would test nothing.
    ASSERT_NE(hostile, good) << c.what;
    dir_.Write("game/save/operations/default.sav", hostile);
    // With no campaign installed, one found after the resume could have come from the file alone.
    InstallCampaign(nullptr);
    testing_support::CapturedLog log;
    EXPECT_FALSE(BK_GameSystem::ResumeSavedGame(String(path_))) << c.what;
    EXPECT_EQ(CurrentCampaign(), nullptr) << c.what;
    EXPECT_TRUE(log.Saw(c.cause)) << c.what << ": " << log.text();
    EXPECT_EQ(log.text().find('\x1b'), std::string::npos) << c.what;
    // The campaign that matches the save is put back, so the empty path for the battle start is
    // due to the refused file and not to a missing or different campaign.
    InstallCampaign(static_cast<Campaign*>(before.Get()));
    EXPECT_FALSE(BK_GameSystem::ReadSavedGame(String(path_), nullptr)) << c.what;
    EXPECT_EQ(BK_GameSystem::SavedGamePathForBattleStart(), String()) << c.what;
  }
}

}  // namespace
