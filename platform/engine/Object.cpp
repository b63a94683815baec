/*
 * Gives each object a slot and generation at construction and takes the slot back at destruction,
 * so an id can be checked without touching the object. Freed slots form a linked list through
 * nextFree and are reused last in, first out. For example, when {5, 1} is released, slot 5 moves
 * to generation 2; the next object gets {5, 2}, while {5, 1} resolves to null.
 */
#include "platform/engine/Object.h"

#include <vector>

namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1); // slot 0 is "none"
    // Zero also ends the free list, since slot 0 is never handed out.
    uint32_t firstFree = 0;
    uint32_t live = 0;
};

Table& TheTable()
{
    static Table table;
    return table;
}

} // namespace

Object* ObjectTable::Resolve(ObjectId id)
{
    const auto& slots = TheTable().slots;
    if (id.slot == 0 || id.slot >= slots.size()) return nullptr;
    const Slot& slot = slots[id.slot];
    return slot.generation == id.generation ? slot.object : nullptr;
}

ObjectId ObjectTable::Acquire(Object* object)
{
    Table& table = TheTable();
    uint32_t index = table.firstFree;
    if (index != 0) {
        table.firstFree = table.slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    // Taken only after emplace_back, which may move the slots.
    Slot& slot = table.slots[index];
    slot.object = object;
    ++table.live;
    return {index, slot.generation};
}

void ObjectTable::Release(ObjectId id)
{
    Table& table = TheTable();
    if (id.slot == 0 || id.slot >= table.slots.size()) return;
    Slot& slot = table.slots[id.slot];
    // A stale or repeated release stops here; otherwise the slot would enter the free list twice.
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    slot.nextFree = table.firstFree;
    table.firstFree = id.slot;
    --table.live;
}

uint32_t ObjectTable::LiveCount() { return TheTable().live; }

Object::Object() : id_(ObjectTable::Acquire(this)) {}
Object::Object(const Object&) : id_(ObjectTable::Acquire(this)) {}
// Runs after the derived destructors, so the id still resolves while they execute.
Object::~Object() { ObjectTable::Release(id_); }
