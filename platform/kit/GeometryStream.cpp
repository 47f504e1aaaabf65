// Reading geometry chunks of model files: the vertex and triangle struct,
// the material list with its materials and textures, and the geometry's
// extension. Model files are outside input: every count is checked against
// the bytes its chunk still holds before anything is allocated for it, and
// every index against the list it points into.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit/Chunk.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/Material.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/StreamError.h"
#include "platform/kit/Texture.h"
#include "platform/win32/Files.h"

namespace {

// Size of the fixed head of a geometry struct: flags, counts and the three
// lighting factors.
constexpr uint32_t kGeometryHeadBytes = 28;
// Bytes of one triangle record in a file.
constexpr uint32_t kTriangleBytes = 8;
// A material struct: 16 bytes, or 28 with its own lighting factors.
constexpr uint32_t kShortMaterialBytes = 16;
constexpr uint32_t kLongMaterialBytes = 28;
// More morph targets than the kit keeps per geometry.
constexpr RwInt32 kMaxStreamMorphTargets = 256;
// The longest texture or mask name (without its NUL).
constexpr size_t kMaxTextureName = rwTEXTUREBASENAMELENGTH - 1;

bool BadGeometryData(const char* what) {
  RwErrorRaise(0, E_RW_BADDATA, what);
  return false;
}

bool Missing(const char* what) {
  char message[128];
  std::snprintf(message, sizeof message, "no %s chunk where one must be", what);
  RwErrorRaise(0, E_RW_READ, message);
  return false;
}

// Number of texture-coordinate sets the format flags give.
RwInt32 TexCoordSets(RwUInt32 flags) {
  RwInt32 n = static_cast<RwInt32>((flags & rpGEOMETRYTEXCOORDSETSMASK) >> 16);
  if (n != 0) return n;
  if (flags & rpGEOMETRYTEXTURED2) return 2;
  if (flags & rpGEOMETRYTEXTURED) return 1;
  return 0;
}

// A string chunk (8-bit, or 16-bit narrowed to 8): skips other chunks until
// one comes. At most kMaxTextureName characters are kept; the text always
// ends with a NUL.
bool ReadStringChunk(RwStream* stream, std::string* out) {
  RwChunkHeaderInfo info;
  for (;;) {
    if (!RwStreamReadChunkHeaderInfo(stream, &info)) return Missing("string");
    if (info.length > RwStreamRemaining(stream)) {
      RwErrorRaise(0, E_RW_READ, "string chunk runs past its parent");
      return false;
    }
    if (info.type == rwID_STRING || info.type == rwID_UNICODESTRING) break;
    if (!RwStreamSkip(stream, info.length)) return false;
  }
  if (!RwStreamEnterChunk(stream, info.length)) return false;
  out->clear();
  bool ended = false;
  const uint32_t width = info.type == rwID_STRING ? 1 : 2;
  while (!ended && RwStreamRemaining(stream) >= width) {
    uint8_t unit[2] = {0, 0};
    if (RwStreamRead(stream, unit, width) != width) return false;
    // A 16-bit character keeps its low byte.
    const char c = static_cast<char>(unit[0]);
    if (c == '\0') {
      ended = true;
    } else if (out->size() < kMaxTextureName) {
      out->push_back(c);
    }
  }
  return RwStreamLeaveChunk(stream);
}

// Texture filter and addressing word of a texture struct.
struct TextureModes {
  RwInt32 filter;
  RwInt32 addressU;
  RwInt32 addressV;
  bool noAutoMipmap;
};

TextureModes DecodeModes(RwUInt32 word) {
  TextureModes m;
  m.filter = static_cast<RwInt32>(word & 0xFF);
  m.addressU = static_cast<RwInt32>((word >> 8) & 0xF);
  m.addressV = static_cast<RwInt32>((word >> 12) & 0xF);
  if (m.addressV == 0) m.addressV = m.addressU;
  m.noAutoMipmap = (word & 0x10000) != 0;
  return m;
}

bool IsMipFilter(RwInt32 filter) { return filter >= rwFILTERMIPNEAREST && filter <= rwFILTERLINEARMIPLINEAR; }

// The texture a material names: found through the texture dictionary or the
// image search path. A texture whose image is missing, or whose name could
// reach outside the install directory, leaves the material untextured (the
// model still loads); only a damaged chunk fails the read.
bool ReadTextureChunk(RwStream* stream, RwTexture** out) {
  *out = nullptr;
  uint32_t length;
  if (!kit::EnterNextChunk(stream, rwID_STRUCT, "texture struct", &length, nullptr)) return false;
  RwUInt32 word = 0;
  if (!RwStreamReadUInt32(stream, &word, sizeof word) || !RwStreamLeaveChunk(stream)) return false;
  std::string name, mask;
  if (!ReadStringChunk(stream, &name) || !ReadStringChunk(stream, &mask)) return false;

  const TextureModes modes = DecodeModes(word);
  RwTexture* texture = nullptr;
  const char* nameFault = platform::WhyUnsafeGamePath(name);
  const char* maskFault = mask.empty() ? nullptr : platform::WhyUnsafeGamePath(mask);
  if (nameFault || maskFault) {
    const std::string why =
        (nameFault ? std::string("texture name ") + nameFault : std::string("texture mask name ") + maskFault) +
        "; the material stays untextured";
    RwErrorRaise(0, E_RW_BADDATA, why.c_str());
  } else if (!name.empty()) {
    const RwBool oldMip = RwTextureGetMipmapping();
    const RwBool oldAuto = RwTextureGetAutoMipmapping();
    const bool mip = IsMipFilter(modes.filter);
    RwTextureSetMipmapping(mip);
    RwTextureSetAutoMipmapping(mip && !modes.noAutoMipmap);
    texture = RwTextureRead(name.c_str(), mask.empty() ? nullptr : mask.c_str());
    RwTextureSetMipmapping(oldMip);
    RwTextureSetAutoMipmapping(oldAuto);
    // A texture shared with an earlier model keeps the modes it has.
    if (texture && RwTextureGetRefCount(texture) == 1) {
      RwTextureSetFilterMode(texture, modes.filter);
      RwTextureSetAddressingU(texture, modes.addressU);
      RwTextureSetAddressingV(texture, modes.addressV);
    }
  }
  bool ok;
  if (texture) {
    ok = kit::TexturePluginStreams().ReadExtension(stream, texture) != FALSE;
  } else {
    // Nothing to hand the plug-in data to: step over the extension.
    uint32_t extension = 0;
    ok = kit::EnterNextChunk(stream, rwID_EXTENSION, "texture extension", &extension, nullptr) &&
         RwStreamLeaveChunk(stream);
  }
  if (!ok) {
    if (texture) RwTextureDestroy(texture);
    return false;
  }
  *out = texture;
  return true;
}

}  // namespace

RpMaterial* RpMaterialStreamRead(RwStream* stream, const RwSurfaceProperties* geometryFactors) {
  uint32_t length;
  if (!kit::EnterNextChunk(stream, rwID_STRUCT, "material struct", &length, nullptr)) return nullptr;
  if (length < kShortMaterialBytes) {
    BadGeometryData("material struct shorter than 16 bytes");
    return nullptr;
  }
  RwInt32 flags, unused, textured;
  RwRGBA colour;
  RwSurfaceProperties factors = geometryFactors ? *geometryFactors : RwSurfaceProperties{1.0f, 1.0f, 1.0f};
  bool ok = RwStreamReadInt32Value(stream, &flags) && RwStreamRead(stream, &colour, 4) == 4 &&
            RwStreamReadInt32Value(stream, &unused) && RwStreamReadInt32Value(stream, &textured);
  if (ok && length >= kLongMaterialBytes) {
    float f[3];
    ok = RwStreamReadReal(stream, f, sizeof f) != nullptr;
    factors = {f[0], f[1], f[2]};
  }
  if (!ok || !RwStreamLeaveChunk(stream)) return nullptr;

  RpMaterial* material = RpMaterialCreate();
  if (!material) return nullptr;
  RpMaterialSetColor(material, &colour);
  RpMaterialSetSurfaceProperties(material, &factors);
  if (textured != 0) {
    RwTexture* texture = nullptr;
    uint32_t textureLength;
    ok = kit::EnterNextChunk(stream, rwID_TEXTURE, "texture", &textureLength, nullptr) &&
         ReadTextureChunk(stream, &texture) && RwStreamLeaveChunk(stream);
    if (texture) {
      RpMaterialSetTexture(material, texture);
      RwTextureDestroy(texture);  // the material holds its own reference
    }
  }
  if (ok) ok = kit::MaterialPluginStreams().ReadExtension(stream, material) != FALSE;
  if (!ok) {
    RpMaterialDestroy(material);
    return nullptr;
  }
  return material;
}

namespace {

// The material list: a table of indices, -1 for a material that follows and
// an earlier position for one that is shared.
bool ReadMaterialList(RwStream* stream, RpGeometry* geometry) {
  uint32_t length;
  if (!kit::EnterNextChunk(stream, rwID_STRUCT, "material list struct", &length, nullptr)) return false;
  RwInt32 count;
  if (!RwStreamReadInt32Value(stream, &count)) return false;
  if (count < 0 || static_cast<uint64_t>(count) * 4 > RwStreamRemaining(stream)) {
    return BadGeometryData("material count out of range");
  }
  std::vector<RwInt32> indices(static_cast<size_t>(count));
  if (count > 0 && !RwStreamReadInt32(stream, indices.data(), static_cast<uint32_t>(count) * 4)) return false;
  if (!RwStreamLeaveChunk(stream)) return false;
  for (RwInt32 i = 0; i < count; ++i) {
    const RwInt32 index = indices[static_cast<size_t>(i)];
    if (index >= 0) {
      // Shares a material read earlier in this list.
      if (index >= i) return BadGeometryData("material list shares a position not read yet");
      RpGeometryAddMaterial(geometry, RpGeometryGetMaterial(geometry, index));
      continue;
    }
    if (index != -1) return BadGeometryData("material list index below -1");
    uint32_t materialLength;
    if (!kit::EnterNextChunk(stream, rwID_MATERIAL, "material", &materialLength, nullptr)) return false;
    RpMaterial* material = RpMaterialStreamRead(stream, &geometry->surfaceProps);
    if (!material) return false;
    RpGeometryAddMaterial(geometry, material);
    RpMaterialDestroy(material);  // the list holds its reference
    if (!RwStreamLeaveChunk(stream)) return false;
  }
  return true;
}

// The geometry struct's vertex part, triangles and morph targets into a
// geometry made for them.
bool ReadGeometryArrays(RwStream* stream, RpGeometry* g, RwInt32 numMorphTargets) {
  const RwInt32 v = g->numVertices, t = g->numTriangles;
  const uint32_t uv = static_cast<uint32_t>(v);
  if (v > 0) {
    if ((g->flags & rpGEOMETRYPRELIT) && RwStreamRead(stream, g->preLitLum.data(), uv * 4) != uv * 4) return false;
    for (RwInt32 s = 0; s < g->numTexCoordSets; ++s) {
      if (!RwStreamReadReal(stream, &g->texCoords[s][0].u, uv * 8)) return false;
    }
    std::vector<RwUInt16> words(static_cast<size_t>(t) * 4);
    if (t > 0 && !RwStreamReadInt16(stream, words.data(), static_cast<uint32_t>(t) * kTriangleBytes)) return false;
    for (RwInt32 i = 0; i < t; ++i) {
      // Stored second, first, material, third.
      const RwUInt16* w = &words[static_cast<size_t>(i) * 4];
      RpTriangle& tri = g->triangles[static_cast<size_t>(i)];
      tri.vertIndex[0] = w[1];
      tri.vertIndex[1] = w[0];
      tri.vertIndex[2] = w[3];
      tri.matIndex = static_cast<RwInt16>(w[2]);
      if (w[0] >= uv || w[1] >= uv || w[3] >= uv) return BadGeometryData("triangle vertex index past the vertex list");
    }
  }
  if (numMorphTargets > 1 && RpGeometryAddMorphTargets(g, numMorphTargets - 1) < 0) return false;
  for (RwInt32 m = 0; m < numMorphTargets; ++m) {
    RpMorphTarget* target = RpGeometryGetMorphTarget(g, m);
    float sphere[4];
    RwInt32 has[2];
    if (!RwStreamReadReal(stream, sphere, sizeof sphere) || !RwStreamReadInt32(stream, has, sizeof has)) return false;
    target->boundingSphere = {{sphere[0], sphere[1], sphere[2]}, sphere[3]};
    for (int k = 0; k < 2; ++k) {
      if (has[k] == 0) continue;
      std::vector<RwV3d>& list = k == 0 ? target->verts : target->normals;
      if (static_cast<uint64_t>(uv) * 12 > RwStreamRemaining(stream)) {
        RwErrorRaise(0, E_RW_READ, "morph target runs past its chunk");
        return false;
      }
      list.resize(static_cast<size_t>(v));
      if (v > 0 && !RwStreamReadReal(stream, &list[0].x, uv * 12)) return false;
      g->flags |= k == 0 ? rpGEOMETRYPOSITIONS : rpGEOMETRYNORMALS;
    }
  }
  return true;
}

}  // namespace

RpGeometry* RpGeometryStreamRead(RwStream* stream) {
  uint32_t length;
  if (!kit::EnterNextChunk(stream, rwID_STRUCT, "geometry struct", &length, nullptr)) return nullptr;
  RwInt32 head[4];
  float factors[3];
  if (!RwStreamReadInt32(stream, head, sizeof head) || !RwStreamReadReal(stream, factors, sizeof factors)) {
    return nullptr;
  }
  const RwUInt32 flags = static_cast<RwUInt32>(head[0]);
  const RwInt32 t = head[1], v = head[2], m = head[3];
  const RwInt32 sets = TexCoordSets(flags);
  if (flags & rpGEOMETRYNATIVE) {
    // Pre-instanced data is laid out for another platform's driver.
    BadGeometryData("geometry holds only pre-instanced (native) data");
    return nullptr;
  }
  // What the struct must still hold for these counts (the morph targets'
  // heads at least), checked before anything is allocated.
  const uint64_t perVertex = ((flags & rpGEOMETRYPRELIT) ? 4u : 0u) + 8u * static_cast<uint64_t>(sets);
  if (t < 0 || v < 0 || v > 65536 || m < 1 || m > kMaxStreamMorphTargets || sets > rwMAXTEXTURECOORDS || (v == 0 && t > 0) ||
      static_cast<uint64_t>(v) * perVertex + static_cast<uint64_t>(t) * kTriangleBytes + static_cast<uint64_t>(m) * 24 >
          RwStreamRemaining(stream)) {
    BadGeometryData("geometry counts out of range");
    return nullptr;
  }
  RpGeometry* g = RpGeometryCreate(v, t, flags);
  if (!g) {
    BadGeometryData("geometry too large");
    return nullptr;
  }
  g->surfaceProps = {factors[0], factors[1], factors[2]};
  bool ok = ReadGeometryArrays(stream, g, m) && RwStreamLeaveChunk(stream);
  uint32_t listLength;
  ok = ok && kit::EnterNextChunk(stream, rwID_MATLIST, "material list", &listLength, nullptr) &&
       ReadMaterialList(stream, g) && RwStreamLeaveChunk(stream);
  if (ok) {
    const RwInt32 materials = RpGeometryGetNumMaterials(g);
    for (const RpTriangle& tri : g->triangles) {
      if (tri.matIndex < 0 || tri.matIndex >= materials) {
        ok = BadGeometryData("triangle material index past the material list");
        break;
      }
    }
  }
  ok = ok && kit::GeometryPluginStreams().ReadExtension(stream, g);
  if (!ok) {
    RpGeometryDestroy(g);
    return nullptr;
  }
  RpGeometryUnlock(g);
  return g;
}
