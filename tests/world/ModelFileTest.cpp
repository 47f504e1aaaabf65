// The model reader against the demo-data writers: every chunk and plug-in
// written and read back, the version window, the older clump form, material
// sharing, and the plug-ins our writers never write, given as bytes.
#include <cmath>

#include "platform/kit/Collision.h"
#include "platform/kit/FrameAnim.h"
#include "platform/kit/Image.h"
#include "platform/kit/LODAtomic.h"
#include "platform/kit/MeshPartition.h"
#include "platform/kit/PipelineSelection.h"
#include "platform/kit/Texture.h"
#include "support/TempDir.h"
#include "world/AtomicTextPlugin.h"
#include "world/ModelTestSupport.h"

namespace {

using demodata::MeshBuilder;
using demodata::ModelBuilder;
using kittest::Bytes;
using modeltest::ModelTest;
using modeltest::ReadBytes;

// A model using every part of the format our writers write: a frame tree
// with user data of each kind, a bone hierarchy and a skinned, prelit,
// twice-textured geometry with two morph targets, a second atomic sharing a
// geometry, materials shared within a list, textures with their modes and
// an atomic text.
RpClump* RichModel() {
  ModelBuilder b;
  // Body is added before the skeleton, because the round-trip test reaches it as the root's first
  // child and arm as body's child.
  RwFrame* body = b.AddFrame(nullptr, {1, 2, 3});
  const RwV3d yAxis{0, 1, 0};
  // Combining before the existing transform turns the axes by 30 degrees and keeps the position
  // {1, 2, 3}, so the matrix comparison covers more than an identity rotation.
  RwFrameRotate(body, &yAxis, 30, rwCOMBINEPRECONCAT);
  RwFrame* arm = b.AddFrame(body, {0.5f, 0, 0});
  // Two strings are reserved but only the first is set; the second has to come back as null.
  const RwInt32 names = RwFrameAddUserDataArray(body, "tags", rpSTRINGUSERDATA, 2);
  RpUserDataArraySetString(RwFrameGetUserDataArray(body, names), 0, "2000 17");
  // An array without a name, to cover the null name beside the named ones.
  const RwInt32 ints = RwFrameAddUserDataArray(body, nullptr, rpINTUSERDATA, 3);
  for (int i = 0; i < 3; ++i) RpUserDataArraySetInt(RwFrameGetUserDataArray(body, ints), i, 22000 + i);
  const RwInt32 reals = RwFrameAddUserDataArray(arm, "weights", rpREALUSERDATA, 1);
  RpUserDataArraySetReal(RwFrameGetUserDataArray(arm, reals), 0, 0.25f);

  // Each bone gives its parent's index, its offset and its node id: bone 0 is the root with id 7,
  // bone 1 hangs from it with id 9. Both are one unit up from their parent.
  demodata::Skeleton skeleton = demodata::BuildSkeleton(b.Root(), {{-1, {0, 1, 0}, 7}, {0, {0, 1, 0}, 9}});
  const RwInt32 flags = rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED2 |
                        rpGEOMETRYLIGHT | rpGEOMETRYMODULATEMATERIALCOLOR;
  RpGeometry* g = RpGeometryCreate(4, 2, flags);
  g->surfaceProps = {0.5f, 0.25f, 0.75f};
  RpMaterial* red = modeltest::Colour(255, 0, 0, "tex_red");
  RwTextureSetFilterMode(RpMaterialGetTexture(red), rwFILTERLINEARMIPLINEAR);
  RwTextureSetAddressingU(RpMaterialGetTexture(red), rwTEXTUREADDRESSCLAMP);
  RwTextureSetAddressingV(RpMaterialGetTexture(red), rwTEXTUREADDRESSMIRROR);
  RpMaterial* green = modeltest::Colour(0, 255, 0);
  RpGeometryAddMaterial(g, red);
  RpGeometryAddMaterial(g, green);
  // The same material a second time, so the list has three positions but two materials. The second
  // triangle uses position 2.
  RpGeometryAddMaterial(g, red);
  // The geometry's list holds its own references; these calls give up the ones from creation.
  RpMaterialDestroy(red);
  RpMaterialDestroy(green);
  // A geometry starts with one morph target, so adding one gives the two that the loop fills.
  RpGeometryAddMorphTargets(g, 1);
  for (int m = 0; m < 2; ++m) {
    RpMorphTarget* t = RpGeometryGetMorphTarget(g, m);
    for (int i = 0; i < 4; ++i) {
      t->verts[i] = {static_cast<float>(i), static_cast<float>(m), -1.0f * i};
      t->normals[i] = {0, 1, 0};
    }
    // The radius is 4 for the first target and 5 for the second, which would show targets read in
    // the wrong order.
    t->boundingSphere = {{1, 2, 3}, 4.0f + m};
  }
  for (int i = 0; i < 4; ++i) {
    g->preLitLum[i] = RwRGBA{static_cast<uint8_t>(i), 20, 30, static_cast<uint8_t>(200 + i)};
    g->texCoords[0][i] = {0.1f * i, 0.2f};
    g->texCoords[1][i] = {0.3f, 0.4f * i};
  }
  g->triangles = {RpTriangle{{0, 1, 2}, 0}, RpTriangle{{3, 2, 1}, 2}};
  const RwMatrixWeights w[4] = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}};
  // One byte per weight, lowest byte first. For vertex 1, 0x0100 names bone 0 for the first weight
  // and bone 1 for the second, 0.5 each.
  const RwUInt32 idx[4] = {0, 0x0100, 0x01, 0};
  RpSkinGeometrySetSkin(g, RpSkinCreate(4, 2, w, idx, skeleton.inverseBind.data()));
  // Two atomics use g and each needs a reference: creation gave one, this adds the other.
  RpGeometryAddRef(g);
  RpAtomic* first = b.AddAtomic(body, g);
  RpAtomic* second = b.AddAtomic(arm, g);
  // Without the collision-test flag, so the two atomics differ and the flags cannot simply come
  // from a default.
  RpAtomicSetFlags(second, rpATOMICRENDER);
  AtomicTextPlugin::SetText(first, "abc");
  return b.Take();
}

std::vector<uint8_t> Write(RpClump* clump, const demodata::ModelWriteOptions& options = {}) {
  // Takes over the clump and destroys it after writing, so callers pass a finished model and must
  // not touch it afterwards. A test that still needs the original calls WriteClump itself.
  std::vector<uint8_t> bytes = demodata::WriteClump(clump, options);
  RpClumpDestroy(clump);
  return bytes;
}

void ExpectSameMatrix(const RwMatrix& a, const RwMatrix& b) {
  // Compares the three axes and the position; the matrix flags are left out.
  for (const auto& [x, y] : {std::pair{a.right, b.right}, {a.up, b.up}, {a.at, b.at}, {a.pos, b.pos}}) {
    EXPECT_FLOAT_EQ(x.x, y.x);
    EXPECT_FLOAT_EQ(x.y, y.y);
    EXPECT_FLOAT_EQ(x.z, y.z);
  }
}

TEST_F(ModelTest, EveryWrittenChunkAndPlugInReadsBackAsItWas) {
  testing_support::TempDir dir;
  // Declared after dir, so it is destroyed first and the old current directory is back before the
  // temporary one goes.
  testing_support::ScopedCurrentDir inDir(dir.path());
  // The texture's image, so that the reader finds it.
  RwImage* image = RwImageCreate(2, 2, 32);
  RwImageAllocatePixels(image);
  // 2 x 2 pixels of 4 bytes each make 16 bytes.
  std::memset(RwImageGetPixels(image), 255, 16);
  ASSERT_TRUE(RtBMPImageWrite(image, "tex_red.bmp"));
  RwImageDestroy(image);
  // The texture is looked up by name while the model is read, so the image file and its reader
  // must both be in place before ReadBytes.
  RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);

  RpClump* original = RichModel();
  // Written directly and not through Write, because the original is compared with the clump read
  // back and has to stay alive until the end.
  std::vector<uint8_t> bytes = demodata::WriteClump(original);
  ASSERT_FALSE(bytes.empty());
  RpClump* read = ReadBytes(bytes);
  ASSERT_NE(read, nullptr);
  // The size the kit gives for the clump it read must equal the whole written length, so a part
  // lost in reading would show here.
  EXPECT_EQ(RpClumpStreamGetSize(read), bytes.size());

  // Frames: the same tree, the same matrices, the same user data.
  ASSERT_EQ(RwFrameCount(RpClumpGetFrame(read)), RwFrameCount(RpClumpGetFrame(original)));
  RwFrame* body = RpClumpGetFrame(read)->child;
  RwFrame* originalBody = RpClumpGetFrame(original)->child;
  ExpectSameMatrix(*RwFrameGetMatrix(body), *RwFrameGetMatrix(originalBody));
  ASSERT_EQ(RwFrameGetUserDataArrayCount(body), 2);
  const RpUserDataArray* tags = RwFrameGetUserDataArray(body, 0);
  EXPECT_STREQ(RpUserDataArrayGetName(tags), "tags");
  EXPECT_STREQ(RpUserDataArrayGetString(tags, 0), "2000 17");
  // The element that was never set is stored with no characters and must come back as null, not as
  // an empty string.
  EXPECT_EQ(RpUserDataArrayGetString(tags, 1), nullptr);
  EXPECT_EQ(RpUserDataArrayGetInt(RwFrameGetUserDataArray(body, 1), 2), 22002);
  EXPECT_FLOAT_EQ(RpUserDataArrayGetReal(RwFrameGetUserDataArray(body->child, 0), 0), 0.25f);

  // The bone hierarchy on its frame, node ids on the bones.
  RpHAnimHierarchy* h = RpHAnimFrameFindHierarchy(RpClumpGetFrame(read));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->numNodes, 2);
  EXPECT_EQ(h->nodeInfo[1].nodeID, 9);
  // Bone 0 is followed directly by its child and needs no flag. Bone 1 ends the branch, so its
  // parent's matrix is popped after it.
  EXPECT_EQ(h->nodeInfo[0].flags, 0);
  EXPECT_EQ(h->nodeInfo[1].flags, rpHANIMPOPPARENTMATRIX);
  EXPECT_EQ(RpHAnimFrameGetID(h->parentFrame), 7);

  // Atomics in file order on their frames, sharing one geometry.
  ASSERT_EQ(RpClumpGetNumAtomics(read), 2);
  RpAtomic* a0 = read->atomics[0];
  RpAtomic* a1 = read->atomics[1];
  EXPECT_EQ(RpAtomicGetFrame(a0), body);
  EXPECT_EQ(RpAtomicGetFrame(a1), body->child);
  EXPECT_EQ(RpAtomicGetFlags(a0), static_cast<RwUInt32>(rpATOMICRENDER | rpATOMICCOLLISIONTEST));
  EXPECT_EQ(RpAtomicGetFlags(a1), static_cast<RwUInt32>(rpATOMICRENDER));
  EXPECT_EQ(RpAtomicGetGeometry(a0), RpAtomicGetGeometry(a1));
  EXPECT_STREQ(AtomicTextPlugin::GetText(a0), "abc");
  EXPECT_EQ(AtomicTextPlugin::GetText(a1), nullptr);

  // The geometry: every array as written.
  RpGeometry* g = RpAtomicGetGeometry(a0);
  RpGeometry* o = RpAtomicGetGeometry(original->atomics[0]);
  // The expected arrays come from the original geometry, which is why it must outlive these
  // checks.
  EXPECT_EQ(g->flags, o->flags);
  EXPECT_EQ(g->numTexCoordSets, 2);
  EXPECT_FLOAT_EQ(g->surfaceProps.specular, 0.25f);
  ASSERT_EQ(RpGeometryGetNumMorphTargets(g), 2);
  for (int m = 0; m < 2; ++m) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(g->morphTargets[m].verts[i].z, o->morphTargets[m].verts[i].z);
      EXPECT_FLOAT_EQ(g->morphTargets[m].normals[i].y, 1.0f);
    }
    EXPECT_FLOAT_EQ(g->morphTargets[m].boundingSphere.radius, 4.0f + m);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g->preLitLum[i].alpha, 200 + i);
    EXPECT_FLOAT_EQ(g->texCoords[1][i].v, 0.4f * i);
  }
  ASSERT_EQ(g->triangles.size(), 2u);
  EXPECT_EQ(g->triangles[1].vertIndex[0], 3);
  EXPECT_EQ(g->triangles[1].vertIndex[1], 2);
  EXPECT_EQ(g->triangles[1].vertIndex[2], 1);
  // The index stays 2 although positions 0 and 2 share one material; the reader does not fold
  // equal positions together.
  EXPECT_EQ(g->triangles[1].matIndex, 2);

  // Materials: position 2 shares position 0's material; the texture was
  // found and took the file's modes.
  ASSERT_EQ(RpGeometryGetNumMaterials(g), 3);
  EXPECT_EQ(RpGeometryGetMaterial(g, 0), RpGeometryGetMaterial(g, 2));
  EXPECT_NE(RpGeometryGetMaterial(g, 0), RpGeometryGetMaterial(g, 1));
  EXPECT_EQ(RpMaterialGetColor(RpGeometryGetMaterial(g, 1))->green, 255);
  RwTexture* texture = RpMaterialGetTexture(RpGeometryGetMaterial(g, 0));
  ASSERT_NE(texture, nullptr);
  EXPECT_STREQ(RwTextureGetName(texture), "tex_red");
  EXPECT_EQ(RwTextureGetFilterMode(texture), rwFILTERLINEARMIPLINEAR);
  EXPECT_EQ(RwTextureGetAddressingU(texture), rwTEXTUREADDRESSCLAMP);
  EXPECT_EQ(RwTextureGetAddressingV(texture), rwTEXTUREADDRESSMIRROR);
  EXPECT_EQ(RpMaterialGetTexture(RpGeometryGetMaterial(g, 1)), nullptr);

  // The skin with its weights, indices and inverse matrices.
  const RpSkin* skin = RpSkinGeometryGetSkin(g);
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(RpSkinGetNumBones(skin), 2);
  EXPECT_FLOAT_EQ(RpSkinGetVertexBoneWeights(skin)[1].w1, 0.5f);
  EXPECT_EQ(RpSkinGetVertexBoneIndices(skin)[1], 0x0100u);
  // Bone 1 stands at 1 + 1 = 2 along y in the bind pose, so its inverse matrix moves by -2.
  EXPECT_FLOAT_EQ(RpSkinGetSkinToBoneMatrices(skin)[1].pos.y, -2.0f);

  // Written again, the bytes are the same.
  EXPECT_EQ(demodata::WriteClump(read), bytes);
  RpClumpDestroy(read);
  RpClumpDestroy(original);
}

// Stamps: the packed and old forms, inside and outside the window.
TEST_F(ModelTest, TheVersionWindowAcceptsItsEndsAndRefusesBeyond) {
  // One stamp to write with, and whether the reader should take the file.
  struct Case {
    uint32_t version;
    bool accepted;
  };
  // The window runs from 0x30100 to 0x31001, both included. 0x300FF and 0x31002 are the nearest
  // versions outside it.
  const Case cases[] = {{0x30100, true},  {0x30400, true},  {0x31001, true},
                        {0x31002, false}, {0x30000, false}, {0x300FF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    demodata::ModelWriteOptions options;
    options.version = c.version;
    // Built anew for each version, because Write destroys the clump it is given.
    ModelBuilder b;
    b.AddPart({0, 0, 0}, modeltest::BoxGeometry(1, modeltest::Colour(1, 2, 3)));
    RpClump* read = ReadBytes(Write(b.Take(), options));
    EXPECT_EQ(read != nullptr, c.accepted);
    if (!c.accepted) {
      // The error code shows that the version was the reason, not damage elsewhere in the file.
      EXPECT_EQ(kittest::LastErrorCode(), E_RW_BADVERSION);
    }
    if (read) RpClumpDestroy(read);
  }
  // An old stamp (version >> 8): 0x310 is 0x31000, 0x300 is 0x30000.
  for (const auto& [stamp, accepted] : {std::pair{0x310u, true}, std::pair{0x300u, false}}) {
    Bytes file;
    // A header alone, with a length of 0, is enough: finding a chunk needs its id and stamp but no
    // body.
    file.U32(rwID_CLUMP).U32(0).U32(stamp);
    RwStream* s = kittest::OpenRead(file.data);
    EXPECT_EQ(RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr) != FALSE, accepted);
    RwStreamClose(s, nullptr);
  }
}

TEST_F(ModelTest, OldClumpsCarryGeometriesInsideTheirAtomics) {
  // 0x303FF is the last version that writes the old form and 0x30400 the first with a geometry
  // list.
  for (uint32_t version : {0x303FFu, 0x30400u}) {
    SCOPED_TRACE(version);
    ModelBuilder b;
    RpGeometry* shared = modeltest::BoxGeometry(1, modeltest::Colour(1, 2, 3));
    // A second reference, because both parts take the same geometry.
    RpGeometryAddRef(shared);
    b.AddPart({0, 0, 0}, shared);
    b.AddPart({1, 0, 0}, shared);
    demodata::ModelWriteOptions options;
    options.version = version;
    std::vector<uint8_t> bytes = Write(b.Take(), options);
    // Only the newer form has a geometry list.
    bool hasList = false;
    // Looks at every byte offset for a 12-byte header of id, length and stamp. Matching the stamp
    // as well as the id makes a chance hit in the data unlikely. Adding 12 to i, and not
    // subtracting it from the unsigned size, avoids a wrap on a short file.
    for (size_t i = 0; i + 12 <= bytes.size(); ++i) {
      uint32_t w[3];
      std::memcpy(w, &bytes[i], 12);
      hasList = hasList || (w[0] == rwID_GEOMETRYLIST && w[2] == RwChunkPackStamp(version, 0));
    }
    EXPECT_EQ(hasList, version >= 0x30400);
    RpClump* read = ReadBytes(bytes);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(RpClumpGetNumAtomics(read), 2);
    // The list form points both atomics at one geometry; the old form gives
    // each atomic its own copy.
    EXPECT_EQ(RpAtomicGetGeometry(read->atomics[0]) == RpAtomicGetGeometry(read->atomics[1]), version >= 0x30400);
    // Six faces of two triangles each: the second atomic has the complete box in both forms.
    EXPECT_EQ(RpGeometryGetNumTriangles(RpAtomicGetGeometry(read->atomics[1])), 12);
    RpClumpDestroy(read);
  }
}

TEST_F(ModelTest, ASixteenByteMaterialTakesTheGeometrysLightingFactors) {
  ModelBuilder b;
  RpGeometry* g = modeltest::BoxGeometry(1, modeltest::Colour(1, 2, 3));
  g->surfaceProps = {0.2f, 0.3f, 0.4f};
  // Values unlike the geometry's, so the checks below can tell which source the reader used.
  const RwSurfaceProperties own{0.9f, 0.9f, 0.9f};
  RpMaterialSetSurfaceProperties(RpGeometryGetMaterial(g, 0), &own);
  b.AddPart({0, 0, 0}, g);
  demodata::ModelWriteOptions options;
  // The short form leaves the three lighting factors out of the material, so the 0.9 values never
  // reach the file and the reader has only the geometry's factors to use.
  options.shortMaterials = true;
  options.wideStrings = true;
  RpClump* read = ReadBytes(Write(b.Take(), options));
  ASSERT_NE(read, nullptr);
  const RwSurfaceProperties* p = RpMaterialGetSurfaceProperties(RpGeometryGetMaterial(read->atomics[0]->geometry, 0));
  EXPECT_FLOAT_EQ(p->ambient, 0.2f);
  EXPECT_FLOAT_EQ(p->specular, 0.3f);
  EXPECT_FLOAT_EQ(p->diffuse, 0.4f);
  RpClumpDestroy(read);
}

TEST_F(ModelTest, TrianglesAreStoredSecondFirstMaterialThird) {
  ModelBuilder b;
  RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
  RpGeometryAddMaterial(g, modeltest::Colour(1, 1, 1));
  // The list already holds its own reference, so this gives up the one from creation. It must come
  // after the material has been added, or the material would be gone.
  RpMaterialDestroy(RpGeometryGetMaterial(g, 0));
  // Three different vertices, none at its own position, so that any other storage order gives
  // different words below.
  g->triangles[0] = RpTriangle{{2, 0, 1}, 0};
  b.AddPart({0, 0, 0}, g);
  std::vector<uint8_t> bytes = Write(b.Take());
  // The geometry struct: 28 bytes of head, then the triangle (no UV sets).
  const int64_t s = modeltest::FindChunkBody(bytes, rwID_STRUCT, 3);
  ASSERT_GT(s, 0);
  uint16_t words[4];
  std::memcpy(words, &bytes[static_cast<size_t>(s) + 28], 8);
  EXPECT_EQ(words[0], 0);  // second
  EXPECT_EQ(words[1], 2);  // first
  EXPECT_EQ(words[2], 0);  // material
  EXPECT_EQ(words[3], 1);  // third
  RpClump* read = ReadBytes(bytes);
  ASSERT_NE(read, nullptr);
  const RpTriangle& t = read->atomics[0]->geometry->triangles[0];
  EXPECT_EQ(t.vertIndex[0], 2);
  EXPECT_EQ(t.vertIndex[1], 0);
  EXPECT_EQ(t.vertIndex[2], 1);
  RpClumpDestroy(read);
}

TEST_F(ModelTest, AnAtomicTextIsItsCharactersAndNulAndNoTextWritesNoChunk) {
  ModelBuilder b;
  RpAtomic* with = b.AddPart({0, 0, 0}, modeltest::BoxGeometry(1, modeltest::Colour(1, 1, 1)));
  b.AddPart({0, 0, 0}, modeltest::BoxGeometry(1, modeltest::Colour(1, 1, 1)));
  AtomicTextPlugin::SetText(with, "abc");
  std::vector<uint8_t> bytes = Write(b.Take());
  const int64_t first = modeltest::FindChunkBody(bytes, AtomicTextPlugin::kPluginId);
  ASSERT_GT(first, 0);
  // A chunk header is id, length and stamp, so the length lies 8 bytes before the body. It is 4:
  // three characters and the NUL.
  EXPECT_EQ(modeltest::GetInt(bytes, first - 8), 4);
  // Comparing four bytes includes the NUL.
  EXPECT_EQ(std::memcmp(&bytes[static_cast<size_t>(first)], "abc", 4), 0);
  // Asks for a second chunk of this id. The atomic without a text must not have written an empty
  // one.
  EXPECT_EQ(modeltest::FindChunkBody(bytes, AtomicTextPlugin::kPluginId, 1), -1);

  // A text whose NUL the file left out still ends.
  bytes[static_cast<size_t>(first) + 3] = 'd';
  RpClump* read = ReadBytes(bytes);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(AtomicTextPlugin::GetText(read->atomics[0]), "abcd");
  RpClumpDestroy(read);
}

TEST_F(ModelTest, MemoryBlocksAreFreedUnlessKept) {
  ModelBuilder b;
  b.AddPart({0, 0, 0}, modeltest::BoxGeometry(1, modeltest::Colour(1, 1, 1)));
  std::vector<uint8_t> bytes = Write(b.Take());
  // Allocated with malloc because the second read hands the block over to be freed; a vector's
  // storage could not be given away like that.
  RwMemory block{static_cast<uint8_t*>(std::malloc(bytes.size())), static_cast<uint32_t>(bytes.size())};
  std::memcpy(block.start, bytes.data(), bytes.size());
  RpClump* kept = ReadClumpFromMemory(&block, true);
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(block.start, nullptr);
  // Reads the same bytes again, which works only because the first call kept the block. This one
  // frees it and clears start, so the caller is not left with a stale pointer.
  RpClump* freed = ReadClumpFromMemory(&block, false);
  ASSERT_NE(freed, nullptr);
  EXPECT_EQ(block.start, nullptr);
  RpClumpDestroy(kept);
  RpClumpDestroy(freed);
  // A file that cannot be opened gives null and a size of 0; a path that
  // leaves the install directory is not opened.
  int32_t size = 7;
  EXPECT_EQ(ReadClumpFromFile("models\\no_such_model.dff", &size), nullptr);
  // The size was 7 before the call, so a 0 shows that the failed read wrote it.
  EXPECT_EQ(size, 0);
  EXPECT_EQ(ReadClumpFromFile("models\\..\\..\\etc\\passwd", &size), nullptr);
  EXPECT_EQ(kittest::LastErrorCode(), E_RW_BADPARAM);
}

TEST_F(ModelTest, ChunksBeforeTheClumpAreSkippedAndTheFirstClumpIsRead) {
  ModelBuilder b;
  b.AddPart({0, 0, 0}, modeltest::BoxGeometry(1, modeltest::Colour(1, 1, 1)));
  std::vector<uint8_t> clump = Write(b.Take());
  Bytes file;
  // An id the reader has no use for; it must be passed over by its length to reach the clump.
  file.Chunk(0x1234, Bytes().U32(99));
  // Two copies in a row. The size check below matches one of them, so the reader stopped at the
  // end of the first.
  file.Raw(clump).Raw(clump);
  RpClump* read = ReadBytes(file.data);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(RpClumpStreamGetSize(read), clump.size());
  RpClumpDestroy(read);
}

// ---- Plug-ins our writers never write, given as bytes ----

// A one-frame, one-atomic clump whose extensions the caller gives: after
// the frame, the geometry, the atomic and the clump.
std::vector<uint8_t> HandMadeClump(const Bytes& frameExt, const Bytes& geometryExt, const Bytes& atomicExt,
                                   const Bytes& clumpExt, const Bytes& materialExt = Bytes()) {
  // Built from the inside out: Chunk puts a header before a finished body, so each part is
  // complete before it is wrapped in the one around it.
  Bytes frames;
  // One frame: nine numbers for identity axes, three for a position at the origin, -1 for no
  // parent, and a word of flags.
  frames.Chunk(
      rwID_STRUCT,
      Bytes().I32(1).F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).I32(-1).I32(
          0));
  frames.Chunk(rwID_EXTENSION, frameExt);
  Bytes geometryStruct;
  // The seven words of the head: flags, 2 triangles, 3 vertices, 1 morph target and the three
  // lighting factors.
  geometryStruct.U32(rpGEOMETRYPOSITIONS).I32(2).I32(3).I32(1).F32(1).F32(1).F32(1);
  // Two triangles, {0, 1, 2} and {1, 2, 0}, stored second, first, material, third.
  geometryStruct.U32(0x00000001u).U32(0x00020000u).U32(0x00010002u).U32(0x00000000u);
  // The morph target: a bounding sphere of centre 0 and radius 1, then 1 for positions present and
  // 0 for no normals. That is why only nine floats, three per vertex, follow.
  geometryStruct.F32(0).F32(0).F32(0).F32(1).I32(1).I32(0);
  for (int i = 0; i < 9; ++i) geometryStruct.F32(static_cast<float>(i));
  Bytes material;
  // The long material form, with its own three lighting factors at the end. The fourth word is 0,
  // so no texture chunk has to follow.
  material.Chunk(rwID_STRUCT, Bytes().I32(0).U32(0xFF808080u).I32(0).I32(0).F32(1).F32(1).F32(1));
  material.Chunk(rwID_EXTENSION, materialExt);
  Bytes materials;
  // One material, and -1 says that it is stored here; an index of 0 or more would mean sharing an
  // earlier position.
  materials.Chunk(rwID_STRUCT, Bytes().I32(1).I32(-1)).Chunk(rwID_MATERIAL, material);
  Bytes geometry;
  geometry.Chunk(rwID_STRUCT, geometryStruct).Chunk(rwID_MATLIST, materials).Chunk(rwID_EXTENSION, geometryExt);
  Bytes list;
  list.Chunk(rwID_STRUCT, Bytes().I32(1)).Chunk(rwID_GEOMETRY, geometry);
  Bytes atomic;
  // Frame 0, geometry 0 and flags 5, which is collision test (1) plus render (4).
  atomic.Chunk(rwID_STRUCT, Bytes().I32(0).I32(0).I32(5).I32(0)).Chunk(rwID_EXTENSION, atomicExt);
  Bytes clump;
  clump.Chunk(rwID_STRUCT, Bytes().I32(1)).Chunk(rwID_FRAMELIST, frames).Chunk(rwID_GEOMETRYLIST, list);
  clump.Chunk(rwID_ATOMIC, atomic).Chunk(rwID_EXTENSION, clumpExt);
  return Bytes().Chunk(rwID_CLUMP, clump).data;
}

TEST_F(ModelTest, PlugInsReadAndKeptOnlyAreReadFromTheirChunks) {
  // Each plug-in chunk goes into the extension of the object it belongs to, and the checks below
  // ask that object for the data.
  Bytes frameExt;
  frameExt.Chunk(0x7777, Bytes().U32(1).U32(2));  // unknown: skipped
  // Version, node id 42 and a node count of 0, so there is no hierarchy to build.
  frameExt.Chunk(rwID_HANIMPLUGIN, Bytes().I32(0x100).I32(42).I32(0));
  frameExt.Chunk(rwID_ANIMPLUGIN, Bytes().I32(0).I32(0));
  Bytes geometryExt;
  geometryExt.Chunk(rwID_COLLISPLUGIN, Bytes().I32(1).I32(2).U32(0x00020000u).I32(0).I32(1));
  // One mesh with 6 indices in total, then the mesh itself: 6 indices, material 0, and the indices
  // 0, 1, 2, 1, 0, 2. The last of them is checked below.
  geometryExt.Chunk(rwID_BINMESHPLUGIN,
                    Bytes().U32(0).I32(1).I32(6).I32(6).I32(0).I32(0).I32(1).I32(2).I32(1).I32(0).I32(2));
  Bytes atomicExt;
  // On an atomic the chunk carries the plug-in id and one extra value; the material's chunk
  // further down has the id alone.
  atomicExt.Chunk(rwID_PIPEDS, Bytes().U32(0x116).I32(3));
  // Five words of state, own level 0, level flags with level 0 set.
  Bytes lodStruct;
  for (int w = 0; w < 16; ++w) lodStruct.I32(w == 6 ? 1 : 0);
  Bytes lod;
  lod.Chunk(rwID_STRUCT, lodStruct);
  atomicExt.Chunk(rwID_LODATMPLUGIN, lod);
  Bytes clumpExt;
  clumpExt.Chunk(rwID_ANIMPLUGIN, Bytes().I32(0));
  Bytes materialExt;
  materialExt.Chunk(rwID_PIPEDS, Bytes().U32(0x50E));
  RpClump* read = ReadBytes(HandMadeClump(frameExt, geometryExt, atomicExt, clumpExt, materialExt));
  ASSERT_NE(read, nullptr);
  // A bone-hierarchy chunk with no nodes sets only the frame's node id.
  EXPECT_EQ(RpHAnimFrameGetID(RpClumpGetFrame(read)), 42);
  EXPECT_EQ(RpHAnimFrameGetHierarchy(RpClumpGetFrame(read)), nullptr);
  RpAtomic* atomic = read->atomics[0];
  RpGeometry* g = RpAtomicGetGeometry(atomic);
  ASSERT_NE(RpCollisionGeometryGetData(g), nullptr);
  EXPECT_EQ(RpCollisionGeometryGetData(g)->triangleMap.size(), 2u);
  const RpMeshHeader* meshes = RpGeometryGetMeshHeader(g);
  ASSERT_NE(meshes, nullptr);
  ASSERT_EQ(meshes->meshes.size(), 1u);
  EXPECT_EQ(meshes->meshes[0].indices[5], 2u);
  EXPECT_EQ(RpAtomicGetPipelineSelection(atomic).pluginID, 0x116u);
  EXPECT_EQ(RpAtomicGetPipelineSelection(atomic).extra, 3);
  EXPECT_EQ(RpMaterialGetPipelineSelection(RpGeometryGetMaterial(g, 0)).pluginID, 0x50Eu);
  EXPECT_EQ(RpLODAtomicGetOwnLOD(atomic), 0);
  // The triangles as stored: second, first, material, third.
  EXPECT_EQ(g->triangles[0].vertIndex[0], 0);
  EXPECT_EQ(g->triangles[0].vertIndex[1], 1);
  EXPECT_EQ(g->triangles[0].vertIndex[2], 2);
  // From the words 0x00010002 and 0, low half first: second 2, first 1, material 0, third 0, which
  // gives {1, 2, 0}.
  EXPECT_EQ(g->triangles[1].vertIndex[0], 1);
  EXPECT_EQ(g->triangles[1].vertIndex[2], 0);
  RpClumpDestroy(read);
}

TEST_F(ModelTest, ASkinOnTheGeometryWinsOverTheOlderFormOnTheAtomic) {
  // The two skins differ in their number of bones, one here and two in the older form, so the bone
  // count alone tells which was kept.
  Bytes skin;  // one bone, three vertices
  skin.I32(1).U32(0).U32(0).U32(0);
  for (int i = 0; i < 3; ++i) skin.F32(1).F32(0).F32(0).F32(0);
  skin.I32(0);
  // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so this writes an identity.
  for (int i = 0; i < 16; ++i) skin.F32(i % 5 == 0 ? 1.0f : 0.0f);
  Bytes older;  // the older form: two bones, and its own matrix layout
  older.I32(2).U32(0).U32(0x0101).U32(0x0101).U32(0x0101);
  for (int i = 0; i < 3; ++i) older.F32(1).F32(0).F32(0).F32(0);
  for (int b = 0; b < 2; ++b) {
    older.I32(b).U32(0).U32(0);
    for (int i = 0; i < 16; ++i) older.F32(i % 5 == 0 ? 1.0f : 0.0f);
  }
  Bytes geometryExt;
  geometryExt.Chunk(rwID_SKINPLUGIN, skin);
  Bytes atomicExt;
  atomicExt.Chunk(rwID_SKINPLUGIN, older);
  // Both forms are present. The atomic comes after the geometry in the file, so the reader must
  // not let the later, older skin replace the one already there.
  RpClump* read = ReadBytes(HandMadeClump(Bytes(), geometryExt, atomicExt, Bytes()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(RpSkinGetNumBones(RpSkinGeometryGetSkin(read->atomics[0]->geometry)), 1);
  RpClumpDestroy(read);
  // Without a skin on the geometry, the older form is taken.
  read = ReadBytes(HandMadeClump(Bytes(), Bytes(), atomicExt, Bytes()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(RpSkinGetNumBones(RpSkinGeometryGetSkin(read->atomics[0]->geometry)), 2);
  RpClumpDestroy(read);
}

TEST_F(ModelTest, AUserDataStringOfLengthZeroIsANullString) {
  Bytes userData;
  // One array with a name of length 0, of string type, with two elements. The first has length 0
  // and no bytes; the second has length 3, which counts the NUL after "ab".
  userData.I32(1).I32(0).I32(rpSTRINGUSERDATA).I32(2).I32(0).I32(3).Text("ab");
  Bytes frameExt;
  frameExt.Chunk(rwID_USERDATAPLUGIN, userData);
  RpClump* read = ReadBytes(HandMadeClump(frameExt, Bytes(), Bytes(), Bytes()));
  ASSERT_NE(read, nullptr);
  const RpUserDataArray* a = RwFrameGetUserDataArray(RpClumpGetFrame(read), 0);
  EXPECT_EQ(RpUserDataArrayGetName(a), nullptr);
  EXPECT_EQ(RpUserDataArrayGetString(a, 0), nullptr);
  EXPECT_STREQ(RpUserDataArrayGetString(a, 1), "ab");
  RpClumpDestroy(read);
}

TEST_F(ModelTest, AnimationsOfAnotherVersionOrSchemeAreRefused) {
  // One accepted pair, then the version and the scheme each changed alone, so that each check has
  // to refuse on its own.
  for (const auto& [version, scheme, accepted] :
       {std::tuple{0x100, 1, true}, std::tuple{0x101, 1, false}, std::tuple{0x100, 2, false}}) {
    Bytes body;
    // Version, scheme, one key frame, flags and a duration of 1.
    body.I32(version).I32(scheme).I32(1).I32(0).F32(1.0f);
    // The key frame: time 0, an identity rotation as 0, 0, 0, 1, no translation, and -1 for no
    // earlier frame.
    body.F32(0).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).I32(-1);
    Bytes file;
    file.Chunk(rwID_HANIMANIMATION, body);
    // The block only borrows the vector's storage, so file must stay alive and unchanged during
    // the read.
    RwMemory block{file.data.data(), static_cast<uint32_t>(file.size())};
    RpHAnimAnimation* a = ReadAnimationFromMemory(&block);
    EXPECT_EQ(a != nullptr, accepted);
    if (a) RpHAnimAnimationDestroy(a);
  }
}

}  // namespace
