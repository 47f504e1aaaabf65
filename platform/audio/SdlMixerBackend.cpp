// The sound back end that plays through SDL_mixer: every voice is one mixer
// channel, volume on the channel, pan as a per-side attenuation. The stream
// (the video player's sound) has one more channel, outside the voices' group.
#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/win32/Debug.h"

namespace audio {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kOutputChunkFrames = 1024;
// Enough for every sound the game plays at once (30) with room for voices
// still fading out.
constexpr int kMixChannels = 64;
// The voices' channels are 0..kMixChannels-1, tagged as one group so that a
// new voice never takes the stream's channel, the one after them.
constexpr int kVoiceGroup = 1;
// Channel numbers start at 0, so this is index 64, and Open has to allocate kMixChannels + 1
// channels for it to exist.
constexpr int kStreamChannel = kMixChannels;

// Hundredths of a decibel to an amplitude factor.
double Gain(int32_t hundredthsDb) {
  // The divisor below is 20 dB per factor of ten, times 100 for hundredths: -600 gives 10^-0.3,
  // about 0.501. Values above 0 are held at 1.0, so a sound is never amplified.
  if (hundredthsDb <= kSilentVolume) return 0.0;
  if (hundredthsDb >= 0) return 1.0;
  return std::pow(10.0, hundredthsDb / 2000.0);
}

// The chunk points straight into `samples` and owns no copy, so the vector must not be resized or
// freed while the chunk exists. The destructor body runs before the members go, which gives the
// right order.
class SdlSound : public PreparedSound {
 public:
  ~SdlSound() override {
    // Halts any channel still playing it before the samples go.
    if (chunk) Mix_FreeChunk(chunk);
  }
  std::vector<uint8_t> samples;
  Mix_Chunk* chunk = nullptr;
  // Which opening of the device the samples were converted for; Start refuses a sound from another
  // one.
  uint32_t generation = 0;
};

class SdlMixerBackend : public AudioBackend {
 public:
  ~SdlMixerBackend() override { Close(); }

  bool Open() override {
    if (open_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Report("cannot start SDL audio", SDL_GetError());
      return false;
    }
    if (Mix_OpenAudio(kOutputRate, AUDIO_S16SYS, kOutputChannels, kOutputChunkFrames) != 0) {
      Report("cannot open the sound output", Mix_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // The mixer may settle on other values than those asked for, so Prepare and GetStreamFormat
    // work from what it reports here.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    rate_ = rate;
    format_ = format;
    channels_ = channels;
    Mix_AllocateChannels(kMixChannels + 1);
    Mix_GroupChannels(0, kMixChannels - 1, kVoiceGroup);
    // Owner 0 means that no voice has used the channel yet, which is why voice ids start at 1.
    owner_.assign(kMixChannels, 0);
    playingSound_.assign(kMixChannels, nullptr);
    voiceChannel_.clear();
    // Sounds prepared under an earlier opening may be in another format; the new number makes
    // Start turn them away.
    ++generation_;
    open_ = true;
    return true;
  }

  void Close() override {
    if (!open_) return;
    EndStream();
    // Playback stops before playingSound_ is cleared, because dropping the last reference frees
    // samples that a channel could still be reading.
    Mix_HaltChannel(-1);
    playingSound_.clear();
    owner_.clear();
    voiceChannel_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
  }

  // Converts the whole sound to the output format once, so that Start has no conversion to do.
  // Returns null when the device is closed, the wave is empty or SDL refuses it.
  std::shared_ptr<PreparedSound> Prepare(const WaveData& wave) override {
    if (!open_ || wave.FrameCount() == 0) return nullptr;
    SDL_AudioFormat from = wave.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(wave.channels), static_cast<int>(wave.samplesPerSecond),
                          format_, static_cast<Uint8>(channels_), rate_) < 0) {
      Report(("cannot convert " + wave.source).c_str(), SDL_GetError());
      return nullptr;
    }
    size_t length = wave.FrameCount() * static_cast<size_t>(wave.BytesPerFrame());
    // SDL converts in place and may need len_mult times the source size. The division keeps that
    // product within an int, the type SDL uses for lengths.
    if (cvt.len_mult < 1 || length > static_cast<size_t>(INT_MAX) / static_cast<size_t>(cvt.len_mult)) {
      Report(("cannot convert " + wave.source).c_str(), "too long");
      return nullptr;
    }
    auto sound = std::make_shared<SdlSound>();
    sound->samples.resize(length * static_cast<size_t>(cvt.len_mult));
    std::copy(wave.samples.begin(), wave.samples.begin() + static_cast<std::ptrdiff_t>(length), sound->samples.begin());
    cvt.buf = sound->samples.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
      Report(("cannot convert " + wave.source).c_str(), SDL_GetError());
      return nullptr;
    }
    // Without a conversion len_cvt holds no result, so the source length counts.
    size_t converted = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    sound->samples.resize(converted);
    // Made only after the last resize, since the chunk keeps this pointer.
    sound->chunk = Mix_QuickLoad_RAW(sound->samples.data(), static_cast<Uint32>(converted));
    if (!sound->chunk) {
      Report(("cannot prepare " + wave.source).c_str(), Mix_GetError());
      return nullptr;
    }
    sound->generation = generation_;
    return sound;
  }

  // Returns the new voice's id, or 0 when nothing was started.
  uint32_t Start(const std::shared_ptr<PreparedSound>& sound, int32_t loops, int32_t volume, int32_t pan) override {
    auto* s = dynamic_cast<SdlSound*>(sound.get());
    if (!open_ || !s || s->generation != generation_ || !s->chunk) return 0;
    // Gives an idle channel of the group or -1. With all 64 busy the new sound is dropped; no
    // playing voice is cut off.
    const int idle = Mix_GroupAvailable(kVoiceGroup);
    if (idle < 0) return 0;
    // The mixer counts repeats after the first pass: 0 plays once, 2 plays three times, -1 repeats
    // until stopped.
    int channel = Mix_PlayChannel(idle, s->chunk, loops < 0 ? -1 : loops);
    if (channel < 0 || channel >= kMixChannels) {
      if (channel >= 0) Mix_HaltChannel(channel);
      return 0;
    }
    // A voice that ended by itself leaves its map entry behind. Removing it when the channel is
    // reused keeps the map to at most one entry per channel.
    if (owner_[channel] != 0) voiceChannel_.erase(owner_[channel]);
    uint32_t id = nextId_++;
    // After a wrap 0 is skipped, as it stands for "no voice".
    if (nextId_ == 0) nextId_ = 1;
    owner_[channel] = id;
    // Replaces the reference to the channel's previous sound, which was held until now even if it
    // had long finished.
    playingSound_[channel] = sound;
    voiceChannel_[id] = channel;
    ApplyLevels(channel, volume, pan);
    return id;
  }

  void SetLevels(uint32_t voice, int32_t volume, int32_t pan) override {
    int channel = ChannelOf(voice);
    if (channel >= 0) ApplyLevels(channel, volume, pan);
  }

  // The voice keeps its channel while it fades, so IsPlaying stays true and Start does not pick
  // that channel until the fade ends. A fade time that does not fit an int halts at once.
  void Stop(uint32_t voice, uint32_t fadeMs) override {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    if (fadeMs > 0 && fadeMs < static_cast<uint32_t>(INT_MAX)) {
      Mix_FadeOutChannel(channel, static_cast<int>(fadeMs));
    } else {
      Mix_HaltChannel(channel);
    }
  }

  bool IsPlaying(uint32_t voice) override {
    int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
  }

  // Stream samples reach the mixer unconverted, so a format is offered only when the output is
  // native 16-bit.
  bool GetStreamFormat(PcmFormat* format) override {
    if (!open_ || !format || format_ != AUDIO_S16SYS) return false;
    *format = PcmFormat{rate_, channels_};
    return true;
  }

  uint32_t StartStream(std::shared_ptr<const PcmStream> pcm, size_t fromFrame) override {
    PcmFormat format;
    if (!pcm || !GetStreamFormat(&format) || !(pcm->format == format)) return 0;
    const size_t frames = pcm->FrameCount();
    if (fromFrame >= frames) return 0;
    // One second of stereo at 44,100 Hz is 44100 * 2 * 2 = 176,400 bytes.
    const size_t bytes = (frames - fromFrame) * static_cast<size_t>(format.channels) * sizeof(int16_t);
    if (bytes > UINT32_MAX) return 0;
    // Comes after the checks, so a request refused by them leaves the current stream playing.
    EndStream();
    // The mixer only reads the samples; QuickLoad just does not say so.
    auto* first = reinterpret_cast<Uint8*>(
        const_cast<int16_t*>(pcm->samples.data() + fromFrame * static_cast<size_t>(format.channels)));
    streamChunk_ = Mix_QuickLoad_RAW(first, static_cast<Uint32>(bytes));
    if (!streamChunk_) {
      Report("cannot prepare the stream", Mix_GetError());
      return 0;
    }
    Mix_Volume(kStreamChannel, MIX_MAX_VOLUME);
    if (Mix_PlayChannel(kStreamChannel, streamChunk_, 0) != kStreamChannel) {
      Report("cannot play the stream", Mix_GetError());
      EndStream();
      return 0;
    }
    // Moving the pointer does not move the samples, so the chunk's address stays valid for as long
    // as streamPcm_ holds them.
    streamPcm_ = std::move(pcm);
    streamId_ = nextStreamId_++;
    if (nextStreamId_ == 0) nextStreamId_ = 1;
    return streamId_;
  }

  void StopStream(uint32_t play) override {
    // Comparing ids keeps a late stop for an earlier play from ending the one that replaced it.
    if (open_ && play != 0 && play == streamId_) EndStream();
  }

  bool IsStreamPlaying(uint32_t play) override {
    return open_ && play != 0 && play == streamId_ && Mix_Playing(kStreamChannel) != 0;
  }

 private:
  // Halts the stream's channel and lets go of its PCM.
  void EndStream() {
    if (streamChunk_) {
      // The channel has to be silent before its chunk is freed and the PCM under it is released.
      Mix_HaltChannel(kStreamChannel);
      Mix_FreeChunk(streamChunk_);
      streamChunk_ = nullptr;
    }
    streamPcm_.reset();
    streamId_ = 0;
  }

  // Finds a voice's channel, or -1 if the device is closed or the channel has passed to a newer
  // voice. A finished voice still resolves until then.
  int ChannelOf(uint32_t voice) const {
    if (!open_) return -1;
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end() || owner_[it->second] != voice) return -1;
    return it->second;
  }

  static void ApplyLevels(int channel, int32_t volume, int32_t pan) {
    double gain = Gain(volume);
    // A volume of -600 becomes 0.501 * 128, rounded to 64.
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    // Positive pans attenuate the left side, negative ones the right.
    double left = pan > 0 ? Gain(-pan) : 1.0;
    double right = pan < 0 ? Gain(pan) : 1.0;
    // A pan of +600 gives 128 on the left and 255 on the right. A pan of 0 gives 255 on both,
    // which also clears what the channel's previous voice had set.
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(left * 255.0)),
                   static_cast<Uint8>(std::lround(right * 255.0)));
  }

  static void Report(const char* what, const char* why) {
    std::string text = std::string("Audio: ") + what + ": " + (why ? why : "") + "\n";
    OutputDebugStringA(text.c_str());
  }

  bool open_ = false;
  int rate_ = kOutputRate;
  SDL_AudioFormat format_ = AUDIO_S16SYS;
  int channels_ = kOutputChannels;
  uint32_t generation_ = 0;
  uint32_t nextId_ = 1;
  std::vector<uint32_t> owner_;                               // voice on each mixer channel
  std::vector<std::shared_ptr<PreparedSound>> playingSound_;  // kept alive while its channel may play
  std::unordered_map<uint32_t, int> voiceChannel_;
  std::shared_ptr<const PcmStream> streamPcm_;  // kept while its chunk may play
  Mix_Chunk* streamChunk_ = nullptr;
  uint32_t streamId_ = 0;
  uint32_t nextStreamId_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlMixerBackend() { return std::make_unique<SdlMixerBackend>(); }

}  // namespace audio
