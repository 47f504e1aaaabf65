// The demo install's operation and campaign, as the demo-data tool writes
// them, load on the demo battles with the links the tool gave them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/GameDatabase.h"
#include "core/ObjectRef.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/GameSystemClasses.h"
#include "gamesystem/ScenarioFiles.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoOperations.h"
#include "tools/demodata/DemoSkirmishCampaign.h"

namespace {

using BK_GameSystem::Campaign;

class DemoOperationsTest : public ::testing::Test {
 protected:
  DemoOperationsTest() : cwd_(TAVO_DEMO_DIR) {}
  void SetUp() override {
    CreateEmptyGameTables();
    LoadGameDatabase();
    RegisterGameSystemClasses();
  }
  void TearDown() override { FreeGameTables(); }

  testing_support::ScopedCurrentDir cwd_;
};

TEST_F(DemoOperationsTest, TheDemoOperationsLoadWithTheirLinks) {
  for (const demodata::DemoOperationData& data : demodata::DemoOperations()) {
    ObjectRef hold(Campaign::CreateFromOperationFile(String(data.path.c_str()), 1));
    const auto* campaign = static_cast<const Campaign*>(hold.Get());
    ASSERT_NE(campaign, nullptr) << data.path;
    const BK_GameSystem::Operation& op = *campaign->GetOperation(0);
    ASSERT_EQ(op.EntryCount(), static_cast<int32_t>(data.entries.size())) << data.path;
    for (int32_t e = 0; e < op.EntryCount(); ++e) {
      const demodata::DemoOperationEntry& entry = data.entries[static_cast<size_t>(e)];
      EXPECT_EQ(op.GetBattle(e)->GetFileName(), String(entry.battleFile.c_str()));
      for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(op.GetLink(e, k), entry.links[static_cast<size_t>(k)]);
    }
    EXPECT_NE(ChecksumOperationFile(String(data.path.c_str())), 0) << data.path;
  }
  // The first operation branches: its first battle leads to different
  // battles for different outcomes.
  const demodata::DemoOperationData first = demodata::DemoOperations().front();
  ASSERT_EQ(first.entries.size(), 3u);
  EXPECT_NE(first.entries[0].links[0], first.entries[0].links[2]);
}

TEST_F(DemoOperationsTest, TheDemoCampaignPlaysTheTwoOperations) {
  ObjectRef hold(Campaign::CreateFromCampaignFile(String(demodata::kDemoCampaignFile), 2));
  const auto* campaign = static_cast<const Campaign*>(hold.Get());
  ASSERT_NE(campaign, nullptr);
  ASSERT_EQ(campaign->OperationCount(), 2);
  EXPECT_EQ(campaign->GetOperation(0)->GetFileName(), String(demodata::kDemoOperationFile));
  EXPECT_EQ(campaign->GetOperation(1)->GetFileName(), String(demodata::kDemoSecondOperationFile));
  EXPECT_EQ(campaign->GetFileNames().size(), 1u + 4u + 2u);
  EXPECT_EQ(ChecksumCampaignFile(String(demodata::kDemoCampaignFile)), campaign->GetChecksum());
  // The file lists of the scenario selection find them.
  ASSERT_EQ(BK_GameSystem::ListOperationFiles().size(), 3u);
  EXPECT_EQ(BK_GameSystem::ListOperationFiles()[0].name, String("Demo Operation A"));
  ASSERT_EQ(BK_GameSystem::ListCampaignFiles().size(), 2u);
  EXPECT_EQ(BK_GameSystem::ListCampaignFiles()[0].path, String(demodata::kDemoCampaignFile));
}

// The short campaign: one operation whose skirmish, won, leads on to the
// small battle; it stands second in the scenario selection's campaigns.
TEST_F(DemoOperationsTest, TheSkirmishCampaignLeadsFromAWonSkirmishToTheSmallBattle) {
  ObjectRef hold(Campaign::CreateFromCampaignFile(String(demodata::kDemoSkirmishCampaignFile), 2));
  const auto* campaign = static_cast<const Campaign*>(hold.Get());
  ASSERT_NE(campaign, nullptr);
  ASSERT_EQ(campaign->OperationCount(), 1);
  const BK_GameSystem::Operation& op = *campaign->GetOperation(0);
  EXPECT_EQ(op.GetFileName(), String(demodata::kDemoSkirmishOperationFile));
  ASSERT_EQ(op.EntryCount(), 2);
  EXPECT_EQ(op.GetBattle(0)->GetFileName(), String(demodata::kDemoSkirmishBattleFile));
  EXPECT_EQ(op.GetBattle(1)->GetFileName(), String(demodata::kDemoSmallBattleFile));
  // Either victory goes on; a draw or a defeat ends the operation.
  const int32_t links[5] = {1, 1, -1, -1, -1};
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(op.GetLink(0, k), links[k]) << k;
  // Two Allied rifle squads against one German squad.
  const BK_GameSystem::Battle& skirmish = *op.GetBattle(0);
  EXPECT_EQ(skirmish.GetGroupList(0).TotalGroups(), 2);
  EXPECT_EQ(skirmish.GetGroupList(1).TotalGroups(), 1);
  ASSERT_EQ(BK_GameSystem::ListCampaignFiles().size(), 2u);
  EXPECT_EQ(BK_GameSystem::ListCampaignFiles()[1].name, String("Demo Skirmish Campaign"));
}

}  // namespace
