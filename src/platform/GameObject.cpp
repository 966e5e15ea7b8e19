/*
 * Keeps a scene object's place in the tree, its transform and its collider consistent as any of
 * them change. Objects refer to each other by id and look each other up through the scene. World
 * transforms are computed on demand from the parent's and cached; a change marks the cache stale
 * here and below, and moves or turns then push new places to the physics world. Changes that the
 * scene tracks are reported to it, except for templates, which stay out of its lists and have no
 * live collider.
 */
#include "platform/GameObject.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/AlignedBlock.h"
#include "platform/Scene.h"

namespace holdline {

namespace {

// The inverse rotation, provided the quaternion has unit length.
Quat Conjugate(const Quat& q) {
  return {-q.x, -q.y, -q.z, q.w};
}

// A parent scaled to 0 on an axis has no inverse there; 0 keeps infinities and NaN out of the
// local position.
float SafeDivide(float a, float b) {
  return b != 0.0f ? a / b : 0.0f;
}

}  // namespace

GameObject::GameObject(Scene& scene, ObjectId id, std::string name, bool isTemplate)
    : scene_(&scene), isTemplate_(isTemplate), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void* GameObject::operator new(std::size_t size) {
  // Blocks from here must go back through AlignedBlock::Free, as operator delete does.
  return AlignedBlock::Allocate(size, alignof(GameObject));
}

void GameObject::operator delete(void* object) {
  AlignedBlock::Free(object);
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  const std::string old = std::exchange(tag_, std::move(tag));
  // The scene lists its objects by tag; a template's tag only matters once it is copied.
  if (!isTemplate_) scene_->Retag(*this, old);
}

// Looks at ancestors only, not at this object's own flag; one inactive ancestor settles it.
bool GameObject::ParentsActive() const {
  for (const GameObject* o = scene_->Get(parent_); o; o = scene_->Get(o->parent_))
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!isTemplate_) scene_->ActivationChanged(*this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (ObjectId c : children_)
    if (GameObject* o = scene_->Get(c); o && o->name_ == name) return o;
  return nullptr;
}

void GameObject::SetParent(ObjectId parent) {
  // The world position, rotation and shown state are read before the links change, since
  // afterwards they would be computed from the new parent.
  const Vec3 position = Position();
  const Quat rotation = Rotation();
  const bool wasActive = ActiveInHierarchy();
  if (GameObject* old = scene_->Get(parent_)) std::erase(old->children_, id_);
  parent_ = {};
  if (GameObject* p = scene_->Get(parent)) {
    parent_ = parent;
    p->children_.push_back(id_);
    if (colliderDesc_ || collidersBelow_) MarkColliderBranch();
  }
  // Drops the transform cached under the old parent before the setters below work out local values
  // under the new one.
  TransformChanged();
  SetPosition(position);
  SetRotation(rotation);
  if (!isTemplate_ && wasActive != ActiveInHierarchy()) scene_->ActivationChanged(*this);
}

void GameObject::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  TransformChanged();
  SyncColliderTransforms();
}

void GameObject::SetLocalRotation(Quat q) {
  localRotation_ = q;
  TransformChanged();
  SyncColliderTransforms();
}

void GameObject::SetLocalScale(Vec3 s) {
  localScale_ = s;
  TransformChanged();
}

// Recursion through the parent's getters fills the cache of each ancestor that has a parent
// itself. Clearing the parent's belowStale_ lets its next change reach this object again.
const GameObject::WorldTransform& GameObject::World() const {
  if (worldKept_) return world_;
  if (GameObject* p = scene_->Get(parent_)) {
    const Vec3 s = p->LossyScale();
    const Vec3 l = localPosition_;
    world_.position = p->Position() + Rotate(p->Rotation(), Vec3(l.x * s.x, l.y * s.y, l.z * s.z));
    world_.rotation = p->Rotation() * localRotation_;
    world_.scale = {s.x * localScale_.x, s.y * localScale_.y, s.z * localScale_.z};
    // Something below the parent is now kept, and the parent itself is (or is a root).
    p->belowStale_ = false;
  } else {
    world_ = {localPosition_, localRotation_, localScale_};
  }
  worldKept_ = true;
  return world_;
}

void GameObject::TransformChanged() {
  worldKept_ = false;
  // belowStale_ means nothing below holds a cached transform, so repeated moves with no read in
  // between stop here instead of walking the subtree.
  if (belowStale_) return;
  for (ObjectId c : children_)
    if (GameObject* o = scene_->Get(c)) o->TransformChanged();
  belowStale_ = true;
}

// Inverts World(): under an unturned parent at x = 10 with scale 2, world x = 14 gives (14 - 10) /
// 2 = 2, and World() returns 10 + 2 * 2 = 14.
void GameObject::SetPosition(Vec3 world) {
  if (const GameObject* p = scene_->Get(parent_)) {
    const Vec3 d = Rotate(Conjugate(p->Rotation()), world - p->Position());
    const Vec3 s = p->LossyScale();
    localPosition_ = {SafeDivide(d.x, s.x), SafeDivide(d.y, s.y), SafeDivide(d.z, s.z)};
  } else {
    localPosition_ = world;
  }
  TransformChanged();
  SyncColliderTransforms();
}

void GameObject::SetRotation(Quat world) {
  const GameObject* p = scene_->Get(parent_);
  if (!p) {
    localRotation_ = world;
    TransformChanged();
  } else {
    // A turning part (a tower's gun) reads its world transform right after the turn. A turn
    // leaves the position and scale as they were, so a kept transform stays kept, with the
    // rotation made exactly as World() makes it.
    const Quat parentRotation = p->Rotation();
    localRotation_ = Conjugate(parentRotation) * world;
    const bool kept = worldKept_;
    TransformChanged();
    if (kept) {
      world_.rotation = parentRotation * localRotation_;
      worldKept_ = true;
    }
  }
  SyncColliderTransforms();
}

void GameObject::SetCollider(const ColliderDesc& desc) {
  colliderDesc_ = desc;
  // A circle centred on the object looks the same at any angle, so its turn need not be computed.
  colliderTurns_ = desc.shape == ColliderShape::kBox || desc.offset.x != 0.0f || desc.offset.y != 0.0f;
  MarkColliderBranch();
  // Replaces any owner in the caller's description, so the collider leads back to this object.
  colliderDesc_->owner = id_.Packed();
  if (isTemplate_) return;
  if (collider_) {
    scene_->SwitchColliderOff(*this);
    scene_->physics().Destroy(collider_);
    collider_ = {};
  }
  // A hidden or dying object keeps only the description and gets no live collider.
  if (ActiveInHierarchy() && !destroyPending_)
    collider_ = scene_->physics().Create(*colliderDesc_, Position().xy(), Rotation().EulerZ());
}

void GameObject::SetColliderRadius(float radius) {
  if (!colliderDesc_) return;
  // Stored even without a live collider, so the description stays current.
  colliderDesc_->radius = radius;
  if (collider_) scene_->physics().SetRadius(collider_, radius);
}

Behaviour& GameObject::AddBehaviour(std::unique_ptr<Behaviour> behaviour) {
  behaviour->object_ = this;
  // The slot is the index in behaviours_, so it must be taken before the push.
  behaviour->slot_ = static_cast<uint32_t>(behaviours_.size());
  behaviours_.push_back(std::move(behaviour));
  Behaviour& added = *behaviours_.back();
  if (!isTemplate_) {
    scene_->NoteBehaviour(*this, added);
    scene_->QueueCreation(*this, added.slot_);
  }
  return added;
}

SoundSource& GameObject::SetSound(SoundSource source) {
  const bool first = !sound_;
  sound_ = std::move(source);
  // Only the first sound is reported; replacing one keeps the same object on the scene's list.
  if (first && !isTemplate_) scene_->NoteSound(*this);
  return *sound_;
}

// Stops at the first marked ancestor, because everything above a marked object is marked already.
// SetParent keeps that true by marking the new branch.
void GameObject::MarkColliderBranch() {
  for (GameObject* o = scene_->Get(parent_); o && !o->collidersBelow_; o = scene_->Get(o->parent_))
    o->collidersBelow_ = true;
}

void GameObject::SyncColliderTransforms() {
  if (isTemplate_) return;
  if (collider_) {
    scene_->physics().SetTransform(collider_, Position().xy(), colliderTurns_ ? Rotation().EulerZ() : 0.0f);
  }
  // Without this flag each move would visit the whole subtree even when no collider lies in it.
  if (!collidersBelow_) return;
  for (ObjectId c : children_)
    if (GameObject* o = scene_->Get(c)) o->SyncColliderTransforms();
}

}  // namespace holdline
