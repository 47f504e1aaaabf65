#pragma once
// Helpers the scenario readers share: the numbered keys of a sectioned file,
// the bound on how many of them to look for, and the checks of counts read
// from a stream (a saved game or a peer's message is outside input).
#include <cstdint>

#include "core/ObjectStream.h"
#include "core/ParserClass.h"
#include "core/String.h"

namespace BK_GameSystem {

// `prefix` followed by the number, e.g. "BATTLE_" 2 -> "BATTLE_2".
String NumberedKey(const char* prefix, int32_t number);

// How many numbered keys of a count key to look for: the count, but never
// more than the current section holds values, so a huge count in a damaged
// file costs nothing.
int32_t KeysToRead(const ParserClass& parser, int32_t count);

// Fails the stream with a diagnostic naming the class, the refused value and
// what it was; always false.
bool RefuseRecord(ObjectStream& stream, const char* className, const char* what, int32_t value);

// Whether `count` records of at least `bytes` bytes each fit in what is left
// of the stream.
bool CountFits(const ObjectStream& stream, int32_t count, uint32_t bytes);

// The stream bytes of a String: its count and its characters.
int32_t TextBytes(const String& text);

}  // namespace BK_GameSystem
