// The scenario editor's own arithmetic: paging its lists, the square under
// the mouse, placing and painting on the map.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScreenFlowSupport.h"
#include "battle/GroupTable.h"
#include "opponent/CMapManager.h"
#include "screens/EditorScreen.h"
#include "screens/SavePopupScreen.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

// The screen center of map square (x, z) on a 36 x 36 map.
int PixelX(int x) { return EditorScreen::kMapLeft + (x * EditorScreen::kMapPixels + 267) / 36; }
int PixelY(int z) { return EditorScreen::kMapTop + (z * EditorScreen::kMapPixels + 267) / 36; }

class EditorScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Group_data_base;
    table_ = std::make_unique<GroupTable>();
    // 20 Allied vehicle group types (category 2).
    table_->count = 20;
    for (int32_t i = 0; i < 20; ++i) {
      table_->rows[i].words[kGroupId] = 100 + i;
      table_->rows[i].words[kGroupTypeClass] = 9;
    }
    Group_data_base = table_.get();
    TheMapManager->Init();
    TheMapManager->SetSize(36, 36);
    screen_.MapWidth = screen_.MapHeight = 36;
    screen_.MapLoaded = true;
  }
  void TearDown() override {
    TheMapManager->Shutdown();
    Group_data_base = saved_;
  }

  EditorScreen screen_;
  GroupTable* saved_ = nullptr;
  std::unique_ptr<GroupTable> table_;
};

TEST_F(EditorScreenTest, PagesAListByItsVisibleRowsLessOne) {
  int32_t first = 0;
  EditorScreen::PageDown(first, 9, 20);
  EXPECT_EQ(first, 8);
  EditorScreen::PageDown(first, 9, 20);
  EXPECT_EQ(first, 11);
  EditorScreen::PageDown(first, 9, 20);
  EXPECT_EQ(first, 11);
  EditorScreen::PageUp(first, 9);
  EXPECT_EQ(first, 3);
  EditorScreen::PageUp(first, 9);
  EXPECT_EQ(first, 0);
  // A list shorter than its rows does not move.
  EditorScreen::PageDown(first, 9, 5);
  EXPECT_EQ(first, 0);
}

// A reserve list that shrinks scrolls back only while it still fills its
// rows.
TEST_F(EditorScreenTest, AShrinkingListKeepsItsRowsFilled) {
  screen_.Category[0] = screen_.Category[1] = screen_.Category[2] = 2;
  for (int32_t row = 0; row < 20; ++row) screen_.AddReserveGroup(row);
  screen_.RecountLists();
  EXPECT_EQ(screen_.ReserveCount, 20);
  screen_.ReserveFirstRow = 11;
  for (int32_t row = 19; row >= 15; --row) screen_.battle.reserveLists[0][2].RemoveGroup(row);
  screen_.RecountLists();
  EXPECT_EQ(screen_.ReserveFirstRow, 6);
  for (int32_t row = 14; row >= 5; --row) screen_.battle.reserveLists[0][2].RemoveGroup(row);
  screen_.RecountLists();
  EXPECT_EQ(screen_.ReserveCount, 5);
  EXPECT_EQ(screen_.ReserveFirstRow, 6);
}

TEST_F(EditorScreenTest, TheSquareUnderTheMouseReachesBothMapEdges) {
  struct Case {
    int32_t mouseX, mouseY, x, z;
  };
  const Case cases[] = {{473, 59, 0, 0}, {1006, 592, 35, 35}, {487, 73, 0, 0}, {488, 74, 1, 1}, {740, 326, 18, 18}};
  for (const Case& c : cases) {
    int32_t x = -1;
    int32_t z = -1;
    screen_.SquareAt(c.mouseX, c.mouseY, x, z);
    EXPECT_EQ(x, c.x) << c.mouseX;
    EXPECT_EQ(z, c.z) << c.mouseY;
  }
}

// One click places a location, an identical click removes it, a click of
// another owner overwrites it; painting modes place nothing.
TEST_F(EditorScreenTest, PlacesRemovesAndOverwritesVictoryLocations) {
  screen_.PlacementMode = 0;
  screen_.PlaceVictoryLocation(PixelX(5), PixelY(7));
  EXPECT_EQ(TheMapManager->GetCell(5, 7).holder, 0);
  EXPECT_EQ(TheMapManager->GetCell(5, 7).points, 4);
  screen_.PlaceVictoryLocation(PixelX(5), PixelY(7));
  EXPECT_EQ(TheMapManager->GetCell(5, 7).holder, -1);
  EXPECT_EQ(TheMapManager->GetCell(5, 7).points, 0);
  screen_.PlaceVictoryLocation(PixelX(5), PixelY(7));
  screen_.PlacementMode = 2;
  screen_.PlaceVictoryLocation(PixelX(5), PixelY(7));
  EXPECT_EQ(TheMapManager->GetCell(5, 7).holder, 1);
  EXPECT_EQ(TheMapManager->GetCell(5, 7).control, 1);
  screen_.PlacementMode = 5;
  screen_.PlaceVictoryLocation(PixelX(5), PixelY(7));
  EXPECT_EQ(TheMapManager->GetCell(5, 7).holder, 2);
  EXPECT_EQ(TheMapManager->GetCell(5, 7).points, 2);
  screen_.PlacementMode = 6;
  screen_.PlaceVictoryLocation(PixelX(9), PixelY(9));
  EXPECT_EQ(TheMapManager->GetCell(9, 9).holder, -1);
}

// A drag paints each square once; the square last painted in the same mode
// is not painted again until the mouse or the mode changes.
TEST_F(EditorScreenTest, PaintsEachSquareOnceAndClearsInModeEight) {
  screen_.PlacementMode = 7;
  screen_.PaintSquare(PixelX(3), PixelY(3));
  EXPECT_EQ(TheMapManager->GetCell(3, 3).current.side, 1);
  TheMapManager->ImportArea(3, 3, 1, 2);
  screen_.PaintSquare(PixelX(3), PixelY(3));
  EXPECT_EQ(TheMapManager->GetCell(3, 3).current.side, 2);
  screen_.PaintSquare(PixelX(4), PixelY(3));
  screen_.PaintSquare(PixelX(3), PixelY(3));
  EXPECT_EQ(TheMapManager->GetCell(3, 3).current.side, 1);
  screen_.PlacementMode = 8;
  screen_.PaintSquare(PixelX(3), PixelY(3));
  EXPECT_EQ(TheMapManager->GetCell(3, 3).current.side, 2);
  // A click in a painting mode places no location.
  EXPECT_EQ(TheMapManager->GetCell(3, 3).holder, -1);
}

// The save pop-up keeps to letters, digits and spaces; a name that could
// leave the editor's folder all the same is refused with a message.
TEST_F(EditorScreenTest, ANameThatCouldLeaveTheBattleFolderIsRefusedWithAMessage) {
  testing_support::CapturedLog log;
  TheSavePopupScreen.saveName = String("..\\..\\options");
  EditorScreen::SaveBattleCallback();
  EXPECT_TRUE(log.Saw("EditorScreen: This name cannot be used for a scenario file.")) << log.text();
  EXPECT_FALSE(log.Saw("saved")) << log.text();
  TheSavePopupScreen.saveName = String();
}

// A world without a map size leaves the map in use as it is, and with it the
// scale it is drawn and clicked at: a battle opened on such a world puts its
// squares into the 72 x 72 map, where a click still finds them; a world chosen
// without a size changes nothing.
TEST_F(EditorScreenTest, AWorldWithoutAMapSizeKeepsTheMapsScale) {
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir cwd(dir.path());
  dir.Write("data/MapSize.txt", "[Other]\nSIZE_X = 360\nSIZE_Z = 360\n");
  dir.Write("game/battles/Unsized.btl",
            "[Environment]\nWORLDFILE = \"models\\world\\Unsized.wld\"\n"
            "[CONTROL_0]\nNUM_CONTROL = 1\nLOCATION_0 = <60 0 50>\n");
  TheMapManager->Init();
  TheMapManager->SetSize(72, 72);
  screen_.MapWidth = screen_.MapHeight = 72;
  testing_support::CapturedLog log;
  screen_.ReadBattleFile(String("game\\battles\\Unsized.btl"));
  EXPECT_EQ(screen_.MapWidth, 72);
  EXPECT_EQ(screen_.MapHeight, 72);
  EXPECT_EQ(TheMapManager->GetCell(60, 50).current.side, 0);
  int32_t x = -1;
  int32_t z = -1;
  screen_.SquareAt(EditorScreen::kMapLeft + (60 * EditorScreen::kMapPixels + 267) / 72,
                   EditorScreen::kMapTop + (50 * EditorScreen::kMapPixels + 267) / 72, x, z);
  EXPECT_EQ(x, 60);
  EXPECT_EQ(z, 50);

  screen_.battle.worldPath = String("models\\world\\Big.wld");
  screen_.ChooseWorld(String("Unsized"));
  EXPECT_EQ(screen_.MapWidth, 72);
  EXPECT_EQ(screen_.MapHeight, 72);
  EXPECT_EQ(screen_.battle.worldPath, String("models\\world\\Big.wld"));
  EXPECT_TRUE(log.Saw("has no map size")) << log.text();
}

// The editor shown on the screen stack as the main menu shows it.
class EditorScreenShown : public screens_test::ScreenFlowTest {
 protected:
  ~EditorScreenShown() override { stack_.PopAll(); }
};

// Every control at its rectangle, with the state it starts in: no
// world yet (save, briefing and the file list off), the Allied side and the
// first placement mode chosen, no support missions to take away.
TEST_F(EditorScreenShown, TheControlsStandAtTheirRectangles) {
  TheEditorScreen.Side = 0;
  TheEditorScreen.PlacementMode = 0;
  stack_.Push(&TheEditorScreen);
  Wait(0.5f);
  std::vector<screen_test::ControlRow> table = {
      {0, {{30, 22, 48, 41}, {145, 22, 163, 41}, {260, 22, 278, 41}}},
      {1, {{21, 52, 42, 87}}},
      {2, {{21, 87, 42, 122}}},
      {3, {{55, 99, 302, 246}}},
      {4, {{21, 270, 42, 305}}},
      {5, {{21, 305, 42, 340}}},
      {6, {{55, 315, 302, 462}}},
      {7, {{21, 501, 42, 536}}},
      {8, {{21, 536, 42, 571}}},
      {9, {{55, 547, 302, 694}}},
      {10, {{394, 55, 439, 79}}, {}, false},
      {11, {{394, 101, 439, 125}}, {}, true},
      {12, {{340, 500, 384, 521}, {340, 525, 384, 546}, {340, 550, 384, 571}}},
      // The weather items in item order: clear, rain, light fog, heavy fog,
      // night, snow; on the screen clear, light fog, heavy fog, rain, snow, night.
      {13,
       {{339, 623, 383, 644},
        {339, 689, 383, 710},
        {339, 645, 383, 666},
        {339, 667, 383, 688},
        {339, 733, 383, 754},
        {339, 711, 383, 732}}},
      {14, {{962, 32, 1006, 53}}, {}, false},
      {42, {{477, 637, 856, 750}}, {}, false},
      {43, {{864, 626, 889, 652}}, {}, false},
      {44, {{864, 655, 889, 681}}, {}, false},
      {45, {{944, 699, 988, 724}}, RECT{944, 699, 988, 723}, false},
      {46, {{944, 676, 988, 701}}, RECT{944, 676, 988, 698}},
      {47, {{944, 654, 988, 679}}, RECT{944, 654, 988, 675}},
      {48, {{944, 630, 988, 653}}},
      {49, {{944, 724, 988, 749}}},
      {50, {{473, 59, 1006, 592}}},
      {51, {{101, 728, 167, 744}}},
  };
  const int32_t modeLefts[9] = {534, 573, 612, 651, 690, 729, 837, 876, 915};
  for (int32_t mode = 0; mode < 9; ++mode) {
    table.push_back({15 + mode, {{modeLefts[mode], 20, modeLefts[mode] + 33, 49}}, {}, mode != 0});
  }
  for (int32_t k = 0; k < 9; ++k) {
    table.push_back({24 + 2 * k, {{357, 188 + 29 * k, 374, 205 + 29 * k}}, {}, true});
    table.push_back({25 + 2 * k, {{335, 188 + 29 * k, 352, 205 + 29 * k}}, {}, false});
  }
  screen_test::ExpectControlTable(TheEditorScreen, table);
}

}  // namespace
