// The vehicle models and their animations. Each model carries the tags the
// unit loader reads in the user data of its frames: "100" the turret (with
// its two angle limits), "200" the gun, "1" a crew figure, "2000" the
// collision box (hidden, the one collision part of the tanks, which are read
// with tagged collision parts), "500"/"505" followed by a weapon id the
// mount frames of the second and first weapon lists, "510" and "511" the
// two marker frames. The hull is the one bone of each model's hierarchy, so
// the animations rock and bob it while the turret and gun frames are left to
// the game to turn.
#include <cmath>
#include <functional>
#include <map>

#include "core/Geometry.h"
#include "tools/demodata/DemoModels.h"
#include "tools/demodata/ModelBuilder.h"
#include "tools/demodata/ModelPictures.h"
#include "tools/demodata/ModelWriter.h"

namespace demodata {

namespace {

// The weapon ids of the demo vehicle tables, per side.
struct VehicleWeapons {
  int32_t gun;        // first weapon list
  int32_t secondary;  // second weapon list
};
constexpr VehicleWeapons kTankWeapons[2] = {{1032, 1033}, {12041, 12042}};
constexpr int32_t kAntitankGuns[2] = {1030, 12040};
constexpr int32_t kCarrierGun = 1033;

RpGeometry* Boxes(RpMaterial* material, std::initializer_list<std::pair<RwV3d, RwV3d>> boxes) {
  MeshBuilder mesh;
  mesh.AddMaterial(material);
  for (const auto& [centre, half] : boxes) mesh.Box(centre, half);
  return mesh.Build();
}

RwFrame* TaggedFrame(ModelBuilder& b, RwFrame* parent, const RwV3d& at, const std::string& tag) {
  RwFrame* f = b.AddFrame(parent, at);
  ModelBuilder::TagText(f, tag);
  return f;
}

// Wheels along both sides of a hull.
void Wheels(MeshBuilder& mesh, float halfWidth, float length, int32_t count, float radius) {
  for (int32_t side = -1; side <= 1; side += 2) {
    for (int32_t i = 0; i < count; ++i) {
      const float z = -length / 2 + length * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
      mesh.Box({side * halfWidth, radius, z}, {0.12f, radius, radius});
    }
  }
}

// The hull bone with the hierarchy on it, its frame the parent of the rest.
RwFrame* Hull(ModelBuilder& b) {
  Skeleton s = BuildSkeleton(b.Root(), {{-1, {0, 0, 0}, 1}});
  return s.bones[0];
}

}  // namespace

RpClump* BuildTank(int32_t side) {
  ModelBuilder b;
  RwFrame* hull = Hull(b);
  const std::string texture = side == 0 ? "us_tank" : "ge_tank";
  // The hull: body and tracks; user data without a tag makes it a collision
  // part that is drawn.
  MeshBuilder body;
  body.AddMaterial(MakeMaterial({255, 255, 255, 255}, texture));
  body.Box({0, 0.9f, 0}, {1.3f, 0.45f, 2.8f});
  body.Box({0, 1.25f, 2.2f}, {1.2f, 0.15f, 0.6f});
  body.AddMaterial(MakeMaterial({60, 55, 50, 255}));
  Wheels(body, 1.45f, 5.4f, 5, 0.35f);
  RwFrame* hullPart = TaggedFrame(b, hull, {0, 0, 0}, "");
  b.AddAtomic(hullPart, body.Build());
  // Turret, gun and their frames.
  RwFrame* turret = TaggedFrame(b, hull, {0, 1.35f, -0.2f}, "100 0 360");
  b.AddAtomic(turret, Boxes(MakeMaterial({255, 255, 255, 255}, texture), {{{0, 0.4f, 0}, {0.95f, 0.4f, 1.2f}}}));
  RwFrame* gun = TaggedFrame(b, turret, {0, 0.45f, 1.2f}, "200");
  MeshBuilder barrel;
  barrel.AddMaterial(MakeMaterial({70, 70, 65, 255}));
  barrel.Box({0, 0, 1.3f}, {0.09f, 0.09f, 1.3f});
  b.AddAtomic(gun, barrel.Build());
  TaggedFrame(b, gun, {0, 0, 2.7f}, "505 " + std::to_string(kTankWeapons[side].gun));
  TaggedFrame(b, turret, {0.35f, 0.45f, 1.2f}, "500 " + std::to_string(kTankWeapons[side].secondary));
  // The commander in his hatch.
  RwFrame* crew = TaggedFrame(b, turret, {-0.4f, 0.8f, -0.4f}, "1 0.5");
  b.AddAtomic(crew, Boxes(MakeMaterial({90, 85, 60, 255}), {{{0, 0.25f, 0}, {0.2f, 0.25f, 0.2f}}}));
  // The collision box: hidden, and the part segment queries meet.
  RwFrame* box = TaggedFrame(b, hull, {0, 0, 0}, "2000");
  b.AddAtomic(box, Boxes(MakeMaterial({255, 0, 255, 255}), {{{0, 1.1f, 0}, {1.5f, 1.1f, 2.9f}}}));
  TaggedFrame(b, nullptr, {0, 2.8f, 0}, "510");
  TaggedFrame(b, nullptr, {0, 3.4f, 0}, "511");
  return b.Take();
}

RpClump* BuildAntitankGun(int32_t side) {
  ModelBuilder b;
  RwFrame* carriage = Hull(b);
  MeshBuilder frame;
  frame.AddMaterial(MakeMaterial({255, 255, 255, 255}, "at_gun"));
  frame.Box({0, 0.5f, -1.0f}, {0.12f, 0.08f, 1.2f});   // trail
  frame.Box({0, 0.55f, 0.1f}, {0.5f, 0.1f, 0.25f});    // axle
  frame.Box({0, 0.95f, 0.35f}, {0.8f, 0.45f, 0.04f});  // shield
  frame.AddMaterial(MakeMaterial({40, 40, 40, 255}));
  Wheels(frame, 0.65f, 0.1f, 1, 0.45f);
  b.AddAtomic(TaggedFrame(b, carriage, {0, 0, 0}, ""), frame.Build());
  RwFrame* gun = TaggedFrame(b, carriage, {0, 0.9f, 0.2f}, "200");
  MeshBuilder barrel;
  barrel.AddMaterial(MakeMaterial({70, 75, 65, 255}));
  barrel.Box({0, 0, 0.9f}, {0.07f, 0.07f, 1.1f});
  b.AddAtomic(gun, barrel.Build());
  TaggedFrame(b, gun, {0, 0, 2.0f}, "505 " + std::to_string(kAntitankGuns[side]));
  TaggedFrame(b, nullptr, {0, 1.8f, 0}, "510");
  TaggedFrame(b, nullptr, {0, 2.3f, 0}, "511");
  return b.Take();
}

RpClump* BuildCarrier() {
  ModelBuilder b;
  RwFrame* hull = Hull(b);
  MeshBuilder body;
  body.AddMaterial(MakeMaterial({255, 255, 255, 255}, "us_tank"));
  body.Box({0, 1.0f, 0}, {1.1f, 0.5f, 2.6f});
  body.AddMaterial(MakeMaterial({50, 50, 45, 255}));
  Wheels(body, 1.2f, 4.8f, 3, 0.4f);
  b.AddAtomic(TaggedFrame(b, hull, {0, 0, 0}, ""), body.Build());
  RwFrame* crew = TaggedFrame(b, hull, {0.5f, 1.5f, 0.5f}, "1");
  b.AddAtomic(crew, Boxes(MakeMaterial({90, 85, 60, 255}), {{{0, 0.25f, 0}, {0.2f, 0.25f, 0.2f}}}));
  TaggedFrame(b, hull, {-0.5f, 1.9f, 1.2f}, "500 " + std::to_string(kCarrierGun));
  TaggedFrame(b, nullptr, {0, 2.6f, 0}, "510");
  TaggedFrame(b, nullptr, {0, 3.2f, 0}, "511");
  return b.Take();
}

RpHAnimAnimation* BuildVehicleClip(int32_t number, int32_t frames) {
  return BuildClip(frames, 1, [number](float phase, RtQuat* q, RwV3d* t) {
    const RwV3d xAxis{1, 0, 0};
    float pitch = 0, lift = 0;
    if (number == 2 || number == 19 || number == 3) {
      // Moving: the hull bobs on its tracks.
      lift = 0.02f * std::sin(4 * kPi * phase);
      pitch = 0.5f * std::sin(2 * kPi * phase);
    } else if (number == 10 || number == 11) {
      // Firing: the hull rocks back from the shot.
      pitch = -3 * Pulse(phase, 4.0f / 15.0f, 0.15f);
    } else if (number == 12) {
      // Knocked out: it settles, nose down.
      lift = -0.3f * phase;
      pitch = 6 * phase;
    }
    RtQuatSetFromAxisAngle(q, &xAxis, pitch);
    *t = {0, lift, 0};
  });
}

std::vector<ModelFileImage> VehicleModelFiles() {
  std::vector<ModelFileImage> files;
  // Model numbers are the records of the vehicle classes' animation bases.
  const std::pair<const char*, std::function<RpClump*()>> models[] = {
      {"models/vehicle/9001.dff", [] { return BuildTank(0); }},
      {"models/vehicle/9031.dff", [] { return BuildAntitankGun(0); }},
      {"models/vehicle/9061.dff", [] { return BuildCarrier(); }},
      {"models/vehicle/9091.dff", [] { return BuildTank(1); }},
      {"models/vehicle/9121.dff", [] { return BuildAntitankGun(1); }},
  };
  for (const auto& [path, build] : models) files.push_back({path, WriteAndDestroy(build())});
  std::map<int32_t, std::vector<uint8_t>> clips;
  for (int32_t n = 0; n < 30; ++n) {
    clips[n] = WriteAndDestroy(BuildVehicleClip(n, VehicleAnimationFacts(n).frames));
  }
  for (int32_t base : {9000, 9030, 9060, 9090, 9120}) {
    for (int32_t n = 0; n < 30; ++n) {
      files.push_back({"models/vehicle/" + std::to_string(base + n) + ".anm", clips[n]});
    }
  }
  return files;
}

bool WriteVehiclePictures(const InstallDir& dir) {
  bool ok = true;
  ok = WriteTexturePair(dir, "Models", "us_tank.bmp", 32, Checker({95, 100, 60, 255})) && ok;
  ok = WriteTexturePair(dir, "Models", "ge_tank.bmp", 32, Checker({110, 110, 105, 255})) && ok;
  ok = WriteTexturePair(dir, "Models", "at_gun.bmp", 32, Checker({85, 90, 70, 255})) && ok;
  return ok;
}

}  // namespace demodata
