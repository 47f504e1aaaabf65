#pragma once
// Platform-internal: fixed-function drawing over the live GL context, shared
// by the Direct3D 7 device and the kit's GL back end. A draw is described
// completely (GlDrawState: transforms, depth, blending, alpha test, culling,
// fill, fog, lighting, material, lights and up to two texture stages in
// Direct3D's terms) and the renderer brings GL to that state, changing only
// what differs from what it last set, then draws the vertex arrays in one
// call. Matrices are Direct3D's: row vectors, view space x right, y up, z
// into the screen, clip z from 0 to w.
//
// A frame drawn in screen space only (the front end's menus: no 3-D draw)
// is held back and compared, draw by draw, with the frame shown before it;
// as long as it is the same picture nothing is drawn at all, and the frame
// is not presented (an idle menu then costs the rasteriser nothing). At
// the first draw that differs, what was held is drawn and the rest of the
// frame is drawn as it comes. A 3-D draw ends the holding for its frame. A
// frame of the same picture is still drawn and shown once a second.
//
// A backdrop (the sky) painted first and then mostly covered by opaque
// drawing (the land) costs the software rasteriser every pixel it shades
// under the cover. With a stencil buffer its draws are kept back, the
// covering draws mark the stencil where they draw, and the backdrop is drawn
// after them where nothing is marked: the same picture, as long as every
// covering draw replaces what it draws over (one that blends, a clear or any
// other draw brings the backdrop out first).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/kit/gl/GlContext.h"

namespace kitgl {

// One texture stage, values as Direct3D's texture-stage states.
struct GlStage {
  uint32_t colorOp = 1;  // D3DTOP_DISABLE
  uint32_t colorArg1 = 2;
  uint32_t colorArg2 = 1;
  uint32_t alphaOp = 1;
  uint32_t alphaArg1 = 2;
  uint32_t alphaArg2 = 1;
  uint32_t texCoordIndex = 0;
  uint32_t addressU = 1;  // wrap
  uint32_t addressV = 1;
  uint32_t borderColor = 0;
  uint32_t magFilter = 1;  // point
  uint32_t minFilter = 1;
  uint32_t mipFilter = 1;  // none
  GlTextureSource* texture = nullptr;

  bool operator==(const GlStage&) const = default;
};

struct GlLight {
  int32_t type = 3;  // D3DLIGHT_DIRECTIONAL
  float diffuse[4] = {0, 0, 0, 0};
  float specular[4] = {0, 0, 0, 0};
  float ambient[4] = {0, 0, 0, 0};
  float position[3] = {0, 0, 0};   // world space
  float direction[3] = {0, 0, 1};  // world space, the way the light travels
  float range = 0;
  float falloff = 1;
  float attenuation[3] = {1, 0, 0};
  float theta = 0;
  float phi = 0;

  bool operator==(const GlLight&) const = default;
};

constexpr int32_t kGlMaxLights = 8;
constexpr int32_t kGlMaxStages = 2;

// How vertex colours feed the lit material.
enum class GlColorMaterial : int32_t { kNone, kDiffuse, kAmbientAndDiffuse, kEmission, kAmbient };

struct GlDrawState {
  // Pre-transformed vertices: x, y in pixels of the frame buffer (Direct3D's
  // convention: pixel centres on whole numbers), z in 0..1, then 1/w.
  bool pretransformed = false;
  float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Viewport in frame-buffer pixels from the top-left; also the clip rectangle.
  int32_t viewportX = 0, viewportY = 0, viewportW = 0, viewportH = 0;
  float minZ = 0, maxZ = 1;

  bool zEnable = true;
  bool zWrite = true;
  uint32_t zFunc = 4;  // less or equal
  bool blend = false;
  uint32_t srcBlend = 2;   // one
  uint32_t destBlend = 1;  // zero
  bool alphaTest = false;
  uint32_t alphaFunc = 8;  // always
  uint32_t alphaRef = 0;
  uint32_t cull = 1;  // none
  uint32_t fill = 3;  // solid
  uint32_t shade = 2;
  bool fog = false;
  uint32_t fogMode = 3;  // linear
  uint32_t fogColor = 0;
  float fogStart = 0, fogEnd = 1, fogDensity = 1;

  bool lighting = false;
  float sceneAmbient[4] = {0, 0, 0, 1};
  bool normalize = false;
  GlColorMaterial colorMaterial = GlColorMaterial::kNone;
  float matDiffuse[4] = {1, 1, 1, 1};
  float matAmbient[4] = {1, 1, 1, 1};
  float matSpecular[4] = {0, 0, 0, 0};
  float matEmissive[4] = {0, 0, 0, 0};
  float matPower = 0;
  int32_t numLights = 0;
  GlLight lights[kGlMaxLights];

  uint32_t textureFactor = 0xFFFFFFFF;
  GlStage stages[kGlMaxStages];

  // Member by member: the bytes between members are whatever the memory
  // held before, and would make the same state differ.
  bool operator==(const GlDrawState&) const = default;
};

// Where the vertex fields are. Colours are 4 bytes: BGRA (Direct3D's ARGB
// words) or RGBA (the kit's RwRGBA). A field may lie in a buffer object
// (its ...Buffer not 0): its pointer is then a byte offset into that buffer.
// Pretransformed positions, and BGRA colours the context cannot take, are
// converted on the CPU, so those always come from memory.
struct GlVertexInput {
  int32_t count = 0;
  const void* position = nullptr;
  int32_t positionStride = 0;
  const void* normal = nullptr;
  int32_t normalStride = 0;
  const void* color = nullptr;
  int32_t colorStride = 0;
  bool colorBgra = false;
  uint32_t constantColor = 0xFFFFFFFF;  // ARGB, when there are no vertex colours
  static constexpr int32_t kMaxSets = 8;
  const void* texCoord[kMaxSets] = {};
  int32_t texCoordStride[kMaxSets] = {};
  int32_t texCoordSize[kMaxSets] = {};
  uint32_t positionBuffer = 0;
  uint32_t normalBuffer = 0;
  uint32_t colorBuffer = 0;
  uint32_t texCoordBuffer[kMaxSets] = {};
};

// 16-bit indices in a buffer object: `count` of them from byte `offset`, each
// between `minIndex` and `maxIndex`.
struct GlIndexBuffer {
  uint32_t buffer = 0;
  size_t offset = 0;
  int32_t count = 0;
  uint16_t minIndex = 0;
  uint16_t maxIndex = 0;
};

enum class GlPrimitive : int32_t { kPoints, kLines, kLineStrip, kTriangles, kTriangleStrip, kTriangleFan };

class GlRenderer final : public FrameHold {
 public:
  explicit GlRenderer(GlContext& context);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws `input` as the primitive (indexed when indices is not null).
  void Draw(const GlDrawState& state, const GlVertexInput& input, GlPrimitive primitive, const uint16_t* indices,
            int32_t numIndices);
  // Draws `input` indexed by a buffer object's indices.
  void Draw(const GlDrawState& state, const GlVertexInput& input, GlPrimitive primitive, const GlIndexBuffer& indices);

  // Buffer objects (vertex or index data kept by GL), when the context has
  // them; made, filled and deleted here so the record of what is bound stays
  // true. CreateBuffer gives 0 without buffer objects.
  bool bufferObjects() const { return gl_.bufferObjects && bufferObjectsAllowed_; }
  // Tests turn buffer objects off to check the drawing from memory.
  void AllowBufferObjects(bool allow) { bufferObjectsAllowed_ = allow; }
  uint32_t CreateBuffer();
  // Replaces the buffer's contents (index data when `indices`).
  void FillBuffer(uint32_t buffer, bool indices, size_t bytes, const void* data);
  void DeleteBuffer(uint32_t buffer);
  // Buffer objects made and not yet deleted, over every renderer (tests
  // check that nothing is left behind).
  static int32_t LiveBuffers();
  // Clears the rectangle (frame-buffer pixels from the top-left) to the
  // colour (ARGB) and/or the depth 1.
  void Clear(int32_t x, int32_t y, int32_t w, int32_t h, bool colour, uint32_t argb, bool depth);
  // Forgets what GL was set to (after someone else touched GL, or the frame
  // buffer changed size).
  void Invalidate();
  GlContext& context() { return context_; }

  // While set, draws (not clears) are dropped: they would be painted over.
  void DiscardDraws(bool discard) { discarding_ = discard; }
  // Until EndDrawLimit, draws (not clears) reach only this rectangle of the
  // frame buffer (pixels from the top-left): what they would put outside it
  // is painted over opaquely before the frame is shown.
  void LimitDraws(int32_t x, int32_t y, int32_t w, int32_t h);
  void EndDrawLimit() { limit_ = DrawLimit{}; }

  // The backdrop (see the top): draws between BeginBackdrop and EndBackdrop
  // are kept back (without a stencil buffer they are drawn as they come);
  // draws between BeginBackdropCover and EndBackdropCover cover it; at
  // EndBackdropCover the backdrop is drawn where they did not draw.
  void BeginBackdrop();
  void EndBackdrop();
  void BeginBackdropCover();
  void EndBackdropCover();

  // FrameHold
  void DrawHeld() override;
  void ForgetFrames() override;
  bool FrameUnchanged() override;
  // Frames not drawn because they showed the picture already (tests).
  int64_t FramesUnchanged() const { return framesUnchanged_; }
  // World-space draws not handed to GL because it would clip them away
  // whole (tests).
  int64_t DrawsOutsideView() const { return drawsOutsideView_; }
  // Backdrop draws kept back to be drawn after their cover (tests).
  int64_t BackdropDrawsKept() const { return backdropDrawsKept_; }

 private:
  struct DrawLimit {
    bool on = false;
    int32_t rect[4] = {};  // x, y from the top-left, width, height
    bool operator==(const DrawLimit& o) const { return on == o.on && (!on || std::equal(rect, rect + 4, o.rect)); }
  };
  // One draw or clear of a held frame, with its own copy of everything it
  // reads (the vertex arrays as byte offsets into `bytes`).
  struct HeldDraw {
    bool clear = false;
    int32_t rect[4] = {};
    bool clearColour = false;
    uint32_t clearArgb = 0;
    bool clearDepth = false;
    GlDrawState state;
    DrawLimit limit;
    GlVertexInput input;
    GlPrimitive primitive = GlPrimitive::kTriangles;
    uint32_t textureGeneration[kGlMaxStages] = {};
    std::vector<uint16_t> indices;
    bool indexed = false;
    std::vector<uint8_t> bytes;
  };
  // Screen-space vertices, every array in memory.
  static bool Holdable(const GlDrawState& s, const GlVertexInput& in);
  // Every array in memory (a backdrop draw to be kept).
  static bool InMemory(const GlVertexInput& in);
  static HeldDraw HeldCopy(const GlDrawState& s, const GlVertexInput& in, GlPrimitive primitive,
                           const uint16_t* indices, int32_t numIndices);
  static bool SameDraw(const HeldDraw& a, const HeldDraw& b);
  // Holds the draw while the frame matches the one shown; draws it otherwise.
  void Hold(HeldDraw&& draw);
  void DrawHeldDraw(const HeldDraw& draw);
  // A draw that cannot be held: the frame is drawn as it comes from here on.
  void StopHolding();
  void DrawNow(const GlDrawState& s, const GlVertexInput& in, GlPrimitive primitive, const uint16_t* indices,
               int32_t numIndices);
  void ClearNow(int32_t x, int32_t y, int32_t w, int32_t h, bool colour, uint32_t argb, bool depth);
  // Before a draw: true when the backdrop took it to keep; otherwise the
  // backdrop is drawn first if the draw could not come before it.
  bool BackdropBefore(const GlDrawState& s, const GlVertexInput* keep, GlPrimitive primitive, const uint16_t* indices,
                      int32_t numIndices);
  // Draws the kept backdrop (only where the cover has not drawn when
  // `uncovered`) and ends it.
  void DrawBackdrop(bool uncovered);
  void ApplyStencil();

  // `opaqueSource`: every fragment's alpha is 1, so "source alpha, inverse
  // source alpha" blending would only copy the source.
  void ApplyRaster(const GlDrawState& s, bool opaqueSource);
  bool OpaqueSource(const GlDrawState& s, const GlVertexInput& in, int32_t units) const;
  void ApplyTransforms(const GlDrawState& s);
  void ApplyLighting(const GlDrawState& s);
  int32_t ApplyStages(const GlDrawState& s);
  bool BindTexture(int32_t unit, const GlStage& stage);
  void SetCap(GLenum cap, bool on, int8_t* cache);
  // Everything but the draw call itself; false when nothing is to be drawn.
  bool Prepare(const GlDrawState& s, const GlVertexInput& in);
  // Every vertex of a world-space draw from memory lies beyond one and the
  // same side of the view volume, so that GL would clip all of it away.
  static bool OutsideView(const GlDrawState& s, const GlVertexInput& in);
  // The draw limit leaves nothing of the draw's viewport.
  bool LimitLeavesNothing(const GlDrawState& s) const;
  void Finish();
  void SetClientState(GLenum array, bool on, int8_t* cache);
  void BindArrayBuffer(uint32_t buffer);
  void BindElementBuffer(uint32_t buffer);
  void SetActiveUnit(int32_t unit);
  void SetClientUnit(int32_t unit);
  void LoadMatrix(GLenum mode, const float* m, float* shadow, bool* known);

  GlContext& context_;
  const GlFunctions& gl_;
  // Shadow copies of what GL holds; -1 = unknown.
  int8_t depthTest_ = -1, depthMask_ = -1, blend_ = -1, alphaTest_ = -1, cullFace_ = -1, fog_ = -1, lighting_ = -1,
         normalize_ = -1, scissor_ = -1, colorMaterialOn_ = -1;
  GLint depthFunc_ = -1, srcBlend_ = -1, dstBlend_ = -1, alphaFunc_ = -1, cullMode_ = -1, polygonMode_ = -1,
        shadeModel_ = -1, fogMode_ = -1, colorMaterialMode_ = -1;
  float alphaRef_ = -1, fogStart_ = -1, fogEnd_ = -1, fogDensity_ = -1;
  uint32_t fogColor_ = 0;
  bool fogColorKnown_ = false;
  // What the stencil test does to a draw now; the one GL holds (-1: unknown).
  enum class StencilUse : int8_t { kOff, kMark, kUnmarkedOnly };
  StencilUse stencilUse_ = StencilUse::kOff;
  int8_t stencilApplied_ = -1;
  // Where the backdrop is: none, its draws being kept, kept, being covered.
  enum class Backdrop : int8_t { kNone, kKeeping, kKept, kCovering };
  Backdrop backdrop_ = Backdrop::kNone;
  std::vector<HeldDraw> backdropDraws_;
  // The whole stencil buffer holds 0 (cleared with the depth, unmarked since).
  bool stencilClear_ = false;
  int32_t viewport_[4] = {-1, -1, -1, -1};
  int32_t scissorBox_[4] = {-1, -1, -1, -1};
  float depthRange_[2] = {-1, -1};
  bool lightsKnown_ = false;
  GlDrawState lastLights_;  // lights, view and material last set
  int8_t unitEnabled_[kGlMaxStages] = {-1, -1};
  GLuint unitTexture_[kGlMaxStages] = {0, 0};
  bool unitTextureKnown_[kGlMaxStages] = {false, false};
  GlStage unitCombine_[kGlMaxStages];
  bool unitCombineKnown_[kGlMaxStages] = {false, false};
  uint32_t envColor_[kGlMaxStages] = {0, 0};
  bool envColorKnown_[kGlMaxStages] = {false, false};
  bool materialKnown_ = false;
  float material_[17] = {};  // diffuse, ambient, specular, emission, power
  GLint matrixMode_ = -1;
  float projectionMatrix_[16] = {};
  float modelViewMatrix_[16] = {};
  bool projectionKnown_ = false;
  bool modelViewKnown_ = false;
  int32_t activeUnit_ = -1;
  int32_t clientUnit_ = -1;
  int8_t vertexArray_ = -1, normalArray_ = -1, colorArray_ = -1;
  int8_t texCoordArray_[kGlMaxStages] = {-1, -1};
  // The current colour (ARGB) and normal (0, 0, 0) GL holds for draws
  // without those arrays; a draw with the array leaves them unknown.
  bool currentColorKnown_ = false;
  uint32_t currentColor_ = 0;
  bool currentNormalKnown_ = false;
  bool arrayBufferKnown_ = false, elementBufferKnown_ = false;
  uint32_t arrayBuffer_ = 0, elementBuffer_ = 0;
  bool bufferObjectsAllowed_ = true;
  // The frame being drawn, while it may still be held: its draws so far,
  // held back until `drawing_`, then drawn as they come.
  bool discarding_ = false;
  DrawLimit limit_;
  bool holding_ = true;
  bool drawing_ = false;
  std::vector<HeldDraw> frame_;
  // The frame shown, when it was drawn in screen space only.
  std::vector<HeldDraw> shown_;
  bool shownKnown_ = false;
  int32_t unchangedInRow_ = 0;
  int64_t framesUnchanged_ = 0;
  int64_t drawsOutsideView_ = 0;
  int64_t backdropDrawsKept_ = 0;
  std::vector<float> scratchPositions_;
  std::vector<uint8_t> scratchColours_;
  std::vector<uint8_t> scratchPixels_;
};

}  // namespace kitgl
