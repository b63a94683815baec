/*
 * Stores position, rotation and scale relative to the parent and derives the world pose from them
 * on demand. Setters write local values and call Changed, which stamps a version and marks the
 * subtree dirty; world getters go through UpdateWorld, which refreshes dirty ancestors first. The
 * hierarchy itself lives in SceneObject, so the parent, child and sibling calls work on its lists.
 * SetParent joins both sides: it moves ownership, adjusts the local pose and then refreshes
 * activity.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

namespace {

// Shared by all transforms, so versions from different objects can be compared and a later change
// has the higher number.
uint64_t transformVersionCounter = 0;

// Divides per axis and gives 0 where the divisor is 0, which keeps infinities and NaN out of poses
// under a flattened parent: (4, 6, 5) by (2, 0, 1) gives (2, 0, 5).
Vector3 SafeDivide(Vector3 a, Vector3 b)
{
    auto div = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

} // namespace

void Transform::Changed()
{
    localVersion_ = ++transformVersionCounter;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() const
{
    // A dirty transform's descendants are all dirty already, so the walk can stop there.
    if (worldDirty_) return;
    worldDirty_ = true;
    // Children are marked too, because their world pose is built from this one.
    for (const auto& child : owner_->children_) child->transform_.MarkWorldDirty();
}

// Recurses upwards before computing, so a clean transform has clean ancestors. MarkWorldDirty
// relies on this when it stops at a dirty one.
void Transform::UpdateWorld() const
{
    if (!worldDirty_) return;
    if (const SceneObject* parent = owner_->parent_) {
        const Transform& p = parent->transform_;
        p.UpdateWorld();
        worldRotation_ = p.worldRotation_ * localRotation_;
        // Scale, then rotate, then move: under an unrotated parent at x = 10 with scale 2, a local
        // x of 3 lands at 16.
        worldPosition_ = p.worldPosition_ + p.worldRotation_ * Vector3::Scale(p.worldScale_, localPosition_);
        worldScale_ = Vector3::Scale(p.worldScale_, localScale_);
    } else {
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

void Transform::SetLocalPosition(Vector3 position)
{
    localPosition_ = position;
    Changed();
}

void Transform::SetLocalRotation(Quaternion rotation)
{
    // Normalized so that rounding errors from repeated products don't build up in the stored
    // rotation.
    localRotation_ = rotation.Normalized();
    Changed();
}

void Transform::SetLocalScale(Vector3 scale)
{
    localScale_ = scale;
    Changed();
}

Vector3 Transform::Position() const
{
    UpdateWorld();
    return worldPosition_;
}

Quaternion Transform::Rotation() const
{
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::LossyScale() const
{
    UpdateWorld();
    return worldScale_;
}

// Converts to the parent's space first. On an axis where the parent's world scale is 0, the local
// value becomes 0 and the requested position can't be reached.
void Transform::SetPosition(Vector3 position)
{
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quaternion rotation)
{
    const Transform* parent = Parent();
    // Undoes the parent's rotation, so that parent times local gives the requested world rotation
    // again.
    SetLocalRotation(parent ? parent->Rotation().Inverse() * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation)
{
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::TransformPoint(Vector3 local) const
{
    UpdateWorld();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

// Undoes TransformPoint in reverse order: move, rotate, scale. At x = 10, unrotated and with scale
// 2, world x = 14 gives local x = 2.
Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    UpdateWorld();
    return SafeDivide(worldRotation_.Inverse() * (world - worldPosition_), worldScale_);
}

// Like TransformPoint but without the position, so it suits offsets rather than places.
Vector3 Transform::TransformVector(Vector3 local) const
{
    UpdateWorld();
    return worldRotation_ * Vector3::Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformVector(Vector3 world) const
{
    UpdateWorld();
    return SafeDivide(worldRotation_.Inverse() * world, worldScale_);
}

Matrix4 Transform::LocalToWorld() const
{
    UpdateWorld();
    return Matrix4::TRS(worldPosition_, worldRotation_, worldScale_);
}

void Transform::Translate(Vector3 offset, Space space)
{
    // A Self offset is turned by the world rotation but not scaled, so its length stays in world
    // units.
    SetPosition(Position() + (space == Space::Self ? Rotation() * offset : offset));
}

void Transform::Rotate(Vector3 euler, Space space)
{
    Quaternion turn = Quaternion::FromEuler(euler);
    // The side of the product picks the axes: on the right the turn is about the object's own
    // axes, on the left about the world's.
    if (space == Space::Self) SetLocalRotation(localRotation_ * turn);
    else SetRotation(turn * Rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees)
{
    Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    // Swings the position around the point, then applies the same turn to the orientation. Half a
    // turn about the y axis through the origin takes (1, 0, 0) to (-1, 0, 0).
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up)
{
    Vector3 direction = target - Position();
    // A target closer than about 1e-6 units gives no usable direction, so the current rotation is
    // kept.
    if (direction.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, up));
}

Transform* Transform::Parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

Transform& Transform::Root()
{
    Transform* root = this;
    while (Transform* parent = root->Parent()) root = parent;
    return *root;
}

int Transform::ChildCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= ChildCount()) return nullptr;
    return &owner_->children_[static_cast<size_t>(index)]->transform_;
}

// Walks down one name at a time and takes the first child that matches, without going back to try
// a namesake. Inactive children are found too.
Transform* Transform::Find(std::string_view path) const
{
    const SceneObject* current = owner_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" equals "a/b".
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name == part) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    // No step was taken, as with an empty path or one made of slashes; that counts as not found
    // rather than as this transform.
    return current == owner_ ? nullptr : const_cast<Transform*>(&current->transform_);
}

// A transform counts as a child of itself. SetParent depends on that to refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t; t = t->Parent()) {
        if (t == &ancestor) return true;
    }
    return false;
}

int Transform::SiblingIndex() const
{
    // An object with neither parent nor scene falls back to its own children, where it can't be
    // found, so the result is 0.
    const auto& siblings = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_ ? owner_->scene_->roots_
                                                                                        : owner_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == owner_) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index)
{
    // Roots are left where they are.
    if (!owner_->parent_) return;
    auto& siblings = owner_->parent_->children_;
    int current = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    // Moved out before the erase, which would otherwise destroy the object. As the insert comes
    // after the erase, 'index' is the final position: moving A to 2 in A, B, C gives B, C, A.
    auto moved = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(moved));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(ChildCount() > 0 ? ChildCount() : 1 << 20); }

// The highest version along the path to the root, so it rises when this transform or an ancestor
// changes. A caller can compare it with a saved value to detect movement.
uint64_t Transform::WorldVersion() const
{
    uint64_t version = localVersion_;
    for (const Transform* t = Parent(); t; t = t->Parent()) version = std::max(version, t->localVersion_);
    return version;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose)
{
    SceneObject& self = *owner_;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("SetParent: '", self.name, "' can't become a child of its own descendant");
        return;
    }
    // Already under that parent: sibling order and pose stay as they are.
    if ((parent ? parent->owner_ : nullptr) == self.parent_) return;
    if (!parent && !self.scene_) {
        Log::Error("SetParent: '", self.name, "' belongs to no scene and can't become a root");
        return;
    }

    // Read while the old parent link still stands, since the world pose is derived through it.
    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();

    // Has to run before parent_ and scene_ change, because they tell which list holds the object.
    std::unique_ptr<SceneObject> held = self.DetachFromHolder();
    Scene* scene = parent ? parent->owner_->scene_ : self.scene_;
    self.VisitTree([scene](SceneObject& object) { object.scene_ = scene; });
    if (parent) {
        self.parent_ = parent->owner_;
        parent->owner_->children_.push_back(std::move(held));
    } else {
        self.parent_ = nullptr;
        scene->roots_.push_back(std::move(held));
    }

    if (keepWorldPose) {
        if (parent) {
            // Local fields are written directly, so the subtree is marked once at the end rather
            // than per setter. A world scale of 3 under a parent of scale 2 becomes 1.5. Without
            // keepWorldPose the local values stay and the object moves with its new parent.
            localPosition_ = parent->InverseTransformPoint(worldPosition);
            localRotation_ = (parent->Rotation().Inverse() * worldRotation).Normalized();
            localScale_ = SafeDivide(worldScale, parent->LossyScale());
        } else {
            localPosition_ = worldPosition;
            localRotation_ = worldRotation;
            localScale_ = worldScale;
        }
    }
    worldDirty_ = false; // force the walk: the new parent's state says nothing of this subtree
    Changed();
    // Runs last, as hooks may fire. Moving between two active parents leaves the state unchanged
    // and fires none.
    self.RefreshActiveInHierarchy(self.ParentActive());
}
