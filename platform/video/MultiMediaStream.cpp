#include "platform/video/MultiMediaStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoSound.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

namespace {

constexpr size_t kMaxPath = 260;

constexpr int64_t kUnitsPerSecond = 10000000;  // 100 ns

// What the streams and samples of one multimedia stream share: the file's
// decoder, its sound and the running state. Kept alive by every object that
// uses it.
//
// The sound is the audio renderer's: decoded whole when the file opens, in
// the sound output's stream format, and started on the output's stream when
// the stream runs, from the time of the picture it is at. It never paces the
// pictures: the player's clock does, and the sound runs on at its own.
struct Shared {
  ~Shared() { StopSound(); }

  // Starts the sound (again) from the current picture's time; silent when
  // there is no sound or no output.
  void StartSound() {
    StopSound();
    if (!LoadSound() || !sound || !audio::IsOutputOpen()) return;
    const int64_t frameTime = decoder.frameTime();
    if (picturesShown > 0 && frameTime > INT64_MAX / picturesShown) return;  // far past any sound
    const int64_t at = picturesShown * frameTime;                            // 100 ns units
    const int64_t rate = sound->format.samplesPerSecond;                     // at most a few 100,000: no overflow below
    const int64_t frame = at / kUnitsPerSecond * rate + at % kUnitsPerSecond * rate / kUnitsPerSecond;
    if (frame < 0 || static_cast<uint64_t>(frame) >= sound->FrameCount()) return;
    soundPlay = audio::Backend().StartStream(sound, static_cast<size_t>(frame));
    if (soundPlay == 0) OutputDebugStringA("Video: the sound output does not take the sound; playing silent\n");
  }
  void StopSound() {
    if (soundPlay != 0 && audio::IsOutputOpen()) audio::Backend().StopStream(soundPlay);
    soundPlay = 0;
  }

  // Decodes the file's sound for the output as it is now, once: without a
  // sound or a decoder for it the video plays silent. While no output is
  // open it waits (the game opens its sound output after the screens start,
  // so the first video may be opened before it); false then.
  bool LoadSound() {
    if (!wantsSound || soundLoaded) return soundLoaded;
    audio::PcmFormat format;
    if (!audio::IsOutputOpen() || !audio::Backend().GetStreamFormat(&format)) return false;
    soundLoaded = true;
    sound = video::DecodeVideoSound(hostPath, format);
    return true;
  }
  // Once a picture is shown: a sound whose output opened since the stream
  // started running joins in at that picture.
  void CatchUpSound() {
    if (wantsSound && !soundLoaded && state == STREAMSTATE_RUN && LoadSound()) StartSound();
  }

  video::Decoder decoder;
  bool open = false;
  STREAM_STATE state = STREAMSTATE_STOP;
  std::string hostPath;
  bool soundLoaded = false;  // the sound was decoded (or found missing)
  bool wantsSound = false;   // a primary audio stream with its default renderer was added
  std::shared_ptr<const audio::PcmStream> sound;
  uint32_t soundPlay = 0;     // the output's id of the sound playing, 0 for none
  int64_t picturesShown = 0;  // since the start
};

// 16-bit game path to UTF-8 for the host file system. False when it has no
// terminator within the path limit.
bool NarrowPath(const WCHAR* wide, std::string* out) {
  out->clear();
  for (size_t i = 0; i < kMaxPath; ++i) {
    const char16_t c = wide[i];
    if (c == 0) return true;
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (c >> 6)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return false;
}

bool Is32BitPicture(const DDPIXELFORMAT& f) {
  return f.dwRGBBitCount == 32 && f.dwRBitMask == 0x00FF0000 && f.dwGBitMask == 0x0000FF00 && f.dwBBitMask == 0xFF;
}
bool Is565Picture(const DDPIXELFORMAT& f) {
  return f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x1F;
}

// The QueryInterface answer of an object that is IUnknown and each of `own`:
// itself with one more reference, or null and E_NOINTERFACE.
template <class Self>
HRESULT AnswerQuery(Self* self, REFIID iid, void** object, std::initializer_list<IID> own) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || std::find(own.begin(), own.end(), iid) != own.end()) {
    *object = self;
    self->AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

class StreamSample : public CountedUnknown<IDirectDrawStreamSample> {
 public:
  StreamSample(std::shared_ptr<Shared> shared, IDirectDrawSurface7* surface, const RECT& rect)
      : shared_(std::move(shared)), surface_(surface), rect_(rect) {
    surface_->AddRef();
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    return AnswerQuery(this, iid, object, {IID_IDirectDrawStreamSample});
  }

  HRESULT Update(DWORD flags, HANDLE event, void* completion, uintptr_t context) override {
    if (flags != 0 || event || completion || context) return E_INVALIDARG;  // synchronous only
    if (shared_->state != STREAMSTATE_RUN) return MS_E_NOTRUNNING;
    switch (shared_->decoder.DecodeNext()) {
      case video::Decoder::Next::kEnd:
        return MS_S_ENDOFSTREAM;
      case video::Decoder::Next::kError:
        return E_FAIL;
      case video::Decoder::Next::kPicture:
        ++shared_->picturesShown;
        shared_->CatchUpSound();
        break;
    }
    return Present();
  }

 private:
  ~StreamSample() override { surface_->Release(); }

  // Converts the picture into the sample's rectangle; only the part that
  // lies on the surface is written.
  HRESULT Present() {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    if (surface_->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK || !desc.lpSurface) {
      OutputDebugStringA("Video: the sample's surface cannot be locked\n");
      return E_FAIL;
    }
    video::Decoder::Layout layout;
    int32_t bytes = 0;
    if (Is32BitPicture(desc.ddpfPixelFormat)) {
      layout = video::Decoder::Layout::kBgra32;
      bytes = 4;
    } else if (Is565Picture(desc.ddpfPixelFormat)) {
      layout = video::Decoder::Layout::kRgb565;
      bytes = 2;
    } else {
      surface_->Unlock(nullptr);
      OutputDebugStringA("Video: the sample's surface has a format pictures cannot go into\n");
      return E_FAIL;
    }
    const int32_t rw = rect_.right - rect_.left;
    const int32_t rh = rect_.bottom - rect_.top;
    const int32_t sw = static_cast<int32_t>(desc.dwWidth);
    const int32_t sh = static_cast<int32_t>(desc.dwHeight);
    auto* base = static_cast<uint8_t*>(desc.lpSurface);
    bool ok;
    if (rect_.left >= 0 && rect_.top >= 0 && rect_.right <= sw && rect_.bottom <= sh) {
      ok = shared_->decoder.Convert(base + rect_.top * desc.lPitch + rect_.left * bytes, desc.lPitch, rw, rh, layout);
    } else {
      // Partly off the surface: convert aside and copy the visible part.
      const int32_t pitch = rw * bytes;
      scratch_.resize(static_cast<size_t>(pitch) * static_cast<size_t>(rh));
      ok = shared_->decoder.Convert(scratch_.data(), pitch, rw, rh, layout);
      const int32_t x0 = std::max<int32_t>(0, rect_.left);
      const int32_t x1 = std::min<int32_t>(sw, rect_.right);
      const int32_t y0 = std::max<int32_t>(0, rect_.top);
      const int32_t y1 = std::min<int32_t>(sh, rect_.bottom);
      for (int32_t y = y0; ok && y < y1 && x0 < x1; ++y) {
        std::memcpy(base + y * desc.lPitch + x0 * bytes,
                    scratch_.data() + static_cast<size_t>(y - rect_.top) * pitch + (x0 - rect_.left) * bytes,
                    static_cast<size_t>(x1 - x0) * bytes);
      }
    }
    surface_->Unlock(nullptr);
    return ok ? S_OK : E_FAIL;
  }

  std::shared_ptr<Shared> shared_;
  IDirectDrawSurface7* surface_;
  RECT rect_;
  std::vector<uint8_t> scratch_;
};

class VideoMediaStream : public CountedUnknown<IDirectDrawMediaStream> {
 public:
  explicit VideoMediaStream(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    return AnswerQuery(this, iid, object, {IID_IMediaStream, IID_IDirectDrawMediaStream});
  }

  HRESULT GetFormat(DDSURFACEDESC2* current, void** palette, DDSURFACEDESC2* desired, DWORD* flags) override {
    if (!shared_->open) return MS_E_NOSTREAM;
    if (current) {
      std::memset(current, 0, sizeof(*current));
      current->dwSize = sizeof(*current);
      current->dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
      current->dwWidth = static_cast<DWORD>(shared_->decoder.width());
      current->dwHeight = static_cast<DWORD>(shared_->decoder.height());
    }
    if (palette) *palette = nullptr;
    if (desired) *desired = current ? *current : DDSURFACEDESC2{};
    if (flags) *flags = 0;
    return S_OK;
  }

  HRESULT CreateSample(IDirectDrawSurface* surface, const RECT* rect, DWORD /*flags*/,
                       IDirectDrawStreamSample** sample) override {
    if (!sample) return E_POINTER;
    *sample = nullptr;
    if (!surface) return E_POINTER;
    if (!shared_->open) return MS_E_NOSTREAM;
    RECT area{};
    if (rect) {
      area = *rect;
    } else {
      DDSURFACEDESC2 desc{};
      desc.dwSize = sizeof(desc);
      if (surface->GetSurfaceDesc(&desc) != DD_OK) return E_FAIL;
      area = RECT{0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
    }
    const int64_t w = static_cast<int64_t>(area.right) - area.left;
    const int64_t h = static_cast<int64_t>(area.bottom) - area.top;
    if (w <= 0 || h <= 0 || w > video::kMaxPictureSide || h > video::kMaxPictureSide) return E_INVALIDARG;
    *sample = new StreamSample(shared_, surface, area);
    return S_OK;
  }

  HRESULT GetTimePerFrame(STREAM_TIME* frameTime) override {
    if (!frameTime) return E_POINTER;
    if (!shared_->open) return MS_E_NOSTREAM;
    *frameTime = shared_->decoder.frameTime();
    return S_OK;
  }

 private:
  ~VideoMediaStream() override = default;
  std::shared_ptr<Shared> shared_;
};

class MultiMediaStream : public CountedUnknown<IAMMultiMediaStream> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return AnswerQuery(this, iid, object, {IID_IAMMultiMediaStream});
  }

  HRESULT Initialize(STREAM_TYPE type, DWORD /*flags*/, void* filterGraph) override {
    if (type != STREAMTYPE_READ || filterGraph) return E_NOTIMPL;
    initialised_ = true;
    return S_OK;
  }

  HRESULT AddMediaStream(IUnknown* /*object*/, const MSPID* purpose, DWORD flags, IMediaStream** added) override {
    if (added) *added = nullptr;
    if (!initialised_ || !purpose) return E_INVALIDARG;
    if (*purpose == MSPID_PrimaryVideo) {
      if (video_) return E_INVALIDARG;
      video_ = new VideoMediaStream(shared_);
      if (added) {
        video_->AddRef();
        *added = video_;
      }
      return S_OK;
    }
    if (*purpose == MSPID_PrimaryAudio) {
      if (audioAdded_ || shared_->open) return E_INVALIDARG;
      audioAdded_ = true;
      // Without its default renderer the sound would go nowhere.
      shared_->wantsSound = (flags & AMMSF_ADDDEFAULTRENDERER) != 0;
      return S_OK;
    }
    return E_INVALIDARG;
  }

  HRESULT OpenFile(const WCHAR* fileName, DWORD /*flags*/) override {
    if (!fileName) return E_POINTER;
    if (!initialised_ || shared_->open) return E_FAIL;
    std::string path;
    if (!NarrowPath(fileName, &path) || path.empty()) {
      OutputDebugStringA("Video: file name missing or too long\n");
      return E_INVALIDARG;
    }
    const std::string hostPath = platform::ResolveGamePath(path);
    if (!shared_->decoder.Open(hostPath)) return VFW_E_INVALID_FILE_FORMAT;
    shared_->open = true;
    shared_->hostPath = hostPath;
    if (shared_->wantsSound && !shared_->LoadSound()) {
      OutputDebugStringA(("Video: no sound output yet; " + hostPath + " is silent until one opens\n").c_str());
    }
    return S_OK;
  }

  HRESULT GetMediaStream(const MSPID& purpose, IMediaStream** stream) override {
    if (!stream) return E_POINTER;
    *stream = nullptr;
    if (purpose != MSPID_PrimaryVideo || !video_) return MS_E_NOSTREAM;
    video_->AddRef();
    *stream = video_;
    return S_OK;
  }

  HRESULT Seek(STREAM_TIME seekTime) override {
    if (!shared_->open) return MS_E_NOSTREAM;
    if (seekTime != 0) return E_NOTIMPL;
    if (!shared_->decoder.Rewind()) return E_FAIL;
    shared_->picturesShown = 0;
    if (shared_->state == STREAMSTATE_RUN) shared_->StartSound();
    return S_OK;
  }

  HRESULT SetState(STREAM_STATE state) override {
    if (state != STREAMSTATE_RUN && state != STREAMSTATE_STOP) return E_INVALIDARG;
    if (state == STREAMSTATE_RUN && !shared_->open) return MS_E_NOSTREAM;
    const STREAM_STATE was = shared_->state;
    shared_->state = state;
    if (state == STREAMSTATE_STOP) {
      shared_->StopSound();
    } else if (was != STREAMSTATE_RUN) {
      shared_->StartSound();
    }
    return S_OK;
  }

  HRESULT GetState(STREAM_STATE* state) override {
    if (!state) return E_POINTER;
    *state = shared_->state;
    return S_OK;
  }

 private:
  ~MultiMediaStream() override {
    // The sound ends with the stream, even while samples still hold on.
    shared_->StopSound();
    if (video_) video_->Release();
  }

  bool initialised_ = false;
  bool audioAdded_ = false;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  VideoMediaStream* video_ = nullptr;
};

}  // namespace

HRESULT CreateAMMultiMediaStream(IAMMultiMediaStream** stream) {
  if (!stream) return E_POINTER;
  *stream = new MultiMediaStream();
  return S_OK;
}
