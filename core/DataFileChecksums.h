#pragma once
// DataFileChecksums: one checksum byte for each of the 13 database files, so
// that two machines can check before a two-player game that they load the
// same database. It owns the bytes, the pass that computes them, the
// comparison with a peer's bytes and the name of the file a failed pass
// could not read.
//
// A file's checksum is the exclusive-or of all its bytes: cheap, and enough
// to catch accidental differences.
#include <cstdint>
#include <span>

#include "core/GameHeaderStatics.h"
#include "core/String.h"

class DataFileChecksums {
 public:
  DataFileChecksums() = delete;

  // Checksum of each file, in the order of DataFileNames; 0 until computed.
  static inline uint8_t Bytes[kDataFileCount] = {};
  // The name (without the folder) of the file the last failed pass could not
  // read; "No Error" until a pass fails.
  static inline String MissingFileName{"No Error"};
  // Set once a pass has read every file. A failed pass leaves it clear, so
  // the screens run the pass (and report the missing file) again next time.
  static inline bool Computed = false;

  // Reads the 13 files of DataBaseDir in order. Stops at the first file that
  // cannot be opened or read in full: that file is named in MissingFileName
  // and its byte and the later ones keep their previous values. True when
  // all 13 were read.
  static bool Compute();
  // True when each of the 13 given bytes equals the stored one.
  static bool Matches(std::span<const uint8_t, kDataFileCount> bytes);
};

// "Error! Unable to open or locate file: " and the missing file's name.
String MakeMissingDataFileMessage();

// The exclusive-or of every byte of the named file (a game path); 0 when it
// cannot be opened or read in full.
uint8_t FileXorChecksum(const String& path);
