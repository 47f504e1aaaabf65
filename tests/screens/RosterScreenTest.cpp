// The soldier roster over a small battle: the rows and icons it shows, and
// the medals a player may hand out within the battle's quota.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScreenFlowSupport.h"
#include "battle/EndOfBattle.h"
#include "battle/GroupTable.h"
#include "battle/UnitTable.h"
#include "battle/UnitTables.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/weapon_instance.h"
#include "core/ObjectRef.h"
#include "interface/Bitmap.h"
#include "interface/ScreenTestSupport.h"
#include "interface/TextureTestSupport.h"
#include "net/Session.h"
#include "net/SessionMessages.h"
#include "opponent/CPlayerManager.h"
#include "screens/DebriefingScreen.h"
#include "screens/RosterScreen.h"
#include "screens/RosterTables.h"
#include "support/TempDir.h"

namespace {

using screens_test::ScreenFlowTest;

// These three numbers are rows of the fixture's type table, and AddGroup also stores them as the
// group's name record id.
constexpr int32_t kInfantryType = 0;
constexpr int32_t kVehicleType = 1;
constexpr int32_t kAxisType = 2;

// Builds a small battle in the globals that the roster screen reads: the type table, the scenario,
// the players and the network session. Tests add groups and men first, then open the screen with
// Show and click on it. The destructor has to undo all of it, since these globals outlive a test.
class RosterTest : public ScreenFlowTest {
 protected:
  RosterTest() {
    table_ = new GroupTable;
    Group_data_base = table_;
    table_->count = 3;
    SetType(kInfantryType, 1000, 1, 0, "Rifles");
    SetType(kVehicleType, 1002, 10, 0, "Tank");
    SetType(kAxisType, 12000, 1, 4, "Grenadiere");
    auto* battle = new scenario;
    battle->num_groups = 0;
    battle->num_soldiers = 0;
    // The battle is handed to the global reference here, and the destructor gives it up through
    // that reference's Release rather than by deleting it.
    current_scenario.AssignPointer(battle);
    // The medal quotas outlive a battle: each test starts without any.
    TheMedalDistribution = MedalDistribution{};
    ThePlayerManager->CreatePlayers();
    // Events sent by the screen land in the fixture's own session, where MedalEvents can count
    // them.
    Net_Session = &session_;
  }
  ~RosterTest() override {
    // The screen goes first, while the men, groups and tables it may point to still exist.
    stack_.PopAll();
    // Goes over the whole table instead of the battle's counts, and clears the slots so that the
    // next test does not meet pointers to released objects.
    for (int32_t i = 0; i < kUnitTableSize; ++i) {
      if (soldier_table[i]) soldier_table[i]->Release();
      soldier_table[i] = nullptr;
      if (group_table[i]) group_table[i]->Release();
      group_table[i] = nullptr;
    }
    current_scenario.Release();
    ThePlayerManager->RemovePlayers();
    Net_Session = nullptr;
    // The global is cleared before the table is deleted, so it does not point at freed memory.
    Group_data_base = nullptr;
    delete table_;
  }
  void SetType(int32_t row, int32_t typeCode, int32_t kind, int32_t nation, const char* secondName) {
    group_facts& r = table_->rows[row];
    r.words[kGroupTypeCode] = typeCode;
    r.words[kGroupTypeClass] = kind;
    r.words[kGroupNationality] = nation;
    // The name lies inside the row's array of words at a byte offset, hence the cast to
    // characters. strncpy fills the rest of the name's length with zeros.
    std::strncpy(reinterpret_cast<char*>(r.words) + kGroupSecondNameByte, secondName, kGroupNameLength);
    // Four unit slots are filled and the others hold -1, which is why the screen gives the type's
    // size as 4 however many men a test adds.
    for (int32_t i = 0; i < kGroupUnitSlotCount; ++i) r.words[kGroupSlotValues + i] = i < 4 ? 1001 : -1;
  }
  // Adds a group of one of the fixture's types at the end of the battle's table. The group's index
  // is its place in that table, and its nationality comes from the type's row, not from the side.
  full_group& AddGroup(int32_t side, int32_t type) {
    scenario& battle = *GetCurrentScenario();
    auto* group = new full_group;
    // This reference belongs to the table slot; the destructor releases it there.
    group->AddRef();
    group->own_index = battle.num_groups;
    group->side = side;
    group->nationality = table_->rows[type].words[kGroupNationality];
    group->name_record.id = type;
    group_table[battle.num_groups++] = group;
    return *group;
  }
  // Adds a man to the end of his group's list, taking his side from the group. By default he has
  // condition 1 and unit kind 0; a test passes unit kind 2 for a vehicle.
  soldier& AddMan(full_group& group, int32_t condition = 1, int32_t unitKind = 0) {
    scenario& battle = *GetCurrentScenario();
    auto* man = new soldier;
    man->AddRef();
    man->index = battle.num_soldiers;
    man->group = group.own_index;
    man->side = group.side;
    man->condition = condition;
    man->unit_kind = unitKind;
    soldier_table[battle.num_soldiers++] = man;
    // Follows the links themselves rather than the men, so an empty group needs no special case:
    // the first man is written to first_member and later ones to the last man's link. The list
    // keeps the order of adding, which the row tests rely on.
    soldier** link = &group.first_member;
    while (*link) link = &(*link)->next_in_group;
    *link = man;
    // The count has to be kept in step with the list by hand.
    ++group.member_count;
    return *man;
  }
  void Show() {
    stack_.Push(&TheSoldierDetailScreen);
    Wait(0.5f);
  }
  // Aims at the button's current rectangle, so the screen must be open before this is called.
  void ClickRow(int32_t row) { ClickMiddle(TheSoldierDetailScreen.MedalButtons[row]->hitRect); }
  void ClickControl(int32_t i) { ClickControlOf(TheSoldierDetailScreen, i); }
  // The medals of a man are consecutive words, one for each kind: kind 3 is the fourth word from
  // the first.
  static int32_t Medals(const soldier& man, int32_t kind) { return man.facts.words[kFactsMedalFirst + kind]; }
  int32_t MedalEvents() const {
    TQ_Net::EventQueue& queue = session_.Queue(5);
    int32_t n = 0;
    // Counts the medal events by their type and passes over other events. Nothing is taken from
    // the queue, so the number grows through a test and the checks compare running totals.
    for (int32_t i = 0; i < queue.Count(); ++i) n += dynamic_cast<TQ_Net::MedalData*>(queue.At(i)) != nullptr;
    return n;
  }
  scenario& Battle() { return *GetCurrentScenario(); }

  GroupTable* table_ = nullptr;
  // Mutable so that the const MedalEvents can ask the session for its queue.
  mutable TQ_Net::Session session_;
};

TEST_F(RosterTest, TheLocalSideShowsFirstWithItsFirstGroupAndTheFirstMedal) {
  full_group& rifles = AddGroup(0, kInfantryType);
  AddGroup(1, kAxisType);
  soldier& first = AddMan(rifles);
  first.variant = 0;
  first.facts.words[kUnitFactsRank] = 3;
  AddMan(rifles, 2);
  Show();
  EXPECT_EQ(TheSoldierDetailScreen.ShownSide(), 0);
  EXPECT_EQ(TheSoldierDetailScreen.SelectedSlot, 0);
  EXPECT_EQ(TheSoldierDetailScreen.SelectedGroup, rifles.own_index);
  EXPECT_EQ(TheSoldierDetailScreen.MedalKind, 0);
  EXPECT_EQ(TheSoldierDetailScreen.MemberCount, 2);
  EXPECT_EQ(TextOf(TheSoldierDetailScreen, SoldierDetailScreen::kTypeName), String("Rifles"));
  // The size comes from the type's four filled slots, not from the two men in the group.
  EXPECT_EQ(TextOf(TheSoldierDetailScreen, SoldierDetailScreen::kTypeSize), String("4"));
  // An Allied staff sergeant wears the sergeant's stripes.
  EXPECT_EQ(TheSoldierDetailScreen.RankBadges[0]->imageIndex, roster::InsigniaSlot(0, 2));
  // Two men fill rows 0 and 1, and the fields from row 2 on stay hidden.
  EXPECT_FALSE(TheSoldierDetailScreen.StatsFields[1]->hidden);
  EXPECT_TRUE(TheSoldierDetailScreen.StatsFields[2]->hidden);
  EXPECT_FALSE(TheSoldierDetailScreen.GroupIcons[0][0]->hidden);
  // Side 1 has a group too, but its icons stay hidden while side 0's page is shown.
  EXPECT_TRUE(TheSoldierDetailScreen.GroupIcons[1][0]->hidden);
  EXPECT_FALSE(TheSoldierDetailScreen.SelectorMarks[0]->hidden);
}

TEST_F(RosterTest, TheArrowsCycleTheMedalKinds) {
  AddMan(AddGroup(0, kInfantryType));
  Show();
  // There are six kinds, and the step after kind 5 leads back to 0. Below, the other arrow goes
  // from 0 round to 5.
  const int32_t forward[] = {1, 2, 3, 4, 5, 0};
  for (int32_t kind : forward) {
    ClickControl(SoldierDetailScreen::kNextMedal);
    EXPECT_EQ(TheSoldierDetailScreen.MedalKind, kind);
  }
  ClickControl(SoldierDetailScreen::kPreviousMedal);
  EXPECT_EQ(TheSoldierDetailScreen.MedalKind, 5);
  ClickControl(SoldierDetailScreen::kPreviousMedal);
  EXPECT_EQ(TheSoldierDetailScreen.MedalKind, 4);
}

TEST_F(RosterTest, AwardsDrawOnTheQuotaAndGoToTheOtherMachine) {
  full_group& rifles = AddGroup(0, kInfantryType);
  soldier& a = AddMan(rifles);
  soldier& b = AddMan(rifles);
  // Row 3 of the quota: one of kind 3, two of kind 4, three awards at most.
  ASSERT_TRUE(Battle().assign_medal(0, -1, 3, true));
  Show();
  // Kind 0: none in the quota; nothing given, nothing sent.
  ClickRow(0);
  EXPECT_EQ(Medals(a, 0), 0);
  EXPECT_EQ(MedalEvents(), 0);
  // Three steps lead from kind 0 to kind 3, the first kind this quota holds.
  for (int32_t i = 0; i < 3; ++i) ClickControl(SoldierDetailScreen::kNextMedal);
  ClickRow(0);
  EXPECT_EQ(Medals(a, 3), 1);
  EXPECT_GT(a.facts.words[9], 0) << "a medal raises his morale";
  EXPECT_EQ(Battle().get_medals_left(0, 3), 0);
  EXPECT_EQ(MedalEvents(), 1);
  // The quota of kind 3 is spent: a click on the other man does nothing.
  ClickRow(1);
  EXPECT_EQ(Medals(b, 3), 0);
  EXPECT_EQ(MedalEvents(), 1);
  // Kind 4 twice to the same man: one medal, both clicks sent.
  ClickControl(SoldierDetailScreen::kNextMedal);
  ClickRow(0);
  ClickRow(0);
  // The second click on the same man leaves his count at 1, yet it is sent as well, so the total
  // of events goes from 1 to 3.
  EXPECT_EQ(Medals(a, 4), 1);
  EXPECT_EQ(MedalEvents(), 3);
  ClickRow(1);
  // The repeated click did not use up the second medal of kind 4; it was still there for this man.
  EXPECT_EQ(Medals(b, 4), 1);
  EXPECT_EQ(MedalEvents(), 4);
  // The quota is spent.
  ClickRow(1);
  // Unlike the repeat above, this one finds no medals left and is not sent, so the total stays at
  // 4.
  EXPECT_EQ(MedalEvents(), 4);
  EXPECT_EQ(Battle().get_medals_left(0, 4), 0);
  // Wound medals are never given by hand.
  ClickControl(SoldierDetailScreen::kNextMedal);
  ASSERT_EQ(TheSoldierDetailScreen.MedalKind, 5);
  ClickRow(1);
  EXPECT_EQ(Medals(b, 5), 0);
  EXPECT_EQ(MedalEvents(), 4);
}

// The figure of medals left under the medal, as this frame draws it: the
// places and glyphs of its characters (its colour aside), found among the
// frame's draws.
class RosterFigure : public RosterTest {
 protected:
  // What identifies a drawn character: its place and its part of the font texture. The comparison
  // is exact, which works because the screen and the test draw through the same font code with the
  // same values.
  struct Corner {
    float x, y, u, v;
    bool operator==(const Corner&) const = default;
  };
  static std::vector<Corner> Corners(const d3d::RecordedCall& call) {
    // Must match the recorded bytes exactly, as they are copied straight into it: four floats, a
    // 32-bit colour and two floats, 28 bytes in all.
    struct Vertex {
      float x, y, z, rhw;
      DWORD colour;
      float u, v;
    };
    std::vector<Vertex> vertices(call.numVertices);
    std::memcpy(vertices.data(), call.vertices.data(), vertices.size() * sizeof(Vertex));
    std::vector<Corner> out;
    for (const Vertex& v : vertices) out.push_back({v.x, v.y, v.u, v.v});
    return out;
  }
  // Renders the screen and keeps the corners of all its draws, then draws the wanted figure itself
  // at the same place and looks for an identical draw in the frame. The screen must be open. A
  // missing font or a failed draw counts as not shown.
  bool FigureShows(const char* figure) {
    scope_.recorder().calls.clear();
    TheSoldierDetailScreen.Render();
    std::vector<std::vector<Corner>> frame;
    for (const d3d::RecordedCall* call : scope_.recorder().Draws()) frame.push_back(Corners(*call));
    // The corners were copied out above, so the frame's calls can be dropped. Without this the
    // figure's own draw would be mixed with them.
    scope_.recorder().calls.clear();
    auto* font = static_cast<TQ_Util::Font2*>(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontLargeBold));
    // Position, scale and flags have to equal the ones the screen uses for its figure; if either
    // changes alone, no figure is found.
    if (!font || !font->DrawText(figure, 50, 386, 0.4f, 0.4f, TQ_Util::Font2DrawCentre | TQ_Util::Font2DrawLinear)) {
      return false;
    }
    const std::vector<const d3d::RecordedCall*> expected = scope_.recorder().Draws();
    // The whole figure has to be one draw, since it is compared with single draws of the frame.
    const bool found =
        expected.size() == 1u && std::find(frame.begin(), frame.end(), Corners(*expected[0])) != frame.end();
    scope_.recorder().calls.clear();
    return found;
  }
};

TEST_F(RosterFigure, TheFigureIsWhatTheShownSideHasLeftOfTheShownKind) {
  full_group& rifles = AddGroup(0, kInfantryType);
  AddMan(rifles);
  AddMan(AddGroup(1, kAxisType));
  // Row 3 of the quota for side 0: one of kind 3, two of kind 4.
  ASSERT_TRUE(Battle().assign_medal(0, -1, 3, true));
  Show();
  // A kind that the quota does not hold is drawn as 0 rather than left blank.
  EXPECT_TRUE(FigureShows("0"));
  for (int32_t i = 0; i < 3; ++i) ClickControl(SoldierDetailScreen::kNextMedal);
  EXPECT_TRUE(FigureShows("1"));
  ClickRow(0);
  EXPECT_TRUE(FigureShows("0")) << "the one of kind 3 given";
  ClickControl(SoldierDetailScreen::kNextMedal);
  EXPECT_TRUE(FigureShows("2"));
  // Shows that the comparison tells one digit from another at the same place, so the matches above
  // mean something.
  EXPECT_FALSE(FigureShows("0"));
  // The other side's page: its own quota, none.
  ClickControl(SoldierDetailScreen::kSide1Button);
  // Changing the side also goes back to kind 0, so four steps are needed to reach kind 4. Side 0
  // still has two of that kind, and the 0 found below can only be side 1's own number.
  ASSERT_EQ(TheSoldierDetailScreen.ShownSide(), 1);
  ClickControl(SoldierDetailScreen::kNextMedal);
  ClickControl(SoldierDetailScreen::kNextMedal);
  ClickControl(SoldierDetailScreen::kNextMedal);
  ClickControl(SoldierDetailScreen::kNextMedal);
  ASSERT_EQ(TheSoldierDetailScreen.MedalKind, 4);
  EXPECT_TRUE(FigureShows("0"));
}

TEST_F(RosterTest, TheOtherSideIsShownButNotDecorated) {
  AddMan(AddGroup(0, kInfantryType));
  full_group& axis = AddGroup(1, kAxisType);
  soldier& enemy = AddMan(axis);
  ASSERT_TRUE(Battle().assign_medal(1, -1, 0, true));
  Show();
  // Moves off kind 0 first, so that the later check of kind 0 proves that changing the side resets
  // it.
  ClickControl(SoldierDetailScreen::kNextMedal);
  ClickControl(SoldierDetailScreen::kSide1Button);
  EXPECT_EQ(TheSoldierDetailScreen.ShownSide(), 1);
  EXPECT_EQ(TheSoldierDetailScreen.MedalKind, 0);
  EXPECT_EQ(TheSoldierDetailScreen.SelectedGroup, axis.own_index);
  EXPECT_FALSE(TheSoldierDetailScreen.GroupIcons[1][0]->hidden);
  EXPECT_TRUE(TheSoldierDetailScreen.GroupIcons[0][0]->hidden);
  // The click lands on a row with a man in it, but his side is not the local one: he gets nothing
  // and no event is sent.
  ClickRow(0);
  EXPECT_EQ(Medals(enemy, 0), 0);
  EXPECT_EQ(MedalEvents(), 0);
}

// Every control at its rectangle: the fixed controls, the roster
// icons on their grid, and the rows' stats fields and medal buttons.
TEST_F(RosterTest, TheControlsStandAtTheirRectangles) {
  // Fills all the roster slots with a group of one man, because the icon of each slot is looked at
  // below.
  for (int32_t g = 0; g < roster::kRosterSlots; ++g) AddMan(AddGroup(0, kInfantryType));
  Show();
  // In the first two rows the fifth value is the state of a side switch: the side being shown is
  // on and disabled, so it cannot be clicked again, and the other is off.
  screen_test::ExpectControlTable(TheSoldierDetailScreen,
                                  {
                                      {0, {{800, 180, 850, 229}}, {}, false, TQ_UI::Switch::kOnDisabled},
                                      {1, {{868, 180, 918, 229}}, {}, true, TQ_UI::Switch::kOff},
                                      {2, {{64, 400, 99, 428}}},
                                      {3, {{101, 400, 136, 428}}},
                                      {4, {{269, 665, 351, 708}}},
                                      {5, {{981, 496, 1006, 532}}},
                                      {6, {{981, 534, 1006, 570}}},
                                      {7, {{839, 459, 958, 471}}, {}, false},
                                      {8, {{850, 471, 863, 479}}, {}, false},
                                      {9, {{803, 488, 962, 612}}, {}, false},
                                      {10, {{930, 463, 962, 482}}},
                                  });
  const int32_t columns[4] = {801, 842, 883, 924};
  // The steps between icon rows are uneven, 35 pixels and then 34, so the positions are listed
  // instead of worked out.
  const int32_t rows[5] = {250, 285, 319, 353, 387};
  for (int32_t k = 0; k < roster::kRosterSlots; ++k) {
    const TQ_UI::Gadget* icon = TheSoldierDetailScreen.GroupIcons[0][k];
    ASSERT_NE(icon, nullptr) << "slot " << k;
    // Slots run along the rows, four to each: slot 6 is column 2 of row 1, at (883, 285).
    const int32_t x = columns[k % 4], y = rows[k / 4];
    EXPECT_EQ(screen_test::RectText(icon->rect), screen_test::RectText({x, y, x + 38, y + 31})) << "slot " << k;
  }
  for (int32_t r = 0; r < roster::kMemberRows; ++r) {
    // Rows are 31 pixels apart, so row 2 starts at 253 + 62 = 315.
    const int32_t y = 253 + 31 * r;
    EXPECT_EQ(screen_test::RectText(TheSoldierDetailScreen.StatsFields[r]->rect),
              screen_test::RectText({214, y, 214 + 560, y + 29}))
        << "row " << r;
    // The medal button lies at the right end of its row, from 667 to 769, and is one pixel lower
    // in height than the stats field.
    EXPECT_EQ(screen_test::RectText(TheSoldierDetailScreen.MedalButtons[r]->rect),
              screen_test::RectText({214 + 453, y, 214 + 555, y + 28}))
        << "row " << r;
  }
}

// Men carrying weapons of two weapon rows, whose pictures the demo install
// (the current directory) holds: rows 2 and 3 show "Guns\1000.bmp" and
// "Guns\1001.bmp".
class RosterWeapons : public RosterTest {
 protected:
  // The current weapon table is saved by the initializer list, before the body puts the fixture's
  // table in its place.
  RosterWeapons() : savedWeapons_(Weapon_data_base), weapons_(std::make_unique<WeaponTable>()) {
    weapons_->count = 4;
    weapons_->rows[2].words[kWeaponPictureId] = 1000;
    weapons_->rows[3].words[kWeaponPictureId] = 1001;
    Weapon_data_base = weapons_.get();
  }
  // The screen is closed before the weapons it draws are given up. The slots are only cleared
  // because carried_ owns the instances, and the earlier table is put back before the fixture's
  // own is destroyed.
  ~RosterWeapons() override {
    stack_.PopAll();
    for (size_t i = 0; i < carried_.size(); ++i) weapon_instance_table[kFirstInstance + i] = nullptr;
    Weapon_data_base = savedWeapons_;
  }
  // A man of the group carrying a weapon of the row in his first slot.
  void AddArmedMan(full_group& group, int32_t weaponRow) {
    // The new instance has to be in the list before its number is worked out from the list's size:
    // the first man gets 10 and the third 12.
    carried_.push_back(std::make_unique<weapon_instance>());
    carried_.back()->weapon = weaponRow;
    const int32_t instance = kFirstInstance + static_cast<int32_t>(carried_.size()) - 1;
    weapon_instance_table[instance] = carried_.back().get();
    // The man's slot holds the index of the weapon instance, and the instance in turn names the
    // weapon row.
    AddMan(group).weapon_slot[0] = instance;
  }
  // Where this frame draws the picture file, in the order drawn.
  std::vector<std::string> PlacesOf(const char* file) {
    // Opens the file a second time to learn which surface it is drawn from, then picks the
    // recorded draws that used that surface. This relies on both bitmaps of one file sharing a
    // surface, and on the caller having just recorded a single frame.
    const ObjectRef picture(new TQ_Util::Bitmap(String(file), 0, String()));
    const auto* bitmap = static_cast<const TQ_Util::Bitmap*>(picture.Get());
    EXPECT_TRUE(bitmap->loaded) << file;
    std::vector<std::string> places;
    for (const RECT& r : texture_test::PlacesDrawnWith(scope_.recorder(), texture_test::SurfaceOf(bitmap)))
      places.push_back(screen_test::RectText(r));
    return places;
  }

  // Index in the global instance table of the first weapon handed out; the others follow it.
  static constexpr int32_t kFirstInstance = 10;
  testing_support::ScopedCurrentDir demo_{TAVO_DEMO_DIR};
  WeaponTable* savedWeapons_;
  std::unique_ptr<WeaponTable> weapons_;
  std::vector<std::unique_ptr<weapon_instance>> carried_;
};

// Each man's weapon picture is drawn in his row: 16 pixels right of the
// row's corner and 11 down, 105 x 15.
TEST_F(RosterWeapons, EachMansWeaponPictureIsDrawnInItsRow) {
  full_group& squad = AddGroup(0, kInfantryType);
  AddArmedMan(squad, 2);
  AddArmedMan(squad, 3);
  AddArmedMan(squad, 2);
  Show();
  ASSERT_EQ(TheSoldierDetailScreen.MemberCount, 3);
  // Drops the draws made while the screen was opening. Left in, they would repeat each place in
  // the lists below.
  scope_.recorder().calls.clear();
  TheSoldierDetailScreen.Render();
  // The expected place of a row's picture: for row 1 the row starts at y 284, which gives (230,
  // 295, 335, 310).
  const auto row = [](int32_t r) {
    const int32_t y = 253 + 31 * r;
    return screen_test::RectText({214 + 16, y + 11, 214 + 121, y + 26});
  };
  EXPECT_EQ(PlacesOf("Guns\\1000.bmp"), (std::vector<std::string>{row(0), row(2)}));
  EXPECT_EQ(PlacesOf("Guns\\1001.bmp"), std::vector<std::string>{row(1)});
}

// On either side's page a click on a group's icon selects that group.
TEST_F(RosterTest, AClickOnAGroupIconSelectsItOnEitherSide) {
  // The second group of each side has two men and the first has one, so the member count alone
  // shows which of them is selected.
  full_group* second[2] = {};
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t type = side == 0 ? kInfantryType : kAxisType;
    AddMan(AddGroup(side, type));
    second[side] = &AddGroup(side, type);
    AddMan(*second[side]);
    AddMan(*second[side]);
  }
  Show();
  for (int32_t side = 0; side < 2; ++side) {
    SCOPED_TRACE(testing::Message() << "side " << side);
    if (side == 1) ClickControl(SoldierDetailScreen::kSide1Button);
    ASSERT_EQ(TheSoldierDetailScreen.ShownSide(), side);
    ASSERT_EQ(TheSoldierDetailScreen.SelectedSlot, 0);
    ClickMiddle(TheSoldierDetailScreen.GroupIcons[side][1]->hitRect);
    EXPECT_EQ(TheSoldierDetailScreen.SelectedSlot, 1);
    // The slot and the group's index are different numbers: on side 1 the second group is in slot
    // 1 but has index 3 in the battle's table.
    EXPECT_EQ(TheSoldierDetailScreen.SelectedGroup, second[side]->own_index);
    EXPECT_EQ(TheSoldierDetailScreen.MemberCount, 2);
  }
}

TEST_F(RosterTest, AVehicleGroupsRowsStartWithTheCrew) {
  full_group& tank = AddGroup(0, kVehicleType);
  // Added first, so it heads the group's list and would take row 0 if the screen did not skip it.
  AddMan(tank, 1, 2);  // the vehicle
  soldier& commander = AddMan(tank);
  Show();
  // The group holds two members, but the vehicle itself is not counted among the rows.
  EXPECT_EQ(TheSoldierDetailScreen.MemberCount, 1);
  EXPECT_EQ(TheSoldierDetailScreen.MemberOfRow(0), &commander);
  EXPECT_EQ(TheSoldierDetailScreen.MemberOfRow(1), nullptr);
}

TEST_F(RosterTest, MoreThanTwentyGroupsAndTwelveMenStayWithinTheRoster) {
  for (int32_t g = 0; g < 25; ++g) AddGroup(0, kInfantryType);
  full_group& big = *group_table[0];
  for (int32_t m = 0; m < 15; ++m) AddMan(big);
  Show();
  // Slot 19 is the last of the roster's twenty and holds group 19; groups 20 to 24 get no slot.
  EXPECT_EQ(TheSoldierDetailScreen.RosterGroup[0][19], 19);
  EXPECT_EQ(TheSoldierDetailScreen.MemberCount, roster::kMemberRows);
  // Rows run from 0 to 11. Asking for row 12 gives null, although the group does have a thirteenth
  // man.
  EXPECT_EQ(TheSoldierDetailScreen.MemberOfRow(12), nullptr);
}

TEST_F(RosterTest, ASideWithoutGroupsShowsNothing) {
  Show();
  // With no group to select the slot is -1 rather than 0, so code that uses it as an index has to
  // check it first.
  EXPECT_EQ(TheSoldierDetailScreen.SelectedSlot, -1);
  EXPECT_EQ(TheSoldierDetailScreen.MemberCount, 0);
  EXPECT_TRUE(TextOf(TheSoldierDetailScreen, SoldierDetailScreen::kDescription).IsEmpty());
  // The button of a row without a man must do nothing when clicked.
  ClickRow(0);
  EXPECT_EQ(MedalEvents(), 0);
}

TEST_F(RosterTest, BackReturnsToTheDebriefing) {
  AddMan(AddGroup(0, kInfantryType));
  Show();
  ClickControl(SoldierDetailScreen::kBack);
  EXPECT_EQ(NextScreen(&TheSoldierDetailScreen), &TheDebriefingScreen);
  // Leaving also unloads the roster, so it has to be loaded again the next time it opens.
  EXPECT_FALSE(TheSoldierDetailScreen.loaded);
}

TEST(RosterTables, InsigniaByServiceAndRank) {
  // A service has a block of eight slots starting at 1 + 8 x service: service 4, rank 3 gives 33 +
  // 3 = 36. For services 0 and 1 rank 3 gives one less, 3 and 11. Service 6 has none, and service
  // 7 takes the block from 49, so its rank 7 is 56. A service or rank out of range gives 0.
  struct Case {
    int32_t service, rank, slot;
  } cases[] = {{0, 0, 1},  {0, 3, 3}, {1, 3, 11}, {3, 7, 32}, {4, 3, 36}, {5, 0, 41},
               {7, 7, 56}, {6, 2, 0}, {8, 0, 0},  {-1, 0, 0}, {0, 8, 0},  {2, -1, 0}};
  for (const Case& c : cases) EXPECT_EQ(roster::InsigniaSlot(c.service, c.rank), c.slot) << c.service << "/" << c.rank;
  EXPECT_EQ(roster::InsigniaPicture(1), String("Ranks\\us_pvt.bmp"));
  EXPECT_EQ(roster::InsigniaPicture(56), String("Ranks\\fj_cpt.bmp"));
  EXPECT_EQ(roster::InsigniaPicture(36), String("Ranks\\h_ssgt.bmp"));
  // Slot 0 means no insignia. Like 57, one past the last slot, it gives an empty name.
  EXPECT_TRUE(roster::InsigniaPicture(0).IsEmpty());
  EXPECT_TRUE(roster::InsigniaPicture(57).IsEmpty());
}

TEST(RosterTables, MedalPicturesOutsideTheNationsAreNone) {
  EXPECT_STREQ(roster::MedalPicture(4, 3), "Medals\\G_IronCross_1.bmp");
  // The doubled extension belongs to the name: the check of the demo install below looks the file
  // up exactly so.
  EXPECT_STREQ(roster::MedalRibbon(3, 5), "Medals\\Mini_WoundBar.bmp.bmp");
  EXPECT_STREQ(roster::MedalPicture(2, 3), "Medals\\CA_1935_45.bmp");
  EXPECT_STREQ(roster::MedalRibbon(2, 3), "Medals\\Mini_1939_45.bmp");
  // Nations run from 0 to 4 and kinds from 0 to 5. Outside them the result is a null pointer, not
  // an empty text, so callers have to test it before use.
  EXPECT_EQ(roster::MedalPicture(5, 0), nullptr);
  EXPECT_EQ(roster::MedalRibbon(-1, 0), nullptr);
  EXPECT_EQ(roster::MedalPicture(0, 6), nullptr);
}

TEST(RosterTables, BarsFillFromTheBottom) {
  const RECT area{100, 203, 122, 225};
  RECT position{};
  RECT source{};
  // The height is truncated from 10.99 to 10 and the source's top from 11.01 to 11. As the two are
  // rounded separately, 10 rows on the screen are filled from 11 rows of the picture.
  ASSERT_TRUE(roster::BarFill(area, 499, &position, &source));
  EXPECT_EQ(position.top, 225 - 10);  // trunc(22 x 499 / 999)
  EXPECT_EQ(position.bottom, 225);
  EXPECT_EQ(source.top, 11);  // trunc((1 - 0.4995) x 22)
  EXPECT_EQ(source.bottom, 22);
  ASSERT_TRUE(roster::BarFill(area, 999, &position, &source));
  EXPECT_EQ(position.top, 203);
  EXPECT_EQ(source.top, 0);
  // Zero is a valid value: the call succeeds with an empty bar, its top at the area's bottom. The
  // values just outside 0..999 are refused instead of being clamped.
  ASSERT_TRUE(roster::BarFill(area, 0, &position, &source));
  EXPECT_EQ(position.top, 225);
  EXPECT_FALSE(roster::BarFill(area, 1000, &position, &source));
  EXPECT_FALSE(roster::BarFill(area, -1, &position, &source));
  // Conditions 1 to 4 give a full, half, quarter and empty bar out of 999. Of the first two,
  // condition 1 is green and condition 2 is not.
  EXPECT_EQ(roster::ConditionBarOf(1).value, 999);
  EXPECT_TRUE(roster::ConditionBarOf(1).green);
  EXPECT_EQ(roster::ConditionBarOf(2).value, 499);
  EXPECT_FALSE(roster::ConditionBarOf(2).green);
  EXPECT_EQ(roster::ConditionBarOf(3).value, 249);
  EXPECT_EQ(roster::ConditionBarOf(4).value, 0);
}

// Every medal, ribbon, insignia and outcome picture the two screens name is
// in the demo install.
TEST(RosterTables, TheDemoInstallHoldsEveryPictureTheScreensName) {
  const auto present = [](const String& name) {
    std::string path = name.GetNarrow();
    // The names use backslashes, which are path separators on Windows alone, so they are turned
    // round before the file is looked up.
    for (char& c : path) c = c == '\\' ? '/' : c;
    return std::filesystem::exists(std::filesystem::path(TAVO_DEMO_DIR) / "menus" / path);
  };
  for (int32_t nation = 0; nation < roster::kNations; ++nation) {
    for (int32_t kind = 0; kind < roster::kMedalKinds; ++kind) {
      EXPECT_TRUE(present(String(roster::MedalPicture(nation, kind)))) << roster::MedalPicture(nation, kind);
      EXPECT_TRUE(present(String(roster::MedalRibbon(nation, kind)))) << roster::MedalRibbon(nation, kind);
    }
  }
  // Starts at 1 because slot 0 has no picture to look for.
  for (int32_t slot = 1; slot < roster::kInsigniaSlots; ++slot) {
    EXPECT_TRUE(present(roster::InsigniaPicture(slot))) << roster::InsigniaPicture(slot).GetNarrow();
  }
  for (int32_t side = 0; side < 2; ++side) {
    for (int32_t result = 0; result < 5; ++result) {
      EXPECT_TRUE(present(String(DebriefingScreen::OutcomePicture(side, result))));
    }
  }
}

}  // namespace
