#include "gamesystem/Scenario.h"

#include <string>

#include "core/ClassRegistry.h"
#include "core/FileHelpers.h"
#include "core/LogText.h"
#include "core/ObjectStream.h"
#include "platform/win32/Debug.h"

namespace BK_GameSystem {

Scenario::~Scenario() = default;

bool Scenario::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  const bool wholeBefore = !stream.HasFailed();
  if (!stream.ReadString(fileName_) && wholeBefore) stream.PlaceCut("the file name");
  stream.ReadInt32(kind_);
  // The battle start, the checksums and the file transfer open the file by
  // this name: a saved game naming one outside the install directory (or by
  // a name no file of it has) is refused whole.
  const char* why = fileName_.IsEmpty() ? nullptr : WhyNotInstallFileName(fileName_);
  if (why) {
    stream.Refuse("the file name \"" + LogText(fileName_) + "\" " + why);
    return false;
  }
  return !stream.HasFailed();
}

void Scenario::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  stream.WriteString(fileName_);
  stream.WriteInt32(kind_);
}

int32_t Scenario::GetMemorySize() const {
  return TQ_Util::Object::GetMemorySize() + 8 + static_cast<int32_t>(fileName_.GetLength());
}

int32_t Scenario::GetStreamSize() const {
  return TQ_Util::Object::GetStreamSize() + static_cast<int32_t>(fileName_.GetLength()) + 8;
}

const ClassInfo* Scenario::StaticClassInfo() {
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "Scenario");
  return &info;
}

TQ_Util::Object* Scenario::CreateFromStream(ObjectStream&) { return nullptr; }

int32_t Scenario::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace BK_GameSystem
