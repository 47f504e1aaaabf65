#pragma once
// BK_GameSystem::World: a battle's reference to its world file, made from
// the WORLDFILE text of a battle file. Besides the path it tells which of
// the 41 known places of the strategic map the world shows: the place index
// keys a campaign's results and places the strategic map's markers, and the
// place's display name titles that map. A world that is none of the places
// has place index -1 and is shown under its file name.
//
// Stream form: the object part ("World", the name: the path without its
// extension), then the place index (int32).
#include <cstdint>

#include "core/Object.h"
#include "core/String.h"

class ObjectStream;

namespace BK_GameSystem {

// The known places: the keys searched in world paths (spelled so that a
// file name can hold them) and the names shown to the player, indexed alike.
inline constexpr int32_t kPlaceCount = 41;
const String& PlaceKey(int32_t index);
// Empty for an index outside 0..40.
const String& PlaceDisplayName(int32_t index);
// The first place whose key occurs, in any letter case, in the file part of
// the path; -1 when none does.
int32_t FindPlaceIndex(const String& path);

class World : public TQ_Util::Object {
 public:
  World() = default;
  // The world of a WORLDFILE text: its place from the file part, its name
  // the text without its extension.
  explicit World(const String& path);

  int32_t GetPlaceIndex() const { return placeIndex_; }
  // The place's display name; for no place the name without directories.
  String GetDisplayName() const;
  // The name without directories, plus ".wld".
  String GetFileName() const;
  // The name as stored, plus ".wld".
  String GetFileNameUnstripped() const;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // The name and the place index as stored; an index outside -1..40 (a
  // damaged save) reads as -1 with a diagnostic.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

 private:
  int32_t placeIndex_ = -1;
};

}  // namespace BK_GameSystem
