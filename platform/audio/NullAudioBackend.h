#pragma once
// Platform-internal: the sound back end that plays nothing and records every
// voice with its levels, so tests check what would be heard without a sound
// device. A voice counts as playing from its start until its sound's length
// (times its passes) has gone by on the millisecond timer (timeGetTime, which
// tests drive with platform::SetTestClock), or until it is stopped. Stream
// plays are recorded the same way, with the PCM they were given.
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace audio {

struct NullVoice {
  uint32_t id = 0;
  std::string source;  // the file the sound came from
  int32_t loops = 0;   // as given to Start
  int32_t volume = 0;  // current levels
  int32_t pan = 0;
  uint32_t startMs = 0;     // timeGetTime at the start
  uint32_t durationMs = 0;  // one pass
  bool stopped = false;
  uint32_t stopMs = 0;                 // when a stop takes effect (after its fade)
  std::vector<int32_t> volumeHistory;  // every volume it had, first to last
};

struct NullStreamPlay {
  uint32_t id = 0;
  std::shared_ptr<const PcmStream> pcm;
  size_t fromFrame = 0;
  uint32_t startMs = 0;
  uint32_t durationMs = 0;  // of the frames from fromFrame to the end
  bool stopped = false;     // stopped, replaced or the output closed
  uint32_t stopMs = 0;
};

class NullAudioBackend : public AudioBackend {
 public:
  bool Open() override;
  void Close() override;
  std::shared_ptr<PreparedSound> Prepare(const WaveData& wave) override;
  uint32_t Start(const std::shared_ptr<PreparedSound>& sound, int32_t loops, int32_t volume, int32_t pan) override;
  void SetLevels(uint32_t voice, int32_t volume, int32_t pan) override;
  void Stop(uint32_t voice, uint32_t fadeMs) override;
  bool IsPlaying(uint32_t voice) override;
  bool GetStreamFormat(PcmFormat* format) override;
  uint32_t StartStream(std::shared_ptr<const PcmStream> pcm, size_t fromFrame) override;
  void StopStream(uint32_t play) override;
  bool IsStreamPlaying(uint32_t play) override;

  // Test controls: make Open or Start fail; end a voice as if the output
  // had dropped it.
  bool failOpen = false;
  bool failStart = false;
  void Lose(uint32_t voice);
  // The output format the stream takes (a test may change it while closed).
  PcmFormat streamFormat{44100, 2};

  bool isOpen() const { return open_; }
  int32_t openCount() const { return openCount_; }
  // Every voice started, oldest first.
  const std::vector<NullVoice>& voices() const { return voices_; }
  const NullVoice* Find(uint32_t voice) const;
  // The newest voice, null when none was started.
  const NullVoice* Last() const { return voices_.empty() ? nullptr : &voices_.back(); }
  // Voices playing now.
  std::vector<const NullVoice*> Playing();
  // Every stream play, oldest first; null when none was started.
  const std::vector<NullStreamPlay>& streamPlays() const { return streamPlays_; }
  const NullStreamPlay* LastStreamPlay() const { return streamPlays_.empty() ? nullptr : &streamPlays_.back(); }

 private:
  NullVoice* FindMutable(uint32_t voice);
  bool VoicePlaying(const NullVoice& v) const;
  bool StreamPlaying(const NullStreamPlay& p) const;
  void EndStream(NullStreamPlay& p, uint32_t now);

  bool open_ = false;
  int32_t openCount_ = 0;
  uint32_t generation_ = 0;
  uint32_t nextId_ = 1;
  std::vector<NullVoice> voices_;
  uint32_t nextStreamId_ = 1;
  std::vector<NullStreamPlay> streamPlays_;
};

// Selects a new null back end and returns it (owned by the selection).
// Null while the output is open.
NullAudioBackend* UseNullAudioBackend();

}  // namespace audio
