#pragma once
// Code page 1252: the 8-bit character set of every file, stream and network
// text of the game. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the control characters of the same value, so all
// 256 bytes survive a round trip.
#include <cstdint>

namespace cp1252 {

// The 16-bit character of an 8-bit one.
char16_t ToUnicode(uint8_t byte);

// The 8-bit character of a 16-bit one; false when the code page lacks it.
bool FromUnicode(char16_t c, uint8_t& byte);

// The byte written for a character the code page lacks.
inline constexpr uint8_t kReplacement = '?';

}  // namespace cp1252
