#pragma once
// Platform-internal: the kit's OpenGL back end. It opens a GL context on the
// game's SDL window when the engine opens, lists the display's video modes,
// clears, begins and ends camera updates and presents; it carries the kit's
// render states onto the Direct3D 7 device (both draw with one set of
// states, as the kit did on Direct3D) and draws the kit world's atomics and
// immediate-mode primitives through the same GL renderer as the device.
// Game code never includes this header; the program's start-up selects the
// back end with kit::UseGlBackend().
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kit/Backends.h"
#include "platform/kit/RenderBackend.h"
#include "platform/kit/gl/GlContext.h"
#include "platform/kit/gl/GlRenderer.h"

class IDirect3DDevice7;
struct RpLight;
struct RpGeometry;

namespace d3d {
class GlDeviceRenderer;
}

namespace kit {

class GlBackend : public RenderBackend {
 public:
  GlBackend();
  ~GlBackend() override;

  bool Open(void* display) override;
  void Close() override;
  int32_t NumVideoModes() override;
  bool GetVideoMode(int32_t index, RwVideoMode* mode) override;
  bool SetVideoMode(int32_t index) override;
  bool CameraClear(RwCamera* camera, const RwRGBA& colour, int32_t clearMode) override;
  bool CameraBeginUpdate(RwCamera* camera) override;
  void CameraEndUpdate(RwCamera* camera) override;
  bool CameraShowRaster(RwCamera* camera, void* window, uint32_t flags) override;
  bool RasterPushContext(RwRaster* raster) override;
  bool RasterPopContext(RwRaster* raster) override;
  void RenderStateChanged(int32_t state, uintptr_t value) override;
  void DrawWorldBegin(RpWorld* world, RwCamera* camera) override;
  void DrawWorldEnd(RpWorld* world, RwCamera* camera) override;
  void DrawAtomic(RpAtomic* atomic) override;
  void Im2DDraw(int32_t primType, const RwIm2DVertex* vertices, int32_t numVertices, const uint16_t* indices,
                int32_t numIndices) override;
  void Im3DDraw(int32_t primType, const RwIm3DVertex* vertices, int32_t numVertices, const RwMatrix* ltm,
                uint32_t flags, const uint16_t* indices, int32_t numIndices) override;
  void Im3DEnd() override;
  void GeometryDestroyed(RpGeometry* geometry) override;

  // Open only: the context, the device drawing with it.
  kitgl::GlContext* context() const { return context_.get(); }
  IDirect3DDevice7* device() const { return device_; }
  // Why the last Open failed ("" after a good one).
  const std::string& openError() const { return openError_; }
  // Open only: the renderer both draw through.
  kitgl::GlRenderer* renderer() const { return renderer_.get(); }
  // Geometries whose drawing data the back end keeps (tests).
  size_t keptGeometries() const { return geometries_.size(); }

 private:
  struct Rect {
    int32_t x, y, w, h;
  };
  struct KitLight {
    kitgl::GlLight light;
    float reach;  // radius for point and spot lights
  };
  Rect RasterRect(const RwRaster* raster) const;
  Rect Target2D() const;
  void ApplyKitState(int32_t state, uintptr_t value);
  void SyncKitStates();
  // A draw state from the device's shared render states, for kit drawing.
  void BaseState(kitgl::GlDrawState* s, bool pretransformed) const;
  void KitFog(kitgl::GlDrawState* s) const;
  // What is kept of a geometry between draws: its triangles' indices by
  // material (those naming a missing material or vertex dropped) and, when
  // the context has buffer objects, its vertex arrays and those indices in
  // GL, so unchanged geometry is not handed to GL again at every draw.
  // Taken again when the geometry was edited.
  struct GeometryCache {
    uint32_t editGeneration = 0;
    uint32_t flags = 0;
    int32_t numVertices = 0;
    int32_t numTexCoordSets = 0;
    // The arrays the copies came from: a moved or resized one is a change.
    static constexpr int kArrays = 6;
    const void* arrays[kArrays] = {};
    size_t sizes[kArrays] = {};
    bool buffered = false;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    size_t normalOffset = 0, prelitOffset = 0, uvOffset = 0;
    bool hasNormals = false, hasPrelit = false, hasUv = false;
    struct Group {
      size_t first = 0;  // into the indices
      int32_t count = 0;
      uint16_t minIndex = 0;
      uint16_t maxIndex = 0;
    };
    std::vector<Group> groups;      // one per material
    std::vector<uint16_t> indices;  // in memory only without buffer objects
    bool prelitAlpha = false;
  };
  struct NearLight {
    float distance;
    size_t index;
  };
  void DrawGeometry(RpAtomic* atomic, RpGeometry* geometry);
  GeometryCache& CacheFor(RpGeometry* geometry);
  void ReleaseCache(GeometryCache* cache);
  void ReleaseCaches();

  std::unique_ptr<kitgl::GlContext> context_;
  std::unique_ptr<kitgl::GlRenderer> renderer_;
  std::unique_ptr<d3d::GlDeviceRenderer> deviceRenderer_;
  IDirect3DDevice7* device_ = nullptr;
  std::string openError_;
  std::vector<RwVideoMode> modes_;
  bool syncKitStates_ = false;

  RwCamera* camera_ = nullptr;  // inside an update
  float view_[16] = {};
  float projection_[16] = {};
  Rect cameraRect_{0, 0, 0, 0};
  std::vector<RwRaster*> contexts_;

  // The world being drawn: its ambient sum and its other lights.
  float ambient_[4] = {0, 0, 0, 1};
  std::vector<KitLight> worldLights_;

  // Scratch for atomic drawing.
  std::vector<RwV3d> skinPositions_;
  std::vector<RwV3d> skinNormals_;
  std::vector<NearLight> positional_;
  std::unordered_map<const RpGeometry*, GeometryCache> geometries_;
  std::vector<uint8_t> upload_;
  std::vector<RwRGBA> colours_;
  std::vector<RwIm2DVertex> shifted_;
};

// A kit matrix as Direct3D's 16 floats (rows right, up, at, pos).
void MatrixToD3D(const RwMatrix& m, float* out);
// A texture's filter mode and addressing onto a GL stage.
void StageFromTexture(int32_t filter, int32_t addressU, int32_t addressV, kitgl::GlStage* stage);

// Selects a new GL back end (refused while the engine is open).
bool UseGlBackend();
// The back end in use when it is the GL one, else null.
GlBackend* CurrentGlBackend();

}  // namespace kit
