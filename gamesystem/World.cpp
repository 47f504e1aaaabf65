/*
 * Ties a battle's world file to one of a fixed table of places. A World made from a path looks for
 * a place key in the file name and keeps the path without its extension as its name; one read from
 * a stream takes both as stored, after checking them. The names given out are then put together
 * from those two values when asked for. The table turns into Strings once, on first use.
 */
#include "gamesystem/World.h"

#include <cstdio>
#include <string>

#include "core/ClassRegistry.h"
#include "core/FileHelpers.h"
#include "core/LogText.h"
#include "core/ObjectStream.h"
#include "platform/win32/Debug.h"

namespace BK_GameSystem {

namespace {

// A row's position in the table is the place index that World writes to its stream, so moving or
// removing a row changes what stored numbers mean. The order also settles ties: a file name
// holding both "Hill 314" and "Mortain" gives index 12, not 15.
struct Place {
  const char* key;
  const char* displayName;
};

// "\x92" is code page 1252's right single quotation mark.
constexpr Place kPlaces[kPlaceCount] = {
    {"l' Abbaye Blanche", "l\x92 Abbaye Blanche"},
    {"Amfreville", "Amfreville"},
    {"Aquaville", "Aquaville"},
    {"Aurvers", "Aurvers"},
    {"Cabourg", "Cabourg"},
    {"Carentan", "Carentan"},
    {"Chevelier", "Chevelier"},
    {"Colleville", "Colleville"},
    {"Fox Green", "Fox Green Beach"},
    {"Hill 108", "Hill 108"},
    {"Hill 115", "Hill 115"},
    {"Hill 285", "Hill 285"},
    {"Hill 314", "Hill 314"},
    {"le Luzerne", "le Luzerne"},
    {"le Madeleine", "le Madeleine"},
    {"Mortain", "Mortain"},
    {"Montebourg", "Montebourg"},
    {"Tare Green", "Tare Green Beach"},
    {"St Mere Eglise", "St. Mere Eglise"},
    {"St Marie du Mont", "St. Marie du Mont"},
    {"St Come du Mont", "St. Come du Mont"},
    {"St Clair", "St. Clair"},
    {"Villers Fossard", "Villers Fossard"},
    {"Vire River", "Vire River"},
    {"Baron", "Baron"},
    {"Cruelly", "Cruelly"},
    {"Pegasus Bridge", "Pegasus Bridge"},
    {"Horsa Bridge", "Horsa Bridge"},
    {"Merville", "Merville"},
    {"King Beach", "King Beach"},
    {"Tourville", "Tourville"},
    {"Odon River", "Odon River"},
    {"Tilly sur Seulles", "Tilly-sur-Seulles"},
    {"Lingevres", "Lingevres"},
    {"Villers Bocage", "Villers-Bocage"},
    {"Authie", "Authie"},
    {"Buron", "Buron"},
    {"Bretteville", "Bretteville"},
    {"Courseulles", "Courseulles"},
    {"Putot", "Putot"},
    {"Merderet", "Merderet"},
};

// The two tables as Strings, built once.
struct PlaceTables {
  String keys[kPlaceCount];
  String displayNames[kPlaceCount];
  PlaceTables() {
    for (int32_t i = 0; i < kPlaceCount; ++i) {
      keys[i] = String(kPlaces[i].key);
      displayNames[i] = String(kPlaces[i].displayName);
    }
  }
};

const PlaceTables& Tables() {
  // The tables live until the program ends, so the references PlaceKey and PlaceDisplayName return
  // stay valid.
  static const PlaceTables tables;
  return tables;
}

// Callers get a reference, so the answer for a bad index has to be an object that outlives the
// call.
const String& Empty() {
  static const String empty;
  return empty;
}

constexpr const char* kWorldExtension = ".wld";

}  // namespace

const String& PlaceKey(int32_t index) { return index >= 0 && index < kPlaceCount ? Tables().keys[index] : Empty(); }

const String& PlaceDisplayName(int32_t index) {
  return index >= 0 && index < kPlaceCount ? Tables().displayNames[index] : Empty();
}

int32_t FindPlaceIndex(const String& path) {
  // Folders are left out of the search: "Carentan\Baron 2.wld" is Baron, index 24, not Carentan.
  const String file = path.FileName();
  for (int32_t k = 0; k < kPlaceCount; ++k) {
    int32_t position = 0;
    if (file.Find(position, Tables().keys[k], false)) return k;
  }
  return -1;
}

// The place is looked up once, here; a later change of the name would not move the index.
World::World(const String& path) : placeIndex_(FindPlaceIndex(path)) { SetName(path.WithoutExtension()); }

String World::GetDisplayName() const { return placeIndex_ == -1 ? name.FileName() : PlaceDisplayName(placeIndex_); }

String World::GetFileName() const { return name.FileName() + String(kWorldExtension); }

String World::GetFileNameUnstripped() const { return name + String(kWorldExtension); }

// A name that may not be used as a file name refuses the whole record, while a bad place index
// only costs the world its place. An empty name passes the check.
bool World::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  // The battle start loads the world by this name.
  const char* why = name.IsEmpty() ? nullptr : WhyNotInstallFileName(name);
  if (why) {
    stream.Refuse("the world \"" + LogText(name) + "\" " + why);
    return false;
  }
  stream.ReadInt32(placeIndex_);
  if (placeIndex_ < -1 || placeIndex_ >= kPlaceCount) {
    char text[120];
    std::snprintf(text, sizeof(text), "World::Read() - place index %d is no place; none is taken\n", placeIndex_);
    OutputDebugStringA(text);
    // GetDisplayName falls back to the file name for -1 alone; an index such as 41 left as it is
    // would show an empty name.
    placeIndex_ = -1;
  }
  return !stream.HasFailed();
}

void World::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  stream.WriteInt32(placeIndex_);
}

int32_t World::GetMemorySize() const { return TQ_Util::Object::GetMemorySize() + 4; }

// The 4 bytes are the int32 place index; the base counts the object part.
int32_t World::GetStreamSize() const { return TQ_Util::Object::GetStreamSize() + 4; }

const ClassInfo* World::StaticClassInfo() {
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "World");
  return &info;
}

TQ_Util::Object* World::CreateFromStream(ObjectStream& stream) { return CreateAndRead<World>(stream); }

int32_t World::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace BK_GameSystem
