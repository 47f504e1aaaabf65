// One 640 x 480 video picture: decoded from the demo video format (8-bit
// run-length pictures in an .avi) and converted into a 32-bit surface by the
// multimedia-stream sample, and the same through TQ_Util::Video::Update
// (which also draws it) on a device whose draws go nowhere.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/NowhereRenderer.h"
#include "core/ObjectRef.h"
#include "interface/Texture.h"
#include "interface/Video.h"
#include "platform/d3d/Direct3DDevice.h"
#include "platform/video/MultiMediaStream.h"
#include "tools/demodata/AviWriter.h"

namespace {

using bench_support::NowhereRenderer;

// A 640 x 480 video of 60 pictures in a folder of its own, current while
// the object lives.
class VideoFolder {
 public:
  // The process id in the folder name keeps two runs at the same time apart. The old working
  // directory is read before the switch, since the destructor needs it to go back.
  VideoFolder() {
    root_ = std::filesystem::temp_directory_path() / ("tavo_bench_video_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "Videos");
    const std::vector<uint8_t> avi = demodata::DemoVideoAvi(640, 480, 60, 15);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // video is complete on disk before a benchmark opens it.
    std::ofstream(root_ / "Videos" / "bench.avi", std::ios::binary)
        .write(reinterpret_cast<const char*>(avi.data()), static_cast<std::streamsize>(avi.size()));
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  // Leaves the folder before deleting it. The error_code overload keeps a failed removal from
  // throwing out of a destructor.
  ~VideoFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

void BM_DecodeAndConvert640x480(benchmark::State& state) {
  // Declared first and so destroyed last: the folder outlives everything the body opens from it.
  VideoFolder folder;
  NowhereRenderer renderer;
  auto* device = new IDirect3DDevice7(&renderer);
  IDirectDrawSurface7* target = nullptr;
  IDirectDraw7* dd = nullptr;
  // The render target serves only to reach the DirectDraw object that the stream and the surface
  // are made with. Its own reference is dropped at once, while dd is held until the end.
  device->GetRenderTarget(&target);
  target->GetDDInterface(reinterpret_cast<void**>(&dd));
  target->Release();

  IAMMultiMediaStream* stream = nullptr;
  CreateAMMultiMediaStream(&stream);
  stream->Initialize(STREAMTYPE_READ, 0, nullptr);
  stream->AddMediaStream(dd, &MSPID_PrimaryVideo, 0, nullptr);
  // The relative name resolves because VideoFolder made its root the current directory.
  if (stream->OpenFile(u"Videos\\bench.avi", 0) != S_OK) {
    state.SkipWithError("cannot open the video");
    return;
  }
  IMediaStream* media = nullptr;
  IDirectDrawMediaStream* video = nullptr;
  stream->GetMediaStream(MSPID_PrimaryVideo, &media);
  media->QueryInterface(IID_IDirectDrawMediaStream, reinterpret_cast<void**>(&video));
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = 640;
  desc.dwHeight = 480;
  desc.ddpfPixelFormat = d3d::PixelFormatX888();
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  IDirectDrawSurface7* surface = nullptr;
  dd->CreateSurface(&desc, &surface, nullptr);
  IDirectDrawStreamSample* sample = nullptr;
  video->CreateSample(surface, nullptr, 0, &sample);
  stream->Seek(0);
  stream->SetState(STREAMSTATE_RUN);

  for (auto _ : state) {
    HRESULT hr = sample->Update(0, nullptr, nullptr, 0);
    // The end of the stream is a success code, not a failure, so it is tested by name before the
    // S_OK check. With 60 pictures the stream runs out again and again in a long run; the rewind
    // is left out of the timing, but the update after it is timed, so this iteration still
    // delivers a picture.
    if (hr == MS_S_ENDOFSTREAM) {
      state.PauseTiming();
      stream->Seek(0);
      state.ResumeTiming();
      hr = sample->Update(0, nullptr, nullptr, 0);
    }
    if (hr != S_OK) {
      state.SkipWithError("a picture failed");
      break;
    }
  }
  sample->Release();
  surface->Release();
  video->Release();
  media->Release();
  stream->Release();
  dd->Release();
  device->Release();
}
BENCHMARK(BM_DecodeAndConvert640x480)->Unit(benchmark::kMillisecond);

void BM_VideoUpdate640x480(benchmark::State& state) {
  VideoFolder folder;
  NowhereRenderer renderer;
  auto* device = new IDirect3DDevice7(&renderer);
  interface_device_testing::SetDevice(device);
  TQ_Util::Video::SetFolder("Videos\\");
  ObjectRef ref(TQ_Util::Video::Open("bench.avi"));
  if (!ref.Get()) {
    state.SkipWithError("cannot open the video");
  } else {
    for (auto _ : state) {
      // Fetched from ref in each iteration, because reopening at the end of the video replaces the
      // object.
      auto* video = static_cast<TQ_Util::Video*>(ref.Get());
      video->Advance(0.1f);  // more than a frame time: a new picture every update
      // A false result leads to a fresh open with the timer paused, so the cost of opening the
      // file stays out of the figure.
      if (!video->Update()) {
        state.PauseTiming();
        ref.AssignPointer(TQ_Util::Video::Open("bench.avi"));
        state.ResumeTiming();
      }
    }
  }
  // The video is let go while its device is still set and alive; only then is the device unset and
  // released.
  ref.AssignPointer(nullptr);
  TQ_Util::Video::SetFolder("");
  interface_device_testing::SetDevice(nullptr);
  device->Release();
}
BENCHMARK(BM_VideoUpdate640x480)->Unit(benchmark::kMillisecond);

}  // namespace
