#pragma once
// Code page 1252: the 8-bit character set of the game's files, streams,
// network texts and typed characters. Bytes 0x80..0x9F hold typographic
// characters; the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the control characters of the same value, so all
// 256 bytes survive a round trip. The rest equals Unicode's first 256.
#include <cstdint>

namespace platform {

char16_t Cp1252ToUnicode(uint8_t byte);
// False (byte untouched) when the code page lacks the character.
bool UnicodeToCp1252(char32_t c, uint8_t& byte);

}  // namespace platform
