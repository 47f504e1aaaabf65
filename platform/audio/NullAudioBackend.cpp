/*
 * Simulates a sound output on the millisecond timer: each start is recorded, and whether it still
 * plays is worked out on demand from its start time, length and stop time. Records stay in their
 * lists after they end, and ids count up from 1. Each successful Open begins a new generation,
 * which ties prepared sounds to the output they were made for.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/win32/Time.h"

namespace audio {

namespace {

class NullSound : public PreparedSound {
 public:
  NullSound(std::string source, uint32_t durationMs, uint32_t generation)
      : source(std::move(source)), durationMs(durationMs), generation(generation) {}
  std::string source;
  uint32_t durationMs;
  uint32_t generation;
};

}  // namespace

bool NullAudioBackend::Open() {
  if (failOpen || open_) return false;
  open_ = true;
  ++openCount_;
  // A sound prepared in generation 1 is refused by Start in generation 2, as Close ends its use.
  ++generation_;
  return true;
}

void NullAudioBackend::Close() {
  uint32_t now = timeGetTime();
  for (NullVoice& v : voices_) {
    // A fading voice still counts as playing, so its stop is brought forward to now; voices that
    // already ended keep their record.
    if (VoicePlaying(v)) {
      v.stopped = true;
      v.stopMs = now;
    }
  }
  for (NullStreamPlay& p : streamPlays_) EndStream(p, now);
  open_ = false;
}

std::shared_ptr<PreparedSound> NullAudioBackend::Prepare(const WaveData& wave) {
  if (!open_ || wave.FrameCount() == 0) return nullptr;
  return std::make_shared<NullSound>(wave.source, wave.DurationMs(), generation_);
}

uint32_t NullAudioBackend::Start(const std::shared_ptr<PreparedSound>& sound, int32_t loops, int32_t volume,
                                 int32_t pan) {
  // The cast gives null both for an empty pointer and for another back end's sound; neither
  // starts.
  auto* s = dynamic_cast<NullSound*>(sound.get());
  if (!open_ || failStart || !s || s->generation != generation_) return 0;
  NullVoice v;
  v.id = nextId_++;
  v.source = s->source;
  v.loops = loops;
  v.volume = volume;
  v.pan = pan;
  v.startMs = timeGetTime();
  v.durationMs = s->durationMs;
  v.volumeHistory.push_back(volume);
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void NullAudioBackend::SetLevels(uint32_t voice, int32_t volume, int32_t pan) {
  NullVoice* v = FindMutable(voice);
  if (!v || !VoicePlaying(*v)) return;
  v->volume = volume;
  v->pan = pan;
  v->volumeHistory.push_back(volume);
}

void NullAudioBackend::Stop(uint32_t voice, uint32_t fadeMs) {
  NullVoice* v = FindMutable(voice);
  if (!v || !VoicePlaying(*v)) return;
  v->stopped = true;
  // With a fade the stop lies in the future, and the voice counts as playing until then.
  v->stopMs = timeGetTime() + fadeMs;
}

void NullAudioBackend::Lose(uint32_t voice) { Stop(voice, 0); }

bool NullAudioBackend::IsPlaying(uint32_t voice) {
  const NullVoice* v = Find(voice);
  return v && VoicePlaying(*v);
}

const NullVoice* NullAudioBackend::Find(uint32_t voice) const {
  for (const NullVoice& v : voices_) {
    // Points into voices_, so a later Start can invalidate it when the vector grows.
    if (v.id == voice) return &v;
  }
  return nullptr;
}

NullVoice* NullAudioBackend::FindMutable(uint32_t voice) { return const_cast<NullVoice*>(Find(voice)); }

std::vector<const NullVoice*> NullAudioBackend::Playing() {
  std::vector<const NullVoice*> out;
  for (const NullVoice& v : voices_) {
    if (VoicePlaying(v)) out.push_back(&v);
  }
  return out;
}

bool NullAudioBackend::VoicePlaying(const NullVoice& v) const {
  // Unsigned subtraction survives the timer's wrap: a start at 0xFFFFFFF0 read at 0x10 gives 32
  // ms.
  uint32_t elapsed = timeGetTime() - v.startMs;
  if (v.stopped && elapsed >= v.stopMs - v.startMs) return false;
  if (v.loops == kLoopForever) return true;
  // Loops are extra passes: 500 ms with loops 2 lasts 1500 ms. The product is 64-bit so that large
  // counts do not overflow.
  uint64_t length = uint64_t{v.durationMs} * (static_cast<uint64_t>(v.loops < 0 ? 0 : v.loops) + 1);
  return elapsed < length;
}

bool NullAudioBackend::GetStreamFormat(PcmFormat* format) {
  if (!open_ || !format) return false;
  *format = streamFormat;
  return true;
}

uint32_t NullAudioBackend::StartStream(std::shared_ptr<const PcmStream> pcm, size_t fromFrame) {
  // Every refusal comes before EndStream, so a failed call leaves the current play running.
  if (!open_ || failStart || !pcm || !(pcm->format == streamFormat) || fromFrame >= pcm->FrameCount()) return 0;
  const uint32_t now = timeGetTime();
  for (NullStreamPlay& p : streamPlays_) EndStream(p, now);
  NullStreamPlay play;
  play.id = nextStreamId_++;
  play.fromFrame = fromFrame;
  play.startMs = now;
  // With 88200 frames at 44100 a second, starting from frame 44100 leaves 1000 ms.
  play.durationMs = static_cast<uint32_t>(uint64_t{pcm->FrameCount() - fromFrame} * 1000u /
                                          static_cast<uint64_t>(pcm->format.samplesPerSecond));
  // Moved last, as the checks and the duration read through pcm.
  play.pcm = std::move(pcm);
  streamPlays_.push_back(std::move(play));
  return streamPlays_.back().id;
}

void NullAudioBackend::StopStream(uint32_t play) {
  for (NullStreamPlay& p : streamPlays_) {
    if (p.id == play) EndStream(p, timeGetTime());
  }
}

bool NullAudioBackend::IsStreamPlaying(uint32_t play) {
  for (const NullStreamPlay& p : streamPlays_) {
    if (p.id == play) return StreamPlaying(p);
  }
  return false;
}

bool NullAudioBackend::StreamPlaying(const NullStreamPlay& p) const {
  return !p.stopped && timeGetTime() - p.startMs < p.durationMs;
}

void NullAudioBackend::EndStream(NullStreamPlay& p, uint32_t now) {
  // A play that ran out by itself is not marked stopped, and a first stop time is never
  // overwritten.
  if (!StreamPlaying(p)) return;
  p.stopped = true;
  p.stopMs = now;
}

NullAudioBackend* UseNullAudioBackend() {
  auto backend = std::make_unique<NullAudioBackend>();
  // Taken before the move empties the pointer. It stays valid until another back end is selected.
  NullAudioBackend* raw = backend.get();
  if (!SetBackend(std::move(backend))) return nullptr;
  return raw;
}

}  // namespace audio
