// Damaged model and animation files: each read fails cleanly (null, the
// kit's error set, nothing left behind - the sanitizer build checks the
// last) or, where the damage is harmless, reads with the damage mended.
#include <functional>

#include "platform/kit/Collision.h"
#include "world/ModelTestSupport.h"

namespace {

using demodata::MeshBuilder;
using demodata::ModelBuilder;
using kittest::Bytes;
using modeltest::FindChunkBody;
using modeltest::ModelTest;
using modeltest::PutInt;
using modeltest::ReadBytes;

// Two parts and a two-bone skinned figure: every list a damaged index can
// point past.
RpClump* Sample(const std::function<void(RpGeometry*)>& spoil = {}, int32_t skinBones = 2) {
  ModelBuilder b;
  demodata::Skeleton s = demodata::BuildSkeleton(b.Root(), {{-1, {0, 1, 0}, 1}, {0, {0, 1, 0}, 2}});
  MeshBuilder figure;
  figure.AddMaterial(modeltest::Colour(10, 20, 30));
  figure.AddMaterial(modeltest::Colour(40, 50, 60));
  figure.FollowBone(0);
  figure.Box({0, 0.5f, 0}, {0.2f, 0.5f, 0.2f});
  // The second box follows the last bone. With skinBones at 3 that is bone 2, which the two-bone
  // hierarchy does not have.
  figure.FollowBone(skinBones - 1);
  figure.UseMaterial(1);
  figure.Box({0, 1.5f, 0}, {0.2f, 0.5f, 0.2f});
  std::vector<RwMatrix> inverse(static_cast<size_t>(skinBones), s.inverseBind[0]);
  RpGeometry* g = figure.Build(skinBones, inverse.data());
  // The finished geometry is spoiled before it is written, so this damage reaches the file through
  // the normal writer and needs no byte offsets.
  if (spoil) spoil(g);
  b.AddAtomic(b.Root(), g);
  b.AddPart({2, 0, 0}, modeltest::BoxGeometry(1, modeltest::Colour(1, 1, 1)));
  return b.Take();
}

std::vector<uint8_t> SampleBytes(const std::function<void(RpGeometry*)>& spoil = {}, int32_t skinBones = 2) {
  RpClump* c = Sample(spoil, skinBones);
  std::vector<uint8_t> bytes = demodata::WriteClump(c);
  RpClumpDestroy(c);
  return bytes;
}

struct DamageCase {
  const char* what;
  std::function<std::vector<uint8_t>()> make;
  int32_t error;
};

TEST_F(ModelTest, DamagedModelFilesFailCleanly) {
  // Each entry damages a fresh file. Offsets count from a chunk's body; its header lies just
  // before, with the size at -8 and the stamp at -4. Chunks of one type are numbered from 0 in
  // file order: struct 0 is the clump's, 1 the frame list's and 3 the first geometry's.
  const DamageCase cases[] = {
      {"a frame whose parent is not an earlier frame",
       [] {
         auto b = SampleBytes();
         // Frame list struct: count, then 56-byte records, parent at +48.
         PutInt(b, FindChunkBody(b, rwID_STRUCT, 1) + 4 + 56 * 2 + 48, 2);
         return b;
       },
       E_RW_BADDATA},
      {"a second root frame",
       [] {
         auto b = SampleBytes();
         PutInt(b, FindChunkBody(b, rwID_STRUCT, 1) + 4 + 56 * 1 + 48, -1);
         return b;
       },
       E_RW_BADDATA},
      {"no frames at all",
       [] {
         auto b = SampleBytes();
         PutInt(b, FindChunkBody(b, rwID_STRUCT, 1), 0);
         return b;
       },
       E_RW_BADDATA},
      {"an atomic's frame index past the frame list",
       [] {
         auto b = SampleBytes();
         const int64_t atomic = FindChunkBody(b, rwID_ATOMIC, 0);
         // The atomic's body opens with a struct chunk, so 12 skips that header and lands on the
         // frame index. The geometry index follows 4 bytes later.
         PutInt(b, atomic + 12, 9);
         return b;
       },
       E_RW_BADDATA},
      {"an atomic's geometry index past the geometry list",
       [] {
         auto b = SampleBytes();
         const int64_t atomic = FindChunkBody(b, rwID_ATOMIC, 1);
         PutInt(b, atomic + 12 + 4, 2);
         return b;
       },
       E_RW_BADDATA},
      {"a triangle vertex index past the vertex list",
       [] { return SampleBytes([](RpGeometry* g) { g->triangles[3].vertIndex[2] = 48; }); }, E_RW_BADDATA},
      {"a triangle material index past the material list",
       [] { return SampleBytes([](RpGeometry* g) { g->triangles[0].matIndex = 2; }); }, E_RW_BADDATA},
      {"a material list sharing a position not read yet",
       [] {
         auto b = SampleBytes();
         // The first material list struct: count 2, then -1, -1.
         PutInt(b, FindChunkBody(b, rwID_MATLIST, 0) + 12 + 4, 1);
         return b;
       },
       E_RW_BADDATA},
      {"skin bones past the hierarchy", [] { return SampleBytes({}, 3); }, E_RW_BADDATA},
      {"a skin bone index past its bones",
       [] {
         auto b = SampleBytes();
         // Skin body: bone count, then four index bytes per vertex.
         b[static_cast<size_t>(FindChunkBody(b, rwID_SKINPLUGIN, 0)) + 4] = 7;
         return b;
       },
       E_RW_BADDATA},
      {"an atomic count larger than the file",
       [] {
         auto b = SampleBytes();
         PutInt(b, FindChunkBody(b, rwID_STRUCT, 0), 1 << 24);
         return b;
       },
       E_RW_BADDATA},
      {"a vertex count larger than its struct",
       [] {
         auto b = SampleBytes();
         PutInt(b, FindChunkBody(b, rwID_STRUCT, 3) + 8, 60000);
         return b;
       },
       E_RW_BADDATA},
      {"pre-instanced geometry",
       [] {
         auto b = SampleBytes();
         const int64_t s = FindChunkBody(b, rwID_STRUCT, 3);
         // The bit is added to the word already there, so the other flags keep describing the data
         // that follows.
         PutInt(b, s, modeltest::GetInt(b, s) | 0x1000000);
         return b;
       },
       E_RW_BADDATA},
      {"a user-data string that runs past its chunk",
       [] {
         ModelBuilder m;
         RwFrame* f = m.AddFrame(nullptr, {0, 0, 0});
         ModelBuilder::TagText(f, "2000");
         m.AddAtomic(f, modeltest::BoxGeometry(1, modeltest::Colour(1, 1, 1)));
         RpClump* c = m.Take();
         auto b = demodata::WriteClump(c);
         RpClumpDestroy(c);
         // Array count, name length 0, format, element count, text length.
         PutInt(b, FindChunkBody(b, rwID_USERDATAPLUGIN, 0) + 16, 4000);
         return b;
       },
       E_RW_BADDATA},
      {"a chunk larger than its parent",
       [] {
         auto b = SampleBytes();
         PutInt(b, FindChunkBody(b, rwID_FRAMELIST, 0) - 8, 1 << 30);
         return b;
       },
       E_RW_READ},
      {"a file cut short",
       [] {
         auto b = SampleBytes();
         // The chunk headers keep their old sizes, so the reader runs out of bytes, which is a
         // read error and not bad data.
         b.resize(b.size() - 30);
         return b;
       },
       E_RW_READ},
      {"a stamp outside the window",
       [] {
         auto b = SampleBytes();
         PutInt(b, FindChunkBody(b, rwID_GEOMETRY, 0) - 4, static_cast<int32_t>(RwChunkPackStamp(0x31002, 0)));
         return b;
       },
       E_RW_BADVERSION},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = c.make();
    ASSERT_FALSE(bytes.empty());
    RwError cleared;
    // Fetching the error also clears it, so the code checked below comes from this read and not
    // from the case before.
    RwErrorGet(&cleared);
    EXPECT_EQ(ReadBytes(bytes), nullptr);
    EXPECT_EQ(kittest::LastErrorCode(), c.error);
  }
  // The sample itself reads.
  RpClump* good = ReadBytes(SampleBytes());
  // If the undamaged sample did not read, the failures above would prove nothing about the damage.
  ASSERT_NE(good, nullptr);
  RpClumpDestroy(good);
}

TEST_F(ModelTest, CollisionSplitCountsThatDoNotFitFailTheRead) {
  // Five leaves need four splits and five leaf records: 84 bytes, and the
  // chunk has 8.
  ModelBuilder m;
  m.AddPart({0, 0, 0}, modeltest::BoxGeometry(1, modeltest::Colour(1, 1, 1)));
  RpClump* c = m.Take();
  auto b = demodata::WriteClump(c);
  RpClumpDestroy(c);
  // Put a collision chunk in place of the geometry's (empty) extension.
  const int64_t ext = FindChunkBody(b, rwID_EXTENSION, 3);
  // The extension must be empty, so that the inserted chunk becomes its whole content and its new
  // size is exactly what was inserted.
  ASSERT_EQ(modeltest::GetInt(b, ext - 8), 0);
  Bytes tree;
  tree.Chunk(rwID_COLLISPLUGIN, Bytes().I32(5).I32(0));
  b.insert(b.begin() + ext, tree.data.begin(), tree.data.end());
  const int32_t grown = static_cast<int32_t>(tree.size());
  PutInt(b, ext - 8, grown);
  // Every enclosing chunk grows by as much: the geometry, the list, the clump.
  for (uint32_t type : {rwID_GEOMETRY, rwID_GEOMETRYLIST, rwID_CLUMP}) {
    // These headers lie before the insertion point, so their offsets have not moved. Left at the
    // old size, a parent would be smaller than its child, and the read could fail for that reason
    // instead of the split counts.
    const int64_t at = FindChunkBody(b, type, 0) - 8;
    PutInt(b, at, modeltest::GetInt(b, at) + grown);
  }
  EXPECT_EQ(ReadBytes(b), nullptr);
  EXPECT_EQ(kittest::LastErrorCode(), E_RW_BADDATA);
}

TEST_F(ModelTest, DamagedAnimationsFailCleanly) {
  struct Case {
    const char* what;
    int32_t count;
    std::vector<int32_t> links;
  };
  // Links are byte offsets over keyframes of 36 bytes, and -1 means none. Three keyframes end at
  // 108, so 36 * 7 = 252 is past them; 72 is the third keyframe, named by the second; 5 is no
  // multiple of 36. The last case claims 40 keyframes but writes three.
  const Case cases[] = {
      {"a link past the keyframes", 3, {-1, -1, 36 * 7}},
      {"a link to a later keyframe", 3, {-1, 72, 0}},
      {"a link that is not a whole keyframe", 3, {-1, -1, 5}},
      {"more keyframes than the file holds", 40, {-1, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes body;
    body.I32(0x100).I32(1).I32(c.count).I32(0).F32(1.0f);
    for (size_t k = 0; k < c.links.size(); ++k) {
      // Nine 4-byte values make one keyframe: time, rotation, position and link. The first two
      // stand at time 0, the third at 1.
      body.F32(k < 2 ? 0.0f : 1.0f).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).I32(c.links[k]);
    }
    Bytes file;
    file.Chunk(rwID_HANIMANIMATION, body);
    // The block only points into file's bytes, so file has to outlive the read.
    RwMemory block{file.data.data(), static_cast<uint32_t>(file.size())};
    EXPECT_EQ(ReadAnimationFromMemory(&block), nullptr);
  }
}

TEST_F(ModelTest, ATextureNameThatLeavesTheInstallDirectoryLeavesTheMaterialUntextured) {
  ModelBuilder m;
  MeshBuilder mesh;
  mesh.AddMaterial(modeltest::Colour(1, 1, 1, "..\\..\\outside"));
  mesh.Box({0, 0, 0}, {1, 1, 1});
  m.AddPart({0, 0, 0}, mesh.Build());
  RpClump* c = m.Take();
  RpClump* read = ReadBytes(demodata::WriteClump(c));
  RpClumpDestroy(c);
  // A refused texture name does not fail the model: the clump still reads, and only the material
  // goes without its texture.
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(RpMaterialGetTexture(RpGeometryGetMaterial(read->atomics[0]->geometry, 0)), nullptr);
  RpClumpDestroy(read);
}

}  // namespace
