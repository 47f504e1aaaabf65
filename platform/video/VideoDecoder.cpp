/*
 * Reads packets from one open file, feeds those of the chosen video stream to the decoder and
 * hands out one picture per call. Open must succeed first; then DecodeNext leaves a picture in
 * frame_, Convert scales it into the caller's pixels, and Rewind starts over. holdsPicture_ links
 * decoding to conversion, draining_ marks that the file has run out, and readSinceOpen_ tells
 * Rewind whether there is anything to undo.
 */
#include "platform/video/VideoDecoder.h"

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "platform/win32/Debug.h"

namespace video {

namespace {

constexpr int64_t kDecoderUnitsPerSecond = 10000000;  // 100 ns
constexpr int64_t kFallbackFrameTime = kDecoderUnitsPerSecond / 25;

void Diagnostic(const std::string& text) { OutputDebugStringA(("Video: " + text + "\n").c_str()); }

// libav's own messages would go to stderr; ours go to the debugger output.
void QuietLibav() {
  static const bool done = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)done;
}

// A frame lasts den/num seconds: a rate of 30000/1001 gives 10000000 * 1001 / 30000, rounded to
// 333667 units. The average rate is preferred, and r_frame_rate stands in when it is not positive.
int64_t FrameTimeOf(const AVStream* stream) {
  AVRational rate = stream->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return kFallbackFrameTime;
  const int64_t t = av_rescale(kDecoderUnitsPerSecond, rate.den, rate.num);
  // An absurd rate such as 30000000 per second rounds to 0, which would break the promise that
  // frameTime() is above 0.
  return t > 0 ? t : kFallbackFrameTime;
}

}  // namespace

Decoder::~Decoder() { Close(); }

// Works on a half-opened decoder too: the libav free calls accept null and reset the pointers, so
// Open can call it from any failing step.
void Decoder::Close() {
  sws_freeContext(scaler_);
  scaler_ = nullptr;
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&codec_);
  if (format_) avformat_close_input(&format_);
  streamIndex_ = -1;
  holdsPicture_ = false;
  draining_ = false;
  readSinceOpen_ = false;
}

bool Decoder::Open(const std::string& hostPath) {
  QuietLibav();
  // Whatever was open before is dropped, even if the new file then fails to open.
  Close();
  // Only the file protocol: a name is never taken as a URL.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // With the prefix, a colon inside the name is not read as the end of a protocol name.
  const std::string url = "file:" + hostPath;
  const int opened = avformat_open_input(&format_, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    format_ = nullptr;
    Diagnostic("cannot open " + hostPath);
    return false;
  }
  if (avformat_find_stream_info(format_, nullptr) < 0) {
    Diagnostic("no stream information in " + hostPath);
    Close();
    return false;
  }
  const AVCodec* codec = nullptr;
  streamIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (streamIndex_ < 0 || !codec) {
    Diagnostic("no decodable video stream in " + hostPath);
    Close();
    return false;
  }
  const AVStream* stream = format_->streams[streamIndex_];
  const int32_t w = stream->codecpar->width;
  const int32_t h = stream->codecpar->height;
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
    Diagnostic("picture size out of range in " + hostPath);
    Close();
    return false;
  }
  codec_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!codec_ || !frame_ || !packet_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0) {
    Diagnostic("out of memory opening " + hostPath);
    Close();
    return false;
  }
  codec_->thread_count = 1;  // decoding stays on the calling thread
  if (avcodec_open2(codec_, codec, nullptr) < 0) {
    Diagnostic("cannot start the decoder for " + hostPath);
    Close();
    return false;
  }
  // Set last, once nothing can fail any more.
  width_ = w;
  height_ = h;
  frameTime_ = FrameTimeOf(stream);
  return true;
}

// Asks the decoder for a picture first and reads another packet only when it wants more input,
// since one packet may yield no picture or several.
Decoder::Next Decoder::DecodeNext() {
  if (!codec_) return Next::kError;
  // Receiving overwrites frame_, so the old picture is given up before the outcome is known.
  holdsPicture_ = false;
  for (;;) {
    int result = avcodec_receive_frame(codec_, frame_);
    if (result == 0) {
      // A stream can change its size part way, so the check made in Open is repeated on the
      // decoded picture.
      if (frame_->width <= 0 || frame_->height <= 0 || frame_->width > kMaxPictureSide ||
          frame_->height > kMaxPictureSide) {
        Diagnostic("picture of a size out of range");
        return Next::kError;
      }
      holdsPicture_ = true;
      return Next::kPicture;
    }
    if (result == AVERROR_EOF) return Next::kEnd;
    if (result != AVERROR(EAGAIN)) {
      Diagnostic("a picture cannot be decoded");
      return Next::kError;
    }
    if (draining_) return Next::kEnd;
    readSinceOpen_ = true;
    result = av_read_frame(format_, packet_);
    if (result < 0) {
      // The end of the file, or a file cut short: what is decoded so far
      // still comes out.
      draining_ = true;
      // A null packet starts draining: later receives return the delayed pictures, then
      // AVERROR_EOF.
      avcodec_send_packet(codec_, nullptr);
      continue;
    }
    if (packet_->stream_index != streamIndex_) {
      av_packet_unref(packet_);
      continue;
    }
    result = avcodec_send_packet(codec_, packet_);
    // Released before the result is looked at, so the error return below leaks nothing; the
    // decoder holds its own reference.
    av_packet_unref(packet_);
    if (result < 0 && result != AVERROR(EAGAIN)) {
      Diagnostic("broken picture data");
      return Next::kError;
    }
  }
}

// The picture stays held afterwards, so it can be converted again at another size or layout.
bool Decoder::Convert(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, Layout layout) {
  if (!holdsPicture_ || !pixels || width <= 0 || height <= 0) return false;
  // The old scaler is reused while sizes and pixel format stay the same, and otherwise replaced.
  scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                 width, height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  if (!scaler_) {
    Diagnostic("no conversion for the picture format");
    return false;
  }
  // 16-bit pictures are packed from 32 bits here: libswscale's own 16-bit
  // output dithers and bleeds colour at edges.
  const bool pack = layout == Layout::kRgb565;
  const int32_t stride = pack ? width * 4 : pitch;
  if (pack) staging_.resize(static_cast<size_t>(stride) * static_cast<size_t>(height));
  uint8_t* planes[4] = {pack ? staging_.data() : pixels, nullptr, nullptr, nullptr};
  int strides[4] = {stride, 0, 0, 0};
  if (sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides) != height) return false;
  if (pack) {
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* in = staging_.data() + static_cast<size_t>(y) * stride;
      // The offset is signed, so a negative pitch (rows stored bottom up) works.
      uint8_t* out = pixels + static_cast<ptrdiff_t>(y) * pitch;
      for (int32_t x = 0; x < width; ++x, in += 4, out += 2) {
        // Bytes come as blue, green, red, alpha. Red 255, green 128, blue 0 gives 31 << 11 | 32 <<
        // 5 | 0 = 0xFC00, stored low byte first as 00 FC.
        const uint16_t p = static_cast<uint16_t>(((in[2] >> 3) << 11) | ((in[1] >> 2) << 5) | (in[0] >> 3));
        out[0] = static_cast<uint8_t>(p & 0xFF);
        out[1] = static_cast<uint8_t>(p >> 8);
      }
    }
  }
  return true;
}

bool Decoder::Rewind() {
  if (!format_ || !codec_) return false;
  if (!readSinceOpen_) return true;
  // If seeking in the video stream fails, a second try lets the demuxer pick any position at or
  // before time 0.
  if (av_seek_frame(format_, streamIndex_, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(format_, -1, INT64_MIN, 0, 0, 0) < 0) {
    Diagnostic("cannot go back to the start");
    return false;
  }
  // Drops pictures from before the seek and ends draining; without it a decoder that had reached
  // its end would keep reporting the end.
  avcodec_flush_buffers(codec_);
  draining_ = false;
  holdsPicture_ = false;
  return true;
}

}  // namespace video
