#pragma once
// One of a soldier's three model slots as the unit visuals bind it: the
// loaded model's clump, its root frame and that frame's matrix, and the
// animation and bone hierarchy it plays. Slots 0 and 1 take turns as the
// main model, slot 2 holds the extra model some animations need. The
// visuals own everything here and release it with the soldier, but for the
// animation: that is the shared copy of its file, which the store of shared
// animations owns.
struct RpClump;
struct RwFrame;
struct RwMatrix;
struct RpHAnimAnimation;
struct RpHAnimHierarchy;

struct SoldierModelSlot {
  RpClump* clump = nullptr;
  RwFrame* frame = nullptr;
  RwMatrix* matrix = nullptr;
  RpHAnimAnimation* animation = nullptr;
  RpHAnimHierarchy* hierarchy = nullptr;
};
