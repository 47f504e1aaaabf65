#pragma once
// DirectShow multimedia streaming as the video player uses it: a multimedia
// stream opened for reading on one file, its primary video stream seen as a
// DirectDraw media stream (format, time per frame), and a stream sample bound
// to a rectangle of a DirectDraw surface whose Update puts the next picture
// there. A primary audio stream with its default renderer plays the file's
// sound on the sound output while the stream runs. Decoding is done by
// libavformat/libavcodec, the pictures are converted by libswscale and the
// sound by libswresample; none of those show through this header.
//
// What it does not do: only 32-bit (8888, X888) and 16-bit 565 surfaces take
// pictures; samples update synchronously only; only seeking to the start.
#include <cstdint>
#include <memory>

#include "platform/d3d/DirectDraw.h"
#include "platform/d3d/Unknown.h"

using STREAM_TIME = int64_t;  // 100-nanosecond units

enum STREAM_TYPE { STREAMTYPE_READ = 0, STREAMTYPE_WRITE = 1, STREAMTYPE_TRANSFORM = 2 };
enum STREAM_STATE { STREAMSTATE_STOP = 0, STREAMSTATE_RUN = 1 };

// Purpose ids of the streams inside a multimedia stream.
using MSPID = GUID;
constexpr MSPID MSPID_PrimaryVideo = {0x7A0A0100, 0x0001, 0x4D33, {0x8A, 0x10, 0, 0, 0, 0, 0x01, 0x01}};
constexpr MSPID MSPID_PrimaryAudio = {0x7A0A0100, 0x0002, 0x4D33, {0x8A, 0x10, 0, 0, 0, 0, 0x01, 0x02}};

constexpr IID IID_IMediaStream = {0x7A0A0100, 0x0003, 0x4D33, {0x8A, 0x10, 0, 0, 0, 0, 0x01, 0x03}};
constexpr IID IID_IDirectDrawMediaStream = {0x7A0A0100, 0x0004, 0x4D33, {0x8A, 0x10, 0, 0, 0, 0, 0x01, 0x04}};
constexpr IID IID_IDirectDrawStreamSample = {0x7A0A0100, 0x0005, 0x4D33, {0x8A, 0x10, 0, 0, 0, 0, 0x01, 0x05}};
constexpr IID IID_IAMMultiMediaStream = {0x7A0A0100, 0x0006, 0x4D33, {0x8A, 0x10, 0, 0, 0, 0, 0x01, 0x06}};
// The older DirectDraw surface interface the samples are made on; the
// surfaces here answer it with themselves.
constexpr IID IID_IDirectDrawSurface = IID_IDirectDrawSurface7;
using IDirectDrawSurface = IDirectDrawSurface7;

// AddMediaStream flags.
constexpr DWORD AMMSF_ADDDEFAULTRENDERER = 0x1;

// Results.
constexpr HRESULT MS_S_PENDING = 0x00040001;
constexpr HRESULT MS_S_NOUPDATE = 0x00040002;
constexpr HRESULT MS_S_ENDOFSTREAM = 0x00040003;
constexpr HRESULT MS_E_NOSTREAM = static_cast<HRESULT>(0x8004000Au);
constexpr HRESULT MS_E_NOTRUNNING = static_cast<HRESULT>(0x80040011u);
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022Fu);

namespace video {
class Decoder;
}

class IDirectDrawStreamSample;

// A stream inside a multimedia stream. The video stream also answers
// IID_IDirectDrawMediaStream.
class IMediaStream : public IUnknown {};

class IDirectDrawMediaStream : public IMediaStream {
 public:
  // The picture size of the stream (dwWidth, dwHeight with DDSD_WIDTH |
  // DDSD_HEIGHT) in `current`; the other arguments may be null and are left
  // alone.
  virtual HRESULT GetFormat(DDSURFACEDESC2* current, void** palette, DDSURFACEDESC2* desired, DWORD* flags) = 0;
  // A sample that puts the pictures into `rect` of `surface` (the whole
  // surface when rect is null). The part of the picture outside the surface
  // is not written.
  virtual HRESULT CreateSample(IDirectDrawSurface* surface, const RECT* rect, DWORD flags,
                               IDirectDrawStreamSample** sample) = 0;
  virtual HRESULT GetTimePerFrame(STREAM_TIME* frameTime) = 0;
};

class IDirectDrawStreamSample : public IUnknown {
 public:
  // Synchronous only: event, completion routine and its argument must be
  // null. S_OK with the next picture in the sample's rectangle;
  // MS_S_ENDOFSTREAM after the last picture; MS_E_NOTRUNNING while the
  // stream is stopped; E_FAIL (after a diagnostic) at a picture that cannot
  // be decoded, or when the surface cannot be locked or has a format
  // pictures cannot go into.
  virtual HRESULT Update(DWORD flags, HANDLE event, void* completion, uintptr_t context) = 0;
};

// The whole multimedia stream on one file.
class IAMMultiMediaStream : public IUnknown {
 public:
  virtual HRESULT Initialize(STREAM_TYPE type, DWORD flags, void* filterGraph) = 0;
  // The primary video stream (`object` the DirectDraw object pictures are
  // for, may be null) or the primary audio stream (`object` ignored; with
  // AMMSF_ADDDEFAULTRENDERER the file's sound plays on the sound output;
  // no interface is returned for it). Each once, before the file is opened.
  virtual HRESULT AddMediaStream(IUnknown* object, const MSPID* purpose, DWORD flags, IMediaStream** added) = 0;
  // Opens the file (a game path with "\" in any case); fails without a
  // readable video stream. The sound is decoded here, whole (or, while no
  // sound output is open, at the first picture after one opens); a file
  // without a sound that decodes plays silent (a diagnostic, never a
  // failure).
  virtual HRESULT OpenFile(const WCHAR* fileName, DWORD flags) = 0;
  virtual HRESULT GetMediaStream(const MSPID& purpose, IMediaStream** stream) = 0;
  // Only 0 (the start) is supported; a running stream's sound starts again.
  virtual HRESULT Seek(STREAM_TIME seekTime) = 0;
  // Running starts the sound from the current picture's time; stopping (or
  // releasing the stream) stops it.
  virtual HRESULT SetState(STREAM_STATE state) = 0;
  virtual HRESULT GetState(STREAM_STATE* state) = 0;
};

// Makes a new multimedia stream (one reference), in place of creating the
// class AMMultiMediaStream through COM.
HRESULT CreateAMMultiMediaStream(IAMMultiMediaStream** stream);
