/*
 * Keeps the end points of an order marker and turns them into positions for its ribbons. The
 * setters store a point and raise the dirty flag; Update clears it and each kind places its
 * elements in its own way; Draw then draws those not hidden. Elements are made by the
 * marker-element controller and handed back to it in the destructor. A constructor given a type it
 * does not serve adds no elements, and Element and Place then quietly do nothing.
 */
#include "visuals/Marker.h"

#include <cmath>
#include <cstring>

#include "core/Geometry.h"
#include "visuals/MarkerElementController.h"

MarkerFactory* TheMarkerFactory = nullptr;

namespace {

// Comparing bits lets an unchanged NaN count as equal, where == would mark the marker dirty on
// every call; 0.0 and -0.0 count as different.
bool SameBits(const RwV3d& a, const RwV3d& b) { return std::memcmp(&a, &b, sizeof(RwV3d)) == 0; }

// Texture of the one element of the single-element kinds, by type.
int32_t LineTexture(int32_t type) {
  // Types 4 to 8 get -1 because they own several elements and choose the textures in their
  // constructors.
  switch (type) {
    case 0:
      return 1;
    case 1:
      return 5;
    case 2:
      return 2;
    case 3:
      return 0;
    case 9:
      return 11;
    case 10:
      return 2;
    case 11:
      return 12;
    case 12:
      return 13;
    case 13:
      return 14;
    case 14:
      return 15;
    case 15:
      return 16;
    case 16:
      return 17;
    default:
      return -1;
  }
}

}  // namespace

// ---- Marker ----

Marker::Marker(int32_t type) : type_(type) {}

Marker::~Marker() {
  for (ObjectRef& slot : elements_) {
    if (!slot) continue;
    // The controller must get the element while the slot still refers to it, so this comes before
    // Release. At shutdown the controller may already be gone, and then only the reference is
    // dropped.
    if (TheMarkerElementController) TheMarkerElementController->ReleaseElement(static_cast<MarkerElement*>(slot.Get()));
    slot.Release();
  }
  elements_.clear();
}

const ClassInfo* Marker::GetClassInfo() const { return StaticClassInfo(); }
const ClassInfo* Marker::StaticClassInfo() {
  static const ClassInfo info(Object::StaticClassInfo(), "Marker");
  return &info;
}

// Subclasses call this first and then place their elements, whether or not the marker was dirty.
void Marker::Update(float /*seconds*/) { dirty_ = false; }

void Marker::Draw() {
  for (const ObjectRef& slot : elements_) {
    auto* e = static_cast<MarkerElement*>(slot.Get());
    if (e && !e->IsHidden()) e->Draw();
  }
}

void Marker::PrepareDraw() {
  // The first element can speak for all: the blend flag is set here only on markers with a single
  // element.
  if (!elements_.empty() && elements_[0]) static_cast<MarkerElement*>(elements_[0].Get())->SetRenderStates();
}

void Marker::SetStart(const RwV3d& point) {
  if (SameBits(point, start_)) return;
  start_ = point;
  dirty_ = true;
}

void Marker::SetEnd(const RwV3d& point) {
  if (SameBits(point, end_)) return;
  end_ = point;
  dirty_ = true;
}

void Marker::Hide() {
  // This flag belongs to the marker as a whole; an element hidden alone, such as the black part of
  // the smoke line, leaves it false.
  if (hidden_) return;
  for (const ObjectRef& slot : elements_) {
    if (slot) static_cast<MarkerElement*>(slot.Get())->Hide();
  }
  hidden_ = true;
}

void Marker::Show() {
  if (!hidden_) return;
  for (const ObjectRef& slot : elements_) {
    if (slot) static_cast<MarkerElement*>(slot.Get())->Unhide();
  }
  hidden_ = false;
}

MarkerElement* Marker::Element(int32_t i) const {
  if (i < 0 || i >= ElementCount()) return nullptr;
  return static_cast<MarkerElement*>(elements_[static_cast<size_t>(i)].Get());
}

void Marker::AddElement(int32_t textureIndex) {
  MarkerElement* e = TheMarkerElementController ? TheMarkerElementController->CreateElement(textureIndex) : nullptr;
  // Without a controller an empty slot is still added, so later elements keep their index; the
  // fire line counts on band k being in slot k.
  elements_.emplace_back(e);
}

void Marker::Place(int32_t i, const RwV3d& a, const RwV3d& b) {
  MarkerElement* e = Element(i);
  if (!e) return;
  e->SetStart(a);
  e->SetEnd(b);
}

// ---- The simple kinds ----

MoveOrderLine::MoveOrderLine(int32_t type) : Marker(type) {
  // Type 10 is let in for SelectionBorder, which builds on this constructor.
  if ((type >= 0 && type <= 3) || type == 10) AddElement(LineTexture(type));
}
const ClassInfo* MoveOrderLine::GetClassInfo() const {
  static const ClassInfo info(Marker::StaticClassInfo(), "MoveOrderLine");
  return &info;
}
void MoveOrderLine::Update(float seconds) {
  Marker::Update(seconds);
  Place(0, start_, end_);
}

// Any type but 10 goes to the base as -1, so that types 0 to 3 do not get a move line's element;
// the type asked for is then put back.
SelectionBorder::SelectionBorder(int32_t type) : MoveOrderLine(type == 10 ? type : -1) { type_ = type; }
const ClassInfo* SelectionBorder::GetClassInfo() const {
  static const ClassInfo info(Marker::StaticClassInfo(), "SelectionBorder");
  return &info;
}

MoveTargetArrow::MoveTargetArrow(int32_t type) : Marker(type) {
  if (type < 11 || type > 13) return;
  AddElement(LineTexture(type));
  if (MarkerElement* e = Element(0)) e->SetBlendFlag(true);
}
const ClassInfo* MoveTargetArrow::GetClassInfo() const {
  static const ClassInfo info(Marker::StaticClassInfo(), "MoveTargetArrow");
  return &info;
}
void MoveTargetArrow::Update(float seconds) {
  Marker::Update(seconds);
  MarkerElement* e = Element(0);
  if (!e) return;
  // Height is left out so that the arrow's length does not shrink on a slope.
  RwV3d u{end_.x - start_.x, 0.0f, end_.z - start_.z};
  const float length = std::sqrt(u.x * u.x + u.z * u.z);
  // On the start the arrow keeps no direction: it lies on the destination.
  u = length > 0.0f ? RwV3d{u.x / length, 0.0f, u.z / length} : RwV3d{0.0f, 0.0f, 0.0f};
  const float l = e->GetLength();
  // The ribbon is centred on the destination and 2l long: from x = 0 to x = 10 with l = 2.5 it
  // runs from 7.5 to 12.5.
  Place(0, RwV3d{end_.x - l * u.x, end_.y, end_.z - l * u.z}, RwV3d{end_.x + l * u.x, end_.y, end_.z + l * u.z});
}

FireTargetReticle::FireTargetReticle(int32_t type) : Marker(type) {
  if (type < 14 || type > 16) return;
  AddElement(LineTexture(type));
  if (MarkerElement* e = Element(0)) e->SetBlendFlag(true);
}
const ClassInfo* FireTargetReticle::GetClassInfo() const {
  static const ClassInfo info(Marker::StaticClassInfo(), "FireTargetReticle");
  return &info;
}
void FireTargetReticle::Update(float seconds) {
  Marker::Update(seconds);
  MarkerElement* e = Element(0);
  if (!e) return;
  const float l = e->GetLength();
  // The start point plays no part, so the reticle does not turn with the shooter.
  Place(0, RwV3d{end_.x, end_.y, end_.z - l}, RwV3d{end_.x, end_.y, end_.z + l});
}

// The base gets -1 because it serves only types 14 to 16. The element is added here instead,
// without setting the blend flag, and the base's Update places it.
SupportOrderReticle::SupportOrderReticle(int32_t type) : FireTargetReticle(-1) {
  type_ = type;
  if (type == 9) AddElement(LineTexture(type));
}
const ClassInfo* SupportOrderReticle::GetClassInfo() const {
  static const ClassInfo info(Marker::StaticClassInfo(), "SupportOrderReticle");
  return &info;
}

DefendOrderArc::DefendOrderArc(int32_t type) : Marker(type) {
  const int32_t texture = type == 5 ? 0 : type == 6 ? 8 : type == 7 ? 3 : -1;
  if (texture < 0) return;
  // All eight slots exist before they are filled, so slot i matches the piece number LayFan passes
  // to Place.
  elements_.resize(kPieces);
  for (int32_t i = 0; i < kPieces; ++i) {
    MarkerElement* e = TheMarkerElementController ? TheMarkerElementController->CreateElement(texture) : nullptr;
    elements_[static_cast<size_t>(i)].AssignPointer(e);
  }
}
const ClassInfo* DefendOrderArc::GetClassInfo() const {
  static const ClassInfo info(Marker::StaticClassInfo(), "DefendOrderArc");
  return &info;
}
void DefendOrderArc::Update(float seconds) {
  Marker::Update(seconds);
  // The length of d is the radius of the arc. At 100 units on level ground each straight piece is
  // about 13.1 long (2 x 100 x sin 3.75 degrees).
  const RwV3d d{end_.x - start_.x, end_.y - start_.y, end_.z - start_.z};
  LayFan(start_, d, [this](int32_t i, const RwV3d& a, const RwV3d& b) { Place(i, a, b); });
}

// ---- The factory ----

Marker* MarkerFactory::CreateMarker(int32_t type) {
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
      return new MoveOrderLine(type);
    case 4:
      return new FireOrderLine(type);
    case 5:
    case 6:
    case 7:
      return new DefendOrderArc(type);
    case 8:
      return new SmokeOrderLine(type);
    case 9:
      return new SupportOrderReticle(type);
    case 10:
      return new SelectionBorder(type);
    case 11:
    case 12:
    case 13:
      return new MoveTargetArrow(type);
    case 14:
    case 15:
    case 16:
      return new FireTargetReticle(type);
    default:
      return nullptr;
  }
}

// Elements go back to the controller in ~Marker, so dropping the last reference does the cleaning
// up.
void MarkerFactory::ReleaseMarker(Marker* /*marker*/) {}
