/*
 * Gives the stream tests objects whose serialised form is known field by field. Record and
 * ChildRecord pair Read with Write in the same field order and state their byte count in
 * GetStreamSize, so these three must change together. Their CreateFromStream factories reach
 * ClassRegistry through RegisterTestClasses, which has to run before a test looks these classes up
 * there. Holder and Liar stay out of that registration.
 */
#pragma once
// Small serialisable classes for the object-model and stream tests: one with
// a field of every primitive form, a subclass of it, and a holder that keeps
// another object through a counted reference.
#include <cstdint>

#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"

namespace streamtest {

class Record : public TQ_Util::Object {
 public:
  int32_t number = -1;
  uint8_t flag = 0;
  String label;
  int64_t turn = -2;
  float weight = 0.0f;

  ~Record() override = default;
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& s) override {
    // The base part comes first, then the fields in the order Write puts them; swapping two would
    // make the later ones take the wrong bytes.
    Object::Read(s);
    s.ReadInt32(number);
    s.ReadByte(flag);
    s.ReadString(label);
    s.ReadInt64(turn);
    return s.ReadFloat(weight);
  }
  void Write(ObjectStream& s) const override {
    Object::Write(s);
    s.WriteInt32(number);
    s.WriteByte(flag);
    s.WriteString(label);
    s.WriteInt64(turn);
    s.WriteFloat(weight);
  }
  int32_t GetStreamSize() const override {
    // Number and weight take four bytes each, flag one, turn eight, and the label four besides its
    // characters: a label of length 9 adds 30 to the base size.
    return Object::GetStreamSize() + 4 + 1 + 4 + static_cast<int32_t>(label.GetLength()) + 8 + 4;
  }
  static const ClassInfo* StaticClassInfo() {
    // Built on the first call and shared by later ones, so its address stays the same throughout
    // the run.
    static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "Record");
    return &info;
  }
  static TQ_Util::Object* CreateFromStream(ObjectStream& s) { return CreateAndRead<Record>(s); }
  static int32_t RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }
};

class ChildRecord : public Record {
 public:
  int32_t extra = 7;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  bool Read(ObjectStream& s) override {
    Record::Read(s);
    return s.ReadInt32(extra);
  }
  void Write(ObjectStream& s) const override {
    Record::Write(s);
    s.WriteInt32(extra);
  }
  // With an empty label this comes to 25 bytes beyond the Object part.
  int32_t GetStreamSize() const override { return Record::GetStreamSize() + 4; }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(Record::StaticClassInfo(), "ChildRecord");
    return &info;
  }
  static TQ_Util::Object* CreateFromStream(ObjectStream& s) { return CreateAndRead<ChildRecord>(s); }
  static int32_t RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }
};

// Keeps another object alive through a counted reference.
class Holder : public TQ_Util::Object {
 public:
  // Not streamed by this class, which overrides neither Read, Write nor GetStreamSize.
  ObjectRef held;
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "Holder");
    return &info;
  }
};

// An unregistered class whose Write writes one byte more than it promises.
class Liar : public TQ_Util::Object {
 public:
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  void Write(ObjectStream& s) const override {
    Object::Write(s);
    s.WriteByte(1);
  }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "Liar");
    return &info;
  }
};

// Liar must stay out of this list, since a size check over the registered classes would fail on
// its extra byte.
inline void RegisterTestClasses() {
  RegisterCoreClasses();
  Record::RegisterClass();
  ChildRecord::RegisterClass();
}

}  // namespace streamtest
