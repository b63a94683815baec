/*
 * Holds the records of component types and finds them by content name or by C++ type. Records can
 * arrive in any order during static initialisation, so Add only notes that a derived type still
 * lacks its base's fields. The first lookup after that completes the field lists through Joined()
 * before it answers.
 */
#include "platform/engine/ComponentType.h"

#include <deque>
#include <map>

namespace {

struct Registry {
    std::deque<ComponentType> types; // stable addresses
    std::map<std::string, ComponentType*, std::less<>> byName;
    std::map<std::type_index, ComponentType*> byType;
    bool basesJoined = true;
};

Registry& TheRegistry()
{
    // Built on first call, so registrations from other files' static initialisers find it ready
    // whatever their order.
    static Registry registry;
    return registry;
}

void JoinBaseFields(ComponentType& type, Registry& registry, int depth = 0)
{
    if (!type.base || depth > 16) return;
    auto found = registry.byType.find(*type.base);
    if (found == registry.byType.end()) return;
    ComponentType& base = *found->second;
    // The base is completed first, so a chain of bases adds up: base fields {a, b} and own fields
    // {c} give {a, b, c}.
    JoinBaseFields(base, registry, depth + 1);
    type.fields = base.fields;
    type.fields.insert(type.fields.end(), type.ownFields.begin(), type.ownFields.end());
    // Marks the type as joined; a second visit, through another derived type, returns early.
    type.base.reset();
}

Registry& Joined()
{
    Registry& registry = TheRegistry();
    if (!registry.basesJoined) {
        for (ComponentType& type : registry.types) JoinBaseFields(type, registry);
        registry.basesJoined = true;
    }
    return registry;
}

} // namespace

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const
{
    for (const FieldInfo& field : fields) {
        if (field.name == fieldName) return &field;
    }
    return nullptr;
}

ComponentType& ComponentRegistry::Add(ComponentType type)
{
    Registry& registry = TheRegistry();
    if (!type.base) type.fields = type.ownFields;
    else registry.basesJoined = false;
    ComponentType& added = registry.types.emplace_back(std::move(type));
    // A later type with the same content name takes over the name, while both records stay in the
    // deque.
    if (added.loadable) registry.byName[added.name] = &added;
    registry.byType[added.type] = &added;
    return added;
}

const ComponentType* ComponentRegistry::Find(std::string_view name)
{
    Registry& registry = Joined();
    auto found = registry.byName.find(name);
    return found == registry.byName.end() ? nullptr : found->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type)
{
    Registry& registry = Joined();
    auto found = registry.byType.find(type);
    return found == registry.byType.end() ? nullptr : found->second;
}

std::vector<const ComponentType*> ComponentRegistry::All()
{
    std::vector<const ComponentType*> all;
    for (const ComponentType& type : Joined().types) all.push_back(&type);
    return all;
}
