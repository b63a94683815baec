/*
 * Lends out copies of templates and takes them back, so that play reuses objects instead of
 * cloning them. A prepared template becomes a Stock with a list of sleeping copies; Spawn moves a
 * copy from there to spawned_ and wakes it, and Despawn moves it back once it sleeps. Both lists
 * hold Refs, since other code may destroy a copy at any time: TakeFree drops such entries from a
 * free list and ForgetGone from spawned_. Spawned objects remain children of the pool's object.
 */
#include "platform/pool/ObjectPool.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/pool/Pools.h"

#include <algorithm>

REGISTER_RECORD(PoolTemplate, FIELD(source), FIELD(preload))
REGISTER_COMPONENT(ObjectPool, FIELD(poolName), FIELD(templates))

void ObjectPool::OnCreate() { Prepare(); }

void ObjectPool::OnEnable() { Engine::Current().Module<PoolRegistry>().Add(*this); }

void ObjectPool::OnDisable()
{
    // A missing registry is accepted here, as there is then nothing to be removed from.
    if (PoolRegistry* registry = Engine::Current().FindModule<PoolRegistry>()) registry->Remove(*this);
}

void ObjectPool::Prepare()
{
    // Templates given after the pool came alive (a pool built in code) are taken up here.
    for (; preparedTemplates_ < templates.size(); ++preparedTemplates_) {
        const PoolTemplate& entry = templates[preparedTemplates_];
        // An entry without a source gets no stock, yet the index moves on, so the warning comes
        // once for that entry.
        if (!entry.source) {
            Log::Warning("Pool '", poolName, "': template ", preparedTemplates_, " is missing");
            continue;
        }
        Stock& stock = stocks_.emplace_back();
        stock.source = entry.source;
        // Lookups use this copy of the name, so renaming the template later does not change what
        // Spawn finds. It also names the template in the log once the source is gone.
        stock.name = entry.source->name;
        stock.preload = std::max(0, entry.preload);
        while (stock.made < stock.preload) {
            SceneObject* copy = MakeCopy(stock);
            // made grows only when a copy succeeds; without this break a lost source would loop
            // forever.
            if (!copy) break;
            stock.free.emplace_back(copy);
        }
    }
}

ObjectPool::Stock* ObjectPool::FindStock(std::string_view templateName)
{
    // Of two templates with the same name, the one prepared first is found.
    for (Stock& stock : stocks_) {
        if (stock.name == templateName) return &stock;
    }
    return nullptr;
}

SceneObject* ObjectPool::MakeCopy(Stock& stock)
{
    const SceneObject* source = stock.source.Get();
    if (!source) {
        Log::Warning("Pool '", poolName, "': the template '", stock.name, "' is gone; no copy is made");
        return nullptr;
    }
    // Asleep from the start: its creation hooks wait for its first spawn.
    std::unique_ptr<SceneObject> copy = source->CloneDetached();
    copy->SetActive(false);
    // Taken before the move empties the pointer; the object itself stays where it is.
    SceneObject& made = *copy;
    Owner().AdoptChild(std::move(copy));
    // Counts copies ever made; it does not drop when one is destroyed.
    ++stock.made;
    return &made;
}

SceneObject* ObjectPool::TakeFree(Stock& stock)
{
    // The copy returned last is reused first. Entries whose object is gone are discarded on the
    // way.
    while (!stock.free.empty()) {
        SceneObject* candidate = stock.free.back().Get();
        stock.free.pop_back();
        if (candidate && !candidate->IsDestroyPending()) return candidate;
    }
    return nullptr;
}

SceneObject* ObjectPool::Spawn(std::string_view templateName, Vector3 position, Quaternion rotation)
{
    if (!IsActiveAndEnabled()) {
        Log::Warning("Pool '", poolName, "' is not active; '", templateName, "' is not spawned");
        return nullptr;
    }
    // Must come before FindStock: new stocks can reallocate stocks_ and leave a Stock pointer
    // dangling.
    Prepare();
    Stock* stock = FindStock(templateName);
    if (!stock) {
        Log::Warning("Pool '", poolName, "' holds no template '", templateName, "'");
        return nullptr;
    }
    SceneObject* instance = TakeFree(*stock);
    if (!instance) {
        // Never refused: a caller that counted the instance before asking would lose the count.
        if (!stock->grewLogged) {
            // Set once per stock, so a pool that keeps growing logs this a single time.
            stock->grewLogged = true;
            Log::Info("Pool '", poolName, "' makes more '", stock->name, "' than its preload of ", stock->preload,
                      "; a higher preload spares the copies during play");
        }
        instance = MakeCopy(*stock);
        if (!instance) return nullptr;
    }
    ForgetGone();
    // Recorded before waking, so that a hook which despawns its own instance finds it here. The
    // stock is kept as an index because stocks_ may reallocate later; the third stock gives 2.
    spawned_.push_back({Ref<SceneObject>(instance), static_cast<size_t>(stock - stocks_.data())});
    // Placed while asleep, so the body wakes where it appears: no sweep from where it last was.
    instance->transform().SetPositionAndRotation(position, rotation);
    // Activation runs hooks that may destroy the instance, so the raw pointer is not used
    // afterwards without asking this Ref.
    Ref<SceneObject> alive(instance);
    instance->SetActive(true);
    // Its own creation hooks may have sent it back already.
    return alive && IsSpawned(instance) ? instance : nullptr;
}

void ObjectPool::Despawn(SceneObject* instance)
{
    if (!instance || instance->IsDestroyPending()) {
        Log::Warning("Pool '", poolName, "': despawn of an object that is gone is ignored");
        return;
    }
    auto out = std::find_if(spawned_.begin(), spawned_.end(), [instance](const Out& o) { return o.instance.Get() == instance; });
    if (out == spawned_.end()) {
        Log::Warning("Pool '", poolName, "': '", instance->name, "' is ",
                     IsFree(*instance) ? "free already" : "not one of its instances", "; despawn ignored");
        return;
    }
    // Read before the erase, which invalidates the iterator.
    const size_t stock = out->stock;
    // Taken off the list before going to sleep, so a second Despawn from its OnDisable finds
    // nothing and is ignored.
    spawned_.erase(out);
    Ref<SceneObject> alive(instance);
    instance->SetActive(false);
    // Free only once asleep, so nothing its OnDisable spawns can take it back half-way.
    if (alive && !instance->IsDestroyPending()) stocks_[stock].free.emplace_back(instance);
}

// Spawn appends and erasing keeps the order, which is what makes the result follow spawn order.
std::vector<SceneObject*> ObjectPool::Spawned() const
{
    std::vector<SceneObject*> out;
    out.reserve(spawned_.size());
    for (const Out& o : spawned_) {
        SceneObject* instance = o.instance.Get();
        if (instance && !instance->IsDestroyPending()) out.push_back(instance);
    }
    return out;
}

bool ObjectPool::IsSpawned(const SceneObject* object) const
{
    if (!object || object->IsDestroyPending()) return false;
    return std::any_of(spawned_.begin(), spawned_.end(), [object](const Out& o) { return o.instance.Get() == object; });
}

// Searches the free lists of all stocks; Despawn uses it just to word its warning.
bool ObjectPool::IsFree(const SceneObject& object) const
{
    for (const Stock& stock : stocks_) {
        for (const Ref<SceneObject>& free : stock.free) {
            if (free.Get() == &object) return true;
        }
    }
    return false;
}

// Runs on Spawn, which keeps spawned_ from filling with dead entries. Between spawns Spawned and
// IsSpawned filter them out themselves.
void ObjectPool::ForgetGone()
{
    // Instances destroyed by others leave the pool for good.
    std::erase_if(spawned_, [](const Out& o) {
        const SceneObject* instance = o.instance.Get();
        return !instance || instance->IsDestroyPending();
    });
}
