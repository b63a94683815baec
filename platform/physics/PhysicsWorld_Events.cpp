// Trigger and contact events: which pairs touch after a step, and who hears about it.
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

namespace {

// Bullet keeps points a little apart from touching; a contact counts from this close.
constexpr float ContactSkin = 0.01f;

// An object going to sleep hears none of the exits its own going sends (its children's colliders
// leave before its own components sleep): a pooled car put back inside a zone keeps what it knew.
bool Hears(const Component& component) { return component.IsActiveAndEnabled() && component.Owner().ActiveInHierarchy(); }

// Takes a snapshot of who should hear about this collider: the components on its own object, then
// those on its body's object. Refs are kept because a receiver may destroy a later one before its
// turn.
std::vector<Ref<Component>> ReceiversOf(const Collider& collider)
{
    std::vector<Ref<Component>> receivers;
    auto collect = [&receivers](const SceneObject& object) {
        for (const auto& component : object.Components()) receivers.emplace_back(component.get());
    };
    collect(collider.Owner());
    // A body on the collider's own object adds nothing, or its components would hear the event
    // twice.
    if (RigidBody* body = collider.AttachedBody(); body && &body->Owner() != &collider.Owner()) collect(body->Owner());
    return receivers;
}

} // namespace

// Packs slot and generation into one number that sorts by slot first: slot 3, generation 2 gives 3
// * 2^32 + 2 = 12884901890. Another generation in the same slot gives another key. The pointer
// must not be null.
uint64_t PhysicsWorld::Key(const Object* object)
{
    ObjectId id = object->Id();
    return (static_cast<uint64_t>(id.slot) << 32) | id.generation;
}

// Colliders on one body share that body as their actor, which merges their touches into one pair;
// a collider without a body stands for itself.
const Object* PhysicsWorld::ActorOf(const Collider& collider)
{
    if (collider.body_) return collider.body_;
    return &collider;
}

// Works in three passes: gather this step's touches from Bullet's manifolds, compare them with
// triggers_ and contacts_ to settle Enter, Stay and Exit, then send. The records are finished
// before the first callback, as a receiver may set off ForgetCollider or ForgetBody, which erase
// from the same maps.
void PhysicsWorld::DispatchEvents()
{
    std::map<PairKey, std::pair<Collider*, Collider*>> triggerTouches; // trigger, other
    std::map<PairKey, ContactTouch> contactTouches;

    const int manifoldCount = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m) {
        const btPersistentManifold& manifold = *dispatcher_->getManifoldByIndexInternal(m);
        for (int i = 0; i < manifold.getNumContacts(); ++i) {
            const btManifoldPoint& point = manifold.getContactPoint(i);
            Collider* first = ColliderOf(*manifold.getBody0(), point.m_index0);
            Collider* second = ColliderOf(*manifold.getBody1(), point.m_index1);
            if (!first || !second) continue;
            const float separation = point.getDistance();
            if (first->isTrigger || second->isTrigger) {
                // Triggers need real contact or overlap: a separation of 0.005 is nothing here,
                // yet counts for a solid pair below.
                if (separation > 0) continue;
                // Two triggers: the one that stays put is the zone, the other its visitor.
                bool firstIsZone = first->isTrigger && (!second->isTrigger || (!first->body_ && second->body_) ||
                                                        ((!first->body_) == (!second->body_) && Key(first) < Key(second)));
                // If both are triggers and both or neither have a body, the lower key is the zone,
                // so Bullet's order of the two can't swap the roles between steps.
                Collider* trigger = firstIsZone ? first : second;
                Collider* other = firstIsZone ? second : first;
                // The zone is keyed by its collider but the visitor by its actor: a car with three
                // colliders inside makes one entry, holding the first found.
                triggerTouches.try_emplace(PairKey{Key(trigger), Key(ActorOf(*other))}, trigger, other);
                continue;
            }
            if (separation > ContactSkin) continue;
            // Ordering the sides by actor key gives a pair the same map key whichever way round
            // Bullet lists it.
            const bool swap = Key(ActorOf(*second)) < Key(ActorOf(*first));
            Collider* a = swap ? second : first;
            Collider* b = swap ? first : second;
            // Points from several manifolds between the same two actors gather in this one entry;
            // a and b name the first colliders found, while each point keeps its own.
            ContactTouch& touch = contactTouches[PairKey{Key(ActorOf(*a)), Key(ActorOf(*b))}];
            if (!touch.a) {
                touch.a = a;
                touch.b = b;
            }
            // Bullet's normal points from body 1 toward body 0.
            Vector3 normal = FromBullet(point.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
            Vector3 middle = (FromBullet(point.getPositionWorldOnA()) + FromBullet(point.getPositionWorldOnB())) * 0.5f;
            touch.points.push_back(RawPoint{middle, normal, separation, a, b});
            // The normal points toward a, swapped or not, so the sum is the push a received; b's
            // is its opposite.
            touch.impulseOnA += normal * point.getAppliedImpulse();
        }
    }

    struct Event {
        Phase phase;
        bool trigger;
        PairKey key;
        Ref<Collider> first;
        Ref<Collider> second;
    };
    std::vector<Event> events;
    for (const auto& [key, touch] : triggerTouches) {
        auto [record, added] = triggers_.try_emplace(key, TriggerRecord{touch.first, touch.second});
        // The visitor keeps the collider it came in with while that one is still on the same body.
        Collider* other = record->second.other.Get();
        if (!other || Key(ActorOf(*other)) != key.second) record->second.other = touch.second;
        // The event names the record's colliders and not this step's, so Stay goes on naming the
        // visitor that Enter did while it remains on the body.
        events.push_back({added ? Phase::Enter : Phase::Stay, true, key, record->second.trigger, record->second.other});
    }
    // What is recorded but not touched in this step has ended. erase returns the next position, so
    // the iterator is advanced by hand just for records that are kept.
    for (auto it = triggers_.begin(); it != triggers_.end();) {
        if (triggerTouches.contains(it->first)) {
            ++it;
            continue;
        }
        events.push_back({Phase::Exit, true, it->first, it->second.trigger, it->second.other});
        it = triggers_.erase(it);
    }
    for (const auto& [key, touch] : contactTouches) {
        auto [record, added] = contacts_.try_emplace(key, ContactRecord{touch.a, touch.b});
        Collider* a = record->second.a.Get();
        Collider* b = record->second.b.Get();
        if (!a || Key(ActorOf(*a)) != key.first) record->second.a = touch.a;
        if (!b || Key(ActorOf(*b)) != key.second) record->second.b = touch.b;
        events.push_back({added ? Phase::Enter : Phase::Stay, false, key, record->second.a, record->second.b});
    }
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (contactTouches.contains(it->first)) {
            ++it;
            continue;
        }
        events.push_back({Phase::Exit, false, it->first, it->second.a, it->second.b});
        it = contacts_.erase(it);
    }

    // Receivers may move, deactivate or destroy things; each event is checked as it goes out.
    for (const Event& event : events) {
        Collider* first = event.first.Get();
        Collider* second = event.second.Get();
        if (!first || !second) continue;
        // An earlier receiver may have made a collider or body leave, which already sent the Exit;
        // a late Enter or Stay would contradict it. Exits skip this test because their records are
        // erased above.
        if (event.phase != Phase::Exit) {
            bool current = event.trigger ? triggers_.contains(event.key) : contacts_.contains(event.key);
            if (!current) continue;
        }
        if (event.trigger) {
            SendTrigger(event.phase, *first, *second);
        } else {
            // An Exit was chosen for having no entry here, so its contact goes out without points.
            auto touch = contactTouches.find(event.key);
            SendContact(event.phase, *first, *second, touch == contactTouches.end() ? nullptr : &touch->second);
        }
    }
}

void PhysicsWorld::SendTrigger(Phase phase, Collider& trigger, Collider& other)
{
    Ref<Collider> triggerRef(trigger);
    Ref<Collider> otherRef(other);
    auto deliver = [phase](const std::vector<Ref<Component>>& receivers, const Ref<Collider>& about) {
        for (const Ref<Component>& receiver : receivers) {
            // Looked up again for each receiver, as the call before may have destroyed either
            // object or switched the receiver off.
            Component* component = receiver.Get();
            Collider* subject = about.Get();
            if (!component || !subject || !Hears(*component)) continue;
            switch (phase) {
            case Phase::Enter: component->OnTriggerEnter(*subject); break;
            case Phase::Stay: component->OnTriggerStay(*subject); break;
            case Phase::Exit: component->OnTriggerExit(*subject); break;
            }
        }
    };
    auto triggerSide = ReceiversOf(trigger);
    auto otherSide = ReceiversOf(other);
    deliver(triggerSide, otherRef);
    deliver(otherSide, triggerRef);
}

// Builds one side's view of a pair. relativeVelocity is the other's minus self's: moving at 10
// along x against something with no body, self sees -10.
Contact PhysicsWorld::MakeContact(Collider& self, Collider& other, const ContactTouch* touch, bool selfIsA) const
{
    auto velocityOf = [](const Collider& collider) {
        const RigidBody* body = collider.body_;
        if (!body) return Vector3::zero;
        // A dynamic body's velocity as it came in; a kinematic one's is the move of this very step.
        return body->isKinematic ? body->Velocity() : body->velocityBeforeStep_;
    };
    Contact contact;
    contact.collider = &other;
    contact.body = other.body_;
    contact.thisCollider = &self;
    contact.relativeVelocity = velocityOf(other) - velocityOf(self);
    if (!touch) return contact;
    // Stored normals and impulse point toward a, so b's view negates them; in either view they
    // point toward self.
    const float sign = selfIsA ? 1.0f : -1.0f;
    contact.impulse = touch->impulseOnA * sign;
    contact.points.reserve(touch->points.size());
    for (const RawPoint& raw : touch->points) {
        contact.points.push_back(ContactPoint{raw.point, raw.normalTowardA * sign, raw.separation,
                                              selfIsA ? raw.a : raw.b, selfIsA ? raw.b : raw.a});
    }
    return contact;
}

void PhysicsWorld::SendContact(Phase phase, Collider& a, Collider& b, const ContactTouch* touch)
{
    // Both views are made before anyone is told, so the first side's callbacks can't alter the
    // velocities the second side sees.
    const Contact seenByA = MakeContact(a, b, touch, true);
    const Contact seenByB = MakeContact(b, a, touch, false);
    auto deliver = [phase](const std::vector<Ref<Component>>& receivers, const Contact& contact) {
        for (const Ref<Component>& receiver : receivers) {
            Component* component = receiver.Get();
            if (!component || !Hears(*component)) continue;
            switch (phase) {
            case Phase::Enter: component->OnContactEnter(contact); break;
            case Phase::Stay: component->OnContactStay(contact); break;
            case Phase::Exit: component->OnContactExit(contact); break;
            }
        }
    };
    auto sideA = ReceiversOf(a);
    auto sideB = ReceiversOf(b);
    deliver(sideA, seenByA);
    deliver(sideB, seenByB);
}

// ---- Leaving ----

Collider* PhysicsWorld::OtherColliderOfSameActor(const Collider& leaving) const
{
    // Finds a collider that can take the leaving one's place in a record. It must be of the same
    // kind, since a trigger can't keep a solid contact going.
    const RigidBody* body = leaving.body_;
    if (!body) return nullptr;
    for (const auto* list : {&body->parts_, &body->followers_}) {
        for (Collider* candidate : *list) {
            if (candidate != &leaving && candidate->isTrigger == leaving.isTrigger) return candidate;
        }
    }
    return nullptr;
}

// Ends the records of a leaving collider at once, without waiting for a step, or hands them to a
// sibling on the same body. The collider must still have its body_, or no sibling is found.
void PhysicsWorld::ForgetCollider(Collider& collider)
{
    struct Exit {
        bool trigger;
        Ref<Collider> first;
        Ref<Collider> second;
    };
    std::vector<Exit> exits;
    Collider* stayingForBody = OtherColliderOfSameActor(collider);
    for (auto it = triggers_.begin(); it != triggers_.end();) {
        TriggerRecord& record = it->second;
        const bool isZone = record.trigger.Get() == &collider;
        const bool isVisitor = record.other.Get() == &collider;
        if (!isZone && !isVisitor) {
            ++it;
            continue;
        }
        // One exit per body: it is still inside while another of its colliders may be.
        if (isVisitor && !isZone && stayingForBody) {
            // The key names the body, so it stays valid after the swap, and the next
            // DispatchEvents finds out if the body is still inside. A leaving zone can't be
            // replaced, being keyed by its own collider.
            record.other = stayingForBody;
            ++it;
            continue;
        }
        exits.push_back({true, record.trigger, record.other});
        it = triggers_.erase(it);
    }
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        ContactRecord& record = it->second;
        const bool isA = record.a.Get() == &collider;
        const bool isB = record.b.Get() == &collider;
        if (!isA && !isB) {
            ++it;
            continue;
        }
        // Contact keys hold actors on both sides, so a sibling can replace the leaving collider on
        // either one.
        if (stayingForBody) {
            (isA ? record.a : record.b) = stayingForBody;
            ++it;
            continue;
        }
        exits.push_back({false, record.a, record.b});
        it = contacts_.erase(it);
    }
    // Sent after both loops, because a receiver may change the maps they iterate.
    for (const Exit& exit : exits) {
        Collider* first = exit.first.Get();
        Collider* second = exit.second.Get();
        if (!first || !second) continue;
        if (exit.trigger) SendTrigger(Phase::Exit, *first, *second);
        else SendContact(Phase::Exit, *first, *second, nullptr);
    }
}

// Ends the records in which the body is a visitor or a contact side. Its own zones stay, as they
// are keyed by collider. The colliders must still point to the body, since belongs compares body_.
void PhysicsWorld::ForgetBody(RigidBody& body)
{
    std::vector<std::pair<bool, std::pair<Ref<Collider>, Ref<Collider>>>> exits;
    auto belongs = [&body](const Ref<Collider>& collider) { return collider && collider->body_ == &body; };
    for (auto it = triggers_.begin(); it != triggers_.end();) {
        if (!belongs(it->second.other)) {
            ++it;
            continue;
        }
        exits.push_back({true, {it->second.trigger, it->second.other}});
        it = triggers_.erase(it);
    }
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (!belongs(it->second.a) && !belongs(it->second.b)) {
            ++it;
            continue;
        }
        exits.push_back({false, {it->second.a, it->second.b}});
        it = contacts_.erase(it);
    }
    // The records are already erased, so an Enter or Stay still waiting in DispatchEvents is
    // dropped and can't follow this Exit.
    for (const auto& [trigger, pair] : exits) {
        Collider* first = pair.first.Get();
        Collider* second = pair.second.Get();
        if (!first || !second) continue;
        if (trigger) SendTrigger(Phase::Exit, *first, *second);
        else SendContact(Phase::Exit, *first, *second, nullptr);
    }
}
