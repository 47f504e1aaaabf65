/*
 * Plays a video file through the multimedia-stream interfaces into a texture and draws that
 * texture as a quad on the current render target. Open builds the whole chain of stream objects,
 * or returns null. After that, Advance adds to playTime and Update spends it: once more than
 * frameTime has gathered, the sample writes the next picture into the texture. Both paths of
 * Update that return true end in DrawPicture, which borrows the device's state for one draw call
 * and then puts it back.
 */
#include "interface/Video.h"

#include <string>

#include "interface/ScreenVertex.h"
#include "interface/Texture.h"
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/RenderState.h"
#include "platform/video/MultiMediaStream.h"
#include "platform/win32/Debug.h"

namespace TQ_Util {

namespace {

// Shared by all videos. Open joins it to the file name without adding a separator, so a folder
// must end with its own backslash.
String g_videoFolder;

constexpr uint32_t kMaxPath = 260;

// Skips null and clears the pointer, so the destructor can also run on a video that Open built
// only in part.
template <typename T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

// Halves are taken in whole pixels, and the odd pixel of a size goes to the right or bottom edge,
// so the rectangle keeps the exact size. On a target 800 wide, a width of 321 gives left 400 - 160
// = 240 and right 400 + 1 + 160 = 561. A video larger than the target gets negative left and top
// values.
RECT CentredVideoRect(int32_t targetWidth, int32_t targetHeight, int32_t width, int32_t height) {
  return RECT{targetWidth / 2 - width / 2, targetHeight / 2 - height / 2, targetWidth / 2 + width % 2 + width / 2,
              targetHeight / 2 + height % 2 + height / 2};
}

void Video::SetFolder(const String& folder) { g_videoFolder = folder; }
const String& Video::GetFolder() { return g_videoFolder; }

const ClassInfo* Video::GetClassInfo() const { return StaticClassInfo(); }

const ClassInfo* Video::StaticClassInfo() {
  static const ClassInfo info(Object::StaticClassInfo(), "Video");
  return &info;
}

// Goes from the objects obtained last back towards the stream they came from; the picture goes
// after the sample that writes into it.
Video::~Video() {
  playTime = 0;
  frameTime = 0;
  ReleaseAndClear(videoStream);
  ReleaseAndClear(sample);
  ReleaseAndClear(mediaStream);
  ReleaseAndClear(multiMediaStream);
  ReleaseAndClear(picture);
}

Video* Video::Open(const String& file) {
  // The path as 16-bit characters in a buffer of the system's path size; a
  // longer one is refused rather than cut.
  const String path = g_videoFolder + file;
  // The extra one is the terminating zero, so the longest path accepted has 259 characters.
  if (path.GetLength() + 1 > kMaxPath) {
    OutputDebugStringA("Video: path too long\n");
    return nullptr;
  }
  // Zero-filled, which supplies the terminator that the copy loop does not write.
  WCHAR widePath[kMaxPath] = {};
  const char16_t* wide = path.GetWide();
  for (uint32_t i = 0; i < path.GetLength(); ++i) widePath[i] = wide[i];

  // Checked before anything is created, so there is nothing to release on this return.
  IDirect3DDevice7* device = EnvironmentDevice();
  if (!device) return nullptr;

  // Made with no count: the caller takes the counted reference.
  Video* video = new Video();
  IDirectDrawSurface7* target = nullptr;
  IDirectDraw7* directDraw = nullptr;
  // The chain stops at the first failure, and its order matters: the stream is initialised first,
  // and the video and sound streams are added before OpenFile, which connects the file to them.
  // The DirectDraw object is taken from the render target, so the video stream and the texture
  // made below use the same one as the screen.
  bool ok = CreateAMMultiMediaStream(&video->multiMediaStream) == S_OK &&
            video->multiMediaStream->Initialize(STREAMTYPE_READ, 0, nullptr) == S_OK &&
            device->GetRenderTarget(&target) == D3D_OK && target &&
            target->GetDDInterface(reinterpret_cast<void**>(&directDraw)) == DD_OK && directDraw &&
            video->multiMediaStream->AddMediaStream(directDraw, &MSPID_PrimaryVideo, 0, nullptr) == S_OK &&
            video->multiMediaStream->AddMediaStream(nullptr, &MSPID_PrimaryAudio, AMMSF_ADDDEFAULTRENDERER, nullptr) ==
                S_OK &&
            video->multiMediaStream->OpenFile(widePath, 0) == S_OK &&
            video->multiMediaStream->GetMediaStream(MSPID_PrimaryVideo, &video->mediaStream) == S_OK &&
            video->mediaStream->QueryInterface(IID_IDirectDrawMediaStream,
                                               reinterpret_cast<void**>(&video->videoStream)) == S_OK;

  DDSURFACEDESC2 format{};
  DDSURFACEDESC2 screen{};
  if (ok) {
    // DirectDraw expects dwSize to be filled in before it writes a surface description.
    format.dwSize = sizeof(format);
    screen.dwSize = sizeof(screen);
    ok = video->videoStream->GetFormat(&format, nullptr, nullptr, nullptr) == S_OK &&
         target->GetSurfaceDesc(&screen) == DD_OK;
  }
  if (ok) {
    const int32_t w = static_cast<int32_t>(format.dwWidth);
    const int32_t h = static_cast<int32_t>(format.dwHeight);
    video->pictureRect =
        CentredVideoRect(static_cast<int32_t>(screen.dwWidth), static_cast<int32_t>(screen.dwHeight), w, h);
    // The sample's pictures go into a texture of the video's size, which
    // Update draws at the centred rectangle.
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = format.dwWidth;
    desc.dwHeight = format.dwHeight;
    desc.ddpfPixelFormat = d3d::PixelFormatX888();
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    const RECT whole{0, 0, w, h};
    // The clock is started last, once the texture, the sample and the frame time are all there;
    // Seek puts the stream at its beginning first.
    ok = directDraw->CreateSurface(&desc, &video->picture, nullptr) == DD_OK && video->picture &&
         video->videoStream->CreateSample(video->picture, &whole, 0, &video->sample) == S_OK &&
         video->videoStream->GetTimePerFrame(&video->frameTime) == S_OK && video->multiMediaStream->Seek(0) == S_OK &&
         video->multiMediaStream->SetState(STREAMSTATE_RUN) == S_OK;
  }
  // These two were needed only while opening and are released on success and failure alike.
  if (directDraw) directDraw->Release();
  if (target) target->Release();
  // Deleting the video releases whatever part of the chain had been obtained.
  if (!ok) {
    OutputDebugStringA(("Video: cannot play " + std::string(path.GetNarrow()) + "\n").c_str());
    delete video;
    return nullptr;
  }
  return video;
}

// Seconds become whole milliseconds, then units of 100 ns, 10000 to the millisecond. The cast
// drops the fraction: 0.0167 s gives 16 ms, which adds 160000.
bool Video::Advance(float seconds) {
  playTime += static_cast<int64_t>(static_cast<int32_t>(seconds * 1000.0f)) * 10000;
  return true;
}

// At 25 pictures a second frameTime is 400000. With 16 ms added before each call, playTime reaches
// 160000, 320000 and then 480000, so the third call takes a picture. A playTime equal to frameTime
// still waits.
bool Video::Update() {
  if (playTime <= frameTime) {
    DrawPicture();  // the last picture stays on screen until the next one
    return true;
  }
  // With no flags, event or callback the call is synchronous, so the texture holds the new picture
  // when it returns.
  const HRESULT result = sample ? sample->Update(0, nullptr, nullptr, 0) : E_FAIL;
  // The end of the stream is reported by a success code other than S_OK, so a SUCCEEDED test would
  // miss it.
  if (result != S_OK) {
    if (multiMediaStream) multiMediaStream->SetState(STREAMSTATE_STOP);
    return false;
  }
  // Starts again from zero instead of subtracting frameTime, so time beyond one frame is not
  // carried over and a late call takes one picture, not several.
  playTime = 0;
  hasPicture = true;
  DrawPicture();
  return true;
}

// Draws nothing until the first picture has been decoded, since the texture has no video content
// before that. All state changed here is saved first, because the caller's other drawing relies on
// it.
void Video::DrawPicture() {
  if (!hasPicture || !picture) return;
  IDirect3DDevice7* device = EnvironmentDevice();
  if (!device) return;

  DWORD cull = 0, blend = 0, minFilter = 0, magFilter = 0, colourOp = 0, colourArg1 = 0;
  RwInt32 zWrite = 0;
  RwInt32 zTest = 0;
  IDirectDrawSurface7* savedTexture = nullptr;
  device->GetRenderState(D3DRENDERSTATE_CULLMODE, &cull);
  device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &blend);
  device->GetTextureStageState(0, D3DTSS_MINFILTER, &minFilter);
  device->GetTextureStageState(0, D3DTSS_MAGFILTER, &magFilter);
  device->GetTextureStageState(0, D3DTSS_COLOROP, &colourOp);
  device->GetTextureStageState(0, D3DTSS_COLORARG1, &colourArg1);
  // GetTexture adds a reference to the texture it returns, which is given back after the restore
  // below.
  device->GetTexture(0, &savedTexture);
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zWrite);
  RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &zTest);

  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  // Stage 0 passes the texture's colour through unchanged, so the vertex colour plays no part.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(FALSE)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(FALSE)));
  device->SetTexture(0, picture);

  // Texel centres on pixel centres.
  const float l = static_cast<float>(pictureRect.left) - 0.5f;
  const float t = static_cast<float>(pictureRect.top) - 0.5f;
  const float r = static_cast<float>(pictureRect.right) - 0.5f;
  const float b = static_cast<float>(pictureRect.bottom) - 0.5f;
  ScreenVertex quad[4] = {{l, t, 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                          {r, t, 0.0f, 1.0f, 0xFFFFFFFF, 1.0f, 0.0f},
                          {l, b, 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, 1.0f},
                          {r, b, 0.0f, 1.0f, 0xFFFFFFFF, 1.0f, 1.0f}};
  // The corners are top left, top right, bottom left, bottom right; the two triangles share the
  // diagonal from top left to bottom right.
  WORD indices[6] = {0, 1, 3, 0, 3, 2};
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kScreenVertexFormat, quad, 4, indices, 6, 0);

  // Also unbinds the picture, so the device does not keep a reference to it after the draw.
  device->SetTexture(0, savedTexture);
  if (savedTexture) savedTexture->Release();
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zWrite)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zTest)));
  device->SetTextureStageState(0, D3DTSS_COLORARG1, colourArg1);
  device->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
  device->SetTextureStageState(0, D3DTSS_MAGFILTER, magFilter);
  device->SetTextureStageState(0, D3DTSS_MINFILTER, minFilter);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, cull);
}

}  // namespace TQ_Util
