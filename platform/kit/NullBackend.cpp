/*
 * Stands in for a real drawing back end by turning requests into NullBackendCall entries. The
 * overrides that record go through Add, which returns the entry for the caller to fill, and those
 * that can be made to fail then answer from their fail flag. The two functions at the end install
 * an instance in the kit and set the recording device's keepRecord to match.
 */
#include "platform/kit/NullBackend.h"

#include "platform/d3d/KitDevice.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/kit/Backends.h"

namespace kit {

// Index 0, the windowed mode, is also where currentMode starts. Callers select by position in this
// list: index 4 is the exclusive 1024 x 768 mode at 32 bits.
NullBackend::NullBackend() {
  // A windowed desktop mode first, then full-screen modes as a display
  // driver lists them.
  modes = {
      {1024, 768, 32, 0},
      {640, 480, 32, rwVIDEOMODEEXCLUSIVE},
      {800, 600, 32, rwVIDEOMODEEXCLUSIVE},
      {1024, 768, 16, rwVIDEOMODEEXCLUSIVE},
      {1024, 768, 32, rwVIDEOMODEEXCLUSIVE},
      {1280, 1024, 32, rwVIDEOMODEEXCLUSIVE},
  };
}

std::vector<NullBackendCall::Kind> NullBackend::Kinds() const {
  std::vector<NullBackendCall::Kind> kinds;
  kinds.reserve(calls.size());
  for (const NullBackendCall& c : calls) kinds.push_back(c.kind);
  return kinds;
}

// The returned reference holds only until the next Add, since push_back may move the entries and
// the unkept one is reused. Fill it at once and do not store it.
NullBackendCall& NullBackend::Add(NullBackendCall::Kind kind) {
  if (!keepRecord) {
    // Resetting the whole entry keeps fields of the previous call from showing through in this
    // one.
    unkept_ = NullBackendCall{};
    unkept_.kind = kind;
    return unkept_;
  }
  calls.push_back(NullBackendCall{});
  calls.back().kind = kind;
  return calls.back();
}

// The request is recorded even when it is told to fail, so a test can see that it was made.
bool NullBackend::Open(void* display) {
  Add(NullBackendCall::Kind::kOpen).window = display;
  return !failOpen;
}

void NullBackend::Close() { Add(NullBackendCall::Kind::kClose); }

int32_t NullBackend::NumVideoModes() { return static_cast<int32_t>(modes.size()); }

bool NullBackend::GetVideoMode(int32_t index, RwVideoMode* mode) {
  if (index < 0 || index >= NumVideoModes() || !mode) return false;
  *mode = modes[static_cast<size_t>(index)];
  return true;
}

// An index out of range is still recorded but leaves currentMode alone: with six modes, index 6 is
// logged and refused.
bool NullBackend::SetVideoMode(int32_t index) {
  Add(NullBackendCall::Kind::kSetVideoMode).value = index;
  if (index < 0 || index >= NumVideoModes()) return false;
  currentMode = index;
  return true;
}

bool NullBackend::CameraClear(RwCamera* camera, const RwRGBA& colour, int32_t clearMode) {
  NullBackendCall& c = Add(NullBackendCall::Kind::kCameraClear);
  c.camera = camera;
  c.colour = colour;
  c.value = clearMode;
  return !failClear;
}

bool NullBackend::CameraBeginUpdate(RwCamera* camera) {
  Add(NullBackendCall::Kind::kCameraBeginUpdate).camera = camera;
  return !failBeginUpdate;
}

void NullBackend::CameraEndUpdate(RwCamera* camera) { Add(NullBackendCall::Kind::kCameraEndUpdate).camera = camera; }

bool NullBackend::CameraShowRaster(RwCamera* camera, void* window, uint32_t flags) {
  NullBackendCall& c = Add(NullBackendCall::Kind::kCameraShowRaster);
  c.camera = camera;
  c.window = window;
  c.value = static_cast<int32_t>(flags);
  return !failShowRaster;
}

bool NullBackend::RasterPushContext(RwRaster* raster) {
  Add(NullBackendCall::Kind::kRasterPushContext).raster = raster;
  return true;
}

bool NullBackend::RasterPopContext(RwRaster* raster) {
  Add(NullBackendCall::Kind::kRasterPopContext).raster = raster;
  return true;
}

void NullBackend::RenderStateChanged(int32_t state, uintptr_t value) {
  NullBackendCall& c = Add(NullBackendCall::Kind::kRenderState);
  c.state = state;
  c.stateValue = value;
}

void NullBackend::DrawWorldBegin(RpWorld* world, RwCamera* camera) {
  NullBackendCall& c = Add(NullBackendCall::Kind::kWorldBegin);
  c.world = world;
  c.camera = camera;
}

void NullBackend::DrawWorldEnd(RpWorld* world, RwCamera* camera) {
  NullBackendCall& c = Add(NullBackendCall::Kind::kWorldEnd);
  c.world = world;
  c.camera = camera;
}

void NullBackend::DrawAtomic(RpAtomic* atomic) { Add(NullBackendCall::Kind::kAtomic).atomic = atomic; }

void NullBackend::Im2DDraw(int32_t primType, const RwIm2DVertex* vertices, int32_t numVertices, const uint16_t* indices,
                           int32_t numIndices) {
  // Returning before Add spares copying the vertices into an entry nobody reads.
  if (!keepRecord) return;
  NullBackendCall& c = Add(NullBackendCall::Kind::kIm2D);
  c.value = primType;
  // The vertices and indices are copied, so the record stays valid after the caller reuses its
  // buffers. An unindexed draw leaves indices empty.
  c.vertices2d.assign(vertices, vertices + numVertices);
  if (indices) c.indices.assign(indices, indices + numIndices);
}

void NullBackend::Im3DDraw(int32_t primType, const RwIm3DVertex* vertices, int32_t numVertices, const RwMatrix* ltm,
                           uint32_t flags, const uint16_t* indices, int32_t numIndices) {
  if (!keepRecord) return;
  NullBackendCall& c = Add(NullBackendCall::Kind::kIm3D);
  c.value = primType;
  c.vertices3d.assign(vertices, vertices + numVertices);
  if (indices) c.indices.assign(indices, indices + numIndices);
  // Without a matrix the entry keeps its default ltm, so the record alone does not tell a null
  // pointer from a matrix of that same value.
  if (ltm) c.ltm = *ltm;
  c.flags = flags;
}

void NullBackend::Im3DEnd() { Add(NullBackendCall::Kind::kIm3DEnd); }

bool UseUnrecordedDrawing() {
  auto backend = std::make_unique<NullBackend>();
  // Set before the hand-over, so that no call reaching the back end from SetBackend onwards is
  // kept. The recording device is changed only once the back end was accepted.
  backend->keepRecord = false;
  if (!SetBackend(std::move(backend))) return false;
  d3d::KitRecordingDevice().recorder().keepRecord = false;
  return true;
}

NullBackend* UseNullBackend() {
  auto backend = std::make_unique<NullBackend>();
  // Taken before the move, which empties the unique_ptr. The pointer is good only as long as the
  // kit keeps this back end.
  NullBackend* raw = backend.get();
  if (!SetBackend(std::move(backend))) return nullptr;
  d3d::KitRecordingDevice().recorder().keepRecord = true;
  return raw;
}

}  // namespace kit
