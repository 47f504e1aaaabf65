#include "net/ScenarioData.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/ClassRegistry.h"
#include "core/LogText.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "net/MessageSessionLink.h"
#include "net/ScenarioFiles.h"
#include "platform/win32/Debug.h"

uint8_t ScenarioDataArrived = 0;
int32_t PlayerSide = 0;

namespace TQ_Net {

namespace {

// The battle's end time in ms and the turn length in ms by the set-up's
// time limit and game speed.
constexpr int32_t kBattleEndTimes[] = {900000, 1800000, 2700000, -1};
constexpr int32_t kTurnLengths[] = {100, 67, 35};

FileExchangeState g_exchange;

void Report(const std::string& text) { OutputDebugStringA(("FileXfer: " + text + "\n").c_str()); }
void ReportSetUp(const std::string& text) { OutputDebugStringA(("ScenarioData: " + text + "\n").c_str()); }

const char* const kScenarioKindNames[] = {"battle", "operation", "campaign"};

// The client's request has had its answer (or the game ends): files that
// follow are nobody's.
void EndRequest(FileExchangeState& exchange) {
  exchange.requestOpen = false;
  exchange.files = 0;
  exchange.bytes = 0;
}

void PutInt(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetInt(const uint8_t* at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
  return value;
}

void EncodeBlock(const ScenarioSetup& s, uint8_t* block) {
  // The padding goes out as zeros, not as whatever lay in memory.
  std::memset(block, 0, ScenarioData::kBlockBytes);
  PutInt(block + 0, static_cast<uint32_t>(s.gameKind));
  PutInt(block + 4, static_cast<uint32_t>(s.timeLimit));
  PutInt(block + 8, static_cast<uint32_t>(s.gameSpeed));
  PutInt(block + 12, static_cast<uint32_t>(s.sideScoreLevel[0]));
  PutInt(block + 16, static_cast<uint32_t>(s.sideScoreLevel[1]));
  std::memcpy(block + 20, s.realism, 4);
  PutInt(block + 24, static_cast<uint32_t>(s.hostSide));
  PutInt(block + 28, static_cast<uint32_t>(s.setupLevel));
  block[32] = s.customBattle;
  block[33] = s.autoPause;
  PutInt(block + 36, static_cast<uint32_t>(s.autoPauseSeconds));
  block[40] = s.cameraWhilePaused;
  PutInt(block + 44, s.airDelay);
  PutInt(block + 48, s.artilleryDelay);
  PutInt(block + 52, s.navalDelay);
}

ScenarioSetup DecodeBlock(const uint8_t* block) {
  ScenarioSetup s;
  s.gameKind = static_cast<int32_t>(GetInt(block + 0));
  s.timeLimit = static_cast<int32_t>(GetInt(block + 4));
  s.gameSpeed = static_cast<int32_t>(GetInt(block + 8));
  s.sideScoreLevel[0] = static_cast<int32_t>(GetInt(block + 12));
  s.sideScoreLevel[1] = static_cast<int32_t>(GetInt(block + 16));
  std::memcpy(s.realism, block + 20, 4);
  s.hostSide = static_cast<int32_t>(GetInt(block + 24));
  s.setupLevel = static_cast<int32_t>(GetInt(block + 28));
  s.customBattle = block[32];
  s.autoPause = block[33];
  s.autoPauseSeconds = static_cast<int32_t>(GetInt(block + 36));
  s.cameraWhilePaused = block[40];
  s.airDelay = GetInt(block + 44);
  s.artilleryDelay = GetInt(block + 48);
  s.navalDelay = GetInt(block + 52);
  return s;
}

uint32_t ClampDelay(uint32_t ms) { return std::clamp<uint32_t>(ms, 1000, 999000); }

// A failed check: another round of the exchange, or, when the rounds are
// used up, the end of the game on both machines.
void FailScenarioCheck(int32_t gameKind, const String& fileName) {
  ScenarioDataArrived = 0;
  if (++g_exchange.failedChecks > kMostExchangeRounds) {
    ReportSetUp("the " + std::string(kScenarioKindNames[gameKind]) + " file \"" + LogText(fileName) +
                "\" still is not the host's after " + std::to_string(kMostExchangeRounds) +
                " rounds of the file exchange; the game ends as a file mismatch");
    g_exchange.failedChecks = 0;
    EndRequest(g_exchange);
    message_session::EnqueueFileMismatch();
    return;
  }
  g_exchange.requestOpen = true;
  g_exchange.gameKind = gameKind;
  g_exchange.scenarioFile = fileName;
  message_session::EnqueueFileMissing();
}

// Why a transfer that reached this client is refused; empty when it is the
// answer to this client's request.
std::string RefusedTransfer(const FileXfer& transfer) {
  const FileExchangeState& exchange = g_exchange;
  const std::string file = "the host sent the file \"" + LogText(transfer.path) + "\"";
  if (!exchange.requestOpen) return file + ", which this machine did not ask for";
  if (exchange.files >= kMostFilesPerExchange) {
    return file + " after the " + std::to_string(kMostFilesPerExchange) + " files one answer holds";
  }
  if (exchange.bytes + static_cast<int64_t>(transfer.bytes.size()) > kMostExchangeBytes) {
    return file + " of " + std::to_string(transfer.bytes.size()) + " bytes beyond the " +
           std::to_string(kMostExchangeBytes) + " bytes one answer holds";
  }
  // Read again for every file: a campaign or operation file just written
  // names the files that follow it.
  const std::vector<String> named = GetSessionMessageHooks().scenarioFileList(exchange.gameKind, exchange.scenarioFile);
  for (const String& name : named) {
    if (IsSameTransferPath(name, transfer.path)) return std::string();
  }
  return file + ", which its scenario \"" + LogText(exchange.scenarioFile) + "\" does not name";
}

}  // namespace

ScenarioSetup ClampSetup(const ScenarioSetup& block, const ScenarioSetup& current) {
  ScenarioSetup s = current;
  s.gameKind = block.gameKind >= 0 && block.gameKind <= 3 ? block.gameKind : 0;
  s.timeLimit = block.timeLimit >= 0 && block.timeLimit <= 3 ? block.timeLimit : 3;
  s.gameSpeed = std::clamp(block.gameSpeed, 0, 2);
  for (int32_t side = 0; side < 2; ++side) {
    if (block.sideScoreLevel[side] >= 0 && block.sideScoreLevel[side] <= 2) {
      s.sideScoreLevel[side] = block.sideScoreLevel[side];
    }
  }
  std::memcpy(s.realism, block.realism, 4);
  s.hostSide = block.hostSide;
  s.setupLevel = std::clamp(block.setupLevel, 0, 9);
  s.customBattle = block.customBattle;
  s.autoPause = block.autoPause;
  s.autoPauseSeconds = std::clamp(block.autoPauseSeconds, 10, 120);
  s.cameraWhilePaused = block.cameraWhilePaused;
  s.airDelay = ClampDelay(block.airDelay);
  s.artilleryDelay = ClampDelay(block.artilleryDelay);
  s.navalDelay = ClampDelay(block.navalDelay);
  return s;
}

FileExchangeState& FileExchange() { return g_exchange; }

void ResetFileExchange() { g_exchange = FileExchangeState{}; }

void SendScenarioFiles() {
  // One answer for each set-up sent: any number of requests in one frame,
  // or asked again before the set-up that ends the answer, cost nothing
  // (not even a line of the log each).
  if (!g_exchange.requestAnswerable) return;
  g_exchange.requestAnswerable = false;
  const std::vector<String> names = GetSessionMessageHooks().scenarioFiles();
  std::vector<ObjectRef> files;
  int64_t bytes = 0;
  bool fits = names.size() <= static_cast<size_t>(kMostFilesPerExchange);
  for (size_t i = 0; fits && i < names.size(); ++i) {
    // A name the other machine would refuse to write is not sent: its
    // record would not even read there.
    if (!IsTransferablePath(names[i])) {
      Report("not sent: " + LogText(names[i]) + " is no scenario file the other machine takes");
      continue;
    }
    auto* file = new FileXfer(names[i]);
    files.emplace_back(file);
    bytes += static_cast<int64_t>(file->bytes.size());
    fits = bytes <= kMostExchangeBytes;
  }
  // The answer travels in one frame, which the link must carry.
  if (!fits) {
    Report("the scenario's " + std::to_string(names.size()) + " files are more than one answer holds");
    message_session::EnqueueFileMismatch();
    return;
  }
  for (const ObjectRef& file : files) message_session::Enqueue(static_cast<FileXfer*>(file.Get()));
  message_session::Enqueue(ScenarioData::FromOptions());
}

// ---- ScenarioData ----

ScenarioData::ScenarioData() = default;

ScenarioData* ScenarioData::FromOptions() {
  ScenarioData* data = new ScenarioData();
  data->phase_tag = 1;
  data->turn = -1;
  data->sender_slot = -1;
  const SessionMessageHooks& hooks = GetSessionMessageHooks();
  data->setup = hooks.readSetup();
  if (!hooks.currentScenario(&data->file_name, &data->checksum)) {
    data->file_name = String();
    data->checksum = 0;
  }
  return data;
}

bool ScenarioData::Read(ObjectStream& stream) {
  Event::Read(stream);
  uint8_t block[kBlockBytes] = {};
  for (uint8_t& b : block) stream.ReadByte(b);
  stream.ReadString(file_name);
  stream.ReadByte(checksum);
  if (stream.HasFailed()) return false;
  setup = DecodeBlock(block);
  if (file_name.GetLength() > kMaxTransferPathLength) {
    stream.Refuse("its file name of " + std::to_string(file_name.GetLength()) + " characters is longer than a path (" +
                  std::to_string(kMaxTransferPathLength) + ")");
    return false;
  }
  return true;
}

void ScenarioData::Write(ObjectStream& stream) const {
  Event::Write(stream);
  uint8_t block[kBlockBytes];
  EncodeBlock(setup, block);
  for (uint8_t b : block) stream.WriteByte(b);
  stream.WriteString(file_name);
  stream.WriteByte(checksum);
}

int32_t ScenarioData::GetMemorySize() const {
  return Event::GetMemorySize() + kBlockBytes + 12 + static_cast<int32_t>(file_name.GetLength());
}

void ScenarioData::Execute() {
  const SessionMessageHooks& hooks = GetSessionMessageHooks();
  ScenarioSetup taken = ClampSetup(setup, hooks.readSetup());
  if (setup.timeLimit >= 0 && setup.timeLimit <= 3) message_session::SetBattleEndTime(kBattleEndTimes[setup.timeLimit]);
  if (setup.gameSpeed >= 0 && setup.gameSpeed <= 2) message_session::SetTurnLength(kTurnLengths[setup.gameSpeed]);

  // The host plays the side it chose; the client the other one.
  const int32_t hostSide = setup.hostSide == 1 ? 1 : 0;
  const bool client = message_session::IsConnectedClient();
  PlayerSide = client ? 1 - hostSide : hostSide;
  hooks.applySetup(taken, PlayerSide);

  // The host answers one file request for each set-up; on the client the
  // set-up that follows an answer's files ends that answer.
  if (!client) g_exchange.requestAnswerable = true;
  if (g_exchange.files > 0) EndRequest(g_exchange);
  // Only battles, operations and campaigns have files to check, and only in
  // their own folders: a training kind or a file named anywhere else cannot
  // be the host's scenario, and no transfer would change that.
  const int32_t kind = taken.gameKind;
  if (kind > 2 || !IsScenarioPathOfKind(file_name, kind)) {
    ReportSetUp((kind > 2 ? "the set-up's game kind " + std::to_string(kind) + " has no scenario file"
                          : "the set-up names \"" + LogText(file_name) + "\", which is no " + kScenarioKindNames[kind] +
                                " file of the scenario folders") +
                "; the game ends as a file mismatch");
    ScenarioDataArrived = 0;
    g_exchange.failedChecks = 0;
    EndRequest(g_exchange);
    message_session::EnqueueFileMismatch();
    return;
  }
  // An answer still to come holds the files of the scenario announced last.
  if (g_exchange.requestOpen) {
    g_exchange.gameKind = kind;
    g_exchange.scenarioFile = file_name;
  }
  const uint8_t local = hooks.scenarioChecksum(kind, file_name);
  if (local == checksum && local != 0 && hooks.loadScenario(kind, file_name)) {
    ScenarioDataArrived = 1;
    g_exchange.failedChecks = 0;
    return;
  }
  FailScenarioCheck(kind, file_name);
}

const ClassInfo* ScenarioData::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "ScenarioData");
  return &info;
}

TQ_Util::Object* ScenarioData::CreateFromStream(ObjectStream& stream) { return CreateAndRead<ScenarioData>(stream); }

int32_t ScenarioData::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// ---- FileXfer ----

FileXfer::FileXfer() = default;

FileXfer::FileXfer(const String& filePath) : Event(kPhaseAny, -1, -1) {
  if (message_session::IsConnectedClient()) return;
  path = filePath;
  ReadTransferFile(path, bytes);
}

bool FileXfer::Read(ObjectStream& stream) {
  Event::Read(stream);
  bytes.clear();
  int32_t length = 0;
  stream.ReadString(path);
  stream.ReadInt32(length);
  if (stream.HasFailed()) return false;
  const uint32_t left = stream.GetSize() - stream.GetCursor();
  if (!IsTransferablePath(path)) {
    stream.Refuse("its path \"" + LogText(path) + "\" is no scenario file inside the install directory");
    return false;
  }
  if (length < 0 || length > kMaxTransferBytes) {
    stream.Refuse("its length " + std::to_string(length) + " is not 0-" + std::to_string(kMaxTransferBytes));
    return false;
  }
  if (static_cast<uint32_t>(length) > left) {
    stream.Refuse("its length " + std::to_string(length) + " is more than the " + std::to_string(left) +
                  " bytes after it hold");
    return false;
  }
  bytes.resize(static_cast<size_t>(length));
  for (uint8_t& b : bytes) stream.ReadByte(b);
  return !stream.HasFailed();
}

void FileXfer::Write(ObjectStream& stream) const {
  Event::Write(stream);
  stream.WriteString(path);
  stream.WriteInt32(static_cast<int32_t>(bytes.size()));
  for (uint8_t b : bytes) stream.WriteByte(b);
}

void FileXfer::Execute() {
  if (!message_session::IsConnectedClient()) return;
  if (const std::string why = RefusedTransfer(*this); !why.empty()) {
    message_session::ProtocolError(why);
    return;
  }
  g_exchange.files += 1;
  g_exchange.bytes += static_cast<int64_t>(bytes.size());
  if (WriteTransferFile(path, bytes)) ScenarioDataArrived = 1;
}

const ClassInfo* FileXfer::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "FileXfer");
  return &info;
}

TQ_Util::Object* FileXfer::CreateFromStream(ObjectStream& stream) { return CreateAndRead<FileXfer>(stream); }

int32_t FileXfer::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace TQ_Net
