/*
 * Turns a sound number and a world position into a positional sound of the audio engine. PlaySound
 * builds the file name, works out distance and pan from the camera and hands them on; PlayVoice
 * first picks one of three recordings and then goes the same way. UpdateSound works out distance
 * and pan again for a sound already on a channel. Battle state, camera and options are read
 * through two replaceable hook sets at the time of the call.
 */
#include "interface/SoundPlayer.h"

#include <cmath>
#include <cstdio>

#include "core/Geometry.h"
#include "interface/Audio.h"

SoundPlayer* TheSoundPlayer = nullptr;

namespace {

constexpr int32_t kNationalities = 5;
constexpr int32_t kVariants = 3;
constexpr float kFullTurn = 6.2831855f;
constexpr float kPanSector = 0.39269903f;  // pi / 8: a sector of 22.5 degrees
// Beyond this the angle is brought into range with fmod instead of steps.
constexpr float kLargeAngle = 1000.0f;

// The voice folder of each nationality: 0 US, 1 British, 2 Canadian,
// 3 French, 4 German. French and German voices speak English from the
// folder with "Eng" appended unless their option says otherwise.
const char* const kVoiceFolders[kNationalities] = {"Amr", "Brit", "Can", "Fr", "Ger"};
constexpr int32_t kFrench = 3;
constexpr int32_t kGerman = 4;

// The three recordings of each voice id (the ids of the battle messages).
struct VoiceTable {
  int32_t numbers[SoundPlayer::kVoiceCount][kVariants];
  // An id gets three numbers even where it has fewer recordings, so any variant is valid: id 1
  // gives 1000 to 1002, while id 17 gives 1100 three times. Id 0 keeps zeros, which
  // GetSoundFileName refuses.
  constexpr VoiceTable() : numbers() {
    for (int32_t id = 1; id <= 16; ++id) {
      for (int32_t v = 0; v < kVariants; ++v) numbers[id][v] = 1000 + 3 * (id - 1) + v;
    }
    for (int32_t id = 17; id <= 20; ++id) {
      for (int32_t v = 0; v < kVariants; ++v) numbers[id][v] = 1100 + (id - 17);
    }
    for (int32_t id = 21; id <= 29; ++id) {
      for (int32_t v = 0; v < kVariants; ++v) numbers[id][v] = 1104 + 3 * (id - 21) + v;
    }
    for (int32_t id = 30; id <= 36; ++id) {
      for (int32_t v = 0; v < kVariants; ++v) numbers[id][v] = 1131 + (id - 30);
    }
    for (int32_t id = 37; id <= 43; ++id) {
      for (int32_t v = 0; v < kVariants; ++v) numbers[id][v] = 1200 + (id - 37);
    }
    // Ids 44 to 46 reuse recordings of ids 25, 26 and 28, repeating some to fill the three places.
    const int32_t last[3][kVariants] = {{1116, 1117, 1116}, {1119, 1120, 1119}, {1125, 1125, 1125}};
    for (int32_t i = 0; i < 3; ++i) {
      for (int32_t v = 0; v < kVariants; ++v) numbers[44 + i][v] = last[i][v];
    }
  }
};
constexpr VoiceTable kVoiceTable;

SoundListenerHooks g_listener;
SoundOptionHooks g_soundOptions;

// The voice recordings are picked by a generator of their own: a voice may
// play on one machine of a network game and not on the other, and a draw
// from the battle's shared generators would then set the two machines'
// simulations apart.
uint32_t voiceSeed = 0x2545F491u;
uint32_t DrawVoiceVariant() {
  voiceSeed = voiceSeed * 1103515245u + 12345u;
  // The low bits of such a generator repeat quickly, so 15 higher ones are used, giving 0 to
  // 32767.
  return (voiceSeed >> 16) & 0x7FFFu;
}

}  // namespace

bool SoundPlayer::GetSoundFileName(int32_t number, int32_t nationality, std::string* file) {
  if (number < kFirstSound || number > kLastSound) return false;
  char name[64];
  if (number < kFirstVoiceSound) {
    std::snprintf(name, sizeof(name), "Snd%03d.wav", number);
  } else {
    if (nationality < 0 || nationality >= kNationalities) return false;
    bool native = true;
    if (nationality == kFrench) native = g_soundOptions.frenchVoicesInFrench();
    if (nationality == kGerman) native = g_soundOptions.germanVoicesInGerman();
    // Number 1001 for nationality 4 becomes \Voice\GerEng\1001.wav while the German option is off.
    std::snprintf(name, sizeof(name), "\\Voice\\%s%s\\%d.wav", kVoiceFolders[nationality], native ? "" : "Eng", number);
  }
  if (file) *file = name;
  return true;
}

int32_t SoundPlayer::GetVoiceSoundNumber(int32_t voiceId, int32_t variant) {
  if (voiceId < 0 || voiceId >= kVoiceCount || variant < 0 || variant >= kVariants) return 0;
  return kVoiceTable.numbers[voiceId][variant];
}

int32_t SoundPlayer::PlaySound(int32_t number, const RwV3d& position, bool loop, bool steal, int32_t nationality) {
  // Checked before the number, so without a battle even an invalid number yields 30, not -1.
  if (!g_listener.battleRunning()) return kNoChannel;
  std::string file;
  if (!GetSoundFileName(number, nationality, &file)) return -1;
  int32_t distance = ChebyshevDistance(g_listener.cameraPosition(), position);
  int32_t pan = PanForPosition(position);
  return play_sound_3d(file.c_str(), distance, pan, loop ? 1 : 0, steal ? 1 : 0);
}

int32_t SoundPlayer::PlayVoice(int32_t voiceId, int32_t nationality, const RwV3d& position, bool loop) {
  if (!g_listener.battleRunning()) return 0;
  if (voiceId < 0 || voiceId >= kVoiceCount) return -1;
  uint32_t variant = DrawVoiceVariant() % kVariants;
  // Id 0 passes the range check, but PlaySound refuses its zero and gives -1.
  return PlaySound(kVoiceTable.numbers[voiceId][variant], position, loop, true, nationality);
}

int32_t SoundPlayer::UpdateSound(int32_t channel, const RwV3d& position, bool playing) {
  return update_sound_3d(channel, ChebyshevDistance(g_listener.cameraPosition(), position), PanForPosition(position),
                         playing ? 1 : 0);
}

int32_t SoundPlayer::StopSound(int32_t channel) {
  stop_sound_3d(channel);
  return 0;
}

bool SoundPlayer::IsPlaying(int32_t channel) {
  if (channel < 0 || channel >= kNoChannel) return false;
  return is_segment_playing(channel) != 0;
}

int32_t SoundPlayer::PanForPosition(const RwV3d& position) {
  RwV3d camera = g_listener.cameraPosition();
  // The vector runs from the sound to the camera; the other way round would turn the angle by half
  // a turn and flip the sign of the pan.
  RwV3d v{camera.x - position.x, camera.y - position.y, camera.z - position.z};
  RwV3d direction;
  RwV3dNormalize(&direction, &v);
  float a = g_listener.cameraYaw() - VectorHeading(direction);
  // An infinite angle would keep the loops below running forever, since subtracting a turn leaves
  // it infinite.
  if (!std::isfinite(a)) return 0;
  if (std::fabs(a) > kLargeAngle) a = std::fmod(a, kFullTurn);
  while (a > kFullTurn) a -= kFullTurn;
  while (a < 0.0f) a += kFullTurn;
  // A quarter turn is 1.5708 / 0.3927 = 4, giving 1000; three quarters is 12, giving -1000. The
  // bands are two units wide and centred on even numbers, so 15 to 16 belongs with 0 to 1.
  float s = a / kPanSector;
  if (s < 1.0f) return 0;
  if (s < 3.0f) return 500;
  if (s < 5.0f) return 1000;
  if (s < 7.0f) return 500;
  if (s < 9.0f) return 0;
  if (s < 11.0f) return -500;
  if (s < 13.0f) return -1000;
  if (s < 15.0f) return -500;
  return 0;
}

void SoundPlayer::StopAll() {
  stop_music();
  clear_sound_segments();
}

void SoundPlayer::PlayActivationMusic() {
  stop_music();
  if (CurrentScreenId == kBattleScreenId) {
    // A value other than 0 or 1 starts no ambience, and the return keeps the menu music out of the
    // battle.
    int32_t ambience = g_soundOptions.ambience();
    if (ambience == 0) play_music("birds.wav");
    if (ambience == 1) play_music("amb_gunshotsnobirds(lower).wav");
    return;
  }
  if (g_soundOptions.musicOn()) play_music("music0.wav");
}

// The whole set is replaced and its members are called unchecked, so none may be null.
void SetSoundListenerHooks(const SoundListenerHooks& hooks) { g_listener = hooks; }
void SetSoundOptionHooks(const SoundOptionHooks& hooks) { g_soundOptions = hooks; }
