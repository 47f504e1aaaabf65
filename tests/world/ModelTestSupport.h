#pragma once
// Helpers of the model and placed-model tests: the kit started with the
// plug-ins the game attaches, small models built with the demo-data builders,
// and reading models back from the writers' bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/kit/ChunkTestHelpers.h"
#include "tools/demodata/ModelBuilder.h"
#include "tools/demodata/ModelWriter.h"
#include "world/ModelFile.h"

namespace modeltest {

// A fixture with the kit and its plug-ins (and the atomic text) attached.
class ModelTest : public ::testing::Test {
 protected:
  demodata::ModelKit kit_;
  kittest::CapturedDiagnostics diagnostics_;
};

// Reads a model from bytes (the bytes are copied into a malloc'ed block that
// the reader frees).
inline RpClump* ReadBytes(const std::vector<uint8_t>& bytes) {
  RwMemory block{static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size())),
                 static_cast<uint32_t>(bytes.size())};
  if (!bytes.empty()) std::memcpy(block.start, bytes.data(), bytes.size());
  return ReadClumpFromMemory(&block, false);
}

inline RpMaterial* Colour(uint8_t r, uint8_t g, uint8_t b, const std::string& texture = "") {
  return demodata::MakeMaterial(RwRGBA{r, g, b, 255}, texture);
}

// A box geometry of one material.
inline RpGeometry* BoxGeometry(float half, RpMaterial* material) {
  demodata::MeshBuilder mesh;
  mesh.AddMaterial(material);
  mesh.Box({0, 0, 0}, {half, half, half});
  return mesh.Build();
}

// The offset of the body of the nth chunk of `type` written by our writers
// (found by its header: type, a size that fits, our stamp); -1 when none.
inline int64_t FindChunkBody(const std::vector<uint8_t>& bytes, uint32_t type, int nth = 0) {
  const uint32_t stamp = RwChunkPackStamp(kRwLibraryVersion, 0);
  for (size_t i = 0; i + 12 <= bytes.size(); ++i) {
    uint32_t w[3];
    std::memcpy(w, &bytes[i], 12);
    if (w[0] == type && w[2] == stamp && w[1] <= bytes.size() - i - 12 && nth-- == 0) {
      return static_cast<int64_t>(i + 12);
    }
  }
  return -1;
}

inline void PutInt(std::vector<uint8_t>& bytes, int64_t at, int32_t value) {
  std::memcpy(&bytes[static_cast<size_t>(at)], &value, 4);
}

inline int32_t GetInt(const std::vector<uint8_t>& bytes, int64_t at) {
  int32_t v;
  std::memcpy(&v, &bytes[static_cast<size_t>(at)], 4);
  return v;
}

}  // namespace modeltest
