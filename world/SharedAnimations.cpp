/*
 * Keeps each animation read from disk in a map keyed by its host path and hands out plain pointers
 * to it. A pointer stays good until FreeSharedAnimations empties the map, whose deleter returns
 * each animation to the kit. Nothing is locked, so calls must not overlap between threads.
 */
#include "world/SharedAnimations.h"

#include <map>
#include <memory>
#include <string>

#include "platform/kit/HAnimAnimation.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Files.h"

namespace {

struct AnimationDeleter {
  void operator()(RpHAnimAnimation* animation) const { RpHAnimAnimationDestroy(animation); }
};

// The map is built on the first call, so it is ready whenever a caller first needs it.
std::map<std::string, std::unique_ptr<RpHAnimAnimation, AnimationDeleter>>& Store() {
  static std::map<std::string, std::unique_ptr<RpHAnimAnimation, AnimationDeleter>> store;
  return store;
}

// The host file a game path names, absolute where the current directory is
// known: the same game path read from another install directory is another
// file.
std::string HostFile(const char* gamePath) {
  std::string resolved = platform::ResolveGamePath(gamePath);
  if (!resolved.empty() && resolved[0] == '/') return resolved;
  char cwd[4096];
  const DWORD length = GetCurrentDirectoryA(sizeof cwd, cwd);
  // If the current directory is unknown or too long for the buffer, the relative path serves as
  // the key.
  if (length == 0 || length >= sizeof cwd) return resolved;
  return std::string(cwd) + '/' + resolved;
}

}  // namespace

RpHAnimAnimation* SharedAnimation(const char* gamePath) {
  if (!gamePath) return nullptr;
  const std::string key = HostFile(gamePath);
  auto& store = Store();
  auto it = store.find(key);
  if (it != store.end()) return it->second.get();
  RpHAnimAnimation* animation = RpHAnimAnimationRead(gamePath);
  if (!animation) return nullptr;
  store.emplace(key, std::unique_ptr<RpHAnimAnimation, AnimationDeleter>(animation));
  return animation;
}

void FreeSharedAnimations() { Store().clear(); }

int32_t SharedAnimationCount() { return static_cast<int32_t>(Store().size()); }
