#include "battle/scenario.h"

#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"

ObjectRef current_scenario;

bool scenario::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  stream.ReadInt32(format_word);
  stream.ReadInt32(num_groups);
  return !stream.HasFailed();
}

void scenario::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  stream.WriteInt32(0);
  stream.WriteInt32(num_groups);
}

int32_t scenario::GetMemorySize() const {
  return TQ_Util::Object::GetMemorySize() + static_cast<int32_t>(sizeof(scenario) - sizeof(TQ_Util::Object));
}

// Built with the battle model's unit creation.
int32_t scenario::add_team() { return -1; }

// Built with the battle model's unit creation.
int32_t scenario::add_soldier(int32_t, bool) { return -1; }

// Stand-in until the battle scheduler is built: no soldier or group thinks.
void scenario::run_ai() {}

// Stand-in until the battle scheduler is built.
void scenario::update_group_alerts() {}

// Stand-in until the battle set-up is built.
void scenario::place_teams() {}

const ClassInfo* scenario::StaticClassInfo() {
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "scenario");
  return &info;
}

TQ_Util::Object* scenario::CreateFromStream(ObjectStream& stream) { return CreateAndRead<scenario>(stream); }

int32_t scenario::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }
