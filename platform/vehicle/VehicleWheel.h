#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <string>

class btCollisionObject;
class btCollisionWorld;
class RigidBody;
class Collider;
class GroundMaterial;
class SkidMarks;
struct SurfaceGrip;

// What the vehicle's dynamics hands each wheel for one step: the body's pose and motion.
struct WheelStepContext {
    float dt = 0.02f;
    Vector3 bodyPosition;
    Quaternion bodyRotation;
    Vector3 centerOfMass; // world
    Vector3 linearVelocity;
    Vector3 angularVelocity;
    Vector3 gravity;
    btCollisionWorld* world = nullptr;
};

// The forces a wheel puts on its body this step: the suspension's at the contact point, the
// tyre's along the ground at gripPoint (raised toward the centre of mass while standing, so the
// forces that hold a parked vehicle do not rock it on its springs).
struct WheelForce {
    Vector3 suspension;
    Vector3 point;
    Vector3 grip;
    Vector3 gripPoint;
};

// A raycast wheel on a child object of a vehicle. Its object's position (in the vehicle's frame,
// taken when the vehicle starts) is the wheel centre with the spring fully extended; the
// suspension lets it rise by suspensionTravel. The vehicle's dynamics steps it.
class VehicleWheel : public Component {
public:
    float radius = 0.52f;
    float mass = 80.0f; // kg, for the spin of a wheel that slips
    float suspensionTravel = 0.3f;
    float springRate = 300000.0f; // N/m
    float damperRate = 25000.0f;  // N s/m
    float steerFactor = 0;        // 1: steered by the full steering angle, 0: fixed
    bool driven = false;
    float brakeTorque = 15000.0f; // N m at full brake
    bool handbrake = false;
    float handbrakeTorque = 20000.0f;
    float grip = 1.0f; // the tyre's friction coefficient on road
    float width = 0.3f;
    // Posed each late frame at the wheel's centre, steered and spun (the tyre mesh), if set.
    Ref<SceneObject> visual;

    void OnLateFrame() override;

    // State after the last physics step.
    bool IsGrounded() const { return grounded_; }
    // The ground's material name, empty when airborne or the ground names none.
    const std::string& GroundMaterialName() const;
    Collider* GroundCollider() const;
    Vector3 ContactPoint() const { return contactPoint_; }
    Vector3 ContactNormal() const { return contactNormal_; }
    // rad/s, positive rolling forward.
    float AngularVelocity() const { return angularVelocity_; }
    // Speed of the tread, m/s (angular velocity times radius).
    float TyreVelocity() const { return angularVelocity_ * radius; }
    // How fast the tyre slides over the ground, m/s (0 while it grips).
    float SlipVelocity() const { return slipVelocity_; }
    float LongitudinalSlip() const { return longitudinalSlip_; }
    float LateralSlip() const { return lateralSlip_; }
    // The suspension is bottomed out while rolling: the rim takes the knocks.
    bool IsRimScraping() const { return rimScraping_; }
    float Compression() const { return compression_; }
    float Load() const { return load_; } // N on the ground
    float SteerAngle() const { return steerAngle_; } // degrees
    float SpinAngle() const { return spinAngle_; } // degrees
    bool IsLocked() const { return locked_; }
    // The wheel centre (at full extension) in the vehicle's frame.
    Vector3 LocalPosition() const { return mount_; }
    Vector3 WorldCenter() const { return worldCenter_; }

private:
    friend class VehicleDynamics;
    void SetMount(Vector3 local) { mount_ = local; }
    // Casts the ray and works out the suspension's load.
    void Probe(const WheelStepContext& step, const RigidBody* self, uint32_t groundLayers);
    // Mass this wheel holds up, for the forces that stop it this step (load / g).
    float HeldMass(float gravity) const;
    struct Demand {
        float driveTorque = 0; // N m, signed forward
        float brake = 0;       // 0..1
        float handbrake = 0;
        float steerAngle = 0;  // degrees
        bool abs = false;
        float holdScale = 1;   // share of the body's hold this wheel takes on
        float reflectedInertia = 0;
    };
    // Tyre and suspension forces for this step; records slip, spin and ABS use.
    WheelForce Forces(const WheelStepContext& step, const Demand& demand, const SurfaceGrip& surface, bool& absActed);
    // Rolls along with the ground without forces (kinematic bodies).
    void Follow(const WheelStepContext& step);
    void LeaveMark(SkidMarks* marks, float slipThreshold);

    // The contact patch this step: its axes, how it moves, what it carries and can grip.
    struct Patch {
        Vector3 forward, side;
        float along = 0, across = 0; // velocity, m/s
        float gravityAlong = 0, gravityAcross = 0;
        float held = 0; // kg
        float gripLimit = 0; // N
        float standing = 0; // 0 rolling .. StandingHold at rest
    };
    Patch PatchOf(const WheelStepContext& step, const SurfaceGrip& surface) const;
    void SpinInTheAir(const WheelStepContext& step, const Demand& demand, float inertia);
    float DriveAndBrake(const Patch& patch, const Demand& demand, const SurfaceGrip& surface, float dt, bool& absUsed);
    float HoldAlong(const Patch& patch, const Demand& demand, float dt) const;
    float HoldAcross(const Patch& patch, float dt) const;
    float Corner(const Patch& patch, float dt, bool& sliding) const;
    void Slide(const Patch& patch, const Demand& demand, float dt, float& along, float& across) const;
    // Returns how fast the tread runs over the ground; sets along to what the spinning tyre pulls.
    float SpinUp(const Patch& patch, const Demand& demand, float inertia, float across, float dt, float& along);
    void PushBackOnTheGround(const WheelForce& force) const;
    Vector3 PointVelocity(const WheelStepContext& step, Vector3 point) const;
    void FindMaterial(Collider* collider);

    Vector3 mount_;
    bool grounded_ = false;
    Ref<Collider> groundCollider_;
    Ref<GroundMaterial> groundMaterial_;
    const btCollisionObject* groundObject_ = nullptr;
    Vector3 contactPoint_;
    Vector3 contactNormal_ = Vector3::up;
    Vector3 worldCenter_;
    Quaternion worldRotation_;
    Vector3 suspensionUp_ = Vector3::up;
    Vector3 heading_ = Vector3::forward;
    float compression_ = 0;
    float load_ = 0;
    float angularVelocity_ = 0;
    bool spinning_ = false; // the drive outruns the grip
    float slipVelocity_ = 0;
    float longitudinalSlip_ = 0;
    float lateralSlip_ = 0;
    float steerAngle_ = 0;
    float spinAngle_ = 0;
    bool locked_ = false;
    bool rimScraping_ = false;
    uint64_t lastMark_ = 0;
};
