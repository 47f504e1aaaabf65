/*
 * Turns a clump or an animation held in memory into the nested, length-prefixed chunks of a file.
 * A chunk's header holds the size of its body, so the work goes from the inside out: a helper
 * fills a Body with fields and finished child chunks, then ChunkBytes puts the header in front.
 * WriteClump numbers the frames and geometries first, because the atomics refer to them by index.
 * A Context passed down the helpers carries the options and a failure flag, which WriteClump reads
 * only after the whole tree is built.
 */
#include "tools/demodata/ModelWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/kit/Plugin.h"
#include "platform/kit/Texture.h"

namespace demodata {

namespace {

using Bytes = std::vector<uint8_t>;

// Whatever `fill` writes to a kit memory stream; empty when it fails.
Bytes StreamBytes(const std::function<bool(RwStream*)>& fill) {
  // The stream allocates its own buffer, and closing it hands that buffer over through `memory`.
  // The close therefore runs even when `fill` failed, and the bytes are copied out before the
  // free.
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, nullptr);
  if (!stream) return {};
  const bool ok = fill(stream);
  RwMemory memory{nullptr, 0};
  RwStreamClose(stream, &memory);
  Bytes out;
  if (ok && memory.start) out.assign(memory.start, memory.start + memory.length);
  std::free(memory.start);
  return out;
}

// A chunk body put together field by field.
class Body {
 public:
  Body& Int(int32_t v) { return Raw(&v, 4); }
  Body& UInt(uint32_t v) { return Raw(&v, 4); }
  Body& UShort(uint16_t v) { return Raw(&v, 2); }
  Body& Real(float v) { return Raw(&v, 4); }
  Body& Raw(const void* data, size_t n) {
    // The game's files are little-endian, as is every host we build for.
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
    return *this;
  }
  Body& Append(const Bytes& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// A string chunk: the text and its NUL, padded to a multiple of 4 bytes.
Bytes StringChunk(const char* text, const ModelWriteOptions& o) {
  const std::string s = text ? text : "";
  Body b;
  if (o.wideStrings) {
    // The cast keeps characters above 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not
    // 0xFFE9.
    for (char c : s) b.UShort(static_cast<uint8_t>(c));
    b.UShort(0);
  } else {
    b.Raw(s.c_str(), s.size() + 1);
  }
  // The padding is part of the body, so the header's size counts it. "abc" with its NUL fills 4
  // bytes and gets none, "abcd" takes 5 and grows to 8, and a null text becomes four zero bytes.
  Bytes body = b.bytes();
  while (body.size() % 4 != 0) body.push_back(0);
  return ChunkBytes(o.wideStrings ? rwID_UNICODESTRING : rwID_STRING, body, o.version);
}

// Where a write stands: the options, and whether every part so far could
// be written (a plug-in writer may refuse).
struct Context {
  // Only a reference, so the options must outlive the Context.
  const ModelWriteOptions& o;
  bool ok = true;
};

// An empty result counts as a refusal, so a registry must write something even for an object
// without plug-in data. The failure is only noted in `c`; building goes on.
Bytes Extension(const RwPluginStreamRegistry& registry, const void* object, Context& c) {
  Bytes out = StreamBytes([&](RwStream* s) { return registry.WriteExtension(s, object) != FALSE; });
  if (out.empty()) c.ok = false;
  return out;
}

Bytes TextureChunk(const RwTexture* t, Context& c) {
  const ModelWriteOptions& o = c.o;
  // Packs the filter mode into bits 0-7, the U addressing into bits 8-11 and the V addressing into
  // bits 12-15. Filter 6 with both addressings 1 gives 0x1106.
  const uint32_t word = static_cast<uint32_t>(t->filterMode & 0xFF) |
                        (static_cast<uint32_t>(t->addressingU & 0xF) << 8) |
                        (static_cast<uint32_t>(t->addressingV & 0xF) << 12);
  Body body;
  body.Append(ChunkBytes(rwID_STRUCT, Body().UInt(word).bytes(), o.version));
  body.Append(StringChunk(t->name, o)).Append(StringChunk(t->mask, o));
  body.Append(Extension(kit::TexturePluginStreams(), t, c));
  return ChunkBytes(rwID_TEXTURE, body.bytes(), o.version);
}

Bytes MaterialChunk(const RpMaterial* m, Context& c) {
  const ModelWriteOptions& o = c.o;
  Body s;
  // These four fields make up the 16-byte form; the three lighting factors bring it to 28. The
  // last one tells whether a texture chunk follows, so it must agree with the test on `m->texture`
  // below.
  s.Int(0).Raw(&m->color, 4).Int(0).Int(m->texture ? 1 : 0);
  if (!o.shortMaterials) s.Real(m->surfaceProps.ambient).Real(m->surfaceProps.specular).Real(m->surfaceProps.diffuse);
  Body body;
  body.Append(ChunkBytes(rwID_STRUCT, s.bytes(), o.version));
  if (m->texture) body.Append(TextureChunk(m->texture, c));
  body.Append(Extension(kit::MaterialPluginStreams(), m, c));
  return ChunkBytes(rwID_MATERIAL, body.bytes(), o.version);
}

Bytes MaterialListChunk(const RpGeometry* g, Context& c) {
  const ModelWriteOptions& o = c.o;
  Body s;
  Body materials;
  const auto& list = g->materials;
  s.Int(static_cast<int32_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    // A material at an earlier position is shared, not written again.
    auto first = std::find(list.begin(), list.begin() + static_cast<long>(i), list[i]);
    // The number stored is a position in the geometry's list, not among the chunks written. A list
    // A, A, B, B stores -1, 0, -1, 2 and is followed by two material chunks.
    if (first != list.begin() + static_cast<long>(i)) {
      s.Int(static_cast<int32_t>(first - list.begin()));
    } else {
      s.Int(-1);
      materials.Append(MaterialChunk(list[i], c));
    }
  }
  Body body;
  body.Append(ChunkBytes(rwID_STRUCT, s.bytes(), o.version)).Append(materials.bytes());
  return ChunkBytes(rwID_MATLIST, body.bytes(), o.version);
}

// The arrays are copied by count, not by their own size: colours, each texture coordinate set,
// positions and normals need at least `numVertices` entries, and `numTriangles` must match the
// triangles held.
Bytes GeometryChunk(const RpGeometry* g, Context& c) {
  const ModelWriteOptions& o = c.o;
  Body s;
  const int32_t v = g->numVertices, t = g->numTriangles;
  s.UInt(g->flags).Int(t).Int(v).Int(static_cast<int32_t>(g->morphTargets.size()));
  s.Real(g->surfaceProps.ambient).Real(g->surfaceProps.specular).Real(g->surfaceProps.diffuse);
  if (v > 0) {
    if (g->flags & rpGEOMETRYPRELIT) s.Raw(g->preLitLum.data(), static_cast<size_t>(v) * 4);
    for (int32_t k = 0; k < g->numTexCoordSets; ++k) s.Raw(g->texCoords[k].data(), static_cast<size_t>(v) * 8);
    for (const RpTriangle& tri : g->triangles) {
      // Stored second, first, material, third.
      s.UShort(tri.vertIndex[1]).UShort(tri.vertIndex[0]).UShort(static_cast<uint16_t>(tri.matIndex));
      // Vertices 10, 11, 12 with material 2 come out as 11, 10, 2, 12.
      s.UShort(tri.vertIndex[2]);
    }
  }
  for (const RpMorphTarget& m : g->morphTargets) {
    const RwSphere& b = m.boundingSphere;
    // An array goes out only if it is filled and the geometry's flag announces it. The two
    // integers after the sphere record the outcome, so they have to be settled before the data is
    // written.
    const bool positions = !m.verts.empty() && (g->flags & rpGEOMETRYPOSITIONS);
    const bool normals = !m.normals.empty() && (g->flags & rpGEOMETRYNORMALS);
    s.Real(b.center.x).Real(b.center.y).Real(b.center.z).Real(b.radius).Int(positions ? 1 : 0).Int(normals ? 1 : 0);
    if (positions) s.Raw(m.verts.data(), static_cast<size_t>(v) * 12);
    if (normals) s.Raw(m.normals.data(), static_cast<size_t>(v) * 12);
  }
  Body body;
  body.Append(ChunkBytes(rwID_STRUCT, s.bytes(), o.version));
  body.Append(MaterialListChunk(g, c));
  body.Append(Extension(kit::GeometryPluginStreams(), g, c));
  return ChunkBytes(rwID_GEOMETRY, body.bytes(), o.version);
}

// A parent lands before its children, so its index is lower than theirs. Siblings of the starting
// frame are not visited.
void CollectFrames(RwFrame* frame, std::vector<RwFrame*>* out) {
  out->push_back(frame);
  for (RwFrame* c = frame->child; c; c = c->next) CollectFrames(c, out);
}

Bytes FrameListChunk(const std::vector<RwFrame*>& frames, Context& c) {
  const ModelWriteOptions& o = c.o;
  Body s;
  s.Int(static_cast<int32_t>(frames.size()));
  for (RwFrame* f : frames) {
    const RwMatrix& m = f->modelling;
    for (const RwV3d* row : {&m.right, &m.up, &m.at, &m.pos}) s.Real(row->x).Real(row->y).Real(row->z);
    // The root's parent is not in the list, which gives it -1.
    auto parent = std::find(frames.begin(), frames.end(), f->parent);
    s.Int(parent == frames.end() ? -1 : static_cast<int32_t>(parent - frames.begin())).Int(0);
  }
  Body body;
  body.Append(ChunkBytes(rwID_STRUCT, s.bytes(), o.version));
  // The extensions carry no frame index; their order alone ties them to the frames above.
  for (RwFrame* f : frames) body.Append(Extension(kit::FramePluginStreams(), f, c));
  return ChunkBytes(rwID_FRAMELIST, body.bytes(), o.version);
}

}  // namespace

// The size in the header covers `body` alone, not the header itself.
Bytes ChunkBytes(uint32_t type, const Bytes& body, uint32_t version) {
  Bytes out = StreamBytes([&](RwStream* s) {
    return RwStreamWriteVersionedChunkHeader(s, type, static_cast<uint32_t>(body.size()), version, kRwLibraryBuild) !=
           nullptr;
  });
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes WriteClump(RpClump* clump, const ModelWriteOptions& o) {
  Context c{o};
  RwFrame* root = clump ? RpClumpGetFrame(clump) : nullptr;
  if (!root) return {};
  std::vector<RwFrame*> frames;
  CollectFrames(root, &frames);
  const bool hasList = o.version >= 0x30400;
  std::vector<const RpGeometry*> geometries;
  for (RpAtomic* a : clump->atomics) {
    if (!a->geometry) return {};
    // Compared by pointer, in order of first use: atomics using G, H, G give the list G, H and the
    // indices 0, 1, 0 further down.
    if (std::find(geometries.begin(), geometries.end(), a->geometry) == geometries.end()) {
      geometries.push_back(a->geometry);
    }
  }
  Body body;
  body.Append(ChunkBytes(rwID_STRUCT, Body().Int(static_cast<int32_t>(clump->atomics.size())).bytes(), o.version));
  body.Append(FrameListChunk(frames, c));
  if (hasList) {
    Body list;
    list.Append(ChunkBytes(rwID_STRUCT, Body().Int(static_cast<int32_t>(geometries.size())).bytes(), o.version));
    for (const RpGeometry* g : geometries) list.Append(GeometryChunk(g, c));
    body.Append(ChunkBytes(rwID_GEOMETRYLIST, list.bytes(), o.version));
  }
  for (RpAtomic* a : clump->atomics) {
    auto frame = std::find(frames.begin(), frames.end(), RpAtomicGetFrame(a));
    // Without an index for its frame an atomic can't be described, so the whole write is given up.
    if (frame == frames.end()) return {};
    const int32_t frameIndex = static_cast<int32_t>(frame - frames.begin());
    const int32_t flags = static_cast<int32_t>(RpAtomicGetFlags(a));
    Body s;
    if (hasList) {
      const auto g = std::find(geometries.begin(), geometries.end(), a->geometry) - geometries.begin();
      s.Int(frameIndex).Int(static_cast<int32_t>(g)).Int(flags).Int(0);
    } else {
      s.Int(frameIndex).Int(flags).Int(0);
    }
    Body atomic;
    atomic.Append(ChunkBytes(rwID_STRUCT, s.bytes(), o.version));
    // In this older form a geometry shared by two atomics is written out twice.
    if (!hasList) atomic.Append(GeometryChunk(a->geometry, c));
    atomic.Append(Extension(kit::AtomicPluginStreams(), a, c));
    body.Append(ChunkBytes(rwID_ATOMIC, atomic.bytes(), o.version));
  }
  body.Append(Extension(kit::ClumpPluginStreams(), clump, c));
  // Refusals from any depth surface here, so a partly written model is never returned.
  if (!c.ok) return {};
  return ChunkBytes(rwID_CLUMP, body.bytes(), o.version);
}

// The clump is gone afterwards even if the result is empty, so the caller must not use or destroy
// it again.
Bytes WriteAndDestroy(RpClump* clump) {
  Bytes bytes = WriteClump(clump);
  RpClumpDestroy(clump);
  return bytes;
}

Bytes WriteAndDestroy(RpHAnimAnimation* animation) {
  Bytes bytes = WriteAnimation(animation);
  RpHAnimAnimationDestroy(animation);
  return bytes;
}

// The kit writes the complete chunk here, so ModelWriteOptions have no bearing on it.
Bytes WriteAnimation(const RpHAnimAnimation* animation) {
  if (!animation) return {};
  return StreamBytes([&](RwStream* s) { return RpHAnimAnimationStreamWrite(animation, s) != nullptr; });
}

}  // namespace demodata
