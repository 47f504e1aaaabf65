#pragma once
// The battle's sounds over the null audio back end, for the tests that check
// what a soldier would be heard doing: the battle screen with a battle
// running and the camera at the origin, the effects of the current folder
// (the demo install's) opened, and the one sound player set; all of it
// undone again. The back end records every voice started.
#include <gtest/gtest.h>

#include "interface/Audio.h"
#include "interface/CurrentScreenId.h"
#include "interface/SoundPlayer.h"
#include "platform/audio/NullAudioBackend.h"

namespace behaviour_testing {

class NullBattleSound {
 public:
  NullBattleSound() {
    backend_ = audio::UseNullAudioBackend();
    CurrentScreenId = kBattleScreenId;
    SoundListenerHooks listener;
    listener.battleRunning = [] { return true; };
    SetSoundListenerHooks(listener);
    opened_ = backend_ && open_audio(nullptr, 24, "Data\\Music", "Data\\Effects", nullptr, 1) == 1;
    TheSoundPlayer = &player_;
  }
  ~NullBattleSound() {
    TheSoundPlayer = nullptr;
    close_audio();
    SetSoundListenerHooks({});
    CurrentScreenId = 0;
    audio::SetBackend(nullptr);
  }
  NullBattleSound(const NullBattleSound&) = delete;
  NullBattleSound& operator=(const NullBattleSound&) = delete;

  // False when the back end or the sound module could not be opened.
  bool opened() const { return opened_; }
  audio::NullAudioBackend& backend() { return *backend_; }

 private:
  audio::NullAudioBackend* backend_ = nullptr;
  bool opened_ = false;
  SoundPlayer player_;
};

}  // namespace behaviour_testing
