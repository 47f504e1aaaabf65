/*
 * Rebuilds a vehicle's links to its model from the number codes in the model's tag texts. It walks
 * the atomics first, for parts and figures, then the frames below the root, for mount frames and
 * markers. The mount frames are then matched to records by weapon id, and for categories below 4
 * their offsets and the gun length are measured. The last loop copies the finished records into
 * the working mount positions, so it must stay behind the other steps. Mount records 0-3 belong to
 * the second weapon list and 4-7 to the first.
 */
#include "visuals/VehicleModelSetup.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/WeaponTable.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "platform/kit/Atomic.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Random.h"
#include "platform/kit/Skin.h"
#include "platform/kit/UserData.h"
#include "world/ClumpWrapperClass.h"

namespace {

constexpr int32_t kCategoryFiguresNotStored = 2;
constexpr int32_t kCategoryTurreted = 4;
constexpr int32_t kModelFreeTraverse = 360;
constexpr int32_t kLimitCeiling = 90;
constexpr int32_t kLimitClamp = 89;
// The first of four rates, three words apart: position 3 reads word 140 + 3 * 3 = 149.
constexpr int32_t kMountRateWord = 140;

// The tokens of every user-data text of a frame, split on blanks.
std::vector<std::string> Tokens(RwFrame* frame) {
  std::vector<std::string> tokens;
  if (!frame) return tokens;
  const RwInt32 arrays = RwFrameGetUserDataArrayCount(frame);
  for (RwInt32 i = 0; i < arrays; ++i) {
    const char* text = ClumpWrapperClass::TagText(frame, i);
    if (!text) continue;
    // The length is capped, so a text without a terminator is not read past the tag size.
    const std::string s(text, strnlen(text, ClumpWrapperClass::kTagTextSize - 1));
    size_t at = 0;
    while (at < s.size()) {
      const size_t start = s.find_first_not_of(" \t\n\r", at);
      if (start == std::string::npos) break;
      const size_t end = s.find_first_of(" \t\n\r", start);
      tokens.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
      at = end == std::string::npos ? s.size() : end;
    }
  }
  return tokens;
}

// The token as a whole int32 number; false for anything else.
bool AsInt(const std::string& token, int32_t* value) {
  // strtol would take an empty token for a clean 0, which callers would treat as a number.
  if (token.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(token.c_str(), &end, 10);
  // The whole token must be used up: "12" passes, "12a" does not. The range test matters where
  // long has 64 bits.
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// Refuses "nan", "inf" and overflowing numbers as well as words, and leaves the value untouched
// then.
bool AsFloat(const std::string& token, float* value) {
  char* end = nullptr;
  const float v = std::strtof(token.c_str(), &end);
  if (token.empty() || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

void AddFigure(VehicleModelLinks& links, RpAtomic* atomic) {
  if (links.figure_count < VehicleModelLinks::kFigures) links.figures[links.figure_count++] = atomic;
}

// Up to two integers after a part's tag become the record's tag values.
void ReadMountPart(VehicleModelLinks& links, int32_t record, RpAtomic* atomic, const std::vector<std::string>& t,
                   size_t* i) {
  // A second part with the same code replaces the part, but tags it does not give keep their
  // earlier values.
  VehicleMountTag& m = links.mounts[record];
  m.part = atomic;
  // "101 45 60" gives record 1 the tags 45 and 60. The index moves past both, or the caller would
  // read them as codes. The first token that is no integer ends the tags and is left to the
  // caller.
  for (int32_t k = 0; k < 2 && *i + 1 < t.size(); ++k) {
    int32_t value = 0;
    if (!AsInt(t[*i + 1], &value)) break;
    m.tags[k] = value;
    ++*i;
  }
}

void ReadAtomicTags(vehicle& v, RpAtomic* atomic) {
  VehicleModelLinks& links = v.model_links;
  RwFrame* frame = RpAtomicGetFrame(atomic);
  const std::vector<std::string> t = Tokens(frame);
  for (size_t i = 0; i < t.size(); ++i) {
    int32_t code = 0;
    // A word such as "crewman" names a figure for the modeller only.
    if (!AsInt(t[i], &code)) continue;
    if (code == 1 || code == 2) {
      if (links.crew_figure_count >= VehicleModelLinks::kCrewFigures) continue;
      VehicleCrewFigure& f = links.crew_figures[links.crew_figure_count++];
      f.frame = frame;
      f.code = code;
      // Drawn after the capacity test, so a figure that finds no room uses up no random number.
      // Moving the draw would shift the later ones.
      f.heading = static_cast<int32_t>(RpRandom() % 360u);
      // The number after the code is taken as the value: "1 2" is one figure with value 2, not a
      // second figure of code 2.
      if (i + 1 < t.size() && AsFloat(t[i + 1], &f.value)) {
        f.has_value = true;
        ++i;
      }
    } else if (code == 100) {
      links.turret_part = atomic;
      ReadMountPart(links, 0, atomic, t, &i);
    } else if (code >= 101 && code <= 104) {
      ReadMountPart(links, code - 100, atomic, t, &i);
    } else if (code >= 105 && code <= 109) {
      // Code 107 lands in record 6. Records 4-7 are the ones that frames coded 505-508 complete
      // later.
      ReadMountPart(links, code - 101, atomic, t, &i);
    } else if (code == 200 || code == 300) {
      links.gun_part = atomic;
    } else if (code >= 1500 && code <= 1569) {
      AddFigure(links, atomic);
    } else if (code == 2000) {
      links.special_parts[0] = atomic;
    } else if (code == 3000) {
      links.special_parts[1] = atomic;
    }
  }
}

// The weapon id of position k of a weapon list (0 the first, 1 the second):
// the weapon instance's weapon when the battle made one, else the class's
// own entry (a weapon row once the database linked its ids).
int32_t ListWeaponId(const vehicle& v, int32_t list, int32_t k) {
  const int32_t instance = v.mount_weapon[list][k];
  int32_t row = -1;
  if (IsWeaponInstanceIndex(instance) && weapon_instance_table[instance]) {
    row = weapon_instance_table[instance]->weapon;
  } else {
    row = v.facts.words[(list == 0 ? kVehicleMount1Weapons : kVehicleMount2Weapons) + k];
  }
  const weapon_facts* facts = WeaponRowAt(row);
  // A candidate whose tag gives no weapon id also carries -1, so the two compare equal.
  return facts ? facts->words[kWeaponId] : -1;
}

struct CrewCandidate {
  RwFrame* frame;
  int32_t group;  // 0: records 0-3, 1: records 4-7
  int32_t weaponId;
};

// Goes depth first, a frame before its children, and does not read the tags of the starting frame.
// This order decides which of two frames with the same weapon id is matched first.
void CollectFrames(RwFrame* frame, VehicleModelLinks& links, std::vector<CrewCandidate>& candidates) {
  for (RwFrame* child = frame->child; child; child = child->next) {
    const std::vector<std::string> t = Tokens(child);
    for (size_t i = 0; i < t.size(); ++i) {
      int32_t code = 0;
      if (!AsInt(t[i], &code)) continue;
      if ((code >= 500 && code <= 503) || (code >= 505 && code <= 508)) {
        int32_t weaponId = -1;
        // A failed read leaves the id at -1 and the token in place, to be looked at as a code.
        if (i + 1 < t.size() && AsInt(t[i + 1], &weaponId)) ++i;
        candidates.push_back({child, code >= 505 ? 1 : 0, weaponId});
      } else if (code == 504 || code == 509) {
        // The token after these codes is skipped, so that its number is not taken for a code.
        if (i + 1 < t.size()) ++i;
      } else if (code == 510) {
        links.marker_frames[0] = child;
      } else if (code == 511) {
        links.marker_frames[1] = child;
      }
    }
    CollectFrames(child, links, candidates);
  }
}

// b relative to a: b's world matrix in a's space.
RwMatrix Relative(RwFrame* a, RwFrame* b) {
  // With translations alone, a at x = 10 and b at x = 13 give x = 3. The identity comes back when
  // a frame is missing or a's matrix cannot be inverted.
  RwMatrix inverse{};
  RwMatrix out{};
  RwMatrixSetIdentity(&out);
  const RwMatrix* la = a ? RwFrameGetLTM(a) : nullptr;
  const RwMatrix* lb = b ? RwFrameGetLTM(b) : nullptr;
  if (!la || !lb || !RwMatrixInvert(&inverse, la)) return out;
  RwMatrixMultiply(&out, lb, &inverse);
  return out;
}

// 120 becomes 89, while 90 and the full circle 360 stay as they are.
int32_t LimitedArc(int32_t value) { return (value > kLimitCeiling && value != kModelFreeTraverse) ? kLimitClamp : value; }

}  // namespace

void VehicleModelSetup(int32_t vehicleIndex, RpClump* clump) {
  if (!IsUnitIndex(vehicleIndex) || !vehicle_table[vehicleIndex]) return;
  vehicle& v = *vehicle_table[vehicleIndex];
  // Cleared ahead of the null test, so that no link to an earlier model survives when there is no
  // new one.
  v.model_links = VehicleModelLinks{};
  v.turret_frame = nullptr;
  for (MountPosition& p : v.mount_positions) p.frame = nullptr;
  if (!clump) return;
  VehicleModelLinks& links = v.model_links;
  const int32_t category = v.facts.words[kVehicleKind];

  for (RpAtomic* atomic : clump->atomics) {
    // A skinned atomic counts as a figure without its tags being read. Unskinned ones join the
    // same list through codes 1500-1569.
    if (RpSkinGeometryGetSkin(RpAtomicGetGeometry(atomic))) {
      // Only as many figures are counted as are kept, so that readers of
      // the count find every one.
      if (category != kCategoryFiguresNotStored) AddFigure(links, atomic);
      continue;
    }
    ReadAtomicTags(v, atomic);
  }
  links.turret = category < kCategoryTurreted && links.turret_part;

  RwFrame* root = RpClumpGetFrame(clump);
  std::vector<CrewCandidate> candidates;
  if (root) CollectFrames(root, links, candidates);
  for (const CrewCandidate& c : candidates) {
    const int32_t first = c.group == 1 ? 4 : 0;
    const int32_t list = c.group == 1 ? 0 : 1;
    for (int32_t k = 0; k < 4; ++k) {
      VehicleMountTag& m = links.mounts[first + k];
      // A frame takes the first free record with its weapon. Two frames with the same id fill
      // records 4 and 5 if both mounts carry that weapon; a frame without a match is dropped.
      if (m.frame || ListWeaponId(v, list, k) != c.weaponId) continue;
      m.frame = c.frame;
      break;
    }
  }

  if (category < kCategoryTurreted) {
    // Records 4-7 are measured from the root, records 0-3 from the turret part's frame, and the
    // latter keep their default offset without a turret part.
    for (int32_t r = 4; r < 8; ++r) {
      if (links.mounts[r].frame) links.mounts[r].offset = Relative(root, links.mounts[r].frame);
    }
    if (links.turret_part) {
      RwFrame* turretFrame = RpAtomicGetFrame(links.turret_part);
      v.turret_frame = turretFrame;
      for (int32_t r = 0; r < 4; ++r) {
        if (links.mounts[r].frame) links.mounts[r].offset = Relative(turretFrame, links.mounts[r].frame);
      }
    }
    // The gun length is the distance from the gun part to the first mount frame of the turret, or
    // of the hull without one. Differences of 3, 4 and 0 give 5.
    RwFrame* aim = links.mounts[links.turret ? 0 : 4].frame;
    if (links.gun_part && aim) {
      const RwMatrix* g = RwFrameGetLTM(RpAtomicGetFrame(links.gun_part));
      const RwMatrix* f = RwFrameGetLTM(aim);
      if (g && f) {
        const float dx = f->pos.x - g->pos.x, dy = f->pos.y - g->pos.y, dz = f->pos.z - g->pos.z;
        links.gun_length = std::sqrt(dx * dx + dy * dy + dz * dz);
      }
    }
  }

  for (int32_t k = 0; k < 8; ++k) {
    // Swaps the two groups, so positions 0-3 follow the first weapon list. Position 5 reads record
    // 1 and shares rate word 143 with position 1.
    const VehicleMountTag& m = links.mounts[k < 4 ? k + 4 : k - 4];
    MountPosition& p = v.mount_positions[k];
    links.working_parts[k] = m.part;
    p.frame = m.frame;
    p.arc_left = LimitedArc(m.tags[0]);
    p.arc_right = LimitedArc(m.tags[1]);
    p.traverse_rate = v.facts.words[kMountRateWord + 3 * (k % 4)];
    if (category < kCategoryTurreted && m.part && m.frame) {
      // Unlike the record's own offset, this one is measured from the mount's part, so it needs
      // both part and frame.
      links.working_offsets[k] = Relative(RpAtomicGetFrame(m.part), m.frame);
    }
  }
}
