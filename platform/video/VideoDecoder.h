#pragma once
// Platform-internal: one video file read by libavformat, its best video
// stream decoded by libavcodec on the calling thread, and each picture
// converted by libswscale into a caller's pixel buffer. Owns every libav
// object it makes.
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace video {

// Largest picture side accepted, as for DirectDraw surfaces.
constexpr int32_t kMaxPictureSide = 4096;

class Decoder {
 public:
  enum class Next { kPicture, kEnd, kError };
  enum class Layout { kBgra32, kRgb565 };

  Decoder() = default;
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Opens a host file; false (with a diagnostic) when it cannot be read, has
  // no video stream, no decoder for it, or a picture size outside
  // 1..kMaxPictureSide.
  bool Open(const std::string& hostPath);
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // 100-nanosecond units, always above 0.
  int64_t frameTime() const { return frameTime_; }

  // Decodes the next picture of the video stream.
  Next DecodeNext();
  // Converts the last decoded picture, scaled to width x height, into
  // `pixels` (rows `pitch` bytes apart). False when no picture is held or
  // the conversion cannot be set up.
  bool Convert(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, Layout layout);
  // Back to the first picture. Nothing happens while nothing was read since
  // opening: some containers give what the decoder needs (a palette) only
  // with the first packet, and a seek would skip past it.
  bool Rewind();

 private:
  void Close();

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  std::vector<uint8_t> staging_;  // 32-bit picture before packing to 16 bits
  int32_t streamIndex_ = -1;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int64_t frameTime_ = 0;
  bool draining_ = false;
  bool holdsPicture_ = false;
  bool readSinceOpen_ = false;
};

}  // namespace video
