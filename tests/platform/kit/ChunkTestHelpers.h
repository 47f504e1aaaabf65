#pragma once
// Helpers for the kit's chunk and plug-in tests: byte builders for chunk
// streams (so that a test states the exact bytes a reader gets), memory
// streams, an engine with the plug-ins attached, and captured diagnostics.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit/Chunk.h"
#include "platform/kit/Collision.h"
#include "platform/kit/Engine.h"
#include "platform/kit/FrameAnim.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/LODAtomic.h"
#include "platform/kit/Skin.h"
#include "platform/kit/Spline.h"
#include "platform/kit/Stream.h"
#include "platform/kit/StreamError.h"
#include "platform/kit/UserData.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"

namespace kittest {

// Little-endian byte builder.
class Bytes {
 public:
  Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  Bytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes& F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  Bytes& U8(uint8_t v) {
    data.push_back(v);
    return *this;
  }
  Bytes& Raw(const std::vector<uint8_t>& bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Bytes& Text(const std::string& s) {  // the characters and a NUL
    for (const char c : s) data.push_back(static_cast<uint8_t>(c));
    data.push_back(0);
    return *this;
  }
  // A chunk: header (packed stamp of `version`) and `body`.
  Bytes& Chunk(uint32_t type, const Bytes& body, uint32_t version = kRwLibraryVersion) {
    U32(type).U32(static_cast<uint32_t>(body.data.size())).U32(RwChunkPackStamp(version, 0));
    return Raw(body.data);
  }
  size_t size() const { return data.size(); }
  std::vector<uint8_t> data;
};

// A read stream over `bytes` (which must outlive it).
inline RwStream* OpenRead(std::vector<uint8_t>& bytes) {
  RwMemory memory{bytes.data(), static_cast<uint32_t>(bytes.size())};
  return RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
}

// Runs `write` on a memory write stream and returns what it wrote (empty when
// `write` returned false).
inline std::vector<uint8_t> WriteToMemory(const std::function<bool(RwStream*)>& write) {
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, nullptr);
  if (!stream) return {};
  bool ok = write(stream);
  RwMemory memory{nullptr, 0};
  RwStreamClose(stream, &memory);
  std::vector<uint8_t> out;
  if (ok && memory.start) out.assign(memory.start, memory.start + memory.length);
  std::free(memory.start);
  return out;
}

// Diagnostics written during the object's life, instead of stderr.
using CapturedDiagnostics = testing_support::CapturedLog;

inline int32_t LastErrorCode() {
  RwError e{};
  RwErrorGet(&e);
  return e.errorCode;
}

// An initialised engine with every data plug-in attached in the start-up
// order; the engine is terminated again afterwards when the fixture started
// it, so other tests find it as they left it.
class KitPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit::GetEngineState() == kit::EngineState::kTerminated) {
      ASSERT_TRUE(RwEngineInit(nullptr, 0));
      startedEngine_ = true;
    }
    ASSERT_TRUE(RpSplinePluginAttach());
    ASSERT_TRUE(RpCollisionPluginAttach());
    ASSERT_TRUE(RpAnimPluginAttach());
    ASSERT_TRUE(RpHAnimPluginAttach());
    ASSERT_TRUE(RpSkinPluginAttach());
    ASSERT_TRUE(RpLODAtomicPluginAttach());
    ASSERT_TRUE(RpUserDataPluginAttach());
  }
  void TearDown() override {
    if (startedEngine_) RwEngineTerm();
  }

 private:
  bool startedEngine_ = false;
};

}  // namespace kittest
