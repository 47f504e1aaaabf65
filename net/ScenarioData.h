#pragma once
// The game set-up the host sends when it has chosen what to play
// (ScenarioData), and the scenario files it sends to a client that lacks
// them or holds others (FileXfer). Both machines execute the set-up: each
// takes it over (the client takes the other side), checks that its scenario
// files are the host's and loads the scenario. A failed check asks the host
// for the files (EventFileMissing); the host answers with one FileXfer per
// file of the scenario and the set-up again, all in one frame.
//
// Both ends of the exchange are outside input to each other. The host
// answers one request for each set-up it sent (a flood of requests gets one
// answer), and only with an answer the link carries: a scenario of more
// files or bytes than one answer holds ends the game as files that do not
// match. A client takes a file only while its own request is open, only one
// its announced scenario names, and no more files and bytes than one answer
// holds; anything else is a protocol error.
//
// Wire forms after the event header:
// - ScenarioData: the 56-byte set-up block, the scenario's file name
//   (stream string), its checksum byte. The block, little-endian:
//     0 game kind, 4 time limit, 8 game speed, 12 and 16 the score
//     weighting of sides 0 and 1 (int32 each); 20 the four realism
//     switches (bytes); 24 the host's side, 28 the 0-9 set-up level
//     (int32); 32 custom battle, 33 auto-pause (bytes), 34 two zero bytes;
//     36 auto-pause delay in seconds (int32); 40 camera control while
//     paused (byte), 41 three zero bytes; 44 air, 48 artillery, 52 naval
//     support delay in ms (uint32).
// - FileXfer: the path (stream string), the length (int32), the bytes.
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "net/Event.h"
#include "net/SessionMessageHooks.h"

namespace TQ_Net {

// Rounds of the file exchange a set-up may take before the machines give
// up: files that still differ after that are not going to match.
inline constexpr int32_t kMostExchangeRounds = 3;

// The file exchange of the game being set up, as this machine sees it.
struct FileExchangeState {
  // Set-up checks that failed since the last one that passed.
  int32_t failedChecks = 0;
  // Host: a set-up has run since the last file request was answered.
  bool requestAnswerable = false;
  // Client: a file request went out and the set-up that ends its answer has
  // not run yet; the scenario it asked for, and the files and bytes of the
  // answer taken so far.
  bool requestOpen = false;
  int32_t gameKind = 0;
  String scenarioFile;
  int32_t files = 0;
  int64_t bytes = 0;
};
FileExchangeState& FileExchange();
// A new link starts without an exchange.
void ResetFileExchange();

class ScenarioData : public Event {
 public:
  static constexpr int32_t kBlockBytes = 56;

  // The factory's message: default header, default set-up, empty name.
  ScenarioData();
  // Phase tag 1, unscheduled, sent by the session (-1): the options' set-up
  // and the current campaign's file name and checksum.
  static ScenarioData* FromOptions();

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // A file name longer than a path fails the stream.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override {
    return Event::GetStreamSize() + static_cast<int32_t>(file_name.GetLength()) + 61;
  }
  // On both machines: the set-up into the options and the session, the
  // side, then the scenario check and load (see the file comment).
  void Execute() override;

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  ScenarioSetup setup;
  String file_name;
  uint8_t checksum = 0;
};

class FileXfer : public Event {
 public:
  // The factory's message: default header, no path, no bytes.
  FileXfer();
  // Phase tag 0, unscheduled, sent by the session (-1). On a connected
  // client it stays empty; otherwise it carries the whole file, or no bytes
  // when the file cannot be read.
  explicit FileXfer(const String& filePath);

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // A path outside the scenario folders, a negative length or one above the
  // largest transfer (or the bytes that follow) fails the stream.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override {
    return Event::GetMemorySize() + 12 + static_cast<int32_t>(path.GetLength() + bytes.size());
  }
  int32_t GetStreamSize() const override {
    return Event::GetStreamSize() + static_cast<int32_t>(path.GetLength() + bytes.size()) + 8;
  }
  // On a connected client with its file request open: the file written
  // (folders created); only a complete write sets ScenarioDataArrived. A
  // file not asked for, not named by the announced scenario or beyond one
  // answer's files and bytes is a protocol error.
  void Execute() override;

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  String path;
  std::vector<uint8_t> bytes;
};

// The host's answer to a client that lacks the scenario's files: one
// FileXfer for every file of the current campaign, in order, then the game
// set-up again, all enqueued together so that they travel in one frame.
// Only the first request after a set-up is answered; files beyond one
// answer's count or bytes give a file mismatch instead.
void SendScenarioFiles();

// Brings the block's values into their ranges as the set-up rules say,
// starting from the options' current set-up (`current`) for the values the
// rules leave unchanged. The side is left to the caller.
ScenarioSetup ClampSetup(const ScenarioSetup& block, const ScenarioSetup& current);

}  // namespace TQ_Net

// The scenario data has been taken over and its files are present.
extern uint8_t ScenarioDataArrived;
// The side the local player commands in the game being set up.
extern int32_t PlayerSide;
