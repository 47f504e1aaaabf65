/*
 * Checks the global list that Updateable objects join when constructed and leave when destroyed,
 * and the walk that UpdateAll makes over it. A probe writes its name to a log owned by the test,
 * so the log shows both which entries were called and in what order. The list is shared by the
 * whole process, so the tests compare counts with an earlier reading, use very low priorities to
 * reach the head, or list names from one of their own entries onward. The last two tests change
 * the list while a walk is under way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Updateable.h"

namespace {

// An entry that logs its name when updated and can run an action meanwhile.
class UpdateProbe : public Updateable {
 public:
  UpdateProbe(int32_t priority, const char* name, std::vector<std::string>* log) : Updateable(priority, name), log_(log) {}
  void Update(float) override {
    // The name is logged before the action runs because the action may delete this probe; nothing
    // after it may touch a member.
    log_->push_back(Name());
    if (action) action();
  }
  std::function<void()> action;

 private:
  std::vector<std::string>* log_;
};

// The names of the entries in list order, starting from `first` (other tests'
// entries may share the global list, so each test looks only at its own).
std::vector<std::string> ListFrom(const Updateable* first) {
  std::vector<std::string> names;
  for (const Updateable* e = Updateable::Head(); e; e = e->Next()) {
    // Once `first` has been found the vector is no longer empty, and that alone lets the later
    // names in. If `first` is not in the list, the result stays empty.
    if (!names.empty() || e == first) names.push_back(e->Name());
  }
  return names;
}

TEST(Updateable, EqualPrioritiesKeepConstructionOrder) {
  std::vector<std::string> log;
  UpdateProbe a(5, "5a", &log);
  // Built between the two equal priorities: 0 must sort ahead of both, while 5a stays before 5b.
  UpdateProbe zero(0, "0", &log);
  UpdateProbe b(5, "5b", &log);
  EXPECT_EQ(ListFrom(&zero), (std::vector<std::string>{"0", "5a", "5b"}));
  UpdateAll(0.035f, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"0", "5a", "5b"}));
}

TEST(Updateable, LowerPriorityBecomesHeadAndLinksStayConsistent) {
  std::vector<std::string> log;
  UpdateProbe mid(-100000, "mid", &log);
  // Built after mid but with a lower priority, so it has to be linked in before the current head.
  UpdateProbe low(-200000, "low", &log);
  UpdateProbe high(-50000, "high", &log);
  EXPECT_EQ(Updateable::Head(), &low);
  EXPECT_EQ(low.Previous(), nullptr);
  EXPECT_EQ(mid.Previous(), &low);
  EXPECT_EQ(high.Previous(), &mid);
  EXPECT_EQ(ListFrom(&low), (std::vector<std::string>{"low", "mid", "high"}));
}

TEST(Updateable, NameIsCutTo29Characters) {
  std::vector<std::string> log;
  const std::string forty(40, 'n');
  UpdateProbe p(0, forty.c_str(), &log);
  EXPECT_EQ(std::string(p.Name()), forty.substr(0, 29));
  UpdateProbe unnamed(0, nullptr, &log);
  EXPECT_STREQ(unnamed.Name(), "");
}

TEST(Updateable, PassesFollowActiveAndEarlyFlags) {
  struct Case {
    bool active, early;
    int calls;  // over pass 0 and pass 1
  };
  // An active entry without `early` is called in pass 1 alone, `early` adds pass 0, and an
  // inactive entry gets neither, whatever `early` says.
  const Case cases[] = {{true, false, 1}, {true, true, 2}, {false, false, 0}, {false, true, 0}};
  for (const Case& c : cases) {
    std::vector<std::string> log;
    UpdateProbe p(0, "p", &log);
    EXPECT_TRUE(p.active);
    EXPECT_FALSE(p.early);
    p.active = c.active;
    p.early = c.early;
    UpdateAll(0.035f, 0);
    EXPECT_EQ(UpdatePass, 0);
    UpdateAll(0.035f, 1);
    EXPECT_EQ(UpdatePass, 1);
    EXPECT_EQ(static_cast<int>(log.size()), c.calls) << "active " << c.active << " early " << c.early;
  }
}

TEST(Updateable, LiveCountAndHeadFollowLifetimes) {
  std::vector<std::string> log;
  const int32_t before = Updateable::LiveCount();
  {
    UpdateProbe p(0, "p", &log);
    EXPECT_EQ(Updateable::LiveCount(), before + 1);
  }
  EXPECT_EQ(Updateable::LiveCount(), before);

  auto head = std::make_unique<UpdateProbe>(-300000, "head", &log);
  // One step above the head's priority, so it is next in line when the head goes.
  UpdateProbe second(-299999, "second", &log);
  EXPECT_EQ(Updateable::Head(), head.get());
  head.reset();
  EXPECT_EQ(Updateable::Head(), &second);
  EXPECT_EQ(second.Previous(), nullptr);
}

TEST(Updateable, EntriesCreatedOrDestroyedDuringTheWalk) {
  std::vector<std::string> log;
  UpdateProbe first(10, "first", &log);
  auto doomed = std::make_unique<UpdateProbe>(20, "doomed", &log);
  UpdateProbe last(30, "last", &log);
  std::unique_ptr<UpdateProbe> born;
  std::unique_ptr<UpdateProbe> bornBefore;
  first.action = [&] {
    doomed.reset();                                           // after the current one: skipped
    born = std::make_unique<UpdateProbe>(25, "born", &log);         // after the current one: visited
    bornBefore = std::make_unique<UpdateProbe>(5, "before", &log);  // before it: next walk only
  };
  UpdateAll(0.035f, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "born", "last"}));
  // Without this the second walk would replace `born` and `bornBefore` again.
  first.action = nullptr;
  log.clear();
  UpdateAll(0.035f, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "first", "born", "last"}));
}

TEST(Updateable, AnEntryDestroyingItselfDoesNotBreakTheWalk) {
  std::vector<std::string> log;
  UpdateProbe first(10, "first", &log);
  auto* self = new UpdateProbe(20, "self", &log);
  auto* afterSelf = new UpdateProbe(21, "afterSelf", &log);
  UpdateProbe last(30, "last", &log);
  // The destroyed entry also takes its successor with it.
  self->action = [self, afterSelf] {
    // The successor goes first, so a walk that had noted its next entry before calling Update
    // would now hold a dead pointer.
    delete afterSelf;
    delete self;
  };
  // Taken while the four probes live; two of them go during the walk.
  const int32_t before = Updateable::LiveCount();
  UpdateAll(0.035f, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "self", "last"}));
  EXPECT_EQ(Updateable::LiveCount(), before - 2);
  EXPECT_EQ(ListFrom(&first), (std::vector<std::string>{"first", "last"}));
}

}  // namespace
