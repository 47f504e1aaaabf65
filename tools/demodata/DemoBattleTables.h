#pragma once
// The battle tables of the demo database: the weapons, soldiers, vehicles
// and group types of both sides and the terrain element table, each value
// chosen for what it means in battle (DemoBattleTables.cpp says what each
// block of columns means and in what unit).
#include <cstdint>
#include <string>

namespace demodata {

// The texts of "US_Weapons.txt" (side 0) and "GE_Weapons.txt" (side 1), and
// likewise of the unit, vehicle and group files.
std::string DemoWeaponFile(int32_t side);
std::string DemoUnitFile(int32_t side);
std::string DemoVehicleFile(int32_t side);
std::string DemoGroupFile(int32_t side);
// The element table's rows, terrain types 0-127 (the cells hold 7 bits).
std::string DemoElementRows();

}  // namespace demodata
