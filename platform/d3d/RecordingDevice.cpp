/*
 * Appends each draw and each state change to one list, so their order relative to one another is
 * kept. A draw entry copies the vertices, the indices and the states the device holds at that
 * moment, so later changes leave it as it was. Draws() then picks the draw entries out of that
 * list.
 */
#include "platform/d3d/RecordingDevice.h"

#include <cstring>

namespace d3d {

bool RecordingRenderer::SetGammaRamp(const DDGAMMARAMP& ramp) {
  if (!gammaSupported) return false;
  // With keepRecord off the ramp is still accepted, so the result depends on gammaSupported alone.
  if (keepRecord) ramps.push_back(ramp);
  return true;
}

void RecordingRenderer::Draw(const IDirect3DDevice7& device, const DrawCall& call) {
  if (!keepRecord) return;
  RecordedCall r;
  r.kind = RecordedCall::Kind::kDraw;
  r.primitive = call.primitive;
  r.fvf = call.fvf;
  r.numVertices = call.numVertices;
  r.numIndices = call.numIndices;
  if (call.indices) r.indices.assign(call.indices, call.indices + call.numIndices);
  r.vertices.assign(call.vertices, call.vertices + static_cast<size_t>(call.numVertices) * call.stride);
  for (int32_t s = 0; s < kD3DRenderStateCount; ++s) r.renderStates[static_cast<size_t>(s)] = device.renderState(s);
  for (DWORD stage = 0; stage < 2; ++stage) {
    for (int32_t t = 0; t < kD3DTextureStageStateCount; ++t) {
      r.stageStates[stage][static_cast<size_t>(t)] = device.stageState(stage, t);
    }
    r.textures[stage] = device.texture(stage);
  }
  r.world = device.world();
  r.material = device.material();
  r.viewport = device.viewport();
  calls.push_back(std::move(r));
}

void RecordingRenderer::StateChanged(const IDirect3DDevice7&, StateKind kind, int32_t a, int32_t b, DWORD value) {
  if (!keepRecord) return;
  RecordedCall r;
  r.kind = RecordedCall::Kind::kState;
  r.state = kind;
  r.a = a;
  r.b = b;
  r.value = value;
  calls.push_back(std::move(r));
}

std::vector<const RecordedCall*> RecordingRenderer::Draws() const {
  std::vector<const RecordedCall*> draws;
  for (const RecordedCall& c : calls) {
    // These pointers lead into `calls`: recording another call may move the entries and leave them
    // dangling.
    if (c.kind == RecordedCall::Kind::kDraw) draws.push_back(&c);
  }
  return draws;
}

RecordingDevice::RecordingDevice() : device_(new IDirect3DDevice7(&recorder_)) {}

RecordingDevice::~RecordingDevice() {
  // Another reference can outlive this object, but recorder_ cannot, so the device lets go of it
  // first.
  device_->DetachRenderer();
  device_->Release();
}

}  // namespace d3d
