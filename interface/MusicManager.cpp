/*
 * Creates the DirectMusic loader and performance as a pair; Initialize must succeed before a file
 * can become a segment. Both pointers go to each new segment without an added reference, so
 * segments must be deleted before Close or a second Initialize.
 */
#include "interface/MusicManager.h"

namespace {

// The performance starts with every audio feature.
constexpr DWORD kAudioFeatures = DMUS_AUDIOF_ALL;

}  // namespace

CMusicManager::~CMusicManager() { Close(); }

HRESULT CMusicManager::Initialize(HWND window, DWORD pchannels, DWORD defaultPathType) {
  Close();
  HRESULT hr =
      DirectMusicCreateInstance(CLSID_DirectMusicLoader, IID_IDirectMusicLoader8, reinterpret_cast<void**>(&loader_));
  if (SUCCEEDED(hr)) {
    hr = DirectMusicCreateInstance(CLSID_DirectMusicPerformance, IID_IDirectMusicPerformance8,
                                   reinterpret_cast<void**>(&performance_));
  }
  if (SUCCEEDED(hr)) hr = performance_->InitAudio(window, defaultPathType, pchannels, kAudioFeatures);
  // hr still holds the first failure, since each step runs only after the one before succeeded,
  // and Close copes with a half-made pair.
  if (FAILED(hr)) Close();
  return hr;
}

HRESULT CMusicManager::CollectGarbage() { return loader_ ? loader_->CollectGarbage() : CO_E_NOTINITIALIZED; }

CMusicSegment* CMusicManager::CreateSegmentFromFile(const WCHAR* path) {
  if (!loader_ || !performance_ || !path) return nullptr;
  IDirectMusicSegment8* segment = nullptr;
  HRESULT hr = loader_->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, path,
                                           reinterpret_cast<void**>(&segment));
  if (FAILED(hr) || !segment) return nullptr;
  // The loaded reference passes to the new object, which the caller must delete.
  return new CMusicSegment(performance_, loader_, segment);
}

void CMusicManager::Close() {
  if (performance_) {
    performance_->Stop(nullptr, 0);
    performance_->CloseDown();
    performance_->Release();
    performance_ = nullptr;
  }
  if (loader_) {
    loader_->Release();
    loader_ = nullptr;
  }
}
