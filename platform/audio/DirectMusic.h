#pragma once
// The music objects the audio engine is written against - a loader, a
// performance, audiopaths with their sound buffers, and segments - with the
// names and meanings of DirectMusic and DirectSound 8, reduced to the calls
// the game makes. Sound comes out through the back end of AudioBackend.h
// (SDL_mixer, or the null one in tests).
//
// Differences from the system these stand in for:
// - Objects are created with DirectMusicCreateInstance in place of COM's
//   in-process creation; they are reference counted (AddRef/Release) but have
//   no QueryInterface. Class and interface identifiers (GUIDs, as the other
//   DirectX stand-ins define them) are our own values, only compared.
// - Segments come only from .wav files; a segment never carries an audiopath
//   configuration. The loader caches nothing: every load reads the file
//   again and makes a new segment.
// - Every segment plays as a secondary segment: starts overlap freely; there
//   is no primary segment, tempo or groove. A stop "at the next beat" fades
//   the sound out over kBeatFadeMs.
// - Volumes are clamped to -9600..0 hundredths of a decibel (the range
//   DirectMusic accepts) instead of refused, so a far sound is silent rather
//   than lost.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/Unknown.h"
#include "platform/win32/Types.h"

namespace audio {
class PreparedSound;
struct WaveData;
}  // namespace audio

// ---- Identifiers ----

constexpr GUID CLSID_DirectMusicLoader = {0x7A0B0000, 0x0001, 0x4D33, {0x8A, 0x20, 0, 0, 0, 0, 0, 0x01}};
constexpr GUID CLSID_DirectMusicPerformance = {0x7A0B0000, 0x0002, 0x4D33, {0x8A, 0x20, 0, 0, 0, 0, 0, 0x02}};
constexpr GUID CLSID_DirectMusicSegment = {0x7A0B0000, 0x0003, 0x4D33, {0x8A, 0x20, 0, 0, 0, 0, 0, 0x03}};
constexpr IID IID_IDirectMusicLoader8 = {0x7A0B0000, 0x0004, 0x4D33, {0x8A, 0x20, 0, 0, 0, 0, 0, 0x04}};
constexpr IID IID_IDirectMusicPerformance8 = {0x7A0B0000, 0x0005, 0x4D33, {0x8A, 0x20, 0, 0, 0, 0, 0, 0x05}};
constexpr IID IID_IDirectMusicSegment8 = {0x7A0B0000, 0x0006, 0x4D33, {0x8A, 0x20, 0, 0, 0, 0, 0, 0x06}};
constexpr IID IID_IDirectSoundBuffer8 = {0x7A0B0000, 0x0007, 0x4D33, {0x8A, 0x20, 0, 0, 0, 0, 0, 0x07}};
constexpr GUID GUID_All_Objects = {0x7A0B0000, 0x0008, 0x4D33, {0x8A, 0x20, 0, 0, 0, 0, 0, 0x08}};

// ---- Constants ----

constexpr DWORD DMUS_APATH_SHARED_STEREOPLUSREVERB = 1;
constexpr DWORD DMUS_APATH_DYNAMIC_STEREO = 8;
constexpr DWORD DMUS_AUDIOF_ALL = 0x3F;
constexpr DWORD DMUS_PCHANNEL_ALL = 0xFFFFFFFBu;
constexpr DWORD DMUS_PATH_BUFFER = 0x6000;
constexpr DWORD DMUS_SEG_REPEAT_INFINITE = 0xFFFFFFFFu;
constexpr DWORD DMUS_SEGF_SECONDARY = 0x80;
constexpr DWORD DMUS_SEGF_BEAT = 0x1000;
constexpr DWORD DMUS_SEGF_DEFAULT = 0x4000;

constexpr LONG DMUS_VOLUME_MIN = -9600;
constexpr LONG DMUS_VOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;

constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
// Our own codes for the music objects' failures.
constexpr HRESULT DMUS_E_LOADER_FAILEDOPEN = static_cast<HRESULT>(0x88780001u);
constexpr HRESULT DMUS_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x88780002u);
constexpr HRESULT DMUS_E_NO_AUDIOPATH_CONFIG = static_cast<HRESULT>(0x88780003u);
constexpr HRESULT DMUS_E_NOT_INIT = static_cast<HRESULT>(0x88780004u);
constexpr HRESULT DMUS_E_ALREADY_INITED = static_cast<HRESULT>(0x88780005u);
constexpr HRESULT DMUS_E_NOT_DOWNLOADED = static_cast<HRESULT>(0x88780006u);
constexpr HRESULT DMUS_E_AUDIOPATH_INACTIVE = static_cast<HRESULT>(0x88780007u);
constexpr HRESULT DMUS_E_NOT_FOUND = static_cast<HRESULT>(0x88780008u);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x88780009u);

// Length of the fade that stands for a stop at the next beat.
constexpr uint32_t kBeatFadeMs = 50;

class IDirectMusicPerformance8;
class IDirectMusicAudioPath8;

// Base of the music objects: an intrusive reference count. A new object
// starts with one reference, owned by whoever created it.
class DirectMusicObject {
 public:
  DirectMusicObject() = default;
  DirectMusicObject(const DirectMusicObject&) = delete;
  DirectMusicObject& operator=(const DirectMusicObject&) = delete;
  uint32_t AddRef();
  uint32_t Release();

 protected:
  virtual ~DirectMusicObject() = default;

 private:
  uint32_t references_ = 1;
};

// The sound buffer at the end of an audiopath: carries the path's pan.
class IDirectSoundBuffer8 : public DirectMusicObject {
 public:
  // -10000 (left only) to 10000 (right only); positive values attenuate the
  // left side. DSERR_INVALIDPARAM outside that range.
  HRESULT SetPan(LONG pan);
  HRESULT GetPan(LONG* pan);

 private:
  friend class IDirectMusicAudioPath8;
  explicit IDirectSoundBuffer8(IDirectMusicAudioPath8* path) : path_(path) {}
  IDirectMusicAudioPath8* path_;  // cleared when the path goes
  LONG pan_ = 0;
};

// One route from the performance to the output: segments played on it take
// its volume and its buffer's pan, also while they play.
class IDirectMusicAudioPath8 : public DirectMusicObject {
 public:
  // Deactivating stops what plays on the path.
  HRESULT Activate(BOOL activate);
  // Hundredths of a decibel, clamped to -9600..0; no fades (duration must be 0).
  HRESULT SetVolume(LONG volume, DWORD durationMs);
  // The path's sound buffer: stage DMUS_PATH_BUFFER, buffer 0, interface
  // IID_IDirectSoundBuffer8, any channel. The caller owns one reference.
  HRESULT GetObjectInPath(DWORD pchannel, DWORD stage, DWORD buffer, const GUID& guidObject, DWORD index, REFIID iid,
                          void** object);

  LONG volume() const { return volume_; }
  LONG pan() const { return buffer_ ? buffer_->pan_ : 0; }
  bool active() const { return active_; }

 private:
  friend class IDirectMusicPerformance8;
  friend class IDirectSoundBuffer8;
  friend class IDirectMusicSegment8;
  explicit IDirectMusicAudioPath8(IDirectMusicPerformance8* performance);
  ~IDirectMusicAudioPath8() override;
  void LevelsChanged();

  IDirectMusicPerformance8* performance_;  // cleared when the performance goes
  IDirectSoundBuffer8* buffer_;
  LONG volume_ = 0;
  bool active_ = false;
};

// A sound loaded from a .wav file, played through a performance.
class IDirectMusicSegment8 : public DirectMusicObject {
 public:
  // 0 plays once; DMUS_SEG_REPEAT_INFINITE forever; n plays n more times.
  HRESULT SetRepeats(DWORD repeats);
  // A .wav carries no audiopath configuration: always DMUS_E_NO_AUDIOPATH_CONFIG.
  HRESULT GetAudioPathConfig(DirectMusicObject** config);
  // Makes the segment playable (target: an audiopath or a performance, whose
  // output is open). Counted: each Download needs an Unload.
  HRESULT Download(DirectMusicObject* target);
  HRESULT Unload(DirectMusicObject* target);

  DWORD repeats() const { return repeats_; }
  bool downloaded() const { return downloads_ > 0; }
  const audio::WaveData& wave() const { return *wave_; }

 private:
  friend class IDirectMusicLoader8;
  friend class IDirectMusicPerformance8;
  explicit IDirectMusicSegment8(std::shared_ptr<const audio::WaveData> wave);
  ~IDirectMusicSegment8() override;

  std::shared_ptr<const audio::WaveData> wave_;
  std::shared_ptr<audio::PreparedSound> prepared_;
  DWORD repeats_ = 0;
  int32_t downloads_ = 0;
};

// Plays segments on audiopaths. It holds the sound output from InitAudio to
// CloseDown; only one performance at a time can.
class IDirectMusicPerformance8 : public DirectMusicObject {
 public:
  // Opens the output and makes the default audiopath of `defaultPathType`
  // (none for 0). DMUS_E_ALREADY_INITED when initialised; E_FAIL when the
  // output cannot be opened.
  HRESULT InitAudio(HWND window, DWORD defaultPathType, DWORD pchannelCount, DWORD flags);
  // DMUS_APATH_SHARED_STEREOPLUSREVERB or DMUS_APATH_DYNAMIC_STEREO; the
  // caller owns one reference of the new path.
  HRESULT CreateStandardAudioPath(DWORD type, DWORD pchannelCount, BOOL activate, IDirectMusicAudioPath8** path);
  // An audiopath from a segment's configuration (which .wav files never have).
  HRESULT CreateAudioPath(DirectMusicObject* config, BOOL activate, IDirectMusicAudioPath8** path);
  // Starts the downloaded segment on `path` (null: the default audiopath)
  // with the path's volume and pan.
  HRESULT PlaySegmentEx(IDirectMusicSegment8* segment, DWORD flags, IDirectMusicAudioPath8* path);
  // Stops every playing instance of the segment (null: of every segment), at
  // once for flags 0, fading out for DMUS_SEGF_BEAT.
  HRESULT Stop(IDirectMusicSegment8* segment, DWORD flags);
  // S_OK while an instance of the segment plays, else S_FALSE.
  HRESULT IsPlaying(IDirectMusicSegment8* segment);
  // Stops everything, drops the default audiopath and closes the output.
  HRESULT CloseDown();

 private:
  friend class IDirectMusicAudioPath8;
  friend class IDirectMusicSegment8;
  friend HRESULT DirectMusicCreateInstance(const GUID&, REFIID, void**);
  IDirectMusicPerformance8() = default;
  ~IDirectMusicPerformance8() override;

  struct Voice {
    uint32_t id;
    IDirectMusicSegment8* segment;  // one reference each, held while listed
    IDirectMusicAudioPath8* path;
  };
  void PathLevelsChanged(IDirectMusicAudioPath8* path);
  void StopPath(IDirectMusicAudioPath8* path);
  void ForgetPath(IDirectMusicAudioPath8* path);
  void Prune();
  void DropVoice(size_t index);

  bool initialised_ = false;
  IDirectMusicAudioPath8* defaultPath_ = nullptr;
  std::vector<IDirectMusicAudioPath8*> paths_;  // every live path made here (not owned)
  std::vector<Voice> voices_;
};

// Reads segments from files.
class IDirectMusicLoader8 : public DirectMusicObject {
 public:
  // classId CLSID_DirectMusicSegment, iid IID_IDirectMusicSegment8; `file` a
  // game path in 16-bit characters. DMUS_E_LOADER_FAILEDOPEN for a missing
  // or unreadable file and DMUS_E_UNSUPPORTED_STREAM for a malformed one,
  // each with a diagnostic naming the file.
  HRESULT LoadObjectFromFile(const GUID& classId, REFIID iid, const WCHAR* file, void** object);
  // Nothing is cached, so nothing to collect.
  HRESULT CollectGarbage();
  // The loader keeps no reference to what it made: S_OK for any object,
  // E_POINTER for none.
  HRESULT ReleaseObjectByUnknown(DirectMusicObject* object);

 private:
  friend HRESULT DirectMusicCreateInstance(const GUID&, REFIID, void**);
  IDirectMusicLoader8() = default;
};

// The creation of the loader (CLSID_DirectMusicLoader, IID_IDirectMusicLoader8)
// and the performance (CLSID_DirectMusicPerformance,
// IID_IDirectMusicPerformance8). The caller owns one reference.
HRESULT DirectMusicCreateInstance(const GUID& classId, REFIID iid, void** object);
