// Placed models: load modes and their part sets, the frame rebuild against
// worked matrices, bone binding and one animation step against worked
// poses, nearest-part hits, bounding volumes, the world flag, mesh copies.
#include <cmath>
#include <fstream>

#include "core/Geometry.h"
#include "core/Updateable.h"
#include "platform/kit/UserData.h"
#include "platform/kit/World.h"
#include "support/TempDir.h"
#include "world/ClumpWrapperClass.h"
#include "world/EnvironmentSystem.h"
#include "world/MeshCopy.h"
#include "world/ModelTestSupport.h"
#include "world/SessionFlagHooks.h"

namespace {

using demodata::MeshBuilder;
using demodata::ModelBuilder;

// Pi, in radians. Half of it serves as a quarter turn heading, and a quarter of it as the 45
// degrees the test clip reaches halfway.
constexpr float kHalfTurn = 3.14159265358979f;

// A kit world, a scratch install directory and helpers that write models
// into it.
class PlacedModelTest : public modeltest::ModelTest {
 protected:
  // Loaded wrappers place their clump in EnvLib_World, so the world has to exist before any load.
  // The box is written with its upper corner first. Pass 0 is the one in which these models move.
  void SetUp() override {
    RwBBox box{{1000, 1000, 1000}, {-1000, -1000, -1000}};
    world_ = RpWorldCreate(&box);
    EnvLib_World = world_;
    UpdatePass = 0;
  }
  void TearDown() override {
    SetSessionFlagHooks({});
    // The global is cleared before the world is destroyed, so nothing can reach a dead world
    // through it.
    EnvLib_World = nullptr;
    RpWorldDestroy(world_);
  }

  // Writes `clump` (destroying it) as `name` in the scratch directory.
  std::string Save(const std::string& name, RpClump* clump) {
    std::vector<uint8_t> bytes = demodata::WriteClump(clump);
    RpClumpDestroy(clump);
    std::ofstream(dir_.path() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The bare name is enough for loading, because inDir_ makes the scratch directory the current
    // one.
    return name;
  }

  // Five atomics in a row along x: A with no user data, B with an empty
  // text, C tagged 2000, D tagged 17, E tagged "2000 9".
  RpClump* TaggedRow(bool withCollisionTags = true) {
    // With withCollisionTags false, both tags that contain 2000 become "5", so the row keeps its
    // user data but nowhere mentions 2000. The boxes reach 0.5 each way and stand at x 0, 2, 4, 6
    // and 8.
    ModelBuilder b;
    const char* tags[5] = {nullptr, "", "2000", "17", "2000 9"};
    for (int i = 0; i < 5; ++i) {
      RwFrame* f = b.AddFrame(nullptr, {2.0f * i, 0, 0});
      const char* tag = tags[i];
      if (tag && !withCollisionTags && std::string(tag).find("2000") != std::string::npos) tag = "5";
      // A null tag adds no user data at all, while an empty one adds an entry with no text. The
      // tagged load mode treats the two differently: it skips A and takes B.
      if (tag) ModelBuilder::TagText(f, tag);
      b.AddAtomic(f, modeltest::BoxGeometry(0.5f, modeltest::Colour(10, 20, 30)));
    }
    return b.Take();
  }

  RpWorld* world_ = nullptr;
  // Must be declared before inDir_, which is initialised from its path.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir inDir_{dir_.path()};
};

// Turns each part back into the position of its atomic in the clump, in part order, so that a part
// set can be compared with a plain list of numbers.
std::vector<int> PartIndices(const ClumpWrapperClass& w) {
  std::vector<int> out;
  for (int32_t i = 0; i < w.PartCount(); ++i) {
    const auto& atomics = w.Clump()->atomics;
    out.push_back(static_cast<int>(std::find(atomics.begin(), atomics.end(), w.Part(i).atomic) - atomics.begin()));
  }
  return out;
}

TEST_F(PlacedModelTest, EachLoadModeChoosesItsParts) {
  const std::string tagged = Save("row.dff", TaggedRow());
  const std::string plain = Save("plain.dff", TaggedRow(false));
  struct Case {
    const char* file;
    int32_t mode;
    std::vector<int> parts;
    uint32_t flags;
  };
  // Mode 7 takes every atomic, just as kAllAtomics does. In the tagged mode one 2000 anywhere in
  // the file switches to the selective rule; without any, the whole row is taken.
  const Case cases[] = {
      {"row.dff", ClumpWrapperClass::kAllAtomics, {0, 1, 2, 3, 4}, ClumpWrapperClass::kInWorld},
      {"row.dff", 7, {0, 1, 2, 3, 4}, ClumpWrapperClass::kInWorld},
      {"row.dff", ClumpWrapperClass::kNoParts, {}, ClumpWrapperClass::kInWorld},
      {"row.dff",
       ClumpWrapperClass::kNoPartsSeeThrough,
       {},
       ClumpWrapperClass::kInWorld | ClumpWrapperClass::kSeeThroughAll},
      // Tagged: the untagged user data and the 2000s; not the atomic
      // without user data nor the one tagged otherwise.
      {"row.dff", ClumpWrapperClass::kTaggedParts, {1, 2, 4}, ClumpWrapperClass::kInWorld},
      // No 2000 anywhere: every atomic.
      {"plain.dff", ClumpWrapperClass::kTaggedParts, {0, 1, 2, 3, 4}, ClumpWrapperClass::kInWorld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " mode " << c.mode);
    ClumpWrapperClass w;
    ASSERT_TRUE(w.LoadClump(c.file, c.mode));
    EXPECT_EQ(PartIndices(w), c.parts);
    EXPECT_EQ(w.Flags(), c.flags);
    // One sphere for each part and one for the whole model, so 6 for the full row and 1 when there
    // are no parts.
    EXPECT_EQ(w.Spheres().Count(), static_cast<int32_t>(c.parts.size()) + 1);
    // A box has 12 triangles: 60 for five parts, 36 for three. With no parts the total is 0,
    // although the clump still holds its atomics.
    EXPECT_EQ(w.TriangleTotal(), 12 * static_cast<int32_t>(c.parts.size()));
    EXPECT_EQ(RpWorldGetNumClumps(world_), 1);
    // The flags are separate from the part list. Atomic 2, tagged 2000, is a part although its
    // flags are 0, so it is neither drawn nor tested by the kit. Atomic 3 is drawn but is not a
    // part.
    if (c.mode == ClumpWrapperClass::kTaggedParts && c.file == tagged) {
      const auto& a = w.Clump()->atomics;
      EXPECT_EQ(RpAtomicGetFlags(a[0]), static_cast<RwUInt32>(rpATOMICRENDER | rpATOMICCOLLISIONTEST));
      EXPECT_EQ(RpAtomicGetFlags(a[1]), static_cast<RwUInt32>(rpATOMICRENDER | rpATOMICCOLLISIONTEST));
      EXPECT_EQ(RpAtomicGetFlags(a[2]), 0u);
      EXPECT_EQ(RpAtomicGetFlags(a[3]), static_cast<RwUInt32>(rpATOMICRENDER));
      // "2000 9": the last token decides the flags.
      EXPECT_EQ(RpAtomicGetFlags(a[4]), static_cast<RwUInt32>(rpATOMICRENDER));
    }
    // Keeps the count of clumps in the world at 1 for the next case.
    w.RemoveFromWorld();
  }
  (void)plain;
}

// The same row in the same mode gives parts 1, 2 and 4 when it is loaded from a file, but all five
// here.
TEST_F(PlacedModelTest, FromMemoryThePartsAreEveryAtomicButTheTagsStillSetFlags) {
  RpClump* row = TaggedRow();
  std::vector<uint8_t> bytes = demodata::WriteClump(row);
  RpClumpDestroy(row);
  // Allocated with malloc and not freed here: the load takes the block over and sets its start to
  // null.
  RwMemory block{static_cast<uint8_t*>(std::malloc(bytes.size())), static_cast<uint32_t>(bytes.size())};
  std::memcpy(block.start, bytes.data(), bytes.size());
  ClumpWrapperClass w;
  ASSERT_TRUE(w.LoadClumpFromMemory(&block, false, ClumpWrapperClass::kTaggedParts));
  EXPECT_EQ(block.start, nullptr);
  EXPECT_EQ(PartIndices(w), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(RpAtomicGetFlags(w.Clump()->atomics[2]), 0u);
  // There is no file, so there is no name to keep.
  EXPECT_STREQ(w.Name(), "");
  w.RemoveFromWorld();
}

TEST_F(PlacedModelTest, AFileThatCannotBeReadLeavesTheWrapperEmptyWithItsName) {
  const std::string file = Save("one.dff", TaggedRow());
  ClumpWrapperClass w;
  ASSERT_TRUE(w.LoadClump(file.c_str(), -1));
  // Reloading with its own name works: the name is copied first.
  ASSERT_TRUE(w.LoadClump(w.Name(), -1));
  EXPECT_STREQ(w.Name(), "one.dff");
  // A failed load is not without effect: the clump held before leaves the wrapper and the world,
  // and the new name replaces the old one.
  EXPECT_FALSE(w.LoadClump("missing.dff", -1));
  EXPECT_EQ(w.Clump(), nullptr);
  EXPECT_STREQ(w.Name(), "missing.dff");
  EXPECT_EQ(w.Flags() & ClumpWrapperClass::kInWorld, 0u);
  EXPECT_EQ(RpWorldGetNumClumps(world_), 0);
}

// The frame rebuild, worked by hand: p' = p Rz(roll) Rx(pitch) R-y(h + 180)
// + position, with row vectors and counter-clockwise rotations.
struct M3 {
  // m[row][column]. The rows are the images of the x, y and z axes, which the frame matrix calls
  // right, up and at.
  float m[3][3];
};
// With row vectors the left factor acts first: Mul(a, b) turns by a and then by b.
M3 Mul(const M3& a, const M3& b) {
  // Has to start at zero, because the loop adds into it.
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}
// Row-vector rotation by `a` radians about a unit axis.
M3 Rotation(float x, float y, float z, float a) {
  // The axis-angle formula, which holds for an axis of length 1. A quarter turn about z gives
  // first row (0, 1, 0), so x goes to +y, counter-clockwise.
  const float c = std::cos(a), s = std::sin(a), t = 1 - c;
  // Column-vector form, transposed.
  const float col[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                           {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                           {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = col[j][i];
  return r;
}

TEST_F(PlacedModelTest, TheFrameIsRebuiltFromRollPitchHeadingAndPosition) {
  const std::string file = Save("one.dff", TaggedRow());
  struct Case {
    float heading, pitch, roll;
    RwV3d position;
  };
  // The first case leaves just the built-in half turn. In the last, heading plus half turn is
  // about 9.04, more than a full turn, so the result must not depend on the angle staying within
  // one.
  const Case cases[] = {{0, 0, 0, {0, 0, 0}},
                        {0.7f, 0, 0, {1, 2, 3}},
                        {1.2f, 0.3f, -0.4f, {-5, 0.5f, 40}},
                        {5.9f, -0.2f, 0.1f, {100, -3, 7}}};
  for (const Case& c : cases) {
    ClumpWrapperClass w;
    ASSERT_TRUE(w.LoadClump(file.c_str(), -1));
    w.SetHeading(c.heading);
    w.SetPitch(c.pitch);
    w.SetRoll(c.roll);
    w.SetPosition(c.position);
    // The setters only store values; the frame is rebuilt in the update.
    w.Update(0.035f);
    // The order matters: roll first, then pitch, then heading with the half turn added. The
    // heading turns about -y, so it runs opposite to a counter-clockwise turn about y.
    const M3 expected =
        Mul(Mul(Rotation(0, 0, 1, c.roll), Rotation(1, 0, 0, c.pitch)), Rotation(0, -1, 0, c.heading + kHalfTurn));
    const RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(w.Clump()));
    const RwV3d* rows[3] = {&m->right, &m->up, &m->at};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(rows[i]->x, expected.m[i][0], 1e-5f);
      EXPECT_NEAR(rows[i]->y, expected.m[i][1], 1e-5f);
      EXPECT_NEAR(rows[i]->z, expected.m[i][2], 1e-5f);
    }
    EXPECT_FLOAT_EQ(m->pos.x, c.position.x);
    EXPECT_FLOAT_EQ(m->pos.z, c.position.z);
    // The whole-model sphere follows the position; part 1 sits at its
    // atomic's frame, turned with the model.
    EXPECT_FLOAT_EQ(w.Spheres().Root().x, c.position.x);
    // Part 1 is atomic B, 2 along x in the model, so its centre is the position plus twice the
    // first row. With all angles zero that row is (-1, 0, 0) and the centre lies at x -2.
    const SphereTreeNode* part = w.Part(1).node;
    EXPECT_NEAR(part->x, c.position.x + 2 * expected.m[0][0], 1e-4f);
    EXPECT_NEAR(part->z, c.position.z + 2 * expected.m[0][2], 1e-4f);
    w.RemoveFromWorld();
  }
}

TEST_F(PlacedModelTest, WithZeroAnglesTheModelFacesTheOtherWayFromItsFile) {
  ClumpWrapperClass w;
  ASSERT_TRUE(w.LoadClump(Save("one.dff", TaggedRow()).c_str(), -1));
  w.Update(0.035f);
  const RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(w.Clump()));
  // The half turn about the vertical reverses x and z and leaves y alone.
  EXPECT_NEAR(m->right.x, -1, 1e-6f);
  EXPECT_NEAR(m->at.z, -1, 1e-6f);
  EXPECT_NEAR(m->up.y, 1, 1e-6f);
  RwV3d forward, right;
  // No update follows, so forward and right come from the stored heading and not from the frame. A
  // quarter turn faces +x, with +z to the right.
  w.SetHeading(kHalfTurn / 2);
  w.GetForward(&forward);
  w.GetRight(&right);
  EXPECT_NEAR(forward.x, 1, 1e-6f);
  EXPECT_NEAR(right.z, 1, 1e-6f);
  w.RemoveFromWorld();
}

TEST_F(PlacedModelTest, NothingMovesWhilePausedOrOutsideTheEarlyPass) {
  ClumpWrapperClass w;
  ASSERT_TRUE(w.LoadClump(Save("one.dff", TaggedRow()).c_str(), -1));
  // This puts the wrapper in the early pass, which is why UpdatePass 0 moves it and 1 does not.
  EXPECT_TRUE(w.early);
  w.Update(0.035f);
  // Stays pending through both blocked updates and reaches the frame in the first one that is
  // allowed.
  w.SetPosition({50, 0, 0});
  // Static so that the hook's lambda can read it without a capture. It keeps its value between
  // runs, so it is set again here.
  static bool paused;
  paused = true;
  SessionFlagHooks session;
  session.paused = [] { return paused; };
  SetSessionFlagHooks(session);
  w.Update(0.035f);
  EXPECT_FLOAT_EQ(RwFrameGetMatrix(RpClumpGetFrame(w.Clump()))->pos.x, 0);
  paused = false;
  // No longer paused, so this time the pass alone holds the model back.
  UpdatePass = 1;
  w.Update(0.035f);
  EXPECT_FLOAT_EQ(RwFrameGetMatrix(RpClumpGetFrame(w.Clump()))->pos.x, 0);
  UpdatePass = 0;
  w.Update(0.035f);
  EXPECT_FLOAT_EQ(RwFrameGetMatrix(RpClumpGetFrame(w.Clump()))->pos.x, 50);
  w.RemoveFromWorld();
}

TEST_F(PlacedModelTest, ASegmentHitsTheNearestPartsCentreAndTiesKeepTheFirst) {
  ClumpWrapperClass w;
  ASSERT_TRUE(w.LoadClump(Save("row.dff", TaggedRow()).c_str(), -1));
  w.Update(0.035f);  // parts along -x after the half turn: centres x = 0, -2, -4, -6, -8
  // The hit list is global and each hit raises the count, so it is set to zero before each
  // measurement.
  CollisionHitCount = 0;
  // The nearest centre to x -20 is that of the last part, at -8. The point recorded is the part's
  // centre, not the place where the segment enters its sphere, about 0.87 earlier.
  EXPECT_TRUE(w.FindAgainstLine({-20, 0, 0}, {20, 0, 0}));
  ASSERT_EQ(CollisionHitCount, 1);
  EXPECT_EQ(CollisionHitList[0].tag, &w);
  EXPECT_NEAR(CollisionHitList[0].x, -8, 1e-5f);
  // Two parts at the same distance from the start: the first part's wins.
  CollisionHitCount = 0;
  // From x -3 the parts at -2 and -4 are both 1 away. Part 1, at -2, comes first in the list and
  // is kept.
  EXPECT_TRUE(w.FindAgainstLine({-3, 0, 0}, {3, 0, 0}));
  EXPECT_NEAR(CollisionHitList[0].x, -2, 1e-5f);
  // Beside the whole-model sphere: nothing, and nothing recorded.
  CollisionHitCount = 0;
  EXPECT_FALSE(w.FindAgainstLine({0, 50, -50}, {0, 50, 50}));
  EXPECT_FALSE(w.HitsLine({0, 50, -50}, {0, 50, 50}));
  // HitsLine gives the answer alone: the count checked below is still 0 after a hit.
  EXPECT_TRUE(w.HitsLine({-20, 0, 0}, {20, 0, 0}));
  EXPECT_EQ(CollisionHitCount, 0);
  w.RemoveFromWorld();
  // Without parts the whole-model test can pass but nothing is ever hit.
  ClumpWrapperClass none;
  // Only the whole-model sphere exists here, and it can rule a segment out but never supplies a
  // hit.
  ASSERT_TRUE(none.LoadClump("row.dff", ClumpWrapperClass::kNoParts));
  none.Update(0.035f);
  EXPECT_FALSE(none.FindAgainstLine({-20, 0, 0}, {20, 0, 0}));
  none.RemoveFromWorld();
}

TEST_F(PlacedModelTest, TheBoundingBoxAndRadiusComeFromTheAtomicsSpheres) {
  ModelBuilder b;
  b.AddPart({3, 0, 0}, modeltest::BoxGeometry(1, modeltest::Colour(1, 1, 1)));
  b.AddPart({-1, 2, 0}, modeltest::BoxGeometry(1, modeltest::Colour(1, 1, 1)));
  ClumpWrapperClass w;
  // Placed before loading, to show which volumes follow the position: the box stays in model
  // space, its upper x being 3 + r and not 13 + r, while the root sphere is centred on x 10.
  w.SetPosition({10, 0, 0});
  ASSERT_TRUE(w.LoadClump(Save("two.dff", b.Take()).c_str(), -1));
  // Each box's sphere has radius sqrt(3); the model was placed at x 10.
  const float r = std::sqrt(3.0f);
  RwBBox box;
  w.GetBoundingBox(&box);
  EXPECT_NEAR(box.sup.x, 3 + r, 1e-5f);
  EXPECT_NEAR(box.inf.x, -1 - r, 1e-5f);
  EXPECT_NEAR(box.sup.y, 2 + r, 1e-5f);
  EXPECT_NEAR(box.inf.z, -r, 1e-5f);
  // The box sizes with both spheres included: x runs from -1 - r to 3 + r, which is 4 + 2r = 7.46.
  // The radius is half the diagonal of 7.46, 5.46 and 3.46, about 4.94.
  const float dx = 4 + 2 * r, dy = 2 + 2 * r, dz = 2 * r;
  EXPECT_NEAR(w.GetBoundingRadius(), 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz), 1e-4f);
  EXPECT_FLOAT_EQ(w.Spheres().Root().x, 10);
  w.RemoveFromWorld();
}

// Two bones: a root bone at (0, 1, 0) and a child 1 above it; the clip
// turns the child from 0 to 90 degrees about z over one second.
RpClump* TwoBones() {
  ModelBuilder b;
  demodata::Skeleton s = demodata::BuildSkeleton(b.Root(), {{-1, {0, 1, 0}, 5}, {0, {0, 1, 0}, 6}});
  MeshBuilder mesh;
  mesh.AddMaterial(modeltest::Colour(1, 1, 1));
  // Has to come before the box, so that the box's vertices are bound to the child bone.
  mesh.FollowBone(1);
  // Centred on y 2.5 and reaching 0.5 each way, so it stands on the child's joint at y 2 and ends
  // at 3.
  mesh.Box({0, 2.5f, 0}, {0.1f, 0.5f, 0.1f});
  b.AddAtomic(b.Root(), mesh.Build(2, s.inverseBind.data()));
  return b.Take();
}

std::vector<uint8_t> TurnClip() {
  // Two bones with two key frames each. Frames 0 and 1 are the bones at time 0, frames 2 and 3 the
  // same bones at time 1.
  RpHAnimAnimation* a = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, 4, 0, 1.0f);
  const RwV3d z{0, 0, 1};
  for (int k = 0; k < 4; ++k) {
    RpHAnimStdKeyFrame& f = a->frames[k];
    // Links a key to the earlier one of the same bone: frame 2 to 0 and frame 3 to 1. The first
    // key of each bone has none, so -1.
    f.prevFrame = k < 2 ? -1 : k - 2;
    f.time = k < 2 ? 0.0f : 1.0f;
    // The angle is in degrees. Only the child's last key is turned, so the root bone stays still.
    RtQuatSetFromAxisAngle(&f.q, &z, k == 3 ? 90.0f : 0.0f);
    // The same offset from the parent as in the rest pose, so the clip turns the child without
    // shifting it.
    f.t = {0, 1, 0};
  }
  RpHAnimAnimationMakeIndex(a);
  std::vector<uint8_t> bytes = demodata::WriteAnimation(a);
  RpHAnimAnimationDestroy(a);
  return bytes;
}

TEST_F(PlacedModelTest, AnAnimationBindsToTheBonesAndOneStepGivesTheWorkedPose) {
  std::vector<uint8_t> clip = TurnClip();
  // Written to the current directory, which is the scratch one, so the setter finds it by its bare
  // name.
  std::ofstream("turn.anm", std::ios::binary).write(reinterpret_cast<const char*>(clip.data()), clip.size());
  ClumpWrapperClass w;
  ASSERT_TRUE(w.LoadClump(Save("bones.dff", TwoBones()).c_str(), -1));
  ASSERT_TRUE(w.SetAnimationFromFile("turn.anm"));
  EXPECT_TRUE(w.Flags() & ClumpWrapperClass::kAnimated);
  RpHAnimHierarchy* h = w.Hierarchy();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->currentAnim, w.Animation());
  EXPECT_EQ(RpSkinAtomicGetHAnimHierarchy(w.Clump()->atomics[0]), h);
  // Both bits are needed for what is read below: the bones' frames have to be written, and their
  // world matrices brought up to date.
  EXPECT_EQ(h->flags & (rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS),
            rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS);
  ASSERT_NE(h->nodeInfo[1].pFrame, nullptr);
  // One step of half a second: the child has turned 45 degrees.
  RpHAnimHierarchyAddAnimTime(h, 0.5f);
  RpHAnimHierarchyUpdateMatrices(h);
  const RwMatrix* ltm = RwFrameGetLTM(h->nodeInfo[1].pFrame);
  // At 45 degrees sine and cosine are equal, about 0.7071, so one value serves for right (c, c)
  // and up (-c, c).
  const float c = std::cos(kHalfTurn / 4);
  EXPECT_NEAR(ltm->right.x, c, 1e-5f);
  EXPECT_NEAR(ltm->right.y, c, 1e-5f);
  EXPECT_NEAR(ltm->up.x, -c, 1e-5f);
  // The child turns about its own joint, so the joint stays at 1 + 1 = 2.
  EXPECT_NEAR(ltm->pos.y, 2, 1e-5f);
  EXPECT_NEAR(h->pMatrixArray[1].up.y, c, 1e-5f);
  // Drawn skinned: the box's top end swings to -x.
  std::vector<RwV3d> skinned(static_cast<size_t>(w.Clump()->atomics[0]->geometry->numVertices));
  ASSERT_TRUE(RpSkinAtomicComputeVertices(w.Clump()->atomics[0], skinned.data(), nullptr));
  float minX = 0;
  for (const RwV3d& v : skinned) minX = std::min(minX, v.x);
  // The top is 1 above the joint, so its far corner moves to about -0.71 - 0.07 = -0.78.
  // Unskinned, the box reaches no further than -0.1.
  EXPECT_LT(minX, -0.5f);
  RpHAnimAnimationDestroy(w.Animation());
  w.RemoveFromWorld();
}

TEST_F(PlacedModelTest, AnimationSettersFailAndSucceedAsTheirInputAllows) {
  std::vector<uint8_t> clip = TurnClip();
  ClumpWrapperClass plain;
  ASSERT_TRUE(plain.LoadClump(Save("plain.dff", TaggedRow()).c_str(), -1));
  // No hierarchy: true, and not animated.
  RwMemory block{clip.data(), static_cast<uint32_t>(clip.size())};
  // The block is used again further down, so unlike a clump block it has to survive the load with
  // its contents unchanged.
  EXPECT_TRUE(plain.SetAnimationFromMemory(&block));
  EXPECT_EQ(plain.Flags() & ClumpWrapperClass::kAnimated, 0u);
  RpHAnimAnimationDestroy(plain.Animation());
  plain.RemoveFromWorld();

  ClumpWrapperClass w;
  ASSERT_TRUE(w.LoadClump(Save("bones.dff", TwoBones()).c_str(), -1));
  // An unreadable file: false, the animated flag set, nothing bound.
  EXPECT_FALSE(w.SetAnimationFromFile("missing.anm"));
  // The flag therefore does not prove that there is a hierarchy to use; after a failed read it is
  // set while Hierarchy() is null.
  EXPECT_TRUE(w.Flags() & ClumpWrapperClass::kAnimated);
  EXPECT_EQ(w.Hierarchy(), nullptr);
  // A block without an animation and none held: false.
  std::vector<uint8_t> junk(64, 7);
  RwMemory empty{junk.data(), static_cast<uint32_t>(junk.size())};
  EXPECT_FALSE(w.SetAnimationFromMemory(&empty));
  EXPECT_EQ(w.Animation(), nullptr);
  // Then with one held: that one is bound again.
  ASSERT_TRUE(w.SetAnimationFromMemory(&block));
  RpHAnimAnimation* held = w.Animation();
  // True although this block holds nothing: the result says that an animation is bound, not that a
  // new one was read.
  EXPECT_TRUE(w.SetAnimationFromMemory(&empty));
  EXPECT_EQ(w.Animation(), held);
  EXPECT_EQ(w.Hierarchy()->currentAnim, held);
  // An animation chunk that cannot be read (a wrong version): false, and
  // the held animation stays bound.
  std::vector<uint8_t> damaged = clip;
  // Byte 12 is the first after the 12-byte RenderWare chunk header. The chunk is still found,
  // unlike in the junk block, but its content is refused.
  damaged[12] ^= 0xFF;
  RwMemory bad{damaged.data(), static_cast<uint32_t>(damaged.size())};
  EXPECT_FALSE(w.SetAnimationFromMemory(&bad));
  EXPECT_EQ(w.Animation(), held);
  EXPECT_EQ(w.Hierarchy()->currentAnim, held);
  // The failed read neither replaced nor freed the held animation, so it is destroyed here exactly
  // once.
  RpHAnimAnimationDestroy(held);
  w.RemoveFromWorld();
}

TEST_F(PlacedModelTest, WorldFlagsFollowAddRemoveUnloadAndRelease) {
  const std::string file = Save("one.dff", TaggedRow());
  ClumpWrapperClass w;
  ASSERT_TRUE(w.LoadClump(file.c_str(), -1));
  EXPECT_EQ(RpClumpGetWorld(w.Clump()), world_);
  w.RemoveFromWorld();
  EXPECT_EQ(w.Flags() & ClumpWrapperClass::kInWorld, 0u);
  EXPECT_EQ(RpWorldGetNumClumps(world_), 0);
  w.AddToWorld();
  // Adding twice must not list the clump twice; the count below stays at 1.
  w.AddToWorld();
  EXPECT_EQ(RpWorldGetNumClumps(world_), 1);
  // Releasing gives up the clump and its place in the world but keeps the name and the part list.
  // Unloading, further down, clears all of these and the flags.
  w.ReleaseClump();
  EXPECT_EQ(w.Clump(), nullptr);
  EXPECT_STREQ(w.Name(), "one.dff");
  EXPECT_EQ(w.PartCount(), 5);
  EXPECT_EQ(RpWorldGetNumClumps(world_), 0);
  ASSERT_TRUE(w.LoadClump(file.c_str(), -1));
  w.UnloadClump();
  EXPECT_STREQ(w.Name(), "");
  EXPECT_EQ(w.PartCount(), 0);
  EXPECT_EQ(w.Flags(), 0u);
}

TEST_F(PlacedModelTest, CleanupDeletesEveryListedWrapperAndSaysWhichWereInTheWorld) {
  const std::string file = Save("one.dff", TaggedRow());
  // Made with new because CleanupAllClumps deletes each listed wrapper. Neither pointer may be
  // used after that call.
  ClumpWrapperClass* a = new ClumpWrapperClass;
  ClumpWrapperClass* b = new ClumpWrapperClass;
  ASSERT_TRUE(a->LoadClump(file.c_str(), -1));
  // A new wrapper goes to the front of the list, so the one made last is the head and leads to the
  // one before it.
  EXPECT_EQ(ClumpWrapperClass::ListHead, b);
  EXPECT_EQ(b->NextWrapper(), a);
  CleanupAllClumps();
  EXPECT_EQ(ClumpWrapperClass::ListHead, nullptr);
  EXPECT_EQ(RpWorldGetNumClumps(world_), 0);
  // Only the first wrapper was loaded, so its file is the one named as still in the world.
  EXPECT_NE(diagnostics_.text().find("CleanupAllClumps() - Clump one.dff was still in world."), std::string::npos);
}

TEST_F(PlacedModelTest, AMeshCopyGroupsTrianglesByMaterialInTriangleOrder) {
  MeshBuilder mesh;
  mesh.AddMaterial(modeltest::Colour(1, 1, 1, "tex_a"));
  mesh.AddMaterial(modeltest::Colour(2, 2, 2));
  mesh.UseMaterial(0);
  mesh.Box({0, 0, 0}, {1, 1, 1});
  RpGeometry* g = mesh.Build();
  // Interleave: triangles 1 and 4 to material 1.
  g->triangles[1].matIndex = 1;
  g->triangles[4].matIndex = 1;
  RpAtomic* atomic = RpAtomicCreate();
  RpAtomicSetGeometry(atomic, g, 0);
  RwTexture* texture = RpMaterialGetTexture(RpGeometryGetMaterial(g, 0));
  // Taken before the copy, to show that the copy holds one reference of its own and that Free
  // gives it back.
  const RwInt32 refs = RwTextureGetRefCount(texture);
  MeshCopy* copy = CopyAtomicMesh(atomic);
  ASSERT_NE(copy, nullptr);
  // Four vertices for each of the six faces, since corners are not shared between faces.
  EXPECT_EQ(copy->vertexCount, 24);
  ASSERT_EQ(copy->groupCount, 2);
  EXPECT_EQ(copy->groups[0].indexCount, 30);
  EXPECT_EQ(copy->groups[1].indexCount, 6);
  EXPECT_EQ(copy->groups[1].indices[0], g->triangles[1].vertIndex[0]);
  EXPECT_EQ(copy->groups[1].indices[5], g->triangles[4].vertIndex[2]);
  // Group 0 holds triangles 0, 2, 3, 5 and so on, so its fourth index is the first corner of
  // triangle 2.
  EXPECT_EQ(copy->groups[0].indices[3], g->triangles[2].vertIndex[0]);
  EXPECT_FLOAT_EQ(copy->vertices[5].nx, g->morphTargets[0].normals[5].x);
  EXPECT_EQ(copy->groups[0].texture, texture);
  EXPECT_EQ(RwTextureGetRefCount(texture), refs + 1);
  copy->Free();
  delete copy;
  EXPECT_EQ(RwTextureGetRefCount(texture), refs);
  // Without texture coordinates there is nothing to copy.
  RpGeometry* bare = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS);
  // The atomic takes its own reference, so the test can drop its own on the next line. The first
  // geometry lives on through the reference from its creation, released at the end.
  RpAtomicSetGeometry(atomic, bare, 0);
  RpGeometryDestroy(bare);
  EXPECT_EQ(CopyAtomicMesh(atomic), nullptr);
  EXPECT_EQ(CopyClumpMesh(nullptr), nullptr);
  RpAtomicDestroy(atomic);
  RpGeometryDestroy(g);
}

TEST(PitchBetweenPoints, IsThePitchOfTheDifference) {
  // The pitch is that of the second point minus the first: (4 - 1, 6 - 2, 3 - 3) = (3, 4, 0).
  EXPECT_FLOAT_EQ(PitchBetweenPoints({1, 2, 3}, {4, 6, 3}), VectorPitch({3, 4, 0}));
}

}  // namespace

namespace {

// Array i gives its element i, and only when it holds texts and has one.
TEST_F(PlacedModelTest, TagTextsComeFromElementIOfArrayIOnly) {
  RwFrame* f = RwFrameCreate();
  const RwInt32 first = RwFrameAddUserDataArray(f, nullptr, rpSTRINGUSERDATA, 1);
  RpUserDataArraySetString(RwFrameGetUserDataArray(f, first), 0, "20 10");
  // Array 1 has a single element, so the element 1 it would be asked for does not exist, although
  // element 0 holds a text.
  const RwInt32 shortOne = RwFrameAddUserDataArray(f, nullptr, rpSTRINGUSERDATA, 1);
  RpUserDataArraySetString(RwFrameGetUserDataArray(f, shortOne), 0, "50");
  // Three elements, so element 2 does exist; the array is passed over because it holds numbers.
  const RwInt32 numbers = RwFrameAddUserDataArray(f, nullptr, rpINTUSERDATA, 3);
  const RwInt32 third = RwFrameAddUserDataArray(f, nullptr, rpSTRINGUSERDATA, 4);
  // Array 3 answers with its fourth element; the three before it are left unset and play no part.
  RpUserDataArraySetString(RwFrameGetUserDataArray(f, third), 3, "2000");
  EXPECT_STREQ(ClumpWrapperClass::TagText(f, first), "20 10");
  EXPECT_EQ(ClumpWrapperClass::TagText(f, shortOne), nullptr);
  EXPECT_EQ(ClumpWrapperClass::TagText(f, numbers), nullptr);
  EXPECT_STREQ(ClumpWrapperClass::TagText(f, third), "2000");
  // Four arrays were added, 0 to 3, so index 4 is the first one past the end.
  EXPECT_EQ(ClumpWrapperClass::TagText(f, 4), nullptr);
  EXPECT_EQ(ClumpWrapperClass::TagText(nullptr, 0), nullptr);
  RwFrameDestroy(f);
}

}  // namespace
