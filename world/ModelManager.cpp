#include "world/ModelManager.h"

#include "world/EnvironmentSystem.h"

namespace {

// Built during static initialisation, destroyed at program exit.
ModelManager TheModelManager;

// The folder world objects are read from. A name equal to it alone marks a
// model hideable, which no placed object's name is: the hide test has
// nothing to act on unless a model is marked otherwise.
const char* const kWorldObjectFolder = "models\\world_objects\\";

void SetAtomicFlags(ClumpWrapperClass* model, RwUInt32 flags) {
  RpClump* clump = model->Clump();
  if (!clump) return;
  for (RpAtomic* atomic : clump->atomics) RpAtomicSetFlags(atomic, flags);
}

}  // namespace

ModelManager::ModelManager() : Updateable(3, "ModelManageUpdate") {}

ModelManager::~ModelManager() { Clear(); }

bool ModelManager::AddModel(const String& name, const RwV3d& position, float heading) {
  auto* model = new ClumpWrapperClass;
  model->managerHideable = false;
  model->managerNext = nullptr;
  const std::string path = name.GetNarrow();
  model->managerHideable = path == kWorldObjectFolder;
  if (!model->LoadClump(path.c_str(), ClumpWrapperClass::kNoParts)) {
    delete model;
    return false;
  }
  model->SetMask(0);  // no segment query meets a world object
  model->SetPosition(position);
  model->SetHeading(heading);
  model->managerNext = TheModelManager.models_;
  TheModelManager.models_ = model;
  return true;
}

void ModelManager::Clear() {
  while (ClumpWrapperClass* model = TheModelManager.models_) {
    TheModelManager.models_ = model->managerNext;
    model->managerNext = nullptr;
    delete model;
  }
}

ClumpWrapperClass* ModelManager::Models() { return TheModelManager.models_; }

void ModelManager::Forget(ClumpWrapperClass* wrapper) {
  for (ClumpWrapperClass** link = &TheModelManager.models_; *link; link = &(*link)->managerNext) {
    if (*link == wrapper) {
      *link = wrapper->managerNext;
      wrapper->managerNext = nullptr;
      return;
    }
  }
}

void ModelManager::Update(float) {
  const RwV3d viewer{EnvLib_ViewerPosition[0], EnvLib_ViewerPosition[1], EnvLib_ViewerPosition[2]};
  for (ClumpWrapperClass* model = models_; model; model = model->managerNext) {
    if (!model->managerHideable) continue;
    const RwV3d& p = model->GetPosition();
    const float dx = viewer.x - p.x, dy = viewer.y - p.y, dz = viewer.z - p.z;
    const bool shown = dx * dx + dy * dy + dz * dz <= kHideDistanceSquared;
    SetAtomicFlags(model, shown ? rpATOMICRENDER | rpATOMICCOLLISIONTEST : 0);
  }
}
