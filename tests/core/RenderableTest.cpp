/*
 * Checks the global list that renderables join on construction and leave on destruction, kept in
 * ascending priority. The tests count on the list holding nothing but their own objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Renderable.h"

namespace {

class Probe : public Renderable {
 public:
  Probe(int32_t priority, const char* name) : Renderable(priority, name) {}
  void Render() override {}
  int32_t Query() override { return 0; }
};

std::vector<std::string> ListedNames() {
  std::vector<std::string> names;
  for (Renderable* r = RenderableListHead; r; r = r->Next()) names.emplace_back(r->Name());
  return names;
}

TEST(RenderableList, AscendingByPriorityEqualOnesInConstructionOrder) {
  // Built out of order on purpose; the two with priority 0 must keep their construction order.
  Probe late(10001, "cursor");
  Probe sky(-1000, "sky");
  Probe first0(0, "grenades");
  Probe second0(0, "flashes");
  Probe minus1(-1, "minus one");
  EXPECT_EQ(RenderableListHead, &sky);
  EXPECT_EQ(RenderableCount(), 5);
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"sky", "minus one", "grenades", "flashes", "cursor"}));
  EXPECT_TRUE(late.enabled);
}

TEST(RenderableList, DestroyedRenderablesLeaveTheListAndLongNamesAreCut) {
  auto* a = new Probe(3, "a");
  Probe b(-5, "b");
  const std::string longName(40, 'n');
  Probe named(7, longName.c_str());
  EXPECT_EQ(std::string(named.Name()), std::string(29, 'n'));
  // Priority 3 lies between -5 and 7, so this removes a middle node and both neighbours must be
  // relinked.
  delete a;
  EXPECT_EQ(RenderableCount(), 2);
  EXPECT_EQ(b.Next(), &named);
  EXPECT_EQ(named.Previous(), &b);
}

}  // namespace
