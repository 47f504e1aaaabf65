/*
 * Owns one ownership map and passes calls on to it, with a fallback answer for when there is no
 * map. Init makes the map and SetSize gives it cells; control areas then have to be imported
 * before victory locations, because each location takes its first holder from the owner of its
 * square. The battle's data is read through the hooks set with SetMapManagerHooks. HasSquare
 * filters positions on the way in, since the map would clamp them to its edge.
 */
#include "opponent/CMapManager.h"

#include "opponent/MapManagerHooks.h"

namespace {
MapManagerHooks g_mapManagerHooks;
BKAI::CMapManager g_mapManager;
}  // namespace

BKAI::CMapManager* TheMapManager = &g_mapManager;

void SetMapManagerHooks(const MapManagerHooks& hooks) { g_mapManagerHooks = hooks; }
const MapManagerHooks& GetMapManagerHooks() { return g_mapManagerHooks; }

namespace BKAI {

CMapManager::CMapManager() { Init(); }

CMapManager::~CMapManager() { Shutdown(); }

bool CMapManager::Init() {
  // Dropping the old map first keeps layers_ at a single entry. map_ is a plain pointer to the
  // object layers_ owns, so the two must change together.
  Shutdown();
  auto map = std::make_unique<COwnershipMap>();
  map_ = map.get();
  layers_.push_back(std::move(map));
  active_ = true;
  return true;
}

void CMapManager::Shutdown() {
  active_ = false;
  layers_.clear();
  map_ = nullptr;
}

void CMapManager::Update() {
  // Two switches must be on: this active_, set by Init, and the map's own, set through Activate
  // and tested inside Analyse.
  if (active_ && map_) map_->Analyse();
}

bool CMapManager::SetSize(int32_t width, int32_t height) {
  if (!map_) return false;
  // A side of 1000 passes and 1001 does not. Rebuilding at 0 x 0 throws the old cells away, so a
  // refused size leaves an empty map, not the previous one.
  if (width > kMaxSide || height > kMaxSide) {
    map_->SetDimensions(0, 0);
    map_->Rebuild();
    return false;
  }
  map_->SetDimensions(width, height);
  return map_->Rebuild();
}

bool CMapManager::HasSquare(int32_t x, int32_t z) const {
  return map_ && map_->CellCount() > 0 && x >= 0 && z >= 0 && x < Width() && z < Height();
}

CMapCell CMapManager::GetCell(int32_t x, int32_t y) const { return map_ ? map_->GetCell(x, y) : CMapCell(); }

std::vector<CMapCell> CMapManager::CopyCells() const { return map_ ? map_->CopyCells() : std::vector<CMapCell>(); }

const std::vector<CMapCell>& CMapManager::Cells() const {
  // The static vector gives the returned reference something that outlives the call.
  static const std::vector<CMapCell> kNoCells;
  return map_ ? map_->Cells() : kNoCells;
}

bool CMapManager::ImportControlAreas() {
  const int32_t count = g_mapManagerHooks.controlLocationCount();
  if (count <= 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t x = 0;
    int32_t z = 0;
    int32_t value = 0;
    int32_t side = 0;
    // A refused area does not change the result. Each area is checked against those already
    // entered, so the import order decides which of two conflicting areas stays.
    if (g_mapManagerHooks.controlLocation(i, &x, &z, &value, &side)) ImportArea(x, z, value, side);
  }
  return true;
}

bool CMapManager::ImportArea(int32_t x, int32_t z, int32_t value, int32_t side) {
  // A square off the map is dropped, not moved onto the map's edge.
  if (!HasSquare(x, z) || !map_->IsControlAreaAllowed(x, z, value, side)) return false;
  map_->AddControlArea(x, z, value, side);
  return true;
}

bool CMapManager::ImportVictoryLocations() {
  const int32_t count = g_mapManagerHooks.victoryLocationCount();
  // A count of 0 succeeds here, while ImportControlAreas returns false for it.
  if (count < 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t x = 0;
    int32_t z = 0;
    int32_t control = 0;
    int32_t points = 0;
    if (!g_mapManagerHooks.victoryLocation(i, &x, &z, &control, &points)) continue;
    SetVictoryLocation(x, z, QueryOwnership(x, z), control, points);
  }
  return true;
}

int32_t CMapManager::QueryOwnership(int32_t x, int32_t y) const { return map_ ? map_->QueryOwnership(x, y) : -1; }

void CMapManager::SetVictoryLocation(int32_t x, int32_t z, int32_t holder, int32_t control, int32_t points) {
  if (HasSquare(x, z)) map_->SetVictoryLocation(x, z, holder, control, points);
}

bool CMapManager::AddVictoryLocation(int32_t x, int32_t z, int32_t points, int32_t side) {
  SetVictoryLocation(x, z, side, side, points);
  return true;
}

void CMapManager::ClearVictoryLocation(int32_t x, int32_t z) { SetVictoryLocation(x, z, -1, -1, 0); }

void CMapManager::ComputeCellCorners() {
  if (map_) map_->ComputeCellCorners();
}

void CMapManager::BuildFrontiers() {
  if (map_) map_->BuildFrontiers();
}

void CMapManager::ShowOwnership() {
  if (map_) map_->ShowOwnership();
}

void CMapManager::HideOwnership() {
  if (map_) map_->HideOwnership();
}

void CMapManager::Activate() {
  if (map_) map_->SetActive(true);
}

void CMapManager::Deactivate() {
  if (map_) map_->SetActive(false);
}

bool CMapManager::CanDeployAt(const RwV3d& point) const {
  // The hook is asked only when the map says no, and it can allow a point even without a map.
  return (map_ && map_->CanDeployAt(point)) || g_mapManagerHooks.freeDeployment();
}

bool CMapManager::AllVictoryLocationsHeldBy(int32_t side) const {
  return map_ && map_->AllVictoryLocationsHeldBy(side);
}

int32_t CMapManager::VictoryPoints(int32_t side) const { return map_ ? map_->VictoryPoints(side) : 0; }

}  // namespace BKAI
