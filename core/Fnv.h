#pragma once
// FNV-1a over 32-bit words, each taken little-endian: cheap, and any changed
// word changes the result. The cover caches' fingerprints and the battle's
// state hashes are made with it, so its values must never change.
#include <cstdint>

class Fnv1a {
 public:
  void Add(uint32_t word) {
    for (int32_t shift = 0; shift < 32; shift += 8) {
      value_ ^= (word >> shift) & 0xFFu;
      value_ *= 1099511628211ull;
    }
  }
  uint64_t Value() const { return value_; }

 private:
  uint64_t value_ = 14695981039346656037ull;
};
