#pragma once
// A Direct3D 7 device that draws nothing and records every state change and
// every draw with its parameters and the states it was made with, so tests
// check draw order, vertex counts and state save/restore brackets without a
// display. Its display is 1024 x 768 with no gamma control unless a test says
// otherwise.
#include <array>
#include <vector>

#include "platform/d3d/Direct3DDevice.h"

namespace d3d {

struct RecordedCall {
  enum class Kind { kState, kDraw };
  Kind kind = Kind::kState;
  // State changes.
  StateKind state = StateKind::kRenderState;
  int32_t a = 0;  // render state, stage, transform type or light index
  int32_t b = 0;  // texture-stage state type
  DWORD value = 0;
  // Draws, with a copy of what was drawn and the states in force.
  D3DPRIMITIVETYPE primitive = D3DPT_TRIANGLELIST;
  DWORD fvf = 0;
  DWORD numVertices = 0;
  DWORD numIndices = 0;
  std::vector<WORD> indices;
  std::vector<uint8_t> vertices;
  std::array<DWORD, kD3DRenderStateCount> renderStates{};
  std::array<std::array<DWORD, kD3DTextureStageStateCount>, 2> stageStates{};
  std::array<IDirectDrawSurface7*, 2> textures{};  // not referenced: compare only
  D3DMATRIX world{};
  D3DMATERIAL7 material{};
  D3DVIEWPORT7 viewport{};
};

class RecordingRenderer : public DeviceRenderer {
 public:
  int32_t width = 1024;
  int32_t height = 768;
  bool gammaSupported = false;
  std::vector<DDGAMMARAMP> ramps;  // every ramp set
  std::vector<RecordedCall> calls;
  // Off: neither ramps nor calls are kept (nobody reads them).
  bool keepRecord = true;

  int32_t Width() const override { return width; }
  int32_t Height() const override { return height; }
  bool GammaSupported() const override { return gammaSupported; }
  bool SetGammaRamp(const DDGAMMARAMP& ramp) override;
  void Draw(const IDirect3DDevice7& device, const DrawCall& call) override;
  void StateChanged(const IDirect3DDevice7& device, StateKind kind, int32_t a, int32_t b, DWORD value) override;

  // The draws only, in order.
  std::vector<const RecordedCall*> Draws() const;
};

// A recording device: owns its recorder and one reference to the device.
class RecordingDevice {
 public:
  RecordingDevice();
  ~RecordingDevice();
  RecordingDevice(const RecordingDevice&) = delete;
  RecordingDevice& operator=(const RecordingDevice&) = delete;

  IDirect3DDevice7* device() const { return device_; }
  RecordingRenderer& recorder() { return recorder_; }

 private:
  RecordingRenderer recorder_;
  IDirect3DDevice7* device_;
};

}  // namespace d3d
