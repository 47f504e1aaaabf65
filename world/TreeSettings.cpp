/*
 * Reads the tree settings through one parser into globals, then turns the sway ranges into their
 * final, wind-scaled form. The order of the steps matters: the general ranges are read before the
 * kinds, since a kind that is off copies them, and the names and the count of kinds used must be
 * in place before the models load. The scaling comes last and multiplies in place, so a range that
 * a second load does not read afresh would be scaled twice.
 */
#include "world/TreeSettings.h"

#include <cstdio>
#include <string>

#include "core/ParserClass.h"
#include "platform/kit/Random.h"
#include "platform/win32/Debug.h"
#include "world/DeferredAtomics.h"
#include "world/TreeModels.h"

float TreeLodDistanceSq[kTreeLodDistances] = {};
int32_t TreeLodLevelCount = 0;
int32_t TreeWindDirection = 0;
int32_t TreeKindMap[kTreeKinds] = {};
bool TreeRandomHeading = false;
bool TreeAnimate = false;
int32_t TreeWindSpeed = 1;
int32_t TreeKindsUsed = kTreeKinds;
String TreeKindNames[kTreeKinds];
TreeSwayRange TreeSwayRanges[kTreeKinds];
TreeSwayRange TreeGeneralSway;

namespace {

constexpr const char* kSettingsFile = "data\\base\\MINI_DATA.TXT";

// clang-format off
const char* const kKindPrefixes[kTreeKinds] = {
    "OAK_TREE",         "OAK_B_TREE",        "OAK_C_TREE",          "MAPLE_TREE",      "MAPLE_B_TREE",
    "APPLE_TREE",       "APPLE_B_TREE",      "FIR_TREE",            "FIR_B_TREE",      "SPRUCE_TREE",
    "SPRUCE_B_TREE",    "LOMPOP_TREE",       "LOMPOP_B_TREE",       "BUSH_A_TREE",     "BUSH_AB_TREE",
    "BUSH_B_TREE",      "BUSH_C_TREE",       "BUSH_D_TREE",         "SHRUBBY_TREE",    "APPLE_DAMAGE_TREE",
    "FIR_DAMAGE_TREE",  "MAPLE_B_DAMAGE_TREE", "OAK_DAMAGE_TREE",   "OAK_B_DAMAGE_TREE", "BARBEDWIRE_C",
    "TX25",             "TX26",              "TX27",                "TX28",            "TX29",
    "TX30",             "TX31",              "TX32",                "TX33",            "TX34",
    "TX35"};
// clang-format on
// Kind 18 names its keys other than the name with a doubled suffix.
constexpr int32_t kShrubbyKind = 18;
constexpr const char* kShrubbyKeyPrefix = "SHRUBBY_TREE_TREE";
// Kind 5 has no "_ON" key: its "_NAME" key's truth reading stands for it.
constexpr int32_t kAppleKind = 5;

// The wind speed at which the sway ranges keep their size.
constexpr float kWindScale = 0.06666667f;

// r = (draw mod 1000) x 0.001 from the kit's generator.
float Draw() { return static_cast<float>(RpRandom() % 1000u) * 0.001f; }
// From 0.9 to just under 1.1: a draw of 1750 leaves 750, which gives 0.75 and so a factor of 1.05.
float Vary() { return Draw() * 0.2f + 0.9f; }

const ParserClass::Value* Get(const ParserClass& parser, const std::string& key) {
  return parser.GetValue(String(key.c_str()));
}

void ReadFloat(const ParserClass& parser, const std::string& key, float* out) {
  if (const ParserClass::Value* v = Get(parser, key)) *out = v->float_value;
}

// TREE_7 = 12 draws type 7 as kind 12; TREE_7 = 36 is reported to the debugger and changes
// nothing.
void ReadKindMap(const ParserClass& parser) {
  for (int32_t type = 0; type < kTreeKinds; ++type) {
    const ParserClass::Value* v = Get(parser, "TREE_" + std::to_string(type));
    if (!v) continue;
    // The kind indexes the kind tables: a value outside them is refused.
    if (v->int_value < 0 || v->int_value >= kTreeKinds) {
      char text[128];
      std::snprintf(text, sizeof text, "LoadMiniData() - TREE_%d = %d is not a tree kind; the entry stays %d.\n", type,
                    v->int_value, TreeKindMap[type]);
      OutputDebugStringA(text);
      continue;
    }
    TreeKindMap[type] = v->int_value;
  }
}

void ReadLodDistances(const ParserClass& parser) {
  for (int32_t i = 0; i < kTreeLodDistances; ++i) {
    if (const ParserClass::Value* v = Get(parser, "TREE_LOD_" + std::to_string(i))) {
      // A distance of 50 is stored as 2500, so it compares with squared distances without a square
      // root.
      TreeLodDistanceSq[i] = v->float_value * v->float_value;
    }
  }
}

void ReadGeneralValues(const ParserClass& parser) {
  if (const ParserClass::Value* v = Get(parser, "TREE_LOD_NUMBER")) TreeLodLevelCount = v->int_value;
  if (const ParserClass::Value* v = Get(parser, "TREE_RANDOM_HEADING")) TreeRandomHeading = v->bool_value;
  if (const ParserClass::Value* v = Get(parser, "TREE_ANIMATE")) TreeAnimate = v->bool_value;
  // The same key is read again below as a float for the sway step, so changing it in the file
  // moves both values.
  if (const ParserClass::Value* v = Get(parser, "TREE_X_DELTA")) TreeWindDirection = v->int_value;
  if (const ParserClass::Value* v = Get(parser, "WIND_SPEED")) TreeWindSpeed = static_cast<int32_t>(v->float_value);
  ReadFloat(parser, "TREE_X_DELTA", &TreeGeneralSway.xDelta);
  ReadFloat(parser, "TREE_X_MAX", &TreeGeneralSway.xMax);
  ReadFloat(parser, "TREE_X_MIN", &TreeGeneralSway.xMin);
  ReadFloat(parser, "TREE_Y_DELTA", &TreeGeneralSway.yDelta);
  ReadFloat(parser, "TREE_Y_MAX", &TreeGeneralSway.yMax);
  ReadFloat(parser, "TREE_Y_MIN", &TreeGeneralSway.yMin);
  // Set back to 36 first, so that without the key a second load does not keep the earlier count,
  // unlike the other values read here.
  TreeKindsUsed = kTreeKinds;
  if (const ParserClass::Value* v = Get(parser, "NUMBER_OF_TREES_USED")) TreeKindsUsed = v->int_value;
}

// The name, the on-state and, while it is on, the kind's own ranges. The
// on-state carries over from one kind to the next when a kind has no key.
void ReadKinds(const ParserClass& parser) {
  bool on = false;
  for (int32_t kind = 0; kind < kTreeKinds; ++kind) {
    // For kind 18 the two prefixes part: SHRUBBY_TREE_NAME holds the name, SHRUBBY_TREE_TREE_ON
    // the on-state.
    const std::string namePrefix = TreeKindNamePrefix(kind);
    const std::string prefix = TreeKindKeyPrefix(kind);
    const ParserClass::Value* name = Get(parser, namePrefix + "_NAME");
    if (name) TreeKindNames[kind] = name->text;
    if (kind == kAppleKind) {
      if (name) on = name->bool_value;
    } else if (const ParserClass::Value* v = Get(parser, prefix + "_ON")) {
      on = v->bool_value;
    }
    TreeSwayRange& r = TreeSwayRanges[kind];
    if (!on) {
      // Copied before the wind scaling, which then works on the copy: TreeGeneralSway keeps the
      // file's values, and two kinds that take it still end up with different ranges.
      r = TreeGeneralSway;
      continue;
    }
    // A key missing here leaves that one value as it was, 0 on a first load; it does not fall back
    // to the general range.
    ReadFloat(parser, prefix + "_Y_DELTA", &r.yDelta);
    ReadFloat(parser, prefix + "_Y_MAX", &r.yMax);
    ReadFloat(parser, prefix + "_Y_MIN", &r.yMin);
    ReadFloat(parser, prefix + "_X_DELTA", &r.xDelta);
    ReadFloat(parser, prefix + "_X_MAX", &r.xMax);
    ReadFloat(parser, prefix + "_X_MIN", &r.xMin);
  }
}

// Each kind's ranges vary by a tenth either way; the deltas and maxima grow
// with the wind, the minima shrink when it blows above 15.
void ScaleByWind() {
  // A wind speed of 15 gives a factor of about 1, 30 gives about 2, and the default of 1 gives
  // about 0.067.
  const float f = static_cast<float>(TreeWindSpeed) * kWindScale;
  for (TreeSwayRange& r : TreeSwayRanges) {
    // The factors are drawn in a fixed order, xMax last. Moving, adding or dropping a draw changes
    // the ranges that follow and whatever is drawn from the generator afterwards.
    r.yDelta *= Vary();
    r.yMin *= Vary();
    r.yMax *= Vary();
    r.xDelta *= Vary();
    r.xMin *= Vary();
    r.yDelta *= f;
    r.yMax *= f;
    r.xDelta *= f;
    r.xMax *= Vary() * f;
    // The factor for the minima peaks at a wind speed of 15: at 5 it is about 0.33, at 20 f is
    // 1.33 and this gives 0.67, and at 30 it reaches about 0.
    const float minimum = f > 1.0f ? 2.0f - f : f;
    r.xMin *= minimum;
    r.yMin *= minimum;
  }
}

}  // namespace

// Returns an empty string, not null, for a kind out of range, since ReadKinds builds a std::string
// from the result.
const char* TreeKindNamePrefix(int32_t kind) { return kind >= 0 && kind < kTreeKinds ? kKindPrefixes[kind] : ""; }

const char* TreeKindKeyPrefix(int32_t kind) {
  return kind == kShrubbyKind ? kShrubbyKeyPrefix : TreeKindNamePrefix(kind);
}

void LoadMiniData() {
  auto* parser = new ParserClass;
  parser->ParseFile(String(kSettingsFile));

  parser->SetKey(String("USE_TREE_FLAG"));
  ReadKindMap(*parser);
  parser->SetKey(String("TREE_LOD_DISTANCE"));
  ReadLodDistances(*parser);
  parser->SetKey(String("TREE_NUMBER_LODS"));
  ReadGeneralValues(*parser);
  ReadKinds(*parser);
  // Looked up under the last key set above, as the general values and the kinds are.
  const ParserClass::Value* alphaSort = Get(*parser, "TREE_ALPHASORT");
  // Must come before the reload, which returns at once while the switch is on. Without the key the
  // switch keeps its value and no models are loaded here, even if it is already 0.
  if (alphaSort) SeeThroughSortEnabled = alphaSort->bool_value ? 1 : 0;
  if (alphaSort && !alphaSort->bool_value) ReloadTreeModels();
  ScaleByWind();
  // Freed only now because alphaSort, which came from the parser, is read up to the reload.
  delete parser;
}

namespace tree_settings_testing {
// Touches settings only: loaded models and TreeModelsLoaded stay as they are. The alpha-sort
// switch is included because LoadMiniData writes it.
void Reset() {
  for (float& d : TreeLodDistanceSq) d = 0.0f;
  TreeLodLevelCount = 0;
  TreeWindDirection = 0;
  for (int32_t& k : TreeKindMap) k = 0;
  TreeRandomHeading = false;
  TreeAnimate = false;
  TreeWindSpeed = 1;
  TreeKindsUsed = kTreeKinds;
  for (String& n : TreeKindNames) n = String();
  for (TreeSwayRange& r : TreeSwayRanges) r = TreeSwayRange{};
  TreeGeneralSway = TreeSwayRange{};
  SeeThroughSortEnabled = 1;
}
}  // namespace tree_settings_testing
