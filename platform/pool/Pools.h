#pragma once

#include "platform/engine/EngineModule.h"

#include <string_view>
#include <vector>

class ObjectPool;

// Object pools by name: every ObjectPool enabled on an active object of a loaded scene.
class Pools {
public:
    // The live pool of that name; none, with a log line, when there is none.
    static ObjectPool* Find(std::string_view poolName);
};

// The live pools of an engine, kept by the pools' OnEnable and OnDisable.
class PoolRegistry : public EngineModule {
public:
    void Add(ObjectPool& pool);
    void Remove(ObjectPool& pool);
    ObjectPool* Find(std::string_view poolName) const;

private:
    std::vector<ObjectPool*> pools_;
};
