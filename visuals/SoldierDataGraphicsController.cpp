/*
 * Loads the fifty mark textures, builds the square they are drawn on, and keeps a pool of marker
 * elements lent out for one frame. BorrowElement takes an element from TheMarkerElementController
 * and holds it in the next pool slot; ReleaseElements hands the held ones back and starts the pool
 * again at slot 0. Slots are not reused before that, so borrowing without a release in between
 * ends at kPoolSize. Render only passes on to DrawMarks, which reads the square and the textures
 * set up by the constructor.
 */
#include "visuals/SoldierDataGraphicsController.h"

#include "platform/win32/Debug.h"
#include "visuals/MarkerElementController.h"

SoldierDataGraphicsController* TheSoldierMarkers = nullptr;

namespace {

constexpr const char* kSoldierMarkersName = "SoldierMarkers";
constexpr float kMarkerHalfSide = 1.1f;

// The row's position is the mark number used when drawing, so rows cannot be moved or inserted
// without changing the constants that count on them: 16 is the first United States row, 41 the
// first pointer row.
struct MarkTexture {
  const char* name;
  const char* mask;
};

// Blood, command areas, unused arrows, the vehicle shadow, then five nation
// blocks (frame 0, other side, viewer's side, frames 1 and 2) and the
// three pointers' three frames.
constexpr MarkTexture kMarkTextures[SoldierDataGraphicsController::kTextureCount] = {
    {"BMark1", "Blood01"},
    {"BMark2", "Blood02"},
    {"BMark3", "Blood03"},
    {"BMark4", "Blood04"},
    {"BMark5", "Blood05"},
    {"BMark6", "Blood06"},
    {"Mark7", "com_0"},
    {"Mark8", "com_0"},
    {"Mark0", "US_M_2"},
    {"attackArrowTextureYellow", "mkfire"},
    {"ArrowTexturered", "mkassualt"},
    {"ArrowTextureorange", "mkmarch"},
    {"ArrowTextureyellow", "mkcaution"},
    {"attackArrowTexturered", "mkfire"},
    {"ArrowTexturegrey", "mksmoke"},
    {"veh_shadow2", "veh_shadow2mask"},
    {"Mark0", "US_M_0"},
    {"Mark1", "US_M_0"},
    {"Mark2", "US_M_0"},
    {"Mark0A", "US_M_1"},
    {"Mark0B", "US_M_2"},
    {"Mark3", "GE_M_0"},
    {"Mark4", "GE_M_0"},
    {"Mark5", "GE_M_0"},
    {"Mark3A", "GE_M_1"},
    {"Mark3B", "GE_M_2"},
    {"MarkBR0", "BR_M_0"},
    {"MarkBR1", "BR_M_0"},
    {"MarkBR2", "BR_M_0"},
    {"MarkBR0A", "BR_M_1"},
    {"MarkBR0B", "BR_M_2"},
    {"MarkCA0", "CA_M_0"},
    {"MarkCA1", "CA_M_0"},
    {"MarkCA2", "CA_M_0"},
    {"MarkCA0A", "CA_M_1"},
    {"MarkCA0B", "CA_M_2"},
    {"MarkFR0", "FR_M_0"},
    {"MarkFR1", "FR_M_0"},
    {"MarkFR2", "FR_M_0"},
    {"MarkFR0A", "FR_M_1"},
    {"MarkFR0B", "FR_M_2"},
    {"POINTERYELLOW_0", "ARROW_M_0"},
    {"POINTERYELLOW_1", "ARROW_M_1"},
    {"POINTERYELLOW_2", "ARROW_M_2"},
    {"POINTERBLUE_0", "ARROW_M_0"},
    {"POINTERBLUE_1", "ARROW_M_1"},
    {"POINTERBLUE_2", "ARROW_M_2"},
    {"POINTERRED_0", "ARROW_M_0"},
    {"POINTERRED_1", "ARROW_M_1"},
    {"POINTERRED_2", "ARROW_M_2"},
};

}  // namespace

SoldierDataGraphicsController::SoldierDataGraphicsController() : Renderable(kPriority, kSoldierMarkersName) {
  // Each corner is a position, an upward normal and a texture coordinate. The square lies flat
  // around the origin, 2.2 units a side, so a mark's scale, turn and place come wholly from its
  // world matrix.
  square_[0] = {-kMarkerHalfSide, 0.0f, -kMarkerHalfSide, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  square_[1] = {kMarkerHalfSide, 0.0f, -kMarkerHalfSide, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  square_[2] = {-kMarkerHalfSide, 0.0f, kMarkerHalfSide, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  square_[3] = {kMarkerHalfSide, 0.0f, kMarkerHalfSide, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
  for (int32_t i = 0; i < kTextureCount; ++i)
    textures_[i] = ReadEffectTexture(kMarkTextures[i].name, kMarkTextures[i].mask);
}

SoldierDataGraphicsController::~SoldierDataGraphicsController() {
  // If the element controller is already gone, this only drops the references.
  ReleaseElements();
  for (RwTexture*& texture : textures_) ReleaseEffectTexture(texture);
}

RwTexture* SoldierDataGraphicsController::GetTexture(int32_t index) const {
  return index >= 0 && index < kTextureCount ? textures_[index] : nullptr;
}

MarkerElement* SoldierDataGraphicsController::BorrowElement(int32_t textureIndex, const RwV3d& a, const RwV3d& b) {
  if (poolCount_ >= kPoolSize) {
    // Reported once until the next ReleaseElements, since a full pool would otherwise log on each
    // further request.
    if (!poolFullReported_) OutputDebugStringA("SoldierDataGraphicsController: one-frame element pool full\n");
    poolFullReported_ = true;
    return nullptr;
  }
  MarkerElement* e = TheMarkerElementController ? TheMarkerElementController->CreateElement(textureIndex) : nullptr;
  // A failed creation uses up no slot.
  if (!e) return nullptr;
  pool_[poolCount_++].AssignPointer(e);
  e->SetStart(a);
  e->SetEnd(b);
  return e;
}

void SoldierDataGraphicsController::ReleaseElements() {
  for (int32_t i = 0; i < poolCount_; ++i) {
    if (!pool_[i]) continue;
    // The element goes back before the reference is released, because the reference is what still
    // leads to it.
    if (TheMarkerElementController)
      TheMarkerElementController->ReleaseElement(static_cast<MarkerElement*>(pool_[i].Get()));
    pool_[i].Release();
  }
  poolCount_ = 0;
  poolFullReported_ = false;
}

// Slots from poolCount_ on are not in use and give null.
MarkerElement* SoldierDataGraphicsController::PoolElement(int32_t i) const {
  return i >= 0 && i < poolCount_ ? static_cast<MarkerElement*>(pool_[i].Get()) : nullptr;
}

void SoldierDataGraphicsController::Render() { DrawMarks(); }
