/*
 * Turns the game's segment, audiopath and performance calls into voices on the selected audio back
 * end. A loader reads a wave into a segment, Download prepares it for the open output, and
 * PlaySegmentEx starts a voice and lists it with a reference to both its segment and its path.
 * That voice list is the shared state through which level changes, stops and playing checks go.
 * Paths and their performance point at each other without owning, so each destructor unhooks
 * itself from the other side. InitAudio has to come before Download and PlaySegmentEx.
 */
#include "platform/audio/DirectMusic.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/WaveFile.h"
#include "platform/win32/Debug.h"

namespace {

// 16-bit file names become the 8-bit names of the host's file system (UTF-8;
// plain ASCII stays as it is). Unpaired surrogates become '?'.
std::string NarrowFileName(const WCHAR* name) {
  std::string out;
  for (size_t i = 0; name[i] != 0; ++i) {
    uint32_t c = name[i];
    // A high surrogate and the low one after it form one code point: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. Reading name[i + 1] stays inside the string, since name[i]
    // is not the terminator.
    if (c >= 0xD800 && c <= 0xDBFF && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(name[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = '?';
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes carry 5 + 6 bits: 0xE9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A volume of -12000 becomes -9600 and 300 becomes 0.
LONG ClampVolume(LONG volume) { return std::clamp(volume, DMUS_VOLUME_MIN, DMUS_VOLUME_MAX); }

int32_t LoopsFor(DWORD repeats) {
  // Counts above 0x7FFFFFFE also loop forever; cast to int32_t, those from 0x80000000 up would
  // turn negative.
  if (repeats == DMUS_SEG_REPEAT_INFINITE || repeats > 0x7FFFFFFEu) return audio::kLoopForever;
  return static_cast<int32_t>(repeats);
}

}  // namespace

// ---- DirectMusicObject ----

uint32_t DirectMusicObject::AddRef() { return ++references_; }

uint32_t DirectMusicObject::Release() {
  // The count is copied first, because references_ is gone once the object is deleted.
  uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

// ---- IDirectSoundBuffer8 ----

HRESULT IDirectSoundBuffer8::SetPan(LONG pan) {
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  pan_ = pan;
  // A caller may hold the buffer longer than its path lives; the pan is then only stored.
  if (path_) path_->LevelsChanged();
  return S_OK;
}

HRESULT IDirectSoundBuffer8::GetPan(LONG* pan) {
  if (!pan) return E_POINTER;
  *pan = pan_;
  return S_OK;
}

// ---- IDirectMusicAudioPath8 ----

IDirectMusicAudioPath8::IDirectMusicAudioPath8(IDirectMusicPerformance8* performance)
    : performance_(performance), buffer_(new IDirectSoundBuffer8(this)) {}

IDirectMusicAudioPath8::~IDirectMusicAudioPath8() {
  if (performance_) performance_->ForgetPath(this);
  // A caller may still own a reference from GetObjectInPath, so the buffer must lose its pointer
  // to this path before the path gives up its own reference.
  buffer_->path_ = nullptr;
  buffer_->Release();
}

HRESULT IDirectMusicAudioPath8::Activate(BOOL activate) {
  if (!performance_) return DMUS_E_NOT_INIT;
  // Only deactivating touches voices. Activating again lets new segments start but does not bring
  // back the stopped ones.
  active_ = activate != FALSE;
  if (!active_) performance_->StopPath(this);
  return S_OK;
}

HRESULT IDirectMusicAudioPath8::SetVolume(LONG volume, DWORD /*durationMs*/) {
  volume_ = ClampVolume(volume);
  LevelsChanged();
  return S_OK;
}

HRESULT IDirectMusicAudioPath8::GetObjectInPath(DWORD pchannel, DWORD stage, DWORD buffer, const GUID& /*guidObject*/,
                                                DWORD index, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualGUID(iid, IID_IDirectSoundBuffer8)) return E_NOINTERFACE;
  if (pchannel != DMUS_PCHANNEL_ALL || stage != DMUS_PATH_BUFFER || buffer != 0 || index != 0) {
    return DMUS_E_NOT_FOUND;
  }
  buffer_->AddRef();
  *object = buffer_;
  return S_OK;
}

void IDirectMusicAudioPath8::LevelsChanged() {
  // Without a performance no voice is left to update, and the new level just stays in the path.
  if (performance_) performance_->PathLevelsChanged(this);
}

// ---- IDirectMusicSegment8 ----

IDirectMusicSegment8::IDirectMusicSegment8(std::shared_ptr<const audio::WaveData> wave) : wave_(std::move(wave)) {}

IDirectMusicSegment8::~IDirectMusicSegment8() = default;

HRESULT IDirectMusicSegment8::SetRepeats(DWORD repeats) {
  repeats_ = repeats;
  return S_OK;
}

HRESULT IDirectMusicSegment8::GetAudioPathConfig(DirectMusicObject** config) {
  if (!config) return E_POINTER;
  *config = nullptr;
  return DMUS_E_NO_AUDIOPATH_CONFIG;
}

HRESULT IDirectMusicSegment8::Download(DirectMusicObject* target) {
  if (!target) return E_POINTER;
  IDirectMusicPerformance8* performance = dynamic_cast<IDirectMusicPerformance8*>(target);
  // A path stands for the performance that made it. If that one has been destroyed the pointer is
  // null, and the call ends in DMUS_E_NOT_INIT.
  if (auto* path = dynamic_cast<IDirectMusicAudioPath8*>(target)) performance = path->performance_;
  if (!performance || !performance->initialised_) return DMUS_E_NOT_INIT;
  // The conversion is done by the first Download only; later ones raise the count and share its
  // result. A failed Prepare leaves the count unchanged, so it needs no Unload.
  if (!prepared_) {
    prepared_ = audio::Backend().Prepare(*wave_);
    if (!prepared_) return E_FAIL;
  }
  ++downloads_;
  return S_OK;
}

HRESULT IDirectMusicSegment8::Unload(DirectMusicObject* target) {
  if (!target) return E_POINTER;
  if (downloads_ == 0) return DMUS_E_NOT_DOWNLOADED;
  // After two Downloads the first Unload leaves 1 and keeps the sound; the second reaches 0 and
  // drops it, and PlaySegmentEx then answers DMUS_E_NOT_DOWNLOADED.
  if (--downloads_ == 0) prepared_.reset();
  return S_OK;
}

// ---- IDirectMusicPerformance8 ----

IDirectMusicPerformance8::~IDirectMusicPerformance8() {
  CloseDown();
  // Paths still held by callers outlive the performance and must not call into it. The loop comes
  // after CloseDown, whose releases can delete paths and take them out of paths_.
  for (IDirectMusicAudioPath8* path : paths_) path->performance_ = nullptr;
}

HRESULT IDirectMusicPerformance8::InitAudio(HWND /*window*/, DWORD defaultPathType, DWORD pchannelCount,
                                            DWORD /*flags*/) {
  if (initialised_) return DMUS_E_ALREADY_INITED;
  if (!audio::AcquireOutput()) return E_FAIL;
  // Must be set before the default path is made, since CreateStandardAudioPath refuses an
  // uninitialised performance. If that call fails, for example on a pchannelCount of 0, CloseDown
  // clears the flag and gives the output back.
  initialised_ = true;
  if (defaultPathType != 0) {
    HRESULT hr = CreateStandardAudioPath(defaultPathType, pchannelCount, TRUE, &defaultPath_);
    if (FAILED(hr)) {
      CloseDown();
      return hr;
    }
  }
  return S_OK;
}

HRESULT IDirectMusicPerformance8::CreateStandardAudioPath(DWORD type, DWORD pchannelCount, BOOL activate,
                                                          IDirectMusicAudioPath8** path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  if (!initialised_) return DMUS_E_NOT_INIT;
  if (type != DMUS_APATH_SHARED_STEREOPLUSREVERB && type != DMUS_APATH_DYNAMIC_STEREO) return E_INVALIDARG;
  if (pchannelCount == 0) return E_INVALIDARG;
  auto* made = new IDirectMusicAudioPath8(this);
  made->active_ = activate != FALSE;
  // The list holds no reference; the path's destructor removes the entry through ForgetPath.
  paths_.push_back(made);
  *path = made;
  return S_OK;
}

HRESULT IDirectMusicPerformance8::CreateAudioPath(DirectMusicObject* config, BOOL /*activate*/,
                                                  IDirectMusicAudioPath8** path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  if (!config) return E_POINTER;
  return DMUS_E_NO_AUDIOPATH_CONFIG;
}

HRESULT IDirectMusicPerformance8::PlaySegmentEx(IDirectMusicSegment8* segment, DWORD /*flags*/,
                                                IDirectMusicAudioPath8* path) {
  if (!segment) return E_POINTER;
  if (!initialised_) return DMUS_E_NOT_INIT;
  if (!path) path = defaultPath_;
  // A path made by another performance is refused, because its level changes and stops would go to
  // that one's voice list.
  if (!path || path->performance_ != this) return E_INVALIDARG;
  if (!path->active_) return DMUS_E_AUDIOPATH_INACTIVE;
  if (!segment->prepared_) return DMUS_E_NOT_DOWNLOADED;
  // The back end does not report when a voice ends, so finished ones are cleared at each start;
  // otherwise their references would pile up.
  Prune();
  uint32_t id = audio::Backend().Start(segment->prepared_, LoopsFor(segment->repeats_), path->volume_, path->pan());
  if (id == 0) return E_FAIL;
  // Taken only once a voice has started, and given back by DropVoice. They let the caller release
  // segment and path while the sound still plays.
  segment->AddRef();
  path->AddRef();
  voices_.push_back(Voice{id, segment, path});
  return S_OK;
}

HRESULT IDirectMusicPerformance8::Stop(IDirectMusicSegment8* segment, DWORD flags) {
  if (!initialised_) return DMUS_E_NOT_INIT;
  uint32_t fade = (flags & DMUS_SEGF_BEAT) != 0 ? kBeatFadeMs : 0;
  // Runs backwards because DropVoice erases entry i and shifts the later ones down; the entries
  // still to be visited keep their index.
  for (size_t i = voices_.size(); i-- > 0;) {
    if (segment && voices_[i].segment != segment) continue;
    audio::Backend().Stop(voices_[i].id, fade);
    // A fading voice stays listed until it has ended.
    if (fade == 0) DropVoice(i);
  }
  return S_OK;
}

HRESULT IDirectMusicPerformance8::IsPlaying(IDirectMusicSegment8* segment) {
  if (!segment) return E_POINTER;
  if (!initialised_) return DMUS_E_NOT_INIT;
  // After pruning, a listed voice is one that still plays, including one that is fading out.
  Prune();
  for (const Voice& v : voices_) {
    if (v.segment == segment) return S_OK;
  }
  return S_FALSE;
}

HRESULT IDirectMusicPerformance8::CloseDown() {
  // ReleaseOutput does not know who holds the output, so a performance that never acquired it must
  // stop here, or it would close another one's. This also makes a second call, such as the
  // destructor's, harmless.
  if (!initialised_) return S_OK;
  for (size_t i = voices_.size(); i-- > 0;) {
    audio::Backend().Stop(voices_[i].id, 0);
    DropVoice(i);
  }
  if (defaultPath_) {
    defaultPath_->Release();
    defaultPath_ = nullptr;
  }
  // Comes last, so that the voices are stopped while the output is still open.
  audio::ReleaseOutput();
  initialised_ = false;
  return S_OK;
}

void IDirectMusicPerformance8::PathLevelsChanged(IDirectMusicAudioPath8* path) {
  for (const Voice& v : voices_) {
    // Voices that have ended but are not yet pruned get the call too; the back end ignores it for
    // them.
    if (v.path == path) audio::Backend().SetLevels(v.id, path->volume_, path->pan());
  }
}

void IDirectMusicPerformance8::StopPath(IDirectMusicAudioPath8* path) {
  for (size_t i = voices_.size(); i-- > 0;) {
    if (voices_[i].path != path) continue;
    audio::Backend().Stop(voices_[i].id, 0);
    DropVoice(i);
  }
}

void IDirectMusicPerformance8::ForgetPath(IDirectMusicAudioPath8* path) {
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}

void IDirectMusicPerformance8::Prune() {
  for (size_t i = voices_.size(); i-- > 0;) {
    if (!audio::Backend().IsPlaying(voices_[i].id)) DropVoice(i);
  }
}

void IDirectMusicPerformance8::DropVoice(size_t index) {
  // The entry is copied and erased before the releases, because either may delete its object, and
  // the list must not keep a pointer to it. Deleting a path also calls back into ForgetPath.
  Voice v = voices_[index];
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
  v.segment->Release();
  v.path->Release();
}

// ---- IDirectMusicLoader8 ----

HRESULT IDirectMusicLoader8::LoadObjectFromFile(const GUID& classId, REFIID iid, const WCHAR* file, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!file) return E_POINTER;
  if (!IsEqualGUID(classId, CLSID_DirectMusicSegment) || !IsEqualGUID(iid, IID_IDirectMusicSegment8))
    return E_NOINTERFACE;
  std::string name = NarrowFileName(file);
  auto wave = std::make_shared<audio::WaveData>();
  std::string error;
  audio::WaveLoad result = audio::LoadWaveFile(name, wave.get(), &error);
  if (result != audio::WaveLoad::kLoaded) {
    std::string text = "Audio: cannot load \"" + name + "\": " + error + "\n";
    OutputDebugStringA(text.c_str());
    return result == audio::WaveLoad::kNotFound ? DMUS_E_LOADER_FAILEDOPEN : DMUS_E_UNSUPPORTED_STREAM;
  }
  *object = new IDirectMusicSegment8(std::move(wave));
  return S_OK;
}

HRESULT IDirectMusicLoader8::CollectGarbage() { return S_OK; }

HRESULT IDirectMusicLoader8::ReleaseObjectByUnknown(DirectMusicObject* object) { return object ? S_OK : E_POINTER; }

// ---- Creation ----

HRESULT DirectMusicCreateInstance(const GUID& classId, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualGUID(classId, CLSID_DirectMusicLoader) && IsEqualGUID(iid, IID_IDirectMusicLoader8)) {
    *object = new IDirectMusicLoader8();
    return S_OK;
  }
  if (IsEqualGUID(classId, CLSID_DirectMusicPerformance) && IsEqualGUID(iid, IID_IDirectMusicPerformance8)) {
    *object = new IDirectMusicPerformance8();
    return S_OK;
  }
  return E_NOINTERFACE;
}
