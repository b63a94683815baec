#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

class Component;
class SceneObject;
using Json = nlohmann::json;

// Replaces or just visits each object a field refers to (remapping a copy, marking assets in use).
using ObjectVisitor = std::function<Object*(Object*)>;

// What reading a field needs from the loader: references inside the file are resolved once the
// whole file is built, template and asset references through the resource store.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Calls assign with the object at the path once every object of the file exists;
    // assign returns false when the target has the wrong kind.
    virtual void DeferReference(std::string path, std::function<bool(Object*)> assign) = 0;
    virtual Object* LoadAsset(std::string_view resourcePath) = 0;
};

// One editor field of a component or record type, type-erased. `self` points at the object that
// declares the field.
struct FieldInfo {
    std::string name;
    void* (*fromComponent)(Component&) = nullptr;
    std::function<bool(void* self, const Json& value, ReadContext& context, std::string& error)> read;
    std::function<void(void* destination, const void* source)> copy;
    std::function<void(void* self, const ObjectVisitor& visitor)> visitReferences;
};

// Plain records used as field values (an array of job rows, say); registered with REGISTER_RECORD.
struct RecordType {
    std::string name;
    std::vector<FieldInfo> fields;
};

class RecordRegistry {
public:
    static void Add(std::type_index type, RecordType record);
    static const RecordType* Find(std::type_index type);
};

// Names of enumeration values, so content may write "Timed" as well as 3.
class EnumRegistry {
public:
    static void Add(std::type_index type, std::vector<std::pair<std::string, int>> names);
    static const std::vector<std::pair<std::string, int>>* Find(std::type_index type);
};

bool ReadRecordFields(const RecordType& record, void* self, const Json& value, ReadContext& context, std::string& error);

// How a value of type T is read from content and how the references inside it are visited.
template <class T, class = void> struct FieldCodec {
    static bool Read(T& value, const Json& json, ReadContext& context, std::string& error)
    {
        const RecordType* record = RecordRegistry::Find(typeid(T));
        if (!record) {
            error = "has a type the loader can't read";
            return false;
        }
        return ReadRecordFields(*record, &value, json, context, error);
    }
    static void Visit(T& value, const ObjectVisitor& visitor)
    {
        if (const RecordType* record = RecordRegistry::Find(typeid(T))) {
            for (const FieldInfo& field : record->fields) field.visitReferences(&value, visitor);
        }
    }
};

template <> struct FieldCodec<bool> {
    static bool Read(bool& value, const Json& json, ReadContext&, std::string& error)
    {
        if (json.is_boolean()) value = json.get<bool>();
        else if (json.is_number_integer()) value = json.get<int>() != 0;
        else return error = "expected true or false", false;
        return true;
    }
    static void Visit(bool&, const ObjectVisitor&) {}
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(T& value, const Json& json, ReadContext&, std::string& error)
    {
        if (!json.is_number()) return error = "expected a number", false;
        if constexpr (std::is_integral_v<T>) {
            if (!json.is_number_integer()) return error = "expected a whole number", false;
        }
        value = json.get<T>();
        return true;
    }
    static void Visit(T&, const ObjectVisitor&) {}
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(T& value, const Json& json, ReadContext&, std::string& error)
    {
        if (json.is_number_integer()) {
            value = static_cast<T>(json.get<int>());
            return true;
        }
        if (json.is_string()) {
            if (const auto* names = EnumRegistry::Find(typeid(T))) {
                for (const auto& [name, number] : *names) {
                    if (name == json.get_ref<const std::string&>()) {
                        value = static_cast<T>(number);
                        return true;
                    }
                }
                return error = "has no value named '" + json.get<std::string>() + "'", false;
            }
        }
        return error = "expected a whole number", false;
    }
    static void Visit(T&, const ObjectVisitor&) {}
};

template <> struct FieldCodec<std::string> {
    static bool Read(std::string& value, const Json& json, ReadContext&, std::string& error)
    {
        if (!json.is_string()) return error = "expected a text", false;
        value = json.get<std::string>();
        return true;
    }
    static void Visit(std::string&, const ObjectVisitor&) {}
};

// Reads a fixed number of floats from an array; used by the vector, rotation and colour codecs.
bool ReadFloats(const Json& json, float* out, size_t minCount, size_t maxCount, std::string& error);

template <class T> struct FieldCodec<std::vector<T>> {
    static bool Read(std::vector<T>& value, const Json& json, ReadContext& context, std::string& error)
    {
        if (!json.is_array()) return error = "expected an array", false;
        std::vector<T> items(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            if (!FieldCodec<T>::Read(items[i], json[i], context, error)) {
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
        }
        value = std::move(items);
        return true;
    }
    static void Visit(std::vector<T>& value, const ObjectVisitor& visitor)
    {
        for (T& item : value) FieldCodec<T>::Visit(item, visitor);
    }
};

template <class T, size_t N> struct FieldCodec<std::array<T, N>> {
    static bool Read(std::array<T, N>& value, const Json& json, ReadContext& context, std::string& error)
    {
        if (!json.is_array() || json.size() != N) return error = "expected an array of " + std::to_string(N), false;
        for (size_t i = 0; i < N; ++i) {
            if (!FieldCodec<T>::Read(value[i], json[i], context, error)) {
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
        }
        return true;
    }
    static void Visit(std::array<T, N>& value, const ObjectVisitor& visitor)
    {
        for (T& item : value) FieldCodec<T>::Visit(item, visitor);
    }
};

// Resolves a found object to what a Ref<T> holds: the object itself, or its component T; with
// an index, the index-th component T of the object (0 is the first).
template <class T> T* ReferenceTarget(Object* found, int index = 0);

template <class T> struct FieldCodec<Ref<T>> {
    static bool Read(Ref<T>& value, const Json& json, ReadContext& context, std::string& error)
    {
        if (json.is_null()) {
            value.Reset();
            return true;
        }
        if (!json.is_object()) return error = "expected {\"ref\": path}, {\"asset\": path} or null", false;
        if (auto ref = json.find("ref"); ref != json.end() && ref->is_string()) {
            // Two components of one type on one object are told apart by their order.
            int index = 0;
            if (auto at = json.find("index"); at != json.end()) {
                if (!at->is_number_integer() || at->get<int>() < 0) return error = "index: expected a whole number from 0", false;
                index = at->get<int>();
            }
            context.DeferReference(ref->get<std::string>(), [&value, index](Object* target) {
                value = ReferenceTarget<T>(target, index);
                return static_cast<bool>(value);
            });
            return true;
        }
        if (auto asset = json.find("asset"); asset != json.end() && asset->is_string()) {
            Object* loaded = context.LoadAsset(asset->get_ref<const std::string&>());
            if (!loaded) return error = "names a missing resource '" + asset->get<std::string>() + "'", false;
            value = ReferenceTarget<T>(loaded);
            if (!value) return error = "resource '" + asset->get<std::string>() + "' is of another kind", false;
            return true;
        }
        return error = "expected {\"ref\": path}, {\"asset\": path} or null", false;
    }
    static void Visit(Ref<T>& value, const ObjectVisitor& visitor)
    {
        Object* current = ObjectTable::Resolve(value.Id());
        if (!current) return;
        Object* replaced = visitor(current);
        if (replaced != current) value = ReferenceTarget<T>(replaced);
    }
};

template <> struct FieldCodec<Vector2> {
    static bool Read(Vector2& value, const Json& json, ReadContext&, std::string& error)
    {
        return ReadFloats(json, &value.x, 2, 2, error);
    }
    static void Visit(Vector2&, const ObjectVisitor&) {}
};

template <> struct FieldCodec<Vector3> {
    static bool Read(Vector3& value, const Json& json, ReadContext&, std::string& error)
    {
        return ReadFloats(json, &value.x, 3, 3, error);
    }
    static void Visit(Vector3&, const ObjectVisitor&) {}
};

// Rotations are written as Euler angles in degrees, as in the editor.
template <> struct FieldCodec<Quaternion> {
    static bool Read(Quaternion& value, const Json& json, ReadContext&, std::string& error)
    {
        float euler[3];
        if (!ReadFloats(json, euler, 3, 3, error)) return false;
        value = Quaternion::FromEuler(euler[0], euler[1], euler[2]);
        return true;
    }
    static void Visit(Quaternion&, const ObjectVisitor&) {}
};

// Colours are [r, g, b] or [r, g, b, a] from 0 to 1, or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldCodec<Color> {
    static bool Read(Color& value, const Json& json, ReadContext&, std::string& error);
    static void Visit(Color&, const ObjectVisitor&) {}
};

// A field of a component or record type: the member's name and a pointer to it.
template <class C, class M> struct FieldSpec {
    const char* name;
    M C::*member;
};
template <class C, class M> FieldSpec(const char*, M C::*) -> FieldSpec<C, M>;

template <class Owner, class C, class M> FieldInfo MakeFieldInfo(const FieldSpec<C, M>& declared, bool forComponent)
{
    FieldInfo info;
    info.name = declared.name;
    if constexpr (std::is_base_of_v<Component, Owner>) {
        // Cast through Owner so that a field declared in a base lands at the right address.
        if (forComponent) {
            info.fromComponent = [](Component& component) -> void* {
                return static_cast<C*>(static_cast<Owner*>(&component));
            };
        }
    }
    M C::*member = declared.member;
    info.read = [member](void* self, const Json& json, ReadContext& context, std::string& error) {
        return FieldCodec<M>::Read(static_cast<C*>(self)->*member, json, context, error);
    };
    info.copy = [member](void* destination, const void* source) {
        static_cast<C*>(destination)->*member = static_cast<const C*>(source)->*member;
    };
    info.visitReferences = [member](void* self, const ObjectVisitor& visitor) {
        FieldCodec<M>::Visit(static_cast<C*>(self)->*member, visitor);
    };
    return info;
}

// The fields named in a registration, in order.
template <class Owner> class FieldList {
public:
    FieldList() = default;
    template <class... Specs> FieldList(Specs... specs) { (specs_.push_back([specs](bool c) { return MakeFieldInfo<Owner>(specs, c); }), ...); }

    std::vector<FieldInfo> TakeForComponent() const { return Make(true); }
    std::vector<FieldInfo> TakeForRecord() const { return Make(false); }

private:
    std::vector<FieldInfo> Make(bool forComponent) const
    {
        std::vector<FieldInfo> fields;
        for (const auto& make : specs_) fields.push_back(make(forComponent));
        return fields;
    }
    std::vector<std::function<FieldInfo(bool)>> specs_;
};

#define FIELD(member) ::FieldSpec{#member, &Self::member}

// REGISTER_RECORD(UIJobItem, FIELD(job_type), FIELD(job_difficulty)) beside the record's code.
#define REGISTER_RECORD(Type, ...)                                                                           \
    namespace {                                                                                              \
    [[maybe_unused]] const bool GAME_RECORD_CONCAT(recordRegistered_, __COUNTER__) = [] {                   \
        using Self = Type;                                                                                   \
        ::RecordRegistry::Add(typeid(Self), ::RecordType{#Type, ::FieldList<Self>{__VA_ARGS__}.TakeForRecord()}); \
        return true;                                                                                         \
    }();                                                                                                     \
    }

// REGISTER_ENUM(Job::JobType, {"Regular", 0}, {"Special", 1})
#define REGISTER_ENUM(Type, ...)                                                                             \
    namespace {                                                                                              \
    [[maybe_unused]] const bool GAME_RECORD_CONCAT(enumRegistered_, __COUNTER__) = [] {                     \
        ::EnumRegistry::Add(typeid(Type), {__VA_ARGS__});                                                    \
        return true;                                                                                         \
    }();                                                                                                     \
    }

#define GAME_RECORD_CONCAT_INNER(a, b) a##b
#define GAME_RECORD_CONCAT(a, b) GAME_RECORD_CONCAT_INNER(a, b)
