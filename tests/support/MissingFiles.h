#pragma once
// The lines of a program's output that say a file it asked for could not be
// had: not found, not opened, not played, not located, not read or loaded,
// whatever the words of the part that wrote them ("Video: cannot play
// Videos\Video1.avi", "Texture Error: Failed to locate file x.bmp.", "Kit
// error (cannot open): cannot open file y.anm", "Image file not found" ...).
// Lines about things that are not files (a parser's missing key, a player
// the network does not know, the sound device) are not such lines.
#include <string>

namespace testing_support {

// Whether the one line says a file could not be had.
bool SaysAFileIsMissing(const std::string& line);
// Every such line of `output`, each with its line end; empty when none.
std::string MissingFileLines(const std::string& output);

}  // namespace testing_support
