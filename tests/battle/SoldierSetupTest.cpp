/*
 * Checks what a soldier holds once he is set up for battle, namely scaled ammunition, current
 * weapon and personal values, and the rules that then act on him, such as reloading, medals,
 * headings and crushing. Soldiers are added to the battle's tables by unit id, prepared with
 * reset_for_battle where a test needs it, and read back together with their weapon instances.
 * Tests of random values seed the generator and count or replay its draws, so the order and number
 * of draws are part of the expected behaviour. The class tables are shared, and the test that
 * edits a row puts it back.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "DemoBattleSupport.h"
#include "battle/ShuffleIndices.h"
#include "battle/SupplyFactor.h"
#include "battle/WeaponTable.h"
#include "battle/weapon_instance.h"
#include "behaviour/ActionKinds.h"

namespace {

using battle_testing::DemoBattle;

class SoldierSetupTest : public DemoBattle {
 protected:
  // A soldier of the unit id, in the battle's tables, on side `side`.
  soldier& NewSoldier(int32_t unitId, int32_t side) {
    const int32_t index = Battle().add_soldier(unitId, false);
    EXPECT_GE(index, 0);
    soldier& s = *soldier_table[index];
    // The side has to be set before reset_for_battle, which scales the loads by the supply of that
    // side.
    s.side = side;
    return s;
  }
};

TEST_F(SoldierSetupTest, LoadsFollowTheSupplyFormulaInTheirDrawOrder) {
  for (int32_t status : {0, 1, 2}) {
    SCOPED_TRACE(status);
    Battle().supply_status[0] = status;
    soldier& s = NewSoldier(1001, 0);
    const int32_t row = FindUnitIndex(1001);
    // The draws the set-up takes, replayed from the same seed.
    platform::Srand(4242);
    std::vector<uint32_t> draws;
    // Sixty are enough: two timers and two draws for each of 4 x 5 loads make 42 at most.
    for (int32_t i = 0; i < 60; ++i) draws.push_back(static_cast<uint32_t>(platform::Rand()));
    platform::Srand(4242);
    s.reset_for_battle();
    size_t next = 0;
    EXPECT_EQ(s.posture_timer.period, draws[next++] % 5000);
    EXPECT_EQ(s.second_timer.period, draws[next++] % 90000);
    const int32_t f = SupplyFactorOfSide(0);
    EXPECT_EQ(f, status == 0 ? 1000 : (status == 1 ? 900 : 600));
    for (int32_t slot = 0; slot < 4; ++slot) {
      for (int32_t t = 0; t < 5; ++t) {
        const int32_t load = Unit_data_base->data[row].words[kUnitDataAmmo0 + 5 * slot + t];
        int32_t expected = load;
        // An empty load takes no draws. Taking two here anyway would put the replay out of step
        // for the loads after it.
        if (load > 0) {
          const int32_t r1 = static_cast<int32_t>(draws[next++] % 200);
          const int32_t r2 = static_cast<int32_t>(draws[next++] % 200);
          // The two draws shift the factor by up to 199 either way, and adding 500 rounds to the
          // nearest whole. A load of 10 with f 900, r1 150 and r2 50 gives (10 x 800 + 500) / 1000
          // = 8.
          expected = (load * (f + r2 - r1) + 500) / 1000;
        }
        // The loaded magazine of a weapon slot comes off its first type.
        const int32_t instanceIndex = slot < 3 ? s.weapon_slot[slot] : -1;
        const bool loadedHere = instanceIndex >= 0 && weapon_instance_table[instanceIndex]->loaded_type == t;
        // The magazine in the weapon is added back before comparing, while class_data below keeps
        // the whole scaled load.
        EXPECT_EQ(s.magazines[slot][t] + (loadedHere ? 1 : 0), expected) << slot << "/" << t;
        EXPECT_EQ(s.class_data.words[kUnitDataAmmo0 + 5 * slot + t], expected);
      }
    }
    // Equal counts show that the set-up took no draw beyond those replayed.
    EXPECT_EQ(battle_testing::DrawsSinceSeed(4242), static_cast<int32_t>(next));
  }
}

TEST_F(SoldierSetupTest, SupplyFactorsOutsideTheTableTakeNineHundred) {
  Battle().supply_status[1] = 7;
  EXPECT_EQ(SupplyFactorOfSide(1), 900);
  Battle().supply_status[1] = -1;
  EXPECT_EQ(SupplyFactorOfSide(1), 900);
  // Side 2 has no status set here and gets the same 900 as an unknown status.
  EXPECT_EQ(SupplyFactorOfSide(2), 900);
}

TEST_F(SoldierSetupTest, ARepresentativeDrawsOnlyItsTwoTimers) {
  const int32_t index = Battle().add_soldier(1101, true);
  ASSERT_GE(index, 0);
  soldier& rep = *soldier_table[index];
  EXPECT_TRUE(rep.is_vehicle_unit());
  platform::Srand(99);
  rep.reset_for_battle();
  // With no loads to scale, only the draws for posture_timer and second_timer remain.
  EXPECT_EQ(battle_testing::DrawsSinceSeed(99), 2);
  for (int32_t slot = 0; slot < 4; ++slot) {
    for (int32_t t = 0; t < 5; ++t) EXPECT_EQ(rep.magazines[slot][t], 0);
  }
}

TEST_F(SoldierSetupTest, TheFirstLoadedSlotBecomesCurrentButNeverTheGrenades) {
  soldier& s = NewSoldier(1001, 0);
  s.reset_for_battle();
  ASSERT_GE(s.fire.slot, 0);
  EXPECT_NE(s.fire.slot, 3);
  EXPECT_EQ(s.default_weapon_slot, s.fire.slot);
  EXPECT_EQ(s.active_weapon_slot, s.fire.slot);
  EXPECT_EQ(s.weapon_slot[3], 1);
  EXPECT_EQ(s.weapon_slot[4], 0);
  const weapon_instance& w = *weapon_instance_table[s.weapon_slot[0]];
  EXPECT_EQ(w.owner, s.index);
  EXPECT_EQ(w.slot, 0);
  EXPECT_NE(w.flags & kWeaponCreated, 0);
  EXPECT_EQ(w.magazine_rounds, Weapon_data_base->rows[w.weapon].words[kWeaponMagazineSize]);

  // Loads of the class row, slot by slot: the first loaded type of the first
  // loaded slot becomes current, and grenades alone leave none.
  const int32_t row = FindUnitIndex(1001);
  // Soldiers of this unit share the row, so it is copied here and restored after the cases.
  const unit_data kept = Unit_data_base->data[row];
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> loaded;  // (slot, type)
    int32_t slot;
    // The order within a case does not matter, since slots and then types are searched upwards:
    // {0, 3}, {0, 1} gives type 1. In {3, 0}, {2, 4} the grenades are passed over and slot 2 wins.
    int32_t ammo;
  } cases[] = {{{{1, 2}}, 1, 2},
               {{{0, 3}, {0, 1}}, 0, 1},
               {{{3, 0}, {2, 4}}, 2, 4},
               {{{2, 0}, {1, 3}}, 1, 3},
               {{{3, 0}, {3, 2}}, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    for (int32_t word = 0; word < 20; ++word) Unit_data_base->data[row].words[kUnitDataAmmo0 + word] = 0;
    // Five is large enough to survive scaling: even at factor 600 with the worst draws, (5 x 401 +
    // 500) / 1000 is 2. A load of 1 could drop to 0 and leave the slot unloaded.
    for (auto [slot, type] : c.loaded) Unit_data_base->data[row].words[kUnitDataAmmo0 + 5 * slot + type] = 5;
    soldier& t = NewSoldier(1001, 0);
    t.reset_for_battle();
    EXPECT_EQ(t.fire.slot, c.slot);
    EXPECT_EQ(t.fire.ammo, c.ammo);
    EXPECT_EQ(t.default_weapon_slot, c.slot);
    EXPECT_EQ(t.active_weapon_slot, c.slot);
    EXPECT_EQ(t.active_ammo_type, c.ammo);
  }
  Unit_data_base->data[row] = kept;
}

// A rifleman's shot takes a round from his loaded magazine (the service
// rifle's holds 8). When that empties he reloads from a spare magazine of
// the type asked for next, else of the loaded type, and only then; with no
// spare left his rifle is empty and the rounds he has left are none.
TEST_F(SoldierSetupTest, AnEmptiedMagazineIsReloadedOnlyFromASpare) {
  constexpr int32_t kBall = 0;
  constexpr int32_t kArmourPiercing = 1;
  struct Case {
    const char* what;
    // An askedFor of -1 means that no type was requested, and a loadedAfter of -1 that the weapon
    // ends up with nothing loaded.
    int32_t inMagazine, spareBall, spareShot, askedFor;
    int32_t magazineAfter, loadedAfter, spareBallAfter, spareShotAfter;
    bool reloads;
  } cases[] = {
      {"rounds left in the magazine", 3, 0, 0, -1, 2, kBall, 0, 0, false},
      {"the last round, a spare of its type", 1, 2, 0, -1, 8, kBall, 1, 0, true},
      {"the last round of the last magazine", 1, 0, 0, -1, 0, -1, 0, 0, false},
      {"the last round, a spare of another type only", 1, 0, 1, -1, 0, -1, 0, 1, false},
      {"the last round, a spare of the type asked for", 1, 1, 1, kArmourPiercing, 8, kArmourPiercing, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    soldier& s = NewSoldier(1001, 0);
    s.reset_for_battle();
    ASSERT_EQ(s.get_active_weapon_slot(), 0);
    weapon_instance& w = *weapon_instance_table[s.weapon_slot[0]];
    ASSERT_EQ(Weapon_data_base->rows[w.weapon].words[kWeaponMagazineSize], 8);
    w.magazine_rounds = c.inMagazine;
    w.loaded_type = kBall;
    w.flags |= kWeaponLoaded;
    w.requested_type = c.askedFor;
    // Clears the spares handed out by reset_for_battle, so that only those of the case count.
    for (int32_t& spare : s.magazines[0]) spare = 0;
    s.magazines[0][kBall] = c.spareBall;
    s.magazines[0][kArmourPiercing] = c.spareShot;
    // Empties the queue first, so a reload found below was put there by this shot.
    s.reset_actions();

    const int32_t left = s.expend_round(&w);
    EXPECT_EQ(w.magazine_rounds, c.magazineAfter);
    EXPECT_EQ(w.loaded_type, c.loadedAfter);
    EXPECT_EQ((w.flags & kWeaponLoaded) != 0, c.loadedAfter >= 0);
    EXPECT_EQ(s.magazines[0][kBall], c.spareBallAfter);
    EXPECT_EQ(s.magazines[0][kArmourPiercing], c.spareShotAfter);
    EXPECT_EQ(s.find_action(kActionReload) >= 0, c.reloads);
    const int32_t spareOfLoaded = c.loadedAfter >= 0 ? s.magazines[0][c.loadedAfter] : 0;
    // The result counts the magazine and the spares of the loaded type only. In the last case that
    // is 8 + 8 x 0 = 8, although a ball magazine is left as well.
    EXPECT_EQ(left, c.magazineAfter + 8 * spareOfLoaded);
    // Counting by type includes spares the rifle did not take: with only a spare of another type
    // this sum is 8, while expend_round returned 0.
    EXPECT_EQ(s.count_rounds(0, kBall) + s.count_rounds(0, kArmourPiercing),
              c.magazineAfter + 8 * (c.spareBallAfter + c.spareShotAfter));
  }
}

TEST_F(SoldierSetupTest, PersonalValuesWithAndWithoutVariation) {
  soldier& s = NewSoldier(1001, 0);
  const unit_facts& row = Unit_data_base->facts[FindUnitIndex(1001)];
  BattleOptionsHooks options;
  options.variationOff = [] { return true; };
  // The hooks are global; installing the default set further down turns the variation on again for
  // the second half.
  SetBattleOptionsHooks(options);
  platform::Srand(5);
  s.complete_facts();
  EXPECT_EQ(battle_testing::DrawsSinceSeed(5), 0);
  // Without variation, words 8 to 14 are plain copies of the class row.
  for (int32_t w = 8; w <= 14; ++w) EXPECT_EQ(s.facts.words[w], row.words[w]);
  SetBattleOptionsHooks(BattleOptionsHooks{});
  platform::Srand(5);
  s.complete_facts();
  EXPECT_EQ(battle_testing::DrawsSinceSeed(5), 14);
  EXPECT_EQ(s.morale, s.facts.words[9]);
}

TEST_F(SoldierSetupTest, MedalsRaiseMoraleAndGiveBackExactlyWhatTheyGave) {
  soldier& s = NewSoldier(1001, 0);
  s.facts.words[9] = 800;
  s.award_medal(0);
  EXPECT_EQ(s.facts.words[9], 820);
  EXPECT_EQ(s.facts.words[34], 1);
  s.award_medal(1);  // 70 x 180 / 1000
  // Whole-number division drops the rest: 12600 / 1000 = 12, and 820 + 12 = 832.
  EXPECT_EQ(s.facts.words[9], 832);
  s.revoke_medal(0);
  s.revoke_medal(1);
  // The medals return 20 and 12, the amounts they gave, in whichever order they are revoked.
  EXPECT_EQ(s.facts.words[9], 800);
  EXPECT_EQ(s.facts.words[34], 0);
  s.award_medal(5);  // counts only
  EXPECT_EQ(s.facts.words[39], 1);
  EXPECT_EQ(s.facts.words[9], 800);
  // Counts for medals 0 to 5 sit in words 34 to 39; number 6 lies beyond them and leaves morale
  // alone.
  s.award_medal(6);
  EXPECT_EQ(s.facts.words[9], 800);
}

TEST_F(SoldierSetupTest, ShuffleIndicesIsAPermutation) {
  // Seed 31: the generator's first draws are 139, 13240, 17971, 27503, 927,
  // 2453, 6547, 7076, 30789, 3862, 1268, 29466, 32087, 21697, then 20366.
  // Mod 7: 6, 3, 2, 0, 3 (taken), 3 (taken), 2 (taken), 6 (taken),
  // 3 (taken), 5, 1, 3 (taken), 6 (taken), 4 - the seventh number comes with
  // the fourteenth draw.
  platform::Srand(31);
  const int32_t* p = ShuffleIndices(7);
  EXPECT_EQ(std::vector<int32_t>(p, p + 7), (std::vector<int32_t>{6, 3, 2, 0, 5, 1, 4}));
  EXPECT_EQ(platform::Rand(), 20366) << "fourteen draws, no more";
  // One member: one draw, always 0; none: no draw.
  platform::Srand(31);
  EXPECT_EQ(ShuffleIndices(1)[0], 0);
  EXPECT_EQ(platform::Rand(), 13240);
  platform::Srand(31);
  ShuffleIndices(0);
  EXPECT_EQ(platform::Rand(), 139);
}

TEST_F(SoldierSetupTest, DeploymentStepsAwayFromPointsWithoutCover) {
  delete TheTerrainCellGrid;
  // The global is cleared after the delete because deploy_at and later code would otherwise reach
  // a freed grid.
  TheTerrainCellGrid = nullptr;  // no cover anywhere
  soldier& s = NewSoldier(1001, 0);
  s.reset_for_battle();
  s.deploy_at(RwV3d{170.0f, 0.0f, 240.0f}, false);
  EXPECT_FLOAT_EQ(s.position.x, 180.0f);
  // The recorded deployment point is the one reached, x 180, not the 170 asked for.
  EXPECT_FLOAT_EQ(s.deployed_position.x, 180.0f);
}

TEST_F(SoldierSetupTest, HeadingsWrapOnceAndOctantsStayBelowEight) {
  soldier& s = NewSoldier(1001, 0);
  s.reset_for_battle();
  s.set_position_and_facing(RwV3d{50.0f, 0.0f, 50.0f}, -0.5f);
  // One full turn is added: -0.5 + 6.2831853. The heading of 7 below has one taken off.
  EXPECT_FLOAT_EQ(s.facing, 5.7831855f);
  s.set_position_and_facing(RwV3d{50.0f, 0.0f, 50.0f}, 7.0f);
  EXPECT_NEAR(s.facing, 0.7168145f, 1e-6f);
  // So small a negative angle vanishes when a full turn is added in float, leaving the full turn
  // itself. Divided into eighths that would be octant 8, one past the last.
  s.set_position_and_facing(RwV3d{50.0f, 0.0f, 50.0f}, -1e-9f);
  EXPECT_LE(s.octant, 7);
  // A point off the map is kept on the grid's last cell.
  s.set_position_and_facing(RwV3d{9000.0f, 0.0f, -40.0f}, 0.0f);
  // Column comes from x and row from z, each limited on its own: 9000 goes to the last column, -40
  // to row 0.
  EXPECT_EQ(s.cell_column, battle_testing::kMapCells - 1);
  EXPECT_EQ(s.cell_row, 0);
}

TEST_F(SoldierSetupTest, AVehicleCrushesTheEnemyRiflemanNextToItOnly) {
  Battle().running = true;
  const int32_t tankIndex = Battle().add_soldier(1101, true);
  soldier& tank = *soldier_table[tankIndex];
  tank.side = 0;
  ASSERT_EQ(tank.unit_kind, 2);
  soldier& enemy = NewSoldier(12001, 1);
  soldier& friendRifleman = NewSoldier(1001, 0);
  soldier& far = NewSoldier(12001, 1);
  for (soldier* s : {&enemy, &friendRifleman, &far}) {
    s->reset_for_battle();
  }
  // All start fit, so a death below can only come from the tank's move.
  enemy.condition = friendRifleman.condition = far.condition = kConditionFit;
  enemy.set_position_and_facing(RwV3d{52.5f, 0.0f, 50.0f}, 0.0f);
  friendRifleman.set_position_and_facing(RwV3d{50.0f, 0.0f, 52.5f}, 0.0f);
  far.set_position_and_facing(RwV3d{60.0f, 0.0f, 50.0f}, 0.0f);
  // The tank is placed last because its placement does the crushing. The enemy and the friend are
  // both 2.5 units away, so only their side differs; the other enemy is 10 units off.
  tank.set_position_and_facing(RwV3d{50.0f, 0.0f, 50.0f}, 0.0f);
  EXPECT_EQ(enemy.condition, kConditionDead);
  EXPECT_EQ(friendRifleman.condition, kConditionFit);
  EXPECT_EQ(far.condition, kConditionFit);
  EXPECT_FALSE(enemy.crush());  // only vehicles of kind 2 crush
}

}  // namespace
