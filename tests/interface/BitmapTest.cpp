// Interface pictures: tiling, the geometry of source, position, rotation and
// clipping, and the draw calls with their states on a recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TextureTestSupport.h"
#include "interface/Bitmap.h"
#include "interface/ScreenVertex.h"
#include "platform/kit/RenderState.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;
using TQ_Util::Bitmap;
using TQ_Util::Texture;
using namespace texture_test;

// Gives each test a temporary directory as its current one, a device that records calls, and reset
// render states. A test makes a picture with Make, changes its rectangles or fields, draws, and
// reads the recorded calls.
class BitmapTest : public ::testing::Test {
 protected:
  // Render states outlive a single test, and some tests change them, so they are reset on both
  // sides.
  void SetUp() override { kit::ResetRenderStates(); }
  void TearDown() override { kit::ResetRenderStates(); }

  // A picture of the given size (made once per name).
  std::unique_ptr<Bitmap, void (*)(Bitmap*)> Make(const char* name, int32_t w, int32_t h, int32_t flags = 0) {
    // One colour up to x 255 and another from 256 on, so the split falls on the first tile border.
    // The file must exist before the Bitmap is made, because the constructor loads it.
    dir_.Write(std::string("menus/") + name,
               BmpFile(w, h, [](int32_t x, int32_t) { return x < 256 ? 0xFF0000u : 0x0000FFu; }));
    auto* b = new Bitmap(name, flags, "");
    // The picture is reference counted: the returned pointer holds one reference, and its deleter
    // releases that instead of calling delete.
    b->AddRef();
    return {b, [](Bitmap* p) { p->Release(); }};
  }
  // Lists the draws recorded up to now, so a test asks again after drawing more.
  std::vector<const d3d::RecordedCall*> Draws() { return scope_.recorder().Draws(); }
  static std::vector<ScreenVertex> Vertices(const d3d::RecordedCall& call) {
    // Copies the recorded bytes into typed vertices, which is right only while the draw uses the
    // ScreenVertex layout.
    std::vector<ScreenVertex> v(call.numVertices);
    std::memcpy(v.data(), call.vertices.data(), v.size() * sizeof(ScreenVertex));
    return v;
  }

  TempDir dir_;
  ScopedCurrentDir cd_{dir_.path()};
  RecordingScope scope_;
};

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

TEST_F(BitmapTest, PicturesAreCutIntoTilesOfAtMost256) {
  // Tile counts round up, and each texture side grows to the next power of two. For 300x200 the
  // last tile is 44 wide and 200 high, so its texture is 64x256; for 10x600 it is 10x88 in 16x128.
  // A side of exactly 256 needs no second tile, while 257 leaves a tile one pixel wide.
  struct Case {
    int32_t w, h;
    int32_t across, down;
    RECT last;
    int32_t lastTextureW, lastTextureH;
  } cases[] = {
      {300, 200, 2, 1, {256, 0, 300, 200}, 64, 256}, {1024, 768, 4, 3, {768, 512, 1024, 768}, 256, 256},
      {257, 1, 2, 1, {256, 0, 257, 1}, 1, 1},        {256, 256, 1, 1, {0, 0, 256, 256}, 256, 256},
      {10, 600, 1, 3, {0, 512, 10, 600}, 16, 128},
  };
  for (const Case& c : cases) {
    std::string name = "p" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".bmp";
    auto b = Make(name.c_str(), c.w, c.h);
    ASSERT_TRUE(b->loaded) << name;
    EXPECT_EQ(b->tilesAcross, c.across) << name;
    EXPECT_EQ(b->tilesDown, c.down) << name;
    EXPECT_EQ(b->tileCount, c.across * c.down) << name;
    const int32_t last = b->tileCount - 1;
    ExpectRect(b->tileSource[last], c.last.left, c.last.top, c.last.right, c.last.bottom);
    EXPECT_EQ(b->tileTextureSize[last].width, c.lastTextureW) << name;
    EXPECT_EQ(b->tileTextureSize[last].height, c.lastTextureH) << name;
    ExpectRect(b->sourceRect, 0, 0, c.w, c.h);
    ExpectRect(b->positionRect, 0, 0, c.w, c.h);
    // Edges of -1 are the state before a clip rectangle is set.
    ExpectRect(b->clipRect, -1, -1, -1, -1);
    for (int32_t i = 0; i < b->tileCount; ++i) EXPECT_TRUE(b->tiles[i]) << name << " tile " << i;
  }
}

TEST_F(BitmapTest, TheFirstTilesOfA300x200Picture) {
  auto b = Make("Main.bmp", 300, 200);
  ExpectRect(b->tileSource[0], 0, 0, 256, 200);
  EXPECT_EQ(b->tileTextureSize[0].width, 256);
  EXPECT_EQ(b->tileTextureSize[0].height, 256);
  auto* tile0 = static_cast<Texture*>(b->tiles[0].Get());
  // The name carries both the file and the rectangle, which tells the tiles of one picture apart.
  // The rectangle is 200 high although its texture has 256 rows.
  EXPECT_EQ(tile0->fileName(), String("menus\\Main.bmp Tile(0,0,256,200)"));
  EXPECT_EQ(tile0->flags(), TQ_Util::TextureFlagTile);
  EXPECT_EQ(tile0->width(), 256);
}

TEST_F(BitmapTest, PicturesOfOneFileShareTheirTiles) {
  auto a = Make("Shared.bmp", 300, 20);
  auto* b = new Bitmap("Shared.bmp", 0, "");
  ObjectRef hold(b);
  EXPECT_EQ(a->tiles[0].Get(), b->tiles[0].Get());
  EXPECT_EQ(a->tiles[1].Get(), b->tiles[1].Get());
  // One reference comes from each picture. A shared tile outlives the first picture to go and
  // disappears with the last, as the counts below show.
  EXPECT_EQ(a->tiles[0]->GetReferenceCount(), 2);
  // A colour-keyed picture of the same file has tiles of its own.
  ObjectRef keyed(new Bitmap("Shared.bmp", TQ_Util::TextureFlagColourKey, ""));
  auto* k = static_cast<Bitmap*>(keyed.Get());
  EXPECT_NE(k->tiles[0].Get(), a->tiles[0].Get());
  EXPECT_EQ(static_cast<Texture*>(k->tiles[0].Get())->flags(), 0xA);
  hold.Release();
  keyed.Release();
  EXPECT_EQ(a->tiles[0]->GetReferenceCount(), 1);
  a.reset();
  EXPECT_EQ(texture_testing::LiveTextureCount(), 0);
}

TEST_F(BitmapTest, AMissingFileLeavesThePictureUnloadedAndDrawingNothing) {
  ObjectRef hold(new Bitmap("nothing.bmp", 0, ""));
  auto* b = static_cast<Bitmap*>(hold.Get());
  EXPECT_FALSE(b->loaded);
  EXPECT_EQ(b->tileCount, 0);
  b->Draw(0);
  EXPECT_TRUE(scope_.recorder().calls.empty());
  dir_.Write("menus/bad.bmp", BmpHeader(4, 4, 32));
  ObjectRef bad(new Bitmap("bad.bmp", 0, ""));
  EXPECT_FALSE(static_cast<Bitmap*>(bad.Get())->loaded);
}

TEST_F(BitmapTest, ASourceStripCoversPartsOfTwoTiles) {
  auto b = Make("Strip.bmp", 512, 64);
  // Source and position are both 154 wide, so the scale is 1. The strip takes 102 columns from
  // tile 0 and 52 from tile 1, and the two meet at screen x 10 + 102 = 112. Texture coordinates
  // divide by the texture size, hence 58/64 for the bottom edge.
  b->SetSourceRect(RECT{154, 0, 308, 58});
  b->SetPositionRect(RECT{10, 20, 164, 78});
  b->RebuildGeometry();
  ASSERT_TRUE(b->tileVisible[0]);
  ASSERT_TRUE(b->tileVisible[1]);
  EXPECT_FLOAT_EQ(b->tileULeft[0], 154.0f / 256.0f);
  EXPECT_FLOAT_EQ(b->tileURight[0], 1.0f);
  EXPECT_FLOAT_EQ(b->tileVTop[0], 0.0f);
  EXPECT_FLOAT_EQ(b->tileVBottom[0], 58.0f / 64.0f);
  EXPECT_FLOAT_EQ(b->tileULeft[1], 0.0f);
  EXPECT_FLOAT_EQ(b->tileURight[1], 52.0f / 256.0f);
  // Tile 0 shows source x 154..256 at screen x 10..112.
  EXPECT_FLOAT_EQ(b->tileCorners[0][0].x, 10.0f);
  // Corners are numbered top left, top right, bottom left, bottom right.
  EXPECT_FLOAT_EQ(b->tileCorners[0][1].x, 112.0f);
  EXPECT_FLOAT_EQ(b->tileCorners[0][3].y, 78.0f);
  EXPECT_FLOAT_EQ(b->tileCorners[1][0].x, 112.0f);
  EXPECT_FLOAT_EQ(b->tileCorners[1][3].x, 164.0f);
}

TEST_F(BitmapTest, APositionTwiceTheSourceDoublesThePicture) {
  auto b = Make("Double.bmp", 100, 50);
  // The source is still the whole 100x50 picture, so each axis is scaled by position over source,
  // here 2.
  b->SetPositionRect(RECT{0, 0, 200, 100});
  b->RebuildGeometry();
  EXPECT_FLOAT_EQ(b->tileCorners[0][3].x, 200.0f);
  EXPECT_FLOAT_EQ(b->tileCorners[0][3].y, 100.0f);
}

TEST_F(BitmapTest, AnEmptySourceShowsNothing) {
  auto b = Make("Empty.bmp", 100, 50);
  // A source without width or height leaves nothing to divide the position by when scaling; its
  // tile is marked invisible and no draw is made.
  b->SetSourceRect(RECT{0, 0, 0, 0});
  b->Draw(0);
  EXPECT_TRUE(Draws().empty());
  EXPECT_FALSE(b->tileVisible[0]);
}

TEST_F(BitmapTest, NinetyDegreesTurnsThePictureClockwiseAboutItsMiddle) {
  auto b = Make("Turn.bmp", 100, 50);
  b->SetPositionRect(RECT{100, 100, 200, 150});
  // The middle is (150, 125), and the top left corner lies (-50, -25) from it. With y pointing
  // down, a clockwise quarter turn maps (x, y) to (-y, x), giving (25, -50) and so (175, 75).
  b->SetAngle(90);
  b->RebuildGeometry();
  // The top-left corner goes to the top right of the turned picture.
  EXPECT_NEAR(b->tileCorners[0][0].x, 175.0f, 1e-3);
  EXPECT_NEAR(b->tileCorners[0][0].y, 75.0f, 1e-3);
  EXPECT_NEAR(b->tileCorners[0][3].x, 125.0f, 1e-3);
  EXPECT_NEAR(b->tileCorners[0][3].y, 175.0f, 1e-3);
}

TEST_F(BitmapTest, ADrawIsTwoTrianglesPerTileWithItsTexture) {
  auto b = Make("Draw.bmp", 300, 40);
  b->SetPositionRect(RECT{10, 20, 310, 60});
  b->Draw(0);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const d3d::RecordedCall& call = *draws[i];
    EXPECT_EQ(call.primitive, D3DPT_TRIANGLELIST);
    EXPECT_EQ(call.fvf, static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    EXPECT_EQ(call.numVertices, 4u);
    // Both triangles share the diagonal from corner 0 to corner 3.
    EXPECT_EQ(call.indices, (std::vector<WORD>{0, 3, 2, 0, 1, 3}));
    EXPECT_EQ(call.textures[0], static_cast<Texture*>(b->tiles[i].Get())->surface());
    EXPECT_EQ(call.renderStates[D3DRENDERSTATE_CULLMODE], static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_EQ(call.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
    EXPECT_EQ(call.renderStates[D3DRENDERSTATE_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(call.renderStates[D3DRENDERSTATE_DESTBLEND], static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    // The texture's alpha is multiplied by the vertex alpha, which is how SetAlpha fades a
    // picture.
    EXPECT_EQ(call.stageStates[0][D3DTSS_ALPHAARG1], D3DTA_DIFFUSE);
    EXPECT_EQ(call.stageStates[0][D3DTSS_ALPHAARG2], D3DTA_TEXTURE);
    EXPECT_EQ(call.stageStates[0][D3DTSS_ALPHAOP], static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(call.stageStates[0][D3DTSS_MAGFILTER], static_cast<DWORD>(D3DTFG_POINT));
  }
  // On screen tile 1 runs from 10 + 256 = 266 to 310, each less the half pixel that lines texels
  // up with pixels in Direct3D 7. Using 44 columns of a 64-wide texture gives u = 44/64.
  std::vector<ScreenVertex> v = Vertices(*draws[1]);
  // Tile 1 holds x 256..300 in a 64-wide texture; corners moved by -0.5.
  EXPECT_FLOAT_EQ(v[0].x, 265.5f);
  EXPECT_FLOAT_EQ(v[0].y, 19.5f);
  EXPECT_FLOAT_EQ(v[3].x, 309.5f);
  EXPECT_FLOAT_EQ(v[3].y, 59.5f);
  EXPECT_FLOAT_EQ(v[3].u, 44.0f / 64.0f);
  EXPECT_FLOAT_EQ(v[3].v, 40.0f / 64.0f);
  EXPECT_FLOAT_EQ(v[0].z, 0.0f);
  EXPECT_FLOAT_EQ(v[0].rhw, 2.0f);
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
}

TEST_F(BitmapTest, TintAlphaAndFilterReachTheVertices) {
  auto b = Make("Tint.bmp", 16, 16);
  b->SetTint(255, 0, 0);
  b->SetAlpha(0.5f);
  // The argument picks the filter: 1 sets linear both ways, while 2 sets point sampling for
  // shrinking.
  b->Draw(1);
  b->alpha = 0.0f;  // invisible, yet drawn
  b->Draw(2);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  // Colours are packed as alpha, red, green, blue. Half of 255 is 127.5, which is cut down to 127,
  // or 0x7F.
  EXPECT_EQ(Vertices(*draws[0])[0].colour, 0x7FFF0000u);
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_MINFILTER], static_cast<DWORD>(D3DTFN_LINEAR));
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_MAGFILTER], static_cast<DWORD>(D3DTFG_LINEAR));
  EXPECT_EQ(Vertices(*draws[1])[0].colour, 0x00FF0000u);
  EXPECT_EQ(draws[1]->stageStates[0][D3DTSS_MINFILTER], static_cast<DWORD>(D3DTFN_POINT));
}

TEST_F(BitmapTest, FieldsWrittenDirectlyStillRebuildTheGeometry) {
  auto b = Make("Direct.bmp", 16, 16);
  b->Draw(0);
  b->positionRect = RECT{100, 100, 116, 116};  // without setting dirty
  // Draw has to compare the rectangles with those of its last rebuild, since a plain field write
  // sets no flag.
  b->Draw(0);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_FLOAT_EQ(Vertices(*draws[1])[0].x, 99.5f);
}

TEST_F(BitmapTest, AnyOneEdgeOfThePlaceOrTheSourceMovedRebuildsTheGeometry) {
  auto b = Make("Edges.bmp", 16, 16);
  b->positionRect = RECT{100, 100, 116, 116};
  b->sourceRect = RECT{0, 0, 16, 16};
  b->Draw(0);
  // Entries 0 to 3 are the position edges and 4 to 7 the matching source edges, so round 8 moves
  // both left edges and round 11 both bottom ones. Moving both rectangles together catches a
  // comparison in which the two changes would cancel out.
  LONG* edges[8] = {&b->positionRect.left, &b->positionRect.top, &b->positionRect.right, &b->positionRect.bottom,
                    &b->sourceRect.left,   &b->sourceRect.top,   &b->sourceRect.right,   &b->sourceRect.bottom};
  // One edge at a time, then the same edge of both rectangles at once (the
  // right and bottom edges by different amounts: moved alike they map the
  // image to the same place).
  for (int32_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    if (i < 8) {
      *edges[i] += 4;  // without setting dirty
    } else {
      *edges[i - 8] += 4;
      *edges[i - 4] += i < 10 ? 4 : 8;
    }
    b->Draw(0);
    auto draws = Draws();
    ASSERT_GE(draws.size(), 2u);
    // Moves add up from round to round, so each draw is compared with the one just before it.
    const std::vector<ScreenVertex> before = Vertices(*draws[draws.size() - 2]);
    const std::vector<ScreenVertex> after = Vertices(*draws.back());
    ASSERT_EQ(before.size(), after.size());
    EXPECT_NE(std::memcmp(before.data(), after.data(), before.size() * sizeof(ScreenVertex)), 0);
  }
}

TEST_F(BitmapTest, DrawingRestoresTheStatesItChanged) {
  auto b = Make("States.bmp", 16, 16);
  IDirect3DDevice7* device = scope_.device();
  // The blend, cull and alpha values set here differ from those the draw uses, or a missing
  // restore would not show.
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
  device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
  device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
  // RwRenderStateSet takes its value through a pointer parameter, so the integer 1 is cast.
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(1));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(1));
  b->Draw(0);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_ADD));  // left as found
  EXPECT_EQ(kit::GetRenderStateValue(rwRENDERSTATEZWRITEENABLE), 1u);
  EXPECT_EQ(kit::GetRenderStateValue(rwRENDERSTATEZTESTENABLE), 1u);
  EXPECT_EQ(device->renderState(D3DRENDERSTATE_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(device->renderState(D3DRENDERSTATE_DESTBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(device->renderState(D3DRENDERSTATE_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(device->renderState(D3DRENDERSTATE_CULLMODE), static_cast<DWORD>(D3DCULL_CW));  // always clockwise after
  EXPECT_EQ(device->stageState(0, D3DTSS_MINFILTER), static_cast<DWORD>(D3DTFN_LINEAR));
  EXPECT_EQ(device->stageState(0, D3DTSS_MAGFILTER), static_cast<DWORD>(D3DTFG_LINEAR));
  EXPECT_EQ(device->stageState(0, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
  EXPECT_EQ(device->stageState(0, D3DTSS_ALPHAARG2), D3DTA_CURRENT);
  EXPECT_EQ(device->stageState(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_SELECTARG1));
}

TEST_F(BitmapTest, AClipRectangleIsTheViewportWhileDrawing) {
  auto b = Make("Clip.bmp", 200, 200);
  IDirect3DDevice7* device = scope_.device();
  D3DVIEWPORT7 before{};
  device->GetViewport(&before);
  b->SetClipRect(RECT{0, 0, 100, 100});
  b->Draw(0);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->viewport.dwX, 0u);
  EXPECT_EQ(draws[0]->viewport.dwWidth, 100u);
  EXPECT_EQ(draws[0]->viewport.dwHeight, 100u);
  D3DVIEWPORT7 after{};
  device->GetViewport(&after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  // A rectangle reaching past the screen's corner starts at it.
  b->SetClipRect(RECT{-50, -20, 30, 40});
  b->Draw(0);
  draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1]->viewport.dwX, 0u);
  EXPECT_EQ(draws[1]->viewport.dwY, 0u);
  // The left edge moves from -50 to 0 and the right edge stays at 30, so the width is 30 and not
  // the rectangle's own 80; likewise the height is 40 and not 60.
  EXPECT_EQ(draws[1]->viewport.dwWidth, 30u);
  EXPECT_EQ(draws[1]->viewport.dwHeight, 40u);
}

TEST_F(BitmapTest, ATileWithoutTextureIsSkipped) {
  auto b = Make("Skip.bmp", 300, 10);
  // The picture still counts two tiles, but the first now holds no texture; the single draw below
  // is tile 1.
  b->tiles[0].Release();
  b->Draw(0);
  EXPECT_EQ(Draws().size(), 1u);
}

TEST(BitmapClass, ClassRecordNamesBitmap) {
  EXPECT_EQ(Bitmap::StaticClassInfo()->GetClassName(), String("Bitmap"));
  EXPECT_EQ(Bitmap::StaticClassInfo()->GetParent(), TQ_Util::Object::StaticClassInfo());
}

}  // namespace
