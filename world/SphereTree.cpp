/*
 * Stores a collideable's spheres, with the root held in place as node 0 and the others in one
 * array that is replaced whole on a resize.
 */
#include "world/SphereTree.h"

#include <cmath>

void SphereTreeNode::Set(float cx, float cy, float cz, float r) {
  x = cx;
  y = cy;
  z = cz;
  radius = r;
  radiusSquared = r * r;
}

SphereTree::SphereTree() { root_.tree = this; }

void SphereTree::Resize(int32_t n) {
  if (n <= 0 || n == count_) return;
  extra_.reset();
  // The root's child may lie in the array just freed.
  root_.firstChild = nullptr;
  if (n > 1) {
    extra_ = std::make_unique<SphereTreeNode[]>(static_cast<size_t>(n - 1));
    for (int32_t i = 0; i < n - 1; ++i) extra_[i].tree = this;
  }
  count_ = n;
}

SphereTreeNode* SphereTree::GetNode(int32_t i) {
  if (i < 0 || i >= count_) return nullptr;
  // Node 3, for example, is extra_[2].
  return i == 0 ? &root_ : &extra_[i - 1];
}

void SphereTree::Clear() {
  extra_.reset();
  root_.firstChild = nullptr;
  count_ = 1;
}
