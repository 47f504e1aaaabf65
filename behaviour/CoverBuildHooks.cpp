/*
 * Keeps one hook set that the setter overwrites and the getter exposes.
 */
#include "behaviour/CoverBuildHooks.h"

namespace {
CoverBuildHooks g_coverBuildHooks;
}  // namespace

void SetCoverBuildHooks(const CoverBuildHooks& hooks) { g_coverBuildHooks = hooks; }
// A reference kept from here sees later replacements.
const CoverBuildHooks& GetCoverBuildHooks() { return g_coverBuildHooks; }
