#pragma once
// CMusicSegment: one .wav loaded as a music segment, with the performance
// and loader it came from and, when the file carries one, the segment's own
// audiopath. Owns one reference of the segment and of its own path. The
// audio engine keeps one in each of its slots.
#include "platform/audio/DirectMusic.h"

class CMusicSegment {
 public:
  CMusicSegment(IDirectMusicPerformance8* performance, IDirectMusicLoader8* loader, IDirectMusicSegment8* segment);
  virtual ~CMusicSegment();
  CMusicSegment(const CMusicSegment&) = delete;
  CMusicSegment& operator=(const CMusicSegment&) = delete;

  // E_FAIL unless downloaded; CO_E_NOTINITIALIZED without segment or
  // performance. Plays on `path`, else on the segment's own path.
  HRESULT Play(DWORD flags, IDirectMusicAudioPath8* path);
  // Download and unload use `path`, else the own path, else the performance.
  HRESULT Download(IDirectMusicAudioPath8* path);
  HRESULT Unload(IDirectMusicAudioPath8* path);
  bool IsPlaying();
  HRESULT Stop(DWORD flags);
  HRESULT SetRepeats(DWORD repeats);

 private:
  DirectMusicObject* DownloadTarget(IDirectMusicAudioPath8* path);

  IDirectMusicPerformance8* performance_;
  IDirectMusicLoader8* loader_;
  IDirectMusicSegment8* segment_;
  IDirectMusicAudioPath8* ownPath_ = nullptr;
  bool downloaded_ = false;
};
