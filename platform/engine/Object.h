#pragma once

#include <cstdint>

// Identity of an engine object: a slot in the object table and the generation the slot had
// when the object took it. A destroyed object's slot moves to the next generation, so every
// id that named it resolves to none from then on.
struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;

    friend bool operator==(ObjectId, ObjectId) = default;
    explicit operator bool() const { return slot != 0; }
};

class Object;

// Process-wide table of live objects. Main thread only, like everything that touches objects.
class ObjectTable {
public:
    static Object* Resolve(ObjectId id);
    static ObjectId Acquire(Object* object);
    static void Release(ObjectId id);
    static uint32_t LiveCount();
};

// Base of everything a Ref can point at: scene objects, components and assets.
class Object {
public:
    Object();
    // A copy is a new object with an identity of its own.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    ObjectId Id() const { return id_; }
    uint32_t InstanceId() const { return id_.slot; }

private:
    ObjectId id_;
};
