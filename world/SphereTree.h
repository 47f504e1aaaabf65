#pragma once
// The spheres a collideable carries for contact tests between objects: one
// root sphere (the object's bounding sphere) and any number of extra nodes
// below it. Nodes are linked as a tree by first-child and next-sibling
// pointers; the tree owns its extra nodes.
#include <cstdint>
#include <memory>

class SphereTree;

struct SphereTreeNode {
  float x = 0.0f, y = 0.0f, z = 0.0f;  // centre
  float radius = 0.0f;
  float radiusSquared = 0.0f;
  SphereTreeNode* nextSibling = nullptr;
  SphereTreeNode* parent = nullptr;
  SphereTreeNode* firstChild = nullptr;
  SphereTree* tree = nullptr;

  // Sets the centre and the radius (with its square).
  void Set(float cx, float cy, float cz, float r);
};

class SphereTree {
 public:
  SphereTree();
  SphereTree(const SphereTree&) = delete;
  SphereTree& operator=(const SphereTree&) = delete;

  // n > 0 and different from the count: the extra nodes are freed, the
  // root's children forgotten, and n - 1 new empty nodes made.
  void Resize(int32_t n);
  // Node i (0 is the root); null when i is outside 0 .. count - 1.
  SphereTreeNode* GetNode(int32_t i);
  // Frees the extra nodes; one node remains.
  void Clear();

  SphereTreeNode& Root() { return root_; }
  const SphereTreeNode& Root() const { return root_; }
  int32_t Count() const { return count_; }

 private:
  std::unique_ptr<SphereTreeNode[]> extra_;
  SphereTreeNode root_;
  int32_t count_ = 1;
};
