/*
 * Copies the game set-up out of the options into a stream object and reads it back from a saved
 * game. AddScenarioOptions makes the snapshot and hands it to the stream; Write and Read then move
 * the fields one by one. The two must keep the same field order and widths, and GetStreamSize must
 * agree with both, since the data carries no field tags.
 */
#include "gamesystem/ScenarioOptionsStreamer.h"

#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"
#include "gamesystem/AIOptionsC.h"

namespace {

// The snapshot's bytes after the two names, the three names' characters
// aside.
constexpr int32_t kFixedBytes = 56;

int32_t NameCharacters(const _ScenarioOptionsStreamer& s) {
  return static_cast<int32_t>(s.ScenarioName.GetLength() + s.ExtraName.GetLength() + s.SaveName.GetLength());
}

// Any byte other than 0 reads as true, while Write puts out just 0 or 1.
bool ReadFlag(ObjectStream& stream, bool& flag) {
  uint8_t byte = 0;
  const bool ok = stream.ReadByte(byte);
  flag = byte != 0;
  return ok;
}

// The stream has signed 32-bit calls, so a delay travels as the int32 with the same bits:
// 3000000000 is written as -1294967296 and comes back as 3000000000.
void ReadDelay(ObjectStream& stream, uint32_t& delay) {
  int32_t raw = 0;
  stream.ReadInt32(raw);
  delay = static_cast<uint32_t>(raw);
}

}  // namespace

_ScenarioOptionsStreamer::_ScenarioOptionsStreamer(const TQ_AI::AIOptionsC& o)
    : PlayerSide(o.PlayerSide),
      SideScoreLevel{o.SideScoreLevel[0], o.SideScoreLevel[1]},
      TimeLimit(o.TimeLimit),
      MoraleOff(o.MoraleOff),
      FixedSoldierAttributes(o.FixedSoldierAttributes),
      ShowAllUnits(o.ShowAllUnits),
      VictoryLocationHold(o.VictoryLocationHold),
      GameKind(o.GameKind),
      AccuracyLevel(o.AccuracyLevel),
      GameSpeed(o.GameSpeed),
      ScenarioName(o.ScenarioName),
      ExtraName(o.ExtraName),
      SaveName(o.SaveName),
      AirSupportDelay(o.AirSupportDelay),
      ArtillerySupportDelay(o.ArtillerySupportDelay),
      NavalSupportDelay(o.NavalSupportDelay) {}

// The results of the single reads are ignored; the one check at the end covers them, so the fields
// are to be used only when this returns true.
bool _ScenarioOptionsStreamer::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  for (int32_t* value : {&PlayerSide, &SideScoreLevel[0], &SideScoreLevel[1], &TimeLimit}) stream.ReadInt32(*value);
  for (bool* flag : {&MoraleOff, &FixedSoldierAttributes, &ShowAllUnits, &VictoryLocationHold}) ReadFlag(stream, *flag);
  for (int32_t* value : {&GameKind, &AccuracyLevel, &GameSpeed}) stream.ReadInt32(*value);
  for (String* name : {&ScenarioName, &ExtraName, &SaveName}) stream.ReadString(*name);
  for (uint32_t* delay : {&AirSupportDelay, &ArtillerySupportDelay, &NavalSupportDelay}) ReadDelay(stream, *delay);
  return !stream.HasFailed();
}

void _ScenarioOptionsStreamer::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  for (int32_t value : {PlayerSide, SideScoreLevel[0], SideScoreLevel[1], TimeLimit}) stream.WriteInt32(value);
  for (bool flag : {MoraleOff, FixedSoldierAttributes, ShowAllUnits, VictoryLocationHold}) {
    stream.WriteByte(flag ? 1 : 0);
  }
  for (int32_t value : {GameKind, AccuracyLevel, GameSpeed}) stream.WriteInt32(value);
  for (const String* name : {&ScenarioName, &ExtraName, &SaveName}) stream.WriteString(*name);
  for (uint32_t delay : {AirSupportDelay, ArtillerySupportDelay, NavalSupportDelay}) {
    stream.WriteInt32(static_cast<int32_t>(delay));
  }
}

int32_t _ScenarioOptionsStreamer::GetMemorySize() const {
  return TQ_Util::Object::GetMemorySize() + NameCharacters(*this) + 128;
}

int32_t _ScenarioOptionsStreamer::GetStreamSize() const {
  // The 56 fixed bytes are four numbers (16), four flags of one byte (4), three numbers (12), the
  // length counts of three names (12) and three delays (12). A new field in Write has to be added
  // to that sum.
  return TQ_Util::Object::GetStreamSize() + NameCharacters(*this) + kFixedBytes;
}

const ClassInfo* _ScenarioOptionsStreamer::StaticClassInfo() {
  // Built on the first call, after the base's info, so the order in which classes are registered
  // does not matter.
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "_ScenarioOptionsStreamer");
  return &info;
}

TQ_Util::Object* _ScenarioOptionsStreamer::CreateFromStream(ObjectStream& stream) {
  return CreateAndRead<_ScenarioOptionsStreamer>(stream);
}

int32_t _ScenarioOptionsStreamer::RegisterClass() {
  return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream);
}

bool TQ_AI::AIOptionsC::AddScenarioOptions(ObjectStream& stream) const {
  stream.Add(new _ScenarioOptionsStreamer(*this));
  return true;
}
