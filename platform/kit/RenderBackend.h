#pragma once
// Platform-internal: the drawing side of the kit. The kit's objects are data;
// everything that would touch a display goes through one back end - the null
// one records what was asked (tests select it), the OpenGL one draws. Game
// code never includes this header.
#include <cstdint>
#include <memory>

#include "platform/kit/Engine.h"
#include "platform/kit/Math.h"

struct RwCamera;
struct RwRaster;
struct RpAtomic;
struct RpGeometry;
struct RpWorld;
struct RwIm2DVertex;
struct RwIm3DVertex;

namespace kit {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  // Engine open/close: the display handle the game passed (a window), and the
  // chosen video mode index.
  virtual bool Open(void* display) = 0;
  virtual void Close() = 0;
  // The display's modes; the list must not change while the engine is open.
  virtual int32_t NumVideoModes() = 0;
  virtual bool GetVideoMode(int32_t index, RwVideoMode* mode) = 0;
  virtual bool SetVideoMode(int32_t index) = 0;

  virtual bool CameraClear(RwCamera* camera, const RwRGBA& colour, int32_t clearMode) = 0;
  virtual bool CameraBeginUpdate(RwCamera* camera) = 0;
  virtual void CameraEndUpdate(RwCamera* camera) = 0;
  virtual bool CameraShowRaster(RwCamera* camera, void* window, uint32_t flags) = 0;
  virtual bool RasterPushContext(RwRaster* raster) = 0;
  virtual bool RasterPopContext(RwRaster* raster) = 0;

  // The kit's render state cache lives in the kit; the back end is told every
  // change (after the cache took it).
  virtual void RenderStateChanged(int32_t state, uintptr_t value) = 0;

  virtual void DrawWorldBegin(RpWorld* world, RwCamera* camera) = 0;
  virtual void DrawWorldEnd(RpWorld* world, RwCamera* camera) = 0;
  virtual void DrawAtomic(RpAtomic* atomic) = 0;

  virtual void Im2DDraw(int32_t primType, const RwIm2DVertex* vertices, int32_t numVertices, const uint16_t* indices,
                        int32_t numIndices) = 0;
  virtual void Im3DDraw(int32_t primType, const RwIm3DVertex* vertices, int32_t numVertices, const RwMatrix* ltm,
                        uint32_t flags, const uint16_t* indices, int32_t numIndices) = 0;
  virtual void Im3DEnd() = 0;

  // A geometry is about to be freed: whatever the back end keeps for drawing
  // it (copies in buffer objects) goes now.
  virtual void GeometryDestroyed(RpGeometry* /*geometry*/) {}
};

// The back end in use. Defaults to the null one; RwEngineOpen keeps whatever
// was selected before it.
RenderBackend& Backend();
// Selects a back end (null = back to the null back end). Refused while the
// engine is open.
bool SetBackend(std::unique_ptr<RenderBackend> backend);

}  // namespace kit
