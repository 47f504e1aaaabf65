/*
 * Checks how a world's path becomes its names, how a place is found by searching the file part for
 * a table key, and how the place index travels through an object stream. The path cases build
 * worlds and read them back through the getters; the table test feeds each key to the search. The
 * stream tests turn a world into bytes, patch the trailing four that hold the index and read the
 * result, which shows that reading takes the number from the bytes and bounds it by the table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/ObjectStream.h"
#include "gamesystem/GameSystemClasses.h"
#include "gamesystem/World.h"
#include "support/CapturedLog.h"

namespace {

using BK_GameSystem::World;

TEST(World, PlacesNamesAndFileNamesFollowThePath) {
  struct Case {
    const char* path;
    int32_t place;
    const char* name;
    const char* displayName;
    const char* fileName;
    const char* unstripped;
  };
  // A found place supplies the display name from the table, while an unmatched file shows its own
  // base name. ST MERE EGLISE 2 finds place 18 despite the trailing number and is shown as St.
  // Mere Eglise. Both file name getters put .wld back, even for a path given without it such as
  // models\world\demo.
  const Case cases[] = {
      {"models\\world\\Hill 108.wld", 9, "models\\world\\Hill 108", "Hill 108", "Hill 108.wld",
       "models\\world\\Hill 108.wld"},
      {"models\\world\\ST MERE EGLISE 2.wld", 18, "models\\world\\ST MERE EGLISE 2", "St. Mere Eglise",
       "ST MERE EGLISE 2.wld", "models\\world\\ST MERE EGLISE 2.wld"},
      // Two keys: the lower index wins.
      {"models\\world\\Putot near Carentan.wld", 5, "models\\world\\Putot near Carentan", "Carentan",
       "Putot near Carentan.wld", "models\\world\\Putot near Carentan.wld"},
      {"Test.wld", -1, "Test", "Test", "Test.wld", "Test.wld"},
      {"models\\world\\demo", -1, "models\\world\\demo", "demo", "demo.wld", "models\\world\\demo.wld"},
      // The extension is cut at the last dot of the whole path.
      {"models\\world.v2\\plain", -1, "models\\world", "world", "world.wld", "models\\world.wld"},
      // Keys are searched in the file part only.
      {"Carentan\\maps\\field.wld", -1, "Carentan\\maps\\field", "field", "field.wld", "Carentan\\maps\\field.wld"},
      {"models/world/l' abbaye blanche.wld", 0, "models/world/l' abbaye blanche", "l\x92 Abbaye Blanche",
       "l' abbaye blanche.wld", "models/world/l' abbaye blanche.wld"},
      {"tilly sur seulles.wld", 32, "tilly sur seulles", "Tilly-sur-Seulles", "tilly sur seulles.wld",
       "tilly sur seulles.wld"},
  };
  for (const Case& c : cases) {
    const World world{String(c.path)};
    EXPECT_EQ(world.GetPlaceIndex(), c.place) << c.path;
    EXPECT_EQ(world.GetName(), String(c.name)) << c.path;
    EXPECT_EQ(world.GetDisplayName(), String(c.displayName)) << c.path;
    EXPECT_EQ(world.GetFileName(), String(c.fileName)) << c.path;
    EXPECT_EQ(world.GetFileNameUnstripped(), String(c.unstripped)) << c.path;
  }
}

TEST(World, ThePlaceTableHasFortyOnePlaces) {
  EXPECT_EQ(BK_GameSystem::PlaceKey(8), String("Fox Green"));
  EXPECT_EQ(BK_GameSystem::PlaceDisplayName(8), String("Fox Green Beach"));
  EXPECT_EQ(BK_GameSystem::PlaceKey(40), String("Merderet"));
  EXPECT_EQ(BK_GameSystem::PlaceDisplayName(41), String());
  EXPECT_EQ(BK_GameSystem::PlaceDisplayName(-1), String());
  // Every key finds its own place.
  for (int32_t k = 0; k < BK_GameSystem::kPlaceCount; ++k) {
    const int32_t found = BK_GameSystem::FindPlaceIndex(BK_GameSystem::PlaceKey(k));
    // A lower index is accepted because the lowest matching place wins: a key that contains an
    // earlier key's text finds that earlier place.
    EXPECT_LE(found, k);
    EXPECT_GE(found, 0);
  }
}

std::vector<uint8_t> Bytes(World* world) {
  ObjectStream out;
  out.Add(world);
  std::vector<uint8_t> bytes;
  // EXPECT and not ASSERT, since gtest's fatal checks need a function returning void.
  EXPECT_TRUE(out.SerializeToBuffer(bytes));
  return bytes;
}

TEST(World, StreamFormKeepsTheStoredPlace) {
  RegisterGameSystemClasses();
  const std::vector<uint8_t> bytes = Bytes(new World(String("models\\world\\Hill 108.wld")));
  // "World", the name, the place index.
  EXPECT_EQ(bytes.size(), 4u + 5u + 4u + 21u + 4u);
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  const auto* back = static_cast<const World*>(in.GetAt(0));
  EXPECT_EQ(back->GetPlaceIndex(), 9);
  EXPECT_EQ(back->GetName(), String("models\\world\\Hill 108"));
  // The index is taken as stored, not searched again: place 3 under any name.
  std::vector<uint8_t> other = bytes;
  // The index is stored lowest byte first, so this one byte turns 9 into 3 while the other three
  // stay zero.
  other[other.size() - 4] = 3;
  ObjectStream again;
  ASSERT_TRUE(again.ReadBuffer(other.data(), static_cast<uint32_t>(other.size()), 0));
  EXPECT_EQ(static_cast<const World*>(again.GetAt(0))->GetPlaceIndex(), 3);
}

// A stored place outside the table would index it: it reads as no place.
TEST(World, AStoredPlaceOutsideTheTableIsNoPlace) {
  RegisterGameSystemClasses();
  std::vector<uint8_t> bytes = Bytes(new World(String("x.wld")));
  // 41 is the first index past the table, 0xfffffffe reads as -2 and 0x7fffffff is the largest
  // signed value.
  for (uint32_t stored : {41u, 0xfffffffeu, 0x7fffffffu}) {
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(stored >> (8 * i));
    testing_support::CapturedLog log;
    ObjectStream in;
    ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
    EXPECT_EQ(static_cast<const World*>(in.GetAt(0))->GetPlaceIndex(), -1) << stored;
    EXPECT_TRUE(log.Saw("is no place")) << stored;
  }
}

}  // namespace
