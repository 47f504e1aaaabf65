/*
 * Holds the parts of the soldier record that outlive a battle step: cloning, teardown, the name
 * and the serialised form. The name lives as raw bytes inside the unit-table words, so two helpers
 * convert between those words and text. Saving and checksumming run the same field writer, and the
 * reader takes the fields back in the same order. A vehicle's representative is left out of all
 * three output paths: writing, stream size and checksum. Sizes, writer and reader must change
 * together, or saved soldiers no longer match what is read back.
 */
#include "battle/soldier.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "battle/UnitTables.h"
#include "battle/XorChecksum.h"
#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"
#include "platform/kit/Spline.h"
#include "platform/win32/Debug.h"

namespace {

// Seven words of four bytes. A stored name is cut to 25 characters, so at least three zero bytes
// follow it.
constexpr int32_t kNameBytes = 28;  // name words 0-6
// Fixed bytes of the stream form besides the name's characters: 22 int32
// fields and the name's count.
constexpr int32_t kStreamFixedBytes = 92;
constexpr int32_t kMemoryBytes = 109452;

// Copies words [first, first + count) of one record into another.
template <size_t N>
void CopyWords(int32_t (&to)[N], const int32_t (&from)[N], int32_t first, int32_t count) {
  // Source and target use the same word positions; nothing is shifted.
  std::copy(from + first, from + first + count, to + first);
}

// The buffer is one byte longer than the words and zero-filled, so name words without a zero byte
// still give a bounded string of at most 28 characters.
std::string NameBytes(const int32_t* words) {
  char bytes[kNameBytes + 1] = {};
  std::memcpy(bytes, words, kNameBytes);
  return std::string(bytes, strnlen(bytes, kNameBytes));
}

// Starting from a zeroed buffer clears the rest of a longer old name. A 30-character text keeps
// its first 25 bytes and bytes 25 to 27 become zero, which is where the readers of the words stop.
void StoreNameBytes(int32_t* words, const String& text) {
  char bytes[kNameBytes] = {};
  const char* narrow = text.GetNarrow();
  size_t length = std::min<size_t>(std::strlen(narrow), kSoldierNameLength);
  std::memcpy(bytes, narrow, length);
  std::memcpy(words, bytes, kNameBytes);
}

}  // namespace

soldier::soldier() { anim.Init(); }

// Delegates to the default constructor, so a field not assigned below keeps its construction
// value. A new field that must survive into the next battle has to be added here by hand. Pointers
// such as target_ptr, suppressor and path_buffer are left null, so the clone shares no path or
// model with its source.
soldier::soldier(const soldier& other) : soldier() {
  SetName(other.GetName());
  index = other.index;
  team = other.team;
  group = other.group;
  identity_word = other.identity_word;
  vehicle = other.vehicle;
  unit_class_code = other.unit_class_code;
  side = other.side;
  owner_player = other.owner_player;
  name_list = other.name_list;
  variant = other.variant;
  category = other.category;
  own_vehicle = other.own_vehicle;
  own_vehicle_word = other.own_vehicle_word;
  crew_role = other.crew_role;
  crew_flag = other.crew_flag;
  unit_kind = other.unit_kind;
  unit_kind_word = other.unit_kind_word;

  // The facts but words 43 and 45-50 (the last battle's gains stay behind),
  // and the whole class data.
  CopyWords(facts.words, other.facts.words, 0, 43);
  // Words 0 to 42 already brought the name, unit id (23), tallies (27-31) and medals (34-39)
  // along.
  facts.words[44] = other.facts.words[44];
  class_data = other.class_data;

  team_number = other.team_number;
  list_last_word = other.list_last_word;
  current_model = other.current_model;
  anim_set = other.anim_set;
  model_number = other.model_number;

  // The weapon block.
  std::copy(std::begin(other.weapon_slot), std::end(other.weapon_slot), weapon_slot);
  weapon_word = other.weapon_word;
  stream_format = other.stream_format;
  models_created = other.models_created;
  // sizeof covers the whole two-dimensional array, slots and ammunition types together.
  std::memcpy(magazines, other.magazines, sizeof magazines);
  std::copy(std::begin(other.carried_items), std::end(other.carried_items), carried_items);
  std::copy(std::begin(other.class_weapon_values), std::end(other.class_weapon_values), class_weapon_values);
  blocked_cell = other.blocked_cell;
  leave_cell = other.leave_cell;
  weapon_reset_flag = other.weapon_reset_flag;
  weapon_reset_word = other.weapon_reset_word;
  weapon_check = other.weapon_check;
  std::copy(std::begin(other.soldier_factors), std::end(other.soldier_factors), soldier_factors);
  std::memcpy(weapon_records, other.weapon_records, sizeof weapon_records);
  fire = other.fire;
  weapon_watch = other.weapon_watch;
  active_weapon_slot = other.active_weapon_slot;
  active_ammo_type = other.active_ammo_type;
  default_weapon_slot = other.default_weapon_slot;

  // The state block.
  state_word = other.state_word;
  shown_condition = other.shown_condition;
  condition = other.condition;
  std::copy(std::begin(other.state_words), std::end(other.state_words), state_words);
  morale_level = other.morale_level;
  morale = other.morale;
  std::copy(std::begin(other.morale_words), std::end(other.morale_words), morale_words);
  stance_concealment = other.stance_concealment;
  stance_protection = other.stance_protection;
  cell_column = other.cell_column;
  cell_row = other.cell_row;
  previous_cell_column = other.previous_cell_column;
  cell_word = other.cell_word;
  octant = other.octant;
  std::copy(std::begin(other.octant_words), std::end(other.octant_words), octant_words);
  deployment_heading = other.deployment_heading;
  deployment_word = other.deployment_word;
  building = other.building;
  captured = other.captured;
  state_last = other.state_last;

  std::copy(std::begin(other.target_record), std::end(other.target_record), target_record);
}

soldier::~soldier() {
  release_models();
  // The spline belongs to this soldier alone, since a clone starts without one. The links below
  // are only cleared: the soldiers they lead to are not owned here.
  if (path_buffer) RpSplineDestroy(path_buffer);
  path_buffer = nullptr;
  crew_head = nullptr;
  next_in_side[0] = next_in_side[1] = nullptr;
  next_in_team = next_in_group = next_in_battle = next_drawn = nullptr;
}

String soldier::get_name() const { return String(NameBytes(facts.words).c_str()); }

// Both table copies carry the name in words 0-6, so they are written together to stay equal.
void soldier::set_name(const String& text) {
  StoreNameBytes(facts.words, text);
  StoreNameBytes(class_data.words, text);
}

// Writes 3 leading words, 8 class facts, 5 tallies and 6 medal counts: the 22 int32 fields counted
// in kStreamFixedBytes. A field added here needs the same place in Read and four more bytes there.
template <typename Out>
void soldier::WriteFields(Out& out) const {
  out.WriteInt32(0);
  out.WriteInt32(facts.words[kFactsUnitId]);
  out.WriteInt32(group);
  // Decided at compile time, so each output type needs only the name call of its own branch.
  if constexpr (std::is_same_v<Out, XorChecksum>) {
    // The name words already hold the bytes the stream would write.
    char bytes[kNameBytes];
    std::memcpy(bytes, facts.words, kNameBytes);
    out.WriteBytes(bytes, static_cast<uint32_t>(strnlen(bytes, kNameBytes)));
  } else {
    out.WriteString(get_name());
  }
  for (int32_t i = 0; i < kFactsClassCount; ++i) out.WriteInt32(facts.words[kFactsClassFirst + i]);
  for (int32_t i = 0; i < kFactsTallyCount; ++i) out.WriteInt32(facts.words[kFactsTallyFirst + i]);
  for (int32_t i = 0; i < kFactsMedalCount; ++i) out.WriteInt32(facts.words[kFactsMedalFirst + i]);
}

// The fields are read before the group index is judged, so a refused record has already
// overwritten the facts while group keeps its old value.
bool soldier::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  int32_t format = 0;
  stream.ReadInt32(format);
  stream_format = 0;
  stream.ReadInt32(facts.words[kFactsUnitId]);
  int32_t groupIndex = -1;
  stream.ReadInt32(groupIndex);
  String text;
  stream.ReadString(text);
  // Only the facts copy takes the name from the stream; class_data is not touched by a read.
  StoreNameBytes(facts.words, text);
  for (int32_t i = 0; i < kFactsClassCount; ++i) stream.ReadInt32(facts.words[kFactsClassFirst + i]);
  for (int32_t i = 0; i < kFactsTallyCount; ++i) stream.ReadInt32(facts.words[kFactsTallyFirst + i]);
  for (int32_t i = 0; i < kFactsMedalCount; ++i) stream.ReadInt32(facts.words[kFactsMedalFirst + i]);
  models_created = false;
  // -1 is accepted as "no group".
  if (groupIndex < -1 || groupIndex >= kUnitTableSize) {
    // A group index is a table index everywhere later on.
    stream.Refuse("group index " + std::to_string(groupIndex) + " is not -1 or 0 to " +
                  std::to_string(kUnitTableSize - 1));
    return false;
  }
  group = groupIndex;
  // Single reads are not checked one by one; the stream's failure state answers for them all here.
  return !stream.HasFailed();
}

void soldier::Write(ObjectStream& stream) const {
  // Tested before the object part, so a representative leaves no bytes at all, in step with the 0
  // from GetStreamSize.
  if (is_vehicle_unit()) return;
  TQ_Util::Object::Write(stream);
  WriteFields(stream);
}

int32_t soldier::GetMemorySize() const {
  return TQ_Util::Object::GetMemorySize() + static_cast<int32_t>(NameBytes(facts.words).size()) + kMemoryBytes;
}

int32_t soldier::GetStreamSize() const {
  if (is_vehicle_unit()) return 0;
  // A five-letter name gives 97 bytes on top of the object part: 92 fixed and 5 characters.
  return TQ_Util::Object::GetStreamSize() + static_cast<int32_t>(NameBytes(facts.words).size()) + kStreamFixedBytes;
}

uint8_t soldier::GetChecksum() const {
  if (is_vehicle_unit()) return 0;
  // The class name never changes, so its sum is computed on the first call and reused for each
  // later soldier.
  static const uint8_t classNameSum = XorChecksum::OfString(StaticClassInfo()->GetClassName());
  XorChecksum sum;
  sum.WriteObjectPart(classNameSum, *this);
  WriteFields(sum);
  return sum.Get();
}

const ClassInfo* soldier::StaticClassInfo() {
  // Built on first use and kept for the whole run, so the returned pointer stays valid and is the
  // same on each call.
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "soldier");
  return &info;
}

TQ_Util::Object* soldier::CreateFromStream(ObjectStream& stream) { return CreateAndRead<soldier>(stream); }

int32_t soldier::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }
