/*
 * Loads, checks and saves the player's options. LoadOptions reads options.sav into a separate
 * record and passes it to TakeOverStored, which checks the names and numbers before they reach the
 * live object. SaveOptions writes the live object back when its bytes differ from the remembered
 * ones. Read and Write both walk VisitStored, so one field list sets the file order. The two free
 * functions share the bytes in KnownFileBytes, which loading clears first and a successful load or
 * save fills. The folder methods build paths from the current game kind.
 */
#include "gamesystem/AIOptionsC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ClassRegistry.h"
#include "core/LogText.h"
#include "core/ObjectStream.h"
#include "platform/win32/Debug.h"

// LoadOptions and SaveOptions take the object as a parameter and return at once on null, so this
// pointer can be handed to them while it is unset.
TQ_AI::AIOptionsC* AI_Options = nullptr;

namespace TQ_AI {

namespace {

// The bytes of the stored fields after the object part, the two names'
// characters aside.
constexpr int32_t kStoredFixedBytes = 86;

// Whether the text is a dotted IPv4 address: four numbers 0-255 of one to
// three digits.
bool IsDottedAddress(const String& address) {
  const char* text = address.GetNarrow();
  int32_t parts = 0;
  const char* p = text;
  while (true) {
    int32_t digits = 0, value = 0;
    // Stops after a fourth digit, so value stays at 9999 or less however long the run is, while
    // digits reaches 4 and is refused below.
    while (*p >= '0' && *p <= '9' && digits < 4) {
      value = value * 10 + (*p - '0');
      ++digits;
      ++p;
    }
    // An empty text and "10..0.7" arrive here with no digits. Leading zeros, as in 007, pass.
    if (digits == 0 || digits > 3 || value > 255) return false;
    ++parts;
    if (*p == '\0') return parts == 4;
    if (*p != '.' || parts == 4) return false;
    ++p;
  }
}

void Refuse(const std::string& what) { OutputDebugStringA(("LoadOptions() - " + what + "\n").c_str()); }

// The stored value when it lies in lo..hi; otherwise `fallback` (by
// default the nearest end of the range), said in the log.
template <typename T>
T Taken(const char* field, T stored, T lo, T hi, T fallback) {
  // NaN fails both comparisons and so ends in the fallback.
  if (stored >= lo && stored <= hi) return stored;
  std::ostringstream line;
  line << field << " " << stored << " is out of range " << lo << " to " << hi << "; " << fallback << " is taken";
  Refuse(line.str());
  return fallback;
}
template <typename T>
T Clamped(const char* field, T stored, T lo, T hi) {
  // The fallback is worked out before the range test and goes unused for a good value. With a
  // range of 10 to 120, a stored 5 becomes 10 and a stored 500 becomes 120.
  return Taken(field, stored, lo, hi, stored < lo ? lo : hi);
}

// Clamps without a log line, unlike Clamped: 0 becomes 1000 and 2000000 becomes 999000.
uint32_t ClampDelay(uint32_t ms) { return std::clamp(ms, AIOptionsC::kMinSupportDelay, AIOptionsC::kMaxSupportDelay); }

// The stored fields in file order, for reading, writing and comparing alike.
template <typename Visitor>
void VisitStored(AIOptionsC& o, Visitor&& v) {
  // The order of these calls is the file layout, and each field's type picks the visitor overload
  // that sets its width. Moving, adding or retyping a field changes how existing files are read,
  // and kStoredFixedBytes has to follow.
  v(o.FormatVersion);
  v(o.PlayerName);
  v(o.JoinAddress);
  v(o.ViewDistance);
  for (bool* flag : {&o.HighDetailTextures, &o.ShowTrees, &o.ShowUnitMarks, &o.ShowCasualtyMarks, &o.ShowWeather,
                     &o.GroupRing, &o.JumpMapShown, &o.OrdersMenuPopUp})
    v(*flag);
  v(o.CameraMinHeight);
  v(o.CameraMaxHeight);
  v(o.PauseControl);
  v(o.AutoPause);
  v(o.AutoPauseSeconds);
  v(o.AccuracyLevel);
  v(o.GameSpeed);
  v(o.MusicOn);
  v(o.EngineSounds);
  v(o.Ambience);
  v(o.GermanVoicesInGerman);
  v(o.FrenchVoicesInFrench);
  v(o.PlayerSide);
  v(o.SideScoreLevel[0]);
  v(o.SideScoreLevel[1]);
  v(o.TimeLimit);
  for (bool* flag : {&o.MoraleOff, &o.FixedSoldierAttributes, &o.ShowAllUnits, &o.VictoryLocationHold}) v(*flag);
  v(o.AirSupportDelay);
  v(o.ArtillerySupportDelay);
  v(o.NavalSupportDelay);
}

// Takes references so that the visited fields are filled in place. A field of a new type needs an
// overload here and in FieldWriter.
struct FieldReader {
  ObjectStream& s;
  void operator()(int32_t& value) { s.ReadInt32(value); }
  void operator()(uint32_t& value) {
    // The value travels as a signed integer and the cast keeps its bits: a stored -1 becomes
    // 4294967295, which TakeOverStored then clamps to the longest delay.
    int32_t raw = 0;
    s.ReadInt32(raw);
    value = static_cast<uint32_t>(raw);
  }
  void operator()(float& value) { s.ReadFloat(value); }
  void operator()(String& value) { s.ReadString(value); }
  void operator()(bool& value) {
    uint8_t byte = 0;
    s.ReadByte(byte);
    // Any byte but 0 counts as true; FieldWriter puts it back as 1.
    value = byte != 0;
  }
};

struct FieldWriter {
  ObjectStream& s;
  void operator()(int32_t value) { s.WriteInt32(value); }
  void operator()(uint32_t value) { s.WriteInt32(static_cast<int32_t>(value)); }
  void operator()(float value) { s.WriteFloat(value); }
  void operator()(const String& value) { s.WriteString(value); }
  void operator()(bool value) { s.WriteByte(value ? 1 : 0); }
};

// The bytes options.sav held as this run last read or wrote it; none while
// the run has not seen the file.
std::unique_ptr<std::vector<uint8_t>>& KnownFileBytes() {
  // Null stands for "contents unknown" and makes the next SaveOptions write without comparing.
  static std::unique_ptr<std::vector<uint8_t>> bytes;
  return bytes;
}

// The record's bytes as Write makes them (the object-list header aside).
std::vector<uint8_t> RecordBytes(const AIOptionsC& options) {
  // The stream is given a copy, so the live options are not themselves part of it.
  ObjectStream stream;
  stream.Add(new AIOptionsC(options));
  std::vector<uint8_t> bytes;
  stream.SerializeToBuffer(bytes);
  return bytes;
}

}  // namespace

void AIOptionsC::SetDefaults() {
  // A fresh object holds the defaults; assigning it keeps the name and the
  // references of this one.
  AIOptionsC fresh;
  // Has to come before the assignment, which would otherwise bring in the fresh object's own name.
  fresh.SetName(name);
  *this = fresh;
}

// Fills the fields unchecked; ranges are the business of TakeOverStored. The base result is not
// looked at, so success rests on the stream's failure state after the last field.
bool AIOptionsC::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  VisitStored(*this, FieldReader{stream});
  return !stream.HasFailed();
}

void AIOptionsC::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  // VisitStored needs an object it may change, and this method is const. The copy also lets the
  // version be zeroed without touching the live one, so two records that differ in FormatVersion
  // alone give the same bytes.
  AIOptionsC copy(*this);
  copy.FormatVersion = 0;
  VisitStored(copy, FieldWriter{stream});
}

int32_t AIOptionsC::GetMemorySize() const {
  return TQ_Util::Object::GetMemorySize() + static_cast<int32_t>(PlayerName.GetLength() + JoinAddress.GetLength()) +
         232;
}

// The 86 fixed bytes are fifteen 4-byte numbers (60), eighteen 1-byte flags (18) and 8 for what
// the two strings take beyond their characters. A new flag in VisitStored adds 1, a new number 4.
int32_t AIOptionsC::GetStreamSize() const {
  return TQ_Util::Object::GetStreamSize() + static_cast<int32_t>(PlayerName.GetLength() + JoinAddress.GetLength()) +
         kStoredFixedBytes;
}

const ClassInfo* AIOptionsC::StaticClassInfo() {
  // The address of this one object identifies the class: LoadOptions compares pointers to it, not
  // names.
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "AIOptionsC");
  return &info;
}

TQ_Util::Object* AIOptionsC::CreateFromStream(ObjectStream& stream) { return CreateAndRead<AIOptionsC>(stream); }

int32_t AIOptionsC::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// Covers the fields of VisitStored and leaves the rest, such as GameKind, mapRotation and the
// scenario and save names, as they are.
void AIOptionsC::TakeOverStored(const AIOptionsC& stored) {
  FormatVersion = stored.FormatVersion;
  // A name or address the lobbies could not hold is refused, and the
  // current one stays.
  if (stored.PlayerName.GetLength() <= static_cast<uint32_t>(kMaxPlayerNameLength)) {
    PlayerName = stored.PlayerName;
  } else {
    Refuse("the player name is " + std::to_string(stored.PlayerName.GetLength()) + " characters long, more than " +
           std::to_string(kMaxPlayerNameLength) + "; the current one is kept");
  }
  // Four numbers of three digits and three dots make 15 characters, the longest address that fits.
  // An unfit one gives way to the default address, whereas an unfit player name leaves the current
  // name in place.
  if (stored.JoinAddress.GetLength() <= static_cast<uint32_t>(kMaxJoinAddressLength) &&
      IsDottedAddress(stored.JoinAddress)) {
    JoinAddress = stored.JoinAddress;
  } else {
    Refuse("the join address \"" + LogText(stored.JoinAddress) + "\" is not a dotted address; \"" +
           kDefaultJoinAddress + "\" is used");
    JoinAddress = String(kDefaultJoinAddress);
  }
  // NaN needs its own branch: it is not less than 0, so Clamped would choose 300. Here it becomes
  // 0.
  ViewDistance = std::isnan(stored.ViewDistance)
                     ? Taken("ViewDistance", stored.ViewDistance, 0.0f, kMaxViewDistance, 0.0f)
                     : Clamped("ViewDistance", stored.ViewDistance, 0.0f, kMaxViewDistance);
  HighDetailTextures = stored.HighDetailTextures;
  ShowTrees = stored.ShowTrees;
  ShowUnitMarks = stored.ShowUnitMarks;
  ShowCasualtyMarks = stored.ShowCasualtyMarks;
  ShowWeather = stored.ShowWeather;
  GroupRing = stored.GroupRing;
  JumpMapShown = stored.JumpMapShown;
  OrdersMenuPopUp = stored.OrdersMenuPopUp;
  CameraMinHeight = Clamped("CameraMinHeight", stored.CameraMinHeight, 2, 25);
  CameraMaxHeight = Clamped("CameraMaxHeight", stored.CameraMaxHeight, 60, 100);
  PauseControl = stored.PauseControl;
  AutoPause = stored.AutoPause;
  AutoPauseSeconds = Clamped("AutoPauseSeconds", stored.AutoPauseSeconds, 10, 120);
  AccuracyLevel = Clamped("AccuracyLevel", stored.AccuracyLevel, 0, 9);
  GameSpeed = Clamped("GameSpeed", stored.GameSpeed, 0, 2);
  MusicOn = stored.MusicOn;
  EngineSounds = stored.EngineSounds;
  // Out-of-range values here do not go to the nearest end: a stored 7 becomes -1, no ambience,
  // rather than 1.
  Ambience = Taken("Ambience", stored.Ambience, -1, 1, -1);
  GermanVoicesInGerman = stored.GermanVoicesInGerman;
  FrenchVoicesInFrench = stored.FrenchVoicesInFrench;
  PlayerSide = Taken("PlayerSide", stored.PlayerSide, 0, 1, 0);
  // The fallback is this object's present level, so a bad value for one side changes nothing for
  // that side.
  SideScoreLevel[0] = Taken("SideScoreLevel[0]", stored.SideScoreLevel[0], 0, 2, SideScoreLevel[0]);
  SideScoreLevel[1] = Taken("SideScoreLevel[1]", stored.SideScoreLevel[1], 0, 2, SideScoreLevel[1]);
  // Both -1 and 9 become 3, the open game, so a bad value sets no time limit.
  TimeLimit = Taken("TimeLimit", stored.TimeLimit, 0, 3, 3);
  MoraleOff = stored.MoraleOff;
  FixedSoldierAttributes = stored.FixedSoldierAttributes;
  ShowAllUnits = stored.ShowAllUnits;
  VictoryLocationHold = stored.VictoryLocationHold;
  AirSupportDelay = Clamped("AirSupportDelay", stored.AirSupportDelay, kMinSupportDelay, kMaxSupportDelay);
  ArtillerySupportDelay =
      Clamped("ArtillerySupportDelay", stored.ArtillerySupportDelay, kMinSupportDelay, kMaxSupportDelay);
  NavalSupportDelay = Clamped("NavalSupportDelay", stored.NavalSupportDelay, kMinSupportDelay, kMaxSupportDelay);
}

// Compares serialized records, so fields that are not stored play no part and a stored field added
// to VisitStored is covered without a change here.
bool AIOptionsC::StoredFieldsEqual(const AIOptionsC& other) const { return RecordBytes(*this) == RecordBytes(other); }

void AIOptionsC::SetAirSupportDelay(uint32_t ms) { AirSupportDelay = ClampDelay(ms); }
void AIOptionsC::SetArtillerySupportDelay(uint32_t ms) { ArtillerySupportDelay = ClampDelay(ms); }
void AIOptionsC::SetNavalSupportDelay(uint32_t ms) { NavalSupportDelay = ClampDelay(ms); }

String AIOptionsC::GetScenarioFolder() const {
  // SavedGame matters for kind 0 alone. The folders end in a backslash, so a file name can be
  // appended directly.
  switch (GameKind) {
    case 0:
      return String(SavedGame ? "game\\save\\custombattles\\" : "game\\battles\\");
    case 1:
      return String("game\\operations\\");
    case 2:
      return String("game\\campaigns\\");
    case 3:
      return String("game\\Basic\\");
    default:
      return String();
  }
}

String AIOptionsC::GetSaveFolder() const {
  switch (GameKind) {
    case 1:
      return String("game\\save\\operations\\");
    case 2:
      return String("game\\save\\campaigns\\");
    default:
      return String();
  }
}

// As an operation, SaveName "first" gives "game\save\operations\first.sav". For a kind without a
// save folder the result is the bare "first.sav".
String AIOptionsC::GetSaveFilePath() const { return GetSaveFolder() + SaveName + String(".sav"); }

}  // namespace TQ_AI

void LoadOptions(TQ_AI::AIOptionsC* options) {
  if (!options) return;
  const String path(TQ_AI::AIOptionsC::kFileName);
  // Until a good file is read, the next save writes whatever the file holds.
  TQ_AI::KnownFileBytes().reset();
  if (FileSizeByName(path) <= 0) {
    // No file is the first start's case and goes unsaid; an empty one was
    // written or cut short by something, and is refused like any other.
    if (FileExistsByName(path)) TQ_AI::Refuse("options.sav is empty; the current settings are kept");
    return;
  }
  // Comes before ReadFile so that the class is registered when the stream meets its record.
  TQ_AI::AIOptionsC::RegisterClass();
  ObjectStream stream;
  if (!stream.ReadFile(path)) {
    TQ_AI::Refuse("options.sav does not read whole (the line above says why); the current settings are kept");
    return;
  }
  if (stream.GetCount() < 1) {
    TQ_AI::Refuse("options.sav holds no record; the current settings are kept");
    return;
  }
  TQ_Util::Object* first = stream.GetAt(0);
  // Demands the exact class, which is what makes the static_cast below valid.
  if (first->GetClassInfo() != TQ_AI::AIOptionsC::StaticClassInfo()) {
    TQ_AI::Refuse("options.sav begins with a " + LogText(first->GetClassInfo()->GetClassName()) +
                  " record, not the options; the current settings are kept");
    return;
  }
  const auto* stored = static_cast<const TQ_AI::AIOptionsC*>(first);
  options->TakeOverStored(*stored);
  // Remembers the record as stored, not as corrected. If the file held GameSpeed 7 and the options
  // now hold 2, the bytes differ and the next SaveOptions writes the corrected value.
  TQ_AI::KnownFileBytes() = std::make_unique<std::vector<uint8_t>>(TQ_AI::RecordBytes(*stored));
}

void SaveOptions(TQ_AI::AIOptionsC* options) {
  if (!options) return;
  std::vector<uint8_t> bytes = TQ_AI::RecordBytes(*options);
  auto& known = TQ_AI::KnownFileBytes();
  if (known && *known == bytes) return;
  ObjectStream stream;
  stream.Add(new TQ_AI::AIOptionsC(*options));
  // The remembered bytes change only after a successful write, so a failed one is tried again at
  // the next save.
  if (stream.WriteFile(String(TQ_AI::AIOptionsC::kFileName))) {
    known = std::make_unique<std::vector<uint8_t>>(std::move(bytes));
  }
}
