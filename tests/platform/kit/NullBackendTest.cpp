/*
 * Drives cameras, worlds, render states and immediate mode against a back end that records calls
 * instead of drawing, then compares the record with the expected sequence. Setup starts the
 * engine, builds a viewable camera and a world, and clears the record last, so a test sees just
 * its own calls. Calls refused by the kit layer should leave no entry, which the exact sequences
 * also prove. Tests that add clumps must destroy them before teardown takes the world and engine
 * down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KitEngineSupport.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Immediate.h"
#include "platform/kit/RenderState.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"

namespace {

using Kind = kit::NullBackendCall::Kind;

// A started engine on the null back end, a camera with rasters at the origin
// looking down -z, and a world.
class KitNullBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    // Swallows debug output for the whole test; TearDown clears the sink last, after the engine
    // has shut down.
    platform::SetDebugOutputSink([](const char*) {});
    backend_ = kit_testing::StartNullEngine();
    ASSERT_NE(backend_, nullptr);
    camera_ = RwCameraCreate();
    frame_ = RwFrameCreate();
    RwCameraSetFrame(camera_, frame_);
    RwMatrix* m = RwFrameGetMatrix(frame_);
    // Right and at are both negated, a half turn about y, which keeps right x up = at. The matrix
    // is written directly, so RwFrameUpdateObjects must follow to pass the change on.
    m->right = {-1, 0, 0};
    m->at = {0, 0, -1};
    RwFrameUpdateObjects(frame_);
    // This distance is what leaves out the clump placed at z = -2000.
    RwCameraSetFarClipPlane(camera_, 1000);
    RwCameraSetNearClipPlane(camera_, 0.5f);
    parent_ = RwRasterCreate(320, 240, 0, rwRASTERTYPECAMERA);
    // Created without a size, then made a window onto all of parent_. It depends on parent_, so
    // TearDown destroys it first.
    raster_ = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA);
    RwRect rect{0, 0, 320, 240};
    RwRasterSubRaster(raster_, parent_, &rect);
    RwCameraSetRaster(camera_, raster_);
    // The clumps sit at negative z, outside this box, and are still expected to be drawn.
    RwBBox box{{3000, 3000, 3000}, {0, 0, 0}};
    world_ = RpWorldCreate(&box);
    RpWorldAddCamera(world_, camera_);
    // Drops whatever setup recorded, so calls[0] is the test's own first call.
    backend_->Clear();
  }
  void TearDown() override {
    // The world goes while the camera added to it still exists, and the engine is shut down after
    // the objects made on it.
    if (world_) RpWorldDestroy(world_);
    RwCameraDestroy(camera_);
    RwFrameDestroy(frame_);
    RwRasterDestroy(raster_);
    RwRasterDestroy(parent_);
    kit_testing::ShutEngine();
    platform::SetDebugOutputSink({});
  }

  // A clump of one atomic with a unit-sphere geometry at `z`.
  RpClump* AddClumpAt(float z) {
    RpClump* clump = RpClumpCreate();
    RwFrame* f = RwFrameCreate();
    RwV3d p{0, 0, z};
    // The clump and its atomic share this one frame, so the translation places both.
    RwFrameTranslate(f, &p, rwCOMBINEREPLACE);
    RpClumpSetFrame(clump, f);
    RpAtomic* a = RpAtomicCreate();
    RpGeometry* g = RpGeometryCreate(1, 0, rpGEOMETRYPOSITIONS);
    RwSphere s{{0, 0, 0}, 1};
    RpMorphTargetSetBoundingSphere(RpGeometryGetMorphTarget(g, 0), &s);
    RpAtomicSetGeometry(a, g, 0);
    // The atomic holds its own reference, so this gives up just the local one.
    RpGeometryDestroy(g);
    RpAtomicSetFrame(a, f);
    RpClumpAddAtomic(clump, a);
    RpWorldAddClump(world_, clump);
    clumps_.push_back(clump);
    return clump;
  }

  // TearDown does not do this, so a test that calls AddClumpAt must end with it.
  void DestroyClumps() {
    for (RpClump* c : clumps_) RpClumpDestroy(c);
    clumps_.clear();
  }

  kit::NullBackend* backend_ = nullptr;
  RwCamera* camera_ = nullptr;
  RwFrame* frame_ = nullptr;
  RwRaster* parent_ = nullptr;
  RwRaster* raster_ = nullptr;
  RpWorld* world_ = nullptr;
  std::vector<RpClump*> clumps_;
};

TEST_F(KitNullBackend, RecordsAFrameInOrderWithItsParameters) {
  RpClump* near = AddClumpAt(-10);
  AddClumpAt(-2000);  // beyond the far plane: not drawn
  RpClump* hidden = AddClumpAt(-20);
  // Clearing the flags removes the render flag, so this atomic is skipped although it is in view.
  RpAtomicSetFlags(hidden->atomics[0], 0);

  RwRGBA fog{10, 20, 30, 255};
  ASSERT_NE(RwCameraClear(camera_, &fog, rwCAMERACLEARIMAGE | rwCAMERACLEARZ), nullptr);
  ASSERT_NE(RwCameraBeginUpdate(camera_), nullptr);
  EXPECT_EQ(RwCameraGetCurrentCamera(), camera_);
  RwRenderStateSet(rwRENDERSTATEFOGENABLE, reinterpret_cast<void*>(1));
  RwRenderStateSet(rwRENDERSTATEFOGCOLOR, reinterpret_cast<void*>(0xFF0A141Eu));
  RpWorldRender(world_);
  RwCameraEndUpdate(camera_);
  RwCameraShowRaster(camera_, nullptr, 0);

  // Three clumps were added but one kAtomic is expected: the far one and the hidden one never
  // reach the back end.
  std::vector<Kind> expected = {Kind::kCameraClear, Kind::kCameraBeginUpdate, Kind::kRenderState,
                                Kind::kRenderState, Kind::kWorldBegin,        Kind::kAtomic,
                                Kind::kWorldEnd,    Kind::kCameraEndUpdate,   Kind::kCameraShowRaster};
  EXPECT_EQ(backend_->Kinds(), expected);
  const auto& calls = backend_->calls;
  EXPECT_EQ(calls[0].colour.green, 20);
  // Image and depth flags combined, 1 | 2 = 3.
  EXPECT_EQ(calls[0].value, 3);
  EXPECT_EQ(calls[3].state, rwRENDERSTATEFOGCOLOR);
  // Alpha comes first: FF, then 0A, 14, 1E for 10, 20, 30, the same colour as fog.
  EXPECT_EQ(calls[3].stateValue, 0xFF0A141Eu);
  EXPECT_EQ(calls[5].atomic, near->atomics[0]);
  DestroyClumps();
}

TEST_F(KitNullBackend, WorldDrawGoesThroughEachAtomicsCallback) {
  RpClump* a = AddClumpAt(-10);
  RpClump* b = AddClumpAt(-30);
  // Static because the callback is a plain function pointer and its lambda cannot capture a local.
  // It is cleared first because its contents outlast a run of the test.
  static std::vector<RpAtomic*> deferred;
  deferred.clear();
  RpAtomicSetRenderCallBack(b->atomics[0], [](RpAtomic* atomic) {
    deferred.push_back(atomic);  // held back, drawn later with the default
    return atomic;
  });
  RwCameraBeginUpdate(camera_);
  RpWorldRender(world_);
  // Drawing late is allowed after the world has ended but must come before RwCameraEndUpdate; the
  // record shows it as a kAtomic after kWorldEnd.
  for (RpAtomic* atomic : deferred) AtomicDefaultRenderCallBack(atomic);
  RwCameraEndUpdate(camera_);
  std::vector<Kind> expected = {Kind::kCameraBeginUpdate, Kind::kWorldBegin, Kind::kAtomic,
                                Kind::kWorldEnd,          Kind::kAtomic,     Kind::kCameraEndUpdate};
  EXPECT_EQ(backend_->Kinds(), expected);
  EXPECT_EQ(backend_->calls[2].atomic, a->atomics[0]);
  EXPECT_EQ(backend_->calls[4].atomic, b->atomics[0]);
  DestroyClumps();
}

TEST_F(KitNullBackend, UpdatesDoNotNestAndWorldDrawNeedsOne) {
  EXPECT_EQ(RpWorldRender(world_), nullptr);
  RwCamera* other = RwCameraCreate();
  // The second camera gets a valid frame and raster, so its refusal below can come only from the
  // update already open.
  RwCameraSetFrame(other, frame_);
  RwCameraSetRaster(other, raster_);
  ASSERT_NE(RwCameraBeginUpdate(camera_), nullptr);
  EXPECT_EQ(RwCameraBeginUpdate(other), nullptr);
  // Only the camera that began the update may end it; the refused call leaves camera_ current.
  EXPECT_EQ(RwCameraEndUpdate(other), nullptr);
  RwCameraEndUpdate(camera_);
  EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);
  RwCameraDestroy(other);
  // Without a frame buffer there is nothing to clear, draw or show.
  RwCamera* bare = RwCameraCreate();
  RwRGBA black{0, 0, 0, 255};
  EXPECT_EQ(RwCameraClear(bare, &black, 3), nullptr);
  EXPECT_EQ(RwCameraBeginUpdate(bare), nullptr);
  RwCameraDestroy(bare);
}

TEST_F(KitNullBackend, BackEndFailuresReachTheCaller) {
  backend_->failClear = true;
  backend_->failBeginUpdate = true;
  RwRGBA black{0, 0, 0, 255};
  EXPECT_EQ(RwCameraClear(camera_, &black, 3), nullptr);
  EXPECT_EQ(RwCameraBeginUpdate(camera_), nullptr);
  // A refused begin must not leave the camera current, or the next begin would look nested.
  EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);
  // No failure was switched on for showing, so it still succeeds.
  EXPECT_NE(RwCameraShowRaster(camera_, nullptr, 0), nullptr);
}

TEST_F(KitNullBackend, RenderStatesAreCachedForGetters) {
  RwUInt32 zwrite = 0;
  ASSERT_TRUE(RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zwrite));
  EXPECT_EQ(zwrite, 1u);
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(0));
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zwrite);
  EXPECT_EQ(zwrite, 0u);
  // The state stores the pointer, not a copy of the table, so the table is static and outlives the
  // cached value.
  static RwUInt8 table[256];
  RwRenderStateSet(rwRENDERSTATEFOGTABLE, table);
  void* got = nullptr;
  RwRenderStateGet(rwRENDERSTATEFOGTABLE, &got);
  EXPECT_EQ(got, table);
  EXPECT_FALSE(RwRenderStateSet(static_cast<RwRenderState>(99), nullptr));
  // Two successful sets are recorded; the getters answer from the cache and the unknown state 99
  // is refused before the back end.
  ASSERT_EQ(backend_->calls.size(), 2u);
  EXPECT_EQ(backend_->calls[1].stateValue, reinterpret_cast<uintptr_t>(table));
  // Engine start restores the defaults.
  RwEngineStop();
  RwEngineStart();
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zwrite);
  EXPECT_EQ(zwrite, 1u);
}

TEST_F(KitNullBackend, ImmediateModeRecordsVerticesAndIndices) {
  RwIm2DVertex quad[4] = {};
  for (int i = 0; i < 4; ++i) {
    RwIm2DVertexSetScreenX(&quad[i], static_cast<float>(i * 10));
    RwIm2DVertexSetIntRGBA(&quad[i], 255, 128, 0, 200);
  }
  EXPECT_TRUE(RwIm2DRenderPrimitive(rwPRIMTYPETRIFAN, quad, 4));
  // Index 4 is one past the last of four vertices, 0 to 3.
  RwUInt16 bad[3] = {0, 1, 4};
  EXPECT_FALSE(RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, quad, 4, bad, 3));
  EXPECT_FALSE(RwIm2DRenderPrimitive(rwPRIMTYPENAPRIMTYPE, quad, 4));

  // The sky's state flush: a degenerate line at the origin, then the end.
  RwIm3DVertex line[2] = {};
  // No matrix is passed, so the recorded one must be the identity, checked at the end.
  ASSERT_NE(RwIm3DTransform(line, 2, nullptr, 0), nullptr);
  EXPECT_EQ(RwIm3DTransform(line, 2, nullptr, 0), nullptr);  // still open
  EXPECT_TRUE(RwIm3DRenderLine(0, 1));
  // Two vertices were transformed, so index 2 is out of range.
  EXPECT_FALSE(RwIm3DRenderLine(0, 2));
  EXPECT_TRUE(RwIm3DEnd());
  EXPECT_FALSE(RwIm3DRenderLine(0, 1));  // ended

  std::vector<Kind> expected = {Kind::kIm2D, Kind::kIm3D, Kind::kIm3DEnd};
  EXPECT_EQ(backend_->Kinds(), expected);
  const auto& im2d = backend_->calls[0];
  EXPECT_EQ(im2d.value, rwPRIMTYPETRIFAN);
  ASSERT_EQ(im2d.vertices2d.size(), 4u);
  EXPECT_EQ(im2d.vertices2d[3].x, 30.0f);
  // The colour is packed as alpha, red, green, blue: 200 = C8, 255 = FF, 128 = 80, 0 = 00.
  EXPECT_EQ(im2d.vertices2d[0].emissiveColor, 0xC8FF8000u);
  const auto& im3d = backend_->calls[1];
  EXPECT_EQ(im3d.value, rwPRIMTYPELINELIST);
  EXPECT_EQ(im3d.indices, (std::vector<uint16_t>{0, 1}));
  EXPECT_TRUE(RwMatrixIsIdentity(&im3d.ltm));
}

TEST_F(KitNullBackend, RasterContextsNest) {
  EXPECT_EQ(RwRasterGetCurrentContext(), nullptr);
  ASSERT_NE(RwRasterPushContext(raster_), nullptr);
  EXPECT_EQ(RwRasterGetCurrentContext(), raster_);
  EXPECT_EQ(RwRasterPopContext(), raster_);
  // Popping with nothing pushed returns null and records nothing, so just one pop is expected.
  EXPECT_EQ(RwRasterPopContext(), nullptr);
  std::vector<Kind> expected = {Kind::kRasterPushContext, Kind::kRasterPopContext};
  EXPECT_EQ(backend_->Kinds(), expected);
}

// SetUp left the engine started, so the switch is refused with null. This is why FreshNullBackend
// shuts the engine down first.
TEST_F(KitNullBackend, TheBackEndCannotChangeWhileTheEngineIsOpen) { EXPECT_EQ(kit::UseNullBackend(), nullptr); }

}  // namespace
