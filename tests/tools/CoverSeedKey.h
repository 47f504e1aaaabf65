#pragma once
// The key of a kept cover cache's check against a whole cast of its world
// (tests/tools/CoverCacheSeedTest.cpp): everything the outcome of that
// check depends on, so that a cache whose key was recorded after it passed
// need not be cast again while the key stays the same. A cast costs
// minutes of every core; the key, a read of the cache and of the caster's
// few dozen files.
//
// The key holds the cache's bytes; the ground the caster reads (the grid's
// size, its cell words and sight tops, the whole element table as loaded);
// and the caster's code: the text of each file the caster's sources reach
// through the tree's #include lines, of the source file beside each header
// reached, and of the comparison itself, each with its path from the tree's
// root so that every clone has the same key. The build's options are not
// in it: the project compiles without floating-point contraction or fast
// maths, so a cast is the same in every build, as lock-step play needs.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

class TerrainCellGrid;
struct element_record;

namespace cover_seed_key {

// The record of the caches that passed, beside them in the kept seeds'
// folder; written by scripts/record-cover-seeds.sh.
inline constexpr const char* kRecordFile = "verified.txt";
// What the test prints, before the record's line, for a cache that passed.
inline constexpr const char* kVerifiedMark = "verified: ";

// The files of the caster's code, by their paths from the tree's root
// `source`, in order.
std::vector<std::string> CasterFiles(const std::filesystem::path& source);
// A digest of those files' paths and texts in the tree `source`.
std::string CodeDigest(const std::filesystem::path& source);

// The key of the kept cache `seed` (its bytes) of the world with the ground
// `grid` and the element table `elements` (null when none is loaded),
// checked with the caster whose code has the digest `code`.
std::string Key(const std::vector<uint8_t>& seed, const TerrainCellGrid& grid, const element_record* elements,
                const std::string& code);

// The record's lines, "<key> <cache>": blank lines and those starting with
// "#" left out; none when there is no record.
std::set<std::string> ReadRecord(const std::filesystem::path& path);

}  // namespace cover_seed_key
