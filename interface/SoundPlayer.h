#pragma once
// SoundPlayer: the battle's door to the audio engine (interface/Audio.h).
// Callers name a sound by number and a battlefield position; the sound
// player turns the number into a .wav of the effects folder (an effect, or a
// soldier's voice in his nationality's folder), the position into a volume
// by distance from the battle camera and a pan by direction from it, and
// plays it on a positional channel (1..23; 30 means none). It keeps no state
// of its own: one instance exists while a world is loaded (TheSoundPlayer),
// and StopAll and PlayActivationMusic, which the window procedure calls also
// without a world, are static.
//
// Sound numbers: 1..999 effects "Snd" + at least three digits + ".wav";
// 1000..12205 voices "\Voice\" + the nationality's folder + "\" + number +
// ".wav" (the engine joins them to "Data\Effects" with one more "\").
#include <cstdint>
#include <string>

#include "interface/CurrentScreenId.h"
#include "platform/kit/Math.h"

// What the sound player reads in the folders above the interface, two small
// hook sets with their own setters; the program (app/) fills them at start-up
// from what exists. Each member starts as a stand-in with the value given.

// Where the listener is: the battle and its camera.
struct SoundListenerHooks {
  // current_scenario's running flag; stand-in: no battle runs.
  bool (*battleRunning)() = [] { return false; };
  // TheCamera's position; stand-in: (0, 0, 0).
  RwV3d (*cameraPosition)() = [] { return RwV3d{0.0f, 0.0f, 0.0f}; };
  // The yaw of TheCamera's orientation; stand-in: 0.
  float (*cameraYaw)() = [] { return 0.0f; };
};
void SetSoundListenerHooks(const SoundListenerHooks& hooks);

// The options object (AI_Options); each stand-in is the option's default.
struct SoundOptionHooks {
  bool (*musicOn)() = [] { return true; };
  int32_t (*ambience)() = [] { return int32_t{1}; };
  bool (*frenchVoicesInFrench)() = [] { return true; };
  bool (*germanVoicesInGerman)() = [] { return false; };
};
void SetSoundOptionHooks(const SoundOptionHooks& hooks);

class SoundPlayer {
 public:
  static constexpr int32_t kNoChannel = 30;
  static constexpr int32_t kFirstSound = 1;
  static constexpr int32_t kFirstVoiceSound = 1000;
  static constexpr int32_t kLastSound = 12205;
  static constexpr int32_t kVoiceCount = 47;

  // Plays sound `number` at `position`: the channel (1..23), 30 when nothing
  // was played (no battle running, too far without loop, no free channel),
  // -1 for a number outside 1..12205 or a voice number with a nationality
  // outside 0..4. Effects ignore the nationality.
  int32_t PlaySound(int32_t number, const RwV3d& position, bool loop, bool steal, int32_t nationality);
  // One of the voice's three recordings, with steal; 0 while no battle runs,
  // -1 for a voice id outside 0..46.
  int32_t PlayVoice(int32_t voiceId, int32_t nationality, const RwV3d& position, bool loop);
  // New distance volume and pan for a playing positional sound, or its end
  // (at the next beat) when `playing` is false.
  int32_t UpdateSound(int32_t channel, const RwV3d& position, bool playing);
  // Stops a positional channel at once; others are ignored. Always 0.
  int32_t StopSound(int32_t channel);
  // False for 30 (and any other number that is not a slot), else whether the
  // channel plays.
  bool IsPlaying(int32_t channel);
  // 0, +-500 or +-1000 by the direction from the camera, in sectors of 22.5
  // degrees: centred ahead and behind, 1000 at 90 degrees, -1000 at 270.
  int32_t PanForPosition(const RwV3d& position);

  // The music stops and every other channel is cleared (focus lost).
  static void StopAll();
  // Restarts the battle's ambience on the battle screen, the menu music elsewhere.
  static void PlayActivationMusic();

  // The file (relative to the effects folder) of a sound number, as
  // PlaySound builds it; false for a number it refuses.
  static bool GetSoundFileName(int32_t number, int32_t nationality, std::string* file);
  // The sound number of a voice's recording (variant 0..2); 0 for none or
  // out of range.
  static int32_t GetVoiceSoundNumber(int32_t voiceId, int32_t variant);
};

// The one sound player while a world is loaded; null otherwise.
extern SoundPlayer* TheSoundPlayer;
