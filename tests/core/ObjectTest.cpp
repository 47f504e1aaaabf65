/*
 * Tests the object base class, the counted reference ObjectRef and the class registry. An object
 * starts with a count of 0, AddRef and Release move it, and the Release that brings it back to 0
 * destroys the object; Tracked makes that moment visible through a flag. The registry tests share
 * one registry with every other test in the process, so they compare its count before and after
 * instead of expecting a fixed number.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "support/StreamTestClasses.h"

namespace {

using streamtest::ChildRecord;
using streamtest::Holder;
using streamtest::Record;

// Sets a flag when destroyed.
class Tracked : public TQ_Util::Object {
 public:
  // The flag belongs to the test and must outlive the object, since the destructor writes to it.
  explicit Tracked(bool* destroyed) : destroyed_(destroyed) {}
  ~Tracked() override { *destroyed_ = true; }
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "Tracked");
    return &info;
  }

 private:
  bool* destroyed_;
};

// Class "soldier" only as far as the base record goes.
class NamedSoldier : public TQ_Util::Object {
 public:
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "soldier");
    return &info;
  }
};

TEST(Object, IsKindOfWalksTheParentChain) {
  ChildRecord child;
  EXPECT_TRUE(child.IsKindOf(ChildRecord::StaticClassInfo()));
  EXPECT_TRUE(child.IsKindOf(Record::StaticClassInfo()));
  EXPECT_TRUE(child.IsKindOf(TQ_Util::Object::StaticClassInfo()));
  EXPECT_FALSE(child.IsKindOf(Holder::StaticClassInfo()));
  // Null is no class, although the parent chain of each class ends in null; the walk must not take
  // that end for a match.
  EXPECT_FALSE(child.IsKindOf(nullptr));
  Record record;
  EXPECT_FALSE(record.IsKindOf(ChildRecord::StaticClassInfo()));
  EXPECT_EQ(TQ_Util::Object::StaticClassInfo()->GetParent(), nullptr);
  EXPECT_EQ(TQ_Util::Object::StaticClassInfo()->GetClassName(), String("Object"));
}

TEST(Object, MatchNameIsExact) {
  Record r;
  r.SetName(String("Alpha"));
  EXPECT_EQ(r.MatchName(String("Alpha")), &r);
  EXPECT_EQ(r.MatchName(String("alpha")), nullptr);
  EXPECT_EQ(r.MatchName(String("Alph")), nullptr);
  // GetName may refer to the very string being replaced, so setting a name to itself must not lose
  // it.
  r.SetName(r.GetName());
  EXPECT_EQ(r.GetName(), String("Alpha"));
}

TEST(Object, BaseWriteIsClassNameThenNameAndMatchesTheStreamSize) {
  auto* soldier = new NamedSoldier;
  soldier->SetName(String("Rifle 1"));
  // 4 + 7 for "soldier" and 4 + 7 for "Rifle 1".
  EXPECT_EQ(soldier->GetStreamSize(), 22);
  EXPECT_EQ(soldier->GetMemorySize(), 36 + 7);
  EXPECT_EQ(soldier->GetChecksum(), 0);
  ObjectStream stream;
  stream.Add(soldier);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(stream.SerializeToBuffer(bytes));
  std::vector<uint8_t> expected = {7, 0, 0, 0, 's', 'o', 'l', 'd', 'i', 'e', 'r',
                                   7, 0, 0, 0, 'R', 'i', 'f', 'l', 'e', ' ', '1'};
  EXPECT_EQ(bytes, expected);
}

TEST(Object, ReleaseDestroysAtTheLastHolder) {
  bool destroyed = false;
  auto* t = new Tracked(&destroyed);
  EXPECT_EQ(t->GetReferenceCount(), 0);
  EXPECT_EQ(t->AddRef(), 1);
  EXPECT_EQ(t->AddRef(), 2);
  EXPECT_EQ(t->Release(), 1);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(t->Release(), 0);
  EXPECT_TRUE(destroyed);
}

TEST(Object, CopyCarriesTheNameButNoReferences) {
  // The source is held once, so its count is 1; a copy that took the count along would show 1
  // below instead of 0.
  ObjectRef held(new Record);
  auto* a = static_cast<Record*>(held.Get());
  a->SetName(String("A"));
  Record b(*a);
  EXPECT_EQ(b.GetName(), String("A"));
  EXPECT_EQ(b.GetReferenceCount(), 0);
  // Assignment must leave the target's own count alone too, since the holders of the two objects
  // are different.
  b = *a;
  EXPECT_EQ(b.GetReferenceCount(), 0);
}

TEST(ObjectRef, CountsHoldersAndDestroysWithTheLast) {
  bool destroyed = false;
  auto* t = new Tracked(&destroyed);
  {
    ObjectRef a(t);
    EXPECT_EQ(t->GetReferenceCount(), 1);
    ObjectRef b(a);
    EXPECT_EQ(t->GetReferenceCount(), 2);
    b.AssignPointer(t);  // already held: nothing changes
    EXPECT_EQ(t->GetReferenceCount(), 2);
    b.Release();
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_EQ(t->GetReferenceCount(), 1);
    ObjectRef c;
    c = a;
    EXPECT_EQ(t->GetReferenceCount(), 2);
    // A move hands the reference over: the count stays at 2 and c is left null.
    ObjectRef d(std::move(c));
    EXPECT_EQ(t->GetReferenceCount(), 2);
    EXPECT_EQ(c.Get(), nullptr);
  }
  // At the end of the block a and d held the last two references, while b and c were already
  // empty.
  EXPECT_TRUE(destroyed);
}

TEST(ObjectRef, AssigningANewObjectDestroysTheOldOneWhenItWasTheLastReference) {
  bool oldDestroyed = false;
  bool newDestroyed = false;
  ObjectRef r(new Tracked(&oldDestroyed));
  r.AssignPointer(new Tracked(&newDestroyed));
  EXPECT_TRUE(oldDestroyed);
  EXPECT_FALSE(newDestroyed);
  // Assigning null lets go of the object just as Release does.
  r.AssignPointer(nullptr);
  EXPECT_TRUE(newDestroyed);
  ObjectRef empty;
  empty.Assign(r);  // null to null
  EXPECT_EQ(empty.Get(), nullptr);
}

TEST(ObjectRef, AssigningAnObjectKeptAliveOnlyByTheOldOneIsSafe) {
  bool childDestroyed = false;
  bool parentDestroyed = false;
  auto* parent = new Tracked(&parentDestroyed);
  auto* holder = new Holder;
  auto* child = new Tracked(&childDestroyed);
  holder->held.AssignPointer(child);
  ObjectRef r(holder);
  // The holder (the only thing keeping the child) goes away in this call.
  r.AssignPointer(holder->held.Get());
  EXPECT_FALSE(childDestroyed);
  EXPECT_EQ(r.Get(), child);
  EXPECT_EQ(child->GetReferenceCount(), 1);
  r.Release();
  EXPECT_TRUE(childDestroyed);
  delete parent;
}

TEST(ClassRegistry, FirstRegistrationWinsAndNamesAreCaseSensitive) {
  streamtest::RegisterTestClasses();
  int32_t count = ClassRegistry::GetCount();
  EXPECT_EQ(ClassRegistry::Find(String("Record")), &Record::CreateFromStream);
  // The result 0 reports that the name was taken; the first factory stays in place, as the next
  // check shows.
  EXPECT_EQ(ClassRegistry::Register(String("Record"), &ChildRecord::CreateFromStream), 0);
  EXPECT_EQ(ClassRegistry::Find(String("Record")), &Record::CreateFromStream);
  EXPECT_EQ(ClassRegistry::GetCount(), count);
  EXPECT_EQ(ClassRegistry::Find(String("record")), nullptr);
  EXPECT_EQ(ClassRegistry::Find(String("")), nullptr);
  // A null factory is never stored.
  ClassRegistry::Register(String("NoFactory"), nullptr);
  EXPECT_EQ(ClassRegistry::Find(String("NoFactory")), nullptr);
  EXPECT_EQ(ClassRegistry::GetCount(), count);
}

TEST(ClassRegistry, AbstractBaseIsRegisteredWithANullResultFactory) {
  RegisterCoreClasses();
  ObjectFactory factory = ClassRegistry::Find(String("Object"));
  // The factory itself is found, which sets an abstract class apart from an unknown name; only
  // calling it gives null.
  ASSERT_NE(factory, nullptr);
  ObjectStream stream;
  EXPECT_EQ(factory(stream), nullptr);
}

TEST(ClassRegistry, ReaderHoldsTheOnlyReferenceOfAFactoryMadeObject) {
  streamtest::RegisterTestClasses();
  auto* source = new Record;
  source->SetName(String("n"));
  source->number = 12;
  ObjectStream out;
  out.Add(source);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(out.SerializeToBuffer(bytes));
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  auto* read = static_cast<Record*>(in.GetAt(0));
  ASSERT_NE(read, nullptr);
  // The factory must hand its object over without keeping a reference, or the object would outlive
  // the stream's list.
  EXPECT_EQ(read->GetReferenceCount(), 1);  // the stream's one reference
  EXPECT_EQ(read->number, 12);
}

}  // namespace
