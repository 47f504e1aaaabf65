/*
 * Splits atomics at draw time: opaque ones are drawn at once, see-through ones are held back and
 * drawn later from far to near. Clumps are first registered (AddAllAtomicsSeeThrough or
 * FindSeeThroughAtomics fills g_seeThrough) and redirected, which puts DeferredAtomicRender in
 * place of each atomic's own callback. During the world render that callback fills g_deferred, and
 * DrawDeferredAtomics then draws and empties it. Both containers hold plain pointers, so a clump
 * has to be forgotten and the list drawn before its atomics are destroyed.
 */
#include "world/DeferredAtomics.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "interface/DirectInputClass.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Image.h"
#include "platform/kit/Raster.h"
#include "platform/kit/UserData.h"
#include "world/TreeSettings.h"

int32_t SeeThroughSortEnabled = 1;

namespace {

// The see-through atomics. Drawing only: nothing here reaches the battle.
std::unordered_set<const RpAtomic*> g_seeThrough;
RpAtomicCallBackRender g_savedRender = nullptr;

struct DeferredNode {
  RpAtomic* atomic;
  float distanceSquared;
};
// Largest distance first.
std::vector<DeferredNode> g_deferred;

// A tree model's level-of-detail atomics are tagged 22000 + level.
constexpr int32_t kTreeLodTag = 22;
// The 3-D elements' near distance that also hides trees up close.
constexpr float kFarElementViewSq = 5625.0f;
// Nothing of a tree is drawn nearer than 5 units.
constexpr float kNearestTreeSq = 25.0f;

RpAtomic* DrawNow(RpAtomic* atomic) {
  RpAtomicCallBackRender draw = g_savedRender ? g_savedRender : AtomicDefaultRenderCallBack;
  return draw(atomic);
}

RpAtomic* AddOne(RpAtomic* atomic, void*) {
  g_seeThrough.insert(atomic);
  return atomic;
}

RpAtomic* FindOne(RpAtomic* atomic, void*) {
  if (AtomicIsSeeThrough(atomic)) g_seeThrough.insert(atomic);
  return atomic;
}

RpAtomic* ForgetOne(RpAtomic* atomic, void*) {
  g_seeThrough.erase(atomic);
  return atomic;
}

RpAtomic* RedirectOne(RpAtomic* atomic, void* data) {
  // Only the first callback is kept, for all clumps. A second redirect of the same atomic would
  // find DeferredAtomicRender here, and saving that would make DrawNow call back into it.
  if (!g_savedRender) g_savedRender = RpAtomicGetRenderCallBack(atomic);
  RpAtomicSetRenderCallBack(atomic, *static_cast<int32_t*>(data) ? DeferredAtomicRender : PassThroughAtomicRender);
  return atomic;
}

// The level of a tree model's level-of-detail atomic, or -1 for any other.
int32_t TreeLodLevel(RpAtomic* atomic) {
  RwFrame* frame = RpAtomicGetFrame(atomic);
  if (!frame || RwFrameGetUserDataArrayCount(frame) < 1) return -1;
  RpUserDataArray* array = RwFrameGetUserDataArray(frame, 0);
  if (!array || RpUserDataArrayGetFormat(array) != rpINTUSERDATA || RpUserDataArrayGetNumElements(array) < 1) {
    return -1;
  }
  const int32_t v = RpUserDataArrayGetInt(array, 0);
  // 22003 / 1000 is 22 and 22003 % 10 is 3, so level 3; only the last digit counts, giving levels
  // 0 to 9.
  return v / 1000 == kTreeLodTag ? v % 10 : -1;
}

float SquaredDistanceFromCamera(RpAtomic* atomic) {
  RwCamera* camera = RwCameraGetCurrentCamera();
  RwFrame* frame = camera ? RwCameraGetFrame(camera) : nullptr;
  const RwV3d eye = frame ? RwFrameGetLTM(frame)->pos : RwV3d{0, 0, 0};
  const RwSphere* sphere = RpAtomicGetWorldBoundingSphere(atomic);
  const float dx = sphere->center.x - eye.x, dy = sphere->center.y - eye.y, dz = sphere->center.z - eye.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void AddAllAtomicsSeeThrough(RpClump* clump) {
  if (clump) RpClumpForAllAtomics(clump, AddOne, nullptr);
}

void FindSeeThroughAtomics(RpClump* clump) {
  if (clump) RpClumpForAllAtomics(clump, FindOne, nullptr);
}

void RedirectAtomicRender(RpClump* clump, int32_t deferred) {
  if (clump) RpClumpForAllAtomics(clump, RedirectOne, &deferred);
}

void ForgetSeeThroughAtomics(RpClump* clump) {
  // The set is keyed by address, so a later atomic allocated at a freed address would otherwise
  // count as see-through.
  if (clump) RpClumpForAllAtomics(clump, ForgetOne, nullptr);
}

bool TextureHasSeeThroughPixels(RwTexture* texture) {
  RwRaster* raster = texture ? RwTextureGetRaster(texture) : nullptr;
  if (!raster) return false;
  const RwInt32 format = RwRasterGetFormat(raster);
  const RwInt32 pixels = format & rwRASTERFORMATPIXELFORMATMASK;
  // Only these pixel formats are taken to carry alpha; a raster of another format counts as opaque
  // without a look at its pixels.
  if (pixels != rwRASTERFORMAT1555 && pixels != rwRASTERFORMAT4444 && pixels != rwRASTERFORMAT8888) return false;
  if (format & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8)) {
    // A palettised raster is judged by its palette alone, used or unused entries alike: depth 4
    // gives 16 entries, depth 8 gives 256, capped at what the palette holds.
    const size_t entries = std::min<size_t>(size_t{1} << RwRasterGetDepth(raster), raster->palette.size());
    for (size_t i = 0; i < entries; ++i) {
      if (raster->palette[i].alpha != 255) return true;
    }
    return false;
  }
  RwImage* image = RwImageCreate(RwRasterGetWidth(raster), RwRasterGetHeight(raster), 32);
  if (!image) return false;
  bool found = false;
  if (RwImageAllocatePixels(image) && RwImageSetFromRaster(image, raster)) {
    for (RwInt32 y = 0; y < image->height && !found; ++y) {
      const RwUInt8* row = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
      for (RwInt32 x = 0; x < image->width; ++x) {
        if (row[x * 4 + 3] < 255) {
          found = true;
          break;
        }
      }
    }
  }
  RwImageDestroy(image);
  return found;
}

bool AtomicIsSeeThrough(RpAtomic* atomic) {
  RpGeometry* geometry = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
  if (!geometry) return false;
  if (geometry->flags & rpGEOMETRYPRELIT) {
    // Counts down from the last vertex; testing i before the decrement lets an empty array end the
    // loop at once.
    for (size_t i = geometry->preLitLum.size(); i-- > 0;) {
      if (geometry->preLitLum[i].alpha < 255) return true;
    }
  }
  const RwInt32 materials = RpGeometryGetNumMaterials(geometry);
  for (RwInt32 m = 0; m < materials; ++m) {
    const RpMaterial* material = RpGeometryGetMaterial(geometry, m);
    if (!material) continue;
    if (material->color.alpha <= 254) return true;
    if (material->texture && TextureHasSeeThroughPixels(material->texture)) return true;
  }
  return false;
}

bool IsSeeThroughAtomic(const RpAtomic* atomic) { return g_seeThrough.count(atomic) != 0; }
int32_t SeeThroughAtomicCount() { return static_cast<int32_t>(g_seeThrough.size()); }
int32_t DeferredAtomicCount() { return static_cast<int32_t>(g_deferred.size()); }
RpAtomic* DeferredAtomicAt(int32_t i) {
  return i >= 0 && i < DeferredAtomicCount() ? g_deferred[static_cast<size_t>(i)].atomic : nullptr;
}

bool TreeLodVisible(float d, int32_t level) {
  const float near = ElementViewDistanceSq;
  // The rule holds only while the setting is exactly 5625 (75 units squared): a tree 70 units
  // away, 4900, is then hidden at every level.
  if (near == kFarElementViewSq && d < near) return false;
  if (d < kNearestTreeSq) return false;
  // The level count comes from the settings file. Its last level is drawn
  // from the distance before it on; with one level there is no such
  // distance, so that level has no lower limit. A count of 0, or one past
  // the ten levels a tag can name, has no last level.
  const int32_t n = TreeLodLevelCount;
  const float* L = TreeLodDistanceSq;
  // With 3 levels, level 2 is drawn from L[1] on and level 1 between L[0] and L[1]. The limits are
  // inclusive, so at exactly L[1] both are drawn. n == 1 is tested first because L[n - 2] would
  // lie before the table.
  if (n >= 1 && n <= kTreeLodDistances && level == n - 1) return n == 1 || d >= L[n - 2];
  if (level == 0) return d <= L[0];
  if (level >= 1 && level <= 9) return L[level - 1] <= d && d <= L[level];
  return true;
}

RpAtomic* DeferredAtomicRender(RpAtomic* atomic) {
  // With the sort switched off the level-of-detail test is skipped too, so no level of a tree is
  // hidden here.
  if (!SeeThroughSortEnabled) return DrawNow(atomic);
  const bool seeThrough = IsSeeThroughAtomic(atomic);
  const float d = SquaredDistanceFromCamera(atomic);
  const int32_t level = TreeLodLevel(atomic);
  // Tested before the see-through branch, so a hidden level is neither drawn nor put on the list.
  if (level >= 0 && !TreeLodVisible(d, level)) return atomic;
  if (!seeThrough) return DrawNow(atomic);
  // Before the first node no farther than this one: equal distances go
  // before those already listed.
  const auto at = std::find_if(g_deferred.begin(), g_deferred.end(),
                               [d](const DeferredNode& node) { return d >= node.distanceSquared; });
  g_deferred.insert(at, DeferredNode{atomic, d});
  return atomic;
}

RpAtomic* PassThroughAtomicRender(RpAtomic* atomic) { return DrawNow(atomic); }

void DrawDeferredAtomics() {
  // Goes straight to DrawNow, because the redirected callback would put the atomic back on the
  // list being walked.
  for (const DeferredNode& node : g_deferred) DrawNow(node.atomic);
  g_deferred.clear();
}

namespace see_through_testing {
void Reset() {
  g_seeThrough.clear();
  g_deferred.clear();
  g_savedRender = nullptr;
}
}  // namespace see_through_testing
