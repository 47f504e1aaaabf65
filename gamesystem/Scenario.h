#pragma once
// BK_GameSystem::Scenario: the common part of a battle, an operation and a
// campaign - the file the object was loaded from and the kind of game it
// belongs to. The class is abstract; its stream part follows the object
// part: the file name, then the game kind (int32).
#include <cstdint>

#include "core/Object.h"
#include "core/String.h"

class ObjectStream;

namespace BK_GameSystem {

// The kinds of game a scenario object belongs to.
inline constexpr int32_t kSingleBattle = 0;
inline constexpr int32_t kOperation = 1;
inline constexpr int32_t kCampaign = 2;

class Scenario : public TQ_Util::Object {
 public:
  Scenario() = default;
  Scenario(const String& fileName, int32_t kind) : fileName_(fileName), kind_(kind) {}
  ~Scenario() override = 0;

  // The path the object was loaded from, exactly as the loader was given it.
  const String& GetFileName() const { return fileName_; }
  // 0 single battle, 1 operation, 2 campaign; -1 until a default-made object
  // is read.
  int32_t GetKind() const { return kind_; }

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;
  static const ClassInfo* StaticClassInfo();
  // The factory of the abstract class: always null.
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

 protected:
  String fileName_;
  int32_t kind_ = -1;
};

}  // namespace BK_GameSystem
