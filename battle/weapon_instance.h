#pragma once
// weapon_instance: one carried or mounted weapon of a battle, with its loaded
// magazine and ammunition state. Records live in weapon_instance_table
// (2,500 slots); soldiers and vehicle mounts refer to them by index.
//
// A carried weapon records its side and the soldier's slot in fields of its
// own, so the vehicle, mount and creation-value fields stay -1 for it and
// tell mounted weapons apart.
#include <cstdint>

// Flag bits.
inline constexpr uint8_t kWeaponUnusable = 0x04;  // knocked out or burst
inline constexpr uint8_t kWeaponLoaded = 0x08;    // a magazine is loaded
inline constexpr uint8_t kWeaponCreated = 0x10;   // set at creation; the vehicle-mount bit of a mount weapon
inline constexpr uint8_t kWeaponOwnerBits = 0xF0;

struct weapon_instance {
  // Own index stored; weapon, owners, reserved word, vehicle, position,
  // mount, creation value, side, slot and the three ammunition types -1; the
  // flags keep their owner bits; magazine rounds, the reload counter, the
  // threshold and both ammunition bytes 0.
  void reset(int32_t ownIndex);
  // A new instance in slot `ownIndex` of weapon row `weaponRow`, held by the
  // soldier and team at that mount position and mount; unloaded, marked
  // created.
  void create(int32_t ownIndex, int32_t weaponRow, int32_t ownerSoldier, int32_t ownerTeam, int32_t position,
              int32_t mountIndex);

  // Own slot in weapon_instance_table.
  int32_t index = -1;
  // Row of Weapon_data_base.
  int32_t weapon = -1;
  // Owning soldier and its team.
  int32_t owner = -1;
  int32_t owner_team = -1;
  int32_t reserved = -1;
  // Mounted weapons: the vehicle, the position 0-3 on the mount and the
  // mount 0-1; -1 for carried weapons.
  int32_t vehicle = -1;
  int32_t mount_position = -1;
  int32_t mount = -1;
  // Mounted weapons: the value given at creation.
  int32_t value = -1;
  // Carried weapons: the side passed at creation and the soldier's weapon
  // slot 0-2.
  int32_t side = -1;
  int32_t slot = -1;
  uint8_t flags = 0;
  // Ammunition type of the loaded magazine, -1 none.
  int32_t loaded_type = -1;
  int32_t previous_type = -1;
  int32_t requested_type = -1;
  // Rounds left in the loaded magazine.
  int32_t magazine_rounds = 0;
  // The reload counter: a mount fires its loaded magazine through the crew
  // fire cycle only while it is 0. Nothing in the battle sets it; the reset
  // clears it.
  int32_t reload_counter = 0;
  // Magazines below which the owner reports low ammunition.
  int32_t low_threshold = 0;
  bool low_ammo = false;
  bool out_of_ammo = false;
};
