#pragma once
// TQ_Util::Video: one video file (an intro or battle-outcome video in the
// video folder) played through the multimedia-stream interfaces. The screen
// showing it adds its frame time with Advance every update and calls Update
// once per render, after drawing its background: a new picture is taken
// from the stream only when more than one frame time has gathered, and the
// picture is drawn centred on the render target at its own size. Its sound
// plays through the sound output while it runs.
//
// Owns its streams, its sample and the texture the sample's pictures go
// into (the render target's pixels cannot be written directly).
#include <cstdint>

#include "core/Object.h"
#include "core/String.h"
#include "platform/win32/Types.h"

class IAMMultiMediaStream;
class IMediaStream;
class IDirectDrawMediaStream;
class IDirectDrawStreamSample;
class IDirectDrawSurface7;

namespace TQ_Util {

class Video : public Object {
 public:
  ~Video() override;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  // Put in front of every file name; empty until start-up sets "Videos\".
  static void SetFolder(const String& folder);
  static const String& GetFolder();
  // A new video playing the folder + `file` from its start, or null when it
  // cannot be played (missing or unreadable file, no device). The caller
  // takes a counted reference.
  static Video* Open(const String& file);

  // Adds the elapsed time, in whole milliseconds, to the play time.
  bool Advance(float seconds);
  // True while the video plays, false once it has ended (or a picture could
  // not be decoded), after which the stream is stopped.
  bool Update();

  // The rectangle the picture is drawn at.
  const RECT& PictureRect() const { return pictureRect; }

  int64_t playTime = 0;   // 100 ns units gathered since the last picture
  int64_t frameTime = 0;  // 100 ns units per frame of the stream
  IDirectDrawMediaStream* videoStream = nullptr;
  IDirectDrawStreamSample* sample = nullptr;
  IMediaStream* mediaStream = nullptr;
  IAMMultiMediaStream* multiMediaStream = nullptr;

 private:
  Video() = default;
  void DrawPicture();

  IDirectDrawSurface7* picture = nullptr;  // texture of the video's size
  RECT pictureRect{0, 0, 0, 0};
  bool hasPicture = false;
};

// The picture rectangle of a w x h video centred on a W x H target.
RECT CentredVideoRect(int32_t targetWidth, int32_t targetHeight, int32_t width, int32_t height);

}  // namespace TQ_Util
