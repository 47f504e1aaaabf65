#pragma once
// CMusicManager: the audio engine's loader and performance. It creates both
// at Initialize, makes segments from files and closes everything down at
// Close. Owns one reference of each.
#include "interface/MusicSegment.h"
#include "platform/audio/DirectMusic.h"

class CMusicManager {
 public:
  CMusicManager() = default;
  ~CMusicManager();
  CMusicManager(const CMusicManager&) = delete;
  CMusicManager& operator=(const CMusicManager&) = delete;

  // Creates the loader and the performance and starts the performance with
  // `defaultPathType` as its default audiopath, `pchannels` performance
  // channels and every audio feature. Failure leaves nothing behind.
  HRESULT Initialize(HWND window, DWORD pchannels, DWORD defaultPathType);
  HRESULT CollectGarbage();
  // A new segment from a game path, or null when the file cannot be loaded.
  CMusicSegment* CreateSegmentFromFile(const WCHAR* path);
  // Stops every segment, closes the performance down and releases both.
  void Close();

  IDirectMusicPerformance8* performance() const { return performance_; }
  IDirectMusicLoader8* loader() const { return loader_; }

 private:
  IDirectMusicLoader8* loader_ = nullptr;
  IDirectMusicPerformance8* performance_ = nullptr;
};
