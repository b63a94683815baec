#include "career/ExplosiveCargo.h"

#include "career/FlyPanel.h"
#include "career/GameplayData.h"
#include "career/GameplayDataManager.h"
#include "career/MainGameplay.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/resources/Resources.h"
#include "truck/CameraController.h"
#include "truck/Trailer.h"
#include "truck/Vehicle.h"

#include <algorithm>

REGISTER_COMPONENT(ExplosiveCargo, FIELD(explosiveParticle), FIELD(fireParticle), FIELD(explosion_point),
                   FIELD(fire_point), FIELD(explosion_radius), FIELD(max_health), FIELD(destroy_objects), FIELD(body),
                   FIELD(wheels), FIELD(explosion_sound))

namespace {

constexpr const char* DebrisTag = "ExplosiveDebris";
constexpr float ForceMultiplier = 1;
constexpr float TruckPush = 20;
constexpr float ExplosionScale = 10;
constexpr float ExplosionParticleSize = 10;
constexpr float CameraShake = 3;
// The blast is heard all round the rig, not only at the tanker's side.
constexpr float ExplosionSoundRange = 25;

bool Contains(const auto& list, const auto& item) { return std::find(list.begin(), list.end(), item) != list.end(); }

// An effect as the sequence places it: at the point, as its child.
SceneObject* PlaceEffect(const SceneObject& effect, SceneObject& point, float scale)
{
    Transform& at = point.transform();
    SceneObject* placed = Instantiate(effect, at.Position(), at.Rotation(), &at);
    placed->transform().SetLocalPosition({});
    placed->transform().SetLocalScale(Vector3::one * scale);
    return placed;
}

} // namespace

void ExplosiveCargo::OnCreate()
{
    trailer = Owner().GetComponent<Trailer>();
    main = SceneObject::FindFirst<MainGameplay>();
    explosiveParticle = Resources::Load<SceneObject>("Effects/FireExplosion");
    fireParticle = Resources::Load<SceneObject>("Effects/Fire");
}

// The loose pieces ride along inert: no collider of theirs meets the road, the trailer or the truck.
void ExplosiveCargo::OnStart()
{
    SetComponents(body.Get(), true);
    SetComponents(wheels.Get(), true);
}

// A test aid: Space blows the trailer up.
void ExplosiveCargo::OnLateFrame()
{
    const GameplayData* settings = GameplayDataManager::gameplayData.Get();
    if (settings && settings->testMode && Input::GetKeyDown(Key::Space)) ExplodeTrailer();
}

void ExplosiveCargo::ExplodeTrailer()
{
    if (isExploded) return;
    isExploded = true;
    StartTask(Explode());
}

void ExplosiveCargo::SetComponents(SceneObject* parent, bool value)
{
    if (!parent) return;
    for (Collider* collider : parent->GetComponentsInChildren<Collider>(true)) collider->SetEnabled(!value);
    for (RigidBody* piece : parent->GetComponentsInChildren<RigidBody>(true)) piece->isKinematic = value;
}

Task ExplosiveCargo::Explode()
{
    const Vector3 centre = Blast();
    co_await Seconds{DebrisDelay};
    std::vector<Ref<RigidBody>> bodies;
    const std::vector<Ref<Collider>> found = ThrowOffDebris(bodies);
    co_await NextFrame{};
    PushTruck(centre);
    co_await NextFrame{};
    PushDebrisAndBurn(centre, found, bodies);
    co_await Seconds{FailDelay};
    FailJob();
    co_await Seconds{SettleDelay};
    SettleDebris();
    co_await NextFrame{};
    Destroy(this);
}

Vector3 ExplosiveCargo::Blast()
{
    // From here on the job can only fail: a tanker that blows up in the destination's bay, or
    // with the auto-park offer on the screen, is not delivered in the seconds before the failure.
    if (trailer) trailer->StopDelivery();
    if (main && main->Panel_AutoPark && main->Panel_AutoPark->active) main->Panel_AutoPark->Hide(true);

    Vector3 centre = transform().Position();
    if (SceneObject* point = explosion_point.Get()) {
        // It stays where the blast was while the wreck rolls on.
        point->transform().SetParent(nullptr);
        centre = point->transform().Position();
        float effectSeconds = 0;
        if (explosiveParticle) {
            SceneObject* effect = PlaceEffect(*explosiveParticle, *point, ExplosionScale);
            if (auto* particles = effect->GetComponentInChildren<ParticleEmitter>()) {
                particles->startSize = ExplosionParticleSize;
                particles->Play();
                effectSeconds = particles->duration;
            }
        }
        // The detached point goes with its effect, so nothing of the blast outlives it.
        Destroy(point, effectSeconds);
    }
    if (explosion_sound) AudioSource::PlayClipAtPoint(*explosion_sound, centre)->minDistance = ExplosionSoundRange;
    for (const Ref<SceneObject>& part : destroy_objects) {
        if (part) Destroy(part);
    }
    return centre;
}

std::vector<Ref<Collider>> ExplosiveCargo::ThrowOffDebris(std::vector<Ref<RigidBody>>& bodies)
{
    for (SceneObject* pieces : {body.Get(), wheels.Get()}) {
        if (!pieces) continue;
        for (Collider* collider : pieces->GetComponentsInChildren<Collider>(true)) collider->SetEnabled(true);
    }
    if (main && main->damage_panel) main->damage_panel->SetActive(false);

    // The pieces just switched on are where the trailer carried them.
    Physics::SyncTransforms();
    std::vector<Ref<Collider>> found;
    for (Collider* collider : Physics::OverlapSphere(transform().Position(), static_cast<float>(explosion_radius))) {
        found.emplace_back(collider);
        SceneObject& piece = collider->Owner();
        if (!piece.CompareTag(DebrisTag)) continue;
        RigidBody* pieceBody = collider->AttachedBody();
        piece.transform().SetParent(nullptr);
        if (!Contains(debris_objects, Ref<SceneObject>(piece))) {
            debris_objects.emplace_back(piece);
            // Engine-timed, so the debris go even when the trailer and this sequence go first.
            Destroy(&piece, DebrisSeconds - DebrisDelay);
        }
        if (pieceBody && !Contains(bodies, Ref<RigidBody>(pieceBody))) bodies.emplace_back(pieceBody);
    }
    for (const Ref<RigidBody>& piece : bodies) piece->isKinematic = false;
    return found;
}

void ExplosiveCargo::PushTruck(Vector3 centre)
{
    SceneObject* truck = main ? main->tempVehicle.Get() : nullptr;
    RigidBody* truckBody = truck ? truck->GetComponent<RigidBody>() : nullptr;
    if (truckBody) {
        truckBody->AddExplosionForce(TruckPush * ForceMultiplier, centre, static_cast<float>(explosion_radius),
                                     ForceMultiplier, ForceMode::Impulse);
    }
}

void ExplosiveCargo::PushDebrisAndBurn(Vector3 centre, const std::vector<Ref<Collider>>& found,
                                       const std::vector<Ref<RigidBody>>& bodies)
{
    // Every body takes one push per debris piece found: the more pieces, the harder they fly.
    for (const Ref<Collider>& collider : found) {
        if (!collider || !collider->Owner().CompareTag(DebrisTag)) continue;
        for (const Ref<RigidBody>& piece : bodies) {
            if (piece) {
                piece->AddExplosionForce(ForceMultiplier, centre, static_cast<float>(explosion_radius), ForceMultiplier,
                                         ForceMode::Impulse);
            }
        }
    }
    if (main && main->main_camera) main->main_camera->ShakeCamera(CameraShake);
    if (Vehicle* truck = CouplingTruck(); truck && truck->trailer_joint) {
        Destroy(truck->trailer_joint);
        truck->trailer_joint = nullptr;
    }
    if (fireParticle && fire_point) {
        SceneObject* fire = PlaceEffect(*fireParticle, *fire_point, 1);
        for (ParticleEmitter* flames : fire->GetComponentsInChildren<ParticleEmitter>()) flames->Play();
    }
}

void ExplosiveCargo::FailJob()
{
    if (main) main->JobFailed();
    if (trailer && trailer->trailer_attach) Destroy(trailer->trailer_attach);
    // The truck lets go of this wreck only; a trailer blown up in test mode may not be its job's.
    Vehicle* truck = main ? main->vehicle.Get() : nullptr;
    if (truck && truck->trailer.Get() == &Owner()) truck->trailer = nullptr;
    if (trailer) trailer->SetEnabled(false);
    if (main && main->main_camera) main->main_camera->ZoomTrailer(false);
    Destroy(&Owner(), WreckSeconds);
}

// The debris lie where they fell until they go.
void ExplosiveCargo::SettleDebris()
{
    for (const Ref<SceneObject>& piece : debris_objects) {
        if (!piece) continue;
        for (Collider* collider : piece->GetComponents<Collider>()) collider->SetEnabled(false);
        if (auto* pieceBody = piece->GetComponent<RigidBody>()) pieceBody->isKinematic = true;
    }
}

Vehicle* ExplosiveCargo::CouplingTruck() const { return trailer ? trailer->vehicle.Get() : nullptr; }
