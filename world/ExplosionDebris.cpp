#include "world/ExplosionDebris.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/AppStep.h"
#include "core/FileHelpers.h"
#include "platform/kit/Frame.h"

ExplosionDebris* TheExplosionDebris = nullptr;

namespace {

constexpr const char* kDebrisStem = "models\\vflags\\exp_debree_0";
// The block holds this much more than the file, zeros, for the readers.
constexpr int32_t kBlockSlack = 20;
constexpr float kSizeScale = 1.0f / 8.0f;

}  // namespace

uint8_t* ReadDebrisFile(bool isModel, int32_t index, int32_t* size) {
  if (size) *size = 0;
  const std::string path = kDebrisStem + std::to_string(index + 1) + (isModel ? ".dff" : ".anm");
  FILE* file = OpenFileRetry(path.c_str(), "rb");
  if (!file) return nullptr;
  const int32_t length = GetFileLength(file);
  auto* data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(length) + kBlockSlack, 1));
  if (data) {
    const size_t read = std::fread(data, 1, static_cast<size_t>(length) + 1, file);
    (void)read;  // a short file leaves zeros after what it held
    if (size) *size = length + kBlockSlack;
  }
  std::fclose(file);
  return data;
}

ExplosionDebris::ExplosionDebris() { LoadFiles(); }

ExplosionDebris::~ExplosionDebris() {
  for (RwMemory* blocks : {modelFiles, animationFiles}) {
    for (int32_t i = 0; i < kKinds; ++i) {
      std::free(blocks[i].start);
      blocks[i] = RwMemory{};
    }
  }
  for (DebrisPiece& p : pieces) {
    p.model.ReleaseClump();
    if (p.animation) RpHAnimAnimationDestroy(p.animation);
    p.animation = nullptr;
  }
}

void ExplosionDebris::LoadFiles() {
  for (int32_t pass = 0; pass < 2; ++pass) {
    RwMemory* blocks = pass == 0 ? modelFiles : animationFiles;
    for (int32_t i = 0; i < kKinds; ++i) {
      int32_t size = 0;
      blocks[i].start = ReadDebrisFile(pass == 0, i, &size);
      blocks[i].length = static_cast<uint32_t>(size);
    }
  }
}

bool ExplosionDebris::Spawn(const RwV3d& position, float size, int32_t model, int32_t animation) {
  int32_t free = 0;
  while (free < kPieces && pieces[free].active) ++free;
  if (free == kPieces) return true;
  // A kind the set does not hold, or a file that could not be read, has
  // nothing to spawn from.
  if (model < 0 || model >= kKinds || animation < 0 || animation >= kKinds || !modelFiles[model].start ||
      !animationFiles[animation].start) {
    return false;
  }
  DebrisPiece& p = pieces[free];
  p.position = position;
  if (!p.model.LoadClumpFromMemory(&modelFiles[model], true, ClumpWrapperClass::kAllAtomics)) return false;
  p.model.AddToWorld();
  p.model.SetPosition(position);
  p.model.SetHeading(0.0f);
  // The old animation goes once the model holds the new one, so that the
  // model never keeps one that is gone; the piece owns whatever the model
  // read, bound or not.
  RpHAnimAnimation* old = p.animation;
  const bool bound = p.model.SetAnimationFromMemory(&animationFiles[animation]);
  if (p.model.Animation() != old) {
    if (old) RpHAnimAnimationDestroy(old);
    p.animation = p.model.Animation();
  }
  if (!bound || !p.model.Hierarchy()) {
    p.model.UnloadClump();
    return false;
  }
  p.model.SetMask(0);
  p.hierarchy = p.model.Hierarchy();
  RpHAnimHierarchySetCurrentAnimTime(p.hierarchy, 0.0f);
  p.size = size;
  p.age = 0.0f;
  p.lifetime = kLifetime;
  p.active = true;
  return true;
}

void ExplosionDebris::RetirePiece(int32_t i) {
  if (i < 0 || i >= kPieces || !pieces[i].active) return;
  pieces[i].active = false;
  pieces[i].hierarchy = nullptr;
  pieces[i].model.UnloadClump();
}

void ExplosionDebris::Update() {
  for (int32_t i = 0; i < kPieces; ++i) {
    DebrisPiece& p = pieces[i];
    if (!p.active) continue;
    p.age += App_StepSeconds;
    if (p.age >= p.lifetime) {
      RetirePiece(i);
      continue;
    }
    const float s = p.size * kSizeScale;
    const RwV3d scale{s, s, s};
    RpHAnimHierarchyAddAnimTime(p.hierarchy, App_StepSeconds);
    RwFrameScale(RpClumpGetFrame(p.model.Clump()), &scale, rwCOMBINEPRECONCAT);
    RpHAnimHierarchyUpdateMatrices(p.hierarchy);
  }
}
