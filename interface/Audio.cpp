/*
 * Plays music and sound effects through DirectMusic, with one module-wide state. A slot holds a
 * loaded segment, and an audio path carries it to the output. Slot 0 and path 0 are the music's; a
 * positional slot has the path of its own number, and the 2D slots share path 0. A sound takes a
 * free slot, is loaded into it and then played, with its volume, pan and start time recorded for
 * later updates and slot searches. open_audio has to succeed before sounds can be loaded or
 * played.
 */
#include "interface/Audio.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/Cp1252.h"
#include "interface/MusicManager.h"
#include "interface/MusicSegment.h"
#include "platform/audio/DirectMusic.h"
#include "platform/win32/Debug.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Files.h"
#include "platform/win32/Time.h"

namespace {

// One channel for music and at least one for positional sounds.
constexpr int32_t kMinChannels = 2;
constexpr DWORD kPerformanceChannels = 128;
constexpr DWORD kPathChannels = 8;
// The secondary flag lets a segment sound together with those already playing instead of replacing
// the primary one.
constexpr DWORD kPlayFlags = DMUS_SEGF_SECONDARY | DMUS_SEGF_DEFAULT;  // 0x4080
// A slot counts as busy this long after its start, even when its sound is shorter.
constexpr uint32_t kSlotBusyMs = 1000;
// Music counts as playing this long after its start, before the performance says so.
constexpr uint32_t kMusicGraceMs = 6000;
// Volume and pan changes this small are not worth applying.
constexpr int32_t kUpdateThreshold = 50;
// In hundredths of a decibel, the unit of SetVolume: a distance of 100 gives -1200, which is 12 dB
// quieter.
constexpr int32_t kVolumePerDistance = -12;
constexpr int32_t kMaxSilentDistance = 500;
constexpr const char* kMenuMusic = "music0.wav";

// Paths and buffers are indexed by channel, the other arrays by slot; for positional sounds the
// two numbers are the same. The module owns the manager and the segments, and holds a reference on
// each path and buffer. buffers[0] stays null, as pan is set for positional slots only.
struct AudioState {
  int32_t open = 0;
  int32_t musicFlag = 0;
  CMusicManager* manager = nullptr;
  std::string effectsFolder;
  std::string musicFolder;
  IDirectMusicAudioPath8* paths[kAudioMaxChannels] = {};
  IDirectSoundBuffer8* buffers[kAudioMaxChannels] = {};
  uint32_t startTime[kAudioSlots] = {};
  int32_t pan[kAudioSlots] = {};
  int32_t volume[kAudioSlots] = {};
  CMusicSegment* segments[kAudioSlots] = {};
  int32_t channels = 0;
  int32_t channels2d = 0;
  int32_t musicFiles = 0;
  int32_t debug = 0;
  HWND window = nullptr;
};

AudioState state;

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
  if (!state.debug) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  // Longer messages are cut off at 1022 characters.
  std::vsnprintf(text, sizeof(text) - 1, format, args);
  va_end(args);
  std::string line(text);
  line += '\n';
  OutputDebugStringA(line.c_str());
}

bool ValidSlot(int32_t slot, const char* caller) {
  if (slot >= 0 && slot < kAudioSlots) return true;
  Say("Warning, invalid segment #%d! (%s)", slot, caller);
  return false;
}

// A path number names one of the 24 paths; with fewer channels opened the
// higher ones do not exist and are refused the same way.
bool ValidPath(int32_t path) {
  if (path >= 0 && path < kAudioMaxChannels && state.paths[path]) return true;
  Say("Warning, invalid audiopath #%d!", path);
  return false;
}

// Also asked of path numbers: path 0 is shared, and the higher ones belong to one slot each.
bool IsPositionalSlot(int32_t slot) { return slot >= 1 && slot < kAudioMaxChannels; }

// The game's 8-bit names in 16-bit characters for the loader.
std::u16string Widen(const std::string& name) {
  std::u16string wide;
  wide.reserve(name.size());
  // Without the cast, a byte such as 0x92 would be negative where char is signed and would not map
  // to its character.
  for (char c : name) wide += cp1252::ToUnicode(static_cast<uint8_t>(c));
  return wide;
}

// Stops the slot's sound but keeps its segment loaded. A start time of 0 ends the slot's busy
// second, so find_free_segment can give it out again.
void ResetSlot(int32_t slot) {
  state.startTime[slot] = 0;
  state.volume[slot] = kClearedSegmentVolume;
  state.pan[slot] = 0;
  if (state.segments[slot]) state.segments[slot]->Stop(0);
}

// Releases every object the module holds, in the order the objects need:
// segments, then paths and buffers, then the music manager.
void ReleaseEverything() {
  for (int32_t slot = 0; slot < kAudioSlots; ++slot) {
    CMusicSegment* segment = state.segments[slot];
    if (!segment) continue;
    // The 2D slots have no path of their own; play_sound_2d loads them on path 0, so they are
    // unloaded from there.
    int32_t path = slot < kAudioMaxChannels ? slot : 0;
    segment->Unload(state.paths[path]);
    delete segment;
    // Pointers are cleared as their objects go, so a second call finds nothing left to release.
    state.segments[slot] = nullptr;
  }
  for (int32_t i = 0; i < kAudioMaxChannels; ++i) {
    if (state.paths[i]) state.paths[i]->Release();
    if (state.buffers[i]) state.buffers[i]->Release();
    state.paths[i] = nullptr;
    state.buffers[i] = nullptr;
  }
  if (state.manager) {
    state.manager->Close();
    delete state.manager;
    state.manager = nullptr;
  }
}

int64_t VolumeForDistance(int32_t distance) {
  // Multiplied in 64 bits: a distance of 200000000 gives -2400000000, which is then held at
  // INT32_MIN instead of wrapping to a loud value.
  int64_t volume = int64_t{distance} * kVolumePerDistance;
  return std::clamp<int64_t>(volume, INT32_MIN, INT32_MAX);
}

}  // namespace

// Returns 1 with the module open, or 0 with nothing held: a step that fails after the manager was
// made releases all that the steps before it created.
int32_t open_audio(HWND window, int32_t channels, const char* musicFolder, const char* effectsFolder,
                   const char* firstMusicFile, int32_t debug) {
  // A second opening starts from nothing rather than leaking the first.
  if (state.open) close_audio();
  ReleaseEverything();
  // This wipes the pointers, so what they hold has to be released first.
  state = AudioState{};
  state.debug = debug;
  state.window = window;
  Say("Begin open_audio()");
  // A request for 0 or 1 channels opens 2, and one above the maximum opens the maximum.
  state.channels = std::clamp(channels, kMinChannels, kAudioMaxChannels);
  for (int32_t slot = 0; slot < kAudioSlots; ++slot) state.volume[slot] = kClearedSegmentVolume;
  state.channels2d = kAudio2dChannels;

  if (!musicFolder || !effectsFolder || !*musicFolder || !*effectsFolder) {
    Say("...open_audio() failed, no paths");
    return 0;
  }
  state.musicFolder = musicFolder;
  state.effectsFolder = effectsFolder;

  // The count searches state.musicFolder, so it comes after the folder is set. It also runs before
  // the manager is made, which leaves this return nothing to release.
  if (get_number_of_music_files() == 0) {
    Say("...open_audio() failed, no music files found.");
    return 0;
  }

  state.manager = new CMusicManager;
  if (FAILED(state.manager->Initialize(window, kPerformanceChannels, DMUS_APATH_SHARED_STEREOPLUSREVERB))) {
    Say("open_audio() failed, could not init music manager.");
    ReleaseEverything();
    return 0;
  }
  Say("open_audio() succesfully initialized music manager.");

  IDirectMusicPerformance8* performance = state.manager->performance();
  for (int32_t i = 0; i < state.channels; ++i) {
    // Each channel gets a path of its own, so that the volume of one sound can change without
    // touching the others.
    HRESULT hr = performance->CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, kPathChannels, TRUE, &state.paths[i]);
    if (FAILED(hr)) {
      // ReleaseEverything calls Release on whatever is not null, so a failed call must leave null
      // here.
      state.paths[i] = nullptr;
      if (i == 0) {
        Say("open_audio() failed, could not create music audiopath #%d.", i);
      } else {
        Say("open_audio() failed, could not create audiopath #%d.", i);
      }
      ReleaseEverything();
      return 0;
    }
    if (i == 0) {
      Say("open_audio() succesfully created music audiopath #%d.", i);
      continue;
    }
    Say("open_audio() succesfully created audiopath #%d.", i);
    // The path's sound buffer is kept because pan is set on the buffer, while volume is set on the
    // path.
    hr = state.paths[i]->GetObjectInPath(DMUS_PCHANNEL_ALL, DMUS_PATH_BUFFER, 0, GUID_All_Objects, 0,
                                         IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&state.buffers[i]));
    if (FAILED(hr)) {
      state.buffers[i] = nullptr;
      Say("open_audio() failed, could not get s buffer #%d.", i);
      ReleaseEverything();
      return 0;
    }
    Say("open_audio() succesfully retrieved s3d buffer #%d.", i);
  }

  // Set before the first music starts, since play_music refuses to work while the module is not
  // open.
  state.open = 1;
  Say("...open_audio() succeeded.");
  Say("......1 music channel available.");
  Say("......%d 2d channels available.", state.channels2d);
  Say("......%d 3d channels available.", state.channels - 1);
  // The result is not looked at: a first file that does not play leaves the audio open for
  // effects.
  if (firstMusicFile) play_music(firstMusicFile);
  return 1;
}

int32_t close_audio() {
  if (!state.open) return 0;
  Say("Begin close_audio().");
  ReleaseEverything();
  Say("...close_audio() succeeded.");
  // Closed for good: later calls find nothing to use.
  state.open = 0;
  state.musicFlag = 0;
  return 1;
}

// Does not ask whether the module is open, because open_audio calls it before that is so.
int32_t get_number_of_music_files() {
  Say("Begin get_number_of_music_files() search for music files.");
  state.musicFiles = 0;
  std::string pattern = state.musicFolder + "\\music*.wav";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      Say("get_number_of_music_files() located file %s.", found.cFileName);
      ++state.musicFiles;
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  Say("...get_number_of_music_files() located %d music files.", state.musicFiles);
  return state.musicFiles;
}

int32_t load_segment_wav_file(const char* folder, const char* file, int32_t slot, int32_t audiopath) {
  if (!state.open) return 0;
  if (!ValidSlot(slot, "load_segment_wav_file") || !ValidPath(audiopath)) return 0;
  if (!folder || !file) return 0;
  std::string name = std::string(folder) + "\\" + file;
  Say("Loading segment #%d with %s.", slot, name.c_str());

  // The old sound is stopped before its segment is deleted, and it goes before the new name is
  // checked, so a name that is refused or cannot be loaded leaves the slot empty.
  clear_segment(slot);
  delete state.segments[slot];
  state.segments[slot] = nullptr;
  state.manager->CollectGarbage();

  // Sound names come from the program, but nothing may reach outside the
  // install directory through one.
  if (!platform::IsSafeRelativeGamePath(name)) {
    Say("Could not create segment #%d from %s.", slot, name.c_str());
    return 0;
  }
  std::u16string wide = Widen(name);
  state.segments[slot] = state.manager->CreateSegmentFromFile(wide.c_str());
  if (!state.segments[slot]) {
    Say("Could not create segment #%d from %s.", slot, name.c_str());
    return 0;
  }
  if (FAILED(state.segments[slot]->Download(state.paths[audiopath]))) {
    Say("Could not download segment #%d from audiopath %d.", slot, audiopath);
    return 0;
  }
  return 1;
}

// Pan goes to the buffer of `slot` and volume to `audiopath`, so a positional sound needs the same
// number for both, as play_sound_3d passes them.
int32_t play_segment(int32_t loop, int32_t slot, int32_t audiopath, int32_t volume, int32_t pan) {
  if (!state.open) return 0;
  if (!ValidSlot(slot, "play_segment") || !ValidPath(audiopath)) return 0;
  CMusicSegment* segment = state.segments[slot];
  if (!segment) return 0;
  if (IsPositionalSlot(slot)) {
    if (!state.buffers[slot] || FAILED(state.buffers[slot]->SetPan(pan))) return 0;
  }
  if (FAILED(segment->SetRepeats(loop ? DMUS_SEG_REPEAT_INFINITE : 0))) return 0;
  // Volume 0 means "leave the path as it is" for the shared path 0 (music and
  // interface sounds). A positional path always takes the volume: a sound at
  // the listener's own position plays at full volume, not at whatever its
  // channel had last.
  if (volume != 0 || IsPositionalSlot(audiopath)) {
    if (FAILED(state.paths[audiopath]->SetVolume(volume, 0))) return 0;
  }
  if (FAILED(segment->Play(kPlayFlags, state.paths[audiopath]))) return 0;
  // Recorded only once the segment has started, as update_segment compares against these values
  // and find_free_segment uses the time.
  state.volume[slot] = volume;
  state.startTime[slot] = timeGetTime();
  state.pan[slot] = pan;
  return 1;
}

// The slot number serves as the path number too, so this works for slots that have a path; a 2D
// slot is refused by ValidPath.
int32_t update_segment(int32_t slot, int32_t volume, int32_t pan, int32_t playing) {
  if (!state.open) return 0;
  if (!ValidSlot(slot, "update_segment") || !ValidPath(slot)) return 0;
  CMusicSegment* segment = state.segments[slot];
  if (!segment) return 0;
  if (!playing) {
    // Ends on the next beat, unlike Stop(0), which ends at once.
    segment->Stop(DMUS_SEGF_BEAT);
    return 1;
  }
  // Differences in 64 bits: recorded volumes may be far apart.
  int64_t volumeMove = int64_t{volume} - state.volume[slot];
  int64_t panMove = int64_t{pan} - state.pan[slot];
  // The change is measured from the values last applied, not last asked for, so slow drifts add up
  // until they count. With -1200 recorded, -1250 is passed over and -1251 is applied.
  if (volumeMove >= -kUpdateThreshold && volumeMove <= kUpdateThreshold && panMove >= -kUpdateThreshold &&
      panMove <= kUpdateThreshold) {
    return 1;
  }
  if (IsPositionalSlot(slot)) {
    if (!state.buffers[slot] || FAILED(state.buffers[slot]->SetPan(pan))) return 0;
  }
  if (FAILED(state.paths[slot]->SetVolume(volume, 0))) {
    Say("Failed update segment #%d.", slot);
    return 0;
  }
  state.volume[slot] = volume;
  state.pan[slot] = pan;
  Say("updated segment #%d.", slot);
  return 1;
}

int32_t clear_segment(int32_t slot) {
  if (!state.open) return 0;
  if (!ValidSlot(slot, "clear_segment")) return 0;
  ResetSlot(slot);
  return 1;
}

int32_t clear_sound_segments() {
  // Starts at 1 so that the music in slot 0 goes on.
  for (int32_t slot = 1; slot < kAudioSlots; ++slot) ResetSlot(slot);
  return 1;
}

// Searches first up to but not including end. The first slot that is empty or has gone quiet wins;
// failing that, `steal` gives the one started longest ago, and without it kAudioSlots means none.
int32_t find_free_segment(int32_t first, int32_t end, int32_t steal) {
  if (!state.open) return 0;
  if (first < 0 || end > kAudioSlots || first >= end) return kAudioSlots;
  uint32_t now = timeGetTime();
  int32_t best = first;
  for (int32_t i = first; i < end; ++i) {
    CMusicSegment* segment = state.segments[i];
    if (!segment) return i;
    // The unsigned difference stays right when timeGetTime wraps to 0: a start at 4294967000 and a
    // time of 100 are 396 ms apart.
    if (now - state.startTime[i] > kSlotBusyMs && !segment->IsPlaying()) return i;
    if (state.startTime[i] < state.startTime[best]) best = i;
  }
  return steal ? best : kAudioSlots;
}

int32_t play_music(const char* file) {
  if (!state.open || !file) return 0;
  std::string name(file);
  Say("play_music(%s)", name.c_str());
  if (!load_segment_wav_file(state.musicFolder.c_str(), name.c_str(), 0, 0)) {
    Say("...could not load music segment.");
    Say("...play_music() failed.");
    return 0;
  }
  // Looped, on slot 0 and path 0; volume 0 leaves the level of the shared path as it is.
  if (!play_segment(1, 0, 0, 0, 0)) {
    Say("...could not play music segment.");
    Say("...play_music() failed.");
    return 0;
  }
  state.musicFlag = 1;
  Say("...play_music() succeeded.");
  return 1;
}

int32_t stop_music() {
  if (!state.open) return 0;
  // Without clearing the flag, the next update_music would take the silence for ended music and
  // start the menu music.
  state.musicFlag = 0;
  clear_segment(0);
  return 1;
}

int32_t is_music_playing() {
  if (!state.open || !state.musicFlag) return 0;
  if (timeGetTime() - state.startTime[0] <= kMusicGraceMs) return 1;
  return is_segment_playing(0);
}

// To be called again and again. The flag says music is wanted; if it is set and nothing plays
// after the grace time, the menu music starts, whichever file played before.
int32_t update_music() {
  if (!state.open) return 0;
  if (state.musicFlag && !is_music_playing()) play_music(kMenuMusic);
  return 1;
}

int32_t is_segment_playing(int32_t slot) {
  if (!state.open) return 0;
  if (!ValidSlot(slot, "is_segment_playing")) return 0;
  CMusicSegment* segment = state.segments[slot];
  return segment && segment->IsPlaying() ? 1 : 0;
}

int32_t play_sound_2d(const char* file) {
  if (!state.open) return 0;
  // When all 2D slots are busy this gives kAudioSlots, which load_segment_wav_file refuses, so the
  // sound is dropped rather than cutting off another.
  int32_t slot = find_free_segment(kFirst2dSlot, kFirst2dSlot + state.channels2d, 0);
  if (!load_segment_wav_file(state.effectsFolder.c_str(), file, slot, 0)) return 0;
  return play_segment(0, slot, 0, 0, 0);
}

int32_t play_sound_3d(const char* file, int32_t distance, int32_t pan, int32_t loop, int32_t steal) {
  if (!state.open) return 0;
  // At 500 the volume is already -6000, or 60 dB down, so a single sound farther off is not
  // started. A loop is, since update_sound_3d can bring it nearer later.
  if (distance > kMaxSilentDistance && !loop) return kAudioSlots;
  // With 8 channels this searches slots 1 to 7, so stealing cannot take the music or a 2D slot.
  int32_t slot = find_free_segment(1, state.channels, steal);
  if (slot != kAudioSlots) {
    int32_t volume = static_cast<int32_t>(VolumeForDistance(distance));
    // The slot doubles as the path, giving the sound the volume and pan of its own channel.
    if (load_segment_wav_file(state.effectsFolder.c_str(), file, slot, slot)) {
      play_segment(loop, slot, slot, volume, pan);
    }
  }
  return slot;
}

// Returns 1 whenever the module is open, whether or not the slot took the change.
int32_t update_sound_3d(int32_t slot, int32_t distance, int32_t pan, int32_t playing) {
  if (!state.open) return 0;
  update_segment(slot, static_cast<int32_t>(VolumeForDistance(distance)), pan, playing);
  return 1;
}

int32_t stop_sound_3d(int32_t slot) {
  if (!state.open) return 0;
  // Slot 0 is left out, so the music cannot be stopped this way; stop_music does that and clears
  // its flag too.
  if (slot < 1 || slot > state.channels - 1) return 0;
  // The start time stays, so the slot still counts as busy until a second after its sound began.
  if (state.segments[slot]) state.segments[slot]->Stop(0);
  return 1;
}
