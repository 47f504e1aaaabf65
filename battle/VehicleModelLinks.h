#pragma once
// What the unit visuals find in a vehicle's model from its tags: the crew
// figures, the turret, gun and special parts, the marker frames and the
// nine tagged mount records with their candidate frames, and the offsets
// between them that aiming and damage read. Rebuilt whenever the vehicle's
// representative loads a model; the model owns every part and frame.
#include <cstdint>

#include "platform/kit/Math.h"

struct RpAtomic;
struct RwFrame;

// One tagged mount record of the model (0-3 the second weapon list's
// positions, 4-7 the first list's, 8 unused by the frames).
struct VehicleMountTag {
  RpAtomic* part = nullptr;
  RwFrame* frame = nullptr;
  // The two numbers after the part's tag: angle limits in degrees.
  int32_t tags[2] = {0, 0};
  // The frame relative to the model's root (records 4-7) or to the turret
  // part (records 0-3), for vehicles of category below 4.
  RwMatrix offset{};
};

// A crew figure of the model (tag 1 or 2).
struct VehicleCrewFigure {
  RwFrame* frame = nullptr;
  int32_t code = 0;
  // Degrees, drawn from the kit's generator.
  int32_t heading = 0;
  bool has_value = false;
  float value = 0.0f;
};

struct VehicleModelLinks {
  static constexpr int32_t kMountTags = 9;
  static constexpr int32_t kFigures = 16;
  static constexpr int32_t kCrewFigures = 16;

  VehicleMountTag mounts[kMountTags];
  // Skinned figures and the atomics tagged 1500-1569, in model order.
  RpAtomic* figures[kFigures] = {};
  int32_t figure_count = 0;
  VehicleCrewFigure crew_figures[kCrewFigures];
  int32_t crew_figure_count = 0;
  RpAtomic* turret_part = nullptr;
  RpAtomic* gun_part = nullptr;
  RpAtomic* special_parts[2] = {nullptr, nullptr};
  RwFrame* marker_frames[2] = {nullptr, nullptr};
  bool turret = false;
  // From the gun part to the frame of record 0 (turreted) or 4.
  float gun_length = 0.0f;
  // The working mount records' parts (vehicle::mount_positions holds their
  // frames and limits) and their frames relative to those parts.
  RpAtomic* working_parts[8] = {};
  RwMatrix working_offsets[8] = {};
};
