// The kit world's drawing on the GL back end: the world's lights, and each
// atomic drawn with its level of detail, its skinned vertices, its materials'
// colours and textures, prelit colours, lighting and fog.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/d3d/GlDeviceRenderer.h"
#include "platform/d3d/KitDevice.h"
#include "platform/kit/Atomic.h"
#include "platform/kit/Camera.h"
#include "platform/kit/LODAtomic.h"
#include "platform/kit/Light.h"
#include "platform/kit/Raster.h"
#include "platform/kit/Skin.h"
#include "platform/kit/Texture.h"
#include "platform/kit/World.h"
#include "platform/kit/gl/GlBackend.h"

namespace kit {

namespace {

// A texture whose raster format keeps alpha is drawn blended.
bool RasterHasAlpha(const RwRaster* raster) {
  while (raster && raster->parent && raster->parent != raster) raster = raster->parent;
  // The loop has climbed from a sub-raster to the top of its parent chain, whose format decides. A
  // raster that is its own parent ends the climb, or it would never stop.
  if (!raster) return false;
  // The mask drops the other bits of the format word, so only the pixel layout is compared.
  switch (raster->format & rwRASTERFORMATPIXELFORMATMASK) {
    case rwRASTERFORMAT8888:
    case rwRASTERFORMAT1555:
    case rwRASTERFORMAT4444:
      return true;
    default:
      return false;
  }
}

// Maps bytes to 0..1 and applies the factor to the colour only; alpha is stored as given. Red 128
// with factor 0.5 gives about 0.251.
void Scale(const RwRGBA& c, float factor, float alpha, float* out) {
  out[0] = static_cast<float>(c.red) / 255.0f * factor;
  out[1] = static_cast<float>(c.green) / 255.0f * factor;
  out[2] = static_cast<float>(c.blue) / 255.0f * factor;
  out[3] = alpha;
}

}  // namespace

// Collects the world's lights once per render, before RpWorldRender draws the atomics.
// DrawGeometry later reads ambient_ and worldLights_, so both are reset first, and a null world
// leaves black ambient and no lights.
void GlBackend::DrawWorldBegin(RpWorld* world, RwCamera*) {
  ambient_[0] = ambient_[1] = ambient_[2] = 0;
  ambient_[3] = 1;
  worldLights_.clear();
  if (!world) return;
  for (RpLight* light : world->lights) {
    if (!(RpLightGetFlags(light) & rpLIGHTLIGHTATOMICS)) continue;
    const RwRGBAReal* c = RpLightGetColor(light);
    RwInt32 type = RpLightGetType(light);
    if (type == rpLIGHTAMBIENT) {
      // Ambient lights add up into one colour and take no place among the limited GL lights. The
      // sum is not clamped here: two of 0.6 give 1.2.
      ambient_[0] += c->red;
      ambient_[1] += c->green;
      ambient_[2] += c->blue;
      continue;
    }
    RwMatrix ltm;
    RwFrame* frame = RpLightGetFrame(light);
    if (frame) {
      ltm = *RwFrameGetLTM(frame);
    } else {
      // A light without a frame sits at the origin and shines along +z, the identity matrix's at
      // vector.
      RwMatrixSetIdentity(&ltm);
    }
    RwV3d at;
    // A scaled frame would otherwise give a direction that is not of unit length.
    RwV3dNormalize(&at, &ltm.at);
    KitLight k;
    k.light.diffuse[0] = c->red;
    k.light.diffuse[1] = c->green;
    k.light.diffuse[2] = c->blue;
    k.light.diffuse[3] = 1;
    k.light.direction[0] = at.x;
    k.light.direction[1] = at.y;
    k.light.direction[2] = at.z;
    k.light.position[0] = ltm.pos.x;
    k.light.position[1] = ltm.pos.y;
    k.light.position[2] = ltm.pos.z;
    k.reach = std::numeric_limits<float>::max();
    if (type == rpLIGHTDIRECTIONAL) {
      k.light.type = D3DLIGHT_DIRECTIONAL;
    } else {
      // Point and spot lights light what lies within their radius, at full
      // strength (they are cut at the radius, not faded).
      k.light.type = type == rpLIGHTPOINT ? D3DLIGHT_POINT : D3DLIGHT_SPOT;
      // The radius serves twice: as the range handed to the renderer, and as the reach
      // DrawGeometry uses to skip lights too far from an atomic.
      k.reach = RpLightGetRadius(light);
      k.light.range = k.reach;
      // Direct3D's phi spans the whole cone, so the light's angle is doubled: 0.5 radians becomes
      // 1.0.
      k.light.phi = 2.0f * RpLightGetConeAngle(light);
      k.light.theta = k.light.phi;
      k.light.falloff = type == rpLIGHTSPOTSOFT ? 1.0f : 0.0f;
    }
    worldLights_.push_back(k);
  }
}

// Nothing needs closing: the collected lights stay until the next DrawWorldBegin clears them.
void GlBackend::DrawWorldEnd(RpWorld*, RwCamera*) {}

// Picks the geometry for the atomic's current level of detail, and falls back on the atomic's own
// geometry when that level has none.
void GlBackend::DrawAtomic(RpAtomic* atomic) {
  if (!device_ || !camera_ || !atomic) return;
  RpGeometry* geometry = atomic->geometry;
  RwInt32 level = RpLODAtomicSelectLOD(atomic);
  if (RpGeometry* chosen = RpLODAtomicGetGeometry(atomic, level)) geometry = chosen;
  if (geometry) DrawGeometry(atomic, geometry);
}

// The cache is keyed by the geometry's address. Its entry has to go with the geometry, or its
// buffers would linger and a new geometry at the same address could meet the old entry.
void GlBackend::GeometryDestroyed(RpGeometry* geometry) {
  auto it = geometries_.find(geometry);
  if (it == geometries_.end()) return;
  ReleaseCache(&it->second);
  geometries_.erase(it);
}

void GlBackend::ReleaseCache(GeometryCache* cache) {
  if (renderer_) {
    renderer_->DeleteBuffer(cache->vertexBuffer);
    renderer_->DeleteBuffer(cache->indexBuffer);
  }
  // Zeroed names mark the buffers as gone, so CacheFor creates new ones and nothing is deleted
  // twice. Without a renderer the names are simply forgotten.
  cache->vertexBuffer = cache->indexBuffer = 0;
}

void GlBackend::ReleaseCaches() {
  for (auto& entry : geometries_) ReleaseCache(&entry.second);
  geometries_.clear();
}

// Returns the geometry's draw data, rebuilding it only when something in the stored key has
// changed. The caller must have checked that there is a first morph target with at least
// numVertices positions, as DrawGeometry does, because they are copied here without another test.
GlBackend::GeometryCache& GlBackend::CacheFor(RpGeometry* g) {
  const size_t n = static_cast<size_t>(g->numVertices);
  const RpMorphTarget& target = g->morphTargets[0];
  const bool buffered = renderer_->bufferObjects();
  // Addresses and sizes reveal arrays that were reallocated or resized. A change written in place
  // alters neither, so it is noticed only if editGeneration changes too.
  const void* arrays[GeometryCache::kArrays] = {target.verts.data(),    target.normals.data(), g->preLitLum.data(),
                                                g->texCoords[0].data(), g->triangles.data(),   g->materials.data()};
  const size_t sizes[GeometryCache::kArrays] = {target.verts.size(),    target.normals.size(), g->preLitLum.size(),
                                                g->texCoords[0].size(), g->triangles.size(),   g->materials.size()};
  // A geometry seen for the first time gets a default entry here. Its groups are empty, so the
  // test below cannot take it for a finished one.
  GeometryCache& c = geometries_[g];
  if (c.editGeneration == g->editGeneration && c.flags == g->flags && c.numVertices == g->numVertices &&
      c.numTexCoordSets == g->numTexCoordSets && c.buffered == buffered &&
      std::equal(std::begin(arrays), std::end(arrays), std::begin(c.arrays)) &&
      std::equal(std::begin(sizes), std::end(sizes), std::begin(c.sizes)) && !c.groups.empty()) {
    return c;
  }
  c.editGeneration = g->editGeneration;
  c.flags = g->flags;
  c.numVertices = g->numVertices;
  c.numTexCoordSets = g->numTexCoordSets;
  std::copy(std::begin(arrays), std::end(arrays), std::begin(c.arrays));
  std::copy(std::begin(sizes), std::end(sizes), std::begin(c.sizes));
  c.buffered = buffered;

  // Triangles by material.
  const size_t materials = g->materials.size();
  std::vector<std::vector<uint16_t>> byMaterial(materials);
  for (const RpTriangle& t : g->triangles) {
    // Triangles naming a missing material or vertex are dropped, so the later draws never index
    // outside the arrays.
    if (t.matIndex < 0 || static_cast<size_t>(t.matIndex) >= materials) continue;
    if (t.vertIndex[0] >= n || t.vertIndex[1] >= n || t.vertIndex[2] >= n) continue;
    byMaterial[static_cast<size_t>(t.matIndex)].insert(byMaterial[static_cast<size_t>(t.matIndex)].end(),
                                                       {t.vertIndex[0], t.vertIndex[1], t.vertIndex[2]});
  }
  c.indices.clear();
  // At least one group is made even without materials, because an empty list means "not built" to
  // the test above and would force a rebuild on every draw.
  c.groups.assign(std::max<size_t>(materials, 1), GeometryCache::Group{});
  for (size_t m = 0; m < materials; ++m) {
    GeometryCache::Group& group = c.groups[m];
    const std::vector<uint16_t>& list = byMaterial[m];
    // The groups lie end to end in one index list: with 6 indices for material 0 and 3 for
    // material 1, the groups start at 0 and 6.
    group.first = c.indices.size();
    group.count = static_cast<int32_t>(list.size());
    if (!list.empty()) {
      auto [low, high] = std::minmax_element(list.begin(), list.end());
      group.minIndex = *low;
      group.maxIndex = *high;
    }
    c.indices.insert(c.indices.end(), list.begin(), list.end());
  }

  const RwRGBA* prelit = g->preLitLum.size() >= n && (g->flags & rpGEOMETRYPRELIT) ? g->preLitLum.data() : nullptr;
  c.prelitAlpha = false;
  // One colour that is not fully opaque is enough, so the scan stops there. DrawGeometry then
  // blends all of the geometry's materials.
  for (size_t i = 0; prelit && i < n && !c.prelitAlpha; ++i) c.prelitAlpha = prelit[i].alpha < 255;

  if (!buffered) {
    // Buffers from an earlier buffered build are released, while c.indices is kept, because
    // drawing from memory reads it.
    ReleaseCache(&c);
    return c;
  }
  // One vertex buffer: positions, then normals, prelit colours and the
  // first texture-coordinate set where the geometry has them.
  c.hasNormals = target.normals.size() >= n;
  c.hasPrelit = g->preLitLum.size() >= n;
  c.hasUv = g->numTexCoordSets >= 1 && g->texCoords[0].size() >= n;
  // For 100 vertices with all arrays, normals start at byte 1200, prelit colours at 2400 and
  // texture coordinates at 2800, 3600 bytes in all. An absent array adds nothing, so its offset
  // equals the next one's and must not be used; DrawGeometry repeats the size tests for this.
  size_t bytes = n * sizeof(RwV3d);
  c.normalOffset = bytes;
  if (c.hasNormals) bytes += n * sizeof(RwV3d);
  c.prelitOffset = bytes;
  if (c.hasPrelit) bytes += n * sizeof(RwRGBA);
  c.uvOffset = bytes;
  if (c.hasUv) bytes += n * sizeof(RwTexCoords);
  // upload_ is a member so that its storage is reused from one rebuild to the next.
  upload_.resize(bytes);
  std::memcpy(upload_.data(), target.verts.data(), n * sizeof(RwV3d));
  if (c.hasNormals) std::memcpy(upload_.data() + c.normalOffset, target.normals.data(), n * sizeof(RwV3d));
  if (c.hasPrelit) std::memcpy(upload_.data() + c.prelitOffset, g->preLitLum.data(), n * sizeof(RwRGBA));
  if (c.hasUv) std::memcpy(upload_.data() + c.uvOffset, g->texCoords[0].data(), n * sizeof(RwTexCoords));
  // A rebuild keeps the existing buffer names and only replaces their contents.
  if (!c.vertexBuffer) c.vertexBuffer = renderer_->CreateBuffer();
  if (!c.indexBuffer) c.indexBuffer = renderer_->CreateBuffer();
  if (!c.vertexBuffer || !c.indexBuffer) {
    // GL gave no names: draw from memory.
    ReleaseCache(&c);
    // This no longer matches what the renderer reports, so the next draw rebuilds the entry and
    // tries for buffers again.
    c.buffered = false;
    return c;
  }
  renderer_->FillBuffer(c.vertexBuffer, false, bytes, upload_.data());
  renderer_->FillBuffer(c.indexBuffer, true, c.indices.size() * sizeof(uint16_t), c.indices.data());
  // GL holds the indices now.
  c.indices.clear();
  c.indices.shrink_to_fit();
  return c;
}

// Draws one geometry with the atomic's frame: finds or builds its cache, chooses where each vertex
// array comes from, sets up the state shared by all materials, then issues one draw per material
// that has triangles.
void GlBackend::DrawGeometry(RpAtomic* atomic, RpGeometry* g) {
  const size_t n = static_cast<size_t>(g->numVertices);
  if (n == 0 || g->triangles.empty() || g->morphTargets.empty()) return;
  const RpMorphTarget& target = g->morphTargets[0];
  if (target.verts.size() < n) return;  // native or empty geometry: nothing to draw from
  const GeometryCache& cache = CacheFor(g);
  // Offsets into the vertex buffer, or the arrays in memory.
  const bool buffered = cache.buffered;
  auto field = [buffered](size_t offset, const void* memory) {
    // With a buffer bound, GL reads the pointer argument as a byte offset into it, so the offset
    // is passed in a pointer's clothing.
    return buffered ? reinterpret_cast<const void*>(offset) : memory;
  };
  const uint32_t vbo = buffered ? cache.vertexBuffer : 0;

  const void* positions = field(0, target.verts.data());
  uint32_t positionBuffer = vbo;
  const void* normals = target.normals.size() >= n ? field(cache.normalOffset, target.normals.data()) : nullptr;
  uint32_t normalBuffer = vbo;
  const bool hasNormals = target.normals.size() >= n;
  // Skinning is computed from the atomic, so it fits only the atomic's own geometry; a different
  // level-of-detail geometry is drawn unskinned.
  if (g == atomic->geometry && RpSkinGeometryGetSkin(g)) {
    // Skinned vertices change every draw: they go from memory.
    skinPositions_.resize(n);
    skinNormals_.resize(n);
    // Without a hierarchy the bind pose is written: drawn unanimated.
    RpSkinAtomicComputeVertices(atomic, skinPositions_.data(), hasNormals ? skinNormals_.data() : nullptr);
    positions = skinPositions_.data();
    // A memory pointer must go with buffer 0, or it would be taken for an offset into the vertex
    // buffer.
    positionBuffer = 0;
    if (hasNormals) {
      normals = skinNormals_.data();
      normalBuffer = 0;
    }
  }
  // The flag decides as well as the array: colours that are present but not flagged are ignored.
  const RwRGBA* prelit = g->preLitLum.size() >= n && (g->flags & rpGEOMETRYPRELIT) ? g->preLitLum.data() : nullptr;
  const bool hasUv = g->numTexCoordSets >= 1 && g->texCoords[0].size() >= n;
  const bool lit = (g->flags & rpGEOMETRYLIGHT) != 0;
  const bool modulate = (g->flags & rpGEOMETRYMODULATEMATERIALCOLOR) != 0;
  const size_t materials = g->materials.size();
  const bool prelitAlpha = cache.prelitAlpha;

  kitgl::GlDrawState base;
  BaseState(&base, false);
  KitFog(&base);
  if (RwFrame* frame = RpAtomicGetFrame(atomic)) MatrixToD3D(*RwFrameGetLTM(frame), base.world);
  // The frame's matrix may scale, which would change the normals' length and so the brightness.
  base.normalize = true;
  if (lit) {
    base.lighting = true;
    std::copy(std::begin(ambient_), std::end(ambient_), base.sceneAmbient);
    // At most GL's 8 lights: directional ones first, then the point and
    // spot lights whose radius reaches the atomic, nearest first.
    const RwSphere* sphere = RpAtomicGetWorldBoundingSphere(atomic);
    positional_.clear();
    for (size_t i = 0; i < worldLights_.size(); ++i) {
      const KitLight& k = worldLights_[i];
      if (k.light.type == D3DLIGHT_DIRECTIONAL) {
        // Directional lights beyond the limit are dropped in world order, and if they fill every
        // slot no point or spot light is used.
        if (base.numLights < kitgl::kGlMaxLights) base.lights[base.numLights++] = k.light;
        continue;
      }
      float dx = k.light.position[0] - sphere->center.x;
      float dy = k.light.position[1] - sphere->center.y;
      float dz = k.light.position[2] - sphere->center.z;
      float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      // The test measures to the near side of the bounding sphere: at distance 12 with sphere
      // radius 3, a light reaching 10 counts, since 12 - 3 = 9.
      if (distance - sphere->radius <= k.reach) positional_.push_back({distance, i});
    }
    // A stable sort keeps world order among equally distant lights, so the same ones are chosen on
    // every draw.
    std::stable_sort(positional_.begin(), positional_.end(),
                     [](const NearLight& a, const NearLight& b) { return a.distance < b.distance; });
    for (const NearLight& p : positional_) {
      if (base.numLights >= kitgl::kGlMaxLights) break;
      base.lights[base.numLights++] = worldLights_[p.index].light;
    }
  }

  for (size_t m = 0; m < materials; ++m) {
    const GeometryCache::Group& group = cache.groups[m];
    if (group.count == 0) continue;
    const RpMaterial* material = g->materials[m];
    if (!material) continue;
    // Each material starts from a fresh copy, so its texture and blending do not leak into the
    // next.
    kitgl::GlDrawState s = base;
    // Without the modulate flag the material's colour is ignored, its alpha included, so it cannot
    // make the geometry see-through.
    const RwRGBA colour = modulate ? material->color : RwRGBA{255, 255, 255, 255};
    RwTexture* texture = material->texture;
    RwRaster* raster = texture ? texture->raster : nullptr;
    IDirectDrawSurface7* surface = raster ? GetRasterSurface(raster) : nullptr;
    kitgl::GlStage& st = s.stages[0];
    st.colorOp = st.alphaOp = D3DTOP_MODULATE;
    st.colorArg1 = st.alphaArg1 = D3DTA_TEXTURE;
    st.colorArg2 = st.alphaArg2 = D3DTA_DIFFUSE;
    st.texture = surface;
    if (texture) StageFromTexture(texture->filterMode, texture->addressingU, texture->addressingV, &st);
    s.stages[1].colorOp = s.stages[1].alphaOp = D3DTOP_DISABLE;

    // See-through materials blend (and drop fully clear pixels so they do
    // not hide what is drawn behind them later).
    bool alpha = colour.alpha < 255 || (surface && RasterHasAlpha(raster)) || prelitAlpha;
    s.blend = alpha;
    // An alpha test already set up by the base state is kept as it is.
    if (alpha && !s.alphaTest) {
      s.alphaTest = true;
      s.alphaFunc = D3DCMP_GREATER;
      s.alphaRef = 0;
    }

    kitgl::GlVertexInput in;
    in.count = static_cast<int32_t>(n);
    in.position = positions;
    in.positionBuffer = positionBuffer;
    in.positionStride = sizeof(RwV3d);
    if (hasNormals) {
      in.normal = normals;
      in.normalBuffer = normalBuffer;
      in.normalStride = sizeof(RwV3d);
    }
    if (hasUv) {
      in.texCoord[0] = field(cache.uvOffset, g->texCoords[0].data());
      // Texture coordinates are not skinned, so they stay in the shared buffer even when positions
      // come from memory.
      in.texCoordBuffer[0] = vbo;
      in.texCoordStride[0] = sizeof(RwTexCoords);
      in.texCoordSize[0] = 2;
    }
    const float alphaValue = static_cast<float>(colour.alpha) / 255.0f;
    if (lit) {
      const RwSurfaceProperties& props = material->surfaceProps;
      // The surface properties scale the colour only; alpha goes in unscaled, so a low diffuse
      // value darkens a material without making it more transparent.
      Scale(colour, props.ambient, alphaValue, s.matAmbient);
      Scale(colour, props.diffuse, alphaValue, s.matDiffuse);
      if (prelit) {
        // Prelit colours are light the vertex already has.
        in.color = field(cache.prelitOffset, prelit);
        in.colorBuffer = vbo;
        in.colorStride = sizeof(RwRGBA);
        s.colorMaterial = kitgl::GlColorMaterial::kEmission;
      }
    } else if (prelit) {
      in.color = field(cache.prelitOffset, prelit);
      in.colorBuffer = vbo;
      // Unlit prelit colours are multiplied by the material's here, in memory and on every draw.
      // Only a pure opaque white can use the cached colours as they are. For example, 200 with a
      // material value of 128 gives 200 * 128 / 255 = 100, rounded down.
      if (colour.red != 255 || colour.green != 255 || colour.blue != 255 || colour.alpha != 255) {
        colours_.resize(n);
        for (size_t i = 0; i < n; ++i) {
          colours_[i] = {static_cast<RwUInt8>(prelit[i].red * colour.red / 255),
                         static_cast<RwUInt8>(prelit[i].green * colour.green / 255),
                         static_cast<RwUInt8>(prelit[i].blue * colour.blue / 255),
                         static_cast<RwUInt8>(prelit[i].alpha * colour.alpha / 255)};
        }
        in.color = colours_.data();
        in.colorBuffer = 0;
      }
      in.colorStride = sizeof(RwRGBA);
    } else {
      // Packs the bytes as alpha, red, green, blue from the top: opaque red is 0xFFFF0000.
      in.constantColor = (static_cast<uint32_t>(colour.alpha) << 24) | (static_cast<uint32_t>(colour.red) << 16) |
                         (static_cast<uint32_t>(colour.green) << 8) | colour.blue;
    }
    if (buffered) {
      kitgl::GlIndexBuffer indices;
      indices.buffer = cache.indexBuffer;
      // The offset is in bytes while group.first counts indices: a group starting at index 6
      // begins at byte 12.
      indices.offset = group.first * sizeof(uint16_t);
      indices.count = group.count;
      indices.minIndex = group.minIndex;
      indices.maxIndex = group.maxIndex;
      renderer_->Draw(s, in, kitgl::GlPrimitive::kTriangles, indices);
    } else {
      // The cache kept its indices in this case, so the group is drawn straight from memory.
      renderer_->Draw(s, in, kitgl::GlPrimitive::kTriangles, cache.indices.data() + group.first, group.count);
    }
  }
}

}  // namespace kit
