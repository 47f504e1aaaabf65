/*
 * Wraps one loaded segment through its life: download, play, stop, unload, release. Download must
 * succeed before Play, because the flag it sets gates playing and also decides whether the
 * destructor unloads. The performance and loader are borrowed and must outlive the object, while
 * the segment and the path made from its file are released by it.
 */
#include "interface/MusicSegment.h"

CMusicSegment::CMusicSegment(IDirectMusicPerformance8* performance, IDirectMusicLoader8* loader,
                             IDirectMusicSegment8* segment)
    : performance_(performance), loader_(loader), segment_(segment) {
  if (!segment_ || !performance_) return;
  DirectMusicObject* config = nullptr;
  if (SUCCEEDED(segment_->GetAudioPathConfig(&config)) && config) {
    if (FAILED(performance_->CreateAudioPath(config, TRUE, &ownPath_))) ownPath_ = nullptr;
    // The configuration only serves to build the path, so its reference is dropped whether or not
    // that worked.
    config->Release();
  }
}

CMusicSegment::~CMusicSegment() {
  if (loader_ && segment_) loader_->ReleaseObjectByUnknown(segment_);
  if (downloaded_ && segment_) {
    if (ownPath_) {
      segment_->Unload(ownPath_);
    } else if (performance_) {
      segment_->Unload(performance_);
    }
  }
  if (ownPath_) ownPath_->Release();
  // Released last because the loader and unload calls above still use the segment.
  if (segment_) segment_->Release();
}

DirectMusicObject* CMusicSegment::DownloadTarget(IDirectMusicAudioPath8* path) {
  if (path) return path;
  if (ownPath_) return ownPath_;
  return performance_;
}

HRESULT CMusicSegment::Download(IDirectMusicAudioPath8* path) {
  if (!segment_) return CO_E_NOTINITIALIZED;
  DirectMusicObject* target = DownloadTarget(path);
  if (!target) return CO_E_NOTINITIALIZED;
  HRESULT hr = segment_->Download(target);
  if (SUCCEEDED(hr)) downloaded_ = true;
  return hr;
}

HRESULT CMusicSegment::Unload(IDirectMusicAudioPath8* path) {
  if (!segment_) return CO_E_NOTINITIALIZED;
  DirectMusicObject* target = DownloadTarget(path);
  if (!target) return CO_E_NOTINITIALIZED;
  HRESULT hr = segment_->Unload(target);
  // A failed unload keeps the flag, so the destructor tries once more.
  if (SUCCEEDED(hr)) downloaded_ = false;
  return hr;
}

HRESULT CMusicSegment::Play(DWORD flags, IDirectMusicAudioPath8* path) {
  if (!downloaded_) return E_FAIL;
  if (!segment_ || !performance_) return CO_E_NOTINITIALIZED;
  return performance_->PlaySegmentEx(segment_, flags, path ? path : ownPath_);
}

bool CMusicSegment::IsPlaying() {
  if (!segment_ || !performance_) return false;
  // A segment that is not playing gives S_FALSE, which SUCCEEDED would accept, hence the exact
  // comparison.
  return performance_->IsPlaying(segment_) == S_OK;
}

HRESULT CMusicSegment::Stop(DWORD flags) {
  if (!segment_ || !performance_) return CO_E_NOTINITIALIZED;
  return performance_->Stop(segment_, flags);
}

HRESULT CMusicSegment::SetRepeats(DWORD repeats) {
  if (!segment_) return CO_E_NOTINITIALIZED;
  return segment_->SetRepeats(repeats);
}
