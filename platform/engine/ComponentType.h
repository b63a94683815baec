#pragma once

#include "platform/engine/Field.h"
#include "platform/engine/Hooks.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

class Component;

// What the engine knows of a component type: its name in content files, how to make one,
// which hooks it overrides, and its editor fields (its base's first).
struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    HookMask hooks = 0;
    std::vector<FieldInfo> fields;   // every field, the base's first
    bool loadable = false;           // registered by name, so content files may use it
    std::optional<std::type_index> base;
    std::vector<FieldInfo> ownFields;

    const FieldInfo* FindField(std::string_view fieldName) const;
};

class ComponentRegistry {
public:
    // Registers T under its content name with its fields; Base, when given, lends its fields first.
    template <class T, class Base = void> static bool Register(std::string name, FieldList<T> fields);

    // The type record of T, registered or not (an unregistered type gets one that content can't name).
    template <class T> static const ComponentType& TypeFor();

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static std::vector<const ComponentType*> All();

private:
    static ComponentType& Add(ComponentType type);
};

template <class T, class Base> bool ComponentRegistry::Register(std::string name, FieldList<T> fields)
{
    ComponentType type{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
                       HookMaskOf<T>(), {}, true, std::nullopt, fields.TakeForComponent()};
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>);
        // Registration order across files is unknown; the base's fields join on first lookup.
        type.base = std::type_index(typeid(Base));
    }
    Add(std::move(type));
    return true;
}

template <class T> const ComponentType& ComponentRegistry::TypeFor()
{
    if (const ComponentType* known = Find(std::type_index(typeid(T)))) return *known;
    return Add(ComponentType{typeid(T).name(), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
                             HookMaskOf<T>(), {}, false, std::nullopt, {}});
}

#define GAME_CONCAT_INNER(a, b) a##b
#define GAME_CONCAT(a, b) GAME_CONCAT_INNER(a, b)

// REGISTER_COMPONENT(Point, FIELD(rotate_speed), FIELD(hide_delay)) in the component's .cpp file.
#define REGISTER_COMPONENT(Type, ...)                                                                        \
    namespace {                                                                                              \
    [[maybe_unused]] const bool GAME_CONCAT(componentRegistered_, __COUNTER__) =                            \
        ::ComponentRegistry::Register<Type>(#Type, [] {                                                      \
            using Self = Type;                                                                               \
            return ::FieldList<Self>{__VA_ARGS__};                                                           \
        }());                                                                                                \
    }

// A component whose base is a registered component: the base's fields come first.
#define REGISTER_COMPONENT_DERIVED(Type, BaseType, ...)                                                      \
    namespace {                                                                                              \
    [[maybe_unused]] const bool GAME_CONCAT(componentRegistered_, __COUNTER__) =                            \
        ::ComponentRegistry::Register<Type, BaseType>(#Type, [] {                                            \
            using Self = Type;                                                                               \
            return ::FieldList<Self>{__VA_ARGS__};                                                           \
        }());                                                                                                \
    }

// The Ref codec resolves targets through the whole SceneObject; every file that registers
// fields gets it through here.
#include "platform/engine/SceneObject.h"
