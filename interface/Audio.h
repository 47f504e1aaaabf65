#pragma once
// The audio engine: plain functions over one module state that play every
// sound of the game from .wav files. Thirty segment slots share 24 channels
// (audiopaths):
//   slot 0         music or the battle's ambience loop, on path 0;
//   slots 1..23    positional sounds, each on its own path, whose volume and
//                  pan the caller sets (hundredths of a decibel);
//   slots 24..29   interface sounds, on path 0, without volume or pan;
//   slot 30        "no slot".
// It knows nothing of positions; SoundPlayer turns them into volume and pan.
// Every play loads its file again. Messages go to the debugger output only
// while the debug flag given to open_audio is set. While the module is not
// open every function does nothing and returns 0 (clear_sound_segments
// excepted), so a machine without sound, music files or a music folder runs
// silently.
//
// Results are 1 (done) or 0 (not done) unless said otherwise.
#include <cstdint>

#include "platform/win32/Types.h"

inline constexpr int32_t kAudioSlots = 30;  // also the "no slot" result
inline constexpr int32_t kAudioMaxChannels = 24;
inline constexpr int32_t kAudio2dChannels = 6;
inline constexpr int32_t kFirst2dSlot = 24;
inline constexpr int32_t kClearedSegmentVolume = -99999;

// Opens the module: `channels` (clamped to 2..24) audiopaths, the music and
// effects folders (game paths, such as "Data\Music" and "Data\Effects"), and
// optionally a first music file to start. Fails, leaving the module closed,
// for an empty folder name, no "music*.wav" in the music folder, or no sound
// output.
int32_t open_audio(HWND window, int32_t channels, const char* musicFolder, const char* effectsFolder,
                   const char* firstMusicFile, int32_t debug);
// Stops and releases everything; the module is closed afterwards.
int32_t close_audio();
// Counts the "music*.wav" files of the music folder; returns the count.
int32_t get_number_of_music_files();

// Loads folder + "\" + file into `slot` (0..29) for `audiopath` (0..23),
// replacing what the slot held.
int32_t load_segment_wav_file(const char* folder, const char* file, int32_t slot, int32_t audiopath);
// Plays the slot's segment on `audiopath`, looping or once; pan goes on the
// slot's buffer for slots 1..23; volume 0 leaves path 0's volume alone.
int32_t play_segment(int32_t loop, int32_t slot, int32_t audiopath, int32_t volume, int32_t pan);
// Moves a playing slot (0..23) to a new volume and pan when either moved by
// more than 50, or stops it at the next beat when `playing` is 0.
int32_t update_segment(int32_t slot, int32_t volume, int32_t pan, int32_t playing);
// Stops the slot at once and forgets its start time, volume and pan.
int32_t clear_segment(int32_t slot);
// clear_segment for slots 1..29, also while the module is closed.
int32_t clear_sound_segments();
// A slot in first..end-1 for a new sound: the first empty one or the first
// that started more than 1000 ms ago and has ended; else the one started
// earliest when `steal` is set, else 30.
int32_t find_free_segment(int32_t first, int32_t end, int32_t steal);

// Music on slot 0, looping, from the music folder.
int32_t play_music(const char* file);
int32_t stop_music();
// Music was started and not stopped, and it plays or started at most 6000 ms ago.
int32_t is_music_playing();
// Starts "music0.wav" again when the music was started and is not playing.
int32_t update_music();
int32_t is_segment_playing(int32_t slot);

// An interface sound from the effects folder on a free slot of 24..29.
int32_t play_sound_2d(const char* file);
// A positional sound from the effects folder at a volume of distance x -12
// hundredths of a decibel. Returns the slot chosen (also when the file could
// not be played), or 30: nothing free, or farther than 500 without loop.
int32_t play_sound_3d(const char* file, int32_t distance, int32_t pan, int32_t loop, int32_t steal);
int32_t update_sound_3d(int32_t slot, int32_t distance, int32_t pan, int32_t playing);
// Stops a positional slot at once.
int32_t stop_sound_3d(int32_t slot);
