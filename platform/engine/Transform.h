#pragma once

#include "platform/math/Matrix4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <string_view>

class SceneObject;

enum class Space { World, Self };

// Position, rotation and scale of a scene object, local to its parent, with world values
// derived on demand and cached until the object or one of its parents moves.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return *owner_; }

    Vector3 LocalPosition() const { return localPosition_; }
    Quaternion LocalRotation() const { return localRotation_; }
    Vector3 LocalScale() const { return localScale_; }
    Vector3 LocalEulerAngles() const { return localRotation_.ToEuler(); }
    void SetLocalPosition(Vector3 position);
    void SetLocalRotation(Quaternion rotation);
    void SetLocalScale(Vector3 scale);
    void SetLocalEulerAngles(Vector3 euler) { SetLocalRotation(Quaternion::FromEuler(euler)); }

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    Vector3 EulerAngles() const { return Rotation().ToEuler(); }
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    void SetEulerAngles(Vector3 euler) { SetRotation(Quaternion::FromEuler(euler)); }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 Forward() const { return Rotation() * Vector3::forward; }
    Vector3 Right() const { return Rotation() * Vector3::right; }
    Vector3 Up() const { return Rotation() * Vector3::up; }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }
    // Directions affected by scale too.
    Vector3 TransformVector(Vector3 local) const;
    Vector3 InverseTransformVector(Vector3 world) const;
    Matrix4 LocalToWorld() const;
    Matrix4 WorldToLocal() const { return LocalToWorld().Inverse(); }

    void Translate(Vector3 offset, Space space = Space::Self);
    void Rotate(Vector3 euler, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 target, Vector3 up = Vector3::up);

    // Hierarchy. SetParent keeps the world pose unless told otherwise; a null parent makes the
    // object a root of the scene it is in.
    Transform* Parent() const;
    void SetParent(Transform* parent, bool keepWorldPose = true);
    Transform& Root();
    int ChildCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Grows whenever this transform or one of its parents is moved; the physics layer compares
    // it to notice teleports made by game code.
    uint64_t WorldVersion() const;

private:
    friend class SceneObject;

    void Changed();
    void MarkWorldDirty() const;
    void UpdateWorld() const;

    SceneObject* owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one;
    uint64_t localVersion_ = 0;

    mutable bool worldDirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one;
};
