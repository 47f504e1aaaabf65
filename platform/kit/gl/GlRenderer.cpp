/*
 * Turns draws described in Direct3D terms (state numbers, row-vector matrices, texture stages)
 * into fixed-function OpenGL calls. Draw may first copy a draw and keep it, for a backdrop or a
 * held frame. DrawNow drops what cannot show, Prepare sets stages, raster state, lighting,
 * transforms and arrays in that order, and Finish tidies up after colour material. A shadow of the
 * GL state lets unchanged settings be skipped, so Invalidate must follow GL changes made
 * elsewhere. A backdrop can be drawn after what covers it, kept off the covered pixels by the
 * stencil.
 */
#include "platform/kit/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kitgl {

namespace {

// Direct3D values used below (the device's own header is not needed here).
constexpr uint32_t kOpDisable = 1, kOpSelectArg1 = 2, kOpSelectArg2 = 3, kOpModulate = 4, kOpModulate2x = 5,
                   kOpModulate4x = 6, kOpAdd = 7, kOpAddSigned = 8, kOpAddSigned2x = 9, kOpSubtract = 10,
                   kOpAddSmooth = 11, kOpBlendDiffuseAlpha = 12, kOpBlendTextureAlpha = 13, kOpBlendFactorAlpha = 14,
                   kOpBlendTextureAlphaPm = 15, kOpBlendCurrentAlpha = 16;
constexpr uint32_t kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2, kArgFactor = 3;
// Flags added to an argument's number: 0x12 is the texture (2) inverted (0x10).
constexpr uint32_t kArgComplement = 0x10, kArgAlphaReplicate = 0x20;

// Both matrices are row-major and meant for row vectors, so a acts first and b second. The product
// is built in r, which lets out be the same array as a or b.
void Multiply(const float* a, const float* b, float* out) {
  float r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r[i * 4 + j] = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] + a[i * 4 + 2] * b[2 * 4 + j] +
                     a[i * 4 + 3] * b[3 * 4 + j];
    }
  }
  std::memcpy(out, r, sizeof r);
}

// Takes the word apart into the R, G, B, A order GL wants: 0x80FF0000 gives 1, 0, 0 and 128/255 =
// 0.502.
void ArgbToFloats(uint32_t argb, float* out) {
  out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

// Number 8 and numbers outside the table let everything pass.
GLenum CompareFunc(uint32_t f) {
  switch (f) {
    case 1:
      return GL_NEVER;
    case 2:
      return GL_LESS;
    case 3:
      return GL_EQUAL;
    case 4:
      return GL_LEQUAL;
    case 5:
      return GL_GREATER;
    case 6:
      return GL_NOTEQUAL;
    case 7:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// The "both" factors 12 and 13 fall to the default here; ApplyRaster replaces the pair for them.
GLenum BlendFactor(uint32_t b) {
  switch (b) {
    case 1:
      return GL_ZERO;
    case 2:
      return GL_ONE;
    case 3:
      return GL_SRC_COLOR;
    case 4:
      return GL_ONE_MINUS_SRC_COLOR;
    case 5:
      return GL_SRC_ALPHA;
    case 6:
      return GL_ONE_MINUS_SRC_ALPHA;
    case 7:
      return GL_DST_ALPHA;
    case 8:
      return GL_ONE_MINUS_DST_ALPHA;
    case 9:
      return GL_DST_COLOR;
    case 10:
      return GL_ONE_MINUS_DST_COLOR;
    case 11:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

GLenum Wrap(uint32_t address) {
  switch (address) {
    case 2:
      return GL_MIRRORED_REPEAT;
    case 3:
      return GL_CLAMP_TO_EDGE;
    case 4:
      return GL_CLAMP_TO_BORDER;
    default:
      return GL_REPEAT;
  }
}

GLenum PrimitiveMode(GlPrimitive p) {
  switch (p) {
    case GlPrimitive::kPoints:
      return GL_POINTS;
    case GlPrimitive::kLines:
      return GL_LINES;
    case GlPrimitive::kLineStrip:
      return GL_LINE_STRIP;
    case GlPrimitive::kTriangles:
      return GL_TRIANGLES;
    case GlPrimitive::kTriangleStrip:
      return GL_TRIANGLE_STRIP;
    default:
      return GL_TRIANGLE_FAN;
  }
}

// Whole primitives only: a list's stray last vertices are not drawn.
int32_t UsableCount(GlPrimitive p, int32_t n) {
  // Seven vertices make 6 for a line list (7 - 7 % 2) and 6 for a triangle list (7 - 7 % 3). A
  // strip or fan is used whole once it holds one primitive, else 0. Points pass through unchanged,
  // so callers test the result for 0 or less.
  switch (p) {
    case GlPrimitive::kLines:
      return n - n % 2;
    case GlPrimitive::kTriangles:
      return n - n % 3;
    case GlPrimitive::kLineStrip:
      return n >= 2 ? n : 0;
    case GlPrimitive::kTriangleStrip:
    case GlPrimitive::kTriangleFan:
      return n >= 3 ? n : 0;
    default:
      return n;
  }
}

// A GL combiner source and operand for a Direct3D stage argument.
void Source(uint32_t arg, bool alpha, GLint* source, GLint* operand) {
  // The low four bits name the source and the flags lie above them: 0x22 reads the texture (2)
  // with its alpha in the three colour channels (0x20).
  switch (arg & 0x0F) {
    case kArgDiffuse:
      *source = GL_PRIMARY_COLOR;
      break;
    case kArgTexture:
      *source = GL_TEXTURE;
      break;
    case kArgFactor:
      *source = GL_CONSTANT;
      break;
    case kArgCurrent:
      *source = GL_PREVIOUS;
      break;
    default:
      *source = GL_PRIMARY_COLOR;
      break;  // specular: not kept apart
  }
  // GL's alpha combiner takes alpha operands only, so an alpha argument gets one whether or not
  // the replicate flag is set.
  bool complement = (arg & kArgComplement) != 0;
  if (alpha || (arg & kArgAlphaReplicate)) {
    *operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  } else {
    *operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
  }
}

// The GL form of one stage operation. The scale multiplies the mode's result, and 1, 2 and 4 are
// the values GL accepts. interpolateSource means something only while interpolate is true.
struct Combine {
  GLint mode;
  GLint scale;
  bool interpolate;
  GLint interpolateSource;  // whose alpha blends arg1 and arg2
};

// Both select operations become GL_REPLACE, which reads source 0 alone; ApplyStages moves the
// second argument there for kOpSelectArg2. An operation not listed modulates. kOpDisable does not
// get this far, since ApplyStages deals with it first.
Combine CombineFor(uint32_t op) {
  switch (op) {
    case kOpSelectArg1:
      return {GL_REPLACE, 1, false, 0};
    case kOpSelectArg2:
      return {GL_REPLACE, 1, false, 0};
    case kOpModulate:
      return {GL_MODULATE, 1, false, 0};
    case kOpModulate2x:
      return {GL_MODULATE, 2, false, 0};
    case kOpModulate4x:
      return {GL_MODULATE, 4, false, 0};
    case kOpAdd:
    case kOpAddSmooth:
      return {GL_ADD, 1, false, 0};
    case kOpAddSigned:
      return {GL_ADD_SIGNED, 1, false, 0};
    case kOpAddSigned2x:
      return {GL_ADD_SIGNED, 2, false, 0};
    case kOpSubtract:
      return {GL_SUBTRACT, 1, false, 0};
    case kOpBlendDiffuseAlpha:
      return {GL_INTERPOLATE, 1, true, GL_PRIMARY_COLOR};
    case kOpBlendTextureAlpha:
    case kOpBlendTextureAlphaPm:
      return {GL_INTERPOLATE, 1, true, GL_TEXTURE};
    case kOpBlendFactorAlpha:
      return {GL_INTERPOLATE, 1, true, GL_CONSTANT};
    case kOpBlendCurrentAlpha:
      return {GL_INTERPOLATE, 1, true, GL_PREVIOUS};
    default:
      return {GL_MODULATE, 1, false, 0};
  }
}

// Buffer objects made and not yet deleted (every renderer; one context at a time).
int32_t g_liveBuffers = 0;

// Compares just the six fields that end up in the unit's combiner. Filters, addressing and the
// coordinate set may differ: BindTexture and Prepare see to those.
bool SameCombine(const GlStage& a, const GlStage& b) {
  return a.colorOp == b.colorOp && a.colorArg1 == b.colorArg1 && a.colorArg2 == b.colorArg2 && a.alphaOp == b.alphaOp &&
         a.alphaArg1 == b.alphaArg1 && a.alphaArg2 == b.alphaArg2;
}

}  // namespace

// The GL state is unknown at this point, so the shadow starts out invalid. The renderer then
// registers itself, so that the context can have held drawing done before a read. The context must
// outlive the renderer, whose destructor still uses it.
GlRenderer::GlRenderer(GlContext& context) : context_(context), gl_(context.gl()) {
  Invalidate();
  context_.SetFrameHold(this);
}

// Unregisters only itself: another renderer may have taken the place since.
GlRenderer::~GlRenderer() {
  if (context_.frameHold() == this) context_.SetFrameHold(nullptr);
}

// Makes the shadow match nothing, with -1 for switches and enums and false for the "known" flags,
// so that the next draw sends its settings again. It also calls GL for the fixed settings at the
// end, so the context must be current.
void GlRenderer::Invalidate() {
  // The frame buffer may have another size: the frame shown is no guide.
  shownKnown_ = false;
  stencilApplied_ = -1;
  depthTest_ = depthMask_ = blend_ = alphaTest_ = cullFace_ = fog_ = lighting_ = normalize_ = scissor_ =
      colorMaterialOn_ = -1;
  depthFunc_ = srcBlend_ = dstBlend_ = alphaFunc_ = cullMode_ = polygonMode_ = shadeModel_ = fogMode_ =
      colorMaterialMode_ = -1;
  alphaRef_ = fogStart_ = fogEnd_ = fogDensity_ = -1;
  fogColorKnown_ = false;
  for (int i = 0; i < 4; ++i) viewport_[i] = scissorBox_[i] = -1;
  depthRange_[0] = depthRange_[1] = -1;
  lightsKnown_ = false;
  for (int u = 0; u < kGlMaxStages; ++u) {
    unitEnabled_[u] = -1;
    unitTextureKnown_[u] = false;
    unitCombineKnown_[u] = false;
    envColorKnown_[u] = false;
    texCoordArray_[u] = -1;
  }
  materialKnown_ = false;
  matrixMode_ = -1;
  projectionKnown_ = modelViewKnown_ = false;
  activeUnit_ = clientUnit_ = -1;
  vertexArray_ = normalArray_ = colorArray_ = -1;
  currentColorKnown_ = currentNormalKnown_ = false;
  arrayBufferKnown_ = elementBufferKnown_ = false;
  // Fixed for the context's whole life: screen-space winding as Direct3D
  // counts it (see ApplyRaster), one-sided lighting with a local viewer.
  gl_.FrontFace(GL_CCW);
  gl_.LightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  gl_.LightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// The cache holds 1 for on, 0 for off and -1 for unknown; -1 equals neither wish and forces the
// call. For a switch that GL keeps per texture unit, the caller selects the unit first.
void GlRenderer::SetCap(GLenum cap, bool on, int8_t* cache) {
  int8_t want = on ? 1 : 0;
  if (*cache == want) return;
  if (on) {
    gl_.Enable(cap);
  } else {
    gl_.Disable(cap);
  }
  *cache = want;
}

// Puts stencilUse_ into effect. While a cover is drawn (kMark), pixels it writes get a 1; the
// backdrop drawn afterwards (kUnmarkedOnly) passes only where the stencil is still 0.
void GlRenderer::ApplyStencil() {
  const auto use = static_cast<int8_t>(stencilUse_);
  if (stencilApplied_ == use) return;
  int8_t on = stencilUse_ != StencilUse::kOff ? 1 : 0;
  // The cap's cache knows only on and off; the rest is set with it.
  int8_t known = stencilApplied_ < 0 ? -1 : (stencilApplied_ != 0 ? 1 : 0);
  SetCap(GL_STENCIL_TEST, on != 0, &known);
  if (stencilUse_ == StencilUse::kMark) {
    gl_.StencilFunc(GL_ALWAYS, 1, 0xFF);
    // The mark is written only where the depth test passes too. The alpha test comes before the
    // stencil in GL, so a texel it drops leaves the 0 in place and the backdrop shows through the
    // hole.
    gl_.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  } else if (stencilUse_ == StencilUse::kUnmarkedOnly) {
    gl_.StencilFunc(GL_EQUAL, 0, 0xFF);
    gl_.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  }
  stencilApplied_ = use;
}

// Settings that belong to a switched-off test are not sent. Their shadow still tells what GL
// holds, so they are compared again when the test comes back on.
void GlRenderer::ApplyRaster(const GlDrawState& s, bool opaqueSource) {
  SetCap(GL_DEPTH_TEST, s.zEnable, &depthTest_);
  if (s.zEnable) {
    GLint func = static_cast<GLint>(CompareFunc(s.zFunc));
    if (depthFunc_ != func) gl_.DepthFunc(static_cast<GLenum>(depthFunc_ = func));
  }
  // With the depth test off GL writes no depth, whatever this mask says.
  int8_t mask = s.zWrite ? 1 : 0;
  if (depthMask_ != mask) gl_.DepthMask((depthMask_ = mask) ? GL_TRUE : GL_FALSE);
  ApplyStencil();

  // Blending by the source's alpha when that alpha is 1 everywhere gives the
  // source itself, exactly (1 x source + 0 x destination in the frame
  // buffer's 8 bits): the draw goes unblended, which spares the software
  // rasteriser reading the frame buffer back, pixel by pixel.
  const bool alphaBlend = (s.srcBlend == 5 && s.destBlend == 6) || s.srcBlend == 12;
  // Only the pair "source alpha, one minus source alpha" may be dropped. An additive pair such as
  // 5 and 2 still adds the destination when alpha is 1, so it has to blend.
  const bool blend = s.blend && !(opaqueSource && alphaBlend);
  SetCap(GL_BLEND, blend, &blend_);
  if (blend) {
    GLint src = static_cast<GLint>(BlendFactor(s.srcBlend));
    GLint dst = static_cast<GLint>(BlendFactor(s.destBlend));
    // Direct3D's "both" factors name the source's and set the destination too.
    if (s.srcBlend == 12) {
      src = GL_SRC_ALPHA;
      dst = GL_ONE_MINUS_SRC_ALPHA;
    } else if (s.srcBlend == 13) {
      src = GL_ONE_MINUS_SRC_ALPHA;
      dst = GL_SRC_ALPHA;
    }
    if (src != srcBlend_ || dst != dstBlend_) {
      gl_.BlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
      srcBlend_ = src;
      dstBlend_ = dst;
    }
  }

  SetCap(GL_ALPHA_TEST, s.alphaTest, &alphaTest_);
  if (s.alphaTest) {
    GLint func = static_cast<GLint>(CompareFunc(s.alphaFunc));
    // Uses the same scale as 8-bit alpha: 128 becomes 128/255 = 0.502. Larger references count as
    // 255, that is 1.0.
    float ref = static_cast<float>(std::min<uint32_t>(s.alphaRef, 255)) / 255.0f;
    if (func != alphaFunc_ || ref != alphaRef_) {
      gl_.AlphaFunc(static_cast<GLenum>(func), ref);
      alphaFunc_ = func;
      alphaRef_ = ref;
    }
  }

  // Culling by the winding seen on the screen. GL's window y grows upwards,
  // which keeps the visual sense of a winding, so with counter-clockwise
  // front faces Direct3D's "cull clockwise" is GL's back face.
  SetCap(GL_CULL_FACE, s.cull == 2 || s.cull == 3, &cullFace_);
  if (s.cull == 2 || s.cull == 3) {
    GLint face = s.cull == 2 ? GL_BACK : GL_FRONT;
    if (cullMode_ != face) gl_.CullFace(static_cast<GLenum>(cullMode_ = face));
  }

  GLint polygon = s.fill == 1 ? GL_POINT : s.fill == 2 ? GL_LINE : GL_FILL;
  if (polygonMode_ != polygon) gl_.PolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode_ = polygon));
  GLint shade = s.shade == 1 ? GL_FLAT : GL_SMOOTH;
  if (shadeModel_ != shade) gl_.ShadeModel(static_cast<GLenum>(shadeModel_ = shade));

  // Fog on screen-space vertices has no eye distance to go by: never fogged.
  bool fog = s.fog && !s.pretransformed;
  SetCap(GL_FOG, fog, &fog_);
  if (fog) {
    // Modes other than 1 and 2 are linear, which goes by start and end; the exponential modes go
    // by the density.
    GLint mode = s.fogMode == 1 ? GL_EXP : s.fogMode == 2 ? GL_EXP2 : GL_LINEAR;
    if (fogMode_ != mode) gl_.Fogi(GL_FOG_MODE, fogMode_ = mode);
    if (fogStart_ != s.fogStart) gl_.Fogf(GL_FOG_START, fogStart_ = s.fogStart);
    if (fogEnd_ != s.fogEnd) gl_.Fogf(GL_FOG_END, fogEnd_ = s.fogEnd);
    if (fogDensity_ != s.fogDensity) gl_.Fogf(GL_FOG_DENSITY, fogDensity_ = s.fogDensity);
    if (!fogColorKnown_ || fogColor_ != s.fogColor) {
      float c[4];
      ArgbToFloats(s.fogColor, c);
      gl_.Fogfv(GL_FOG_COLOR, c);
      fogColor_ = s.fogColor;
      fogColorKnown_ = true;
    }
  }
}

// Must run before ApplyTransforms: sending lights leaves the view matrix alone in GL's modelview,
// and ApplyTransforms then loads world times view over it. Screen-space vertices are not lit. The
// early return leaves the light and material shadows as they are, since GL's own values have not
// changed either.
void GlRenderer::ApplyLighting(const GlDrawState& s) {
  bool lighting = s.lighting && !s.pretransformed;
  SetCap(GL_LIGHTING, lighting, &lighting_);
  if (!lighting) return;
  SetCap(GL_NORMALIZE, s.normalize, &normalize_);
  // The view is compared as well, because GL transforms a light's position and direction by the
  // modelview at the moment they are set: a moved camera means sending the same lights again. Only
  // the first numLights entries count.
  bool same = lightsKnown_ && lastLights_.numLights == s.numLights &&
              std::memcmp(lastLights_.view, s.view, sizeof s.view) == 0 &&
              std::memcmp(lastLights_.lights, s.lights, sizeof(GlLight) * static_cast<size_t>(s.numLights)) == 0 &&
              std::memcmp(lastLights_.sceneAmbient, s.sceneAmbient, sizeof s.sceneAmbient) == 0;
  if (!same) {
    LoadMatrix(GL_MODELVIEW, s.view, modelViewMatrix_, &modelViewKnown_);  // lights are given in world space
    gl_.LightModelfv(GL_LIGHT_MODEL_AMBIENT, s.sceneAmbient);
    for (int32_t i = 0; i < kGlMaxLights; ++i) {
      GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
      // Slots past the end are switched off, or lights of an earlier draw would go on shining.
      if (i >= s.numLights) {
        gl_.Disable(light);
        continue;
      }
      const GlLight& l = s.lights[i];
      gl_.Enable(light);
      gl_.Lightfv(light, GL_AMBIENT, l.ambient);
      gl_.Lightfv(light, GL_DIFFUSE, l.diffuse);
      gl_.Lightfv(light, GL_SPECULAR, l.specular);
      if (l.type == 3) {
        // A directional light. GL reads w = 0 as a direction towards the light, while Direct3D
        // gives the way the light travels: one shining down, (0, -1, 0), is set as (0, 1, 0, 0).
        // Cutoff and attenuation are reset because the slot may have held a lamp or a spot before.
        float towards[4] = {-l.direction[0], -l.direction[1], -l.direction[2], 0};
        gl_.Lightfv(light, GL_POSITION, towards);
        gl_.Lightf(light, GL_SPOT_CUTOFF, 180.0f);
        gl_.Lightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
        gl_.Lightf(light, GL_LINEAR_ATTENUATION, 0.0f);
        gl_.Lightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
        continue;
      }
      float position[4] = {l.position[0], l.position[1], l.position[2], 1};
      gl_.Lightfv(light, GL_POSITION, position);
      float a0 = l.attenuation[0], a1 = l.attenuation[1], a2 = l.attenuation[2];
      if (!(a0 > 0) && !(a1 > 0) && !(a2 > 0)) a0 = 1;  // all zero would divide by zero
      // GL refuses a negative attenuation and keeps the old value, so negatives become 0.
      gl_.Lightf(light, GL_CONSTANT_ATTENUATION, std::max(a0, 0.0f));
      gl_.Lightf(light, GL_LINEAR_ATTENUATION, std::max(a1, 0.0f));
      gl_.Lightf(light, GL_QUADRATIC_ATTENUATION, std::max(a2, 0.0f));
      if (l.type == 2) {
        gl_.Lightfv(light, GL_SPOT_DIRECTION, l.direction);
        // phi is the whole cone in radians, GL wants half of it in degrees: 1.0 gives 0.5 *
        // 57.29578 = 28.6. Apart from 180, GL accepts only 0 to 90.
        float cutoff = std::clamp(l.phi * 0.5f * 57.29578f, 0.0f, 90.0f);
        gl_.Lightf(light, GL_SPOT_CUTOFF, cutoff);
        gl_.Lightf(light, GL_SPOT_EXPONENT, std::clamp(l.falloff, 0.0f, 128.0f));
      } else {
        gl_.Lightf(light, GL_SPOT_CUTOFF, 180.0f);
      }
    }
    lastLights_.numLights = s.numLights;
    std::memcpy(lastLights_.view, s.view, sizeof s.view);
    std::memcpy(lastLights_.lights, s.lights, sizeof s.lights);
    std::memcpy(lastLights_.sceneAmbient, s.sceneAmbient, sizeof s.sceneAmbient);
    lightsKnown_ = true;
  }
  // The material (colour material off while it is set: GL would copy the
  // current colour into it).
  SetCap(GL_COLOR_MATERIAL, false, &colorMaterialOn_);
  // One block of 17 floats, so that a single comparison covers the material: diffuse at 0, ambient
  // at 4, specular at 8, emissive at 12 and the power at 16. The power is clamped because GL
  // accepts a shininess of 0 to 128 only.
  float material[17];
  std::memcpy(material, s.matDiffuse, sizeof s.matDiffuse);
  std::memcpy(material + 4, s.matAmbient, sizeof s.matAmbient);
  std::memcpy(material + 8, s.matSpecular, sizeof s.matSpecular);
  std::memcpy(material + 12, s.matEmissive, sizeof s.matEmissive);
  material[16] = std::clamp(s.matPower, 0.0f, 128.0f);
  if (materialKnown_ && std::memcmp(material, material_, sizeof material) == 0) return;
  gl_.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
  gl_.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material + 4);
  gl_.Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material + 8);
  gl_.Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, material + 12);
  gl_.Materialf(GL_FRONT_AND_BACK, GL_SHININESS, material[16]);
  std::memcpy(material_, material, sizeof material);
  materialKnown_ = true;
}

// shadow and known must be the pair that belongs to mode. An unchanged matrix returns before the
// matrix mode is touched, so the mode in force afterwards is whatever matrixMode_ says, not
// necessarily this one.
void GlRenderer::LoadMatrix(GLenum mode, const float* m, float* shadow, bool* known) {
  if (*known && std::memcmp(m, shadow, sizeof(float) * 16) == 0) return;
  if (matrixMode_ != static_cast<GLint>(mode)) {
    gl_.MatrixMode(mode);
    matrixMode_ = static_cast<GLint>(mode);
  }
  gl_.LoadMatrixf(m);
  std::memcpy(shadow, m, sizeof(float) * 16);
  *known = true;
}

// Sets projection, modelview, viewport, depth range and scissor box. The draw state counts y from
// the top and GL from the bottom, so rectangles are turned over here with the frame buffer's
// height.
void GlRenderer::ApplyTransforms(const GlDrawState& s) {
  int32_t vp[4];
  float range[2];
  const int32_t targetH = context_.height();
  if (s.pretransformed) {
    // Screen vertices: the whole frame buffer is the coordinate space, the
    // viewport only clips. Direct3D puts pixel centres on whole numbers, GL
    // half-way between them: shift by half a pixel.
    const float w = static_cast<float>(std::max(context_.width(), 1));
    const float h = static_cast<float>(std::max(targetH, 1));
    // x becomes 2x/w + 1/w - 1. In a buffer 800 wide, x = 0 lands on 1/800 - 1, which is the
    // middle of the first pixel. y is turned over in the same way, and z from 0 to 1 becomes 2z -
    // 1, which the depth range below turns back into z.
    const float ortho[16] = {2.0f / w,        0,  0, 0, 0, -2.0f / h, 0, 0, 0, 0, 2, 0, 1.0f / w - 1.0f,
                             1.0f - 1.0f / h, -1, 1};  // column-major
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    LoadMatrix(GL_PROJECTION, ortho, projectionMatrix_, &projectionKnown_);
    LoadMatrix(GL_MODELVIEW, kIdentity, modelViewMatrix_, &modelViewKnown_);
    vp[0] = 0;
    vp[1] = 0;
    vp[2] = context_.width();
    vp[3] = targetH;
    range[0] = 0;
    range[1] = 1;
  } else {
    // Direct3D's clip z runs from 0 to w, GL's from -w to w: z' = 2z - w.
    static const float kZFix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
    float projection[16];
    // The fix goes last, after the projection: z = 0 becomes -w (GL's near side) and z = w stays w
    // (its far side).
    Multiply(s.projection, kZFix, projection);
    float modelView[16];
    // World and view stay apart from the projection because GL lights and fogs in the space the
    // modelview leads to.
    Multiply(s.world, s.view, modelView);
    // Row-vector rows are GL's columns.
    LoadMatrix(GL_PROJECTION, projection, projectionMatrix_, &projectionKnown_);
    LoadMatrix(GL_MODELVIEW, modelView, modelViewMatrix_, &modelViewKnown_);
    vp[0] = s.viewportX;
    // In a buffer 600 high, a viewport with y 100 and height 200 starts at 600 - 100 - 200 = 300
    // from the bottom.
    vp[1] = targetH - s.viewportY - s.viewportH;
    vp[2] = s.viewportW;
    vp[3] = s.viewportH;
    range[0] = s.minZ;
    range[1] = s.maxZ;
  }
  if (std::memcmp(vp, viewport_, sizeof vp) != 0) {
    gl_.Viewport(vp[0], vp[1], std::max(vp[2], 0), std::max(vp[3], 0));
    std::memcpy(viewport_, vp, sizeof vp);
  }
  if (range[0] != depthRange_[0] || range[1] != depthRange_[1]) {
    gl_.DepthRange(range[0], range[1]);
    depthRange_[0] = range[0];
    depthRange_[1] = range[1];
  }
  // The viewport is the clip rectangle for every kind of vertex.
  int32_t box[4] = {s.viewportX, targetH - s.viewportY - s.viewportH, std::max(s.viewportW, 0),
                    std::max(s.viewportH, 0)};
  // Cuts the box down to the limit, which counts y from the top. With a height of 600, the limit
  // {10, 20, 100, 50} spans 530 (600 - 20 - 50) to 580 (600 - 20) from the bottom. Sizes stop at 0
  // because GL refuses negative ones.
  if (limit_.on) {
    const int32_t* r = limit_.rect;
    const int32_t left = std::max(box[0], r[0]);
    const int32_t bottom = std::max(box[1], targetH - r[1] - r[3]);
    const int32_t right = std::min(box[0] + box[2], r[0] + r[2]);
    const int32_t top = std::min(box[1] + box[3], targetH - r[1]);
    box[0] = left;
    box[1] = bottom;
    box[2] = std::max(right - left, 0);
    box[3] = std::max(top - bottom, 0);
  }
  SetCap(GL_SCISSOR_TEST, true, &scissor_);
  if (std::memcmp(box, scissorBox_, sizeof box) != 0) {
    gl_.Scissor(box[0], box[1], box[2], box[3]);
    std::memcpy(scissorBox_, box, sizeof box);
  }
}

// Binds the stage's texture to the unit, uploads its pixels if they have changed and sets filters
// and addressing. stage.texture must not be null. The GL name and what was last set on it are kept
// in the source itself. False means there were no pixels to upload, and ApplyStages then leaves
// the unit off.
bool GlRenderer::BindTexture(int32_t unit, const GlStage& stage) {
  GlTextureSource* source = stage.texture;
  GlTextureName& n = source->glName;
  // The name belongs to a context that is gone. It is forgotten, not deleted: the same number may
  // name another texture in this one.
  if (n.name && n.epoch != context_.epoch()) n = GlTextureName{};
  bool fresh = false;
  if (!n.name) {
    gl_.GenTextures(1, &n.name);
    n.epoch = context_.epoch();
    n.uploaded = false;
    // GL may hand out a deleted texture's name again; deleting unbound it,
    // whatever the record of the unit says.
    fresh = true;
  }
  SetActiveUnit(unit);
  if (fresh || !unitTextureKnown_[unit] || unitTexture_[unit] != n.name) {
    gl_.BindTexture(GL_TEXTURE_2D, n.name);
    unitTexture_[unit] = n.name;
    unitTextureKnown_[unit] = true;
  }
  uint32_t generation = source->PixelGeneration();
  if (!n.uploaded || n.generation != generation) {
    bool automatic = source->AutoMipmaps();
    int32_t levels = automatic ? 1 : std::max(source->LevelCount(), 1);
    int32_t stored = 0;
    bool opaque = false;
    for (int32_t level = 0; level < levels; ++level) {
      int32_t w = 0;
      int32_t h = 0;
      // A level that cannot be had ends the chain, and the levels before it are used.
      if (!source->LevelRgba(level, &w, &h, &scratchPixels_) || w <= 0 || h <= 0) break;
      // Has to precede the level 0 image, since GL builds the smaller levels at the moment that
      // image is given.
      if (level == 0) gl_.TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, automatic ? GL_TRUE : GL_FALSE);
      gl_.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratchPixels_.data());
      if (level == 0) opaque = true;
      const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
      // Looks at the alpha byte of each pixel until one is not 255. The flag carries over from
      // level to level, because a smaller level may be the one sampled.
      for (size_t i = 3; i < bytes && opaque; i += 4) opaque = scratchPixels_[i] == 255;
      ++stored;
    }
    // The record is left as it was, so the next draw asks the source again.
    if (stored == 0) return false;
    // GL treats a texture whose mipmap chain has gaps as incomplete and does not apply it. Three
    // stored levels set the last one to 2, which makes the chain whole.
    if (!automatic) gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, stored - 1);
    n.mipmapped = automatic || stored > 1;
    n.opaque = opaque;
    n.generation = generation;
    n.uploaded = true;
  }
  // Filters and addressing are the stage's in Direct3D, the texture's in GL.
  GLint mag = stage.magFilter == 1 ? GL_NEAREST : GL_LINEAR;
  bool linear = stage.minFilter != 1;
  GLint min = linear ? GL_LINEAR : GL_NEAREST;
  // The mip filter counts only for a texture that has smaller levels: 2 takes the nearest level, 3
  // blends two of them.
  if (n.mipmapped && stage.mipFilter == 2) min = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  if (n.mipmapped && stage.mipFilter == 3) min = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  if (n.minFilter != min) gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, n.minFilter = min);
  if (n.magFilter != mag) gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, n.magFilter = mag);
  GLint s = static_cast<GLint>(Wrap(stage.addressU));
  GLint t = static_cast<GLint>(Wrap(stage.addressV));
  if (n.wrapS != s) gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, n.wrapS = s);
  if (n.wrapT != t) gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, n.wrapT = t);
  if ((s == GL_CLAMP_TO_BORDER || t == GL_CLAMP_TO_BORDER) && n.border != stage.borderColor) {
    float c[4];
    ArgbToFloats(stage.borderColor, c);
    gl_.TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, c);
    n.border = stage.borderColor;
  }
  return true;
}

// True only when the source alpha is shown to be 1 at each pixel; a case it cannot judge gives
// false, which costs speed but not correctness. It reads the texture record that BindTexture
// fills, so ApplyStages must have run for this draw, and units must be its result.
bool GlRenderer::OpaqueSource(const GlDrawState& s, const GlVertexInput& in, int32_t units) const {
  // Only unlit draws with at most the first stage, whose alpha is the
  // vertex colour's, the texture's or their product.
  if (!s.blend || (s.lighting && !s.pretransformed) || units > 1) return false;
  bool vertexOpaque = true;
  if (in.color || in.colorBuffer) {
    // Colours in a buffer object cannot be looked at here.
    if (!in.color || in.colorBuffer) return false;
    // BGRA and RGBA both keep alpha in the fourth byte.
    const auto* base = static_cast<const uint8_t*>(in.color);
    const size_t stride = in.colorStride > 0 ? static_cast<size_t>(in.colorStride) : 4;
    for (int32_t i = 0; i < in.count && vertexOpaque; ++i)
      vertexOpaque = base[static_cast<size_t>(i) * stride + 3] == 255;
  } else {
    vertexOpaque = (in.constantColor >> 24) == 0xFF;
  }
  if (units == 0) return vertexOpaque;  // the unit passes the vertex colour on
  const GlStage& stage = s.stages[0];
  // units is 1 here, so ApplyStages has bound the first stage's texture and the pointer is set.
  const GlTextureName& n = stage.texture->glName;
  // A border that shows through the filter brings its own alpha.
  const bool border = n.wrapS == GL_CLAMP_TO_BORDER || n.wrapT == GL_CLAMP_TO_BORDER;
  const bool textureOpaque = n.uploaded && n.opaque && (!border || (n.border >> 24) == 0xFF);
  // An inverted alpha of 1 is 0, and the texture factor's alpha is not examined, so both count as
  // not opaque.
  auto argOpaque = [&](uint32_t arg) {
    if (arg & kArgComplement) return false;
    switch (arg & 0x0F) {
      case kArgTexture:
        return textureOpaque;
      case kArgDiffuse:
      case kArgCurrent:  // stage 0's input is the vertex colour
        return vertexOpaque;
      default:
        return false;
    }
  };
  switch (stage.alphaOp) {
    case kOpSelectArg1:
      return argOpaque(stage.alphaArg1);
    case kOpSelectArg2:
      return argOpaque(stage.alphaArg2);
    case kOpModulate:
      return argOpaque(stage.alphaArg1) && argOpaque(stage.alphaArg2);
    case kOpDisable:
      return vertexOpaque;  // the input's alpha is kept
    default:
      return false;
  }
}

// Returns one more than the highest unit left on, or 0 for none. With unit 0 off for want of a
// texture and unit 1 on, the result is 2.
int32_t GlRenderer::ApplyStages(const GlDrawState& s) {
  // A stage whose colour operation is "disable" ends the cascade. A stage
  // without a texture passes its input on: GL's disabled unit does exactly
  // that, which is how Direct3D draws "untextured" with the default stages.
  bool chainOpen = true;
  int32_t used = 0;
  for (int32_t unit = 0; unit < kGlMaxStages; ++unit) {
    const GlStage& stage = s.stages[unit];
    // Once closed, the chain stays closed, but the loop runs on to switch off units an earlier
    // draw left on.
    chainOpen = chainOpen && stage.colorOp != kOpDisable;
    bool on = chainOpen && stage.texture && BindTexture(unit, stage);
    if (unitEnabled_[unit] != (on ? 1 : 0)) SetActiveUnit(unit);
    SetCap(GL_TEXTURE_2D, on, &unitEnabled_[unit]);
    if (!on) continue;
    used = unit + 1;
    bool usesFactor = (stage.colorArg1 & 0xF) == kArgFactor || (stage.colorArg2 & 0xF) == kArgFactor ||
                      (stage.alphaArg1 & 0xF) == kArgFactor || (stage.alphaArg2 & 0xF) == kArgFactor ||
                      stage.colorOp == kOpBlendFactorAlpha || stage.alphaOp == kOpBlendFactorAlpha;
    // Direct3D has one factor, GL a colour per unit, so it goes to the units that read it. This
    // comes before the combiner check because the factor may change while the combiner stays the
    // same.
    if (usesFactor && (!envColorKnown_[unit] || envColor_[unit] != s.textureFactor)) {
      SetActiveUnit(unit);
      float c[4];
      ArgbToFloats(s.textureFactor, c);
      gl_.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
      envColor_[unit] = s.textureFactor;
      envColorKnown_[unit] = true;
    }
    if (unitCombineKnown_[unit] && SameCombine(unitCombine_[unit], stage)) continue;
    SetActiveUnit(unit);
    gl_.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    for (int pass = 0; pass < 2; ++pass) {
      bool alpha = pass == 1;
      uint32_t op = alpha ? stage.alphaOp : stage.colorOp;
      uint32_t arg1 = alpha ? stage.alphaArg1 : stage.colorArg1;
      uint32_t arg2 = alpha ? stage.alphaArg2 : stage.colorArg2;
      if (op == kOpDisable) {  // alpha only (colour disable ended the chain): keep the input's alpha
        op = kOpSelectArg1;
        arg1 = kArgCurrent;
      }
      Combine c = CombineFor(op);
      // GL_REPLACE reads source 0 alone, so the second argument takes the first one's place.
      if (op == kOpSelectArg2) arg1 = arg2;
      GLint src0, opnd0, src1, opnd1;
      Source(arg1, alpha, &src0, &opnd0);
      Source(arg2, alpha, &src1, &opnd1);
      GLenum base = alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB;
      GLenum operandBase = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB;
      gl_.TexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, c.mode);
      gl_.TexEnvi(GL_TEXTURE_ENV, base, src0);
      gl_.TexEnvi(GL_TEXTURE_ENV, operandBase, opnd0);
      gl_.TexEnvi(GL_TEXTURE_ENV, base + 1, src1);
      gl_.TexEnvi(GL_TEXTURE_ENV, operandBase + 1, opnd1);
      if (c.interpolate) {
        // The third source's alpha weighs the other two, arg1 * a + arg2 * (1 - a): an alpha of
        // 0.25 gives a quarter of arg1 and three quarters of arg2.
        gl_.TexEnvi(GL_TEXTURE_ENV, base + 2, c.interpolateSource);
        gl_.TexEnvi(GL_TEXTURE_ENV, operandBase + 2, GL_SRC_ALPHA);
      }
      // Sent for a scale of 1 as well, or a doubling left by an earlier combine would stay.
      gl_.TexEnvi(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, c.scale);
    }
    // The copy includes the texture pointer, which SameCombine does not look at; it must not be
    // followed, as the texture may be gone by then.
    unitCombine_[unit] = stage;
    unitCombineKnown_[unit] = true;
  }
  return used;
}

void GlRenderer::SetClientState(GLenum array, bool on, int8_t* cache) {
  int8_t want = on ? 1 : 0;
  if (*cache == want) return;
  if (on) {
    gl_.EnableClientState(array);
  } else {
    gl_.DisableClientState(array);
  }
  *cache = want;
}

// GL ties an array to the buffer bound when its pointer call is made. With a buffer, the pointer
// is an offset into it; with 0, it is an address in memory. So this must come before each of the
// pointer calls in Prepare.
void GlRenderer::BindArrayBuffer(uint32_t buffer) {
  if (!gl_.bufferObjects || (arrayBufferKnown_ && arrayBuffer_ == buffer)) return;
  gl_.BindBuffer(GL_ARRAY_BUFFER, buffer);
  arrayBuffer_ = buffer;
  arrayBufferKnown_ = true;
}

void GlRenderer::BindElementBuffer(uint32_t buffer) {
  if (!gl_.bufferObjects || (elementBufferKnown_ && elementBuffer_ == buffer)) return;
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  elementBuffer_ = buffer;
  elementBufferKnown_ = true;
}

void GlRenderer::SetActiveUnit(int32_t unit) {
  if (activeUnit_ == unit) return;
  gl_.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  activeUnit_ = unit;
}

// GL picks the unit for coordinate arrays separately from the one for textures and combiners,
// which is SetActiveUnit's.
void GlRenderer::SetClientUnit(int32_t unit) {
  if (clientUnit_ == unit) return;
  gl_.ClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  clientUnit_ = unit;
}

// Returns 0 when the context has no buffer objects or gives no name. The caller owns the name and
// gives it back through DeleteBuffer, which keeps the live count right.
uint32_t GlRenderer::CreateBuffer() {
  if (!bufferObjects()) return 0;
  GLuint name = 0;
  gl_.GenBuffers(1, &name);
  if (name) ++g_liveBuffers;
  return name;
}

// Replaces the buffer's whole contents. GL copies the data during the call, so the caller may free
// it afterwards. The buffer stays bound and is recorded as such.
void GlRenderer::FillBuffer(uint32_t buffer, bool indices, size_t bytes, const void* data) {
  if (!buffer || !gl_.bufferObjects) return;
  if (indices) {
    BindElementBuffer(buffer);
  } else {
    BindArrayBuffer(buffer);
  }
  gl_.BufferData(indices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data,
                 GL_STATIC_DRAW);
}

void GlRenderer::DeleteBuffer(uint32_t buffer) {
  if (!buffer || !gl_.bufferObjects) return;
  GLuint name = buffer;
  gl_.DeleteBuffers(1, &name);
  --g_liveBuffers;
  // Deleting unbinds it, and GL may give the name out again.
  if (arrayBuffer_ == buffer) arrayBufferKnown_ = false;
  if (elementBuffer_ == buffer) elementBufferKnown_ = false;
}

int32_t GlRenderer::LiveBuffers() { return g_liveBuffers; }

// Brings GL to the state of this draw and sets up the arrays. On false the draw must not be
// issued. GL reads arrays in memory during the draw call itself, so the caller's arrays and the
// scratch arrays must stay unchanged until then.
bool GlRenderer::Prepare(const GlDrawState& s, const GlVertexInput& in) {
  if (in.count <= 0 || (!in.position && !in.positionBuffer)) return false;
  // The stages first: binding a texture uploads it, and tells whether its
  // alpha is whole.
  int32_t units = ApplyStages(s);
  ApplyRaster(s, OpaqueSource(s, in, units));
  ApplyLighting(s);
  ApplyTransforms(s);

  // Positions.
  SetClientState(GL_VERTEX_ARRAY, true, &vertexArray_);
  if (s.pretransformed) {
    if (!in.position || in.positionBuffer) return false;  // converted here: must be in memory
    // (x, y, z, 1/w) becomes (x w, y w, z w, w): the same point, with the w
    // GL needs for perspective-correct texturing.
    scratchPositions_.resize(static_cast<size_t>(in.count) * 4);
    const auto* base = static_cast<const uint8_t*>(in.position);
    for (int32_t i = 0; i < in.count; ++i) {
      float v[4];
      std::memcpy(v, base + static_cast<size_t>(i) * static_cast<size_t>(in.positionStride), sizeof v);
      // The fourth value is 1/w: (100, 50, 0.25, 0.5) has w = 2 and becomes (200, 100, 0.5, 2),
      // which GL divides back to the same point. A 1/w that is zero, negative or not finite counts
      // as w = 1, and so does one too small to invert.
      float w = (v[3] > 0 && std::isfinite(v[3])) ? 1.0f / v[3] : 1.0f;
      if (!std::isfinite(w)) w = 1.0f;
      float* out = &scratchPositions_[static_cast<size_t>(i) * 4];
      out[0] = v[0] * w;
      out[1] = v[1] * w;
      out[2] = v[2] * w;
      out[3] = w;
    }
    BindArrayBuffer(0);
    gl_.VertexPointer(4, GL_FLOAT, 0, scratchPositions_.data());
  } else {
    BindArrayBuffer(in.positionBuffer);
    gl_.VertexPointer(3, GL_FLOAT, in.positionStride, in.position);
  }

  bool lighting = s.lighting && !s.pretransformed;
  if (lighting && (in.normal || in.normalBuffer)) {
    SetClientState(GL_NORMAL_ARRAY, true, &normalArray_);
    BindArrayBuffer(in.normalBuffer);
    gl_.NormalPointer(GL_FLOAT, in.normalStride, in.normal);
    currentNormalKnown_ = false;  // undefined after a draw with the array
  } else {
    SetClientState(GL_NORMAL_ARRAY, false, &normalArray_);
    if (!currentNormalKnown_) {
      // A zero normal makes the light's angle terms 0, so only ambient and emitted light remain.
      gl_.Normal3f(0, 0, 0);
      currentNormalKnown_ = true;
    }
  }

  // Colours: per vertex, or one for all.
  const bool hasColours = in.color || in.colorBuffer;
  bool colourMaterial = lighting && hasColours && s.colorMaterial != GlColorMaterial::kNone;
  if (colourMaterial) {
    GLenum mode = GL_DIFFUSE;
    switch (s.colorMaterial) {
      case GlColorMaterial::kAmbientAndDiffuse:
        mode = GL_AMBIENT_AND_DIFFUSE;
        break;
      case GlColorMaterial::kEmission:
        mode = GL_EMISSION;
        break;
      case GlColorMaterial::kAmbient:
        mode = GL_AMBIENT;
        break;
      default:
        break;
    }
    // The mode is set before the switch goes on, because GL copies the current colour into the
    // tracked part of the material as soon as tracking is enabled.
    if (colorMaterialMode_ != static_cast<GLint>(mode)) {
      gl_.ColorMaterial(GL_FRONT_AND_BACK, mode);
      colorMaterialMode_ = static_cast<GLint>(mode);
    }
  }
  SetCap(GL_COLOR_MATERIAL, colourMaterial, &colorMaterialOn_);
  // A lit draw without colour material takes its colours from the material, so the array stays
  // off.
  if (hasColours && (!lighting || colourMaterial)) {
    SetClientState(GL_COLOR_ARRAY, true, &colorArray_);
    currentColorKnown_ = false;  // undefined after a draw with the array
    if (in.colorBgra && context_.bgraColours()) {
      BindArrayBuffer(in.colorBuffer);
      gl_.ColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, in.colorStride, in.color);
    } else if (in.colorBgra) {
      if (!in.color || in.colorBuffer) return false;  // converted here: must be in memory
      scratchColours_.resize(static_cast<size_t>(in.count) * 4);
      const auto* base = static_cast<const uint8_t*>(in.color);
      for (int32_t i = 0; i < in.count; ++i) {
        const uint8_t* c = base + static_cast<size_t>(i) * static_cast<size_t>(in.colorStride);
        uint8_t* out = &scratchColours_[static_cast<size_t>(i) * 4];
        // Swaps blue and red: the bytes 30 20 10 FF go out as 10 20 30 FF.
        out[0] = c[2];
        out[1] = c[1];
        out[2] = c[0];
        out[3] = c[3];
      }
      BindArrayBuffer(0);
      gl_.ColorPointer(4, GL_UNSIGNED_BYTE, 0, scratchColours_.data());
    } else {
      BindArrayBuffer(in.colorBuffer);
      gl_.ColorPointer(4, GL_UNSIGNED_BYTE, in.colorStride, in.color);
    }
  } else {
    SetClientState(GL_COLOR_ARRAY, false, &colorArray_);
    uint32_t c = in.constantColor;
    if (!currentColorKnown_ || currentColor_ != c) {
      // Each cast keeps the low byte of its shift: 0x80FF4000 gives 255, 64, 0 and alpha 128.
      gl_.Color4ub(static_cast<GLubyte>(c >> 16), static_cast<GLubyte>(c >> 8), static_cast<GLubyte>(c),
                   static_cast<GLubyte>(c >> 24));
      currentColor_ = c;
      currentColorKnown_ = true;
    }
  }

  // Texture coordinates: unit n reads the set its stage names.
  for (int32_t unit = 0; unit < kGlMaxStages; ++unit) {
    // The low sixteen bits are the set's number; the bits above them are not used here.
    uint32_t set = s.stages[unit].texCoordIndex & 0xFFFF;
    bool on = unit < units && set < static_cast<uint32_t>(GlVertexInput::kMaxSets) &&
              (in.texCoord[set] || in.texCoordBuffer[set]);
    // The unit is also selected when its array is on or unknown from before, so that it can be
    // switched off.
    if (on || texCoordArray_[unit] != 0) SetClientUnit(unit);
    SetClientState(GL_TEXTURE_COORD_ARRAY, on, &texCoordArray_[unit]);
    if (on) {
      BindArrayBuffer(in.texCoordBuffer[set]);
      gl_.TexCoordPointer(in.texCoordSize[set] > 0 ? in.texCoordSize[set] : 2, GL_FLOAT, in.texCoordStride[set],
                          in.texCoord[set]);
    }
  }
  return true;
}

// Tells whether the vertices all lie beyond one and the same side of the view volume, in which
// case nothing spanned between them can show. It checks in.count vertices even if the indices use
// fewer, which can only make it keep a draw. Positions in a buffer object cannot be read, so such
// a draw is kept.
bool GlRenderer::OutsideView(const GlDrawState& s, const GlVertexInput& in) {
  if (s.pretransformed || !in.position || in.positionBuffer || in.count <= 0) return false;
  float worldView[16];
  float m[16];
  Multiply(s.world, s.view, worldView);
  Multiply(worldView, s.projection, m);
  // Clip coordinates as Direct3D has them: x and y from -w to w, z from 0
  // to w. A vertex counts as outside a side only by a clear margin, so that
  // rounding here and in GL's own transform cannot disagree about a vertex
  // on the edge.
  constexpr float kMargin = 1e-3f;
  const auto* base = static_cast<const uint8_t*>(in.position);
  const size_t stride = in.positionStride > 0 ? static_cast<size_t>(in.positionStride) : 3 * sizeof(float);
  // One bit for each of the six sides, ANDed over the vertices. One vertex off the left (1) and
  // one off the left and top (1 + 8) leave 1: nothing shows. One off the left (1) and one off the
  // right (2) leave 0: a triangle between them may cross the view.
  uint32_t outsideAll = 0x3F;
  for (int32_t i = 0; i < in.count && outsideAll != 0; ++i) {
    float p[3];
    std::memcpy(p, base + static_cast<size_t>(i) * stride, sizeof p);
    float c[4];
    for (int k = 0; k < 4; ++k) c[k] = p[0] * m[k] + p[1] * m[4 + k] + p[2] * m[8 + k] + m[12 + k];
    const float w = c[3];
    // The margin grows with the coordinates. For w = 100, y = 0 and z = 50 it is about 0.25, so x
    // = -100.2 still counts as inside and x = -101 as outside.
    const float slack = kMargin * (std::fabs(w) + std::fabs(c[0]) + std::fabs(c[1]) + std::fabs(c[2]));
    uint32_t outside = 0;
    if (c[0] < -w - slack) outside |= 1;
    if (c[0] > w + slack) outside |= 2;
    if (c[1] < -w - slack) outside |= 4;
    if (c[1] > w + slack) outside |= 8;
    if (c[2] < -slack) outside |= 16;
    if (c[2] > w + slack) outside |= 32;
    outsideAll &= outside;  // a coordinate that is not a number is outside nothing
  }
  return outsideAll != 0;
}

void GlRenderer::Finish() {
  if (colorMaterialOn_ == 1) {
    // GL wrote the vertex colours into the material; it is set anew next time.
    SetCap(GL_COLOR_MATERIAL, false, &colorMaterialOn_);
    materialKnown_ = false;
  }
}

// Offers the draw first to a backdrop being kept, then to the held frame, which takes only
// screen-space draws from memory. For other draws, what is held is drawn first, so that the order
// stays right. Kept draws are copies, so the caller may reuse its arrays on return.
void GlRenderer::Draw(const GlDrawState& s, const GlVertexInput& in, GlPrimitive primitive, const uint16_t* indices,
                      int32_t numIndices) {
  if (discarding_) return;
  if (backdrop_ != Backdrop::kNone && BackdropBefore(s, &in, primitive, indices, numIndices)) return;
  if (holding_ && Holdable(s, in)) {
    HeldDraw held = HeldCopy(s, in, primitive, indices, numIndices);
    // The limit may be another one by the time the draw is replayed.
    held.limit = limit_;
    Hold(std::move(held));
    return;
  }
  StopHolding();
  DrawNow(s, in, primitive, indices, numIndices);
}

void GlRenderer::DrawNow(const GlDrawState& s, const GlVertexInput& in, GlPrimitive primitive, const uint16_t* indices,
                         int32_t numIndices) {
  int32_t count = UsableCount(primitive, indices ? numIndices : in.count);
  // A draw GL would clip away whole still costs the rasteriser its state
  // changes and its vertices: most of a battle's scenery lies off the screen.
  if (count <= 0 || LimitLeavesNothing(s)) return;
  if (OutsideView(s, in)) {
    ++drawsOutsideView_;
    return;
  }
  if (!Prepare(s, in)) return;
  GLenum mode = PrimitiveMode(primitive);
  if (indices) {
    // With a buffer bound, GL would take the index pointer for an offset into it.
    BindElementBuffer(0);
    gl_.DrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
  } else {
    gl_.DrawArrays(mode, 0, count);
  }
  Finish();
}

// Draws at once from an index buffer in GL, whose contents cannot be copied and compared. It
// passes no vertices to BackdropBefore, so a backdrop still being kept is drawn first and ends
// there, and held drawing follows before this draw.
void GlRenderer::Draw(const GlDrawState& s, const GlVertexInput& in, GlPrimitive primitive,
                      const GlIndexBuffer& indices) {
  if (discarding_) return;
  if (backdrop_ != Backdrop::kNone) BackdropBefore(s, nullptr, primitive, nullptr, 0);
  StopHolding();
  int32_t count = UsableCount(primitive, indices.count);
  // The vertex arrays must reach the highest index, or GL would read beyond them: a maxIndex of 3
  // needs a count of 4.
  if (count <= 0 || !indices.buffer || !gl_.bufferObjects || indices.maxIndex >= in.count || LimitLeavesNothing(s) ||
      !Prepare(s, in)) {
    return;
  }
  BindElementBuffer(indices.buffer);
  // The range spares GL a pass over the indices to find which vertices they use.
  gl_.DrawRangeElements(PrimitiveMode(primitive), indices.minIndex, indices.maxIndex, count, GL_UNSIGNED_SHORT,
                        reinterpret_cast<const void*>(indices.offset));
  Finish();
}

// Both rectangles count from the top-left. They share nothing when the larger left edge reaches
// the smaller right edge, so rectangles that only touch count as empty: a viewport from 0 to 100
// and a limit starting at 100 compare 100 >= 100.
bool GlRenderer::LimitLeavesNothing(const GlDrawState& s) const {
  if (!limit_.on) return false;
  const int32_t* r = limit_.rect;
  return std::max(s.viewportX, r[0]) >= std::min(s.viewportX + s.viewportW, r[0] + r[2]) ||
         std::max(s.viewportY, r[1]) >= std::min(s.viewportY + s.viewportH, r[1] + r[3]);
}

// Holds for later draws as long as limit_ stands. Clears go by their own rectangle instead.
void GlRenderer::LimitDraws(int32_t x, int32_t y, int32_t w, int32_t h) {
  limit_.on = true;
  limit_.rect[0] = x;
  limit_.rect[1] = y;
  limit_.rect[2] = std::max(w, 0);
  limit_.rect[3] = std::max(h, 0);
}

// A clear wipes what was drawn before it, so a pending backdrop is drawn first. In a held frame,
// the clear is one more entry that is compared with the shown frame like a draw.
void GlRenderer::Clear(int32_t x, int32_t y, int32_t w, int32_t h, bool colour, uint32_t argb, bool depth) {
  if (backdrop_ != Backdrop::kNone) DrawBackdrop(backdrop_ == Backdrop::kCovering);
  if (holding_) {
    HeldDraw clear;
    clear.clear = true;
    clear.rect[0] = x;
    clear.rect[1] = y;
    clear.rect[2] = w;
    clear.rect[3] = h;
    clear.clearColour = colour;
    clear.clearArgb = argb;
    clear.clearDepth = depth;
    Hold(std::move(clear));
    return;
  }
  ClearNow(x, y, w, h, colour, argb, depth);
}

void GlRenderer::ClearNow(int32_t x, int32_t y, int32_t w, int32_t h, bool colour, uint32_t argb, bool depth) {
  if (w <= 0 || h <= 0 || (!colour && !depth)) return;
  // GL bounds a clear by the scissor box, not by the viewport.
  SetCap(GL_SCISSOR_TEST, true, &scissor_);
  int32_t box[4] = {x, context_.height() - y - h, w, h};
  if (std::memcmp(box, scissorBox_, sizeof box) != 0) {
    gl_.Scissor(box[0], box[1], box[2], box[3]);
    std::memcpy(scissorBox_, box, sizeof box);
  }
  GLbitfield mask = 0;
  if (colour) {
    float c[4];
    ArgbToFloats(argb, c);
    gl_.ClearColor(c[0], c[1], c[2], c[3]);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    // GL's depth clear obeys the depth mask and would do nothing after a draw that had it off. The
    // shadow is updated with it, so the next ApplyRaster sets its own mask again.
    if (depthMask_ != 1) gl_.DepthMask(GL_TRUE);
    depthMask_ = 1;
    gl_.ClearDepth(1.0);
    mask |= GL_DEPTH_BUFFER_BIT;
    // The stencil shares the depth buffer's memory: cleared with it, it
    // costs nothing more.
    if (context_.stencilBits() > 0) {
      gl_.ClearStencil(0);
      mask |= GL_STENCIL_BUFFER_BIT;
      // Only a clear of the whole frame buffer lets BeginBackdropCover skip its own stencil clear.
      if (x <= 0 && y <= 0 && x + w >= context_.width() && y + h >= context_.height()) stencilClear_ = true;
    }
  }
  gl_.Clear(mask);
}

// Called before a draw while a backdrop is pending. True means the draw was copied into the
// backdrop and the caller must not draw it. An unblended draw inside the cover goes ahead and
// leaves the backdrop waiting; otherwise the backdrop is drawn first, and the new draw goes over
// it.
bool GlRenderer::BackdropBefore(const GlDrawState& s, const GlVertexInput* keep, GlPrimitive primitive,
                                const uint16_t* indices, int32_t numIndices) {
  if (backdrop_ == Backdrop::kKeeping && keep && InMemory(*keep)) {
    // What the backdrop draws goes under everything after it: a held
    // screen-space frame is drawn first (its drawing leaves the backdrop be).
    backdrop_ = Backdrop::kNone;
    // If the state were still kKeeping, DrawHeld would draw the unfinished backdrop as well.
    StopHolding();
    backdrop_ = Backdrop::kKeeping;
    HeldDraw kept = HeldCopy(s, *keep, primitive, indices, numIndices);
    kept.limit = limit_;
    backdropDraws_.push_back(std::move(kept));
    ++backdropDrawsKept_;
    return true;
  }
  if (backdrop_ == Backdrop::kCovering) {
    // A covering draw that blends shows what lies under it.
    if (s.blend) DrawBackdrop(true);
    return false;
  }
  DrawBackdrop(false);
  return false;
}

// Replays the kept draws in their order and empties the list. With uncovered true they reach only
// pixels the cover left unmarked, which spares drawing what would be hidden; with false they are
// drawn without the stencil.
void GlRenderer::DrawBackdrop(bool uncovered) {
  const Backdrop was = backdrop_;
  backdrop_ = Backdrop::kNone;
  stencilUse_ = uncovered ? StencilUse::kUnmarkedOnly : StencilUse::kOff;
  for (const HeldDraw& draw : backdropDraws_) DrawHeldDraw(draw);
  backdropDraws_.clear();
  stencilUse_ = StencilUse::kOff;
  // The cover's marks are still in the stencil buffer, so the next cover has to clear it.
  if (was == Backdrop::kCovering) stencilClear_ = false;
}

// The calls go in this order: BeginBackdrop, the backdrop's draws, EndBackdrop,
// BeginBackdropCover, the covering draws, EndBackdropCover. Without a stencil buffer the state
// stays kNone, the other three calls do nothing, and the draws go out in the order they come,
// backdrop first.
void GlRenderer::BeginBackdrop() {
  if (backdrop_ != Backdrop::kNone) DrawBackdrop(backdrop_ == Backdrop::kCovering);
  if (context_.stencilBits() > 0 && !discarding_) backdrop_ = Backdrop::kKeeping;
}

// An empty backdrop is dropped, so that its cover is not marked for nothing.
void GlRenderer::EndBackdrop() {
  if (backdrop_ == Backdrop::kKeeping) backdrop_ = backdropDraws_.empty() ? Backdrop::kNone : Backdrop::kKept;
}

void GlRenderer::BeginBackdropCover() {
  if (backdrop_ != Backdrop::kKept) return;
  if (!stencilClear_) {
    // The scissor would confine the stencil clear to the last draw's box. Switching it off through
    // SetCap keeps the shadow true, and the next draw switches it on again.
    SetCap(GL_SCISSOR_TEST, false, &scissor_);
    gl_.ClearStencil(0);
    gl_.Clear(GL_STENCIL_BUFFER_BIT);
    stencilClear_ = true;
  }
  backdrop_ = Backdrop::kCovering;
  stencilUse_ = StencilUse::kMark;
}

// The state is no longer kCovering if a blending draw, a clear or a read has already had the
// backdrop drawn; then nothing is left to do.
void GlRenderer::EndBackdropCover() {
  if (backdrop_ == Backdrop::kCovering) DrawBackdrop(true);
}

}  // namespace kitgl
