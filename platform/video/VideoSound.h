#pragma once
// Platform-internal: the sound of a video file, read by libavformat, decoded
// whole by libavcodec on the calling thread and converted by libswresample
// into PCM of the sound output's stream format, ready to hand to
// audio::AudioBackend::StartStream. Videos are short, so the whole track is
// decoded at once, up to kMaxVideoSoundBytes of PCM.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace video {

// About three minutes of 44.1 kHz stereo; what lies beyond is not kept.
inline constexpr size_t kMaxVideoSoundBytes = size_t{32} << 20;

// The best sound stream of a host file as PCM in `format`. Null, with a
// "Video: " diagnostic, when the file has no sound stream, no decoder for it,
// or nothing of it decodes; packets that cannot be decoded are skipped, and
// sound past `maxBytes` of PCM is dropped, each with a diagnostic.
std::shared_ptr<const audio::PcmStream> DecodeVideoSound(const std::string& hostPath, const audio::PcmFormat& format,
                                                         size_t maxBytes = kMaxVideoSoundBytes);

}  // namespace video
