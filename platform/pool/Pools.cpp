/*
 * Finds live object pools by name in a list of plain pointers. The list owns nothing, so a pool
 * must be removed before it dies.
 */
#include "platform/pool/Pools.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/pool/ObjectPool.h"

#include <algorithm>

ObjectPool* Pools::Find(std::string_view poolName)
{
    const PoolRegistry* registry = Engine::Current().FindModule<PoolRegistry>();
    if (ObjectPool* pool = registry ? registry->Find(poolName) : nullptr) return pool;
    Log::Warning("No object pool named '", poolName, "' is loaded");
    return nullptr;
}

void PoolRegistry::Add(ObjectPool& pool)
{
    // Adding twice keeps one entry.
    if (std::find(pools_.begin(), pools_.end(), &pool) != pools_.end()) return;
    if (Find(pool.poolName)) {
        Log::Warning("Two object pools are named '", pool.poolName, "'; lookups find the first");
    }
    pools_.push_back(&pool);
}

void PoolRegistry::Remove(ObjectPool& pool) { std::erase(pools_, &pool); }

ObjectPool* PoolRegistry::Find(std::string_view poolName) const
{
    // Names are compared at lookup, so a renamed pool is found under its new name at once.
    for (ObjectPool* pool : pools_) {
        if (pool->poolName == poolName) return pool;
    }
    return nullptr;
}
