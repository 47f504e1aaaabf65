#pragma once
// A watch on the shots fired at vehicles, for a tool that follows a battle
// from outside it (the headless battle run tallies the antitank rounds with
// it). Each aimed shot at a vehicle is told once, when it is judged: a miss
// when the hit roll fails, a hit when the round reaches the vehicle and its
// armour is judged (a gun's explosive round when it lands). The battle
// never reads the watch back and it draws nothing, so it is no part of the
// battle's state; unset, nothing is told.
#include <cstdint>

struct VehicleShotSeen {
  int32_t shooter = -1;  // the soldier who fired
  int32_t weapon = -1;   // the row of the weapon he fired
  int32_t vehicle = -1;  // the vehicle aimed at
  // The round reached the vehicle and was judged against its armour; false
  // for a miss, and for a hit whose shooter no longer sees the vehicle.
  bool hit = false;
  // The vehicle was in action before the round and is knocked out or
  // destroyed after it.
  bool putOutOfAction = false;
};

using VehicleShotWatch = void (*)(const VehicleShotSeen& shot);
void SetVehicleShotWatch(VehicleShotWatch watch);
VehicleShotWatch GetVehicleShotWatch();
