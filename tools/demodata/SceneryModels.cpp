// The scenery models: houses whose atomics carry the wall and roof tags of
// the building code (walls 0-9, 10-19, 20-29 and 30-39 on the four sides,
// roof pieces 50-59, the second tag ten times the damage style) with their
// damaged variants; trees as world objects with one atomic per level of
// detail (integer tag 22000 + level) and the tree renderer's own level
// models; victory flags and explosion debris with their bones and
// animations; water patches; the weather globe; a crate.
#include <cmath>
#include <functional>

#include "core/Geometry.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoModels.h"
#include "tools/demodata/ModelBuilder.h"
#include "tools/demodata/ModelPictures.h"
#include "tools/demodata/ModelWriter.h"

namespace demodata {

namespace {

RpGeometry* BoxGeometry(RpMaterial* material, const RwV3d& centre, const RwV3d& half) {
  MeshBuilder mesh;
  mesh.AddMaterial(material);
  mesh.Box(centre, half);
  return mesh.Build();
}

// One part on a frame of its own, tagged with `tag` (no user data when empty).
void TaggedPart(ModelBuilder& b, const std::string& tag, RpGeometry* geometry) {
  RwFrame* f = b.AddFrame(nullptr, {0, 0, 0});
  if (!tag.empty()) ModelBuilder::TagText(f, tag);
  b.AddAtomic(f, geometry);
}

// ---- Houses ----

constexpr float kHalfWidth = 4.0f;
constexpr float kHalfDepth = 3.0f;
constexpr float kWallHeight = 3.0f;
constexpr float kWallThickness = 0.15f;

RpMaterial* Plaster() { return MakeMaterial({255, 255, 255, 255}, "wall_plaster"); }

}  // namespace

RpClump* BuildHouse(int32_t damageState, int32_t style) {
  ModelBuilder b;
  const std::string second = " " + std::to_string(style * 10);
  // How much of each wall stands in this state.
  const float height = damageState == 0 ? kWallHeight : damageState == 1 ? kWallHeight * 0.75f : kWallHeight * 0.3f;
  // The sides as the building code turns them: its wall tags 0-9 face the
  // model's back (+z of the file), 10-19 its -x side, 20-29 its front, 30-39
  // its +x side, each seen from inside.
  TaggedPart(b, "0" + second,
             BoxGeometry(Plaster(), {0, height / 2, kHalfDepth}, {kHalfWidth, height / 2, kWallThickness}));
  TaggedPart(b, "10" + second,
             BoxGeometry(Plaster(), {-kHalfWidth, height / 2, 0}, {kWallThickness, height / 2, kHalfDepth}));
  TaggedPart(b, "20" + second,
             BoxGeometry(Plaster(), {0, height / 2, -kHalfDepth}, {kHalfWidth, height / 2, kWallThickness}));
  TaggedPart(b, "30" + second,
             BoxGeometry(Plaster(), {kHalfWidth, height / 2, 0}, {kWallThickness, height / 2, kHalfDepth}));
  // The floor has no tag.
  TaggedPart(b, "", BoxGeometry(MakeMaterial({120, 100, 80, 255}), {0, 0.05f, 0}, {kHalfWidth, 0.05f, kHalfDepth}));
  if (damageState == 0) {
    // Two roof slopes.
    for (int32_t side = -1; side <= 1; side += 2) {
      MeshBuilder roof;
      roof.AddMaterial(MakeMaterial({255, 255, 255, 255}, "roof_tiles"));
      roof.Box({0, kWallHeight + 0.8f, side * kHalfDepth / 2}, {kHalfWidth + 0.3f, 0.1f, kHalfDepth / 2 + 0.3f});
      TaggedPart(b, std::to_string(side < 0 ? 50 : 51) + second, roof.Build());
    }
    TaggedPart(b, "52" + second,
               BoxGeometry(MakeMaterial({160, 70, 50, 255}), {0, kWallHeight + 0.4f, 0}, {kHalfWidth, 0.4f, 0.2f}));
  } else {
    // Rubble inside.
    TaggedPart(b, "",
               BoxGeometry(MakeMaterial({255, 255, 255, 255}, "rubble"), {0.5f, 0.4f, 0.3f}, {2.0f, 0.4f, 1.5f}));
  }
  return b.Take();
}

RpClump* BuildTreeObject(int32_t levels) {
  ModelBuilder b;
  for (int32_t level = 0; level < levels; ++level) {
    MeshBuilder mesh;
    mesh.AddMaterial(MakeMaterial({255, 255, 255, 255}, "tree_bark"));
    mesh.Cylinder({0, 0, 0}, 0.3f, 0.2f, 3.0f, 6 - level);
    mesh.AddMaterial(MakeMaterial({255, 255, 255, 255}, "tree_leaves"));
    // Crossed leaf cards, fewer at coarser levels.
    const int32_t cards = std::max(1, 4 - level);
    for (int32_t c = 0; c < cards; ++c) mesh.Card({0, 5.0f, 0}, 3.0f, 3.0f, 180.0f * c / cards);
    RwFrame* f = b.AddFrame(nullptr, {0, 0, 0});
    ModelBuilder::TagInt(f, 22000 + level);
    b.AddAtomic(f, mesh.Build());
  }
  return b.Take();
}

RpClump* BuildTreeLevel(int32_t kind, int32_t level) {
  ModelBuilder b;
  MeshBuilder mesh;
  // One material: the tree renderer draws the mesh with the kind's own
  // picture, wherever it stands on the cards.
  mesh.AddMaterial(MakeMaterial({255, 255, 255, 255}, TreeKindName(kind)));
  const TreeKindSize size = TreeKindSizeOf(kind);
  const int32_t cards = 2 + level / 2;
  for (int32_t c = 0; c < cards; ++c) {
    mesh.Card({0, size.height / 2, 0}, size.halfWidth, size.height / 2, 180.0f * static_cast<float>(c) / cards);
  }
  b.AddPart({0, 0, 0}, mesh.Build());
  return b.Take();
}

RpClump* BuildVictoryFlag(int32_t owner, bool major) {
  ModelBuilder b;
  const float size = major ? 1.6f : 1.0f;
  const float top = 4.0f * size;
  // A pole bone at the foot and three cloth bones out from the top.
  Skeleton s = BuildSkeleton(
      b.Root(), {{-1, {0, 0, 0}, 1}, {0, {0, top, 0}, 2}, {1, {0.5f * size, 0, 0}, 3}, {2, {0.5f * size, 0, 0}, 4}});
  MeshBuilder mesh;
  mesh.AddMaterial(MakeMaterial({90, 70, 50, 255}));
  mesh.FollowBone(0);
  mesh.Box({0, top / 2, 0}, {0.05f, top / 2, 0.05f});
  mesh.AddMaterial(MakeMaterial({255, 255, 255, 255}, "vflag_" + std::to_string(owner)));
  for (int32_t part = 0; part < 3; ++part) {
    mesh.FollowBone(part + 1);
    mesh.Card({(0.25f + 0.5f * part) * size, top - 0.4f * size, 0}, 0.25f * size, 0.4f * size, 0);
  }
  b.AddAtomic(b.Root(), mesh.Build(4, s.inverseBind.data()));
  return b.Take();
}

RpHAnimAnimation* BuildFlagClip() {
  return BuildClip(45, 4, [](float phase, RtQuat* q, RwV3d* t) {
    const RwV3d yAxis{0, 1, 0};
    const RwV3d offsets[4] = {{0, 0, 0}, {0, 4.0f, 0}, {0.5f, 0, 0}, {0.5f, 0, 0}};
    for (int32_t i = 0; i < 4; ++i) {
      // The cloth waves, each bone a little behind the one before.
      const float angle = i == 0 ? 0 : 15 * std::sin(2 * kPi * phase - 0.8f * static_cast<float>(i));
      RtQuatSetFromAxisAngle(&q[i], &yAxis, angle);
      t[i] = offsets[i];
    }
  });
}

RpClump* BuildDebris(int32_t index) {
  ModelBuilder b;
  std::vector<BoneSpec> bones = {{-1, {0, 0, 0}, 1}};
  for (int32_t i = 0; i < 3; ++i) bones.push_back({0, {0, 0, 0}, 2 + i});
  Skeleton s = BuildSkeleton(b.Root(), bones);
  MeshBuilder mesh;
  const uint8_t shade = static_cast<uint8_t>(70 + 20 * index);
  mesh.AddMaterial(MakeMaterial({shade, static_cast<uint8_t>(shade - 10), static_cast<uint8_t>(shade - 20), 255}));
  for (int32_t i = 0; i < 3; ++i) {
    mesh.FollowBone(i + 1);
    const float half = 0.3f + 0.1f * static_cast<float>((index + i) % 3);
    mesh.Box({0, 0, 0}, {half, half * 0.7f, half * 0.8f});
  }
  b.AddAtomic(b.Root(), mesh.Build(4, s.inverseBind.data()));
  return b.Take();
}

RpHAnimAnimation* BuildDebrisClip(int32_t index) {
  // Thirty frames: the pieces fly out and up, tumbling, and fall back.
  return BuildClip(30, 4, [index](float phase, RtQuat* q, RwV3d* t) {
    const RwV3d axis{1, 0.3f, 0.2f};
    RtQuatSetFromAxisAngle(&q[0], &axis, 0);
    t[0] = {0, 0, 0};
    for (int32_t i = 0; i < 3; ++i) {
      const float a = 2 * kPi * (static_cast<float>(i) / 3 + 0.1f * static_cast<float>(index));
      const float speed = 4.0f + static_cast<float>(i);
      const float rise = 10.0f - 2.0f * static_cast<float>(i);
      const float time = phase * 2.0f;
      RtQuatSetFromAxisAngle(&q[i + 1], &axis, 720 * phase * (i % 2 == 0 ? 1 : -1));
      t[i + 1] = {std::sin(a) * speed * time, rise * time - 9.8f * time * time / 2 + 5, std::cos(a) * speed * time};
    }
  });
}

RpClump* BuildWaterPatch(float size) {
  ModelBuilder b;
  MeshBuilder mesh;
  mesh.AddMaterial(MakeMaterial({255, 255, 255, 200}, "water_2_00"));
  mesh.Ground({0, 0, 0}, size / 2, size / 2, size / 10);
  // The water code takes the atomic's frame position as the model's offset.
  b.AddPart({0, 0.05f, 0}, mesh.Build());
  return b.Take();
}

RpClump* BuildWeatherGlobe() {
  ModelBuilder b;
  MeshBuilder mesh;
  mesh.AddMaterial(MakeMaterial({255, 255, 255, 255}, "globe_rain_0"));
  mesh.Sphere({0, 0, 0}, 30.0f, 8, 12, true);
  b.AddPart({0, 0, 0}, mesh.Build());
  return b.Take();
}

RpClump* BuildCrate() {
  ModelBuilder b;
  b.AddPart({0, 0, 0}, BoxGeometry(MakeMaterial({255, 255, 255, 255}, "crate"), {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}));
  return b.Take();
}

std::vector<ModelFileImage> SceneryModelFiles() {
  std::vector<ModelFileImage> files;
  const std::string buildings = "models/Buildings/";
  files.push_back({buildings + "house_a_01.dff", WriteAndDestroy(BuildHouse(0, 0))});
  files.push_back({buildings + "house_a_01d1.dff", WriteAndDestroy(BuildHouse(1, 0))});
  files.push_back({buildings + "house_a_01d2.dff", WriteAndDestroy(BuildHouse(2, 0))});
  files.push_back({buildings + "house_b_01.dff", WriteAndDestroy(BuildHouse(0, 1))});
  files.push_back({buildings + "house_b_01d1.dff", WriteAndDestroy(BuildHouse(1, 1))});
  files.push_back({buildings + "house_kp_01.DFF", WriteAndDestroy(BuildHouse(0, 2))});

  const std::string objects = "models/world_objects/";
  files.push_back({objects + "tree_oak.dff", WriteAndDestroy(BuildTreeObject(4))});
  files.push_back({objects + "tree_fir.dff", WriteAndDestroy(BuildTreeObject(4))});
  files.push_back({objects + "crate.dff", WriteAndDestroy(BuildCrate())});
  files.push_back({objects + "still_water.DFF", WriteAndDestroy(BuildWaterPatch(20))});
  files.push_back({objects + "80_80water.DFF", WriteAndDestroy(BuildWaterPatch(80))});
  for (int32_t type = 2; type <= 4; ++type) {
    files.push_back(
        {objects + "water_" + std::to_string(type) + ".DFF", WriteAndDestroy(BuildWaterPatch(10.0f * type))});
  }
  for (int32_t kind = 0; kind < 36; ++kind) {
    for (int32_t level = 0; level < 5; ++level) {
      files.push_back({"models/trees/" + TreeKindName(kind) + "_" + std::to_string(level) + ".dff",
                       WriteAndDestroy(BuildTreeLevel(kind, level))});
    }
  }

  const std::vector<uint8_t> wave = WriteAndDestroy(BuildFlagClip());
  for (int32_t owner = 0; owner < 3; ++owner) {
    for (int32_t major = 0; major < 2; ++major) {
      const std::string stem = "models/vflags/vflag_" + std::to_string(owner) + std::to_string(major);
      files.push_back({stem + ".dff", WriteAndDestroy(BuildVictoryFlag(owner, major == 1))});
      files.push_back({stem + ".anm", wave});
    }
  }
  for (int32_t i = 0; i < 5; ++i) {
    const std::string stem = "models/vflags/exp_debree_0" + std::to_string(i + 1);
    files.push_back({stem + ".dff", WriteAndDestroy(BuildDebris(i))});
    files.push_back({stem + ".anm", WriteAndDestroy(BuildDebrisClip(i))});
  }
  files.push_back({"models/world/weather_globe_rain_0.dff", WriteAndDestroy(BuildWeatherGlobe())});
  return files;
}

bool WriteSceneryPictures(const InstallDir& dir) {
  bool ok = true;
  ok = WriteTexturePair(dir, "buildings", "wall_plaster.bmp", 32, Checker({215, 200, 170, 255})) && ok;
  ok = WriteTexturePair(dir, "buildings", "roof_tiles.bmp", 32, Checker({170, 70, 50, 255}, 4)) && ok;
  ok = WriteTexturePair(dir, "buildings", "rubble.bmp", 32, Checker({120, 110, 100, 255}, 2)) && ok;
  ok = WriteTexturePair(dir, "Models", "crate.bmp", 32, Checker({150, 110, 60, 255}, 16)) && ok;
  ok = WriteTexturePair(dir, "Trees", "tree_bark.bmp", 32, Checker({90, 70, 50, 255}, 4)) && ok;
  // Leaves: a see-through picture, round clumps on nothing.
  const PixelFunction leaves = [](int32_t x, int32_t y) {
    const int32_t dx = x - 32, dy = y - 32;
    const bool inside = dx * dx + dy * dy < 30 * 30 && ((x / 4 + y / 4) % 5 != 0);
    return Rgba{40, static_cast<uint8_t>(110 + (x * 3 + y) % 50), 40, static_cast<uint8_t>(inside ? 255 : 0)};
  };
  ok = WriteTexturePair(dir, "Trees", "tree_leaves.png", 64, leaves) && ok;
  ok = WriteTreePictures(dir) && ok;
  const Rgba flags[3] = {{80, 100, 60, 255}, {150, 40, 40, 255}, {230, 230, 230, 255}};
  for (int32_t owner = 0; owner < 3; ++owner) {
    ok =
        WriteTexturePair(dir, "Models", "vflag_" + std::to_string(owner) + ".bmp", 32, Checker(flags[owner], 16)) && ok;
  }
  // Water frames: type 0 is still water, 1 the large patch, 2-4 the numbered ones.
  for (int32_t type = 0; type <= 4; ++type) {
    for (int32_t frame = 0; frame < 4; ++frame) {
      const std::string name = "water_" + std::to_string(type) + "_0" + std::to_string(frame) + ".bmp";
      ok = WriteTexturePair(dir, "Water", name, 32,
                            [frame](int32_t x, int32_t y) {
                              const uint8_t wave =
                                  static_cast<uint8_t>(20 * (1 + std::sin((x + y + 8 * frame) * kPi / 16)));
                              return Rgba{30, static_cast<uint8_t>(70 + wave), static_cast<uint8_t>(120 + wave), 255};
                            }) &&
           ok;
    }
  }
  // Weather globe frames with their alpha masks: streaks of rain, flakes of snow.
  for (int32_t frame = 0; frame < 4; ++frame) {
    for (const char* kind : {"rain", "snow"}) {
      const std::string stem = std::string("textures/weatherGlobe/globe_") + kind + "_" + std::to_string(frame);
      const bool rain = kind[0] == 'r';
      ok = WritePicture(dir, stem + ".bmp", 64, [](int32_t, int32_t) { return Rgba{220, 220, 235, 255}; }) && ok;
      ok = WritePicture(dir, stem + "MASK.bmp", 64,
                        [rain, frame](int32_t x, int32_t y) {
                          const bool on = rain ? (x % 8 == 0 && (y + frame * 5) % 16 < 6)
                                               : ((x * 7 + y * 13 + frame * 11) % 37 == 0);
                          const uint8_t v = on ? 255 : 0;
                          return Rgba{v, v, v, 255};
                        }) &&
           ok;
    }
  }
  return ok;
}

}  // namespace demodata
