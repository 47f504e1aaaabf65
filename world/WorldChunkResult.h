#pragma once
// What the reader of one world-file chunk body did with it.
enum class WorldChunkResult {
  kRead,     // the body was read; the chunk's trailer follows
  kRefused,  // the body was cut short or refused: the whole file is refused
  kSkipped,  // its reader is not there: the chunk is skipped by its size
};
