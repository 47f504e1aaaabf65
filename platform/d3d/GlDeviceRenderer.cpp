/*
 * Turns one device draw call into a GL draw state, a set of vertex array pointers and a single
 * call to the GL renderer. Draw decodes the vertex format first, then copies raster states,
 * matrices, viewport, lighting and texture stages. Lighting runs in two steps: EnabledLights::Read
 * takes a snapshot of the enabled lights whenever the device's light generation changes, and
 * Choose picks from it for each draw, using a bounding sphere when point or spot lights are on.
 * Gamma support is found out once in the constructor, and SetGammaRamp depends on that answer.
 */
#include "platform/d3d/GlDeviceRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace d3d {

namespace {

void ColourValue(const D3DCOLORVALUE& c, float* out) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// Splits a packed colour with alpha in the top byte into floats in the order r, g, b, a.
// 0x80FF0000 gives 1, 0, 0 and about 0.502.
void DeviceArgbToFloats(DWORD argb, float* out) {
  out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

// Copies a device light field by field with no change of units or space. The range travels along
// too, but GL itself cannot apply it, which is why Choose tests it beforehand.
kitgl::GlLight ToGl(const D3DLIGHT7& l) {
  kitgl::GlLight g;
  g.type = l.dltType;
  ColourValue(l.dcvDiffuse, g.diffuse);
  ColourValue(l.dcvSpecular, g.specular);
  ColourValue(l.dcvAmbient, g.ambient);
  g.position[0] = l.dvPosition.x;
  g.position[1] = l.dvPosition.y;
  g.position[2] = l.dvPosition.z;
  g.direction[0] = l.dvDirection.x;
  g.direction[1] = l.dvDirection.y;
  g.direction[2] = l.dvDirection.z;
  g.range = l.dvRange;
  g.falloff = l.dvFalloff;
  g.attenuation[0] = l.dvAttenuation0;
  g.attenuation[1] = l.dvAttenuation1;
  g.attenuation[2] = l.dvAttenuation2;
  g.theta = l.dvTheta;
  g.phi = l.dvPhi;
  return g;
}

// Triangle lists have no case of their own: they take the default, as would a value outside the
// enumeration.
kitgl::GlPrimitive PrimitiveOf(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST:
      return kitgl::GlPrimitive::kPoints;
    case D3DPT_LINELIST:
      return kitgl::GlPrimitive::kLines;
    case D3DPT_LINESTRIP:
      return kitgl::GlPrimitive::kLineStrip;
    case D3DPT_TRIANGLESTRIP:
      return kitgl::GlPrimitive::kTriangleStrip;
    case D3DPT_TRIANGLEFAN:
      return kitgl::GlPrimitive::kTriangleFan;
    default:
      return kitgl::GlPrimitive::kTriangles;
  }
}

// World-space sphere around the vertices a draw uses.
void BoundDraw(const IDirect3DDevice7& device, const DrawCall& call, float* centre, float* radius) {
  // The box starts inside out, so the first vertex sets both ends. With no vertices the centre
  // comes out as 0 and the radius as infinity, and Choose then leaves no light out.
  float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::max()};
  float hi[3] = {-lo[0], -lo[1], -lo[2]};
  const D3DMATRIX& w = device.world();
  for (DWORD i = 0; i < call.numVertices; ++i) {
    float p[3];
    // The position is the first three floats of each vertex. Copying them out puts no alignment
    // demand on the user's memory.
    std::memcpy(p, call.vertices + static_cast<size_t>(i) * call.stride, sizeof p);
    // Row vector times matrix, so the translation sits in the fourth row. There is no divide by w:
    // the world matrix is taken to be affine.
    float q[3] = {p[0] * w._11 + p[1] * w._21 + p[2] * w._31 + w._41,
                  p[0] * w._12 + p[1] * w._22 + p[2] * w._32 + w._42,
                  p[0] * w._13 + p[1] * w._23 + p[2] * w._33 + w._43};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], q[k]);
      hi[k] = std::max(hi[k], q[k]);
    }
  }
  // The radius is half the box's diagonal. A box of 2 by 4 by 4 has halves 1, 2 and 2, giving a
  // radius of 3. The sphere holds every vertex but may be looser than the tightest one, so it can
  // let in a light that reaches nothing, not drop one that does.
  float r2 = 0;
  for (int k = 0; k < 3; ++k) {
    centre[k] = (lo[k] + hi[k]) * 0.5f;
    float h = (hi[k] - lo[k]) * 0.5f;
    r2 += h * h;
  }
  *radius = std::sqrt(r2);
}

}  // namespace

// Render states are stored as DWORDs, so the bits are copied, not converted: 0x3F800000 reads as
// 1.0. NaN and infinity become 0 and so do not get into the fog values.
float FloatState(const IDirect3DDevice7& device, int32_t state) {
  DWORD bits = device.renderState(state);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return std::isfinite(f) ? f : 0.0f;
}

void FillRasterStates(const IDirect3DDevice7& d, kitgl::GlDrawState* s) {
  // Compared with D3DZB_FALSE and not with TRUE, so asking for a W buffer turns depth testing on
  // as well.
  s->zEnable = d.renderState(D3DRENDERSTATE_ZENABLE) != D3DZB_FALSE;
  s->zWrite = d.renderState(D3DRENDERSTATE_ZWRITEENABLE) != FALSE;
  s->zFunc = d.renderState(D3DRENDERSTATE_ZFUNC);
  s->blend = d.renderState(D3DRENDERSTATE_ALPHABLENDENABLE) != FALSE;
  s->srcBlend = d.renderState(D3DRENDERSTATE_SRCBLEND);
  s->destBlend = d.renderState(D3DRENDERSTATE_DESTBLEND);
  s->alphaTest = d.renderState(D3DRENDERSTATE_ALPHATESTENABLE) != FALSE;
  s->alphaFunc = d.renderState(D3DRENDERSTATE_ALPHAFUNC);
  s->alphaRef = d.renderState(D3DRENDERSTATE_ALPHAREF);
  s->cull = d.renderState(D3DRENDERSTATE_CULLMODE);
  s->fill = d.renderState(D3DRENDERSTATE_FILLMODE);
  s->shade = d.renderState(D3DRENDERSTATE_SHADEMODE);
  DWORD table = d.renderState(D3DRENDERSTATE_FOGTABLEMODE);
  DWORD vertex = d.renderState(D3DRENDERSTATE_FOGVERTEXMODE);
  // GL gets a single fog mode, and table fog wins over vertex fog. With table NONE and vertex
  // LINEAR the mode is LINEAR; with both NONE fog stays off even when FOGENABLE is set.
  DWORD mode = table != D3DFOG_NONE ? table : vertex;
  s->fog = d.renderState(D3DRENDERSTATE_FOGENABLE) != FALSE && mode != D3DFOG_NONE;
  s->fogMode = mode;
  s->fogColor = d.renderState(D3DRENDERSTATE_FOGCOLOR) | 0xFF000000u;
  s->fogStart = FloatState(d, D3DRENDERSTATE_FOGSTART);
  s->fogEnd = FloatState(d, D3DRENDERSTATE_FOGEND);
  s->fogDensity = FloatState(d, D3DRENDERSTATE_FOGDENSITY);
  s->textureFactor = d.renderState(D3DRENDERSTATE_TEXTUREFACTOR);
}

// Directional lights are stored ready converted, since they are the same for each draw. Point and
// spot lights are stored as slot numbers, which Choose looks up in the device again, so the
// snapshot is good only while the generation still matches.
void EnabledLights::Read(const IDirect3DDevice7& device) {
  generation = device.lightGeneration();
  numDirectional = 0;
  numPositional = 0;
  for (DWORD i = 0; i < kMaxDeviceLights; ++i) {
    const LightSlot& slot = device.lightSlot(i);
    if (!slot.set || !slot.enabled) continue;
    // One entry per slot at most, so the array of kMaxDeviceLights cannot overflow. Directional
    // lights do have a cap, and those past kGlMaxLights are dropped.
    if (slot.light.dltType != D3DLIGHT_DIRECTIONAL) {
      positional[numPositional++] = i;
    } else if (numDirectional < kitgl::kGlMaxLights) {
      directional[numDirectional++] = ToGl(slot.light);
    }
  }
}

// Needs a preceding Read from the same device and room for kGlMaxLights lights in out. Returns how
// many were written; the entries after that are left alone.
int32_t EnabledLights::Choose(const IDirect3DDevice7& device, const float* centre, float radius,
                              kitgl::GlLight* out) const {
  int32_t n = numDirectional;
  std::copy(directional, directional + numDirectional, out);
  struct Near {
    float distance;
    DWORD slot;
  };
  Near reached[kMaxDeviceLights];
  int32_t numReached = 0;
  for (int32_t k = 0; k < numPositional; ++k) {
    const D3DLIGHT7& light = device.lightSlot(positional[k]).light;
    const D3DVECTOR& p = light.dvPosition;
    float dx = p.x - centre[0], dy = p.y - centre[1], dz = p.z - centre[2];
    float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Compares the nearest point of the sphere with the range. For a light 50 away with range 30,
    // a radius of 25 leaves 25 and the light stays; a radius of 10 leaves 40 and it goes.
    if (distance - radius > light.dvRange) continue;  // cannot reach any vertex
    reached[numReached++] = {distance, positional[k]};
  }
  // When they all fit they stay in slot order, so that draws reached by the
  // same lights give GL the same lights and nothing is sent again. When they
  // do not, the nearest first; lights as far, in slot order (an insertion
  // sort is stable and needs no memory for the few lights a device has).
  if (numReached > kitgl::kGlMaxLights - n) {
    for (int32_t k = 1; k < numReached; ++k) {
      Near light = reached[k];
      int32_t at = k;
      // The strict comparison is what keeps equally distant lights in slot order; with <= they
      // would swap.
      while (at > 0 && light.distance < reached[at - 1].distance) {
        reached[at] = reached[at - 1];
        --at;
      }
      reached[at] = light;
    }
  }
  // Fills the places the directional lights left. With 6 of those and 5 lights in reach, the two
  // nearest get in.
  for (int32_t k = 0; k < numReached && n < kitgl::kGlMaxLights; ++k) {
    out[n++] = ToGl(device.lightSlot(reached[k].slot).light);
  }
  return n;
}

// Reads the lights afresh on each call and keeps nothing, unlike Draw, which reuses its snapshot
// between draws.
int32_t ChooseLights(const IDirect3DDevice7& device, const float* centre, float radius, kitgl::GlLight* out) {
  EnabledLights lights;
  lights.Read(device);
  return lights.Choose(device, centre, radius, out);
}

GlDeviceRenderer::GlDeviceRenderer(kitgl::GlRenderer& renderer) : renderer_(renderer) {
  // Gamma control exists when the display takes a ramp: try its own ramp.
  SDL_Window* window = renderer_.context().window();
  Uint16 r[256], g[256], b[256];
  // Writing back the ramp just read tests the setter without changing the picture. The arrays hold
  // nothing until the read succeeds, so the write must stay behind the &&.
  gammaSupported_ = SDL_GetWindowGammaRamp(window, r, g, b) == 0 && SDL_SetWindowGammaRamp(window, r, g, b) == 0;
}

int32_t GlDeviceRenderer::Width() const { return renderer_.context().width(); }
int32_t GlDeviceRenderer::Height() const { return renderer_.context().height(); }

bool GlDeviceRenderer::SetGammaRamp(const DDGAMMARAMP& ramp) {
  if (!gammaSupported_) return false;
  return SDL_SetWindowGammaRamp(renderer_.context().window(), ramp.red, ramp.green, ramp.blue) == 0;
}

void GlDeviceRenderer::Draw(const IDirect3DDevice7& d, const DrawCall& call) {
  VertexLayout layout;
  // A vertex format that LayoutOf cannot describe draws nothing, and no GL state is touched.
  if (!LayoutOf(call.fvf, &layout)) return;
  kitgl::GlDrawState s;
  FillRasterStates(d, &s);
  s.pretransformed = layout.pretransformed;
  // The sixteen floats are copied in memory order from _11 on, without transposing. Row-vector
  // matrices stored by rows have the same memory layout as column-vector matrices stored by
  // columns.
  std::memcpy(s.world, &d.world()._11, sizeof s.world);
  std::memcpy(s.view, &d.view()._11, sizeof s.view);
  std::memcpy(s.projection, &d.projection()._11, sizeof s.projection);
  const D3DVIEWPORT7& vp = d.viewport();
  s.viewportX = static_cast<int32_t>(vp.dwX);
  s.viewportY = static_cast<int32_t>(vp.dwY);
  s.viewportW = static_cast<int32_t>(vp.dwWidth);
  s.viewportH = static_cast<int32_t>(vp.dwHeight);
  s.minZ = vp.dvMinZ;
  s.maxZ = vp.dvMaxZ;

  // Pretransformed vertices are already in screen space, so they are not lit whatever the render
  // state says.
  s.lighting = d.renderState(D3DRENDERSTATE_LIGHTING) != FALSE && !layout.pretransformed;
  if (s.lighting) {
    DeviceArgbToFloats(d.renderState(D3DRENDERSTATE_AMBIENT), s.sceneAmbient);
    // The alpha byte of the ambient state is ignored.
    s.sceneAmbient[3] = 1;
    s.normalize = d.renderState(D3DRENDERSTATE_NORMALIZENORMALS) != FALSE;
    const D3DMATERIAL7& m = d.material();
    ColourValue(m.diffuse, s.matDiffuse);
    ColourValue(m.ambient, s.matAmbient);
    ColourValue(m.emissive, s.matEmissive);
    // With specular off, the material's specular colour and power are not copied, and the draw
    // state keeps its initial values for them.
    if (d.renderState(D3DRENDERSTATE_SPECULARENABLE)) {
      ColourValue(m.specular, s.matSpecular);
      s.matPower = m.power;
    }
    // A negative offset in the layout means the vertices lack that element; without a diffuse
    // colour the material is used throughout.
    bool fromColour = d.renderState(D3DRENDERSTATE_COLORVERTEX) != FALSE && layout.diffuse >= 0;
    if (fromColour) {
      bool diffuse = d.renderState(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE) == D3DMCS_COLOR1;
      bool ambient = d.renderState(D3DRENDERSTATE_AMBIENTMATERIALSOURCE) == D3DMCS_COLOR1;
      bool emissive = d.renderState(D3DRENDERSTATE_EMISSIVEMATERIALSOURCE) == D3DMCS_COLOR1;
      // Only one choice can be passed on, so the order matters. When diffuse and emissive both
      // name the vertex colour, diffuse takes it and emissive stays with the material.
      s.colorMaterial = diffuse && ambient ? kitgl::GlColorMaterial::kAmbientAndDiffuse
                        : diffuse          ? kitgl::GlColorMaterial::kDiffuse
                        : emissive         ? kitgl::GlColorMaterial::kEmission
                        : ambient          ? kitgl::GlColorMaterial::kAmbient
                                           : kitgl::GlColorMaterial::kNone;
    }
    // The lights change a few times a frame at most; draws come by the thousand.
    if (lights_.generation != d.lightGeneration()) lights_.Read(d);
    // GL lights reach without end: a point or spot light is left out of a
    // draw its range cannot reach, however few lights are on. Directional
    // lights alone need no bounds.
    if (lights_.numPositional > 0) {
      float centre[3];
      float radius;
      // Walks all the vertices of the call, which is why it is done only when a point or spot
      // light is on.
      BoundDraw(d, call, centre, &radius);
      s.numLights = lights_.Choose(d, centre, radius, s.lights);
    } else {
      s.numLights = lights_.numDirectional;
      std::copy(lights_.directional, lights_.directional + lights_.numDirectional, s.lights);
    }
  }

  // Stage values are passed on as Direct3D numbers; nothing is translated here.
  for (int32_t stage = 0; stage < kitgl::kGlMaxStages; ++stage) {
    kitgl::GlStage& g = s.stages[stage];
    DWORD st = static_cast<DWORD>(stage);
    g.colorOp = d.stageState(st, D3DTSS_COLOROP);
    g.colorArg1 = d.stageState(st, D3DTSS_COLORARG1);
    g.colorArg2 = d.stageState(st, D3DTSS_COLORARG2);
    g.alphaOp = d.stageState(st, D3DTSS_ALPHAOP);
    g.alphaArg1 = d.stageState(st, D3DTSS_ALPHAARG1);
    g.alphaArg2 = d.stageState(st, D3DTSS_ALPHAARG2);
    g.texCoordIndex = d.stageState(st, D3DTSS_TEXCOORDINDEX);
    g.addressU = d.stageState(st, D3DTSS_ADDRESSU);
    g.addressV = d.stageState(st, D3DTSS_ADDRESSV);
    g.borderColor = d.stageState(st, D3DTSS_BORDERCOLOR);
    g.magFilter = d.stageState(st, D3DTSS_MAGFILTER);
    g.minFilter = d.stageState(st, D3DTSS_MINFILTER);
    g.mipFilter = d.stageState(st, D3DTSS_MIPFILTER);
    g.texture = d.texture(st);
  }

  // The arrays point straight into the caller's vertex memory, which must stay valid until the
  // renderer's Draw returns. Elements the format lacks keep their initial values.
  kitgl::GlVertexInput in;
  in.count = static_cast<int32_t>(call.numVertices);
  in.position = call.vertices + layout.position;
  in.positionStride = static_cast<int32_t>(layout.stride);
  if (layout.normal >= 0) {
    in.normal = call.vertices + layout.normal;
    in.normalStride = static_cast<int32_t>(layout.stride);
  }
  if (layout.diffuse >= 0) {
    in.color = call.vertices + layout.diffuse;
    in.colorStride = static_cast<int32_t>(layout.stride);
    in.colorBgra = true;  // ARGB words, little-endian
  }
  for (DWORD set = 0; set < layout.texSets; ++set) {
    in.texCoord[set] = call.vertices + layout.texOffset[set];
    in.texCoordStride[set] = static_cast<int32_t>(layout.stride);
    in.texCoordSize[set] = layout.texSize[set];
  }
  // The index pointer is handed on as it is, so its element type must be exactly 16 bits wide.
  static_assert(sizeof(WORD) == sizeof(uint16_t), "16-bit indices");
  renderer_.Draw(s, in, PrimitiveOf(call.primitive), call.indices, static_cast<int32_t>(call.numIndices));
}

}  // namespace d3d
