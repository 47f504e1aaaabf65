#pragma once
// Platform-internal: the drawing back end that draws nothing and records
// every request with its parameters, so tests check what was drawn, in which
// order and with which states, without a display. Its video-mode list is a
// fixed one with an exclusive 1024 x 768 mode; tests may replace it.
#include <string>
#include <vector>

#include "platform/kit/Immediate.h"
#include "platform/kit/RenderBackend.h"

namespace kit {

struct NullBackendCall {
  enum class Kind {
    kOpen,
    kClose,
    kSetVideoMode,
    kCameraClear,
    kCameraBeginUpdate,
    kCameraEndUpdate,
    kCameraShowRaster,
    kRasterPushContext,
    kRasterPopContext,
    kRenderState,
    kWorldBegin,
    kWorldEnd,
    kAtomic,
    kIm2D,
    kIm3D,
    kIm3DEnd,
  };
  Kind kind;
  RwCamera* camera = nullptr;
  RwRaster* raster = nullptr;
  RpWorld* world = nullptr;
  RpAtomic* atomic = nullptr;
  void* window = nullptr;
  RwRGBA colour{0, 0, 0, 0};
  int32_t value = 0;  // clear mode, show flags, video mode index, primitive type
  int32_t state = 0;
  uintptr_t stateValue = 0;
  std::vector<RwIm2DVertex> vertices2d;
  std::vector<RwIm3DVertex> vertices3d;
  std::vector<uint16_t> indices;
  RwMatrix ltm{};
  uint32_t flags = 0;
};

class NullBackend : public RenderBackend {
 public:
  NullBackend();

  std::vector<NullBackendCall> calls;
  // Off: nothing is kept in `calls` (a run without a display, where nobody
  // reads the record and a long battle would otherwise fill the memory).
  bool keepRecord = true;
  std::vector<RwVideoMode> modes;
  int32_t currentMode = 0;
  // Answers the calls that can fail give, for tests of the failure paths.
  bool failOpen = false;
  bool failClear = false;
  bool failBeginUpdate = false;
  bool failShowRaster = false;

  // Kinds of the recorded calls, in order (handy for order checks).
  std::vector<NullBackendCall::Kind> Kinds() const;
  void Clear() { calls.clear(); }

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

 private:
  NullBackendCall& Add(NullBackendCall::Kind kind);

  NullBackendCall unkept_;  // what Add fills while no record is kept
};

// Selects a fresh null back end and returns it (owned by the kit); it and
// the Direct3D device the kit hands out beside it record again.
NullBackend* UseNullBackend();

}  // namespace kit
