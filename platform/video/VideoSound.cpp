/*
 * Turns the sound track of a video file into one block of 16-bit PCM in a requested format.
 * DecodeVideoSound makes a SoundDecoding and runs it once: packets are read, decoded into frames,
 * resampled and appended to pcm_, then the resampler's remainder is flushed. Damaged pieces are
 * counted in broken_ and passed over, while full_ stops all the loops once the size limit is hit.
 * The libav objects live in a SoundReader, whose destructor frees them on success and failure
 * alike.
 */
#include "platform/video/VideoSound.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include "platform/win32/Debug.h"

namespace video {

namespace {

// Limits on what a file may claim before anything is decoded: no real
// video's sound is outside them, and they keep the conversion's buffers
// small.
constexpr int32_t kMinSoundRate = 1000;
constexpr int32_t kMaxSoundRate = 384000;
constexpr int32_t kMaxSoundChannels = 16;

void SoundDiagnostic(const std::string& text) { OutputDebugStringA(("Video: " + text + "\n").c_str()); }

// The libav objects of one decoding, freed whatever way it ends.
struct SoundReader {
  // Members start out null or empty, so this also works when opening stopped half way.
  ~SoundReader() {
    swr_free(&resampler);
    av_channel_layout_uninit(&inLayout);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) avformat_close_input(&format);
  }

  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwrContext* resampler = nullptr;
  // What the resampler was set up for.
  AVChannelLayout inLayout{};
  int32_t inRate = 0;
  int32_t inSampleFormat = -1;
};

// Good for a single Run: the PCM, the counters and the open file are not reset afterwards.
class SoundDecoding {
 public:
  SoundDecoding(const std::string& hostPath, const audio::PcmFormat& format, size_t maxBytes)
      : path_(hostPath), out_(format), maxBytes_(maxBytes) {
    pcm_ = std::make_shared<audio::PcmStream>();
    pcm_->format = format;
  }

  std::shared_ptr<const audio::PcmStream> Run() {
    // The output format is checked before the file is touched, because Append divides by the
    // channel count and the resampler is built from both values.
    if (out_.samplesPerSecond < kMinSoundRate || out_.samplesPerSecond > kMaxSoundRate || out_.channels < 1 ||
        out_.channels > kMaxSoundChannels) {
      SoundDiagnostic("the sound output's format cannot be made; " + path_ + " plays silent");
      return nullptr;
    }
    if (!OpenStream()) return nullptr;
    while (!full_) {
      if (av_read_frame(r_.format, r_.packet) < 0) {
        // The end of the file, or a file cut short: what is there is kept.
        avcodec_send_packet(r_.codec, nullptr);
        ReceiveFrames();
        break;
      }
      if (r_.packet->stream_index == streamIndex_) {
        // A refused packet is counted, but the loop goes on, so one bad packet does not silence
        // the rest. Frames are collected after each send, which leaves the decoder ready for the
        // next packet.
        if (avcodec_send_packet(r_.codec, r_.packet) < 0) ++broken_;
        ReceiveFrames();
      }
      // Packets of other streams are released here too.
      av_packet_unref(r_.packet);
    }
    Flush();
    if (broken_ > 0) SoundDiagnostic(std::to_string(broken_) + " pieces of the sound of " + path_ + " cannot be decoded");
    if (full_) {
      SoundDiagnostic("the sound of " + path_ + " is longer than " + std::to_string(maxBytes_) +
                 " bytes of samples; the rest is not played");
    }
    // Also reached when maxBytes_ is too small for even one sample per channel.
    if (pcm_->FrameCount() == 0) {
      SoundDiagnostic("the sound of " + path_ + " cannot be decoded; it plays silent");
      return nullptr;
    }
    // Growing the vector piece by piece can leave spare capacity, and the caller may keep the PCM
    // for long.
    pcm_->samples.shrink_to_fit();
    return pcm_;
  }

 private:
  // Returns false at the first step that fails and leaves the cleanup to r_'s destructor.
  bool OpenStream() {
    // Only the file protocol: a name is never taken as a URL.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + path_;
    const int opened = avformat_open_input(&r_.format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
      r_.format = nullptr;
      SoundDiagnostic("cannot open " + path_ + " for its sound");
      return false;
    }
    if (avformat_find_stream_info(r_.format, nullptr) < 0) {
      SoundDiagnostic("no stream information in " + path_ + "; it plays silent");
      return false;
    }
    const AVCodec* codec = nullptr;
    streamIndex_ = av_find_best_stream(r_.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    // A file without sound is told apart from one whose sound has no decoder, so that the
    // diagnostic names the right cause.
    if (streamIndex_ == AVERROR_STREAM_NOT_FOUND) {
      SoundDiagnostic(path_ + " has no sound; it plays silent");
      return false;
    }
    if (streamIndex_ < 0 || !codec) {
      SoundDiagnostic("no decoder for the sound of " + path_ + "; it plays silent");
      return false;
    }
    const AVCodecParameters* par = r_.format->streams[streamIndex_]->codecpar;
    // These are the container's claims; Resampler checks the values again on decoded frames, which
    // may differ.
    if (par->sample_rate < kMinSoundRate || par->sample_rate > kMaxSoundRate || par->ch_layout.nb_channels < 1 ||
        par->ch_layout.nb_channels > kMaxSoundChannels) {
      SoundDiagnostic("the sound of " + path_ + " has a rate or channel count out of range; it plays silent");
      return false;
    }
    r_.codec = avcodec_alloc_context3(codec);
    r_.frame = av_frame_alloc();
    r_.packet = av_packet_alloc();
    if (!r_.codec || !r_.frame || !r_.packet || avcodec_parameters_to_context(r_.codec, par) < 0) {
      SoundDiagnostic("out of memory reading the sound of " + path_);
      return false;
    }
    r_.codec->thread_count = 1;  // decoding stays on the calling thread
    if (avcodec_open2(r_.codec, codec, nullptr) < 0) {
      SoundDiagnostic("cannot start the sound decoder for " + path_ + "; it plays silent");
      return false;
    }
    return true;
  }

  // Empties the decoder: AVERROR(EAGAIN) means it needs another packet, AVERROR_EOF that draining
  // is done. A frame that cannot be converted counts as broken and the next one is tried.
  void ReceiveFrames() {
    while (!full_) {
      const int result = avcodec_receive_frame(r_.codec, r_.frame);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
      if (result < 0) {
        ++broken_;
        return;
      }
      if (!Convert(r_.frame)) ++broken_;
      av_frame_unref(r_.frame);
    }
  }

  // (Re)makes the resampler when a frame's format differs from the last.
  bool Resampler(const AVFrame* frame) {
    const int32_t channels = frame->ch_layout.nb_channels;
    if (frame->sample_rate < kMinSoundRate || frame->sample_rate > kMaxSoundRate || channels < 1 ||
        channels > kMaxSoundChannels || frame->nb_samples < 0) {
      return false;
    }
    AVChannelLayout layout{};
    // A frame that states just a channel count gets the default layout for it, so 2 channels
    // become stereo.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&layout, channels);
    } else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0) {
      return false;
    }
    if (r_.resampler && r_.inRate == frame->sample_rate && r_.inSampleFormat == frame->format &&
        av_channel_layout_compare(&r_.inLayout, &layout) == 0) {
      // The copy was needed for the comparison alone; the resampler keeps using the layout stored
      // earlier.
      av_channel_layout_uninit(&layout);
      return true;
    }
    // A change of format part way: what the old resampler holds back is lost.
    swr_free(&r_.resampler);
    av_channel_layout_uninit(&r_.inLayout);
    // Ownership of the layout passes to r_ by this plain copy, so the local one must not be
    // uninitialised as well.
    r_.inLayout = layout;
    r_.inRate = frame->sample_rate;
    r_.inSampleFormat = frame->format;
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, out_.channels);
    const int made =
        swr_alloc_set_opts2(&r_.resampler, &outLayout, AV_SAMPLE_FMT_S16, out_.samplesPerSecond, &r_.inLayout,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    if (made < 0 || swr_init(r_.resampler) < 0) {
      // With the pointer null again, the next frame tries a new setup instead of matching the
      // stored format.
      swr_free(&r_.resampler);
      return false;
    }
    return true;
  }

  // Resampler must come first, as Append uses r_.resampler without checking it.
  bool Convert(const AVFrame* frame) {
    if (!Resampler(frame)) return false;
    return Append(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  }

  // Runs `count` input frames (none to drain) through the resampler onto
  // the PCM, up to the size limit.
  bool Append(const uint8_t** input, int32_t count) {
    // An upper bound in sample frames (one sample per channel), counting what the resampler
    // already holds; the vector is enlarged by this much and cut back after the conversion.
    int room = swr_get_out_samples(r_.resampler, count);
    if (room < 0) return false;
    if (room == 0) return true;
    const size_t channels = static_cast<size_t>(out_.channels);
    std::vector<int16_t>& samples = pcm_->samples;
    const size_t had = samples.size();
    // Never more room than the size limit leaves: a damaged file may state
    // a frame of any length.
    const size_t limit = maxBytes_ / sizeof(int16_t) / channels * channels;
    // Counted in frames, like room, while had and limit count single samples.
    const size_t left = had < limit ? (limit - had) / channels : 0;
    if (static_cast<size_t>(room) > left) {
      full_ = true;
      room = static_cast<int>(left);
      // Being full is not a failure, so the frame is not counted as broken.
      if (room == 0) return true;
    }
    samples.resize(had + static_cast<size_t>(room) * channels);
    auto* at = reinterpret_cast<uint8_t*>(samples.data() + had);
    const int made = swr_convert(r_.resampler, &at, room, input, count);
    // Drops the part that was not filled; after an error the vector returns to its old length.
    samples.resize(had + static_cast<size_t>(made > 0 ? made : 0) * channels);
    return made >= 0;
  }

  // What the resampler still holds after the last frame.
  void Flush() {
    if (!r_.resampler || full_) return;
    for (int32_t round = 0; round < 16 && !full_; ++round) {
      const size_t had = pcm_->samples.size();
      if (!Append(nullptr, 0) || pcm_->samples.size() == had) return;
    }
  }

  std::string path_;
  audio::PcmFormat out_;
  size_t maxBytes_;
  std::shared_ptr<audio::PcmStream> pcm_;
  SoundReader r_;
  int32_t streamIndex_ = -1;
  int32_t broken_ = 0;
  bool full_ = false;
};

}  // namespace

std::shared_ptr<const audio::PcmStream> DecodeVideoSound(const std::string& hostPath, const audio::PcmFormat& format,
                                                         size_t maxBytes) {
  av_log_set_level(AV_LOG_QUIET);  // libav's own messages would go to stderr
  // The PCM is shared, so it outlives this temporary object, whose libav objects are freed at the
  // end of the statement.
  return SoundDecoding(hostPath, format, maxBytes).Run();
}

}  // namespace video
